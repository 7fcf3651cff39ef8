"""Writes object trees as scene or prefab files: one object per line, its children indented
below it, so that a change to a generator shows as a readable diff of its output. Also the user
interface pieces every scene generator shares: bindings made in data, rect transforms, texts,
buttons, dialogs, the page `Node` and the one layout of pages, panels and dialogs."""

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
    # Keys that start with "_" are the generators' notes, not scene data.
    head = {k: v for k, v in o.items() if k != "children" and not k.startswith("_")}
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


def pin(o, anchor, position, size, pivot=None):
    """Places a widget at a fixed spot of its parent, its pivot at the anchor unless told: the
    drive's controls stand in the corners and along the edges of the screen."""
    return place(o, rect(anchor=anchor, position=position, size=size, pivot=pivot or anchor))


def kinds(o):
    return {c["type"] for c in o.get("components", [])}


def text(name, value, active=None, extra=None, size=TEXT_SIZE, align="MiddleCenter"):
    component = {"type": "Text", "text": value, "fontSize": size, "alignment": align}
    return obj(name, active=active, components=[component] + (extra or []))


def button(name, label, *calls, extra=None):
    components = [{"type": "Image", "color": BUTTON_COLOR},
                  {"type": "Button", "onClick": list(calls)}]
    return obj(name, components=components + (extra or []), children=[text("Label", label)])


def picker(name, color, *calls):
    """A colour picker, its field of hues and brightness set to `color` ("#RRGGBB"); `calls`
    bind its value-changed event (a method taking a colour gets the new one)."""
    return obj(name, components=[{"type": "ColorPicker", "color": color,
                                  "onValueChanged": list(calls)}])


class Node:
    """An object being written with the paths of what it holds: `add(child)` puts a child in it
    and returns the child's path, `group(name)` adds an empty child to fill in the same way, so
    that no path is typed twice."""

    def __init__(self, o, path):
        self.obj = o
        self.path = path

    def add(self, child):
        self.obj.setdefault("children", []).append(child)
        return self.path + "/" + child["name"]

    def group(self, name, components=None, width=None):
        """`width`: the widest its children may lie in a row before they wrap."""
        child = obj(name, components=components)
        if width:
            child[LAYOUT_WIDTH] = width
        return Node(child, self.add(child))

    def component(self, c):
        self.obj.setdefault("components", []).append(c)
        return c


# ---------------------------------------------------------------- layout

# One layout for every page, panel and dialog: its widgets flow in rows that wrap at the width
# they may take, a group's children are laid inside the group the same way, and each widget's
# size comes from its kind and its text. Sizes in the 1920 x 1080 reference units.
GAP = 24
PADDING = 24
LABEL_WIDTH = 300       # a drop-down's or slider's label, at its left
TOGGLE_BOX = 64
CONTROL_HEIGHT = 80
PICKER_SIZE = (560, 280)
LAYOUT_WIDTH = "_width"  # a group's widest row (kept out of the scene data)
LAYOUT_SIZE = "_size"    # a widget's own size (kept out of the scene data)
CONTROLS = ("Button", "ColorPicker", "Dropdown", "InputField", "Slider", "Toggle")
# The font's advance widths of the printable ASCII characters, in 1/2048 of its size.
ADVANCE = [
    651, 821, 942, 1716, 1303, 1946, 1597, 563, 799, 799, 1024, 1716, 651, 739, 651, 690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690, 690, 1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604, 604, 1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799, 690, 799, 1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721, 1300, 1298, 569, 569, 1186, 569, 1995, 1298, 1253,
    1300, 1300, 842, 1067, 803, 1298, 1212, 1675, 1212, 1212, 1075, 1303, 690, 1303, 1716]
# A text filled while playing (a price, a balance) is given room for this many letters.
RUN_TIME_TEXT = "00000000"


def text_width(value, size):
    return sum(ADVANCE[ord(ch) - 32] if 32 <= ord(ch) < 127 else 1400
               for ch in (value or RUN_TIME_TEXT)) * size / 2048


def text_component(o):
    return next((c for c in o.get("components", []) if c["type"] == "Text"), None)


def label_of(o):
    return next((c for c in o.get("children", []) if c["name"] == "Label"), None)


def is_group(o):
    return not kinds(o) & set(CONTROLS) and text_component(o) is None and "children" in o


def natural_size(o):
    """The size a widget takes: a control fits its label, a text its letters."""
    if LAYOUT_SIZE in o:
        return tuple(o[LAYOUT_SIZE])
    k = kinds(o)
    label = label_of(o)
    label_text = text_component(label) if label else None
    words = label_text["text"] if label_text else ""
    font = label_text["fontSize"] if label_text else TEXT_SIZE
    if k & {"Dropdown", "Slider"}:
        return (LABEL_WIDTH + GAP + BUTTON_SIZE[0], CONTROL_HEIGHT)
    if "Toggle" in k:
        return (TOGGLE_BOX + 16 + text_width(words, font) + 24, CONTROL_HEIGHT)
    if "InputField" in k:
        return (BUTTON_SIZE[0], CONTROL_HEIGHT)
    if "ColorPicker" in k:
        return PICKER_SIZE
    if "Button" in k:
        return (max(200, text_width(words, font) + 64), CONTROL_HEIGHT)
    t = text_component(o)
    if t is not None:
        return (max(160, text_width(t["text"], t["fontSize"]) + 32), t["fontSize"] * 1.2 + 16)
    return (BUTTON_SIZE[0], CONTROL_HEIGHT)


def dress_label(o, size):
    """Puts a control's label where it reads: a toggle's beside its box, inside the toggle; a
    drop-down's or slider's to the left of the control, right-aligned."""
    label = label_of(o)
    if not label or not kinds(o) & {"Dropdown", "Slider", "Toggle"}:
        return
    t = text_component(label)
    if "Toggle" in kinds(o):
        # Not stretched over the toggle: a stretched graphic counts as a layer over the screen.
        inset = TOGGLE_BOX + 16
        place(label, rect(anchor=(0, 0.5), position=(inset, 0), size=(size[0] - inset, size[1]),
                          pivot=(0, 0.5)))
        t["alignment"] = "MiddleLeft"
    else:
        place(label, rect(anchor=(0, 0.5), position=(-GAP, 0), size=(LABEL_WIDTH, size[1]),
                          pivot=(1, 0.5)))
        t["alignment"] = "MiddleRight"


def measure(o, width, gap):
    """The size of a widget, laying a group's children inside it first; a group on a panel of
    its own keeps a margin inside it."""
    if is_group(o):
        padding = PADDING if "Image" in kinds(o) else 0
        return lay_out(o.get("children", []), o.get(LAYOUT_WIDTH, width) - 2 * padding,
                       padding=padding, gap=gap)
    return natural_size(o)


def rows_of(children, width, gap, by_kind):
    """Children in rows of at most `width`; with `by_kind`, groups, texts and controls start
    rows of their own."""
    rows, row, used = [], [], 0
    for c, (w, h) in children:
        kind = "group" if is_group(c) else "control" if kinds(c) & set(CONTROLS) else "text"
        if row and (used + gap + w > width or (by_kind and kind != row[-1][2])):
            rows.append(row)
            row, used = [], 0
        used += (gap if row else 0) + w
        row.append((c, (w, h), kind))
    if row:
        rows.append(row)
    return rows


def lay_out(children, width, padding=0, top=0, gap=GAP, by_kind=False):
    """Places the children that have no place yet in rows from the top centre of their parent
    (`top` below it) and returns the size the rows take, with `padding` around them."""
    free = [c for c in children if not placed(c)]
    sized = [(c, measure(c, width, gap)) for c in free]
    rows = rows_of(sized, width, gap, by_kind)
    y = padding + top
    widest = 0
    for row in rows:
        total = sum(w for _, (w, _), _ in row) + gap * (len(row) - 1)
        height = max(h for _, (_, h), _ in row)
        widest = max(widest, total)
        x = -total / 2
        for c, (w, h), _ in row:
            centre = x + w / 2
            if kinds(c) & {"Dropdown", "Slider"}:
                # The label takes the left of the slot, the control the rest.
                control_w = w - LABEL_WIDTH - GAP
                place(c, rect(anchor=(0.5, 1), position=(x + w - control_w / 2, -y),
                              size=(control_w, h), pivot=(0.5, 1)))
            else:
                place(c, rect(anchor=(0.5, 1), position=(centre, -y), size=(w, h),
                              pivot=(0.5, 1)))
            dress_label(c, (w, h))
            x += w + gap
        y += height + gap
    height = y - top - gap + padding if rows else 2 * padding
    return (widest + 2 * padding, height)


def lay_panel(o, width, padding=PADDING, gap=GAP):
    """A panel: an image of the panel colour holding its children in rows inside it; returns
    its size."""
    size = lay_out(o.get("children", []), width - 2 * padding, padding=padding, gap=gap,
                   by_kind=True)
    o["components"] = [c for c in o.get("components", []) if c["type"] != "Image"]
    o["components"].append({"type": "Image", "color": PANEL_COLOR})
    return (width, size[1])


def arrange_dialog(dialog, width=1300):
    """A dialog dims the page behind it (and takes its taps) and shows a centred panel: its
    text, fields and buttons in rows inside it."""
    children = dialog["children"]
    for c in children:
        if c["name"] == "Text" and not placed(c):
            c[LAYOUT_SIZE] = (width - 2 * PADDING, 150)
    inner = obj("Panel")
    inner["children"] = children
    size = lay_panel(inner, width)
    # The panel's image lies under the dialog's widgets, which stay the dialog's own children.
    offset = size[1] / 2
    for c in children:
        rt = next(comp for comp in c["components"] if comp["type"] == "RectTransform")
        rt["anchorMin"] = rt["anchorMax"] = [0.5, 0.5]
        rt["anchoredPosition"] = [rt["anchoredPosition"][0],
                                  round(rt["anchoredPosition"][1] + offset, 2)]
    backdrop = obj("Panel", components=[rect(size=size), {"type": "Image", "color": PANEL_COLOR}])
    dialog["components"] = [{"type": "Image", "color": DIM_COLOR}] + dialog.get("components", [])
    dialog["children"] = [backdrop] + children
    return dialog
