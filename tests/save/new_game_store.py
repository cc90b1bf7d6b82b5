#!/usr/bin/env python3
"""The new game after the take-off: the save holds only what a fresh game writes, and the files beside it stay.

Plays tests/scenarios/hangar_take_off_starts_a_new_game.json (the hangar is built, the plane takes off, the level
reloads on an erased save) with a file planted beside the save, then a fresh game on an empty data directory, and
compares the two saves at exit: every key of the new game is one a fresh game has too, with the same kind, and the
same value except where a fresh game draws it at random (the petrol holes). The planted file, the log's lines from
before the reload and the analytics lines are still there.

  new_game_store.py --game build/debug/crudeworks --scenario tests/scenarios/hangar_take_off_starts_a_new_game.json
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

# Drawn afresh by every new game; the clock's time each run ends at (docs/time-away.md).
RANDOM_VALUES = {"PetrolHolesArea", "world-time"}


def dump(game, data_dir, extra):
    out = subprocess.run([game, "--headless", "--data-dir", data_dir, "--dump-store"] + extra,
                         capture_output=True, text=True, timeout=900)
    if out.returncode != 0:
        sys.exit(f"{' '.join(extra)}: exit {out.returncode}\n{out.stdout[-2000:]}\n{out.stderr[-2000:]}")
    text = out.stdout
    return json.loads(text[text.index("{"):])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--scenario", required=True)
    args = ap.parse_args()
    problems = []
    with tempfile.TemporaryDirectory() as played, tempfile.TemporaryDirectory() as fresh:
        planted = os.path.join(played, "settings.json")
        with open(planted, "w") as f:
            f.write('{"music": 0.25}\n')
        after = dump(args.game, played, ["--reset", "--scenario", args.scenario])
        first = dump(args.game, fresh, ["--reset", "--seconds", "1.5"])

        for key, entry in sorted(after.items()):
            if key not in first:
                problems.append(f"{key} = {entry} is in the new game's save but a fresh game never writes it")
            elif entry["kind"] != first[key]["kind"]:
                problems.append(f"{key}: {entry['kind']} after the take-off, {first[key]['kind']} in a fresh game")
            elif key not in RANDOM_VALUES and entry["value"] != first[key]["value"]:
                problems.append(f"{key}: {entry['value']} after the take-off, {first[key]['value']} in a fresh game")
        for key in ("OilShop_Hangar_interactor_money", "OilShop_TruckArea_interactor_money", "user-rated"):
            if key in after:
                problems.append(f"{key} survived the new game")
        if "PetrolHolesArea" not in after:
            problems.append("no petrol holes saved after the take-off: the new game did not start")

        with open(planted) as f:
            if f.read() != '{"music": 0.25}\n':
                problems.append("the file beside the save changed")
        with open(os.path.join(played, "crudeworks.log")) as f:
            log = f.read()
        for line in ("Construction built: OilShop_Hangar", "[HANGAR] The plane has left"):
            if line not in log:
                problems.append(f"the log lost {line!r}")
        with open(os.path.join(played, "analytics.jsonl")) as f:
            if not any('"Construction"' in l and "OilShop_Hangar" in l for l in f):
                problems.append("the analytics file lost the hangar's construction")
    for p in problems:
        print(p)
    print(f"{len(after)} keys after the take-off, {len(first)} in a fresh game; {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
