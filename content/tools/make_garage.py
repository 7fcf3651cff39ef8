#!/usr/bin/env python3
"""Writes the start of the game: the splash scene, the garage scene with all of its pages,
dialogs, loading layers, backdrops and music, the localisation tables, the page numbers for the
code (core/GaragePages.h), and puts "Splash", "Garage" and "Game" first in scenes/build.json. The
output is committed; run it again after changing this file:

    python3 content/tools/make_garage.py

A page is one row of PAGES: (object name, title, backdrop, whether the garage row shows, builder).
Its number is its position in the list, which core/GaragePages.h carries to the code; its object is
Canvas/Pages/<name>; its builder adds its widgets and components through the page's `Node`, and a
row without one is a page that stands empty. The row's title, where it has one, and a Back button,
on every page but the main menu, come with the page. Buttons call component methods through
bindings in data (`call`).
"""

import json
import os

from make_vehicles import MODELS
from scene_json import (BUTTON_COLOR, CONTENT, GAP, PANEL_COLOR, RES, SCENES, Node,
                        arrange_dialog, button, call, is_group, lay_out, obj, picker, place, rect,
                        text, write_json, write_objects)

MANAGER = "GameManager"
PAGES_PATH = "Canvas/Pages"
DIALOGS_PATH = "Canvas/Dialogs"
LOADING_PATH = "Canvas/Loading"
VEHICLES_PATH = "GarageRow/Vehicles"
# "type" names the component in data, so the balance label's kind goes by another name.
MONEY_TYPE_FIELD = "moneyType"

# Backdrops, by their index in ShowEnvironment.environments.
HALL, SHOWROOM, WORKSHOP, MAP = range(4)
BACKDROPS = ["GarageHall", "Showroom", "WorkshopBay", "WorldMap"]
NO_BACKDROP = -1

# The message texts by content index; 8 to 10 are not used.
DIALOG_CONTENT = [
    "Not enough money or gold for this. Tap OK to get more.",
    "This vehicle has no choice of axles.",
    "Not available for this kind of vehicle.",
    "Not available while snow tracks are fitted.",
    "Leave the workshop without paying? Your changes will be lost.",
    "No room with that name was found.",
    "No vehicle selected. Buy one at the dealership.",
    "Welcome to Off-road! Here are 33000 to buy your first vehicle at the dealership.",
    "",
    "",
    "",
    "Reward paid. Thanks for watching!",
    "The video failed to play. Try again later.",
    "The video was skipped, so there is no reward.",
    "No video is ready. Try again later.",
    "No trailer is fitted. Choose a trailer first.",
]

# Phrase names the dialog host translates, with their texts per language.
PHRASES = {
    "FIRST DIALOG": (DIALOG_CONTENT[7],
                     "Bem-vindo ao Off-road! Aqui estão 33000 para comprar o seu primeiro "
                     "veículo na concessionária."),
    "NO VEHICLES": (DIALOG_CONTENT[6],
                    "Nenhum veículo selecionado. Compre um na concessionária."),
    "NO MONEY": (DIALOG_CONTENT[0],
                 "Dinheiro ou ouro insuficiente. Toque em OK para obter mais."),
}

LOADING_TIPS = [
    "Lock the differentials before deep mud.",
    "Low gear climbs what high gear cannot.",
    "The winch pulls you out when the wheels cannot.",
    "Wash your vehicle in the garage after a muddy drive.",
]

SETTINGS = [
    # (object and label, component, entries)
    ("Sound", "SettingsSound", ["Off", "On"]),
    ("Music", "SettingsMusic", ["Off", "On"]),
    ("Steering", "SettingsSteering", ["Arrows", "Tilt", "Steering wheel"]),
    ("Transmission", "SettingsTransmission", ["Automatic", "Manual"]),
    ("Gas", "SettingsGas", ["Pedal", "Slider"]),
]


# ---------------------------------------------------------------- pages

# The title across the top, the Back button at the lower left and the page's widgets in rows
# between them (scene_json's layout), in the 1920 x 1080 reference units.
TITLE_SIZE = 64
BACK_SIZE = (260, 90)
CONTENT_TOP = 170
CONTENT_WIDTH = 1800
LAYOUT_BOTTOM = "_bottom"  # laid in the band above the Back button (kept out of the scene data)


def arrange(page_obj):
    """Places a page's widgets: its groups (a world tile, the level buttons) stand on panels
    of their own with their children laid inside them."""
    children = page_obj.get("children", [])
    content = [c for c in children if c["name"] not in ("Title", "Back")]
    for c in content:
        if is_group(c):
            c.setdefault("components", []).append({"type": "Image", "color": PANEL_COLOR})
    lay_out([c for c in content if not c.get(LAYOUT_BOTTOM)], CONTENT_WIDTH, top=CONTENT_TOP,
            by_kind=True)
    # The widgets marked for the bottom stand in rows above the Back button, leaving the middle
    # of the screen to what the page shows there (a model for sale).
    bottom = [c for c in content if c.get(LAYOUT_BOTTOM)]
    if bottom:
        _, height = lay_out(bottom, CONTENT_WIDTH, by_kind=True)
        base = 48 + BACK_SIZE[1] + GAP
        for c in bottom:
            rt = next(comp for comp in c["components"] if comp["type"] == "RectTransform")
            rt["anchorMin"] = rt["anchorMax"] = [0.5, 0]
            rt["anchoredPosition"] = [rt["anchoredPosition"][0],
                                      round(base + height + rt["anchoredPosition"][1], 2)]
    for c in children:
        if c["name"] == "Title":
            place(c, rect(anchor=(0.5, 1), position=(0, -32), size=(1400, 120), pivot=(0.5, 1)))
            # A title may be a button (the settings title counts taps) with its label inside.
            for comp in c["components"] + [comp for child in c.get("children", [])
                                            for comp in child["components"]]:
                if comp["type"] == "Text":
                    comp["fontSize"] = TITLE_SIZE
                if comp["type"] == "Image":
                    comp["color"] = "#00000000"
        if c["name"] == "Back":
            place(c, rect(anchor=(0, 0), position=(48, 48), size=BACK_SIZE, pivot=(0, 0)))
    return page_obj


def open_page(page):
    """Opens a page and makes its Back button return to the page it leaves."""
    return call(MANAGER, "SwitchGarageScene", "SwitchScene", PAGE[page])


def back_button():
    return button("Back", "Back", call(MANAGER, "SceneController", "ClickBack"))


def dialogs_call(method):
    return call(MANAGER, "Dialogs", method)


def page(number, name, title, builder):
    """A page object: what its builder adds, its title unless the builder made one, and a Back
    button on every page but the main menu. Authored as the switcher shows them at the start:
    only the main menu."""
    p = Node(obj(name, active=None if number == PAGE["MainMenu"] else False),
             PAGES_PATH + "/" + name)
    if builder:
        builder(p)
    children = p.obj.setdefault("children", [])
    if title and not any(c["name"] == "Title" for c in children):
        children.insert(0, text("Title", title))
    if number != PAGE["MainMenu"] and not any(c["name"] == "Back" for c in children):
        p.add(back_button())
    return arrange(p.obj)


def main_menu(p):
    """Page 0: the balances, one button per part of the game, and the news button."""
    p.add(text("Title", "Off-road"))
    balance = p.group("Balance")
    for name in ("Money", "Gold", "XP"):
        balance.add(text(name + "Caption", name))  # which balance the number beside it is
        balance.add(text(name, "0", extra=[{"type": "UI_Money", MONEY_TYPE_FIELD: name}]))
    # A rewarded video that pays defaultMoneyToGive.
    p.add(button("FreeMoney", "Free money",
                 call(MANAGER, "RewardedVideoAds", "ClickWatchVideo")))
    p.add(button("Dealership", "Dealership", open_page("Dealership")))
    p.add(button("Workshop", "Workshop",
                 call(p.path, "ConditionSceneClick", "SwitchSceneHaveVehicle", PAGE["Workshop"])))
    p.add(button("Worlds", "Worlds", open_page("Worlds")))
    p.add(button("Settings", "Settings", open_page("Settings")))
    p.add(button("Online", "Online", open_page("Online")))
    p.component({"type": "MainMenuFirstDialog"})
    p.component({"type": "QuitOnEscapeOrBack"})
    p.component({"type": "ConditionSceneClick", "SceneController": MANAGER,
                 "vehicleParent": VEHICLES_PATH})
    news(p)
    garage_row_controls(p)


def settings_page(p):
    """Page 5: a drop-down per setting, the user name, and the links."""
    # Seven taps on the title open the gift-code dialog.
    title = p.path + "/Title"
    p.add(button("Title", "Settings", call(title, "ClickToEnter", "Click"),
                 extra=[{"type": "ClickToEnter"}]))
    for name, component, entries in SETTINGS:
        p.add(obj(name, components=[
            {"type": "Dropdown", "options": entries, "value": 0},
            {"type": component},
        ], children=[text("Label", name)]))
    p.add(obj("Username", components=[
        {"type": "InputField", "characterLimit": 20},
        {"type": "SettingsUsername"},
    ]))
    link_buttons(p)


# ---------------------------------------------------------------- garage row, worlds, levels

CAMERA_PATH = "MainCamera"
ROW_PAGE = PAGES_PATH + "/MainMenu"
# Level button images, entries of Resources/UI/index.json.
LEVEL_IMAGES = {"LevelLocked": "#5A5A5A", "LevelUnlocked": "#3C8C3C"}
LEVELS_PER_PAGE = 10
# A world tile's widest row: two tiles stand side by side.
TILE_WIDTH = 860
LEVEL_ROW = 5  # level buttons in a row

# The world tiles: (object, title, world number, XP that opens it, gold price, career tile).
WORLDS = [
    ("Forest", "Forest", 0, 0, 0, False),
    ("Canyon", "Canyon", 1, 1000, 50, False),
    ("Swamp", "Swamp", 2, 3000, 100, False),
    ("Career", "Career: Forest", 0, 0, 0, True),
]


def garage_row_controls(p):
    """On the main menu: the owned vehicles in a row behind it, the arrows that list them, wash
    and lights. The row is built whenever the main menu opens, so the newest vehicle (or the one
    listed to) is selected for the workshop and Play."""
    row = lambda method: call(p.path, "OwnedVehiclesController", method)
    following = p.add(button("Next", "<", row("NextVehicle")))
    previous = p.add(button("Previous", ">", row("PreviousVehicle")))
    wash = p.add(button("Wash", "WASH: $250", row("ClickWashCar")))
    lights = p.add(button("Lights", "Lights", row("ClickToggleLights")))
    p.component({
        "type": "OwnedVehiclesController",
        "Swivelview": CAMERA_PATH,
        "MoveGarageCamera": CAMERA_PATH,
        "vehiclesParent": VEHICLES_PATH,
        "spawningPosition": "GarageRow/SpawningPosition",
        "environment": "Environment/" + BACKDROPS[HALL],
        "previousButton": previous,
        "nextButton": following,
        "washButton": wash,
        "toggleLightsButton": lights,
    })


def world_tile(p, name, title, terrain, xp, gold, career, online=False):
    """A world's tile: its name, the lock with the two prices and the gold button, and the day
    or night choice with Play."""
    tile = p.group(name, width=TILE_WIDTH)
    tile.add(text("Name", title))
    locked = tile.group("Locked")
    xp_price = locked.add(text("XPPrice", ""))
    gold_price = locked.add(text("GoldPrice", ""))
    locked.add(button("UnlockGold", "Open for gold", call(tile.path, "ShowLocked", "UnlockWorld")))
    day_night = tile.group("DayNight", components=[{"type": "ToggleGroup"}])
    for choice in ("Day", "Night"):
        day_night.add(obj(choice, components=[{"type": "Toggle", "isOn": choice == "Day",
                                               "group": day_night.path}],
                          children=[text("Label", choice)]))
    day_night.add(button("Play", "Play", call(tile.path, "ShowLocked", "ClickPlay")))
    tile.component({"type": "ShowLocked", "SceneController": MANAGER, "terrainNumber": terrain,
                    "xpToUnlock": xp, "goldPrice": gold, "showLocked": locked.path,
                    "dayNight": day_night.path, "xpPrice": xp_price,
                    "goldPriceText": gold_price, "isCareer": career,
                    "isMultiplayer": online})
    return day_night.path


def worlds_page(p):
    """Page 4: one tile per world; the first tile's toggles also write the day or night choice."""
    first = [world_tile(p, *w) for w in WORLDS][0]
    p.component({"type": "TerrainSelector", "terrain1Toggle": [first + "/Day",
                                                               first + "/Night"]})


# The longest room name the room service takes.
ROOM_NAME_LIMIT = 64


def online_page(p):
    """Page 6: the public room, played on the first world, and the join of a room by its name."""
    world_tile(p, "Room", "Public room: Forest", *WORLDS[0][2:5], False, online=True)
    join = p.group("Join", width=TILE_WIDTH)
    join.add(text("Label", "Room name"))
    name = join.add(obj("RoomName", components=[{"type": "InputField",
                                                 "characterLimit": ROOM_NAME_LIMIT}]))
    join.add(button("Join", "Join", call(join.path, "JoinHostMultiplayer", "ClickJoin")))
    join.component({"type": "JoinHostMultiplayer", "password": name})


def career_levels_page(p):
    """Page 32: the level buttons of the chosen world's first block of ten levels."""
    levels = p.group("Levels", width=LEVEL_ROW * 200 + (LEVEL_ROW + 1) * 24)
    for n in range(1, LEVELS_PER_PAGE + 1):
        levels.add(obj("Level%d" % n, components=[{"type": "Image", "color": BUTTON_COLOR},
                                                   {"type": "Button"}],
                       children=[text("Label", str(n))]))
    levels.component({"type": "LevelUIController", "levelPage": 0,
                      "levelsPerPage": LEVELS_PER_PAGE, "bgLocked": "UI/LevelLocked",
                      "bgUnlocked": "UI/LevelUnlocked"})


# ---------------------------------------------------------------- dealership

# The dealership: one page per vehicle kind, each with the stage of its shown model in a showroom
# backdrop of its own, so a page's model is on show only on its page. The trucks' page is the
# one the main menu opens, with a button to each other kind's page.
# (page object, title, kind, catalogue list, button label, each model's name for the player and
# money price by catalogue index). The first start's 33000 buys a Pickup or any of the cheaper
# kinds.
DEALERSHIPS = [
    ("Dealership", "Dealership", "Truck", "trucks", "Trucks",
     [("Pickup", 30000), ("SUV", 48000)]),
    ("DealershipATV", "ATVs", "ATV", "atvs", "ATVs", [("Quad", 12000)]),
    ("DealershipSxS", "Side-by-sides", "SxS", "sxs", "Side-by-sides", [("Side-by-side", 22000)]),
    ("DealershipCrawler", "Crawlers", "Crawler", "crawlers", "Crawlers",
     [("Rock crawler", 36000)]),
    ("DealershipMuscle", "Muscle cars", "Muscle", "muscle", "Muscle cars",
     [("Muscle car", 26000)]),
    ("DealershipSemi", "Semi trucks", "SemiTruck", "semitruck", "Semi trucks",
     [("Hauler", 60000)]),
    ("DealershipPrebuilt", "Prebuilt", "Prebuilt", "prebuilt", "Prebuilt",
     [("Expedition", 80000)]),
]
# Every model of the catalogue is for sale on its kind's page, one price per model.
for _, _, _, _list, _, _models in DEALERSHIPS:
    assert len(_models) == len([m for m in MODELS if m[0] == _list]), _list
# The other kinds' showrooms follow the four backdrops.
SHOWROOMS = {d[0]: len(BACKDROPS) + n - 1 if n else SHOWROOM for n, d in enumerate(DEALERSHIPS)}
BACKDROPS += [BACKDROPS[SHOWROOM] + d[0][len("Dealership"):] for d in DEALERSHIPS[1:]]


def dealership_page(p):
    """A dealership page: its kind's models one at a time, each with its name and its price in
    money and in gold, bought for either; the trucks' page leads to the other kinds."""
    name, _, kind, _, _, models = next(d for d in DEALERSHIPS if p.path.endswith("/" + d[0]))
    dealer = lambda method: call(p.path, "GarageController", method)
    model_name = p.add(text("Name", ""))
    prices = {}
    for currency, label in (("Money", "Money"), ("Gold", "Gold")):
        group = p.group(currency)
        group.add(text("Label", label))
        prices[currency] = group.add(text("Price" + currency, ""))
    # The buttons stand low, so that the model on show stays in sight.
    for control, label, method in (("Previous", "Previous", "PreviousVehicle"),
                                   ("Next", "Next", "NextVehicle"),
                                   ("BuyMoney", "Buy for money", "BuyVehicleMoney"),
                                   ("BuyGold", "Buy for gold", "BuyVehicleGold")):
        p.add(dict(button(control, label, dealer(method)), **{LAYOUT_BOTTOM: True}))
    if name == DEALERSHIPS[0][0]:
        kinds = p.group("Kinds")
        kinds.obj[LAYOUT_BOTTOM] = True
        for other, _, _, _, label, _ in DEALERSHIPS[1:]:
            kinds.add(button(other[len("Dealership"):], label, open_page(other)))
    p.component({
        "type": "GarageController",
        "Swivelview": CAMERA_PATH,
        "SceneController": MANAGER,
        "vehiclesParent": "Environment/" + BACKDROPS[SHOWROOMS[name]] + "/Stage",
        "vehicleType": kind,
        "price": [price for _, price in models],
        "priceCoins": prices["Money"],
        "priceGold": prices["Gold"],
        "vehicleNames": [shown for shown, _ in models],
        "vehicleName": model_name,
    })


# ---------------------------------------------------------------- workshop

# Where the workshop pages show the selected vehicle: outside the backdrops, which the switcher
# shows a frame after the page, so that the vehicle is set up when the page opens. The backdrops
# are hidden for the rest of the switch, so the stage carries the ground the vehicle stands on.
WORKSHOP_STAGE = "WorkshopStage/Vehicle"
WORKSHOP_SPOT = "WorkshopStage/Spot"
CUSTOMIZE_PATH = PAGES_PATH + "/Customize"
TEMPLATES_PATH = "Canvas/CustomizeTemplates"
# The sidebar's menus, child i opening menu i; the random look comes after them.
CUSTOMIZE_MENUS = ["Body", "Paint", "Rims", "Tires", "Windows", "Wraps"]
SMALL_TEXT = 24
# The middle of the room between the sidebar and the bill, from the screen's centre.
CENTRE = -40
# The chosen item, menu or tab.
CHOSEN_COLOR = "#B8560FFF"
# The workshop's sprites: the chosen sidebar menu and the chosen and other tab.
WORKSHOP_SPRITES = ["MenuActive", "TabActive", "TabInactive"]


def at(o, anchor, position, size, pivot=None):
    """Places `o` at a fixed spot of its parent (the page's rows do not take it)."""
    return place(o, rect(anchor=anchor, position=position, size=size,
                         pivot=pivot if pivot is not None else anchor))


def small(o, size=SMALL_TEXT):
    """Sets the font size of `o`'s texts and those of its label."""
    for c in [o] + o.get("children", []):
        for comp in c.get("components", []):
            if comp["type"] == "Text":
                comp["fontSize"] = size
    return o


def workshop_page(p):
    """Page 3: the workshop's shops; Customize starts a preview of the selected vehicle. The
    selected vehicle stands on show, which the guards of the shops test."""
    guarded = lambda method, page: call(p.path, "ConditionSceneClick", method, PAGE[page])
    p.add(button("Customize", "Customize",
                 call(CUSTOMIZE_PATH, "TempCustomize", "ResetToSaved"), open_page("Customize")))
    p.add(button("Performance", "Performance", open_page("Performance")))
    # The wheels are tuned on tires only: with snow tracks fitted the page refuses.
    p.add(button("Wheels", "Wheels and tires", guarded("SwitchSceneWheelType", "Wheels")))
    p.add(button("Axles", "Axles", guarded("SwitchSceneAxles", "Axles")))
    p.add(button("AxleTuning", "Axle tuning", open_page("AxleTuning")))
    p.add(button("Trailers", "Trailers",
                 guarded("SwitchSceneHaveVehiclePlusTrailer", "Trailers")))
    p.add(button("TestRig", "Test rig", open_page("TestRig")))
    workshop_spawn(p)
    p.component({"type": "ConditionSceneClick", "SceneController": MANAGER,
                 "vehicleParent": WORKSHOP_STAGE})


def workshop_spawn(p):
    """The selected vehicle on the workshop's stage while the page shows."""
    return p.component({"type": "SelectedVehicleSpawn", "Swivelview": CAMERA_PATH,
                        "vehiclesParent": WORKSHOP_STAGE, "spawningPosition": WORKSHOP_SPOT,
                        "restrictRigidbody": True})


def customize_sidebar(p):
    """The menus down the left edge, and the random look beneath them."""
    bar = p.group("Sidebar")
    at(bar.obj, (0, 1), (48, -170), (260, 80 * len(CUSTOMIZE_MENUS) + 70))
    page = lambda method, *arg: call(p.path, "CustomizeController", method, *arg)
    for k, name in enumerate(CUSTOMIZE_MENUS + ["Random"]):
        action = (page("ClickMenuItem", k) if name != "Random"
                  else call(p.path, "TempCustomize", "RandomSetup"))
        b = button(name, name if name != "Body" else "Body mods", action)
        bar.add(small(at(b, (0, 1), (0, -80 * k), (260, 70))))
    return bar


def customize_bill(p):
    """The bill in money and gold with the two ways to pay, back to stock, the part colour and
    the metallic finish, down the right edge."""
    column = p.group("Bill")
    at(column.obj, (1, 1), (-48, -170), (340, 560))
    preview = lambda method: call(p.path, "TempCustomize", method)
    rows = [text("Caption", "Bill"), text("PriceMoney", "FREE"), text("PriceGold", "FREE"),
            button("PayMoney", "Pay with money", preview("ApplyModsMoney")),
            button("PayGold", "Pay with gold", preview("ApplyModsGold")),
            button("Stock", "Back to stock", preview("ResetOEM")),
            button("ColorButton", "Colour"),
            button("MetallicButton", "SET METALLIC COLOR")]
    y = 0
    for row in rows:
        height = 50 if row["name"] in ("Caption", "PriceMoney", "PriceGold") else 70
        column.add(small(at(row, (0, 1), (0, -y), (340, height))))
        y += height + 10
    return column


# Where a sliding side panel stands when slid out: past the right edge of the screen.
SLID_OUT = [420, 0]


def picker_panel(p, name, caption, method, component="CustomizeController", top=-170, right=-420,
                 slides=False):
    """A side panel with a colour picker whose choice goes to `component`'s `method`; one that
    `slides` starts out of sight and glides in and out with its slide box's states."""
    animator = {"type": "Animator", "states": ["SlideIn", "SlideOut"]}
    if slides:
        animator.update({"defaultState": "SlideOut", "motions": [
            {"state": "SlideIn", "offset": [0, 0], "seconds": 0.25},
            {"state": "SlideOut", "offset": SLID_OUT, "seconds": 0.25}]})
    panel = p.group(name, components=[{"type": "Image", "color": PANEL_COLOR}, animator])
    at(panel.obj, (1, 1), (right, top), (320, 200))
    panel.add(small(at(text("Caption", caption), (0.5, 1), (0, -8), (300, 40))))
    panel.add(at(picker("Picker", "#FFFFFF", call(p.path, component, method)),
                 (0.5, 1), (0, -56), (300, 136)))
    return panel


# The side panels' place, under the bill: out of the way of the vehicle. One shows at a time.
PICKERS_TOP = -770


def customize_pickers(p):
    """The side panels of the slide box: the part colour (0), the paint (1), the rims (2), in one
    place under the bill, where the one shown slides in."""
    return [picker_panel(p, name, caption, method, top=PICKERS_TOP, right=-58, slides=True)
            for name, caption, method in (("PartColor", "Part colour", "SetColor"),
                                          ("PaintColor", "Body paint", "SetBodyColor"),
                                          ("RimColor", "Rim colour", "SetColorRims"))]


def customize_titles(p):
    """The body-mod category shown (body mods) or the menu's title (the others), in one place
    across the top."""
    mod = p.add(small(at(text("ModText", ""), (0.5, 1), (CENTRE, -160), (600, 60)), 36))
    title = p.add(small(at(text("TitleMenu", ""), (0.5, 1), (CENTRE, -160), (600, 60)), 36))
    return mod, title


# Where the rims' and tires' tabs, or the window tint, stand: above the strips, under the vehicle.
BELOW_VEHICLE = (340, 250)


def customize_tabs(p, inactive_text="#B0B8C0", component=None):
    """The front and rear tabs of the rims and tires. The other pages' tabs pass a lighter
    `inactive_text`, as their pages show the tabs from the start, and the page's `component`,
    whose ClickFront and ClickRear choose the end and show the tabs."""
    tabs = p.group("FrontRear")
    at(tabs.obj, (0, 0), BELOW_VEHICLE, (420, 70))
    target = (p.path, component) if component else (tabs.path, "FrontRearButtons")
    for k, (name, label) in enumerate((("Front", "Front"), ("Rear", "Rear"))):
        tab = button(name, label, call(*target, "Click" + name))
        tabs.add(small(at(tab, (0, 1), (220 * k, 0), (200, 70), pivot=(0, 1))))
    tabs.component({"type": "FrontRearButtons", "front": tabs.path + "/Front",
                    "rear": tabs.path + "/Rear", "activeBg": "UI/TabActive",
                    "inactiveBg": "UI/TabInactive", "activeTextColor": "#FFFFFF",
                    "inactiveTextColor": inactive_text})
    return tabs


def held(b, call_, direction):
    """`b` repeats its step while held: its press and release call `ClickPressed<direction>` and
    `ClickPressedReleased`."""
    b["components"].append({"type": "PointerEvents",
                            "onPointerDown": [call_("ClickPressed" + direction)],
                            "onPointerUp": [call_("ClickPressedReleased")]})
    return b


def slider_row(group, component, width=420, target=None, label_width=90):
    """− and + around a slider whose value label is its child, all calling `component` (on
    `target`, the group itself unless given); − and + step once a click and repeat while held.
    The slider and its label share `width` + 90 beside each other."""
    call_ = lambda method: call(target or group.path, component, method)
    group.add(small(at(held(button("Minus", "-", call_("ClickMinusButton")), call_, "Minus"),
                       (0, 0.5), (0, 0), (80, 70))))
    slider = obj("Slider", components=[{"type": "Slider", "minValue": 0, "maxValue": 1}],
                 children=[small(at(text("Value", "0"), (1, 0.5), (20, 0), (label_width, 50),
                                    pivot=(0, 0.5)))])
    group.add(at(slider, (0, 0.5), (100, 0), (width + 90 - label_width, 40)))
    group.add(small(at(held(button("Plus", "+", call_("ClickPlusButton")), call_, "Plus"),
                       (0, 0.5), (width + 220, 0), (80, 70))))
    return group.path + "/Slider"


def customize_tint(p):
    """The window tint, shown by the window menu."""
    holder = p.group("Tint")
    at(holder.obj, (0, 0), BELOW_VEHICLE, (740, 90))
    slider = slider_row(holder, "Windows")
    holder.component({"type": "Windows", "vehicleParent": WORKSHOP_STAGE, "slider": slider})
    return holder


# The strips' views: the shipped models' ten categories at 140 units, and up to 13 items at 60.
STRIPS = (("Categories", (48, 160), 1400, 70), ("Items", (340, 48), 800, 90))


def customize_strips(p):
    """The category strip and the item strip along the bottom, each a view as wide as the items
    of the shipped models take; its content widens past 800 units."""
    paths = {}
    for name, position, width, height in STRIPS:
        view = p.group(name + "View")
        at(view.obj, (0, 0), position, (width, height))
        content = obj("Content", components=[rect(anchor=(0, 0), anchor_max=(1, 1),
                                                  size=(0, 0), pivot=(0, 0.5))])
        paths[name] = view.add(content)
    return paths


def customize_templates():
    """The items the strips copy, kept out of sight: a category button with its label, and a
    part item with its thumbnail (under its first child) and its price label."""
    category = small(button("OptionItem", ""), 22)
    category["components"].insert(0, rect(anchor=(0, 0.5), size=(130, 60), pivot=(0, 0.5)))
    thumb = obj("Thumb", components=[rect(anchor=(0.5, 1), size=(52, 52), pivot=(0.5, 1))],
                children=[obj("Picture", components=[
                    rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                    {"type": "Image", "color": "#FFFFFF", "raycastTarget": False}])])
    label = small(text("Label", ""), 14)
    label["components"].insert(0, rect(anchor=(0.5, 0), size=(58, 30), pivot=(0.5, 0)))
    part = obj("PartItem", components=[rect(anchor=(0, 0.5), size=(58, 88), pivot=(0, 0.5)),
                                       {"type": "Image", "color": BUTTON_COLOR},
                                       {"type": "Button"}], children=[thumb, label])
    return obj("CustomizeTemplates", active=False, children=[category, part])


def customize_page(p):
    """Page 7: the look of the selected vehicle, priced against what it has."""
    bar = customize_sidebar(p)
    bill = customize_bill(p)
    pickers = customize_pickers(p)
    mod, title = customize_titles(p)
    tabs = customize_tabs(p)
    tint = customize_tint(p)
    strips = customize_strips(p)
    # Leaving without paying asks first, and drops the preview.
    p.add(small(at(button("Back", "Back", call(p.path, "ConditionSceneClick",
                                               "SwitchSceneFromCustomize", PAGE["Workshop"])),
                   (0, 0), (48, 48), BACK_SIZE)))
    workshop_spawn(p)
    p.component({"type": "TempCustomize", "CustomizeController": p.path,
                 "SceneController": MANAGER, "vehicleParent": WORKSHOP_STAGE,
                 "applyModsGold": bill.path + "/PayGold", "applyModsMoney": bill.path + "/PayMoney",
                 "textPriceMoney": bill.path + "/PriceMoney",
                 "textPriceGold": bill.path + "/PriceGold"})
    p.component({"type": "SlideBox", "slideInOnStart": False, "slideInOnStartSide": False,
                 "sidePanels": [panel.path for panel in pickers]})
    p.component({"type": "PositionCamera", "orbitCamera": CAMERA_PATH})
    p.component({
        "type": "CustomizeController",
        "PositionCamera": p.path, "SlideBox": p.path, "FrontRearButtons": tabs.path,
        "SceneController": MANAGER, "vehicleParent": WORKSHOP_STAGE,
        "colorPicker": pickers[0].path + "/Picker", "colorPickerBody": pickers[1].path + "/Picker",
        "colorPickerRims": pickers[2].path + "/Picker", "sidebarParent": bar.path,
        "activeSidebarMenuSprite": "UI/MenuActive",
        "tintedWindowsSliderHolder": tint.path, "modText": mod, "titleMenu": title,
        "colorButton": bill.path + "/ColorButton", "metallicButton": bill.path + "/MetallicButton",
        "frontRearHolder": tabs.path,
        "optionItem": TEMPLATES_PATH + "/OptionItem", "optionParent": strips["Categories"],
        "activeOptionColor": CHOSEN_COLOR,
        "partItem": TEMPLATES_PATH + "/PartItem", "partParent": strips["Items"],
        "activePartColor": CHOSEN_COLOR,
    })
    p.component({"type": "ConditionSceneClick", "SceneController": MANAGER,
                 "vehicleParent": WORKSHOP_STAGE})


WRAP_TABS = [("Wrap", "Wrap"), ("TileX", "Tiling X"), ("TileY", "Tiling Y"),
             ("OffsetX", "Offset X"), ("OffsetY", "Offset Y")]


def wraps_tabs(p):
    tabs = p.group("Tabs")
    at(tabs.obj, (0.5, 1), (0, -170), (240 * len(WRAP_TABS) - 20, 70))
    for k, (name, label) in enumerate(WRAP_TABS):
        tabs.add(small(at(button(name, label, call(p.path, "Wraps", "ClickButon", k)),
                          (0, 1), (240 * k, 0), (220, 70))))
    return [tabs.path + "/" + name for name, _ in WRAP_TABS]


def wraps_controls(p):
    """The slider of the tab shown, and the previous and next wrap."""
    row = p.group("Value")
    at(row.obj, (0.5, 1), (0, -280), (960, 90))
    slider = slider_row(row, "Wraps", width=600)
    # The − and + buttons call the page's Wraps through their group path; point them at it.
    for child in row.obj["children"]:
        for comp in child.get("components", []):
            for event in ("onClick", "onPointerDown", "onPointerUp"):
                for c in comp.get(event, []):
                    c["target"] = p.path
    steps = p.group("Steps")
    at(steps.obj, (0.5, 1), (0, -390), (440, 70))
    for k, (name, label, method) in enumerate((("Previous", "Previous", "ClickPrevious"),
                                               ("Next", "Next", "ClickNext"))):
        steps.add(small(at(button(name, label, call(p.path, "Wraps", method)), (0, 1),
                           (240 * k, 0), (200, 70))))
    return slider


def wraps_page(p):
    """Page 8: the wrap on the preview, its tiling, offset and colour; free of charge."""
    buttons = wraps_tabs(p)
    slider = wraps_controls(p)
    colour = picker_panel(p, "WrapColor", "Wrap colour", "SetBodyColor", component="Wraps",
                          top=-500)
    p.add(small(at(button("Back", "Back", open_page("Customize")), (0, 0), (48, 48), BACK_SIZE)))
    workshop_spawn(p)
    p.component({"type": "Wraps", "vehicleParent": WORKSHOP_STAGE,
                 "colorPicker": colour.path + "/Picker", "slider": slider,
                 "activeButtonColor": CHOSEN_COLOR, "buttons": buttons})


# The performance page's options, button i selling type i: (object and label, money price of the
# first stage or of the swap, what each stage bought adds). Snow tracks cost twice their price in
# money and their price / 200 in gold.
POWER_OPTIONS = [
    ("Engine tune", 1000, 500), ("Turbo", 1500, 750), ("Exhaust", 800, 400),
    ("Grip", 1200, 600), ("Weight", 1000, 500), ("Durability", 600, 300),
    ("Diesel engine", 5000, 0), ("Snow tracks", 3000, 0),
]
# "type" names the component in data, so the option's type goes by another name.
OPTION_TYPE_FIELD = "optionType"
POWER_BARS = ["Power", "Grip", "Weight", "Durability"]
# The right column: a box's labels over its two buy buttons, the stage box above the swap box.
POWER_BOX_WIDTH = 420


def power_options(p):
    """The option buttons down the left edge, in type order."""
    column = p.group("Options")
    at(column.obj, (0, 1), (48, -170), (340, 80 * len(POWER_OPTIONS) - 10))
    for k, (label, price, increment) in enumerate(POWER_OPTIONS):
        b = button(label.replace(" ", ""), label, call(p.path, "PowerUpgrade", "ClickButon"),
                   extra=[{"type": "PowerOptionValues", "price": price,
                           "priceIncrement": increment, OPTION_TYPE_FIELD: k}])
        column.add(small(at(b, (0, 1), (0, -80 * k), (340, 70))))
    return [column.path + "/" + label.replace(" ", "") for label, *_ in POWER_OPTIONS]


def power_bars(p):
    """The four bars under the vehicle, for show only."""
    bars = p.group("Bars")
    at(bars.obj, (0.5, 0), (CENTRE, 48), (760, 60 * len(POWER_BARS) - 10), pivot=(0.5, 0))
    for k, name in enumerate(POWER_BARS):
        bars.add(small(at(text(name + "Caption", name), (0, 1), (10, -60 * k), (200, 50))))
        bars.add(at(obj(name, components=[{"type": "Slider", "minValue": 0, "maxValue": 100,
                                           "interactable": False}]),
                    (0, 1), (230, -60 * k - 5), (500, 40)))
    return {name: bars.path + "/" + name for name in POWER_BARS}


def power_box(p, name, top, labels, suffix=""):
    """A box's labels on a panel, and its buy buttons beneath: the box and its container."""
    box = p.group(name)
    at(box.obj, (1, 1), (-48, top), (POWER_BOX_WIDTH, 60 * len(labels) - 10))
    for k, label in enumerate(labels):
        box.add(small(at(text(label, ""), (0, 1), (0, -60 * k), (POWER_BOX_WIDTH, 50))))
    buy = p.group(name + "Buy")
    at(buy.obj, (1, 1), (-48, top - 60 * len(labels) - 10), (POWER_BOX_WIDTH, 150))
    for k, (method, label) in enumerate((("ClickBuyMoney", "Buy for money"),
                                         ("ClickBuyGold", "Buy for gold"))):
        buy.add(small(at(button(method[len("Click"):], label,
                                call(p.path, "PowerUpgrade", method)),
                         (0, 1), (0, -80 * k), (POWER_BOX_WIDTH, 70))))
    return box.path, buy.path, {label + suffix: box.path + "/" + label for label in labels}


def performance_page(p):
    """Page 9: staged upgrades of the selected vehicle (engine power, grip, weight, durability)
    and the diesel and snow-track swaps, bought for money or gold."""
    buttons = power_options(p)
    bars = power_bars(p)
    box, box_buy, box_texts = power_box(p, "StageBox", -170,
                                        ["Title", "Stage", "PriceMoney", "PriceGold"])
    swap, swap_buy, swap_texts = power_box(p, "SwapBox", -640,
                                           ["Title", "Description", "PriceMoney", "PriceGold"],
                                           suffix="Static")
    workshop_spawn(p)
    p.component({
        "type": "PowerUpgrade", "SelectedVehicleSpawn": p.path, "vehicleParent": WORKSHOP_STAGE,
        "sliderPower": bars["Power"], "sliderGrip": bars["Grip"], "sliderWeight": bars["Weight"],
        "sliderDurability": bars["Durability"],
        "upgradeBox": box, "upgradeBoxContainer": box_buy,
        "staticBox": swap, "staticBoxContainer": swap_buy,
        "textTitle": box_texts["Title"], "textStage": box_texts["Stage"],
        "textPriceMoney": box_texts["PriceMoney"], "textPriceGold": box_texts["PriceGold"],
        "textTitleStatic": swap_texts["TitleStatic"],
        "textDescriptionStatic": swap_texts["DescriptionStatic"],
        "textPriceMoneyStatic": swap_texts["PriceMoneyStatic"],
        "textPriceGoldStatic": swap_texts["PriceGoldStatic"],
        "activeButtonSprite": "UI/MenuActive", "buttons": buttons})
# The trailer page's tabs, by their number in TrailersController.
TRAILER_TABS = [("Trailer", "Trailer"), ("Cargo", "Cargo")]


def trailers_page(p):
    """Page 13: a trailer and a load for the selected vehicle, shown behind it as they are
    browsed, one bill for both."""
    controller = lambda method, *arg: call(p.path, "TrailersController", method, *arg)
    tabs = p.group("Tabs")
    at(tabs.obj, (0, 1), (48, -170), (260, 150))
    for k, (name, label) in enumerate(TRAILER_TABS):
        tabs.add(small(at(button(name, label, controller("ClickButton", k)),
                          (0, 1), (0, -80 * k), (260, 70))))
    option = p.add(small(at(text("OptionTitle", ""), (0.5, 1), (CENTRE, -160), (600, 50)), 30))
    item = p.add(small(at(text("ItemTitle", ""), (0.5, 1), (CENTRE, -215), (600, 60)), 36))
    browse = p.group("Browse")
    at(browse.obj, (0.5, 0), (CENTRE, 160), (440, 70))
    for k, (name, label, method) in enumerate((("Previous", "Previous", "ClickPrevious"),
                                               ("Next", "Next", "ClickNext"))):
        browse.add(small(at(button(name, label, controller(method)), (0, 1), (240 * k, 0),
                            (200, 70))))
    bill = p.group("Bill")
    at(bill.obj, (1, 1), (-48, -170), (340, 320))
    y = 0
    for row in (text("Caption", "Bill"), text("PriceMoney", "OWNED"), text("PriceGold", "OWNED"),
                button("PayMoney", "Pay with money", controller("ClickInstallMoney")),
                button("PayGold", "Pay with gold", controller("ClickInstallGold"))):
        height = 70 if "Pay" in row["name"] else 50
        bill.add(small(at(row, (0, 1), (0, -y), (340, height))))
        y += height + 10
    workshop_spawn(p)
    # The controller comes before the selectors: its first frame sets them up in its order.
    p.component({"type": "TrailersController", "ChangeTrailer": p.path, "ChangeCargo": p.path,
                 "buttons": [tabs.path + "/" + name for name, _ in TRAILER_TABS],
                 "inactiveSprite": "UI/TabInactive", "activeSprite": "UI/TabActive",
                 "optionTitle": option, "title": item,
                 "moneyPrice": bill.path + "/PriceMoney", "goldPrice": bill.path + "/PriceGold"})
    for selector in ("ChangeTrailer", "ChangeCargo"):
        p.component({"type": selector, "Swivelview": CAMERA_PATH,
                     "vehicleParent": WORKSHOP_STAGE})
# The test rig: its tests (0 the platforms, then the track pieces), one platform button a wheel in
# the order of the vehicle's wheel list, and where its objects stand on the workshop stage.
RIG_PATH = "WorkshopStage/TestRig"
RIG_TESTS = [("Platforms", "Platforms"), ("Bumps", "Bumps"), ("Twist", "Twist")]
RIG_WHEELS = [("FL", "Front left"), ("FR", "Front right"), ("RL", "Rear left"),
              ("RR", "Rear right"), ("RL2", "Rear 2 left"), ("RR2", "Rear 2 right")]
# A platform's top and a track piece's length; the piece runs from 2.5 behind its origin to 12.5
# ahead, so that its two copies, 15 apart, cover the longest wheelbase whichever one is behind.
PLATFORM_SIZE = 0.8
# The rig's colours (Resources/Workshop): yellow lifts on dark bases, a grey track with orange
# bumps, none of them a shipped body colour.
RIG_MATERIALS = {"RigPlatform": "#E8C020", "RigBase": "#262626", "RigTrack": "#505458",
                 "RigBump": "#E07018"}
TRACK_LENGTH, TRACK_BACK, TRACK_WIDTH = 15, 2.5, 3.2


def retarget(group, target):
    """Points the calls of the controls in `group` at `target`'s component."""
    for child in group.obj["children"]:
        for comp in child.get("components", []):
            for event in ("onClick", "onPointerDown", "onPointerUp"):
                for c in comp.get(event, []):
                    c["target"] = target


def test_rig_controls(p):
    """The tests along the top, the platform buttons on a side panel that slides in for the
    platform test, and the height or speed with - and + under the vehicle."""
    tests = p.group("Tests")
    at(tests.obj, (0.5, 1), (0, -170), (240 * len(RIG_TESTS) - 20, 70))
    for k, (name, label) in enumerate(RIG_TESTS):
        tests.add(small(at(button(name, label, call(p.path, "TestRig", "ClickButon", k)),
                           (0, 1), (240 * k, 0), (220, 70))))
    animator = {"type": "Animator", "states": ["SlideIn", "SlideOut"], "defaultState": "SlideOut",
                "motions": [{"state": "SlideIn", "offset": [0, 0], "seconds": 0.25},
                            {"state": "SlideOut", "offset": SLID_OUT, "seconds": 0.25}]}
    panel = p.group("Wheels", components=[{"type": "Image", "color": PANEL_COLOR}, animator])
    at(panel.obj, (1, 1), (-58, -170), (320, 60 + 80 * len(RIG_WHEELS) // 2))
    panel.add(small(at(text("Caption", "Platform"), (0.5, 1), (0, -8), (300, 40))))
    for k, (name, label) in enumerate(RIG_WHEELS):
        b = button(name, label, call(p.path, "TestRig", "ClickButtonPlatform", k))
        panel.add(small(at(b, (0, 1), (10 + 155 * (k % 2), -56 - 80 * (k // 2)), (145, 70)), 20))
    row = p.group("Value")
    at(row.obj, (0, 0), BELOW_VEHICLE, (740, 90))
    slider = slider_row(row, "TestRig")
    retarget(row, p.path)
    return ([tests.path + "/" + name for name, _ in RIG_TESTS], panel.path,
            [panel.path + "/" + name for name, _ in RIG_WHEELS], slider)


def test_rig_page(p):
    """Page 14: the selected vehicle's suspension over platforms raised under its wheels or over
    a track running beneath it, held in place meanwhile; nothing is stored."""
    buttons, panel, wheels, slider = test_rig_controls(p)
    # The vehicle stands free on its wheels; the rig's own lock holds it.
    p.component({"type": "SelectedVehicleSpawn", "Swivelview": CAMERA_PATH,
                 "vehiclesParent": WORKSHOP_STAGE, "spawningPosition": WORKSHOP_SPOT})
    p.component({"type": "FreezePositionManual"})
    p.component({"type": "SlideBox", "slideInOnStart": False, "slideInOnStartSide": False,
                 "sidePanels": [panel]})
    p.component({
        "type": "TestRig", "SlideBox": p.path, "FreezePositionManual": p.path,
        "SelectedVehicleSpawn": p.path, "vehicleParent": WORKSHOP_STAGE,
        "platform": ["%s/Platforms/Platform%d" % (RIG_PATH, k) for k in range(len(RIG_WHEELS))],
        "platformBottom": ["%s/Platforms/Base%d" % (RIG_PATH, k)
                           for k in range(len(RIG_WHEELS))],
        "test": [RIG_PATH + "/" + name for name, _ in RIG_TESTS], "slider": slider,
        "normalButtonColor": BUTTON_COLOR, "activeButtonColor": CHOSEN_COLOR,
        "normalButtonPlatformColor": BUTTON_COLOR, "activeButtonPlatformColor": CHOSEN_COLOR,
        "buttons": buttons, "buttonsPlatform": wheels})


def box(name, position, size, material, solid=True):
    """A block of the rig: drawn with the ground slab, solid unless told otherwise."""
    components = [{"type": "BoxCollider", "size": list(size)}] if solid else []
    return obj(name, position=list(position), components=components, children=[
        obj("Slab", scale=tuple(size), components=[
            {"type": "MeshFilter", "sharedMesh": "Vehicles/Meshes/GroundSlab"},
            {"type": "MeshRenderer", "sharedMaterials": ["Workshop/" + material]}])])


def rig_platform(k):
    """Platform k: its top at the platform's height, reaching down into the floor, and its base
    on the floor. The rig places both under wheel k."""
    x, z = (-1.5 + k % 2 * 3, 3 - k // 2 * 3)
    top = obj("Platform%d" % k, position=[x, 0.02, z],
              children=[box("Block", (0, -0.5, 0), (PLATFORM_SIZE, 1, PLATFORM_SIZE), "RigPlatform")])
    base = box("Base%d" % k, (x, 0.01, z), (PLATFORM_SIZE + 0.3, 0.02, PLATFORM_SIZE + 0.3),
               "RigBase", solid=False)
    return [top, base]


def rig_track(name, bumps):
    """A track piece: a plate with bumps across it, from `TRACK_BACK` behind its origin;
    `bumps` are (z along the plate, x of the bump's middle, width)."""
    middle = TRACK_LENGTH / 2 - TRACK_BACK
    parts = [box("Plate", (0, 0.03, middle), (TRACK_WIDTH, 0.06, TRACK_LENGTH), "RigTrack")]
    parts += [box("Bump%d" % k, (x, 0.12, z - TRACK_BACK), (width, 0.12, 0.4), "RigBump")
              for k, (z, x, width) in enumerate(bumps)]
    return obj(name, position=[0, 0, 0], active=False, children=parts)


def test_rig_objects():
    """The rig's tests on the workshop stage, all hidden until the test rig shows one: the
    platforms, bumps across the whole track, and bumps that take one side at a time."""
    platforms = obj("Platforms", position=[0, 0, 0], active=False,
                    children=[o for k in range(len(RIG_WHEELS)) for o in rig_platform(k)])
    across = [(z, 0, TRACK_WIDTH) for z in (1.5, 5.25, 9, 12.75)]
    sides = [(z, (-1 if k % 2 else 1) * TRACK_WIDTH / 4, TRACK_WIDTH / 2)
             for k, z in enumerate((1.5, 5.25, 9, 12.75))]
    return obj("TestRig", children=[platforms, rig_track("Bumps", across),
                                    rig_track("Twist", sides)])
# The axle shop's money price of each axle type, by its place in a model's list of the end.
FRONT_AXLE_PRICES = [0, 6000, 8000, 12000, 5000]
REAR_AXLE_PRICES = [0, 6000, 12000]
# The axle tuning page's options, in the order the page numbers them: (object, label).
AXLE_OPTIONS = [("AxisWidth", "Axle width"), ("Damping", "Damping"), ("Steering", "Steering"),
                ("ShockSize", "Shock size"), ("SpringForce", "Spring force"),
                ("Travel", "Travel"), ("Offset", "Offset")]
# The options only the rear (steering) or an ATV's rear (offset) has.
AXLE_OPTIONAL = ("Steering", "Offset")
# Its stage price pair: the first stage, and what each later one costs more.
AXLE_STAGE_PRICE = (2000, 1000)
# The label of the tab not chosen, readable on a button.
TAB_INACTIVE_TEXT = "#C8D0D8"


def column(p, name, rows, width=340, top=-170):
    """A column of texts and buttons down the right edge, each row its given height."""
    holder = p.group(name)
    at(holder.obj, (1, 1), (-48, top), (width, sum(h + 10 for _, h in rows) - 10))
    y = 0
    for row, height in rows:
        holder.add(small(at(row, (0, 1), (0, -y), (width, height))))
        y += height + 10
    return holder


def axles_sidebar(p):
    """The shop's side menu: changing the axle (this page) and tuning it."""
    bar = p.group("Sidebar")
    at(bar.obj, (0, 1), (48, -170), (260, 150))
    bar.add(small(at(button("ChangeAxle", "Change axle",
                            call(p.path, "DrivetrainController", "ClickMenuItem")),
                     (0, 1), (0, 0), (260, 70))))
    bar.add(small(at(button("Tuning", "Axle tuning", open_page("AxleTuning")),
                     (0, 1), (0, -80), (260, 70))))
    return bar


def axles_page(p):
    """Page 11: the axle types of each end of the selected vehicle, shown on it as browsed, and
    installed for money or gold."""
    shop = lambda method: call(p.path, "ChangeAxle", method)
    bar = axles_sidebar(p)
    title = p.add(small(at(text("TitleMenu", ""), (0.5, 1), (CENTRE, -160), (600, 60)), 36))
    axle = p.add(small(at(text("AxleTitle", ""), (0.5, 0), (0, 340), (600, 60)), 36))
    arrows = [p.add(small(at(button(name, label, shop("Click" + name)), (0.5, 0), (x, 340),
                             (200, 70))))
              for name, label, x in (("Previous", "Previous", -420), ("Next", "Next", 420))]
    tabs = customize_tabs(p, TAB_INACTIVE_TEXT, "ChangeAxle")
    money = column(p, "MoneyBox", [(text("PriceMoney", ""), 50),
                                   (button("InstallMoney", "Install", shop("ClickInstallMoney")),
                                    70)])
    gold = column(p, "GoldBox", [(text("PriceGold", ""), 50),
                                 (button("InstallGold", "Install with gold",
                                         shop("ClickInstallGold")), 70)], top=-340)
    workshop_spawn(p)
    p.component({"type": "ChangeAxle", "FrontRearButtons": tabs.path,
                 "vehicleParent": WORKSHOP_STAGE, "frontAxlePrices": FRONT_AXLE_PRICES,
                 "rearAxlePrices": REAR_AXLE_PRICES, "textTitle": axle,
                 "textPriceMoney": money.path + "/PriceMoney",
                 "textPriceGold": gold.path + "/PriceGold",
                 "leftArrow": arrows[0], "rightArrow": arrows[1]})
    p.component({"type": "DrivetrainController", "vehicleParent": WORKSHOP_STAGE,
                 "sidebarParent": bar.path, "activeSidebarMenuSprite": "UI/MenuActive",
                 "titleMenu": title})


def axle_tuning_page(p):
    """Page 12: the installed axle of each end tuned on one slider, within the stages bought for
    that axle type."""
    options = p.group("Options")
    at(options.obj, (0, 1), (48, -170), (260, 80 * len(AXLE_OPTIONS) - 10))
    # Button k is option k; the options an end may not have stand last, so that hiding them
    # leaves no gap.
    places = sorted(range(len(AXLE_OPTIONS)), key=lambda k: AXLE_OPTIONS[k][0] in AXLE_OPTIONAL)
    for k, (name, label) in enumerate(AXLE_OPTIONS):
        options.add(small(at(button(name, label, call(p.path, "DrivetrainTune", "ClickButon", k)),
                             (0, 1), (0, -80 * places.index(k)), (260, 70))))
    box = stage_box(p, "DrivetrainTune", width=400)
    tabs = customize_tabs(p, TAB_INACTIVE_TEXT, "DrivetrainTune")
    row = p.group("Value")
    at(row.obj, (0, 0), (340, 150), (740, 90))
    # Spring forces run to five figures and a decimal.
    slider = slider_row(row, "DrivetrainTune", target=p.path, label_width=150)
    workshop_spawn(p)
    p.component({"type": "DrivetrainTune", "SelectedVehicleSpawn": p.path,
                 "FrontRearButtons": tabs.path, "vehicleParent": WORKSHOP_STAGE,
                 "slider": slider, "textTitle": box.path + "/Title",
                 "textStage": box.path + "/Stage", "textPriceMoney": box.path + "/PriceMoney",
                 "textPriceGold": box.path + "/PriceGold", "normalButtonColor": BUTTON_COLOR,
                 "activeButtonColor": CHOSEN_COLOR,
                 "buttons": [options.path + "/" + name for name, _ in AXLE_OPTIONS],
                 "price": AXLE_STAGE_PRICE[0], "priceIncrement": AXLE_STAGE_PRICE[1]})
WHEEL_OPTIONS = [("Width", "Wheel width"), ("Radius", "Wheel radius"), ("RimSize", "Rim size")]


def stage_box(p, component, width=340):
    """The stage box down the right edge: the end's title, the level to buy next and its prices,
    and the two ways to pay, calling `component` on the page."""
    pay = lambda method: call(p.path, component, method)
    return column(p, "StageBox", [
        (text("Title", ""), 50), (text("Stage", ""), 50), (text("PriceMoney", ""), 50),
        (text("PriceGold", ""), 50),
        (button("BuyMoney", "Buy for money", pay("BuyStageMoney")), 70),
        (button("BuyGold", "Buy for gold", pay("BuyStageGold")), 70)], width=width)


def wheels_page(p):
    """Page 10: the width, radius and rim size of the front or rear wheels on one slider, each
    end bought up in stages."""
    page = lambda method, *arg: call(p.path, "WheelsAndTires", method, *arg)
    tabs = p.group("FrontRear")
    at(tabs.obj, (0, 1), (48, -170), (420, 70))
    for k, name in enumerate(("Front", "Rear")):
        tabs.add(small(at(button(name, name, page("Click" + name)), (0, 1), (220 * k, 0),
                          (200, 70))))
    tabs.component({"type": "FrontRearButtons", "front": tabs.path + "/Front",
                    "rear": tabs.path + "/Rear", "activeBg": "UI/TabActive",
                    # The chosen end's label in yellow, the other's in a light grey.
                    "inactiveBg": "UI/TabInactive", "activeTextColor": "#FFD060",
                    "inactiveTextColor": "#D0D6DC"})
    options = p.group("Options")
    at(options.obj, (0, 1), (48, -270), (260, 80 * len(WHEEL_OPTIONS) - 10))
    for k, (name, label) in enumerate(WHEEL_OPTIONS):
        options.add(small(at(button(name, label, page("ClickButon", k)), (0, 1), (0, -80 * k),
                             (260, 70))))
    row = p.group("Value")
    at(row.obj, (0.5, 0), (CENTRE, 170), (740, 90), pivot=(0.5, 0))
    slider = slider_row(row, "WheelsAndTires", target=p.path)
    box = stage_box(p, "WheelsAndTires")
    workshop_spawn(p)
    p.component({"type": "WheelsAndTires", "SelectedVehicleSpawn": p.path,
                 "FrontRearButtons": tabs.path, "vehicleParent": WORKSHOP_STAGE,
                 "slider": slider, "textTitle": box.path + "/Title",
                 "textStage": box.path + "/Stage", "textPriceMoney": box.path + "/PriceMoney",
                 "textPriceGold": box.path + "/PriceGold", "normalButtonColor": BUTTON_COLOR,
                 "activeButtonColor": CHOSEN_COLOR,
                 "buttons": [options.path + "/" + name for name, _ in WHEEL_OPTIONS],
                 "price": 1500, "priceIncrement": 1000})


# The workshop's floor: its top at the stage's height, as wide and long as its slab.
WORKSHOP_FLOOR = 20


def workshop_backdrop(name):
    """The workshop's bay: the floor the selected vehicle is seen on (the stage carries its
    collider)."""
    floor = obj("Floor", position=[0, -0.5, 0],
                children=[floor_slab(WORKSHOP_FLOOR, WORKSHOP_FLOOR)])
    return obj(name, position=[0, 0, 0], children=[floor])


def workshop_stage():
    """The holder of the vehicle a workshop page shows, its pose, and the ground under it: the
    vehicle is made while the page switch still hides the bay, and stands on its wheels from its
    first frame."""
    ground = obj("Ground", position=[0, -0.5, 0], components=[
        {"type": "BoxCollider", "size": [WORKSHOP_FLOOR, 1, WORKSHOP_FLOOR]}])
    return obj("WorkshopStage", position=[0, 0, 0], children=[
        obj("Vehicle"), obj("Spot", position=[0, 1, 0], components=[{"type": "MeshRenderer"}]),
        ground, test_rig_objects()])


def floor_slab(width, length):
    """What draws a floor collider of that size: the vehicles' unit ground slab, scaled."""
    return obj("Slab", scale=(width, 1, length), components=[
        {"type": "MeshFilter", "sharedMesh": "Vehicles/Meshes/GroundSlab"},
        {"type": "MeshRenderer", "sharedMaterials": ["Vehicles/Materials/ground"]}])


def showroom_backdrop(name):
    """A dealership page's backdrop: the stage of the shown model and a floor for it to stand
    on."""
    floor = obj("Floor", position=[0, -0.5, 0],
                components=[{"type": "BoxCollider", "size": [20, 1, 20]}],
                children=[floor_slab(20, 20)])
    return obj(name, position=[0, 0, 0], children=[obj("Stage"), floor])


def owned_vehicles():
    """The owned-vehicle list, read from the store when the garage loads."""
    return obj("OwnedVehicles", components=[{"type": "OwnedVehicles"}])


def garage_camera():
    """The orbit camera around the shown vehicle, and the glide between the row's vehicles."""
    camera = obj(CAMERA_PATH, position=[0, 3, -8], components=[
        {"type": "Camera"},
        {"type": "Swivelview", "target": "GarageRow/SpawningPosition", "distance": 8,
         "targetDistance": 8, "initialAngleX": 120,
         "initialAngleY": 15},
        {"type": "MoveGarageCamera", "mainCamera": CAMERA_PATH,
         "OwnedVehiclesController": ROW_PAGE},
    ])
    camera["tag"] = "MainCamera"
    return camera


def garage_row():
    """The row's vehicles, the pose of slot 0, the floor they stand on and the catalogue."""
    marker = {"type": "MeshRenderer"}
    floor = obj("Floor", position=[45, -0.5, 0],
                components=[{"type": "BoxCollider", "size": [120, 1, 40]}],
                children=[floor_slab(120, 40)])
    return obj("GarageRow", children=[
        obj("Vehicles"), obj("SpawningPosition", position=[0, 1, 0], components=[marker]),
        floor, {"prefab": "Vehicles/VehicleScene"}])


def write_hub_resources():
    write_json(os.path.join(RES, "UI", "index.json"),
               {name: {"type": "Sprite", "texture": "UI/" + name, "rect": [96, 96]}
                for name in list(LEVEL_IMAGES) + WORKSHOP_SPRITES})
    write_json(os.path.join(RES, "Workshop", "index.json"),
               {name: {"type": "Material", "shader": "Custom/Part", "colors": {"_Color": color},
                       "textures": {"_DecalTex2": {}}} for name, color in RIG_MATERIALS.items()})


# ---------------------------------------------------------------- getting more

def get_more_page(p):
    """Page 15, which the not-enough dialog's OK opens: what the game has for getting more, a
    rewarded video that pays money and a gift code from the maker for money or gold."""
    p.add(text("Info", "Watch a video for 150 money, or enter a gift code for money or gold."))
    p.add(button("WatchVideo", "Watch a video",
                 call(MANAGER, "RewardedVideoAds", "ClickWatchVideo")))
    p.add(button("GiftCode", "Enter a gift code", call(MANAGER, "Dialogs", "ShowCodeDialog")))


# ---------------------------------------------------------------- dialogs and loading

def dialogs():
    message = obj("Dialog", children=[
        text("Text", ""),
        button("OK", "OK", dialogs_call("ClickOK")),
    ])
    customize = obj("CustomizeDialog", children=[
        text("Text", ""),
        button("Exit", "Exit", dialogs_call("ClickExit")),
        button("Stay", "Stay", dialogs_call("ClickStay")),
    ])
    rate = obj("RateDialog", children=[
        text("Text", "Enjoying Off-road? Rate it in the store!"),
        button("Rate", "Rate", dialogs_call("ClickRate")),
        button("No", "No, thanks", dialogs_call("ClickRateNo")),
    ])
    rate_no = obj("RateNoDialog", children=[
        text("Text", "Shall we ask you again another time?"),
        button("Later", "Later", dialogs_call("ClickStay")),
        button("DontAsk", "Don't ask again", dialogs_call("ClickDontask")),
    ])
    enter_code = enter_code_dialog()
    loading_game = obj("LoadingGame", children=[
        text("Text", "Loading..."),
        obj("Tip", components=[
            {"type": "LoadingMessages", "image": DIALOGS_PATH + "/LoadingGame/Tip/Image",
             "message": DIALOGS_PATH + "/LoadingGame/Tip/Message", "images": [],
             "messages": LOADING_TIPS},
        ], children=[
            dict(obj("Image", components=[{"type": "Image"}]), _size=(96, 96)),
            dict(text("Message", "", size=30), _size=(1000, 96)),
        ]),
        dict(obj("Wheel", components=[{"type": "Image"}, {"type": "LoadingWheel"}]),
             _size=(96, 96)),
    ])
    return obj("Dialogs", active=False, children=[
        arrange_dialog(d) for d in (message, customize, rate, rate_no, enter_code, loading_game)])


def dialogs_component():
    d = DIALOGS_PATH + "/"
    return {
        "type": "Dialogs",
        "SceneController": MANAGER,
        "dialogCanvas": DIALOGS_PATH,
        "dialog": d + "Dialog",
        "text": d + "Dialog/Text",
        "customizeDialog": d + "CustomizeDialog",
        "customizeText": d + "CustomizeDialog/Text",
        "rateDialog": d + "RateDialog",
        "rateNoDialog": d + "RateNoDialog",
        "enterCodeDialog": d + "EnterCodeDialog",
        "loadingGame": d + "LoadingGame",
        "content": DIALOG_CONTENT,
    }


def loading():
    # Stretched over the screen, so that while it shows no tap reaches the page beneath.
    image = obj("Image", components=[
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": "#101010"}])
    return obj("Loading", active=False, children=[image])


# ---------------------------------------------------------------- online services

SERVICES = "Services"
ENTER_CODE_PATH = DIALOGS_PATH + "/EnterCodeDialog"


def services():
    """The start-up ping, the news flag and the gift codes. They sit on an object of their own
    that stays active while the garage is loaded, so closing the enter-code dialog does not stop
    a gift-code request (the splash loader is another scene: the ping does not read it)."""
    return obj(SERVICES, components=[
        {"type": "ServerAppSettings"},
        {"type": "ServerSettings"},
        {"type": "CodeSubmit", "field": ENTER_CODE_PATH + "/Code",
         "response": ENTER_CODE_PATH + "/Response"},
    ])


def enter_code_dialog():
    code_submit = lambda method: call(SERVICES, "CodeSubmit", method)
    return obj("EnterCodeDialog", children=[
        text("Text", "Enter a gift code"),
        obj("Code", components=[{"type": "InputField", "characterLimit": 32}]),
        text("Response", ""),
        button("Submit", "Submit", code_submit("ClickSubmit")),
        button("Close", "Close", code_submit("ClickClose")),
    ])


def news(p):
    """The main menu's news button, hidden until the server says there is news."""
    news_button = p.add(button("News", "News", call(p.path, "News", "ClickNews")))
    p.component({"type": "News", "newsButton": news_button})


def link_buttons(p):
    """The privacy policy, terms of service and contact buttons of the settings page."""
    for name, label, component, method in (
            ("Privacy", "Privacy policy", "ClickWeb", "ClickPrivacyPolicy"),
            ("Terms", "Terms of service", "ClickWeb", "ClickTermsOfService"),
            ("Contact", "Contact us", "Contact", "ClickContact")):
        p.add(button(name, label, call(p.path + "/" + name, component, method),
                     extra=[{"type": component}]))


# ---------------------------------------------------------------- ads

# The ad network's unit and game identifiers; in this build the SDK runs its test network.
ADS = {
    "testMode": True,
    "androidInterstitialId": "offroad-garage-interstitial",
    "testInterstitialId": "test-interstitial",
}
REWARDED_GAME_ID = "offroad-rewarded"


def ads():
    """The interstitials' owner and pacer; it outlives scene loads, a later copy removes itself."""
    return obj("Ads", components=[dict(type="AdsController", **ADS), {"type": "AdsManager"}])


def rewarded_videos():
    return {"type": "RewardedVideoAds", "gameId": REWARDED_GAME_ID}


# ---------------------------------------------------------------- the page list

# One row per page: (object name, title, backdrop, garage row shown, builder). A page's number is
# its position and never changes: buttons and components name pages by number. 0 (main menu),
# 8 (wraps) and 32 (career levels) are fixed; 16 to 21 are the other kinds' dealership pages;
# pages 1 and 22 to 31 are free for later pages. A builder
# takes the page (a scene_json.Node) and adds its widgets and components; the title and the
# Back button come with every page.
PAGES = [
    ("MainMenu", None, HALL, True, main_menu),
    # The garage row's page before the row went onto the main menu; free now.
    ("Page1", None, NO_BACKDROP, False, None),
    ("Dealership", "Dealership", SHOWROOM, False, dealership_page),
    ("Workshop", "Workshop", WORKSHOP, False, workshop_page),
    ("Worlds", "Worlds", MAP, False, worlds_page),
    ("Settings", "Settings", HALL, True, settings_page),
    ("Online", "Online", MAP, False, online_page),
    ("Customize", "Customize", WORKSHOP, False, customize_page),
    ("Wraps", "Wraps", WORKSHOP, False, wraps_page),
    ("Performance", "Performance", WORKSHOP, False, performance_page),
    ("Wheels", "Wheels and tires", WORKSHOP, False, wheels_page),
    ("Axles", "Axles", WORKSHOP, False, axles_page),
    ("AxleTuning", "Axle tuning", WORKSHOP, False, axle_tuning_page),
    ("Trailers", "Trailers", WORKSHOP, False, trailers_page),
    ("TestRig", "Test rig", WORKSHOP, False, test_rig_page),
    ("Gold", "Get more", HALL, True, get_more_page),
] + [(name, title, SHOWROOMS[name], False, dealership_page)
     for name, title, *_ in DEALERSHIPS[1:]] + [
    ("Page%d" % n, None, NO_BACKDROP, False, None) for n in range(15 + len(DEALERSHIPS), 32)] + [
    ("CareerLevels", "Career", MAP, False, career_levels_page),
]
PAGE = {name: number for number, (name, *_) in enumerate(PAGES)}
assert PAGE["MainMenu"] == 0 and PAGE["Wraps"] == 8 and PAGE["CareerLevels"] == 32
assert PAGE["DealershipATV"] == 16 and len(PAGES) == 33
# The page numbers for the game's code and tests.
PAGES_HEADER = os.path.join(os.path.dirname(CONTENT), "core", "GaragePages.h")


def write_pages_header():
    lines = ["#pragma once",
             "// The garage's pages by number, written by content/tools/make_garage.py from its",
             "// page list (a page's number is its place there); run it after changing the list.",
             "",
             "namespace GaragePage {",
             ""]
    lines += ["inline constexpr int %s = %d;" % (name, n) for n, (name, *_) in enumerate(PAGES)]
    lines += ["inline constexpr int kCount = %d;" % len(PAGES),
              "",
              "// Each page's object, by number, one a line.",
              "// clang-format off",
              "inline constexpr const char* kObjects[kCount] = {"]
    lines += ['    "%s/%s",' % (PAGES_PATH, name) for name, *_ in PAGES]
    lines += ["};", "// clang-format on", "", "}  // namespace GaragePage", ""]
    with open(PAGES_HEADER, "w") as f:
        f.write("\n".join(lines))


# ---------------------------------------------------------------- scenes

def touch_area():
    """Beneath the pages: a drag that starts here orbits the garage camera."""
    return obj("TouchArea", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                                        {"type": "Image", "color": "#FFFFFF00"},
                                        {"type": "TouchAreaCamera"}])


def garage_scene():
    pages = [page(n, name, title, builder) for n, (name, title, _, _, builder) in enumerate(PAGES)]
    # FirstStart starts before Dialogs: the rate dialog it shows must outlive the host's
    # own start, which hides its dialogs.
    manager = obj(MANAGER, components=[
        {"type": "FirstStart"},
        {"type": "SceneController",
         "scenes": [PAGES_PATH + "/" + name for name, *_ in PAGES],
         "startScene": PAGE["MainMenu"],
         "loadingCanvas": LOADING_PATH,
         "loadingImage": LOADING_PATH + "/Image"},
        {"type": "SwitchGarageScene", "SceneController": MANAGER},
        {"type": "ShowEnvironment", "SceneController": MANAGER,
         "environments": ["Environment/" + b for b in BACKDROPS],
         "scenesShow": [backdrop for _, _, backdrop, _, _ in PAGES]},
        {"type": "ShowGarage", "SceneController": MANAGER, "garage": "GarageRow",
         "hiddenScenes": [n for n, (_, _, _, row, _) in enumerate(PAGES) if not row]},
        {"type": "ShowGoldScene", "SceneController": MANAGER, "goldScene": PAGE["Gold"]},
        dialogs_component(),
        rewarded_videos(),
    ])
    music = obj("Music", components=[
        {"type": "AudioSource", "clip": "Audio/GarageMusic", "loop": True, "playOnAwake": True},
        {"type": "Music"},
    ])
    environment = obj("Environment", children=[
        showroom_backdrop(b) if b.startswith(BACKDROPS[SHOWROOM])
        else workshop_backdrop(b) if b == BACKDROPS[WORKSHOP] else obj(b, position=[0, 0, 0])
        for b in BACKDROPS])
    row = garage_row()
    canvas = obj("Canvas", components=[{"type": "Canvas"}, {"type": "RectTransform"}],
                 children=[touch_area(), obj("Pages", children=pages), customize_templates(),
                           dialogs(), loading()])
    return [obj("EventSystem", components=[{"type": "EventSystem"}]), manager, music,
            environment, workshop_stage(), row, garage_camera(), owned_vehicles(), canvas, services(), ads()]


def splash_scene():
    title = obj("Title", components=[
        {"type": "RectTransform", "sizeDelta": [600, 120]},
        {"type": "Text", "text": "Off-road", "fontSize": 64, "alignment": "MiddleCenter"},
    ])
    canvas = obj("Canvas", components=[{"type": "Canvas"}, {"type": "RectTransform"}],
                 children=[title])
    # Data clears the vehicle choice once a run, here; the garage keeps it across its starts.
    return [obj("SplashLoad", components=[{"type": "Data"}, {"type": "SplashLoad"}]), canvas]


def write_localization():
    # One table per language: phrase name to text.
    for index, language in enumerate(("English", "Portuguese")):
        table = {name: texts[index] for name, texts in PHRASES.items()}
        write_json(os.path.join(CONTENT, "Localization", language + ".json"), table,
                   ascii_only=False)


def write_build_list():
    # The vehicle generator appends its scenes; this one keeps them and leads the list ("Game" is
    # written by make_game.py).
    build_file = os.path.join(SCENES, "build.json")
    with open(build_file) as f:
        build = json.load(f)
    rest = [s for s in build.get("scenes", []) if s not in ("Splash", "Garage", "Game")]
    build["scenes"] = ["Splash", "Garage", "Game"] + rest
    write_json(build_file, build)


def main():
    write_objects(os.path.join(SCENES, "Splash.json"), splash_scene())
    write_objects(os.path.join(SCENES, "Garage.json"), garage_scene())
    write_pages_header()
    write_hub_resources()
    write_json(os.path.join(RES, "Audio", "index.json"),
               {"GarageMusic": {"type": "AudioClip", "length": 180}})
    write_localization()
    write_build_list()


if __name__ == "__main__":
    main()
