#!/usr/bin/env python3
"""The game on a real 200 KB disk (a tmpfs mounted here; root only, else the test is skipped with status 77).

    full_disk.py --game CRUDEWORKS --banner-scenario tests/save/full_disk_banner.json

Cases, each on a fresh disk:
1. full from the start, never freed: the banner scenario passes (the save banner is up while the player pays into a
   zone), and the quit says what was not saved with exit status 3.
2. full from the start, freed during play: a save of 40 s of the bot exists; the disk is filled, the bot plays on in
   real time from that save (read into memory, not writable); once the filler is gone the save catches up: exit
   status 0 and every value the game ends with (--dump-store) is in the file.
3. filling during play, freed later: the disk is filled 3 s in and freed later. The save has its journal's room
   (kept at most 64 KB), so it may go on working while the disk is full; either way: exit status 0 and every value
   in the file.
4. filling during play, never freed: exit status 0 with every value in the file, or 3 with the quit naming what was
   not saved and every other value in the file.
The WAL never grows past a small size, and the log and analytics files leave the save half of the disk.
"""
import argparse
import os
import sqlite3
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_output import dumped_store  # noqa: E402
import threading
import time

SKIP = 77
JOURNAL_LIMIT = 64 * 1024 + 16 * 4096


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def fill(disk):
    fd = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
    try:
        for size in (65536, 4096, 512, 1):
            block = b"f" * size
            try:
                while os.write(fd, block) == size:
                    pass
            except OSError:
                pass
    finally:
        os.close(fd)


def free(disk):
    try:
        os.remove(os.path.join(disk, "filler"))
    except FileNotFoundError:
        pass


def dumped(stdout):
    store = dumped_store(stdout)
    if store is None:
        fail("no --dump-store output:\n" + stdout[-3000:])
    return store


def on_disk(save):
    db = sqlite3.connect("file:%s?mode=ro" % save, uri=True)
    rows = db.execute("SELECT key, kind, ival, fval, sval FROM kv").fetchall()
    db.close()
    out = {}
    for key, kind, ival, fval, sval in rows:
        out[key] = ival if kind == 1 else (fval if kind == 2 else sval)
    return out


def same(kind, want, got):
    if kind == "float":
        if got is None:
            return want != want  # a NaN is kept as NULL
        return struct.pack("<f", float(want)) == struct.pack("<f", float(got))
    return want == got


def compare(memory, disk, skip=()):
    """Keys whose value in the game differs from the file (skip: keys the quit named as not saved)."""
    wrong = []
    for key, entry in memory.items():
        if key in skip:
            continue
        if key not in disk or not same(entry["kind"], entry["value"], disk[key]):
            wrong.append("%s: %r in the game, %r on disk" % (key, entry["value"], disk.get(key, "<missing>")))
    for key in disk:
        if key not in memory and key not in skip:
            wrong.append("%s: on disk only" % key)
    return wrong


def run_bot(game, data, seconds, events):
    """Plays `seconds` of real time with the bot; `events` are (second, action) pairs run meanwhile."""
    cmd = [game, "--headless", "--autoplay", "--realtime", "--seconds", str(seconds), "--data-dir", data,
           "--dump-store", "--seed", "3"]
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wal = os.path.join(data, "save.db-wal")
    largest = [0]

    def watch():
        start = time.time()
        pending = sorted(events)
        while proc.poll() is None:
            now = time.time() - start
            while pending and pending[0][0] <= now:
                pending.pop(0)[1]()
            try:
                largest[0] = max(largest[0], os.path.getsize(wal))
            except OSError:
                pass
            time.sleep(0.05)

    watcher = threading.Thread(target=watch)
    watcher.start()
    out, err = proc.communicate(timeout=300)
    watcher.join()
    return proc.returncode, out, err, largest[0]


def unsaved_keys(err):
    for line in err.splitlines():
        if "Quitting with progress that is not saved:" in line:
            names = line.split("): ", 1)[1] if "): " in line else ""
            return set(n.strip() for n in names.split(",") if n.strip() and " more" not in n)
    return None


def check_side_files(data, disk_size):
    side = sum(os.path.getsize(os.path.join(data, f)) for f in ("crudeworks.log", "analytics.jsonl")
               if os.path.exists(os.path.join(data, f)))
    if side > disk_size // 2 + 16 * 1024:
        fail("the log and analytics file took %d bytes of a %d byte disk" % (side, disk_size))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--banner-scenario", required=True)
    ap.add_argument("--seconds", type=float, default=25)
    args = ap.parse_args()
    if os.geteuid() != 0:
        print("skipped: mounting a tmpfs needs root")
        sys.exit(SKIP)
    if os.environ.get("CRUDEWORKS_PRIVATE_MOUNTS") != "1":
        # In a mount namespace of its own the disks go with this script, even when a kill ends it early.
        env = dict(os.environ, CRUDEWORKS_PRIVATE_MOUNTS="1")
        try:
            r = subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable] + sys.argv, env=env)
            sys.exit(r.returncode)
        except FileNotFoundError:
            pass  # no unshare: the mounts are undone by the finally below
    size = 200 * 1024
    cases = ["full from the start, never freed", "full from the start, freed during play",
             "filling during play, freed later", "filling during play, never freed"]
    for case in cases:
        with tempfile.TemporaryDirectory(prefix="crudeworks-disk-") as tmp:
            disk = os.path.join(tmp, "disk")
            os.mkdir(disk)
            r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % size, "tmpfs", disk])
            if r.returncode != 0:
                print("skipped: cannot mount a tmpfs")
                sys.exit(SKIP)
            try:
                data = os.path.join(disk, "data")
                os.mkdir(data)
                save = os.path.join(data, "save.db")
                print("== " + case)
                if case == "full from the start, never freed":
                    fill(disk)
                    r = subprocess.run([args.game, "--headless", "--scenario", args.banner_scenario, "--data-dir",
                                        data], capture_output=True, text=True, timeout=300)
                    if "steps passed" not in r.stdout:
                        fail("the banner scenario failed:\n" + r.stdout[-2000:] + r.stderr[-3000:])
                    if r.returncode != 3 or unsaved_keys(r.stderr) is None:
                        fail("exit status %d, and the quit must say what was not saved:\n%s" %
                             (r.returncode, r.stderr[-3000:]))
                    print("   exit status 3; " + [l for l in r.stderr.splitlines() if "Quitting" in l][0][:200])
                    continue
                start_full = case.startswith("full from the start")
                if start_full:
                    r = subprocess.run([args.game, "--headless", "--autoplay", "--seconds", "40", "--seed", "3",
                                        "--data-dir", data], capture_output=True, text=True, timeout=300)
                    if r.returncode != 0:
                        fail("the first 40 s exited %d:\n%s" % (r.returncode, r.stderr[-3000:]))
                    fill(disk)
                    events = [(3, lambda: free(disk))]
                elif case.endswith("freed later"):
                    events = [(3, lambda: fill(disk)), (args.seconds * 0.7, lambda: free(disk))]
                else:
                    events = [(3, lambda: fill(disk))]
                status, out, err, wal = run_bot(args.game, data, args.seconds, events)
                memory = dumped(out)
                disk_values = on_disk(save)
                if wal > JOURNAL_LIMIT:
                    fail("the WAL grew to %d bytes" % wal)
                check_side_files(data, size)
                keys = unsaved_keys(err)
                failed = "Progress could not be saved" in err
                if case.endswith("never freed") and status == 3:
                    if keys is None:
                        fail("exit status 3 without saying what was not saved:\n" + err[-3000:])
                    wrong = compare(memory, disk_values, skip=keys)
                    if wrong:
                        fail("values lost besides the ones named at quit:\n  " + "\n  ".join(wrong[:20]))
                    print("   exit status 3, %d values named as not saved, the other %d on disk" %
                          (len(keys), len(memory) - len(keys)))
                else:
                    if status != 0 or keys is not None:
                        fail("exit status %d:\n%s" % (status, err[-3000:]))
                    if failed and "Saving works again" not in err:
                        fail("the save failed and never recovered, yet the game exited 0:\n" + err[-3000:])
                    if start_full and not failed:
                        fail("the save of the full disk never failed:\n" + err[-3000:])
                    wrong = compare(memory, disk_values)
                    if wrong:
                        fail("lost after the disk was freed:\n  " + "\n  ".join(wrong[:20]))
                    print("   exit status 0, all %d values on disk (%s), largest WAL %d bytes, money %s" %
                          (len(memory), "saving failed and recovered" if failed else "saving never failed",
                           wal, memory.get("money", {}).get("value")))
            finally:
                subprocess.run(["umount", "-l", disk])
    print("OK")


if __name__ == "__main__":
    main()
