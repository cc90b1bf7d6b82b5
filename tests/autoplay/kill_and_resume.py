#!/usr/bin/env python3
"""Kills a headless bot run at a random moment and starts it again on its save: the game carries on from where
it was (money, constructions, crews, oil).

    kill_and_resume.py CRUDEWORKS DATA_DIR [--seed N]

1. A fresh bot run (--reset) is killed (SIGKILL, no chance to save anything more) after a random number of its
   progress lines, between 24 and 36 (240 to 360 game seconds: the first chain is built, cars pay and the first
   attendants are being hired by then).
2. The save is read (--dump-store) and must hold what the last progress line before the kill showed: at least
   as many constructions, and the progression's keys (money, the tank's and the station's oil, the hiring
   zones).
3. The bot plays 60 s more on that save: the constructions stand built from its first frame (the report's first
   row, with the saved balance and station oil), its progress lines start from the saved count (not a fresh
   game's 0), and at the end the save still has
   at least those constructions and crews and its oil values, while the game went on (money earned or spent,
   cars served).
"""
import json
import random
import re
import signal
import subprocess
import sys

LINE = re.compile(r"t=\s*(\d+)s\s+money=(-?\d+)\s+minutes=(\d+)\s+constructions=(\d+)\s+cars=(\d+)")
KEYS = ["money", "total-construction-count", "OilShop_GasStationGasStationOilAmount"]
# Written once the oil tank's volume first changes (the arm takes oil): kept when it was there.
OPTIONAL = ["OilTankCurrentVolume"]


def fail(msg):
    print("kill_and_resume: " + msg)
    sys.exit(1)


def store(exe, data):
    run = subprocess.run([exe, "--headless", "--seconds", "0", "--data-dir", data, "--dump-store"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        fail("--dump-store exited with %d: %s" % (run.returncode, run.stderr[-2000:]))
    return {k: v["value"] for k, v in json.loads(run.stdout).items()}


def main():
    if len(sys.argv) < 3:
        fail("usage: kill_and_resume.py CRUDEWORKS DATA_DIR [--seed N]")
    exe, data = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[sys.argv.index("--seed") + 1]) if "--seed" in sys.argv else None
    rnd = random.Random(seed)
    lines_before_kill = rnd.randint(24, 36)
    print("killing the run after progress line %d" % lines_before_kill)

    game = subprocess.Popen([exe, "--headless", "--autoplay", "--seconds", "600", "--data-dir", data, "--reset"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    last = None
    seen = 0
    for line in game.stdout:
        m = LINE.search(line)
        if not m:
            continue
        last = [int(x) for x in m.groups()]
        seen += 1
        if seen >= lines_before_kill:
            game.send_signal(signal.SIGKILL)
            break
    game.wait()
    if last is None or seen < lines_before_kill:
        fail("the run ended before its %dth progress line" % lines_before_kill)
    t, money, _, built, cars = last
    print("killed after t=%ds: money=%d constructions=%d cars=%d" % (t, money, built, cars))

    saved = store(exe, data)
    for k in KEYS:
        if k not in saved:
            fail("the save has no %r after the kill" % k)
    crews = {k: v for k, v in saved.items() if k.endswith("_currentDefIndex")}
    print("saved: " + ", ".join("%s=%s" % (k, saved[k]) for k in KEYS) + "; crews " + json.dumps(crews))
    if saved["total-construction-count"] < built:
        fail("the save holds %d constructions, the run had shown %d" % (saved["total-construction-count"], built))
    if built < 5:
        fail("the run had only %d constructions at %d s: not the point of a resume test" % (built, t))

    report = data + "/resume-report"
    resumed = subprocess.run([exe, "--headless", "--autoplay", "--seconds", "60", "--data-dir", data,
                              "--report", report], capture_output=True, text=True)
    if resumed.returncode != 0:
        fail("the resumed run exited with %d: %s" % (resumed.returncode, resumed.stderr[-2000:]))
    lines = [[int(x) for x in m.groups()] for m in map(LINE.search, resumed.stdout.splitlines()) if m]
    if len(lines) < 6:
        fail("the resumed run printed %d progress lines" % len(lines))
    first, end = lines[0], lines[-1]
    print("resumed: first line constructions=%d money=%d; last constructions=%d money=%d cars=%d" %
          (first[3], first[1], end[3], end[1], end[4]))
    if first[3] < saved["total-construction-count"]:
        fail("the resumed run starts from %d constructions, the save had %d" % (first[3], saved["total-construction-count"]))
    # The level itself, not only the counter: the report's first row lists the constructions standing built
    # in the scene at the first frame.
    with open(report + "/progression.csv") as f:
        rows = [r.split(",") for r in f.read().splitlines()[1:]]
    standing = int(rows[0][3])
    print("standing built at the first frame: %d (%s)" % (standing, rows[0][4]))
    if standing < saved["total-construction-count"]:
        fail("only %d constructions stand built after the restart, the save counts %d" %
             (standing, saved["total-construction-count"]))
    # The first frame's balance and station oil are the saved ones (a frame moves them by a bill or a drop at most).
    first_money, first_oil = int(rows[0][1]), float(rows[0][6])
    if abs(first_money - saved["money"]) > 30:
        fail("the resumed run starts with %d money, the save had %s" % (first_money, saved["money"]))
    if abs(first_oil - saved["OilShop_GasStationGasStationOilAmount"]) > 2:
        fail("the resumed station holds %g oil, the save had %s" % (first_oil, saved["OilShop_GasStationGasStationOilAmount"]))
    after = store(exe, data)
    if after["total-construction-count"] < saved["total-construction-count"]:
        fail("constructions went back from %d to %d" % (saved["total-construction-count"], after["total-construction-count"]))
    for k, index in crews.items():
        if after.get(k, 0) < index:
            fail("the crew of %s went back from %s to %s" % (k, index, after.get(k)))
    for k in KEYS + [k for k in OPTIONAL if k in saved]:
        if k not in after:
            fail("the save lost %r in the resumed run" % k)
    went_on = (after["money"] != saved["money"] or end[4] > 0 or
               after["total-construction-count"] > saved["total-construction-count"])
    if not went_on:
        fail("nothing happened in the 60 s resumed: money %s, no car served, no construction" % after["money"])
    print("the game carried on")


if __name__ == "__main__":
    main()
