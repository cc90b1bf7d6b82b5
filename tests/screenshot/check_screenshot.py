#!/usr/bin/env python3
"""Renders a screenshot with the game and checks the picture.

    check_screenshot.py [checks] -- CRUDEWORKS OUT.png [game arguments]

Checks (any number):
  --expect-error TEXT        the game must refuse: exit with status 1 or 2 and say TEXT (no picture is checked)
  --colors N                 at least N distinct colours (5 bits a channel), each on 0.2 % of the picture or more
  --expect X,Y,W,H:R,G,B:TOL:SHARE
                             at least SHARE (0..1) of the pixels of the rectangle (pixels from the top left) lie
                             within TOL of the colour in every channel
  --size W,H                 the picture's size (default 1280,720)

Runs the game with SDL's offscreen driver and a private XDG_RUNTIME_DIR, so no X server is needed. Any failure
(the game cannot render, the picture is blank or wrong) exits 1 with a message; nothing is skipped.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def fail(msg):
    print("screenshot check FAILED: " + msg)
    sys.exit(1)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                fail("unexpected PNG format (depth %d, colour type %d, interlace %d)" % (depth, ctype, interlace))
            channels = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        ftype, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride if ftype else 0):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def main():
    argv = sys.argv[1:]
    if "--" not in argv:
        fail("usage: check_screenshot.py [checks] -- CRUDEWORKS OUT.png [game arguments]")
    cut = argv.index("--")
    checks, game = argv[:cut], argv[cut + 1:]
    if len(game) < 2:
        fail("give the game executable and the PNG to write")
    exe, out, extra = game[0], game[1], game[2:]

    parsed = []
    i = 0
    while i < len(checks):
        opt = checks[i]
        val = checks[i + 1] if i + 1 < len(checks) else fail(opt + " needs a value")
        parsed.append((opt, val))
        i += 2
    errors = [val for opt, val in parsed if opt == "--expect-error"]

    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    runtime = tempfile.mkdtemp(prefix="crudeworks-test-runtime-")
    env["XDG_RUNTIME_DIR"] = runtime
    if os.path.isfile(out):  # only a picture of an earlier run; never a device such as /dev/full
        os.remove(out)
    cmd = [exe, "--screenshot", out] + extra
    try:
        proc = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    finally:
        try:
            os.rmdir(runtime)
        except OSError:
            pass
    log = proc.stdout.decode(errors="replace")
    if errors:
        if proc.returncode not in (1, 2) or "Sanitizer" in log or "runtime error" in log:
            fail("%s should have refused with status 1 or 2, it exited with %d:\n%s" % (" ".join(cmd), proc.returncode, log))
        missing = [e for e in errors if e not in log]
        if missing:
            fail("%s did not say %s:\n%s" % (" ".join(cmd), " / ".join(repr(m) for m in missing), log))
        print("screenshot refused as expected: " + log.strip().splitlines()[-1])
        return
    if proc.returncode != 0:
        fail("%s exited with %d:\n%s" % (" ".join(cmd), proc.returncode, log))
    if not os.path.exists(out):
        fail("the game wrote no picture:\n" + log)

    width, height, ch, rows = read_png(out)
    want_size = (1280, 720)
    for opt, val in parsed:
        if opt == "--size":
            want_size = tuple(int(v) for v in val.split(","))
    if (width, height) != want_size:
        fail("picture is %dx%d, expected %dx%d" % (width, height, want_size[0], want_size[1]))

    problems = []
    for opt, val in parsed:
        if opt == "--colors":
            counts = {}
            for row in rows:
                for x in range(0, width * ch, ch * 2):  # every other pixel is plenty
                    key = (row[x] >> 3, row[x + 1] >> 3, row[x + 2] >> 3)
                    counts[key] = counts.get(key, 0) + 1
            sampled = height * ((width + 1) // 2)
            common = [k for k, n in counts.items() if n >= sampled * 0.002]
            if len(common) < int(val):
                problems.append("only %d distinct colours (want %s): the picture is nearly blank" % (len(common), val))
        elif opt == "--expect":
            try:
                rect, color, tol, share = val.split(":")
                x0, y0, w, h = (int(v) for v in rect.split(","))
                r, g, b = (int(v) for v in color.split(","))
                tol, share = int(tol), float(share)
            except ValueError:
                fail("bad --expect " + val)
            hit = total = 0
            sample = (0, 0, 0)
            for y in range(max(0, y0), min(height, y0 + h)):
                row = rows[y]
                for x in range(max(0, x0), min(width, x0 + w)):
                    p = row[x * ch:x * ch + 3]
                    total += 1
                    if abs(p[0] - r) <= tol and abs(p[1] - g) <= tol and abs(p[2] - b) <= tol:
                        hit += 1
                    if x == x0 + w // 2 and y == y0 + h // 2:
                        sample = tuple(p)
            got = hit / total if total else 0
            if got < share:
                problems.append("region %s: %.1f %% of pixels near (%d, %d, %d), want at least %.1f %% (centre pixel %s)"
                                % (rect, got * 100, r, g, b, share * 100, sample))
        elif opt != "--size":
            fail("unknown check " + opt)
    if problems:
        fail(out + ":\n  " + "\n  ".join(problems))
    print("screenshot check passed: %s (%dx%d, %d checks)" % (out, width, height, len(parsed)))


if __name__ == "__main__":
    main()
