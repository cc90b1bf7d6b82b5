#!/usr/bin/env python3
"""The time away on the real path: the save's world time is moved (as a closed game would find it after a while,
or after the clock was changed) and the real binary starts on it.

One table of cases, each on a fresh copy of a short game's save: what the save says (seconds before now, or a
damaged text), the settings file and the command line; what must be caught up (seconds, or none). After every
run the stored world time is between the run's start and end (a clock set backwards starts the world's time
again from it). Then a kill during a catch-up: the world time on disk has moved with the frames committed, never
beyond, and the next start catches up only the rest.

  clock_faults.py --game build/debug/crudeworks --scenario tests/timeaway/crews_save.json
"""
import argparse
import json
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

CATCHING = re.compile(r"While you were away: catching up (\d+) s of the world")
SUMMARY = re.compile(r"While you were away \((\d+) min\): .* \(([\d.]+) s to catch up\)")

# name, the save's world time (seconds before now, a text, or None to leave it), settings, options, caught up
CASES = [
    ("five minutes away is caught up", 300, {}, [], 300),
    ("a minute or less is not worth it", 45, {}, [], None),
    ("a clock set backwards gives nothing", -86400, {}, [], None),
    ("a clock far ahead is capped", 10 * 365 * 86400, {"timeAwayMaxMinutes": 3}, [], 180),
    ("the cap is at most two hours", 10 * 365 * 86400, {"timeAwayMaxMinutes": 1000}, ["--seconds", "0"], 7200),
    ("a damaged time is no time", "last tuesday", {}, [], None),
    ("the setting turns it off", 300, {"timeAway": False}, [], None),
    ("--no-time-away turns it off", 300, {}, ["--no-time-away"], None),
    ("--time-away gives the gap whatever the save says", 0, {}, ["--time-away", "240"], 240),
    ("--time-away is capped too", 0, {"timeAwayMaxMinutes": 2}, ["--time-away", "100000"], 120),
    ("--time-away goes over the setting", 0, {"timeAway": False}, ["--time-away", "90"], 90),
    ("the bot is not given time away", 300, {}, ["--autoplay", "--seconds", "1"], None),
    ("a scenario is not given time away", 300, {}, ["--scenario", "@scenario"], None),
]
SLOW = {"the cap is at most two hours"}  # 2 h of game: release builds only (CRUDEWORKS_SLOW=1 elsewhere)


def set_world_time(save, value):
    db = sqlite3.connect(save)
    db.execute("INSERT OR REPLACE INTO kv(key, kind, sval) VALUES('world-time', 3, ?)", (value,))
    db.commit()
    db.close()


def world_time(save):
    db = sqlite3.connect(save)
    row = db.execute("SELECT sval FROM kv WHERE key='world-time'").fetchone()
    db.close()
    return float(row[0]) if row else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--scenario", required=True, help="the crews' save (tests/timeaway/crews_save.json)")
    ap.add_argument("--slow", action="store_true", help="also the two-hour case")
    args = ap.parse_args()
    problems = []
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "base")
        subprocess.run([args.game, "--headless", "--seconds", "2", "--reset", "--data-dir", base], check=True,
                       capture_output=True, timeout=600)
        scenario = os.path.join(work, "short.json")
        with open(scenario, "w") as f:
            f.write('{"steps": [{"wait": 0.5}]}\n')
        for name, away, settings, options, want in CASES:
            if name in SLOW and not (args.slow or os.environ.get("CRUDEWORKS_SLOW")):
                continue
            d = os.path.join(work, re.sub(r"\W+", "_", name))
            shutil.copytree(base, d, ignore=shutil.ignore_patterns("*.lock"))
            with open(os.path.join(d, "settings.json"), "w") as f:
                json.dump(settings, f)
            t0 = time.time()
            set_world_time(os.path.join(d, "save.db"), away if isinstance(away, str) else f"{t0 - away:.3f}")
            cmd = [args.game, "--headless", "--data-dir", d] + [scenario if o == "@scenario" else o for o in options]
            if "--seconds" not in options and "--scenario" not in options:
                cmd += ["--seconds", "0"]
            out = subprocess.run(cmd, capture_output=True, text=True, timeout=1200)
            t1 = time.time()
            text = out.stdout + out.stderr
            m = CATCHING.search(text)
            got = int(m.group(1)) if m else None
            if out.returncode != 0:
                problems.append(f"{name}: exit {out.returncode}\n{text[-1500:]}")
            elif got != want:
                problems.append(f"{name}: caught up {got}, not {want}")
            elif want is not None and not SUMMARY.search(text):
                problems.append(f"{name}: no summary line after the catch-up")
            if isinstance(away, str) and "not a time" not in text:
                problems.append(f"{name}: the damaged value is not named in the log")
            w = world_time(os.path.join(d, "save.db"))
            if w is None or not (t0 - 1 <= w <= t1 + 1):
                problems.append(f"{name}: the world time after the run is {w}, not between {t0:.0f} and {t1:.0f}")
            print(f"{name}: caught up {got}")

        # A kill during the catch-up, on a save whose crews write every few seconds: frames are committed one by
        # one, and the world's time with them.
        d = os.path.join(work, "kill")
        subprocess.run([args.game, "--headless", "--scenario", args.scenario, "--data-dir", d, "--reset"],
                       check=True, capture_output=True, timeout=1200)
        save = os.path.join(d, "save.db")
        start = time.time() - 7200
        set_world_time(save, f"{start:.3f}")
        game = subprocess.Popen([args.game, "--headless", "--seconds", "0", "--data-dir", d],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = game.stdout.readline()
        time.sleep(1.5)
        game.send_signal(signal.SIGKILL)
        game.wait()
        killed = world_time(save)
        if not CATCHING.search(line):
            problems.append(f"kill: the catch-up did not start: {line!r}")
        elif killed is None or not (start + 5 < killed < start + 7200):
            problems.append(f"kill: the world time on disk is {killed}: it should have moved on from {start:.0f} "
                            f"with the frames committed, and not as far as {start + 7200:.0f}")
        else:
            # Its first line says what it will catch up; the rest of the catch-up is not needed.
            before = time.time()
            again = subprocess.Popen([args.game, "--headless", "--seconds", "0", "--data-dir", d],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            line = again.stdout.readline()
            after = time.time()
            again.send_signal(signal.SIGKILL)
            again.wait()
            m = CATCHING.search(line)
            if not m:
                problems.append(f"kill: the next start did not catch up: {line!r}")
            elif not (before - killed - 1 <= int(m.group(1)) <= after - killed + 1):
                problems.append(f"kill: the next start catches up {m.group(1)} s; from {before - killed:.0f} to "
                                f"{after - killed:.0f} s were left")
            else:
                print(f"kill: {killed - start:.0f} s caught up before the kill, {m.group(1)} s after it")
    if problems:
        print("\n".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
