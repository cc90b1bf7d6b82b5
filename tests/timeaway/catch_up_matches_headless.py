#!/usr/bin/env python3
"""A catch-up of the time away gives the world a headless run of the same time without input gives.

Builds the save of crews_save.json (two pump attendants and a barrel worker), copies it, then
  A: starts the game on it with --time-away S (S seconds of catch-up before the first frame, then no frame);
  B: runs the copy headless for S seconds with --no-time-away and nobody steering,
both with the same seed and the desktop's ad services (no interstitial fills: a run with nobody there would
otherwise sit under ads the catch-up never shows), and compares the two saves key by key. Only the time played
(minutes, their carry) and the world's own time may differ. The crews must have done something (the summary counts
money, cars or barrels), and the summary's money is what the piles gained.

  catch_up_matches_headless.py --game build/debug/crudeworks --scenario tests/timeaway/crews_save.json
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# What the catch-up rightly leaves apart: time away is not time played, and each save says when its world was.
DIFFERENT_BY_DESIGN = {"session-minutes", "session-carry-seconds", "world-time"}


def run(cmd, what):
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=1500)
    if out.returncode != 0:
        sys.exit(f"{what}: exit {out.returncode}\n{' '.join(cmd)}\n{out.stdout[-3000:]}\n{out.stderr[-3000:]}")
    return out.stdout


def store_of(stdout):
    start = stdout.index("\n{\n") + 1 if not stdout.startswith("{") else 0
    return {k: v["value"] for k, v in json.loads(stdout[start:]).items()}


def piles(store):
    return sum(v for k, v in store.items() if k.startswith("MoneyStacker_") and k.endswith("_total_money"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--seconds", type=int, default=1800)
    args = ap.parse_args()
    services = os.path.join(os.path.dirname(os.path.abspath(args.scenario)), "..", "..", "content", "settings",
                            "desktop-services.json")
    with tempfile.TemporaryDirectory() as work:
        a, b = os.path.join(work, "a"), os.path.join(work, "b")
        run([args.game, "--headless", "--scenario", args.scenario, "--data-dir", a, "--reset", "--seed", "1"],
            "the save's scenario")
        before = store_of(run([args.game, "--headless", "--seconds", "0", "--no-time-away", "--data-dir", a,
                               "--dump-store"], "the save before"))
        shutil.copytree(a, b, ignore=shutil.ignore_patterns("*.lock", "crudeworks.log", "analytics.jsonl"))
        common = ["--seed", "7", "--services", services, "--dump-store"]
        caught = run([args.game, "--headless", "--seconds", "0", "--time-away", str(args.seconds), "--data-dir", a]
                     + common, "the catch-up")
        played = run([args.game, "--headless", "--seconds", str(args.seconds), "--no-time-away", "--data-dir", b]
                      + common, "the headless run")
        sa, sb = store_of(caught), store_of(played)
    problems = []
    for key in sorted(set(sa) | set(sb)):
        if key in DIFFERENT_BY_DESIGN:
            continue
        if sa.get(key) != sb.get(key):
            problems.append(f"{key}: caught up {sa.get(key)!r}, played {sb.get(key)!r}")
    m = re.search(r"While you were away \((\d+) min\): (\d+) money into the piles, (\d+) cars? served, "
                  r"(\d+) barrels? filled", caught)
    if not m:
        problems.append("the catch-up printed no summary:\n" + caught[-1500:])
    else:
        minutes, money, cars, barrels = map(int, m.groups())
        if minutes != round(args.seconds / 60):
            problems.append(f"the summary says {minutes} min away, not {round(args.seconds / 60)}")
        if money != piles(sa) - piles(before):
            problems.append(f"the summary says {money} into the piles; the piles rose by {piles(sa) - piles(before)}")
        if money <= 0 and cars <= 0 and barrels <= 0:
            problems.append(f"the crews did nothing in {args.seconds} s: {m.group(0)}")
    if sa.get("session-minutes", 0) != before.get("session-minutes", 0):
        problems.append(f"the catch-up counted minutes played: {before.get('session-minutes')} -> "
                        f"{sa.get('session-minutes')}")
    if problems:
        print("\n".join(problems))
        return 1
    print(f"caught up {args.seconds} s: {len(sa)} keys as a headless run leaves them; {m.group(0)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
