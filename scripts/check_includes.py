#!/usr/bin/env python3
"""Refuses every project include that points against the dependency direction.

Each folder of the game may include itself and the folders it stands on; platform/ includes
nothing of the game, and inside platform/ each package includes only the packages beneath it.
Tests and benchmarks of a folder may use what the folder may, plus the test support. An include
is judged by the file it names, whichever way it is spelled: in quotes or angle brackets, from
the root or relative to the including file, with `.` and `..` folded. Prints
`file:line: refused include "x" (folder may use: ...)` and exits 1 on any.

    python3 scripts/check_includes.py
"""

import os
import posixpath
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
# Inside platform/: a package (its header platform/<name>.h and its folder platform/<name>/)
# -> the packages it may include. The engine is the base; physics stands on it; the vehicle
# physics, the deformable ground and the window stand on physics.
PLATFORM_USES = {
    "engine": {"engine"},
    "physics": {"engine", "physics"},
    "vehicle_physics": {"engine", "physics", "vehicle_physics"},
    "deform": {"engine", "physics", "deform"},
    "render": {"engine", "physics", "render"},
    "ads": {"engine", "ads"},
    "localization": {"engine", "localization"},
    "social": {"engine", "social"},
    "multiplayer": {"engine", "multiplayer"},
}
# Tests and benchmarks that drive the whole game.
EVERYTHING = set(USES) | {"app", "tests"}
TOP_LEVEL = {"app": EVERYTHING, "bench": EVERYTHING, "fuzz": EVERYTHING}
# tests/<folder> mirrors the game; these test folders exercise the platform's parts.
TEST_FOLDERS = {
    "engine": "platform",
    "physics": "platform",
    "deform": "platform",
    "render": "app",  # the window's tests play the game's own content, as the executable does
    "vehicle_physics": "platform",
    "content": "vehicle",
    "app": "app",
    "driving": "driving/modes",  # tests/driving holds the tests of driving/modes too
    "roomserver": "app",  # the room service and its client, run end to end
    "fuzz": "platform",  # the packet decoder's fuzz target
}

INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
# The window's libraries stay inside platform/render/.
WINDOW_INCLUDE = re.compile(r'^\s*#\s*include\s*<(SDL|epoxy/|GL/|stb/)')


def folder_of(path):
    """The game folder a project path belongs to ('driving/modes' before 'driving')."""
    parts = path.split("/")
    if len(parts) > 2 and "/".join(parts[:2]) in USES:
        return "/".join(parts[:2])
    return parts[0]


def platform_package(path):
    """The platform package of a path under platform/ ('platform/physics/X.cpp' -> 'physics')."""
    parts = path.split("/")
    if len(parts) < 2 or parts[0] != "platform":
        return None
    name = parts[1]
    if len(parts) == 2:
        name = name[:-2] if name.endswith(".h") else name
    return name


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


def resolve(path, target, project_files):
    """The project file an include names, or None when it names none (a system header).

    As the compiler looks: beside the including file first, then from the root (the project's
    only include folder)."""
    beside = posixpath.normpath(posixpath.join(posixpath.dirname(path), target))
    if beside in project_files:
        return beside
    rooted = posixpath.normpath(target)
    if rooted in project_files:
        return rooted
    # A path into a project folder is judged even when the file does not exist (yet).
    if "/" in rooted and folder_of(rooted) in set(USES) | {"app", "tests"}:
        return rooted
    return None


def check_file(path, lines, project_files):
    """The refusals for one file's lines, as printable messages."""
    messages = []
    allowed = allowed_for(path)
    if allowed is None:
        return [f"{path}: not in any folder of the dependency table"]
    own_package = platform_package(path)
    if own_package is not None and own_package not in PLATFORM_USES:
        return [f"{path}: not in any package of platform's table"]
    for number, line in enumerate(lines, 1):
        if WINDOW_INCLUDE.match(line) and not path.startswith(("platform/render/", "tests/render/")):
            messages.append(f"{path}:{number}: SDL, OpenGL and stb belong in platform/render/")
        m = INCLUDE.match(line)
        if not m:
            continue
        spelled = m.group(2)
        target = resolve(path, spelled, project_files)
        if target is None:
            continue
        target_folder = folder_of(target)
        if target_folder not in USES and target_folder not in ("app", "tests"):
            continue  # not a project folder
        if target_folder not in allowed:
            uses = ", ".join(sorted(allowed))
            messages.append(f'{path}:{number}: refused include "{spelled}" (may use: {uses})')
            continue
        target_package = platform_package(target)
        if own_package is not None and target_package is not None:
            if target_package not in PLATFORM_USES[own_package]:
                uses = ", ".join(sorted(PLATFORM_USES[own_package]))
                messages.append(f'{path}:{number}: refused include "{spelled}" '
                                f"(platform/{own_package} may use: {uses})")
    return messages


def main():
    root = subprocess.check_output(["git", "rev-parse", "--show-toplevel"], text=True).strip()
    os.chdir(root)
    tracked = subprocess.check_output(["git", "ls-files"], text=True).split("\n")
    project_files = {f for f in tracked if f}
    sources = sorted(f for f in project_files if f.endswith((".h", ".cpp")))
    failures = 0
    for path in sources:
        with open(path, encoding="utf-8") as f:
            messages = check_file(path, f.read().split("\n"), project_files)
        for message in messages:
            print(message)
        failures += len(messages)
    if failures:
        print(f"{failures} include(s) against the dependency direction")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
