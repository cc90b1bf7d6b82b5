#!/usr/bin/env python3
"""A save whose text holds bytes that are not UTF-8 (a key, a text value, a saved record) still starts, plays and
dumps: --dump-store shows those bytes escaped as \\xNN, each record that no longer parses (the field's holes, the
player's position) is reported once by name, quoting it with those bytes escaped, and starts from its default, and
every other value is as it was.

    damaged_text.py CRUDEWORKS DATA_DIR
"""
import json
import shutil
import sqlite3
import subprocess
import sys


def fail(why, run=None):
    print("FAILED: " + why)
    if run is not None:
        print("---- stderr (last 3000 characters)\n" + run.stderr.decode("utf-8", "replace")[-3000:])
    sys.exit(1)


def dump(game, data):
    """The store of the save in data as --dump-store prints it at the start of a run, and the run."""
    run = subprocess.run([game, "--headless", "--seconds", "0.1", "--data-dir", data, "--dump-store"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    err = run.stderr.decode("utf-8", "replace")
    if run.returncode != 0:
        fail("the run on %s exited with %d" % (data, run.returncode), run)
    if "runtime error" in err or "AddressSanitizer" in err or "terminate" in err:
        fail("the run on %s reported a fault" % data, run)
    try:
        out = run.stdout.decode("utf-8")  # strict: the dump is UTF-8 whatever the save holds
        return json.loads(out[out.index("{"):]), run
    except (UnicodeDecodeError, ValueError) as e:
        fail("the dump of %s is not UTF-8 JSON: %s" % (data, e), run)


def main(game, data):
    shutil.rmtree(data, ignore_errors=True)
    first = subprocess.run([game, "--headless", "--seconds", "1", "--data-dir", data, "--reset"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    if first.returncode != 0:
        fail("the fresh game exited with %d" % first.returncode, first)
    # The same save undamaged, read the same way, is what every value the damage did not touch must equal.
    shutil.rmtree(data + "-undamaged", ignore_errors=True)
    shutil.copytree(data, data + "-undamaged")
    db = sqlite3.connect(data + "/save.db")
    (text_kind,) = db.execute("SELECT kind FROM kv WHERE key = 'PetrolHolesArea'").fetchone()
    # A key and a value with bytes that are not UTF-8 (a lone 0xff, a lead byte without its continuation), and a
    # saved record with a 0xff inside one of its member names.
    db.execute("INSERT INTO kv VALUES (CAST(X'50756d70ff5f31' AS TEXT), ?, NULL, NULL, CAST(X'6f696cc328' AS TEXT))",
               (text_kind,))
    db.execute("UPDATE kv SET sval = CAST(replace(CAST(sval AS BLOB), CAST('names' AS BLOB), X'6e616dff6573') AS TEXT)"
               " WHERE key = 'PetrolHolesArea'")
    db.execute("UPDATE kv SET sval = CAST(replace(CAST(sval AS BLOB), CAST('\"x\"' AS BLOB), X'22ff22') AS TEXT)"
               " WHERE key = 'PlayerPosition'")
    db.commit()
    db.close()

    control, _ = dump(game, data + "-undamaged")
    store, run = dump(game, data)
    err = run.stderr.decode("utf-8", "replace")
    if store.get("Pump\\xff_1") != {"kind": "string", "value": "oil\\xc3("}:
        fail("the damaged key and value are not shown escaped: %r" % store.get("Pump\\xff_1"), run)
    # Each damaged record is reported once, quoting what it holds with the bytes escaped; no raw byte that is not
    # UTF-8 reaches the log.
    for key, shown in (("PetrolHolesArea", "nam\\xff"), ("PlayerPosition", "\\xff")):
        warned = [l for l in err.splitlines() if key in l]
        if len(warned) != 1 or shown not in warned[0]:
            fail("the damaged record %s is not reported once with its bytes escaped: %r" % (key, warned), run)
    if "\ufffd" in err:
        fail("the log holds bytes that are not UTF-8", run)
    damaged = {"Pump\\xff_1", "PetrolHolesArea", "PlayerPosition"}
    # The world's time is the clock's at each run's end (docs/time-away.md).
    changed = sorted(k for k in set(store) | set(control)
                     if k not in damaged and k != "world-time" and store.get(k) != control.get(k))
    if changed:
        fail("values the damage did not touch changed: %r" % changed, run)
    print("the damaged save started and dumped (%d keys)" % len(store))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
