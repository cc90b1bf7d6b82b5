#!/usr/bin/env python3
"""Runs the game with input it must refuse and checks how it refuses.

    expect_refusal.py --status N --says TEXT [--scenario-text JSON | --deep-scenario LEVELS] [--file NAME=TEXT]
                      -- CRUDEWORKS [game arguments]

--status N          the exit status the game must end with (2: a bad command line, 1: a run that failed)
--says TEXT         a text the game's output (stdout and stderr together) must contain; may be repeated
--scenario-text J   writes J to a scenario file and passes --scenario FILE to the game
--deep-scenario N   the same with a step nested N levels deep
--file NAME=TEXT    writes TEXT to a file NAME in a private folder; @NAME in game arguments becomes its path
--list-file NAME=N:ITEM  the same with a JSON list of N copies of ITEM (too long for a command line)
--at-most-lines N   the game's output has at most N lines (a flood of warnings fails)
@EMPTY              as a game argument: an empty one (CTest cannot pass "" itself)

Each game runs on its own throw-away data directory (unless the arguments give one) and at most 300 s. Anything
else (another status, a missing text, a crash) fails with what the game printed.
"""
import os
import subprocess
import sys
import tempfile


def main(argv):
    if "--" not in argv:
        sys.exit("usage: expect_refusal.py [checks] -- CRUDEWORKS [arguments]")
    split = argv.index("--")
    opts, cmd = argv[:split], argv[split + 1:]
    status, says, scenario, files, max_lines = None, [], None, {}, None
    i = 0
    while i < len(opts):
        key, val = opts[i], opts[i + 1]
        if key == "--status":
            status = int(val)
        elif key == "--says":
            says.append(val)
        elif key == "--scenario-text":
            scenario = val
        elif key == "--deep-scenario":
            n = int(val)
            scenario = '[ { "expect": ' + '{ "store": ' * n + "1" + " }" * n + " } ]"
        elif key == "--file":
            name, text = val.split("=", 1)
            files[name] = text
        elif key == "--list-file":
            name, shape = val.split("=", 1)
            count, item = shape.split(":", 1)
            files[name] = "[" + ",".join([item] * int(count)) + "]"
        elif key == "--at-most-lines":
            max_lines = int(val)
        else:
            sys.exit("unknown check " + key)
        i += 2
    with tempfile.TemporaryDirectory(prefix="crudeworks-refusal-") as tmp:
        for name, text in files.items():
            with open(os.path.join(tmp, name), "w") as f:
                f.write(text)
        for name in files:
            cmd = [a.replace("@" + name, os.path.join(tmp, name)) for a in cmd]
        cmd = ["" if a == "@EMPTY" else a for a in cmd]
        if scenario is not None:
            path = os.path.join(tmp, "refused.json")
            with open(path, "w") as f:
                f.write(scenario)
            cmd += ["--scenario", path]
        if "--data-dir" not in cmd:
            cmd += ["--data-dir", os.path.join(tmp, "data")]
        run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        out = run.stdout.decode("utf-8", "replace")
    problems = []
    if status is not None and run.returncode != status:
        problems.append("exit status %d, expected %d" % (run.returncode, status))
    for text in says:
        if text not in out:
            problems.append("the output does not say: " + text)
    if max_lines is not None and len(out.splitlines()) > max_lines:
        problems.append("%d lines of output, at most %d expected" % (len(out.splitlines()), max_lines))
    if "runtime error" in out or "AddressSanitizer" in out:
        problems.append("a sanitizer reported an error")
    if problems:
        print("refusal check FAILED: " + "; ".join(problems))
        print("---- output of " + " ".join(cmd) + " (last 4000 characters)")
        print(out[-4000:])
        sys.exit(1)
    print("refused as expected (status %d)" % run.returncode)


if __name__ == "__main__":
    main(sys.argv[1:])
