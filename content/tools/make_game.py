#!/usr/bin/env python3
"""Writes the driving scene "Game": the spawner with a spawn point per world, the cameras, the
vehicle changer and touch input, the control panel with its buttons and sprites, the toast, the
pause dialog, the career's countdown and panels, the loading screens, and the ground table the
terrains fill; and the panel's sprites and the diesel idle clip. The output is committed; run
it again after changing this file:

    python3 content/tools/make_game.py

The terrain ("Terrain" and the world's number from 1) and the chosen vehicle's scene load into
it additively when it starts. Buttons call component methods through bindings in data (`call`).
"""

import os

from make_garage import REWARDED_GAME_ID
from scene_json import (RES, SCENES, arrange_dialog, button, call, lay_panel, obj, pin, rect, text,
                        write_json, write_objects)

SPAWNER = "VehicleSpawner"
PANEL = "VehicleSettings"
PAUSE = "Pause"
RESULTS = "LevelInterface"
CAREER = "CareerInterface"
CAREER_CLICK = "CareerClick"
DAY_NIGHT = "DayNight"
MAP = "MapDisplay"
CHANGER = "VehicleChanger"
CAMERAS = "Cameras"
INPUT = "MobileInput"
GAME = "Canvas/Game"
TOAST = "Canvas/Toast"
DASHBOARD = GAME + "/Dashboard"
NORTH = "North"
DRIVE = "Drive/"  # the sprites and clip of Resources/Drive/index.json

# The worlds by terrain number (the garage's world tiles name 0 to 2; the career plays 0). Each
# terrain's spawn pad is flat ground at x = 0, z = 0, height 0; the vehicle faces +z.
WORLDS = 5
SPAWN = (0, 0.6, 0)

# The panel's switches: (object, label, method, sprite field, sprite names). A tap calls the
# method with start false.
SWITCHES = [
    ("Diff", "Diff", "SwitchDifferential", "diff", ["Diff%d" % i for i in range(5)]),
    ("Drive", "Drive", "SwitchWheelDrive", "drive", ["RWD", "FWD", "AWD"]),
    ("Range", "Range", "SwitchGear", "gear", ["LowRange", "HighRange"]),
    ("Handbrake", "Handbrake", "ClickHandbrake", "handbrake", ["HandbrakeOff", "HandbrakeOn"]),
    ("Lights", "Lights", "SwitchLights", "lights", ["LightsOff", "LightsOn"]),
    ("PoliceLights", "Police", "SwitchPoliceLights", "policeLights",
     ["PoliceOff", "PoliceOn"]),
]
PANEL_BUTTON = (220, 84)
PANEL_STEP = 96
PANEL_ROWS = 4  # the panel's buttons stand in two columns of four at the upper right


def panel_call(method, arg=None):
    return call(PANEL, PANEL, method, arg)


# The drive's controls stand at fixed spots along the screen's edges (scene_json's `pin`); its
# panels lay their widgets out inside them (`lay_panel`). The middle of the screen stays free for
# the view, except for the band above the pedals where the challenge's and the crate's panels
# show: its top lies under the compass, its bottom over the steering wheel.
BAND_TOP = 330      # below the screen's top edge
BAND_HEIGHT = 330


def touch_button(name, label):
    """A press-and-hold control of the touch input."""
    return obj(name, components=[{"type": "Image", "color": "#FFFFFF60"},
                                 {"type": "TouchButton"}], children=[text("Label", label)])


def panel_buttons():
    """The panel's column at the right: the switches, the winch, RPM and restart."""
    buttons = []
    for name, label, method, _, sprites in SWITCHES:
        b = button(name, label, panel_call(method, False))
        b["components"][0]["sprite"] = DRIVE + sprites[0]
        buttons.append(b)
    buttons.append(button("Winch", "Winch", panel_call("ClickWinch")))
    buttons.append(button("Restart", "Restart", panel_call("ClickResetScene")))
    for i, b in enumerate(buttons):
        column, row = divmod(i, PANEL_ROWS)
        pin(b, (1, 1), (-24 - column * (PANEL_BUTTON[0] + 16), -24 - row * PANEL_STEP),
            PANEL_BUTTON)
    return buttons


def game_canvas():
    """The in-drive interface, shown once the vehicle is there."""
    transmission = pin(obj("Transmission", children=[
        pin(button("GearUp", "+", panel_call("ClickGearUp")), (0.5, 1), (0, 0), (120, 84)),
        pin(text("Gear", "N"), (0.5, 0.5), (0, 0), (120, 84)),
        pin(button("GearDown", "-", panel_call("ClickGearDown")), (0.5, 0), (0, 0), (120, 84)),
    ]), (1, 0), (-470, 60), (120, 280))
    rpm_shown = pin(obj("RPMShown", children=[
        pin(text("RPM", "RPM"), (0, 0.5), (0, 0), (200, 84)),
        pin(button("HideRPM", "Hide", panel_call("HideRPM")), (1, 0.5), (0, 0), (160, 84)),
    ]), (0, 1), (24, -140), (380, 84))
    rpm_hidden = pin(obj("RPMHidden", active=False, children=[
        pin(button("ShowRPM", "RPM", panel_call("ShowRPM")), (0, 0.5), (0, 0), (160, 84)),
    ]), (0, 1), (24, -140), (380, 84))
    slider = pin(obj("SliderGas", components=[
        {"type": "Slider", "minValue": 0, "maxValue": 1}, {"type": "SliderGas"}]),
        (1, 0), (-60, 60), (120, 420))
    return obj("Game", active=False, children=[drag_area()] + [
        pin(touch_button("Gas", "Gas"), (1, 0), (-60, 60), (180, 280)),
        pin(touch_button("Brake", "Brake"), (1, 0), (-280, 60), (180, 200)),
        pin(touch_button("Left", "<"), (0, 0), (60, 60), (200, 200)),
        pin(touch_button("Right", ">"), (0, 0), (300, 60), (200, 200)),
        steering_wheel(),
        pin(text("Speed", "0", size=64), (0.5, 0), (0, 60), (300, 100)),
        pin(text("Units", "mph"), (0.5, 0), (0, 20), (300, 40)),
        transmission, slider, rpm_shown, rpm_hidden,
        pin(button("PauseButton", "Pause", call(PAUSE, PAUSE, "ClickPause")), (0, 1), (24, -24),
            (200, 84)),
        map_button(),
    ] + panel_buttons() + drive_views() + result_panels())


def drag_area():
    """Beneath every control: a drag that starts here turns the free camera."""
    return obj("DragArea", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                                       {"type": "Image", "color": "#FFFFFF00"},
                                       {"type": "CanDragCamera"}])


def gauge(name, position, max_value):
    """A round gauge whose needle turns from 120 degrees at 0 to -120 at max_value."""
    needle = pin(obj("Needle", components=[{"type": "Image", "color": "#E03020"}]),
                 (0.5, 0.5), (0, 0), (8, 70), pivot=(0.5, 0))
    return pin(obj(name, components=[
        {"type": "Image", "color": "#10101080"},
        {"type": "AnalogGauge", "maxValue": max_value, "minAngle": 120, "maxAngle": -120,
         "needle": DASHBOARD + "/" + name + "/Needle"}], children=[needle]),
        (0.5, 1), position, (160, 160))


def digital(name, position, value, field):
    return pin(obj(name, components=[
        {"type": "Text", "text": value, "fontSize": 40, "alignment": "MiddleCenter"},
        {"type": "DigitalGauge", field: DASHBOARD + "/" + name}]), (0.5, 1), position, (140, 60))


def drive_views():
    """The dashboard (engine and road speed, gear), the compass and the camera button."""
    dashboard = obj("Dashboard", components=[{
        "type": "GUIDashboard", "vehicleChanger": CHANGER,
        "analogRpmGauge": DASHBOARD + "/RpmGauge", "analogSpeedGauge": DASHBOARD + "/SpeedGauge",
        "digitalSpeedGauge": DASHBOARD + "/DigitalSpeed",
        "digitalGearGauge": DASHBOARD + "/DigitalGear"}], children=[
        gauge("RpmGauge", (-170, -24), 8000), gauge("SpeedGauge", (170, -24), 200),
        digital("DigitalSpeed", (0, -40), "0", "numberText"),
        # The dashboard's speeds are in km/h; the panel's number below is in mph.
        pin(text("SpeedUnit", "km/h", size=24), (0.5, 1), (0, -98), (140, 26)),
        digital("DigitalGear", (0, -124), "N", "textText")])
    needle = pin(obj("Needle", components=[{"type": "Image", "color": "#E03020"}]),
                 (0.5, 0.5), (0, 0), (10, 50), pivot=(0.5, 0))
    compass = pin(obj("Compass", components=[
        {"type": "Image", "color": "#10101080"},
        {"type": "UI_Compass", "north": NORTH, "arrow": GAME + "/Compass/Needle"}],
        children=[needle]), (0.5, 1), (0, -200), (110, 110))
    camera = pin(button("CameraButton", "Camera", call(CAMERAS, "CameraChanger", "ChangeCamera")),
                 (0, 1), (24, -240), (200, 84))
    return [dashboard, compass, camera]


def full_screen(name, label, active=None):
    """A screen-wide layer that takes every tap while it shows."""
    return obj(name, active=active, children=[
        obj("Image", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                                 {"type": "Image", "color": "#101010"}]),
        pin(text("Text", label), (0.5, 0.5), (0, 0), (800, 100)),
    ])


def pause_dialog():
    return arrange_dialog(obj("PauseDialog", active=False, children=[
        text("Text", "Paused"),
        button("Resume", "Resume", call(PAUSE, PAUSE, "ClickResume")),
        button("Exit", "Exit", call(PAUSE, PAUSE, "ClickExit")),
    ]))


def career_click(method):
    return call(CAREER_CLICK, CAREER_CLICK, method)


def career_widgets():
    """The career's countdown at the top, its failure panel and the level-completed panel."""
    # Beside the dashboard, on the right.
    timer = pin(text("CareerTimer", "3:00", size=64), (0.5, 1), (350, -24), (180, 90))
    failed = arrange_dialog(obj("CareerFailed", active=False, children=[
        text("Text", "Time is up"),
        button("Restart", "Restart", career_click("ClickRestart")),
        button("Garage", "Garage", career_click("ClickGoToGarage")),
    ]))
    completed = arrange_dialog(obj("CareerCompleted", active=False, children=[
        text("Text", "Level completed"),
        text("Money", "0"),
        button("Next", "Next", career_click("ClickNextLevel")),
        button("Restart", "Restart", career_click("ClickRestart")),
        button("Garage", "Garage", career_click("ClickGoToGarage")),
        double_button("Canvas/CareerCompleted", "ClickDoubleMoneyLevel"),
    ]))
    return [timer, failed, completed]


def career():
    return [obj(CAREER, components=[{"type": "CareerInterface",
                                     "timer": "Canvas/CareerTimer",
                                     "failedDialog": "Canvas/CareerFailed"}]),
            obj(CAREER_CLICK, components=[{"type": "CareerClick", "loading": "Canvas/Leaving"}])]


def canvas():
    # Under the panels' band, between the steering controls and the pedals.
    toast = pin(text("Toast", "", size=48), (0.5, 0), (0, 340), (780, 70))
    return obj("Canvas", components=[
        {"type": "Canvas"}, {"type": "RectTransform"},
        {"type": "InfoMessage", "message": TOAST},
    ], children=[game_canvas(), toast, pause_dialog()] + career_widgets() + [
        full_screen("Leaving", "Loading..."), full_screen("Loading", "Loading...")])


def panel():
    p = {"type": "VehicleSettings", "winchButton": GAME + "/Winch",
         "winchButtonActiveColor": "#3CB53C", "transmissionObject": GAME + "/Transmission",
         "gear": GAME + "/Transmission/Gear", "sliderGas": GAME + "/SliderGas",
         "speedText": GAME + "/Speed", "showRPM": GAME + "/RPMShown",
         "hideRPM": GAME + "/RPMHidden"}
    for name, _, _, field, sprites in SWITCHES:
        p[field + "Button"] = GAME + "/" + name
        p[field + "Sprites"] = [DRIVE + s for s in sprites]
    return obj(PANEL, components=[p])


def spawner():
    return obj(SPAWNER, components=[{
        "type": "VehicleSpawner",
        "VehicleChanger": CHANGER,
        "VehicleSettings": PANEL,
        "LevelInterface": RESULTS,
        "GUIDashboard": DASHBOARD,
        "ExhaustParticles": "VehicleScene/ExhaustParticles",
        "MobileInputManager": INPUT,
        "tempCamera": "TempCamera",
        "loadingCanvas": "Canvas/Loading",
        "gameCanvas": GAME,
        "vehiclesParent": "Vehicles",
        "spawningPosition": ["SpawningPositions/Terrain%d" % (n + 1) for n in range(WORLDS)],
        "frontLightPrefab": "FrontLight",
        "gasPedal": GAME + "/Gas",
        "brakePedal": GAME + "/Brake",
        "dieselEngineSound": DRIVE + "DieselIdle",
    }])


def room():
    """The online room: connects in play mode 1 and makes the room's vehicles."""
    return obj("RoomNetworkManager", components=[{"type": "RoomNetworkManager",
                                                  "VehicleSpawner": SPAWNER}])


def spawning_positions():
    return obj("SpawningPositions", children=[
        obj("Terrain%d" % (n + 1), position=SPAWN, rotation=(0, 0, 0),
            components=[{"type": "MeshFilter", "sharedMesh": DRIVE + "SpawnMarker"},
                        {"type": "MeshRenderer"}]) for n in range(WORLDS)])


def cameras():
    """The loading view, and the cameras the changer switches, which follow the vehicle."""
    temp = dict(obj("TempCamera", position=(0, 6, -12), rotation=(20, 0, 0),
                    components=[{"type": "Camera", "backgroundColor": "#8FB4D9"}]),
                tag="MainCamera")
    follow = dict(obj("Follow", active=False, components=[
        {"type": "Camera", "backgroundColor": "#8FB4D9"}, {"type": "FollowCamera"}]),
        tag="MainCamera")
    # The spawner seats the cameras marked inside at the vehicle's interior-camera spot.
    driver = dict(obj("Driver", active=False, components=[
        {"type": "Camera", "backgroundColor": "#8FB4D9"}]), tag="MainCamera")
    free = dict(obj("Drag", active=False, components=[
        {"type": "Camera", "backgroundColor": "#8FB4D9"}, {"type": "FreeCamera"}]),
        tag="MainCamera")
    # The toast names the camera the player changes to.
    changer = obj(CAMERAS, components=[{"type": "CameraChanger", "cameras": [
        {"camera": CAMERAS + "/Follow", "inside": False},
        {"camera": CAMERAS + "/Driver", "inside": True},
        {"camera": CAMERAS + "/Drag", "inside": False}],
        "onCameraChanged": [call("Canvas", "InfoMessage", "ShowCameraMessage")]}],
        children=[follow, driver, free])
    # What the compass points at: far ahead of the spawn pad, the way the vehicle faces.
    north = obj(NORTH, position=(0, 0, 10000))
    return [temp, changer, north]


def steering_wheel():
    """The on-screen wheel of the wheel steering setting, in the arrows' corner: a drag turns
    it, and it springs back when let go."""
    rim = pin(obj("Wheel", components=[{"type": "Image", "color": "#202020C0"}]),
              (0.5, 0.5), (0, 0), (320, 320), pivot=(0.5, 0.5))
    return pin(obj("SteeringWheel", components=[
        {"type": "Image", "color": "#FFFFFF20"},
        {"type": "SteeringWheel", "wheel": GAME + "/SteeringWheel/Wheel"}], children=[rim]),
        (0, 0), (60, 60), (360, 360))


def touch_input():
    return obj(INPUT, components=[{
        "type": "MobileInputManager", "vehicleChanger": CHANGER,
        "gasPedal": GAME + "/Gas", "brakePedal": GAME + "/Brake",
        "leftButton": GAME + "/Left", "rightButton": GAME + "/Right",
        "steeringWheel": GAME + "/SteeringWheel"}])


def ground_table():
    """The ground kinds the terrains' ground types fill; each gives its friction preset."""
    return obj("GroundDetection", components=[
        {"type": "GroundDetection", "groundEntities": [
            {"name": name, "terrainTextureIndices": [-1, -1], "frictionPreset": name}
            for name in ("Default", "Mud", "Water")]},
        {"type": "TerrainGroundDetection", "_LevelManager": "GroundDetection"}])


def result_call(method):
    return call(RESULTS, RESULTS, method)


def double_button(path, method):
    """A double-reward button: plays the video, then hides itself until the scene loads again."""
    return button("DoubleMoney", "Double money", result_call(method),
                  call(path + "/DoubleMoney", "HideDoubleMoneyButton", "Hide"),
                  extra=[{"type": "HideDoubleMoneyButton"}])


# The result panels, by object: title, rows of (label, text object) and buttons. The challenge
# panels show one at a time in the middle of the band; the crate panel, at its left, can show
# with them.
PANEL_FONT = 30
CHALLENGE_WIDTH = 780
CRATE_WIDTH = 540
PAIR = (190, 165)  # a row's label and value


def result_panel(name, anchor, position, width, title, rows, buttons):
    children = [dict(text("Title", title), _size=(width - 32, 50))]
    for label, field in rows:
        children.append(dict(text(field + "Label", label, size=PANEL_FONT, align="MiddleLeft"),
                             _size=(PAIR[0], 40)))
        children.append(dict(text(field, "", size=PANEL_FONT, align="MiddleLeft"),
                             _size=(PAIR[1], 40)))
    for b in buttons:
        b["children"][0]["components"][0]["fontSize"] = PANEL_FONT
    o = obj(name, active=False, children=children + buttons)
    size = lay_panel(o, width, padding=16, gap=10)
    assert size[1] <= BAND_HEIGHT, (name, size)
    return pin(o, anchor, position, size, pivot=(anchor[0], 1))


def result_panels():
    top = ((0.5, 1), (0, -BAND_TOP), CHALLENGE_WIDTH)
    completed = GAME + "/LevelCompleted"
    crate = GAME + "/CrateHolder"
    return [
        result_panel("LevelInfo", *top, "Challenge", [
            ("1st under", "Time1"), ("2nd under", "Time2"),
            ("1st pays", "Money1"), ("2nd pays", "Money2"), ("3rd pays", "Money3")],
            [button("Play", "Play", result_call("ClickPlay")),
             button("Close", "Close", result_call("ClickCancelStart"))]),
        result_panel("LevelStarted", *top, "Get ready", [("Start in", "Countdown")],
                     [button("Cancel", "Cancel", result_call("ClickCancelStart"))]),
        result_panel("LevelTimer", *top, "Go", [("Time", "Timer")],
                     [button("Cancel", "Cancel", result_call("ClickCancelLevelInProgress"))]),
        result_panel("LevelCompleted", *top, "Challenge completed", [
            ("Your time", "YourTime"), ("Money", "Money"), ("Gold", "Gold"), ("XP", "XP")],
            [button("OK", "OK", result_call("ClickOK")),
             double_button(completed, "ClickDoubleMoneyLevel"),
             button("FreeMoney", "Free money", result_call("ClickGratisMoney"))]),
        result_panel("CrateHolder", (0, 1), (24, -BAND_TOP), CRATE_WIDTH, "Crate", [
            ("Money", "Money"), ("Gold", "Gold"), ("XP", "XP")],
            [button("OK", "OK", result_call("ClickCrateOK")),
             double_button(crate, "ClickDoubleMoneyCrate")]),
    ]


def result_screen():
    """What the player is paid for: challenges, crates and career levels."""
    info, started = GAME + "/LevelInfo/", GAME + "/LevelStarted/"
    timer, completed, crate = GAME + "/LevelTimer/", GAME + "/LevelCompleted/", GAME + "/CrateHolder/"
    return obj(RESULTS, components=[
        {"type": "LevelInterface",
         "materialCheckpoint": DRIVE + "CheckpointCurrent",
         "materialCheckpointNext": DRIVE + "CheckpointNext",
         "levelInfo": info[:-1], "levelStarted": started[:-1], "levelTimer": timer[:-1],
         "levelCompleted": completed[:-1],
         "timeText1": info + "Time1", "timeText2": info + "Time2",
         "moneyText1": info + "Money1", "moneyText2": info + "Money2",
         "moneyText3": info + "Money3",
         "countdownText": started + "Countdown", "timerText": timer + "Timer",
         "yourTime": completed + "YourTime", "completedMoney": completed + "Money",
         "completedGold": completed + "Gold", "completedXP": completed + "XP",
         "crateHolder": crate[:-1], "crateMoneyText": crate + "Money",
         "crateGoldText": crate + "Gold", "crateXPText": crate + "XP",
         "careerCompleted": "Canvas/CareerCompleted",
         "careerMoneyWon": "Canvas/CareerCompleted/Money"},
        # The double-reward and free-money videos of the panels.
        {"type": "RewardedVideoAds", "gameId": REWARDED_GAME_ID}])


# The ambient light of each world by day, by terrain number (the first two as their terrains
# are lit); at night the night sky, a dark blue ambient and the terrain's sun dimmed.
DAY_COLORS = [[0.42, 0.45, 0.5, 1.0], [0.5, 0.47, 0.42, 1.0], [0.45, 0.47, 0.48, 1.0],
              [0.52, 0.5, 0.46, 1.0], [0.4, 0.44, 0.5, 1.0]]
NIGHT_COLOR = [0.08, 0.09, 0.16, 1.0]
NIGHT_SKY = "Terrains/NightSky"


def day_night():
    return obj(DAY_NIGHT, components=[{"type": "DayNight", "dayColor": DAY_COLORS[:WORLDS],
                                       "nightSkybox": NIGHT_SKY, "nightColor": NIGHT_COLOR}])


def map_display():
    """Shows and hides the terrain's map."""
    return obj(MAP, components=[{"type": "MapDisplay"}])


def map_button():
    return pin(button("MapButton", "Map", call(MAP, MAP, "ClickMap")), (0, 1), (248, -24),
               (200, 84))


def game_scene():
    front_light = obj("FrontLight", active=False, components=[
        {"type": "Light", "lightType": "Spot", "intensity": 1, "range": 40, "spotAngle": 60}])
    return [obj("EventSystem", components=[{"type": "EventSystem"}]),
            {"prefab": "Vehicles/VehicleScene"},
            obj("OwnedVehicles", components=[{"type": "OwnedVehicles"}]),
            ground_table(),
            spawner(), room(), spawning_positions(), obj("Vehicles"), front_light] + cameras() + [
            obj(CHANGER, components=[{"type": "VehicleChanger", "cameraChanger": CAMERAS}]),
            touch_input(), panel(), result_screen(), day_night(), map_display()] + career() + [
            obj(PAUSE, components=[{"type": "Pause", "loading": "Canvas/Leaving",
                                    "dialog": "Canvas/PauseDialog"}]),
            canvas()]


def drive_resources():
    assets = {name: {"type": "Sprite", "texture": DRIVE + name, "rect": [96, 96]}
               for *_, names in SWITCHES for name in names}
    assets["DieselIdle"] = {"type": "AudioClip", "length": 4}
    # A challenge's checkpoint to pass, and the one after it.
    assets["CheckpointCurrent"] = {"type": "Material", "shader": "Custom/Part",
                                   "colors": {"_Color": "#F2C230"}}
    assets["CheckpointNext"] = {"type": "Material", "shader": "Custom/Part",
                                "colors": {"_Color": "#F2C23060"}}
    # The spawn point's marker: a flat plate 2 m wide and 4 m long under the vehicle, the long
    # way along the direction it faces.
    x, y, z = 1.0, 0.02, 2.0
    assets["SpawnMarker"] = {
        "type": "Mesh",
        "vertices": [[-x, 0, -z], [x, 0, -z], [x, 0, z], [-x, 0, z],
                     [-x, y, -z], [x, y, -z], [x, y, z], [-x, y, z]],
        "triangles": [0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                      3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5]}
    return assets


def main():
    write_objects(os.path.join(SCENES, "Game.json"), game_scene())
    write_json(os.path.join(RES, "Drive", "index.json"), drive_resources())


if __name__ == "__main__":
    main()
