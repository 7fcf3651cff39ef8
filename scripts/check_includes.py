#!/usr/bin/env python3
"""Refuses every project include that points against the dependency direction.

Each folder of the game may include itself and the folders it stands on; platform/ includes
nothing of the game. Tests and benchmarks of a folder may use what the folder may, plus the test
support. Prints `file:line: refused include "x" (folder may use: ...)` and exits 1 on any.

    python3 scripts/check_includes.py
"""

import os
import re
import subprocess
import sys

# Folder -> the folders it may include, itself included. Folders not written yet stand here
# already, so their first file is checked.
USES = {
    "platform": {"platform"},
    "core": {"platform", "core"},
    "services": {"platform", "core", "services"},
    "vehicle": {"platform", "core", "vehicle"},
    "garage": {"platform", "core", "services", "vehicle", "garage"},
    "driving": {"platform", "core", "services", "vehicle", "garage", "driving"},
    "driving/modes": {"platform", "core", "services", "vehicle", "garage", "driving",
                      "driving/modes"},
    "workshop": {"platform", "core", "services", "vehicle", "garage", "workshop"},
    "multiplayer": {"platform", "core", "services", "vehicle", "garage", "driving",
                    "driving/modes", "multiplayer"},
}
# Tests and benchmarks that drive the whole game.
EVERYTHING = set(USES) | {"app", "tests"}
TOP_LEVEL = {"app": EVERYTHING, "bench": EVERYTHING}
# tests/<folder> mirrors the game; these test folders exercise the platform's parts.
TEST_FOLDERS = {
    "engine": "platform",
    "physics": "platform",
    "deform": "platform",
    "render": "platform",
    "vehicle_physics": "platform",
    "content": "vehicle",
    "app": "app",
    "driving": "driving/modes",  # tests/driving holds the tests of driving/modes too
    "roomserver": "app",  # the room service and its client, run end to end
    "fuzz": "platform",  # the packet decoder's fuzz target
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# The window's libraries stay inside platform/render/.
WINDOW_INCLUDE = re.compile(r'^\s*#\s*include\s+<(SDL|epoxy/|GL/|stb/)')


def folder_of(path):
    """The game folder a project path belongs to ('driving/modes' before 'driving')."""
    parts = path.split("/")
    if len(parts) > 2 and "/".join(parts[:2]) in USES:
        return "/".join(parts[:2])
    return parts[0]


def allowed_for(path):
    parts = path.split("/")
    if parts[0] == "tests":
        rest = "/".join(parts[1:])
        sub = folder_of(rest)
        if sub in ("support", "fixtures"):
            return EVERYTHING
        game = TEST_FOLDERS.get(sub, sub)
        base = TOP_LEVEL.get(game) or USES.get(game)
        if base is None:
            return None
        return base | {"tests"}
    top = folder_of(path)
    if top in TOP_LEVEL:
        return TOP_LEVEL[top]
    return USES.get(top)


def main():
    root = subprocess.check_output(["git", "rev-parse", "--show-toplevel"], text=True).strip()
    os.chdir(root)
    files = subprocess.check_output(["git", "ls-files", "*.h", "*.cpp"], text=True).split()
    failures = 0
    for path in files:
        allowed = allowed_for(path)
        if allowed is None:
            print(f"{path}: not in any folder of the dependency table")
            failures += 1
            continue
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if WINDOW_INCLUDE.match(line) and not path.startswith(("platform/render/", "tests/render/")):
                    print(f"{path}:{number}: SDL, OpenGL and stb belong in platform/render/")
                    failures += 1
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if "/" not in target:
                    continue  # a header beside the file
                target_folder = folder_of(target)
                if target_folder not in USES and target_folder not in ("app", "tests"):
                    continue  # not a project folder
                if target_folder not in allowed:
                    uses = ", ".join(sorted(allowed))
                    print(f'{path}:{number}: refused include "{target}" (may use: {uses})')
                    failures += 1
    if failures:
        print(f"{failures} include(s) against the dependency direction")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
