"""Reading what the game prints, for the save tests."""
import json


def dumped_store(stdout):
    """The --dump-store object at the end of the game's output (progress lines may come before it); None without
    one."""
    lines = stdout.splitlines()
    for i, line in enumerate(lines):
        if line == "{":
            for j in range(len(lines) - 1, i, -1):
                if lines[j] == "}":
                    return json.loads("\n".join(lines[i:j + 1]))
    return None
