#!/usr/bin/env python3
"""Kills the game at its write system calls and checks each save it leaves behind.

The session (a scenario) runs under strace, which sends SIGKILL at the Nth call of one write system call; then the
game starts again on that save, plays a moment and dumps its store. Every save must pass PRAGMA integrity_check,
hold the money it started with (money + what the zones were paid + the kiosk pile = 400 + the pile put there),
count exactly the constructions whose zones are paid, and load without an error or a skipped value.

CRUDEWORKS_CRASH_FULL=1 kills at every call of every write system call (the nightly sweep); otherwise a spread of
kill points that fits CI's time. CRUDEWORKS_CRASH_JOBS sets the parallel runs (default 4).
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

WRITE_CALLS = ["pwrite64", "write", "writev", "pwritev"]
START_MONEY = 400
PILE_KEY = "MoneyStacker_KioskMoneyPile_total_money"
PILE_PUT = 90  # the scenario's setStore
SAMPLE_PER_CALL = 60


def zone_prices(shop_json):
    """`OilShop_<name>_interactor_money` -> the zone's price, from the shop's template."""
    text = open(shop_json, encoding="utf-8").read()
    text = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("//"))
    prices = {}
    for name, amount in re.findall(r'"name":\s*"(\w+)_interactor"[^}]*?moneyAmount":\s*(\d+)', text):
        prices[f"OilShop_{name}_interactor_money"] = int(amount)
    if not prices:
        sys.exit(f"crash_sweep: no pay zones found in {shop_json}")
    return prices


def environment():
    env = dict(os.environ)
    # LeakSanitizer cannot run under ptrace; the other checks of the sanitizer build stay on.
    env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
    env.pop("DISPLAY", None)
    return env


def run_session(args, data_dir, inject=None, trace_file=None):
    cmd = ["strace", "-f", "-qq", "-o", trace_file or os.devnull]
    if inject:
        call, n = inject
        cmd += ["-e", f"trace={call}", "-e", f"inject={call}:signal=KILL:when={n}"]
    else:
        cmd += ["-e", "trace=" + ",".join(WRITE_CALLS)]
    cmd += [args.game, "--headless", "--scenario", args.scenario, "--data-dir", data_dir]
    return subprocess.run(cmd, env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          errors="replace", timeout=600)


def count_calls(args, work):
    data_dir = os.path.join(work, "count")
    trace = os.path.join(work, "count.trace")
    r = run_session(args, data_dir, trace_file=trace)
    if r.returncode != 0:
        sys.exit(f"crash_sweep: the session does not pass on its own:\n{r.stdout}\n{r.stderr[-4000:]}")
    counts = {c: 0 for c in WRITE_CALLS}
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"\d+\s+(\w+)\(", line)
            if m and m.group(1) in counts:
                counts[m.group(1)] += 1
    return counts


def kill_points(counts, full):
    points = []
    for call, n in counts.items():
        if n == 0:
            continue
        if full or n <= SAMPLE_PER_CALL:
            picks = range(1, n + 1)
        else:
            picks = sorted({1 + round(i * (n - 1) / (SAMPLE_PER_CALL - 1)) for i in range(SAMPLE_PER_CALL)})
        points += [(call, k) for k in picks]
    return points


def check_save(args, prices, data_dir, reported):
    """The problems found in the save left in data_dir (empty when it is sound), the coins it lost, and the
    constructions the killed run reported that the save does not hold (only the frame the kill hit may lose any)."""
    problems = []
    r = subprocess.run([args.game, "--headless", "--seconds", "0.1", "--data-dir", data_dir, "--dump-store"],
                       env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       errors="replace", timeout=600)
    if r.returncode != 0:
        return [f"the restart failed ({r.returncode}): {r.stderr[-2000:]}"], 0, []
    for line in r.stderr.splitlines():
        if line.startswith("[error]") or "Skipping the saved value" in line or "runtime error" in line:
            problems.append("the restart reported: " + line)
    try:
        store = {k: v["value"] for k, v in json.loads(r.stdout[r.stdout.index("{"):]).items()}
    except (ValueError, KeyError) as e:
        return [f"no store dump: {e}"], 0, []
    try:
        db = sqlite3.connect(f"file:{os.path.join(data_dir, 'save.db')}?mode=ro", uri=True)
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        db.close()
    except sqlite3.Error as e:
        check = str(e)
    if check != "ok":
        problems.append("integrity_check: " + check)

    paid = sum(price - max(store.get(key, price), 0) for key, price in prices.items())
    built = sum(1 for key in prices if key in store and store[key] <= 0)
    total = store.get("money", START_MONEY) + paid + store.get(PILE_KEY, 0)
    expected = START_MONEY + (PILE_PUT if PILE_KEY in store else 0)
    lost = expected - total
    if lost:
        problems.append(f"money + paid + pile = {total}, expected {expected}")
    counted = store.get("total-construction-count", 0)
    if counted != built:
        problems.append(f"total-construction-count is {counted}, {built} zones are paid")
    unsaved = [name for name in reported if store.get(f"{name}_interactor_money", 1) > 0]
    if len(unsaved) > 1:
        problems.append(f"constructions reported but not saved: {unsaved} (more than one frame's)")
    return problems, lost, unsaved


def one_point(args, prices, work, point):
    call, n = point
    data_dir = os.path.join(work, f"{call}-{n}")
    try:
        r = run_session(args, data_dir, inject=point)
        killed = r.returncode in (-9, 137)
        if not killed and r.returncode != 0:
            failed = f"the session failed ({r.returncode}) without being killed: {r.stderr[-2000:]}"
            return point, killed, [failed], 0, []
        reported = sorted(set(re.findall(r"Construction built: (\S+) Animate", r.stderr)))
        problems, lost, unsaved = check_save(args, prices, data_dir, reported)
        return point, killed, problems, lost, unsaved
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--shop", required=True, help="content/templates/areas/OilShop.json")
    args = ap.parse_args()
    if not shutil.which("strace"):
        sys.exit("crash_sweep: strace is missing (scripts/install-deps installs it)")
    full = os.environ.get("CRUDEWORKS_CRASH_FULL") == "1"
    jobs = int(os.environ.get("CRUDEWORKS_CRASH_JOBS", "4"))
    prices = zone_prices(args.shop)
    work = tempfile.mkdtemp(prefix="crudeworks-crash-")
    try:
        counts = count_calls(args, work)
        points = kill_points(counts, full)
        print("write calls in the session: " + ", ".join(f"{c} {n}" for c, n in counts.items() if n), flush=True)
        print(f"{'every' if full else 'a spread of'} {len(points)} kill points, {jobs} at a time", flush=True)
        kills = failures = lost_coins = mismatches = in_flight = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            for point, killed, problems, lost, unsaved in pool.map(lambda p: one_point(args, prices, work, p), points):
                kills += killed
                in_flight += bool(unsaved)
                lost_coins += abs(lost)
                mismatches += any("total-construction-count" in p for p in problems)
                if problems:
                    failures += 1
                    print(f"kill at {point[0]} #{point[1]}:\n  " + "\n  ".join(problems), flush=True)
        print(f"{kills} kills, {len(points) - kills} runs ended first; {failures} bad saves, {lost_coins} coins lost, "
              f"{mismatches} counter mismatches; {in_flight} kills lost a construction reported in the frame they hit",
              flush=True)
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
