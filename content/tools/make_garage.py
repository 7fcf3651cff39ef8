#!/usr/bin/env python3
"""Writes the start of the game: the splash scene, the garage scene with all of its pages,
dialogs, loading layers, backdrops and music, the localisation tables, the page numbers for the
code (core/GaragePages.h), and puts "Splash" first and "Garage" second in scenes/build.json. The
output is committed; run it again after changing this file:

    python3 content/tools/make_garage.py

A page is one row of PAGES: its number is its position, its object is Canvas/Pages/<name>,
and its content comes from the builder the row names, which adds it through the page's `Node`. Buttons call component methods
through bindings in data (`call`); every page but the main menu has a Back button.
"""

import json
import os

from scene_json import (BUTTON_COLOR, CONTENT, PANEL_COLOR, RES, SCENES, Node, arrange_dialog,
                        button, call, is_group, lay_out, obj, place, rect, text, write_json,
                        write_objects)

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


def arrange(page_obj):
    """Places a page's widgets: its groups (a world tile, the level buttons) stand on panels
    of their own with their children laid inside them."""
    children = page_obj.get("children", [])
    content = [c for c in children if c["name"] not in ("Title", "Back")]
    for c in content:
        if is_group(c):
            c.setdefault("components", []).append({"type": "Image", "color": PANEL_COLOR})
    lay_out(content, CONTENT_WIDTH, top=CONTENT_TOP, by_kind=True)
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
    if number != PAGE["MainMenu"]:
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
    p.add(button("Garage", "Garage", open_page("Garage")))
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
ROW_PAGE = PAGES_PATH + "/Garage"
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


def garage_row_page(p):
    """Page 1: the owned vehicles in a row, the arrows that list them, wash and lights."""
    row = lambda method: call(p.path, "OwnedVehiclesController", method)
    previous = p.add(button("Previous", ">", row("PreviousVehicle")))
    following = p.add(button("Next", "<", row("NextVehicle")))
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


def online_page(p):
    """Page 6: the public room, played on the first world."""
    world_tile(p, "Room", "Public room: Forest", *WORLDS[0][2:5], False, online=True)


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

# The stage stands in the showroom backdrop, so the shown model is there only on the page.
DEALERSHIP_STAGE = "Environment/" + BACKDROPS[SHOWROOM] + "/Stage"
# Money price of each truck of the catalogue, by catalogue index (Pickup, Suv); the first start's
# 33000 buys the cheaper one.
TRUCK_PRICES = [30000, 48000]


def dealership_page(p):
    """Page 2: the trucks one at a time, with the price in money and in gold."""
    dealer = lambda method: call(p.path, "GarageController", method)
    price_money = p.add(text("PriceMoney", ""))
    price_gold = p.add(text("PriceGold", ""))
    p.add(button("Previous", "Previous", dealer("PreviousVehicle")))
    p.add(button("Next", "Next", dealer("NextVehicle")))
    p.add(button("BuyMoney", "Buy for money", dealer("BuyVehicleMoney")))
    p.add(button("BuyGold", "Buy for gold", dealer("BuyVehicleGold")))
    p.component({
        "type": "GarageController",
        "Swivelview": CAMERA_PATH,
        "SceneController": MANAGER,
        "vehiclesParent": DEALERSHIP_STAGE,
        "vehicleType": "Truck",
        "price": TRUCK_PRICES,
        "priceCoins": price_money,
        "priceGold": price_gold,
    })


def floor_slab(width, length):
    """What draws a floor collider of that size: the vehicles' unit ground slab, scaled."""
    return obj("Slab", scale=(width, 1, length), components=[
        {"type": "MeshFilter", "sharedMesh": "Vehicles/Meshes/GroundSlab"},
        {"type": "MeshRenderer", "sharedMaterials": ["Vehicles/Materials/ground"]}])


def showroom_backdrop():
    """The dealership's backdrop: the stage of the shown model and a floor for it to stand on."""
    floor = obj("Floor", position=[0, -0.5, 0],
                components=[{"type": "BoxCollider", "size": [20, 1, 20]}],
                children=[floor_slab(20, 20)])
    return obj(BACKDROPS[SHOWROOM], position=[0, 0, 0], children=[obj("Stage"), floor])


def owned_vehicles():
    """The owned-vehicle list, read from the store when the garage loads."""
    return obj("OwnedVehicles", components=[{"type": "OwnedVehicles"}])


def garage_camera():
    """The orbit camera around the shown vehicle, and the glide between the row's vehicles."""
    camera = obj(CAMERA_PATH, position=[0, 3, -8], components=[
        {"type": "Camera"},
        {"type": "Swivelview", "target": "GarageRow/SpawningPosition", "distance": 8,
         "targetDistance": 8, "initialAngleX": 30,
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
                for name in LEVEL_IMAGES})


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
# 8 (wraps) and 32 (career levels) are fixed; pages 16 to 31 are free for later pages. A builder
# takes the page (a scene_json.Node) and adds its widgets and components; the title and the
# Back button come with every page.
PAGES = [
    ("MainMenu", None, HALL, True, main_menu),
    ("Garage", "Garage", HALL, True, garage_row_page),
    ("Dealership", "Dealership", SHOWROOM, False, dealership_page),
    ("Workshop", "Workshop", WORKSHOP, False, None),
    ("Worlds", "Worlds", MAP, False, worlds_page),
    ("Settings", "Settings", HALL, True, settings_page),
    ("Online", "Online", MAP, False, online_page),
    ("Customize", "Customize", WORKSHOP, False, None),
    ("Wraps", "Wraps", WORKSHOP, False, None),
    ("Performance", "Performance", WORKSHOP, False, None),
    ("Wheels", "Wheels and tires", WORKSHOP, False, None),
    ("Axles", "Axles", WORKSHOP, False, None),
    ("AxleTuning", "Axle tuning", WORKSHOP, False, None),
    ("Trailers", "Trailers", WORKSHOP, False, None),
    ("TestRig", "Test rig", WORKSHOP, False, None),
    ("Gold", "Gold", HALL, True, None),
] + [("Page%d" % n, None, NO_BACKDROP, False, None) for n in range(16, 32)] + [
    ("CareerLevels", "Career", MAP, False, career_levels_page),
]
PAGE = {name: number for number, (name, *_) in enumerate(PAGES)}
assert PAGE["MainMenu"] == 0 and PAGE["Wraps"] == 8 and PAGE["CareerLevels"] == 32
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
        {"type": "Data"},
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
        showroom_backdrop() if b == BACKDROPS[SHOWROOM] else obj(b, position=[0, 0, 0])
        for b in BACKDROPS])
    row = garage_row()
    canvas = obj("Canvas", components=[{"type": "Canvas"}, {"type": "RectTransform"}],
                 children=[touch_area(), obj("Pages", children=pages), dialogs(), loading()])
    return [obj("EventSystem", components=[{"type": "EventSystem"}]), manager, music,
            environment, row, garage_camera(), owned_vehicles(), canvas, services(), ads()]


def splash_scene():
    title = obj("Title", components=[
        {"type": "RectTransform", "sizeDelta": [600, 120]},
        {"type": "Text", "text": "Off-road", "fontSize": 64, "alignment": "MiddleCenter"},
    ])
    canvas = obj("Canvas", components=[{"type": "Canvas"}, {"type": "RectTransform"}],
                 children=[title])
    return [obj("SplashLoad", components=[{"type": "SplashLoad"}]), canvas]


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
