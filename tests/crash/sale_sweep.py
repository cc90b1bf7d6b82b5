#!/usr/bin/env python3
"""Kills the game at its write system calls during a sale and checks that no product is paid twice or lost.

The session (tests/crash/sale_session.json) seeds a built truck area with seven products on its dock and one in the
player's hands, hands the eighth over and lets the truck sell the load. It runs under strace, killed at the Nth call
of one write system call (crash_sweep.py's kill points); the game then starts again on that save, plays a moment
and dumps its store. Every save whose seeding reached the disk must hold each of the eight products exactly once:
on the dock, in the player's hands, or paid (250 each in the truck's pile, never half of it), and pass
PRAGMA integrity_check. The restart itself may go on with the sale: it still holds each product once.

The harbour's crane is checked the same way (tests/crash/crane_session.json): --dock names its drop zone's key,
--pile its money pile's, --price and --products what the session sells.

CRUDEWORKS_CRASH_FULL=1 kills at every call; CRUDEWORKS_CRASH_JOBS sets the parallel runs (default 4).
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import crash_sweep  # noqa: E402  (the kill points and the traced session)

HANDS_KEY = "Player"


def items(store, key):
    if key not in store:
        return None
    return len(json.loads(store[key]).get("productItems", []))


def check_save(args, data_dir):
    r = subprocess.run([args.game, "--headless", "--seconds", "0.5", "--data-dir", data_dir, "--dump-store"],
                       env=crash_sweep.environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       errors="replace", timeout=600)
    if r.returncode != 0:
        return [f"the restart failed ({r.returncode}): {r.stderr[-2000:]}"], False
    problems = [f"the restart reported: {l}" for l in r.stderr.splitlines()
                if l.startswith("[error]") or "runtime error" in l]
    store = {k: v["value"] for k, v in json.loads(r.stdout[r.stdout.index("{"):]).items()}
    db = sqlite3.connect(f"file:{os.path.join(data_dir, 'save.db')}?mode=ro", uri=True)
    check = db.execute("PRAGMA integrity_check").fetchone()[0]
    db.close()
    if check != "ok":
        problems.append("integrity_check: " + check)
    dock, hands, pile = items(store, args.dock), items(store, HANDS_KEY), store.get(args.pile, 0)
    if dock is None or hands is None:
        return problems, False  # killed before the seeding was saved: a fresh game
    if pile % args.price:
        problems.append(f"the pile holds {pile}: a product half paid")
    held = dock + hands + pile // args.price
    if held != args.products:
        problems.append(f"dock {dock} + hands {hands} + paid {pile // args.price} = {held} products, "
                        f"not {args.products}")
    return problems, True


def one_point(args, work, point):
    call, n = point
    data_dir = os.path.join(work, f"{call}-{n}")
    try:
        r = crash_sweep.run_session(args, data_dir, inject=point)
        killed = r.returncode in (-9, 137)
        if not killed and r.returncode != 0:
            return point, killed, [f"the session failed ({r.returncode}) without being killed"], False
        problems, seeded = check_save(args, data_dir)
        return point, killed, problems, seeded
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--dock", default="OilShop_TruckArea_Load", help="the stored container products leave")
    ap.add_argument("--pile", default="MoneyStacker_OilShop_TruckArea_TruckMoneyPile_total_money")
    ap.add_argument("--price", type=int, default=250, help="what each product pays")
    ap.add_argument("--products", type=int, default=8, help="products the session starts with")
    args = ap.parse_args()
    if not shutil.which("strace"):
        sys.exit("sale_sweep: strace is missing (scripts/install-deps installs it)")
    full = os.environ.get("CRUDEWORKS_CRASH_FULL") == "1"
    jobs = int(os.environ.get("CRUDEWORKS_CRASH_JOBS", "4"))
    work = tempfile.mkdtemp(prefix="crudeworks-sale-crash-")
    try:
        counts = crash_sweep.count_calls(args, work)
        points = crash_sweep.kill_points(counts, full)
        print("write calls in the session: " + ", ".join(f"{c} {n}" for c, n in counts.items() if n), flush=True)
        kills = failures = seeded = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            for point, killed, problems, was_seeded in pool.map(lambda p: one_point(args, work, p), points):
                kills += killed
                seeded += was_seeded
                if problems:
                    failures += 1
                    print(f"kill at {point[0]} #{point[1]}:\n  " + "\n  ".join(problems), flush=True)
        print(f"{len(points)} kill points, {kills} kills, {seeded} saves with the sale's products; "
              f"{failures} saves paying a product twice, losing one or half paying one", flush=True)
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
