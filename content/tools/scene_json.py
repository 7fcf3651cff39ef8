"""Writes object trees as scene or prefab files: one object per line, its children indented
below it, so that a change to a generator shows as a readable diff of its output. Also the user
interface pieces every scene generator shares: bindings made in data, rect transforms, texts,
buttons and dialogs."""

import json
import os

# Where the generators write: the content folder above this one.
CONTENT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(CONTENT, "scenes")
RES = os.path.join(CONTENT, "Resources")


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


# ---------------------------------------------------------------- user interface

def call(target, component, method, arg=None):
    """A binding of an event to a component method, made in data."""
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


# Colours and sizes in the 1920 x 1080 reference units the window scales.
BUTTON_COLOR = "#2D6CB5"
PANEL_COLOR = "#1C2633F0"
DIM_COLOR = "#000000A0"
TEXT_SIZE = 36
BUTTON_SIZE = (420, 96)


def rect(anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A rect transform: one anchor point (or a stretch to anchor_max), the pivot's offset from it
    and the size."""
    r = {"type": "RectTransform", "anchorMin": list(anchor),
         "anchorMax": list(anchor_max or anchor), "anchoredPosition": list(position),
         "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def placed(o):
    return any(c["type"] == "RectTransform" for c in o.get("components", []))


def place(o, rt):
    """Gives the object its place unless it has one."""
    if not placed(o):
        o["components"] = [rt] + o.get("components", [])
    return o


def kinds(o):
    return {c["type"] for c in o.get("components", [])}


def text(name, value, active=None, extra=None, size=TEXT_SIZE, align="MiddleCenter"):
    component = {"type": "Text", "text": value, "fontSize": size, "alignment": align}
    return obj(name, active=active, components=[component] + (extra or []))


def button(name, label, *calls, extra=None):
    components = [{"type": "Image", "color": BUTTON_COLOR},
                  {"type": "Button", "onClick": list(calls)}]
    return obj(name, components=components + (extra or []), children=[text("Label", label)])


def arrange_dialog(dialog):
    """A dialog dims the page behind it (and takes its taps) and shows a centred panel: its text
    above, its fields in the middle and its buttons in a row below."""
    dialog["components"] = [{"type": "Image", "color": DIM_COLOR}] + dialog.get("components", [])
    buttons = [c for c in dialog["children"] if "Button" in kinds(c)]
    for c in dialog["children"]:
        if "Button" in kinds(c):
            i = buttons.index(c)
            x = (i - (len(buttons) - 1) / 2) * (BUTTON_SIZE[0] + 40)
            place(c, rect(position=(x, -180), size=BUTTON_SIZE))
        elif "InputField" in kinds(c):
            place(c, rect(position=(0, -20), size=(700, 90)))
        elif c["name"] == "Text":
            place(c, rect(position=(0, 110), size=(1100, 200)))
        elif "Text" in kinds(c):
            place(c, rect(position=(0, -92), size=(1100, 44)))
        else:
            place(c, rect(position=(0, 0), size=(900, 400)))
    panel = obj("Panel", components=[rect(size=(1300, 560)),
                                     {"type": "Image", "color": PANEL_COLOR}])
    dialog["children"] = [panel] + dialog["children"]
    return dialog
