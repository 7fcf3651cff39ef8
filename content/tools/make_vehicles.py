#!/usr/bin/env python3
"""Writes the game's vehicle catalogue: one model per entry of MODELS under
Resources/MainVehicles/, the parts, materials and textures they share under Resources/Vehicles/,
the thumbnails of their parts under Resources/Thumbs/, one scene per model under scenes/, and the
models' scenes in scenes/build.json. The output is committed; run it again after
changing this file:

    python3 content/tools/make_vehicles.py

Frame of every model: x to the right, y up, z forwards, metres, origin at the root. The wheel
controllers stand at root height at the top of their travel; the hubs hang `travel` below them,
so a model stands on the ground with its root `travel + radius` above it. Axles and bones sit at
hub height, bottom markers 0.1 m above the hubs, top markers on the body 0.4 m above those.
"""

import json
import math
import os

from scene_json import RES, SCENES, obj, write_json, write_objects

MAT = "Vehicles/Materials/"
GLASS = "Custom/Glass"  # the windows' shader; seen from the cab, GLASS + "Inside"
MESH = "Vehicles/Meshes/"
TEX = "Vehicles/Textures/"
WRAPS = ["Wrap0", "Wrap1", "Wrap2", "Wrap3"]
CORNERS = ("FL", "FR", "RL", "RR")
FRONT, REAR = ("FL", "FR"), ("RL", "RR")
ALL_FRONT = ["Solid", "SolidPro", "Independent", "Trophy", "Ibeam"]
ALL_REAR = ["Solid", "SolidPro", "Trophy"]


# ---------------------------------------------------------------- object helpers

def r4(v):
    return [round(float(x), 4) for x in v]


def mesh_renderer(*materials):
    return {"type": "MeshRenderer", "sharedMaterials": [MAT + m for m in materials]}


def skinned(mesh, *materials):
    return {"type": "SkinnedMeshRenderer", "sharedMesh": MESH + mesh,
            "sharedMaterials": [MAT + m for m in materials]}


def price(p):
    return {"type": "Price", "price": p}


def flare(name, position, color="#FFF6E0", brightness=0.8):
    return obj(name, position, components=[{"type": "LensFlare", "color": color,
                                             "brightness": brightness}])


def marker(name, position):
    # The rig switches the marker meshes off on its first frame.
    return obj(name, position, components=[{"type": "MeshRenderer"}])


# ---------------------------------------------------------------- shared prefabs

def wheel_prefab():
    """A wheel visual: three tires (skinned, blend shape 0 the rim size), three rims each with a
    "Rim" mesh whose first material takes the rim colour, the inner tire and the snow tracks."""
    tires = [obj(f"Tire-{i}", active=i == 0,
                 components=[skinned("TireMesh", "tire"), price(p)])
             for i, p in enumerate((0, 600, 1200))]
    rims = [obj(f"Tuba-{i}", active=i == 0, scale=(1, 1.1, 1.1), components=[price(p)],
                children=[obj("Rim", components=[{"type": "MeshFilter", "sharedMesh": MESH + "Rim"}, mesh_renderer("rim")])])
            for i, p in enumerate((0, 800, 1500))]
    tracks = obj("Tracks", active=False,
                 children=[obj("Tracks", components=[{"type": "MeshFilter", "sharedMesh": MESH + "Track"}, mesh_renderer("tracks")])])
    inner = obj("UnutarGume", components=[mesh_renderer("tire")])
    return obj("Wheel", children=tires + rims + [inner, tracks])


def trailer_wheel_prefab():
    return obj("TrailerWheel", children=[
        obj("Tire-0", components=[skinned("TireMesh", "tire")]),
        obj("Tuba-0", children=[obj("Rim", components=[{"type": "MeshFilter", "sharedMesh": MESH + "Rim"}, mesh_renderer("rim")])])])


def police_bar_prefab():
    """A roof bar whose two lens flares take turns."""
    return obj("Police_Lights", components=[
        mesh_renderer("part"), price(2500), {"type": "PoliceLights"}], children=[
        flare("Red", (-0.35, 0.08, 0), "#FF2020", 1.0),
        flare("Blue", (0.35, 0.08, 0), "#2040FF", 1.0)])


# Trailers: the hitch sits 2.2 m ahead of the trailer's origin; its wheels 0.4 m in radius on
# 0.25 m of travel, 0.9 m either side.
TRAILER_HITCH_Z = 2.2
TRAILER_TRAVEL, TRAILER_RADIUS = 0.25, 0.4
TRAILER_HITCH_Y = 0.5 - (TRAILER_TRAVEL + TRAILER_RADIUS)  # hitch 0.5 m above the ground

TRAILERS = [
    # entry name, child holding the meshes, price, cargo loads (name, price)
    ("Trailer1_Flatbed", "Trailer 1", 4000, [("Logs", 300), ("Crates", 500)]),
    ("Trailer2_Box", "Trailer 2", 6000, [("Hay", 200), ("Barrels", 400)]),
    ("Trailer3", "Trailer 3", 9000, [("Gravel", 350)]),
]


def trailer(entry, mesh_child, cost, loads):
    base = f"Trailers/{entry}"
    wheels, colliders = [], []
    for side, x in (("L", -0.9), ("R", 0.9)):
        wheels.append({"name": "Wheel" + side, "prefab": "Vehicles/TrailerWheel",
                       "position": [x, -TRAILER_TRAVEL, 0],
                       "scale": [0.3, TRAILER_RADIUS, TRAILER_RADIUS]})
        colliders.append(obj("WheelCollider" + side, (x, 0, 0), components=[{
            "type": "WheelController", "visual": f"{base}/Wheels/Wheel{side}",
            "spring": {"maxForce": 20000, "maxLength": TRAILER_TRAVEL,
                       "length": TRAILER_TRAVEL},
            "tire": {"width": 0.3, "radius": TRAILER_RADIUS}}]))
    meshes = [obj("Bed", (0, 0.25, 0.6), scale=(0.95, 1, 0.68), components=[
        {"type": "MeshFilter", "sharedMesh": MESH + "TrailerBed"},
        mesh_renderer("trailerbody", "trailerframe"),
        {"type": "BoxCollider", "size": [1.9, 0.5, 3.0]}])]
    if mesh_child == "Trailer 1":
        # Drawbars for the two kinds of tow hitch; the builder shows the one that fits.
        meshes += [obj("Drawbar_Pickup", (0, -0.1, 1.8), components=[mesh_renderer("trailerframe")]),
                   obj("Drawbar_SUV", (0, 0.05, 1.8), active=False,
                       components=[mesh_renderer("trailerframe")])]
    else:
        meshes.append(obj("Fenders", (0, 0.1, 0), components=[mesh_renderer("trailerbody")]))
    # Each load is a block on the bed (0.15 above the holder), its height and width its own.
    cargo = obj("Cargo", (0, 0.6, 0.6), children=[obj("Empty", components=[price(0)])] + [
        obj(n, (0, 0.15, 0), scale=(1 - 0.1 * k, 0.7 + 0.4 * k, 1), components=[
            {"type": "MeshFilter", "sharedMesh": MESH + "CargoLoad"}, mesh_renderer("cargo"),
            price(p)]) for k, (n, p) in enumerate(loads)])
    return obj(entry, (0, 0, 0), active=False, components=[
        price(cost),
        {"type": "Rigidbody", "mass": 450},
        {"type": "VehicleController", "isTrailer": True,
         "wheels": [f"{base}/WheelColliders/WheelColliderL",
                    f"{base}/WheelColliders/WheelColliderR"],
         "axles": [{"leftWheel": f"{base}/WheelColliders/WheelColliderL",
                    "rightWheel": f"{base}/WheelColliders/WheelColliderR",
                    "powerCoefficient": 0}],
         "hitchPoint": f"{base}/Hitch"},
        {"type": "TrailerBuilder"}], children=[
        obj("Hitch", (0, TRAILER_HITCH_Y, TRAILER_HITCH_Z)),
        obj(mesh_child, children=meshes),
        cargo,
        obj("Wheels", children=wheels),
        obj("WheelColliders", children=colliders)])


def trailers_prefab():
    return obj("Trailers", children=[
        obj("EmptyTrailer", active=False, components=[price(0)])] +
        [trailer(*t) for t in TRAILERS])


# ---------------------------------------------------------------- body mods

def part(name, position=(0, 0, 0), children=None, cost=0, material="part", extra=None):
    comps = [mesh_renderer(material), price(cost)] + (extra or [])
    return obj(name, position, components=comps, children=children)


def empty_part():
    return obj("Empty", components=[price(0)])


def body_mods(d, root):
    """Every category a model offers, placed for its size `d` (see Dims), on the model `root`."""
    hx, front, rear, top = d.half_width, d.body_front, d.body_rear, d.roof
    lamp = lambda n, x: flare(n, (x, 0, 0.02))
    headlights = [lamp("Left", -hx * 0.7), lamp("Right", hx * 0.7)]
    cats = [
        obj("Front_Bumpers", (0, -0.15, front), children=[
            part("Bumper_original"),
            part("Front_Bumper_01", cost=900),
            part("Front_Bumper_02", cost=1400, children=[
                obj("Lights", (0, 0.15, 0.05), children=[
                    lamp("Left", -hx * 0.4), lamp("Right", hx * 0.4)])])]),
        obj("Rear_Bumpers", (0, -0.15, rear), children=[
            part("Bumper_original"),
            part("Bumper_original_2", cost=500),
            part("Rear_Bumper_01", cost=900)]),
        obj("Fenders", (0, 0.05, 0), children=[
            part("original"),
            part("Fender_01", cost=700),
            part("Fender_02", cost=1100)]),
        obj("Running_Boards", (0, -0.3, 0), children=[
            empty_part(),
            part("Running_Board_01", cost=600)]),
        obj("Lights", (0, 0.05, front), children=[
            # The driving scene puts its head-light sources at the children of "Lights1".
            part("Lights1", children=headlights, material="lamp"),
            part("Led_Lights", cost=800, material="lamp", children=[
                lamp("Left", -hx * 0.75), lamp("Middle", 0), lamp("Right", hx * 0.75)])]),
        obj("Roof_Lights", (0, top, front * 0.3), children=[
            empty_part(),
            part("Roof_Headlights", cost=1200, children=[
                obj("Lights", (0, 0.05, 0.1), children=[
                    lamp("Left", -0.4), lamp("Middle", 0), lamp("Right", 0.4)])]),
            {"prefab": "Vehicles/PoliceBar"}]),
        obj("Exhausts", (hx * 0.6, -0.25, rear), children=[
            part("Exhaust_01", children=[obj("Smoke", (0, 0, -0.1))]),
            part("Exhaust_02", cost=650, children=[
                obj("Smoke_L", (-0.1, 0, -0.1)), obj("Smoke_R", (0.1, 0, -0.1))])]),
        obj("Snorkels", (hx, top * 0.6, front * 0.5), children=[
            empty_part(),
            part("Snorkel_1", cost=450)]),
        obj("Spare_Wheel", spare_place(d)[0], children=[
            # The road wheels' size: their visuals are scaled by width and radius the same way.
            {"prefab": "Vehicles/Wheel", "name": "Spare", "rotation": spare_place(d)[1],
             "scale": r4((d.width, d.radius, d.radius)), "components": [price(300)]},
            empty_part()]),
        obj("Winch", (0, -0.1, front + 0.05), children=[
            empty_part(),
            # The rope is drawn from the drum to the anchor; the pull acts on the root's body.
            obj("Winch", components=[price(1500), {"type": "LineRenderer", "startWidth": 0.03,
                                                   "endWidth": 0.03, "color": "#202020"},
                                     {"type": "Winch", "rigidbody": root}])]),
    ]
    return obj("BodyMods", children=cats)


# The customisation page's thumbnail of each part ("Thumbs/" + this; "{v}" is the model's name
# in lower case), as its name and category give it.
THUMBNAILS = {
    ("Front_Bumpers", "Bumper_original"): "Front Bumpers/original_{v}",
    ("Front_Bumpers", "Front_Bumper_01"): "Front Bumpers/FB1",
    ("Front_Bumpers", "Front_Bumper_02"): "Front Bumpers/FB2",
    ("Rear_Bumpers", "Bumper_original"): "Rear Bumpers/original_{v}",
    ("Rear_Bumpers", "Bumper_original_2"): "Rear Bumpers/original2_{v}",
    ("Rear_Bumpers", "Rear_Bumper_01"): "Rear Bumpers/RB1",
    ("Fenders", "original"): "Fenders/original_{v}",
    ("Fenders", "Fender_01"): "Fenders/F1",
    ("Fenders", "Fender_02"): "Fenders/F2",
    ("Running_Boards", "Empty"): "none",
    ("Running_Boards", "Running_Board_01"): "Running Boards/RB1",
    ("Lights", "Lights1"): "none",
    ("Lights", "Led_Lights"): "Lights/L2",
    ("Roof_Lights", "Empty"): "none",
    ("Roof_Lights", "Roof_Headlights"): "Lights/L3",
    ("Roof_Lights", "Police_Lights"): "Lights/L4",
    ("Exhausts", "Exhaust_01"): "Exhausts/E01",
    ("Exhausts", "Exhaust_02"): "Exhausts/E02",
    ("Snorkels", "Empty"): "none",
    ("Snorkels", "Snorkel_1"): "Snorkels/S1",
    ("Spare_Wheel", "Spare"): "sparewheel",
    ("Spare_Wheel", "Empty"): "none",
    ("Winch", "Empty"): "none",
    ("Winch", "Winch"): "Winch/Winch",
}


def thumbnails(model):
    """The thumbnail paths of a model's parts; every part must have one."""
    out = set()
    for cat in next(c for c in next(c for c in model["children"] if c["name"] == "body")
                    ["children"] if c["name"] == "BodyMods")["children"]:
        for p in cat["children"]:
            name = p.get("name") or p["prefab"].rsplit("/", 1)[-1]
            name = {"PoliceBar": "Police_Lights"}.get(name, name)
            out.add(THUMBNAILS[(cat["name"], name)].format(v=model["name"].lower()))
    return out


def sprite_manifests(paths):
    """Thumbs/<folder>/index.json entries for every path."""
    folders = {}
    for path in sorted(paths):
        folder, _, name = path.rpartition("/")
        folders.setdefault(folder, {})[name] = {"type": "Sprite", "texture": "Thumbs/" + path,
                                                "rect": [128, 128]}
    return folders


# ---------------------------------------------------------------- dimensions

class Dims:
    """A model's size: half its track width, the z of its axles, its spring travel, wheel radius
    and width, the body's box (width, height, length)."""

    def __init__(self, half_track, front_z, rear_z, travel, radius, width, body_size,
                 rear2_z=None):
        self.x = half_track
        self.front_z, self.rear_z, self.rear2_z = front_z, rear_z, rear2_z
        self.travel, self.radius, self.width = travel, radius, width
        self.hub_y = -travel
        sx, sy, sz = body_size
        self.body_size = body_size
        self.body_y = 0.35  # the body's origin above the root
        self.half_width = sx / 2
        self.body_front = sz / 2
        self.body_rear = -sz / 2 if rear2_z is None else min(-sz / 2, rear2_z - radius)
        self.roof = sy

    @property
    def stand_height(self):
        return self.travel + self.radius

    def corner(self, c):
        x = -self.x if c[1] == "L" else self.x
        z = self.front_z if c[0] == "F" else self.rear_z
        return x, z


# ---------------------------------------------------------------- handling

GRAVITY = 9.81
AIR_DENSITY = 1.2


class AxleEnd:
    """The spring and damper of one wheel of an axle: the spring force at full travel and the
    damper's bump and rebound rates, from the mass the wheel carries."""

    def __init__(self, corner_mass, travel, frequency, damping_ratio):
        omega = 2 * math.pi * frequency
        rate = corner_mass * omega * omega
        critical = 2 * math.sqrt(rate * corner_mass)
        self.sag = corner_mass * GRAVITY / rate
        self.spring_force = round(rate * travel)
        # Rebound twice as firm as bump, their mean the chosen damping ratio.
        self.bump = round(critical * damping_ratio * 2 / 3)
        self.rebound = round(critical * damping_ratio * 4 / 3)


class Handling:
    """A model's drivetrain and suspension from a designer's numbers (see HANDLING)."""

    def __init__(self, g, d):
        self.design = g
        mass = g["mass"]
        # The static load on each axle from the centre of mass's place between the axles (a
        # second rear axle shares the rear's).
        rear_z = d.rear_z if d.rear2_z is None else (d.rear_z + d.rear2_z) / 2
        front_share = (g["com_z"] - rear_z) / (d.front_z - rear_z)
        rear_wheels = 2 if d.rear2_z is None else 4
        freq, zeta = g["frequency"], g["damping_ratio"]
        self.front = AxleEnd(mass * front_share / 2, d.travel, freq[0], zeta)
        self.rear = AxleEnd(mass * (1 - front_share) / rear_wheels, d.travel, freq[1], zeta)
        # The root stands `travel - sag + radius` above the ground at rest.
        sag = (self.front.sag + self.rear.sag) / 2
        self.center_of_mass = (0, g["com_height"] - (d.travel - sag + d.radius), g["com_z"])
        self.air_drag = round(0.5 * AIR_DENSITY * g["drag_area"], 3)
        self.wheel_mass = g["wheel_mass"]
        self.tire = g.get("tire", (1, 1))
        idle, limit = g["rpm"]
        final, low = g["final_drive"], g.get("low_range", 1.0)
        self.gearbox = {
            "gearRatios": [round(r * final, 3) for r in g["gears"]],
            "reverseRatio": round(g["reverse"] * final, 3),
            "gearMultiplier": low,
            "shiftUpRpm": round(limit * 0.9), "shiftDownRpm": round(limit * 0.4)}


# ---------------------------------------------------------------- suspension geometry

def tops(d, corners, hydros=False):
    """Top markers, in body coordinates, 0.5 m above the hubs, inside the wheels."""
    y = d.hub_y + 0.5 - d.body_y
    out = []
    for c in corners:
        x, z = d.corner(c)
        out.append(marker("SpringDistanceTop" + c, (x * 0.7, y, z)))
        if hydros:
            out.append(marker("HydroDistanceTop" + c, (x * 0.82, y, z + 0.12)))
    return out


def bottoms(d, corners, origin_x=0.0, scale_x=1.0, hydros=False):
    """Bottom markers relative to a bone at hub height and x = origin_x, inside an axle mesh of
    x scale scale_x, right below their top markers."""
    out = []
    for c in corners:
        x, _ = d.corner(c)
        out.append(marker("SpringDistanceBottom" + c, ((x * 0.7 - origin_x) / scale_x, 0.1, 0)))
        if hydros:
            out.append(marker("HydroDistanceBottom" + c,
                              ((x * 0.82 - origin_x) / scale_x, 0.1, 0.12)))
    return out


def piece_mesh(thickness):
    """The mesh of a spring, arm or hydraulic of that thickness."""
    return "SuspensionPiece%d" % round(thickness * 100)


def pieces(d, corners, spring, arm=None, hydro=None):
    """The springs (and arms and hydraulics) of an axle. Each stands at scale 1, its thickness in
    its mesh: the rig stretches it along z to its length, the shock size thickens it from scale
    1, and another player's copy sets it up from scale 1 too, so both look alike."""
    out = []
    for c in corners:
        x, z = d.corner(c)
        p = (x * 0.7, d.hub_y + 0.1, z)
        out.append(obj("Spring" + c, p, components=[
            {"type": "MeshFilter", "sharedMesh": MESH + piece_mesh(spring)},
            mesh_renderer("spring")]))
        if arm:
            out.append(obj("SpringArm" + c, p, components=[
                {"type": "MeshFilter", "sharedMesh": MESH + piece_mesh(arm)},
                mesh_renderer("frame")]))
        if hydro:
            out.append(obj("Hydro" + c, (x * 0.82, d.hub_y + 0.1, z + 0.12), components=[
                {"type": "MeshFilter", "sharedMesh": MESH + piece_mesh(hydro)},
                mesh_renderer("frame")]))
    return out


# Every thickness `pieces` is given, for the meshes.
PIECE_THICKNESSES = (0.08, 0.1, 0.12, 0.14, 0.16, 0.2, 0.24, 0.26, 0.3)


def solid_axle(d, name, bone, corners, z, hydros=False):
    sx = 2 * d.x - d.width  # the beam runs between the inner faces of the wheels
    return obj(name, (0, d.hub_y, z), scale=(sx, 1, 1), components=[mesh_renderer("frame")],
               children=[obj(bone, children=bottoms(d, corners, scale_x=sx, hydros=hydros))])


def split_axle(d, name, hydros=False):
    """A front axle with a wheel carrier box and a single-wheel bone per side."""
    sides = []
    for side, c in (("Left", "FL"), ("Right", "FR")):
        x, _ = d.corner(c)
        bone = obj("Control_" + side, (x * 0.5, 0, 0),
                   children=bottoms(d, [c], origin_x=x, hydros=hydros))
        sides.append(obj("Control_Box_" + side, (x * 0.5, 0, 0),
                         components=[mesh_renderer("frame")], children=[bone]))
    return obj(name, (0, d.hub_y, d.front_z), children=sides)


def axle_sets(d, types):
    """Body marker sets, axle objects and spring sets of the axle types in `types` (Solid is
    always carried: the second rear axle is copied from it)."""
    types = set(types) | {"Solid"}
    body, axles, springs = [], [], []
    fz, rz = d.front_z, d.rear_z
    if "Solid" in types:
        body.append(obj("SolidAxle", children=tops(d, FRONT + REAR)))
        axles += [solid_axle(d, "SolidAxleFront", "Control_Front", FRONT, fz),
                  solid_axle(d, "SolidAxleRear", "Control_Rear", REAR, rz)]
        springs += [obj("SolidAxleSpringsFront", children=pieces(d, FRONT, 0.2)),
                    obj("SolidAxleSpringsRear", children=pieces(d, REAR, 0.2))]
    if "SolidPro" in types:
        body.append(obj("SolidAxlePro", children=tops(d, FRONT + REAR)))
        axles += [solid_axle(d, "SolidAxleProFront", "Control_Front", FRONT, fz),
                  solid_axle(d, "SolidAxleProRear", "Control_Rear", REAR, rz)]
        springs += [obj("SolidAxleProSpringsFront", children=pieces(d, FRONT, 0.24, arm=0.1)),
                    obj("SolidAxleProSpringsRear", children=pieces(d, REAR, 0.24, arm=0.1))]
    if "Independent" in types:
        body.append(obj("IndependentAxle", children=tops(d, FRONT)))
        axles.append(split_axle(d, "IndependentAxleFront"))
        springs.append(obj("IndependentAxleSpringsFront", children=pieces(d, FRONT, 0.2)))
    if "Trophy" in types:
        body.append(obj("TrophyAxle", children=tops(d, FRONT + REAR, hydros=True)))
        axles += [split_axle(d, "TrophyAxleFront", hydros=True),
                  solid_axle(d, "TrophyAxleRear", "Control_Rear", REAR, rz, hydros=True)]
        springs += [obj("TrophyAxleSpringsFront", children=pieces(d, FRONT, 0.3, hydro=0.14)),
                    obj("TrophyAxleSpringsRear",
                        children=pieces(d, REAR, 0.3, arm=0.12, hydro=0.14))]
    if "Ibeam" in types:
        body.append(obj("IbeamAxle", children=tops(d, FRONT)))
        axles.append(split_axle(d, "IbeamAxleFront"))
        springs.append(obj("IbeamAxleSpringsFront", children=pieces(d, FRONT, 0.26)))
    return body, axles + springs


# ---------------------------------------------------------------- wheels and root

# The mud and water sprays of a wheel (MudWater plays them), at its hub.
SPRAYS = {"MudSpray": (0.35, [0.36, 0.26, 0.16, 1]),
          "WaterSpray": (0.3, [0.75, 0.85, 0.95, 0.6])}


def sprays(d):
    return [obj(name, (0, d.hub_y, 0), components=[{
        "type": "ParticleSystem", "playOnAwake": False, "startSize": size, "startColor": color,
        "emissionRate": 30}]) for name, (size, color) in SPRAYS.items()]


def wheels(d, root, six, h):
    names = [(c, d.corner(c)) for c in CORNERS]
    if six:
        names += [("RL2", (-d.x, d.rear2_z)), ("RR2", (d.x, d.rear2_z))]
    controllers, visuals, paths = [], [], []
    for i, (c, (x, z)) in enumerate(names):
        end = h.front if i < 2 else h.rear
        wc = {"type": "WheelController",
              "spring": {"maxForce": end.spring_force, "maxLength": d.travel,
                         "length": d.travel},
              "damper": {"bumpForce": end.bump, "reboundForce": end.rebound},
              "tire": {"width": d.width, "radius": d.radius, "mass": h.wheel_mass}}
        if h.tire != (1, 1):
            grip, slip = h.tire
            wc["forwardFriction"] = {"forceCoefficient": grip, "slipCoefficient": slip}
            wc["sideFriction"] = {"forceCoefficient": grip, "slipCoefficient": slip}
        if i < 4:
            # The third axle's visuals are copied from the rear wheels when it is built.
            wc["visual"] = f"{root}/Wheels/Wheel{c}"
            visuals.append({"name": "Wheel" + c, "prefab": "Vehicles/Wheel",
                            "position": [x, d.hub_y, z],
                            "scale": r4((d.width, d.radius, d.radius))})
        controllers.append(obj("WheelCollider" + c, (x, 0, z), components=[wc],
                               children=sprays(d)))
        paths.append(f"{root}/WheelColliders/WheelCollider{c}")
    return obj("Wheels", children=visuals), obj("WheelColliders", children=controllers), paths


def root_components(m, d, paths, h):
    six = len(paths) == 6
    g = h.design
    axles = []
    for i, (left, right) in enumerate(zip(paths[0::2], paths[1::2])):
        diff, strength = g["diffs"][min(i, len(g["diffs"]) - 1)]
        axle = {"leftWheel": left, "rightWheel": right,
                "powerCoefficient": 1 if i in g["driven"] else 0,
                "differentialType": diff, "differentialStrength": strength}
        if i == 0:
            axle["steerCoefficient"] = 1
        else:
            axle["handbrakeCoefficient"] = 1
        axles.append(axle)
    centre, centre_strength = g.get("centre", ("Open", 1))
    susp = {"type": "Suspension", "VehicleController": m["name"],
            "springForceFrontDefault": h.front.spring_force,
            "springForceFrontMax": h.front.spring_force * 2,
            "springForceRearDefault": h.rear.spring_force,
            "springForceRearMax": h.rear.spring_force * 2,
            "dampingBumpFrontDefault": h.front.bump, "dampingReboundFrontDefault": h.front.rebound,
            "dampingBumpRearDefault": h.rear.bump, "dampingReboundRearDefault": h.rear.rebound,
            "travelFrontDefault": d.travel, "travelRearDefault": d.travel,
            "travelFrontMin": round(d.travel * 0.5, 3), "travelRearMin": round(d.travel * 0.5, 3),
            "travelFrontMax": round(d.travel * 2, 3), "travelRearMax": round(d.travel * 2, 3)}
    for end in ("Front", "Rear"):
        for f in ("wheelWidth" + end, "wheelWidth" + end + "Default", "wheelWidth" + end + "Min"):
            susp[f] = d.width
        susp["wheelWidth" + end + "Max"] = round(d.width * 2, 3)
        for f in ("wheelRadius" + end, "wheelRadius" + end + "Default",
                  "wheelRadius" + end + "Min"):
            susp[f] = d.radius
        susp["wheelRadius" + end + "Max"] = round(d.radius * 1.5, 3)
    susp.update(m["suspension"])
    comps = [
        susp,
        {"type": "VehicleBuilder"},
        dict({"type": "DefaultData"}, **m.get("defaults", {})),
        {"type": "Rigidbody", "mass": g["mass"], "angularDrag": 0.5},
        {"type": "CenterOfMass", "offset": r4(h.center_of_mass)},
        {"type": "Rigging", "axleBones": [None] * (3 if six else 2), "wheelBones": [None] * 4},
        {"type": "VehicleController", "wheels": paths, "axles": axles,
         "centerDifferentialType": centre, "centerDifferentialStrength": centre_strength,
         "maxSteerAngle": m.get("steer", 35), "airDrag": h.air_drag,
         "engine": {"maxPower": g["power"], "maxRpm": g["rpm"][1], "idleRpm": g["rpm"][0],
                    "rpm": g["rpm"][0]},
         "gearbox": h.gearbox,
         "trailerHandler": {"attachmentPoint": f"{m['name']}/body/TrailerAttachments/Point0"}
         if m.get("trailers") else {},
         # Head-light sources and exhaust particle systems are placed into these slots when
         # the vehicle is spawned for a drive.
         "lightEffects": {"headLightSources": [None] * 2},
         "exhaust": {"particleSystems": [None] * 4}},
    ]
    if six:
        comps.append({"type": "SuspensionAdditionalAxle", "isRearAxle": True})
    comps.append({"type": "MudWater", "VehicleController": m["name"], "rigidBody": m["name"],
                  "mud": [p + "/MudSpray" for p in paths],
                  "water": [p + "/WaterSpray" for p in paths]})
    comps.append({"type": "TerrainDeformation"})
    # The glass seen from the cab takes its own shader.
    comps.append({"type": "InteriorCameraWindowsShaderFix", "body": m["name"] + "/body",
                  "shaderInside": GLASS + "Inside", "shaderOutside": GLASS})
    return comps


def body(m, d, children):
    sx, sy, sz = d.body_size
    comps = [{"type": "MeshFilter", "sharedMesh": MESH + "Body" + m["name"]},
             mesh_renderer("bodycolor_" + m["name"], "windows"),
             {"type": "BoxCollider", "center": [0, sy / 2 - 0.15, 0], "size": [sx, sy, sz]}]
    extra = []
    if m.get("windows2"):
        extra.append(obj("windows2", (0, sy * 0.8, -sz * 0.1),
                         components=[mesh_renderer("windows2")]))
    extra.append(body_mods(d, m["name"]))
    # Where the drive's interior camera sits: the driver's eyes, looking ahead out of the cab.
    extra.append(obj("InteriorCameraSpot", r4(eyes(m["name"], d))))
    if m.get("trailers"):
        # One hitch point per trailer entry, in the same order.
        y = 0.5 - d.stand_height - d.body_y
        extra.append(obj("TrailerAttachments", children=[
            obj(f"Point{i}", (0, y, d.body_rear - 0.35)) for i in range(len(TRAILERS) + 1)]))
    return obj("body", (0, d.body_y, 0), components=comps, children=children + extra)


def common_children(d):
    """The exhaust points for the driving scene's smoke and the checkpoint arrow."""
    return [obj("DefaultExhaust", (d.half_width * 0.6, -0.2, d.body_rear), children=[
                obj("Pipe", (0, 0, -0.05))]),
            obj("Arrow", (0, d.roof + 1.2, 0), active=False,
                components=[mesh_renderer("arrow")])]


def axle_set_model(m, d):
    root = m["name"]
    six = d.rear2_z is not None
    types = m["suspension"].get("frontSuspensions", []) + m["suspension"].get(
        "rearSuspensions", [])
    for key in ("suspensionFront", "suspensionRear"):
        if key in m["suspension"]:
            types.append(m["suspension"][key])
    body_sets, axle_objects = axle_sets(d, types)
    h = Handling(m["handling"], d)
    visuals, controllers, paths = wheels(d, root, six, h)
    figure, animation = driver_figure(root)
    model = obj(root, children=[body(m, d, body_sets)] + axle_objects + [visuals, controllers] +
                common_children(d) + figure)
    model["components"] = root_components(m, d, paths, h) + animation
    if m.get("trailers"):
        # Each trailer stands behind the vehicle with its hitch on the hitch point.
        hitch_z = d.body_rear - 0.35
        ty = TRAILER_TRAVEL + TRAILER_RADIUS - d.stand_height
        entry = {"name": "Trailers", "prefab": "Vehicles/Trailers", "overrides": {
            t[0]: {"position": r4((0, ty, hitch_z - TRAILER_HITCH_Z))} for t in TRAILERS}}
        model["children"].append(entry)
    return model


def corner_model(m, d, bones, meshes):
    """ATV, crawler and SxS: bones anywhere below the root, the sixteen corner pieces found by
    name, the suspension meshes as direct children of the root."""
    root = m["name"]
    h = Handling(m["handling"], d)
    visuals, controllers, paths = wheels(d, root, False, h)
    figure, animation = driver_figure(root)
    springs = obj("Springs", children=pieces(d, CORNERS, 0.16, arm=0.08))
    model = obj(root, children=[obj(n, components=[skinned("SuspensionMesh", "frame")])
                                for n in meshes] +
                [body(m, d, [obj("Markers", children=tops(d, CORNERS))]),
                 obj("Frame", children=bones(d)), springs, visuals, controllers] +
                common_children(d) + figure)
    model["components"] = root_components(m, d, paths, h) + animation
    return model


def atv_bones(d):
    (lx, fz), (rx, _), (_, rz) = d.corner("FL"), d.corner("FR"), d.corner("RL")
    return [obj("Control_Left", (lx, d.hub_y, fz), children=bottoms(d, ["FL"], origin_x=lx)),
            obj("Control_Right", (rx, d.hub_y, fz), children=bottoms(d, ["FR"], origin_x=rx)),
            obj("Control_Rear", (0, d.hub_y, rz), children=bottoms(d, REAR))]


def crawler_bones(d):
    return [obj("Control_Front", (0, d.hub_y, d.front_z), children=bottoms(d, FRONT)),
            obj("Control_Rear", (0, d.hub_y, d.rear_z), children=bottoms(d, REAR))]


def sxs_bones(d):
    out = []
    for c, name in (("FL", "Control_Front_Left"), ("FR", "Control_Front_Right"),
                    ("RL", "Control_Rear_Left"), ("RR", "Control_Rear_Right")):
        x, z = d.corner(c)
        out.append(obj(name, (x, d.hub_y, z), children=bottoms(d, [c], origin_x=x)))
    return out


# ---------------------------------------------------------------- driver figures

# Who drives in the open or behind a windscreen: the seat (the figure's root, above the vehicle's
# root), the grips' middle and half spread, and the pedals' or footrests' middle and half spread.
# Only a rider in the open is ever thrown, so only it has ragdoll parts.
DRIVERS = {
    "Quad": {"seat": (0, 0.95, -0.25), "grips": ((0, 1.2, 0.3), 0.3),
             "feet": ((0, 0.55, -0.05), 0.3), "ragdoll": True},
    "Pickup": {"seat": (-0.4, 0.55, 0.1), "grips": ((-0.4, 1.05, 0.55), 0.18),
               "feet": ((-0.4, 0.45, 1.05), 0.12)},
    "Suv": {"seat": (-0.4, 0.6, 0.1), "grips": ((-0.4, 1.1, 0.55), 0.18),
            "feet": ((-0.4, 0.5, 1.0), 0.12)},
}
# The figure's parts: mesh, place on the figure, box size, mass. On a ragdoll each is a body,
# kinematic and without a working collider until the rider is thrown; the head rides on the
# torso.
DRIVER_PARTS = [("Hips", (0, 0.1, 0), (0.36, 0.2, 0.3), 25),
                ("Torso", (0, 0.45, 0.02), (0.42, 0.5, 0.26), 35)]
DRIVER_HEAD = ((0, 0.38, 0), 0.12)


def driver_figure(name):
    """The figure, the IK points it reaches for and its DriverAnimation; none for a model that
    shows no driver."""
    spec = DRIVERS.get(name)
    if not spec:
        return [], []
    ragdoll = spec.get("ragdoll", False)
    parts = []
    for part_name, position, size, mass in DRIVER_PARTS:
        physics = [{"type": "Rigidbody", "mass": mass, "isKinematic": True},
                   {"type": "BoxCollider", "size": list(size), "enabled": False}]
        parts.append(obj(part_name, position, components=[
            {"type": "MeshFilter", "sharedMesh": MESH + "Driver" + part_name},
            mesh_renderer("driver")] + (physics if ragdoll else [])))
    head_position, head_radius = DRIVER_HEAD
    head = {"type": "SphereCollider", "radius": head_radius, "enabled": False}
    parts[-1]["children"] = [obj("Head", head_position, components=[
        {"type": "MeshFilter", "sharedMesh": MESH + "DriverHead"}, mesh_renderer("driver")] +
        ([head] if ragdoll else []))]
    figure = obj("Driver", spec["seat"], components=[
        {"type": "Animator", "states": ["Drive"], "defaultState": "Drive"}], children=parts)

    def pair(group, left, right, key):
        (x, y, z), spread = spec[key]
        return obj(group, (x, y, z), children=[obj(left, (-spread, 0, 0)),
                                               obj(right, (spread, 0, 0))])

    grips = pair("Grips", "LeftHand", "RightHand", "grips")
    feet = pair("Pedals", "LeftFoot", "RightFoot", "feet")
    points = {k: f"{name}/{group}/{k}" for group, keys in
              (("Grips", ("LeftHand", "RightHand")), ("Pedals", ("LeftFoot", "RightFoot")))
              for k in keys}
    animation = {"type": "DriverAnimation", "vc": name, "driver": f"{name}/Driver",
                 "ikActive": True,
                 "IKPoints": {"leftHand": points["LeftHand"], "rightHand": points["RightHand"],
                              "leftFoot": points["LeftFoot"], "rightFoot": points["RightFoot"]}}
    return [figure, grips, feet], [animation]


def driver_meshes():
    out = {}
    for part_name, _, (x, y, z), _ in DRIVER_PARTS:
        out["Driver" + part_name] = dict({"type": "Mesh"}, **shape(
            box((-x / 2, -y / 2, -z / 2), (x / 2, y / 2, z / 2))))
    r = DRIVER_HEAD[1]
    out["DriverHead"] = dict({"type": "Mesh"}, **shape(box((-r, -r, -r), (r, r, r))))
    return out


# ---------------------------------------------------------------- the catalogue

def dims(kind):
    d = {
        "truck": Dims(0.85, 1.55, -1.55, 0.35, 0.47, 0.35, (1.9, 1.3, 4.8)),
        "suv": Dims(0.82, 1.4, -1.4, 0.35, 0.45, 0.33, (1.85, 1.5, 4.4)),
        "muscle": Dims(0.8, 1.4, -1.35, 0.2, 0.36, 0.3, (1.85, 0.9, 4.6)),
        "semi": Dims(0.95, 2.4, -1.2, 0.3, 0.5, 0.35, (2.4, 2.6, 6.4), rear2_z=-2.6),
        "atv": Dims(0.5, 0.65, -0.6, 0.2, 0.3, 0.25, (1.1, 0.6, 1.9)),
        "sxs": Dims(0.7, 1.2, -1.15, 0.3, 0.36, 0.28, (1.5, 1.4, 3.0)),
        "crawler": Dims(0.75, 1.3, -1.3, 0.4, 0.5, 0.38, (1.6, 1.0, 3.6)),
    }[kind]
    d.kind = kind
    return d


# What a designer chooses for each model: mass (kg), power (kW), idle and limit (rpm), gears
# with a final drive and a low range the gearbox stays in, the driven axles (0 front) with each
# axle's differential and the centre one's, the body's bounce frequency front and rear (Hz) and
# damping ratio, the centre of mass's height above the ground and place along the vehicle (m),
# the drag coefficient times the frontal area (m²), a wheel's mass (kg) and, where the tires
# are not the common ones, their grip and the slip they hold it over. Springs and
# dampers follow from the mass each wheel carries; rolling resistance is the ground's.
HANDLING = {
    "Pickup": {"mass": 2000, "power": 115, "rpm": (750, 5500),
               "gears": [4.1, 2.4, 1.55, 1.1, 0.82], "final_drive": 3.7, "reverse": 3.6,
               "driven": [0, 1], "diffs": [("Open", 0), ("LimitedSlip", 0.5)],
               "centre": ("LimitedSlip", 0.5), "frequency": (1.3, 1.5), "damping_ratio": 0.35,
               "com_height": 0.85, "com_z": 0.15, "drag_area": 1.45, "wheel_mass": 30},
    "Suv": {"mass": 1900, "power": 110, "rpm": (750, 5800),
            "gears": [4.0, 2.3, 1.5, 1.05, 0.8], "final_drive": 3.9, "reverse": 3.6,
            "driven": [0, 1], "diffs": [("Open", 0), ("LimitedSlip", 0.5)],
            "centre": ("LimitedSlip", 0.5), "frequency": (1.35, 1.5), "damping_ratio": 0.35,
            "com_height": 0.8, "com_z": 0.1, "drag_area": 1.25, "wheel_mass": 28},
    "Expedition": {"mass": 2300, "power": 135, "rpm": (800, 5500),
                   "gears": [4.2, 2.5, 1.6, 1.1, 0.82], "final_drive": 4.1, "reverse": 3.8,
                   "driven": [0, 1], "diffs": [("LimitedSlip", 0.4), ("LimitedSlip", 0.6)],
                   "centre": ("Locking", 1), "frequency": (1.2, 1.3), "damping_ratio": 0.4,
                   "com_height": 0.9, "com_z": 0.1, "drag_area": 1.6, "wheel_mass": 35},
    "MuscleCar": {"mass": 1600, "power": 260, "rpm": (800, 6500),
                  "gears": [2.4, 1.7, 1.3, 1.0, 0.8], "final_drive": 3.55, "reverse": 2.9,
                  "driven": [1], "diffs": [("Open", 0), ("LimitedSlip", 0.8)],
                  "frequency": (1.6, 1.7), "damping_ratio": 0.35,
                  "com_height": 0.5, "com_z": -0.1, "drag_area": 0.85, "wheel_mass": 25},
    "RockCrawler": {"mass": 1900, "power": 110, "rpm": (700, 5000),
                    "gears": [4.0, 2.3, 1.45, 1.0, 0.8], "final_drive": 4.1, "reverse": 3.8,
                    "low_range": 2.5, "driven": [0, 1],
                    "diffs": [("Locking", 1), ("Locking", 1)], "centre": ("Locking", 1),
                    "frequency": (1.2, 1.2), "damping_ratio": 0.5,
                    "com_height": 0.65, "com_z": 0.0, "drag_area": 2.0, "wheel_mass": 40,
                    "tire": (1.1, 2.0)},
    "Quad": {"mass": 340, "power": 30, "rpm": (1200, 8000),
             "gears": [2.4, 1.75, 1.4, 1.15, 0.95], "final_drive": 9.0, "reverse": 2.4,
             "driven": [1], "diffs": [("Open", 0), ("Locking", 1)],
             "frequency": (2.0, 2.2), "damping_ratio": 0.4,
             "com_height": 0.5, "com_z": 0.1, "drag_area": 0.55, "wheel_mass": 10},
    "SideBySide": {"mass": 750, "power": 60, "rpm": (1000, 7500),
                   "gears": [2.9, 1.95, 1.45, 1.15, 0.95], "final_drive": 9.2, "reverse": 2.9,
                   "driven": [0, 1], "diffs": [("LimitedSlip", 0.3), ("Locking", 1)],
                   "centre": ("Locking", 1), "frequency": (1.9, 2.1), "damping_ratio": 0.45,
                   "com_height": 0.75, "com_z": -0.05, "drag_area": 1.2, "wheel_mass": 15},
    "Hauler": {"mass": 7500, "power": 320, "rpm": (600, 2500),
               "gears": [3.8, 2.6, 1.8, 1.3, 1.0], "final_drive": 4.5, "reverse": 3.8,
               "driven": [1, 2],
               "diffs": [("Open", 0), ("LimitedSlip", 0.5), ("LimitedSlip", 0.5)],
               "centre": ("LimitedSlip", 0.5), "frequency": (1.7, 1.9), "damping_ratio": 0.35,
               "com_height": 1.1, "com_z": 0.6, "drag_area": 6.0, "wheel_mass": 80},
}


MODELS = [
    # catalogue list, model name, dimensions, builder, data
    ("trucks", "Pickup", "truck", "axles", {
        "suspension": {"frontSuspensions": ALL_FRONT, "rearSuspensions": ALL_REAR},
        "defaults": {"defaultBodyColor": "#B02A1E", "defaultWeight": 1600, "maxWeight": 1350},
        "trailers": True, "windows2": True}),
    ("trucks", "Suv", "suv", "axles", {
        "suspension": {"frontSuspensions": ["Independent", "Solid"],
                       "rearSuspensions": ["Solid", "SolidPro"]},
        "defaults": {"defaultBodyColor": "#2A4A7A", "frontRims": 1, "rearRims": 1},
        "trailers": True, "windows2": True}),
    ("atvs", "Quad", "atv", "atv", {
        "suspension": {"isATV": True, "multipleSuspensions": False},
        "defaults": {"defaultBodyColor": "#3C6E2A", "defaultWeight": 320, "maxWeight": 260,
                     "defaultPower": 40, "maxPower": 70},
        "steer": 40}),
    ("sxs", "SideBySide", "sxs", "sxs", {
        "suspension": {"isSxs": True, "multipleSuspensions": False},
        "defaults": {"defaultBodyColor": "#D8A020", "defaultWeight": 700, "maxWeight": 580,
                     "defaultPower": 60, "maxPower": 110}}),
    ("crawlers", "RockCrawler", "crawler", "crawler", {
        "suspension": {"isCrawler": True, "multipleSuspensions": False},
        "defaults": {"defaultBodyColor": "#E0E0E0", "defaultWeight": 1200, "maxWeight": 1000},
        "steer": 45}),
    ("muscle", "MuscleCar", "muscle", "axles", {
        "suspension": {"isCar": True, "multipleSuspensions": False,
                       "suspensionFront": "Independent", "suspensionRear": "Solid",
                       "frontSuspensions": ["Independent"], "rearSuspensions": ["Solid"]},
        "defaults": {"defaultBodyColor": "#101010", "defaultPower": 150, "maxPower": 260,
                     "defaultGrip": 0.9, "maxGrip": 1.4}}),
    ("semitruck", "Hauler", "semi", "axles", {
        "suspension": {"isSemiTruck": True, "hasTwoRearAxles": True,
                       "frontSuspensions": ["Solid"], "rearSuspensions": ["Solid"]},
        "defaults": {"defaultBodyColor": "#C8C8C8", "defaultWeight": 6000, "maxWeight": 5200,
                     "defaultPower": 250, "maxPower": 380}}),
    ("prebuilt", "Expedition", "truck", "axles", {
        "suspension": {"frontSuspensions": ["Trophy"], "rearSuspensions": ["Trophy"]},
        "defaults": {"defaultBodyColor": "#5A4630", "frontRims": 2, "rearRims": 2,
                     "frontTires": 1, "rearTires": 1}}),
]

LISTS = ["trucks", "atvs", "sxs", "crawlers", "muscle", "semitruck"]


def build_model(name, kind, builder, data):
    g = HANDLING[name]
    # The stock weight and power are the designer's; upgrades take off weight and add power.
    defaults = dict(data.get("defaults", {}), defaultWeight=g["mass"],
                    maxWeight=round(g["mass"] * 0.85), defaultPower=g["power"],
                    maxPower=round(g["power"] * 1.6))
    m = dict(data, name=name, handling=g, defaults=defaults)
    d = dims(kind)
    if builder == "axles":
        return axle_set_model(m, d), d
    bones, meshes = {"atv": (atv_bones, ["Suspension"]),
                     "crawler": (crawler_bones, ["Suspension_Front", "Suspension_Rear"]),
                     "sxs": (sxs_bones, [])}[builder]
    return corner_model(m, d, bones, meshes), d


def support_prefab():
    """What every vehicle scene carries besides its vehicle: the two catalogues, the wraps and
    dirt, the exhaust smoke templates, and the prebuilt templates the catalogue holds."""
    names = {lst: [n for l, n, *_ in MODELS if l == lst] for lst in LISTS + ["prebuilt"]}
    objects = dict({"type": "VehicleObjects"}, **{l: names[l] for l in LISTS})
    objects["prebuilt"] = [f"VehicleScene/Prebuilt/{n}" for n in names["prebuilt"]]
    scenes = dict({"type": "VehicleObjectsScenes"}, **{l: names[l] for l in LISTS})
    scenes["prebuilt"] = names["prebuilt"]
    smoke = lambda n, size, color: obj(n, active=False, components=[{
        "type": "ParticleSystem", "startSize": size, "startColor": color, "emissionRate": 20}])
    return obj("VehicleScene", children=[
        obj("VehicleObjects", components=[objects]),
        obj("VehicleObjectsScenes", components=[scenes]),
        obj("WrapHolder", components=[{"type": "WrapHolder",
                                       "wraps": [TEX + w for w in WRAPS],
                                       "dirtTexture": TEX + "Dirt"}]),
        obj("ExhaustParticles", components=[{
            "type": "ExhaustParticles",
            "exhaustDefault": "VehicleScene/ExhaustParticles/ExhaustDefault",
            "exhaustDiesel": "VehicleScene/ExhaustParticles/ExhaustDiesel"}], children=[
            smoke("ExhaustDefault", 0.3, [0.7, 0.7, 0.7, 0.35]),
            smoke("ExhaustDiesel", 1.5, [0.5, 0.5, 0.5, 1])]),
        obj("Prebuilt", active=False, children=[
            {"prefab": "MainVehicles/" + n} for n in names["prebuilt"]]),
    ])


def scene(name, d):
    return {"objects": [
        # The vehicle comes first: the driving scene copies the first root of a vehicle scene.
        # It is the drive's template, inactive; the stage shows it when the scene is played on
        # its own and leaves the drive otherwise, with its ground, camera and sun.
        {"name": name, "prefab": "MainVehicles/" + name,
         "position": r4((0, d.stand_height, 0)), "active": False},
        {"prefab": "Vehicles/VehicleScene"},
        obj("Stage", components=[{"type": "VehicleSceneStage", "vehicle": name}], children=[
            obj("Ground", (0, -0.5, 0),
                components=[{"type": "BoxCollider", "size": [60, 1, 60]}],
                children=[ground_slab(60, 60)]),
            # A three-quarter view from the front left, and the sun.
            dict(obj("Main Camera", (-5.2, 2.4, 6.2), rotation=(14, 140, 0), components=[
                {"type": "Camera", "fieldOfView": 50, "backgroundColor": "#8FB4D9"}]),
                tag="MainCamera"),
            obj("Sun", rotation=(50, -30, 0), components=[
                {"type": "Light", "lightType": "Directional", "intensity": 1.0}])]),
    ]}


def ground_slab(width, length):
    """What draws a ground collider of that size: the unit slab, scaled, on the collider's
    object (the collider keeps its own size)."""
    return obj("Slab", scale=(width, 1, length), components=[
        {"type": "MeshFilter", "sharedMesh": MESH + "GroundSlab"}, mesh_renderer("ground")])


def materials():
    def mat(shader, color, floats=None, textures=None):
        m = {"type": "Material", "shader": shader, "colors": {"_Color": color}}
        if floats:
            m["floats"] = floats
        m["textures"] = dict({"_DecalTex2": {}}, **(textures or {}))
        return m
    out = {
        # Paint: the finish (reflection map, blend, fresnel, emission), the wrap decal and its
        # colour, and the dirt decal.
        "bodycolor": mat("Custom/Paint", "#FFFFFF",
                         {"_BlendFactor": 0, "_FresnelPower": 0.05, "_EmissionFactor": 0},
                         {"_CubeTex": {}, "_DecalTex": {"texture": TEX + "Wrap0"}}),
        "part": mat("Custom/Part", "#FFFFFF"),
        "lamp": mat("Custom/Part", "#F0F0F0"),
        "rim": mat("Custom/Rim", "#C0C0C0"),
        "tire": mat("Custom/Tire", "#262626", textures={"_MainTex": {"texture": TEX + "Tire"}}),
        "tracks": mat("Custom/Tracks", "#303030",
                      textures={"_MainTex": {"texture": TEX + "Tracks"}}),
        "trailerbody": mat("Custom/Part", "#8A8A8A"),
        "trailerframe": mat("Custom/Part", "#2E2E2E"),
        "cargo": mat("Custom/Part", "#9C7A4C"),
        "frame": mat("Custom/Part", "#202020"),
        "spring": mat("Custom/Part", "#C02020"),
        "arrow": mat("Custom/Unlit", "#30E030"),
        "driver": mat("Custom/Part", "#3A4A6A"),
        "ground": mat("Custom/Part", "#6E6A5E"),
    }
    paint = out.pop("bodycolor")
    paint["colors"]["_ColorDecal"] = "#FFFFFF"
    # Each model's own paint, in its stock colour.
    for _, name, _, _, data in MODELS:
        out["bodycolor_" + name] = json.loads(json.dumps(paint))
        out["bodycolor_" + name]["colors"]["_Color"] = data["defaults"]["defaultBodyColor"]
    for w in ("windows", "windows2"):
        out[w] = {"type": "Material", "shader": GLASS, "colors": {"_Color": "#202830"},
                  "floats": {"_Transparency": 0.3}}
    return out


def textures():
    out = {w: {"type": "Texture", "width": 512, "height": 512} for w in WRAPS}
    out["Dirt"] = {"type": "Texture", "width": 512, "height": 512}
    out["Tracks"] = {"type": "Texture", "width": 256, "height": 256}
    out["Tire"] = {"type": "Texture", "width": 256, "height": 256}
    return out


# ---------------------------------------------------------------- shapes
# Meshes are lists of vertices and triangles built from boxes, wedges and cylinders.

def shape(*parts):
    """Joins parts (each a pair of vertex and triangle lists) into one mesh's data."""
    vertices, triangles = [], []
    for vs, ts in parts:
        base = len(vertices)
        vertices += [r4(v) for v in vs]
        triangles += [base + t for t in ts]
    return {"vertices": vertices, "triangles": triangles}


def box(lo, hi, top_z=None):
    """An axis-aligned box from corner lo to corner hi; with top_z=(z0, z1) the top face spans
    only that length, which makes a wedge (a windscreen, a hood)."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    t0, t1 = top_z or (z0, z1)
    vs = [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1),
          (x0, y1, t0), (x1, y1, t0), (x1, y1, t1), (x0, y1, t1)]
    ts = [0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
          3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5]
    return vs, ts


def cylinder(radius, width, segments=20):
    """Around the x axis, centred."""
    vs, ts = [], []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        y, z = math.sin(a), math.cos(a)
        for x in (-width / 2, width / 2):
            vs.append((x, y * radius, z * radius))
    vs += [(-width / 2, 0, 0), (width / 2, 0, 0)]
    centre = 2 * segments
    for i in range(segments):
        a0, b0 = 2 * i, 2 * i + 1
        a1, b1 = 2 * ((i + 1) % segments), 2 * ((i + 1) % segments) + 1
        ts += [a0, a1, b1, a0, b1, b0, centre, a1, a0, centre + 1, b0, b1]
    return vs, ts


def tube(outer, inner, width, segments=20):
    """A tire: a ring around the x axis between two radii, centred. Its vertices are the outer
    ones first (two a segment), then the inner ones in the same order."""
    vs, ts = [], []
    for radius in (outer, inner):
        for i in range(segments):
            a = 2 * math.pi * i / segments
            for x in (-width / 2, width / 2):
                vs.append((x, math.sin(a) * radius, math.cos(a) * radius))
    n = 2 * segments
    for i in range(segments):
        j = (i + 1) % segments
        oa, ob, oc, od = 2 * i, 2 * i + 1, 2 * j, 2 * j + 1
        ia, ib, ic, idd = n + oa, n + ob, n + oc, n + od
        ts += [oa, oc, od, oa, od, ob,            # tread
               ia, ib, idd, ia, idd, ic,          # inside, around the rim
               oa, ia, ic, oa, ic, oc,            # left wall
               ob, od, idd, ob, idd, ib]          # right wall
    return vs, ts


def grow(vertices, amount, ids):
    """Blend-shape offsets that move the listed vertices away from the x axis by `amount` of
    their radius, the others not at all."""
    out = []
    for i, (x, y, z) in enumerate(vertices):
        out.append(r4((0, y * amount, z * amount)) if i in ids else [0, 0, 0])
    return out


def slab(x0, y0, z0, x1, y1, z1, top_z=None):
    return box((x0, y0, z0), (x1, y1, z1), top_z)


def mirrored(make):
    """A part and its mirror image across the vehicle's middle: make(side) for side -1 and 1."""
    return [make(-1), make(1)]


def post(x, z, y0, y1, t=0.05, lean=0.0):
    """A pillar or cage tube from y0 up to y1 at (x, z), its top `lean` further forward."""
    return box((x - t, y0, z - t), (x + t, y1, z + t), top_z=(z - t + lean, z + t + lean))


# Each kind's cab (or seat) in fractions of its body: the belt line's height and the roof's,
# and, along the body, the cab's back, the windscreen's foot and the roof's front edge.
CABS = {
    "truck": {"belt": 0.5, "roof": 1.0, "rear": -0.2, "foot": 0.35, "front": 0.2},
    "suv": {"belt": 0.5, "roof": 1.0, "rear": -0.9, "foot": 0.4, "front": 0.2},
    "muscle": {"belt": 0.55, "roof": 1.0, "rear": -0.45, "foot": 0.08, "front": -0.1},
    "semi": {"belt": 0.55, "roof": 1.0, "rear": 0.33, "foot": 1.0, "front": 0.94},
    "sxs": {"belt": 0.32, "roof": 1.0, "rear": -0.45, "foot": 0.35, "front": 0.2},
    "crawler": {"belt": 0.55, "roof": 1.0, "rear": -0.35, "foot": 0.35, "front": 0.3},
}


def cab_frame(d, c, posts_x=0.92):
    """A closed cab's upper half: four pillars (the front two leaning back with the windscreen)
    and the roof, open between them, so that the driver looks out through the windows."""
    sx, sy, sz = d.body_size
    x, y0, z = sx / 2, -0.15, sz / 2
    belt, roof = y0 + sy * c["belt"], y0 + sy * c["roof"]
    rear, foot, front = z * c["rear"], z * c["foot"], z * c["front"]
    px = x * posts_x
    parts = []
    for side in (-1, 1):
        parts.append(post(side * px, foot - 0.05, belt, roof, lean=front - foot + 0.05))
        parts.append(post(side * px, rear + 0.05, belt, roof))
    parts.append(slab(-px - 0.05, roof - 0.07, rear, px + 0.05, roof, front))
    return parts


def silhouette(kind, d):
    """The body's drawn shape, in the box collider's bounds or near them: each kind its own."""
    sx, sy, sz = d.body_size
    x, y0, z = sx / 2, -0.15, sz / 2
    c = CABS.get(kind)
    if kind in ("truck", "suv", "muscle"):
        belt = y0 + sy * c["belt"]
        parts = [slab(-x, y0, -z, x, belt, z),
                 # The hood, sloping down to the nose.
                 slab(-x * 0.94, belt, z * c["foot"], x * 0.94, belt + sy * 0.06, z * 0.97,
                      top_z=(z * c["foot"], z * 0.8))] + cab_frame(d, c)
        if kind == "truck":
            # The open bed behind the cab: its sides and the tailgate.
            wall = belt + sy * 0.2
            parts += mirrored(lambda s: slab(s * x - 0.05, belt, -z, s * x + 0.05, wall,
                                             z * c["rear"]))
            parts.append(slab(-x, belt, -z, x, wall, -z + 0.1))
        if kind == "suv":
            parts += mirrored(lambda s: post(s * x * 0.92, -z * 0.25, belt, y0 + sy))
        if kind == "muscle":
            # The long rear deck ends in a spoiler on two stands.
            top = belt + sy * 0.2
            parts += mirrored(lambda s: post(s * x * 0.6, -z + 0.2, belt, top, t=0.03))
            parts.append(slab(-x * 0.85, top, -z + 0.05, x * 0.85, top + 0.04, -z + 0.4))
        return shape(*parts)
    if kind == "semi":
        # A tall cab over the front axle; behind it the bare chassis with the coupling plate
        # and the fuel tanks.
        belt, roof = y0 + sy * c["belt"], y0 + sy
        back = z * c["rear"]
        parts = [slab(-x, y0 + 0.2, back, x, belt, z),
                 slab(-x * 0.92, belt, back, x * 0.92, roof, back + 0.12)] + cab_frame(d, c)
        parts += mirrored(lambda s: slab(s * 0.45 - 0.08, y0, -z, s * 0.45 + 0.08, y0 + 0.3,
                                         back))
        parts.append(slab(-0.55, y0 + 0.3, -z * 0.75, 0.55, y0 + 0.4, -z * 0.35))
        parts += mirrored(lambda s: slab(s * x * 0.92 - 0.25, y0 + 0.05, back - 1.0,
                                         s * x * 0.92 + 0.25, y0 + 0.5, back - 0.2))
        return shape(*parts)
    if kind == "atv":
        # A rider's machine: frame, tank, seat, fenders over the wheels, footboards and the
        # handlebar on its post, where the rider's hands and feet are.
        parts = [slab(-0.22, y0, -z * 0.75, 0.22, 0.15, z * 0.75),
                 slab(-0.25, 0.15, -0.05, 0.25, 0.45, 0.45, top_z=(-0.05, 0.3)),
                 slab(-0.2, 0.15, -0.62, 0.2, 0.5, -0.05),
                 slab(-x, 0.25, 0.32, x, 0.32, z),
                 slab(-x, 0.25, -z, x, 0.32, -0.38),
                 slab(-0.03, 0.4, 0.3, 0.03, 0.86, 0.36, top_z=(0.27, 0.33)),
                 slab(-0.36, 0.83, 0.24, 0.36, 0.88, 0.3)]
        parts += mirrored(lambda s: slab(s * 0.25, 0.15, -0.3, s * x, 0.2, 0.22))
        return shape(*parts)
    if kind == "sxs":
        # An open tub with a roll cage over the two seats and a cargo box behind.
        belt, roof = y0 + sy * c["belt"], y0 + sy
        rear, foot, front = z * c["rear"], z * c["foot"], z * c["front"]
        parts = [slab(-x, y0, -z * 0.85, x, belt, z * 0.9),
                 slab(-x * 0.9, belt, foot, x * 0.9, belt + 0.15, z, top_z=(foot, z * 0.75)),
                 slab(-x * 0.9, belt, -z, x * 0.9, belt + 0.25, rear - 0.1)]
        parts += mirrored(lambda s: slab(s * x * 0.45 - 0.25, belt, rear + 0.1,
                                         s * x * 0.45 + 0.25, belt + 0.5, rear + 0.35))
        parts += cab_frame(d, c, posts_x=0.9)
        # The cage's side rails and the bar across behind the seats.
        parts += mirrored(lambda s: slab(s * x * 0.9 - 0.04, belt + 0.35, rear, s * x * 0.9 + 0.04,
                                         belt + 0.41, foot))
        parts.append(slab(-x * 0.9, belt + 0.55, rear - 0.04, x * 0.9, belt + 0.61, rear + 0.04))
        return shape(*parts)
    if kind == "crawler":
        # A short, narrow body between big exposed tires, under a tube cage, with a stinger
        # bumper ahead.
        belt, roof = y0 + sy * c["belt"], y0 + sy
        rear, front = z * c["rear"], z * c["front"]
        parts = [slab(-x * 0.62, y0 + 0.1, -z * 0.55, x * 0.62, belt, z * 0.55),
                 slab(-0.35, y0 + 0.15, z * 0.55, 0.35, y0 + 0.3, z * 0.8),
                 slab(-x * 0.55, roof - 0.06, rear, x * 0.55, roof, front)]
        for zz in (rear, front):
            parts += mirrored(lambda s, zz=zz: post(s * x * 0.55, zz, belt, roof, t=0.04))
        return shape(*parts)
    raise ValueError("no silhouette for " + kind)


def spare_place(d):
    """Where the spare wheel rides on each kind, in body coordinates, and its turn: upright
    with its axle along the vehicle (turned 90 degrees about y), or lying flat (about z)."""
    sx, sy, sz = d.body_size
    y0, z, r, w = -0.15, sz / 2, d.radius, d.width
    c = CABS.get(d.kind, {})
    belt = y0 + sy * c.get("belt", 0.5)
    upright, flat = (0, 90, 0), (0, 0, 90)
    if d.kind == "truck":  # in the bed, against the cab
        return (0, belt + r, z * c["rear"] - w / 2 - 0.05), upright
    if d.kind == "semi":  # on the chassis behind the cab
        return (0, y0 + 0.4 + r, z * c["rear"] - w / 2 - 0.05), upright
    if d.kind == "atv":  # on the rear fender
        return (0, 0.32 + w / 2, -z * 0.7), flat
    if d.kind == "sxs":  # on the cargo box
        return (0, belt + 0.25 + w / 2, (-z + z * c["rear"] - 0.1) / 2), flat
    if d.kind == "crawler":  # on the short body's back
        return (0, belt - 0.05, -z * 0.55 - w / 2 - 0.03), upright
    return (0, (y0 + belt) / 2 + 0.1, -z - w / 2 - 0.03), upright  # on the tailgate


def eyes(name, d):
    """Where the driver's eyes are, in body coordinates: just ahead of the driver figure's head
    when the model shows one, otherwise in the left seat between the belt line and the roof."""
    spec = DRIVERS.get(name)
    if spec:
        torso = next(p for p in DRIVER_PARTS if p[0] == "Torso")[1]
        head = [spec["seat"][i] + torso[i] + DRIVER_HEAD[0][i] for i in range(3)]
        return (head[0], head[1] + 0.02 - d.body_y, head[2] + DRIVER_HEAD[1] + 0.1)
    c = CABS[d.kind]
    sx, sy, sz = d.body_size
    belt, roof = -0.15 + sy * c["belt"], -0.15 + sy * c["roof"]
    return (-sx / 2 * 0.45, belt + (roof - belt) * 0.55, sz / 2 * c["front"] - 0.15)


def meshes(dims_by_model):
    # The rim shrinks by 0.62 of its radius over a RimSize of 100 (Suspension scales it), and the
    # tire's hole with it; at full Width the arm is twice as long.
    tire_shape = shape(tube(1.0, 0.7, 1.0))
    inner = set(range(40, 80))
    tire = dict({"type": "Mesh", "blendShapeNames": ["RimSize"],
                 "blendShapeDeltas": [grow(tire_shape["vertices"], -0.62 / 0.7, inner)]},
                **tire_shape)
    arm_shape = shape(box((-0.5, -0.04, -0.04), (0.5, 0.04, 0.04)))
    arm = dict({"type": "Mesh", "blendShapeNames": ["Width"],
                "blendShapeDeltas": [[r4((x, 0, 0)) for x, _, _ in arm_shape["vertices"]]]},
               **arm_shape)
    out = {"TireMesh": tire, "SuspensionMesh": arm,
           "Rim": dict({"type": "Mesh"}, **shape(cylinder(0.62, 1.04, segments=12))),
           "Track": dict({"type": "Mesh"}, **shape(box((-0.5, -1.05, -1.6), (0.5, 1.05, 1.6)))),
           "TrailerBed": dict({"type": "Mesh"},
                              **shape(box((-1.0, 0.0, -2.2), (1.0, 0.5, 2.2)),
                                      box((-0.06, 0.1, 2.2), (0.06, 0.2, 3.0)))),
           # A load on a trailer's bed, standing on its origin.
           "CargoLoad": dict({"type": "Mesh"}, **shape(box((-0.8, 0.0, -1.2), (0.8, 0.6, 1.2))))}
    for name, d in dims_by_model.items():
        out["Body" + name] = dict({"type": "Mesh"}, **silhouette(d.kind, d))
    out["GroundSlab"] = dict({"type": "Mesh"}, **shape(box((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5))))
    # A suspension piece runs from its bottom marker along z; the rig's length is twice the
    # distance to the top marker, so the mesh is half a unit long.
    for t in PIECE_THICKNESSES:
        out[piece_mesh(t)] = dict({"type": "Mesh"},
                                  **shape(box((-t / 2, -t / 2, 0.0), (t / 2, t / 2, 0.5))))
    out.update(driver_meshes())
    return out


def main():
    thumbs = {"Wheels/Tuba-%d" % i for i in range(3)} | {"Tires/Tire-%d" % i for i in range(3)}
    dims_by_model = {}
    for _, name, kind, builder, data in MODELS:
        model, d = build_model(name, kind, builder, data)
        dims_by_model[name] = d
        thumbs |= thumbnails(model)
        write_objects(os.path.join(RES, "MainVehicles", name + ".json"), [model])
        write_objects(os.path.join(SCENES, name + ".json"), scene(name, d)["objects"])
    veh = os.path.join(RES, "Vehicles")
    write_objects(os.path.join(veh, "Wheel.json"), [wheel_prefab()])
    write_objects(os.path.join(veh, "TrailerWheel.json"), [trailer_wheel_prefab()])
    write_objects(os.path.join(veh, "PoliceBar.json"), [police_bar_prefab()])
    write_objects(os.path.join(veh, "Trailers.json"), [trailers_prefab()])
    write_objects(os.path.join(veh, "VehicleScene.json"), [support_prefab()])
    write_json(os.path.join(veh, "Materials", "index.json"), materials())
    write_json(os.path.join(veh, "Textures", "index.json"), textures())
    write_json(os.path.join(veh, "Meshes", "index.json"), meshes(dims_by_model))
    for folder, entries in sprite_manifests(thumbs).items():
        path = os.path.join(RES, "Thumbs", folder, "index.json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("{\n" + ",\n".join(f" {json.dumps(k)}: {json.dumps(v)}"
                                       for k, v in entries.items()) + "\n}\n")
    write_json(os.path.join(RES, "Cubemaps", "bodyColorCubeMap.json"),
               {"type": "Cubemap", "width": 128, "height": 128})

    # The build list keeps what others put there ("Splash" first) and gains the vehicle scenes.
    build_file = os.path.join(SCENES, "build.json")
    with open(build_file) as f:
        build = json.load(f)
    listed = build.get("scenes", [])
    for _, name, *_ in MODELS:
        if name not in listed:
            listed.append(name)
    build["scenes"] = listed
    write_json(build_file, build)


if __name__ == "__main__":
    main()
