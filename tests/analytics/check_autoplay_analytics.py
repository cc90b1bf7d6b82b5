#!/usr/bin/env python3
"""Runs the autoplay bot on a fresh save and checks the analytics.jsonl it leaves.

    check_autoplay_analytics.py --game CRUDEWORKS --data-dir DIR --build-config FILE [--remote-config FILE]
                                [--seconds S] [--minutes M] [--min-interstitials N]

The bot plays S seconds headless (default 720: ten minutes of play, with room for the time the game stands under
ads). Then every line of DIR/analytics.jsonl must be a JSON object whose "sdk" names one of the three services, and:
  - the publisher's events are the game's catalogue, each with its own parameters and the minutes played as
    "level"; "PlayTime" comes once a minute (levels 1..M at least) with "progress" = constructions built so far;
    "Construction" counts 1, 2, 3, ...; no interstitial in the minutes of the start period ("interstitial-interval"
    of the remote configuration, 120 s without one), and at least N interstitials (default 0);
  - the crash-and-analytics SDK, once up, gets every event too, in the same order: "level" first, then the
    parameters with "-" in names turned into "_";
  - the attribution SDK gets conversion token i right after the "PlayTime" of minute k (i + 1), k being
    "conversion-increments" (5 without one), and nothing else.
Any failure exits 1 naming the line; the game's own failure (exit status, sanitizer report) fails too.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

PLACEMENTS = ["Default", "Construction", "ResourceTake", "ResourceGive", "MoneyTake", "UIClose", "Upgrade", "OilDrill",
              "ForkliftEnterExit"]
# Parameter names and kinds of each event that has parameters; every other event of the catalogue has none.
PARAMETERS = {
    "PlayTime": {"progress": int},
    "Construction": {"building": str, "total_constructions": int},
    "OilDrill": {"totalDrill": int, "totalBuildings": int},
    "DrillerBought": {"totalDrillers": int},
    "TreasureChestAttempt": {"attempts": int},
    "TreasureChestReward": {"rewards": int},
}
PLAIN = {"rw_default_impression", "rw_default_completed", "rw_default_skipped", "banner_ad_tapped"} | {
    "int_%s_complete" % p for p in PLACEMENTS}


def fail(msg):
    print("analytics check FAILED: " + msg)
    sys.exit(1)


def read_json_with_comments(path):
    text = "\n".join(l for l in open(path, encoding="utf-8").read().splitlines() if not l.strip().startswith("//"))
    return json.loads(text)


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def check_parameters(n, event, params):
    want = PARAMETERS.get(event)
    if want is None:
        if event not in PLAIN:
            fail("line %d: %r is not an event of the game" % (n, event))
        if params != {}:
            fail("line %d: %s carries parameters %s" % (n, event, params))
        return
    if list(params.keys()) != list(want.keys()):
        fail("line %d: %s has parameters %s, expected %s in that order" % (n, event, list(params), list(want)))
    for name, kind in want.items():
        ok = is_int(params[name]) if kind is int else isinstance(params[name], kind)
        if not ok:
            fail("line %d: %s.%s is %r, expected %s" % (n, event, name, params[name], kind.__name__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--data-dir", required=True)
    ap.add_argument("--build-config", required=True)
    ap.add_argument("--seconds", type=float, default=720)
    ap.add_argument("--minutes", type=int, default=10)
    ap.add_argument("--remote-config")
    ap.add_argument("--min-interstitials", type=int, default=0)
    a = ap.parse_args()

    tokens = read_json_with_comments(a.build_config)["conversionTokens"]
    remote = read_json_with_comments(a.remote_config) if a.remote_config else {}
    increments = remote.get("conversion-increments", 5)
    start_minutes = int(remote.get("interstitial-interval", 120) // 60)
    shutil.rmtree(a.data_dir, ignore_errors=True)
    cmd = [a.game, "--headless", "--autoplay", "--seconds", str(a.seconds), "--data-dir", a.data_dir, "--reset"]
    if a.remote_config:
        cmd += ["--remote-config", a.remote_config]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    out = run.stdout
    if run.returncode != 0 or "runtime error" in out or "ERROR: AddressSanitizer" in out:
        print(out[-4000:])
        fail("the game ended with status %d" % run.returncode)
    print(out.strip().splitlines()[-1] if out.strip() else "(no output)")

    path = os.path.join(a.data_dir, "analytics.jsonl")
    if not os.path.exists(path):
        fail(path + " was not written")
    lines = []
    for n, text in enumerate(open(path, encoding="utf-8").read().splitlines(), 1):
        try:
            j = json.loads(text)
        except ValueError as e:
            fail("line %d is not JSON (%s): %s" % (n, e, text))
        if not isinstance(j, dict) or j.get("sdk") not in ("publisher", "crash", "attribution"):
            fail("line %d names no known sdk: %s" % (n, text))
        lines.append((n, j))

    publisher = [(n, j) for n, j in lines if j["sdk"] == "publisher"]
    crash = [(n, j) for n, j in lines if j["sdk"] == "crash"]

    # The publisher's events: the catalogue, their parameters, the level, and the counters they carry.
    last_level, constructions, drills, drillers, play_minutes, interstitials = 0, 0, 0, 0, [], 0
    for n, j in publisher:
        event, level, params = j.get("event"), j.get("level"), j.get("parameters")
        if not isinstance(event, str) or not is_int(level) or not isinstance(params, dict):
            fail("line %d: a publisher event needs a name, an int level and a parameter object: %s" % (n, j))
        check_parameters(n, event, params)
        if level < last_level:
            fail("line %d: level %d after level %d (minutes played never go back)" % (n, level, last_level))
        last_level = level
        if event == "Construction":
            constructions += 1
            if params["total_constructions"] != constructions:
                fail("line %d: total_constructions %d, but this is construction %d of the run" %
                     (n, params["total_constructions"], constructions))
            if not re.fullmatch(r".+_.+", params["building"]):
                fail("line %d: building %r is not a storage key and an activator's name" % (n, params["building"]))
        elif event == "PlayTime":
            play_minutes.append(level)
            if params["progress"] != constructions:
                fail("line %d: PlayTime progress %d at minute %d, but %d constructions were built" %
                     (n, params["progress"], level, constructions))
        elif event == "OilDrill":
            drills += 1
            if params["totalDrill"] != drills or params["totalBuildings"] != constructions:
                fail("line %d: OilDrill %s, expected drill %d with %d constructions" % (n, params, drills,
                                                                                       constructions))
        elif event == "DrillerBought":
            drillers += 1
            if params["totalDrillers"] != drillers:
                fail("line %d: totalDrillers %d, expected %d" % (n, params["totalDrillers"], drillers))
        elif event.startswith("int_"):
            interstitials += 1
            if level < start_minutes:
                fail("line %d: %s at minute %d, within the start period" % (n, event, level))
    if play_minutes[:a.minutes] != list(range(1, a.minutes + 1)):
        fail("PlayTime came at minutes %s, expected 1..%d once each" % (play_minutes, a.minutes))
    if play_minutes != list(range(1, len(play_minutes) + 1)):
        fail("PlayTime came at minutes %s" % play_minutes)
    if constructions < 5:
        fail("only %d Construction events in %g s of autoplay" % (constructions, a.seconds))
    if interstitials < a.min_interstitials:
        fail("%d interstitials in %g s of autoplay, expected %d at least" % (interstitials, a.seconds,
                                                                            a.min_interstitials))

    # The crash-and-analytics SDK: from the moment it is up, the same events in the same order.
    if not crash:
        fail("the crash-and-analytics SDK got no event")
    twins = publisher[len(publisher) - len(crash):]
    if len(crash) > len(publisher):
        fail("the crash-and-analytics SDK got %d events, the publisher only %d" % (len(crash), len(publisher)))
    for (pn, p), (cn, c) in zip(twins, crash):
        expected = []
        if p["parameters"]:
            expected = [{"name": "level", "value": p["level"]}] + [
                {"name": k.replace("-", "_"), "value": v} for k, v in p["parameters"].items()]
        if c.get("event") != p["event"] or c.get("parameters") != expected:
            fail("line %d: the crash-and-analytics SDK got %s where line %d sent %s (expected parameters %s)" %
                 (cn, c, pn, p, expected))
    if any(p["event"] == "PlayTime" for _, p in publisher[:len(publisher) - len(crash)]):
        fail("a PlayTime event reached the publisher only: the crash-and-analytics SDK came up late")

    # Conversions: token i right after the PlayTime of minute k (i + 1), for the minutes played.
    expected_tokens = []
    for idx, (n, j) in enumerate(lines):
        if j["sdk"] == "attribution":
            prev = [p for _, p in lines[:idx] if p["sdk"] != "attribution"]
            if not prev or prev[-1].get("event") != "PlayTime":
                fail("line %d: a conversion not right after a PlayTime event" % n)
            minute = [p for _, p in lines[:idx] if p["sdk"] == "publisher"][-1]["level"]
            i = minute // increments - 1
            if minute % increments or not 0 <= i < len(tokens) or j.get("token") != tokens[i]:
                fail("line %d: token %r at minute %d" % (n, j.get("token"), minute))
            expected_tokens.append(j["token"])
    want = tokens[:min(len(tokens), play_minutes[-1] // increments)]
    if expected_tokens != want:
        fail("conversions %s, expected %s" % (expected_tokens, want))

    counts = {}
    for _, p in publisher:
        counts[p["event"]] = counts.get(p["event"], 0) + 1
    print("analytics check passed: %d lines (%d publisher, %d crash-and-analytics, %d conversions); %s" %
          (len(lines), len(publisher), len(crash), len(expected_tokens),
           ", ".join("%s %d" % kv for kv in sorted(counts.items()))))


if __name__ == "__main__":
    main()
