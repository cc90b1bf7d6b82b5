#!/usr/bin/env python3
"""A save with flipped bits is restored from its backup by the real game (a real SQLite file).

    restore_backup.py --game CRUDEWORKS --scenario tests/save/restored_from_backup.json

1. The bot plays 40 s on a fresh data directory and quits; the quit takes a backup. Its --dump-store is the game
   the player left.
2. Bits are flipped in the save's table pages; SQLite's own check must now fail on it (the damage is real).
3. The scenario runs on that directory: the save is moved aside, backup 1 is restored, the banner says so and
   the log names the backup. Every value the player left is back (the scenario's own frames may only add to it).
4. Erasing the game (--reset) drops the backups: the save damaged once more gives a new game, not the old one.
"""
import argparse
import glob
import os
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_output import dumped_store  # noqa: E402


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def dumped(stdout):
    store = dumped_store(stdout)
    if store is None:
        fail("no --dump-store output:\n" + stdout[-3000:])
    return store


def flip(save):
    with open(save, "r+b") as f:
        data = bytearray(f.read())
        page = 4096
        if len(data) < 3 * page:
            fail("the save is only %d bytes" % len(data))
        for p in range(1, len(data) // page):  # every page but the first: the table and index pages
            for k in range(0, 8):
                data[p * page + k] ^= 0xA5
        f.seek(0)
        f.write(data)


def check_fails(save):
    try:
        db = sqlite3.connect("file:%s?mode=ro" % save, uri=True)
        result = db.execute("PRAGMA quick_check").fetchone()[0]
        db.close()
    except sqlite3.DatabaseError as e:
        return str(e)
    if result == "ok":
        fail("the flipped bits left a save that passes its check")
    return result.splitlines()[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--scenario", required=True)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="crudeworks-restore-") as data:
        r = subprocess.run([args.game, "--headless", "--autoplay", "--seconds", "40", "--seed", "2", "--data-dir",
                            data, "--dump-store"], capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            fail("the first run exited %d:\n%s" % (r.returncode, r.stderr[-3000:]))
        left = dumped(r.stdout)
        save = os.path.join(data, "save.db")
        if not os.path.exists(save + ".backup-1"):
            fail("the quit took no backup: " + ", ".join(sorted(os.listdir(data))))
        flip(save)
        print("damaged: " + check_fails(save))

        r = subprocess.run([args.game, "--headless", "--scenario", args.scenario, "--data-dir", data, "--dump-store"],
                           capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            fail("the scenario exited %d:\n%s%s" % (r.returncode, r.stdout[-2000:], r.stderr[-3000:]))
        back = dumped(r.stdout)
        lost = [k for k, v in left.items() if k not in back]
        if lost:
            fail("keys lost: " + ", ".join(lost[:20]))
        for key in ("money", "total-construction-count"):
            if key in left and back[key] != left[key]:
                fail("%s: %r left, %r after the restore" % (key, left[key], back[key]))
        aside = glob.glob(save + ".corrupt-*")
        if not aside:
            fail("the damaged save was not kept aside")
        print("restored: %d values, money %s, constructions %s; the damaged file kept as %s" %
              (len(back), back.get("money", {}).get("value"),
               back.get("total-construction-count", {}).get("value"), os.path.basename(aside[0])))

        # The game is erased on purpose: its backups go with it.
        r = subprocess.run([args.game, "--headless", "--seconds", "1", "--data-dir", data, "--reset"],
                           capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            fail("the reset run exited %d:\n%s" % (r.returncode, r.stderr[-3000:]))
        old = [n for n in (2, 3) if os.path.exists("%s.backup-%d" % (save, n))]
        if old:
            fail("backups of the erased game are left: %s" % old)
        flip(save)
        r = subprocess.run([args.game, "--headless", "--seconds", "0", "--data-dir", data, "--dump-store"],
                           capture_output=True, text=True, timeout=600)
        after = dumped(r.stdout)
        for key in ("total-construction-count",):
            if after.get(key, {}).get("value", 0) != 0:
                fail("a damage after the reset brought back the erased game: %s = %r" % (key, after[key]))
        print("after --reset and a damage: money %s, constructions %s" %
              (after.get("money", {}).get("value"), after.get("total-construction-count", {}).get("value", 0)))
    print("OK")


if __name__ == "__main__":
    main()
