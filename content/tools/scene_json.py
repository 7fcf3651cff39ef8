"""Writes object trees as scene or prefab files: one object per line, its children indented
below it, so that a change to a generator shows as a readable diff of its output."""

import json
import os


def obj(name, position=None, children=None, components=None, scale=None, active=None,
        rotation=None):
    """One object entry; what is not given is left out (and keeps the loader's default)."""
    o = {"name": name}
    if active is not None:
        o["active"] = active
    for key, value in (("position", position), ("rotation", rotation), ("scale", scale)):
        if value is not None:
            o[key] = [round(v, 4) for v in value]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def dump(o, indent=0):
    pad = " " * indent
    children = o.get("children")
    head = {k: v for k, v in o.items() if k != "children"}
    text = json.dumps(head, separators=(", ", ": "))
    if not children:
        return pad + text
    inner = ",\n".join(dump(c, indent + 2) for c in children)
    return pad + text[:-1] + ', "children": [\n' + inner + "\n" + pad + "]}"


def write_objects(path, roots, render_settings=None):
    """`render_settings`: the scene's sky and ambient light, set when it is the active scene."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    head = "{"
    if render_settings:
        head += '"renderSettings": ' + json.dumps(render_settings, separators=(", ", ": ")) + ",\n "
    with open(path, "w") as f:
        f.write(head + '"objects": [\n' + ",\n".join(dump(r, 2) for r in roots) + "\n]}\n")


def write_json(path, value, ascii_only=True):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, ensure_ascii=ascii_only)
        f.write("\n")
