"""Writes object trees as scene or prefab files: one object per line, its children indented
below it, so that a change to a generator shows as a readable diff of its output."""

import json
import os


def dump(o, indent=0):
    pad = " " * indent
    children = o.get("children")
    head = {k: v for k, v in o.items() if k != "children"}
    text = json.dumps(head, separators=(", ", ": "))
    if not children:
        return pad + text
    inner = ",\n".join(dump(c, indent + 2) for c in children)
    return pad + text[:-1] + ', "children": [\n' + inner + "\n" + pad + "]}"


def write_objects(path, roots):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write('{"objects": [\n' + ",\n".join(dump(r, 2) for r in roots) + "\n]}\n")


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")
