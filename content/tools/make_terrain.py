#!/usr/bin/env python3
"""Writes the terrain scenes ("Terrain1" to "Terrain3", one per row of TERRAINS), their height
fields and ground texture grids as binary files under Resources/Terrains/, and the shared
terrain assets there (index.json: skies, water). Appends the scenes to scenes/build.json,
keeping what the other generators put there. The output is committed; run it again after
changing this file:

    python3 content/tools/make_terrain.py

Layout of every terrain, world metres, y up, the vehicle spawning at (0, 0.6, 0) facing +z:
a flat spawn pad at height 0 around the origin; straight ahead a mud area (z 25 to 50, x -12 to
12) of deformable mud grounds tagged "Mud" under "Mud Area" (with its GroundDeformer); then a
shallow water area (z 65 to 90, x -12 to 12) with a water plane that has no collider; hills
everywhere else, and along the border a rim wall no vehicle passes. The career levels are
straight courses of trigger gates on the flat ground beside the pad (x -36 and 36). The terrain
is 1 km square, 513 x 513 heights (1.953125 m apart), its ground textures a 256 x 256 grid.

A .terrain file is little-endian: "OTRN", u16 version 1, u16 heightmap resolution, f32 size x
y z, u16 alphamap resolution, u16 0, the heights as u16 (65535 is size y), the texture indices
as u8. Only integer arithmetic and + - * / go into the heights, so the bytes are the same on
every machine.
"""

import json
import math
import os
import struct

from scene_json import RES, SCENES, obj, rect, text, write_json, write_objects

FOLDER = "Terrains"

RES_HEIGHTS = 513
RES_CELLS = 256
EXTENT = 1000.0
# 65535 steps of a millimetre: a height of k steps is k mm above the field's floor, which lies
# BASE metres below the spawn pad.
SPAN = 65.535
BASE = 10.0

PAD = (-24.0, 24.0, -24.0, 100.0)  # x0, x1, z0, z1: flat ground from the pad to the water
MUD = (-12.0, 12.0, 25.0, 50.0)
WATER = (-12.0, 12.0, 65.0, 90.0)
MUD_SINK = 0.4      # the terrain under the mud grounds, so that dents stay in the mud
MUD_LIFT = 0.01     # the mud's surface above the terrain's, so that wheels meet the mud first
WATER_DEPTH = 0.3   # the water area's bed at its middle
WATER_SLOPE = 6.0   # metres from the water area's edge to its full depth
MUD_DEFORMER = {"radius": 0.6, "maxDepth": 0.25, "softness": 0.01}
# The rim of every terrain: within RIM metres of its border the ground rises RIM_STEEPNESS metres
# a metre (some 80 degrees) up to RIM_TOP, a wall no vehicle climbs or jumps.
RIM = 16.0
RIM_STEEPNESS = 6.0
RIM_TOP = SPAN - BASE - 0.5

# The career levels of every terrain, by level number: where the vehicle starts (facing +z),
# the x of the straight course along z and the z of each gate, and the level's pay. They keep to
# the flat ground beside the pad, clear of the pad, the mud and the water.
CAREER_LEVELS = [
    {"x": -36.0, "start": -10.0, "gates": [20.0, 50.0, 80.0], "money": 1000},
    {"x": 36.0, "start": -10.0, "gates": [30.0, 70.0, 110.0], "money": 1500},
]
START_LIFT = 0.6            # the start position above the ground, as the spawn pad's point
CAREER_GATE = (12.0, 4.0, 2.0)  # a career gate's trigger: width, height and depth

# The challenge course and the crate spots lie on flat ground beside the mud and the water, on a
# lane at x = 20 along +z: its start marker, then its checkpoints in course order. The first
# lies furthest ahead, so that a run drives through the second (out of order, ignored) on the
# way, and comes back through the second and the third in reverse.
LANE_X = 20.0
MARKER_Z = 14.0
CHECKPOINT_Z = [70.0, 44.0, 24.0]
CRATE_Z = [30.0, 36.0, 50.0, 56.0, 62.0, 66.0]
# Metres of the course (between its gates) per second of the first limit: a clean run of a stock
# truck out past the first gate and back in reverse takes 12.5 to 15 s, under the first limit
# of the 46 m course (15.3 s); the second is half as long again.
COURSE_SPEED = 3.0
MARKER_BOX = (8.0, 4.0, 10.0)
GATE = (8.0, 4.0, 1.0)  # the checkpoint's trigger: across the lane, and a metre deep
CRATE = 1.0

# Per terrain: hill noise seed and heights, the texture numbering and what each index is.
TERRAINS = [
    {
        "scene": "Terrain1", "seed": 11, "hills": 28.0, "valleys": 6.0,
        "textures": {"grass": 0, "dirt": 1, "rock": 2, "mud": 3, "water": 4},
        "ground": [(0, "Default"), (1, "Default"), (2, "Default"), (3, "Mud"), (4, "Water")],
        "sky": "DaySky1", "ambient": [0.42, 0.45, 0.5, 1.0],
        "sun": {"rotation": [50, -30, 0], "intensity": 1.0, "color": [1.0, 0.96, 0.88, 1.0]},
        # Money, gold and XP of the three tiers.
        "rewards": {"money": [3000, 2000, 1000], "gold": [3, 2, 1], "xp": [30, 20, 10]},
    },
    {
        "scene": "Terrain2", "seed": 23, "hills": 40.0, "valleys": 8.0,
        "textures": {"grass": 0, "mud": 1, "rock": 2, "dirt": 3, "sand": 4, "water": 6},
        "ground": [(0, "Default"), (1, "Mud"), (2, "Default"), (3, "Default"), (4, "Default"),
                   (6, "Water")],
        "sky": "DaySky2", "ambient": [0.5, 0.47, 0.42, 1.0],
        "sun": {"rotation": [35, 60, 0], "intensity": 1.1, "color": [1.0, 0.92, 0.8, 1.0]},
        "rewards": {"money": [4500, 3000, 1500], "gold": [5, 3, 1], "xp": [45, 30, 15]},
    },
    {
        # The swamp: low, wet ground with shallow rises and wide hollows.
        "scene": "Terrain3", "seed": 37, "hills": 12.0, "valleys": 5.0,
        # Moss in place of grass.
        "textures": {"grass": 7, "dirt": 1, "rock": 2, "mud": 3, "water": 6},
        "ground": [(1, "Default"), (2, "Default"), (3, "Mud"), (6, "Water"), (7, "Default")],
        "sky": "DaySky3", "ambient": [0.4, 0.46, 0.4, 1.0],
        "sun": {"rotation": [40, 150, 0], "intensity": 0.9, "color": [0.95, 1.0, 0.9, 1.0]},
        "rewards": {"money": [6000, 4000, 2000], "gold": [6, 4, 2], "xp": [60, 40, 20]},
    },
]


def hash01(ix, iz, seed):
    h = (ix * 374761393 + iz * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return h / 0xFFFFFFFF


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3.0 - 2.0 * t)


def noise(x, z, wavelength, seed):
    """Value noise in -1 to 1."""
    fx, fz = x / wavelength, z / wavelength
    ix, iz = math.floor(fx), math.floor(fz)
    tx, tz = smooth(fx - ix), smooth(fz - iz)
    a, b = hash01(ix, iz, seed), hash01(ix + 1, iz, seed)
    c, d = hash01(ix, iz + 1, seed), hash01(ix + 1, iz + 1, seed)
    top, bottom = a + (b - a) * tx, c + (d - c) * tx
    return (top + (bottom - top) * tz) * 2.0 - 1.0


def fbm(x, z, seed):
    total = 0.0
    for wavelength, weight in ((260.0, 0.62), (110.0, 0.25), (45.0, 0.1), (18.0, 0.03)):
        total += noise(x, z, wavelength, seed + int(wavelength)) * weight
    return total


def outside(x, z, rect):
    """Distance from a point to a rectangle, 0 inside."""
    x0, x1, z0, z1 = rect
    dx = max(x0 - x, 0.0, x - x1)
    dz = max(z0 - z, 0.0, z - z1)
    return math.sqrt(dx * dx + dz * dz)


def inside(x, z, rect):
    x0, x1, z0, z1 = rect
    return x0 <= x <= x1 and z0 <= z <= z1


def with_rim(x, z, h):
    """The height `h` at (x, z) with the terrain's rim wall along its border."""
    d = EXTENT / 2 - max(abs(x), abs(z))
    if d >= RIM:
        return h
    return min(RIM_TOP, max(h, 0.0) + (RIM - d) * RIM_STEEPNESS)


def height(x, z, t):
    """World height at (x, z), the rim included."""
    return with_rim(x, z, ground_height(x, z, t))


def ground_height(x, z, t):
    """World height at (x, z) inside the rim."""
    if inside(x, z, WATER):
        x0, x1, z0, z1 = WATER
        edge = min(x - x0, x1 - x, z - z0, z1 - z)
        return -WATER_DEPTH * smooth(edge / WATER_SLOPE)
    # Strictly inside the mud area by a sample: the edge samples stay level with the mud.
    if MUD[0] + 1.5 <= x <= MUD[1] - 1.5 and MUD[2] + 1.5 <= z <= MUD[3] - 1.5:
        return -MUD_SINK
    blend = smooth(outside(x, z, PAD) / 70.0)
    n = fbm(x, z, t["seed"])
    hill = n * t["hills"] if n > 0 else n * t["valleys"]
    return hill * blend


def quantise(h):
    return max(0, min(65535, int(round((h + BASE) * 1000.0))))


def write_terrain_file(path, res, size, heights, cells, indices):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    head = b"OTRN" + struct.pack("<HH3fHH", 1, res, size[0], size[1], size[2], cells, 0)
    body = struct.pack("<%dH" % len(heights), *heights) + bytes(indices)
    with open(path, "wb") as f:
        f.write(head + body)


def overlaps(cx0, cz0, size, rect):
    x0, x1, z0, z1 = rect
    return cx0 + size > x0 and cx0 < x1 and cz0 + size > z0 and cz0 < z1


def texture_grid(t, heights):
    tex = t["textures"]
    cell = EXTENT / RES_CELLS
    step = EXTENT / (RES_HEIGHTS - 1)
    out = []
    for j in range(RES_CELLS):
        for i in range(RES_CELLS):
            x0, z0 = -EXTENT / 2 + i * cell, -EXTENT / 2 + j * cell
            if overlaps(x0, z0, cell, MUD):
                out.append(tex["mud"])
                continue
            if overlaps(x0, z0, cell, WATER):
                out.append(tex["water"])
                continue
            cx, cz = x0 + cell / 2, z0 + cell / 2
            # The steepness of the cell from the height samples around its centre.
            si = min(RES_HEIGHTS - 2, int((cx + EXTENT / 2) / step))
            sj = min(RES_HEIGHTS - 2, int((cz + EXTENT / 2) / step))
            h00 = heights[sj * RES_HEIGHTS + si]
            h10 = heights[sj * RES_HEIGHTS + si + 1]
            h01 = heights[(sj + 1) * RES_HEIGHTS + si]
            rise = max(abs(h10 - h00), abs(h01 - h00)) / 1000.0 / step
            if rise > 0.45:
                out.append(tex["rock"])
            elif "sand" in tex and h00 / 1000.0 - BASE < -3.0:
                out.append(tex["sand"])
            elif inside(cx, cz, PAD) or noise(cx, cz, 40.0, t["seed"] + 7) > 0.35:
                out.append(tex["dirt"])
            else:
                out.append(tex["grass"])
    return out


def mud_area(t):
    # Two grounds of one name, side by side; each its own copy of the data once it is dented.
    x0, x1, z0, z1 = MUD
    half = (x1 - x0) / 2
    grounds = []
    for k in range(2):
        ground = obj("MudGround", position=[x0 + k * half, MUD_LIFT - 0.5, z0],
                     components=[{"type": "TerrainCollider",
                                  "terrainData": FOLDER + "/" + t["scene"] + "Mud"}])
        ground["tag"] = "Mud"
        grounds.append(ground)
    return obj("Mud Area", components=[dict({"type": "GroundDeformer"}, **MUD_DEFORMER)],
               children=grounds)


def career(t):
    """The career holder, with one level per entry of CAREER_LEVELS. Its CareerLevels switches
    it off in free roam and turns on the chosen level (all inactive in data) in career mode."""
    levels = []
    for n, level in enumerate(CAREER_LEVELS):
        x = level["x"]
        path = "Career/Level%d" % n
        start = obj("StartPosition", position=[x, height(x, level["start"], t) + START_LIFT,
                                               level["start"]], rotation=[0, 0, 0],
                    components=[{"type": "MeshFilter", "sharedMesh": "Drive/SpawnMarker"},
                                {"type": "MeshRenderer"}])
        gates = [obj("Gate", position=[x, height(x, z, t) + CAREER_GATE[1] / 2, z],
                     components=[
            {"type": "BoxCollider", "isTrigger": True, "size": list(CAREER_GATE)},
            {"type": "MeshFilter", "sharedMesh": FOLDER + "/CheckpointGate"},
            {"type": "MeshRenderer", "sharedMaterials": [FOLDER + "/Checkpoint"]},
            {"type": "CheckpointCareer", "CareerLevelController": path}])
            for z in level["gates"]]
        levels.append(obj("Level%d" % n, active=False, components=[
            {"type": "CareerLevelController", "money1": level["money"]}],
            children=[start] + gates))
    return obj("Career", components=[
        {"type": "CareerLevels", "challenges": "Challenges", "crates": "Crates"}],
        children=levels)


def box_trigger(size):
    """A trigger box standing on its object's origin."""
    return {"type": "BoxCollider", "isTrigger": True, "center": [0, size[1] / 2, 0],
            "size": list(size)}


def challenges(t):
    """The holder of the challenges: one marker with its course."""
    marker = "Challenges/Challenge"
    y = height(LANE_X, MARKER_Z, t)
    gates = [obj("Gate", position=[0, height(LANE_X, z, t) - y, z - MARKER_Z], components=[
        {"type": "MeshFilter", "sharedMesh": FOLDER + "/GateBar"},
        {"type": "MeshRenderer", "sharedMaterials": ["Drive/CheckpointNext"]},
        box_trigger(GATE),
        {"type": "Checkpoint", "LevelController": marker}]) for z in CHECKPOINT_Z]
    rewards = t["rewards"]
    # The course turns back on itself: its limits count the legs at a slower reference speed.
    controller = {"type": "LevelController", "speedToCoverLevel": COURSE_SPEED}
    for kind in ("money", "gold", "xp"):
        for tier in range(3):
            controller["%s%d" % (kind, tier + 1)] = rewards[kind][tier]
    return obj("Challenges", children=[
        obj("Challenge", position=[LANE_X, y, MARKER_Z], components=[
            {"type": "MeshFilter", "sharedMesh": FOLDER + "/MarkerPlate"},
            {"type": "MeshRenderer", "sharedMaterials": [FOLDER + "/Marker"]},
            box_trigger(MARKER_BOX), controller], children=gates)])


def crates(t):
    """The crate spots and the template each crate is a copy of."""
    spots = [obj("Spot", position=[LANE_X, height(LANE_X, z, t), z]) for z in CRATE_Z]
    holder = obj("Crates", children=spots,
                 components=[{"type": "Crates", "cratePrefab": "CrateTemplate"}])
    template = obj("CrateTemplate", active=False, components=[
        {"type": "MeshFilter", "sharedMesh": FOLDER + "/CrateBox"},
        {"type": "MeshRenderer", "sharedMaterials": [FOLDER + "/Crate"]},
        box_trigger((CRATE * 1.2, CRATE * 1.2, CRATE * 1.2)),
        {"type": "Crate"}])
    return [holder, template]


MAP_SIZE = 720  # screen units the whole terrain takes on the map
MAP_AREAS = [("Start", PAD, "#C8B48C"), ("Mud", MUD, "#5A3F24"), ("Water", WATER, "#3C6E8C")]
MAP_LABEL = (120, 30)


def map_root():
    """The terrain seen from above, drawn over the drive while the map button shows it: the
    ground and the spawn pad, the mud and the water, each marked and named where it lies. The
    mud and the water lie on the pad, so their names stand to the pad's right and the pad's own
    below it."""
    scale = MAP_SIZE / EXTENT
    pad_right = PAD[1] * scale
    areas = []
    for name, (x0, x1, z0, z1), color in MAP_AREAS:
        centre = ((x0 + x1) / 2 * scale, (z0 + z1) / 2 * scale)
        size = ((x1 - x0) * scale, (z1 - z0) * scale)
        label = text("Label", name, size=20)
        if name == "Start":
            position = (0, -size[1] / 2 - MAP_LABEL[1] / 2 - 4)
        else:
            position = (pad_right - centre[0] + MAP_LABEL[0] / 2 + 8, 0)
        label["components"].insert(0, rect(position=position, size=MAP_LABEL))
        areas.append(obj(name, components=[rect(position=centre, size=size),
                                           {"type": "Image", "color": color}],
                         children=[label]))
    ground = obj("Ground", components=[rect(size=(MAP_SIZE, MAP_SIZE)),
                                       {"type": "Image", "color": "#4F6B3A"}], children=areas)
    return obj("Map", active=False, components=[{"type": "Canvas"}, {"type": "RectTransform"}],
               children=[ground])



def terrain_scene(t):
    sun = t["sun"]
    roots = [
        obj("Terrain", position=[-EXTENT / 2, -BASE, -EXTENT / 2],
            components=[{"type": "TerrainCollider", "terrainData": FOLDER + "/" + t["scene"]}]),
        mud_area(t),
        obj("Water", position=[0, -0.1, (WATER[2] + WATER[3]) / 2],
            components=[{"type": "MeshFilter", "sharedMesh": FOLDER + "/WaterPlane"},
                        {"type": "MeshRenderer", "sharedMaterials": [FOLDER + "/Water"]}]),
        obj("Directional Light", rotation=sun["rotation"],
            components=[{"type": "Light", "lightType": "Directional",
                         "intensity": sun["intensity"], "color": sun["color"]}]),
        map_root(),
        # The career levels, the free-roam challenges and the crate spots. The career comes
        # first, so that starting in career mode it can switch the other two off before the
        # crates are placed.
        career(t),
        challenges(t),
        *crates(t),
        obj("GroundTypes", components=[{"type": "GroundDetectionTerrain", "ground": [
            {"index": i, "name": n} for i, n in t["ground"]]}]),
    ]
    settings = {"ambientLight": t["ambient"], "skybox": FOLDER + "/" + t["sky"]}
    return roots, settings


def write_terrain(t):
    step = EXTENT / (RES_HEIGHTS - 1)
    heights = []
    for j in range(RES_HEIGHTS):
        z = -EXTENT / 2 + j * step
        for i in range(RES_HEIGHTS):
            heights.append(quantise(height(-EXTENT / 2 + i * step, z, t)))
    folder = os.path.join(RES, FOLDER)
    write_terrain_file(os.path.join(folder, t["scene"] + ".terrain"), RES_HEIGHTS,
                       (EXTENT, SPAN, EXTENT), heights, RES_CELLS, texture_grid(t, heights))
    # The mud grounds: flat, their surface 0.5 m above their floor (50000 steps of 0.01 mm),
    # every cell mud.
    mud_res = 49
    mud_size = ((MUD[1] - MUD[0]) / 2, SPAN / 100.0, MUD[3] - MUD[2])
    write_terrain_file(os.path.join(folder, t["scene"] + "Mud.terrain"), mud_res, mud_size,
                       [50000] * (mud_res * mud_res), 1, [t["textures"]["mud"]])
    roots, settings = terrain_scene(t)
    write_objects(os.path.join(SCENES, t["scene"] + ".json"), roots, settings)


def box_mesh(x0, x1, y0, y1, z0, z1):
    return {"type": "Mesh",
            "vertices": [[x0, y0, z0], [x1, y0, z0], [x1, y0, z1], [x0, y0, z1],
                         [x0, y1, z0], [x1, y1, z0], [x1, y1, z1], [x0, y1, z1]],
            "triangles": [0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                          3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5]}


def write_assets():
    x0, x1, z0, z1 = WATER
    hx, hz = (x1 - x0) / 2, (z1 - z0) / 2
    write_json(os.path.join(RES, FOLDER, "index.json"), {
        "DaySky1": {"type": "Material", "shader": "Skybox/Color",
                    "colors": {"_Color": "#9CC4E8"}},
        "DaySky2": {"type": "Material", "shader": "Skybox/Color",
                    "colors": {"_Color": "#B8C9D6"}},
        "DaySky3": {"type": "Material", "shader": "Skybox/Color",
                    "colors": {"_Color": "#A9BBA8"}},
        "NightSky": {"type": "Material", "shader": "Skybox/Color",
                     "colors": {"_Color": "#0B1020"}},
        "Water": {"type": "Material", "shader": "Custom/Water",
                  "colors": {"_Color": "#3C6E8C"}},
        "Checkpoint": {"type": "Material", "shader": "Custom/Part",
                       "colors": {"_Color": "#F2C81E80"}},
        "CheckpointGate": box_mesh(-CAREER_GATE[0] / 2, CAREER_GATE[0] / 2, -CAREER_GATE[1] / 2,
                                   CAREER_GATE[1] / 2, -CAREER_GATE[2] / 2, CAREER_GATE[2] / 2),
        "WaterPlane": {"type": "Mesh",
                       "vertices": [[-hx, 0, -hz], [hx, 0, -hz], [-hx, 0, hz], [hx, 0, hz]],
                       "triangles": [0, 2, 1, 1, 2, 3]},
        # A challenge's start marker: a plate on the ground; its checkpoints: a bar across the
        # lane at the top of the trigger; a crate: a box on the ground.
        "MarkerPlate": box_mesh(-4, 4, 0, 0.03, -4, 4),
        "GateBar": box_mesh(-GATE[0] / 2, GATE[0] / 2, GATE[1] - 0.3, GATE[1], -0.15, 0.15),
        "CrateBox": box_mesh(-CRATE / 2, CRATE / 2, 0, CRATE, -CRATE / 2, CRATE / 2),
        "Marker": {"type": "Material", "shader": "Custom/Part", "colors": {"_Color": "#3CB5E6"}},
        "Crate": {"type": "Material", "shader": "Custom/Part", "colors": {"_Color": "#8C6432"}},
    })


def write_build_list():
    build_file = os.path.join(SCENES, "build.json")
    with open(build_file) as f:
        build = json.load(f)
    listed = build.get("scenes", [])
    for t in TERRAINS:
        if t["scene"] not in listed:
            listed.append(t["scene"])
    build["scenes"] = listed
    write_json(build_file, build)


def main():
    write_assets()
    for t in TERRAINS:
        write_terrain(t)
    write_build_list()


if __name__ == "__main__":
    main()
