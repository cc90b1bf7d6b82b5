#!/usr/bin/env python3
"""Runs the autoplay bot headless on a fresh save with --report and checks its progression report.

    check_progression.py [--min-cars N] [--income-by S] [--min-earned M] [--max-dry S] -- CRUDEWORKS ARGS...

The game must exit 0 and write DIR/progression.csv and DIR/progression.png (DIR is the value of --report in
ARGS); the CSV must carry the report's columns, rows in time order, and show cars paying: the first car served
no later than --income-by game seconds, at least --min-cars served and --min-earned money earned by the end. With --max-dry, the station may stand empty while a
forklift's worth of full barrels waits on the machines' pallets for at most S game seconds at a time (a forklift
run takes about a minute; a chain that stalls leaves it dry for good). With --take-off-by, the bot plays a
whole game: a row marks the plane's take-off ("take-off" in its built column) no later than S game seconds, the
constructions count starts again from 0 there, and the next game's first construction is built after it.
With --min-ships, the harbour's crane sent at least N ships away full and its sales brought money.
The PNG must be a real picture (its header, a size, more than a blank page's bytes).
"""
import argparse
import csv
import os
import struct
import subprocess
import sys

COLUMNS = ["time_s", "balance", "earned_total", "constructions", "built", "tank_oil", "station_oil", "cars_served",
           "pallet_barrels", "arm_barrels", "rolls_made", "tires_made", "ships_sent", "harbour_money",
           "income_station", "income_car_wash", "income_truck", "income_coffee_shop", "income_other"]
FORKLIFT_LOAD = 6  # full barrels on a pallet that make a forklift run worth it


def fail(msg):
    print("check_progression: " + msg)
    sys.exit(1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--min-cars", type=int, default=1)
    ap.add_argument("--income-by", type=float, default=300)
    ap.add_argument("--min-earned", type=int, default=125)
    ap.add_argument("--max-dry", type=float, default=None)
    ap.add_argument("--take-off-by", type=float, default=None)
    ap.add_argument("--min-ships", type=int, default=0)
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd and a.cmd[0] == "--" else a.cmd
    if "--report" not in cmd:
        fail("the game's arguments need --report DIR")
    out = cmd[cmd.index("--report") + 1]
    for name in ("progression.csv", "progression.png"):
        try:
            os.remove(os.path.join(out, name))
        except FileNotFoundError:
            pass
    run = subprocess.run(cmd, capture_output=True, text=True)
    sys.stdout.write(run.stdout[-3000:])
    if run.returncode != 0:
        sys.stdout.write(run.stderr[-3000:])
        fail("the game exited with %d" % run.returncode)

    with open(os.path.join(out, "progression.csv"), newline="") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0] != COLUMNS:
        fail("the CSV header is %r, not %r" % (rows[0] if rows else None, COLUMNS))
    data = [dict(zip(COLUMNS, r)) for r in rows[1:]]
    if len(data) < 3:
        fail("the CSV has %d rows" % len(data))
    times = [float(r["time_s"]) for r in data]
    if times != sorted(times):
        fail("the rows are not in time order")
    first_car = next((float(r["time_s"]) for r in data if int(r["cars_served"]) > 0), None)
    last = data[-1]
    print("first car served at %s s; at the end: %s cars, %s earned, %s constructions" %
          (first_car, last["cars_served"], last["earned_total"], last["constructions"]))
    if first_car is None or first_car > a.income_by:
        fail("no car was served within %g s (first at %s)" % (a.income_by, first_car))
    if int(last["cars_served"]) < a.min_cars:
        fail("%s cars served, fewer than %d" % (last["cars_served"], a.min_cars))
    if int(last["earned_total"]) < a.min_earned:
        fail("%s earned, less than %d" % (last["earned_total"], a.min_earned))
    sources = ["station", "car_wash", "truck", "coffee_shop", "other"]
    print("income by source: " + ", ".join("%s %s" % (s, last["income_" + s]) for s in sources))
    # Cars pay into the pumps' piles: a run that served cars earned at the station.
    if int(last["cars_served"]) > 0 and int(last["income_station"]) <= 0:
        fail("%s cars served, but nothing was paid into the pumps' piles" % last["cars_served"])
    print("harbour: %s ships sent, %s money from its sales" % (last["ships_sent"], last["harbour_money"]))
    if int(last["ships_sent"]) < a.min_ships:
        fail("%s ships sent, fewer than %d" % (last["ships_sent"], a.min_ships))
    if a.min_ships and int(last["harbour_money"]) <= 0:
        fail("the harbour's sales brought no money")
    built = [r["built"] for r in data if r["built"]]
    if not built:
        fail("no row names a construction built")
    if a.max_dry is not None:
        longest, since, at = 0.0, None, None
        for r in data:
            t = float(r["time_s"])
            if float(r["station_oil"]) < 1 and int(r["pallet_barrels"]) >= FORKLIFT_LOAD:
                since = t if since is None else since
                if t - since > longest:
                    longest, at = t - since, since
            else:
                since = None
        print("longest stretch of a dry station with full barrels waiting: %g s (from %s s)" % (longest, at))
        if longest > a.max_dry:
            fail("the station stood dry for %g s from %s s while full barrels waited on the pallets" % (longest, at))

    if a.take_off_by is not None:
        at = next((i for i, r in enumerate(data) if "take-off" in r["built"].split()), None)
        if at is None:
            fail("no row marks the take-off")
        t = float(data[at]["time_s"])
        before = max(int(r["constructions"]) for r in data[:at]) if at else 0
        print("take-off at %g s after %d constructions" % (t, before))
        if t > a.take_off_by:
            fail("the take-off came at %g s, later than %g s" % (t, a.take_off_by))
        if int(data[at]["constructions"]) != 0:
            fail("the take-off's row counts %s constructions, not a new game's 0" % data[at]["constructions"])
        if not any(r["built"] and "take-off" not in r["built"] for r in data[at + 1:]):
            fail("nothing was built in the game after the take-off")

    with open(os.path.join(out, "progression.png"), "rb") as f:
        png = f.read()
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        fail("progression.png is not a PNG")
    width, height = struct.unpack(">II", png[16:24])
    if width < 640 or height < 400 or len(png) < 20000:
        fail("progression.png is %dx%d and %d bytes: no plot" % (width, height, len(png)))
    print("progression.png: %dx%d, %d bytes" % (width, height, len(png)))


if __name__ == "__main__":
    main()
