#!/usr/bin/env python3
"""Writes the start of the game: the splash scene, the garage scene with all of its pages,
dialogs, loading layers, backdrops and music, the localisation tables, and puts "Splash" first
and "Garage" second in scenes/build.json. The output is committed; run it again after changing
this file:

    python3 content/tools/make_garage.py

A page is one entry of PAGES: its number is its position, its object is Canvas/Pages/<name>,
and its content comes from the function named in the entry. Buttons call component methods
through bindings in data (`call`); every page but the main menu has a Back button.
"""

import json
import os

from scene_json import (BUTTON_SIZE, CONTENT, RES, SCENES, arrange_dialog, button, call, kinds, obj,
                        place, rect, text, write_json, write_objects)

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

# The page list: (name, title, backdrop, garage row shown). The numbers 0 (main menu),
# 8 (wraps) and 32 (career levels) are fixed; pages 16 to 31 are free for later pages.
PAGES = [
    ("MainMenu", None, HALL, True),
    ("Garage", "Garage", HALL, True),
    ("Dealership", "Dealership", SHOWROOM, False),
    ("Workshop", "Workshop", WORKSHOP, False),
    ("Worlds", "Worlds", MAP, False),
    ("Settings", "Settings", HALL, True),
    ("Online", "Online", MAP, False),
    ("Customize", "Customize", WORKSHOP, False),
    ("Wraps", "Wraps", WORKSHOP, False),
    ("Performance", "Performance", WORKSHOP, False),
    ("Wheels", "Wheels and tires", WORKSHOP, False),
    ("Axles", "Axles", WORKSHOP, False),
    ("AxleTuning", "Axle tuning", WORKSHOP, False),
    ("Trailers", "Trailers", WORKSHOP, False),
    ("TestRig", "Test rig", WORKSHOP, False),
    ("Gold", "Gold", HALL, True),
] + [("Page%d" % n, None, NO_BACKDROP, False) for n in range(16, 32)] + [
    ("CareerLevels", "Career", MAP, False),
]
PAGE = {name: number for number, (name, *_) in enumerate(PAGES)}
assert PAGE["MainMenu"] == 0 and PAGE["Wraps"] == 8 and PAGE["CareerLevels"] == 32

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


# ---------------------------------------------------------------- widgets

# The places of titles, Back buttons and controls on a page, in the 1920 x 1080 reference units
# (the widgets, their colours and arrange_dialog() are in scene_json). arrange() gives every
# widget of a page that has no place yet the one its kind and name call for.
TITLE_SIZE = 64
BACK_SIZE = (260, 90)
ROW_STEP = 116
CONTROLS = ("Button", "Dropdown", "InputField", "Slider", "Toggle")


def arrange(children):
    """Places a page's widgets: the title across the top, the Back button at the lower left,
    texts and groups of texts in a row under the title, and the controls in one column (two when
    there are more than six) in the middle, each drop-down's label to its left."""
    controls = [c for c in children if kinds(c) & set(CONTROLS) and c["name"] not in
                ("Back", "Title")]
    columns = 2 if len(controls) > 6 else 1
    rows = (len(controls) + columns - 1) // columns
    for i, c in enumerate(controls):
        column, row = i // rows, i % rows
        x = 0 if columns == 1 else (column - 0.5) * (BUTTON_SIZE[0] + 380)
        y = (rows - 1) * ROW_STEP / 2 - row * ROW_STEP - 40
        place(c, rect(position=(x, y), size=BUTTON_SIZE))
        for child in c.get("children", []):
            if child["name"] == "Label" and kinds(c) & {"Dropdown", "Slider", "Toggle"}:
                place(child, rect(anchor=(0, 0.5), position=(-24, 0), size=(340, 80),
                                  pivot=(1, 0.5)))
                for comp in child["components"]:
                    if comp["type"] == "Text":
                        comp["alignment"] = "MiddleRight"
    texts = [c for c in children if not kinds(c) & set(CONTROLS) and c["name"] != "Title"]
    for i, c in enumerate(texts):
        x = (i - (len(texts) - 1) / 2) * 520
        place(c, rect(anchor=(0.5, 1), position=(x, -190), size=(500, 70), pivot=(0.5, 1)))
        members = c.get("children", [])
        for j, m in enumerate(members):
            mx = (j - (len(members) - 1) / 2) * 340
            place(m, rect(position=(mx, 0), size=(320, 70)))
        if members:
            c["components"][0]["sizeDelta"] = [340 * len(members), 70]
    for c in children:
        if c["name"] == "Title":
            place(c, rect(anchor=(0.5, 1), position=(0, -48), size=(1400, 120), pivot=(0.5, 1)))
            # A title may be a button (the settings title counts taps) with its label inside.
            for comp in c["components"] + [comp for child in c.get("children", [])
                                            for comp in child["components"]]:
                if comp["type"] == "Text":
                    comp["fontSize"] = TITLE_SIZE
                if comp["type"] == "Image":
                    comp["color"] = "#00000000"
        if c["name"] == "Back":
            place(c, rect(anchor=(0, 0), position=(48, 48), size=BACK_SIZE, pivot=(0, 0)))
    return children


def open_page(page):
    """Opens a page and makes its Back button return to the page it leaves."""
    return call(MANAGER, "SwitchGarageScene", "SwitchScene", PAGE[page])


def back_button():
    return button("Back", "Back", call(MANAGER, "SceneController", "ClickBack"))


def dialogs_call(method):
    return call(MANAGER, "Dialogs", method)


# ---------------------------------------------------------------- pages

def main_menu():
    balance = obj("Balance", children=[
        text(name, "0", extra=[{"type": "UI_Money", MONEY_TYPE_FIELD: name}])
        for name in ("Money", "Gold", "XP")])
    vehicle_guard = call(PAGES_PATH + "/MainMenu", "ConditionSceneClick",
                         "SwitchSceneHaveVehicle", PAGE["Workshop"])
    return [
        text("Title", "Off-road"),
        balance,
        # A rewarded video that pays defaultMoneyToGive.
        button("FreeMoney", "Free money", call(MANAGER, "RewardedVideoAds", "ClickWatchVideo")),
        button("Garage", "Garage", open_page("Garage")),
        button("Dealership", "Dealership", open_page("Dealership")),
        button("Workshop", "Workshop", vehicle_guard),
        button("Worlds", "Worlds", open_page("Worlds")),
        button("Settings", "Settings", open_page("Settings")),
        button("Online", "Online", open_page("Online")),
    ]


def main_menu_components():
    return [
        {"type": "MainMenuFirstDialog"},
        {"type": "QuitOnEscapeOrBack"},
        {"type": "ConditionSceneClick", "SceneController": MANAGER,
         "vehicleParent": VEHICLES_PATH},
    ]


def settings():
    here = PAGES_PATH + "/Settings/"
    controls = []
    for name, component, entries in SETTINGS:
        controls.append(obj(name, components=[
            {"type": "Dropdown", "options": entries, "value": 0},
            {"type": component},
        ], children=[text("Label", name)]))
    controls.append(obj("Username", components=[
        {"type": "InputField", "characterLimit": 20},
        {"type": "SettingsUsername"},
    ]))
    # Seven taps on the title open the gift-code dialog.
    title = button("Title", "Settings", call(here + "Title", "ClickToEnter", "Click"),
                   extra=[{"type": "ClickToEnter"}])
    return [title] + controls + [back_button()]


def page(number, name, title):
    # Authored as the switcher shows them at the start: only the main menu.
    hidden = False if number != PAGE["MainMenu"] else None
    if name == "MainMenu":
        return obj(name, components=main_menu_components() + news_components(),
                   children=arrange(main_menu() + news_children()))
    if name == "Settings":
        return obj(name, children=arrange(settings() + link_buttons()), active=hidden)
    if name in HUB_PAGES:
        components, children = HUB_PAGES[name]()
        return obj(name, components=components,
                   children=arrange([text("Title", title)] + children + [back_button()]),
                   active=hidden)
    children = [text("Title", title)] if title else []
    return obj(name, children=arrange(children + [back_button()]), active=hidden)


# ---------------------------------------------------------------- garage row, worlds, levels

CAMERA_PATH = "MainCamera"
ROW_PAGE = PAGES_PATH + "/Garage"
WORLDS_PAGE = PAGES_PATH + "/Worlds"
# Level button images, entries of Resources/UI/index.json.
LEVEL_IMAGES = {"LevelLocked": "#5A5A5A", "LevelUnlocked": "#3C8C3C"}
LEVELS_PER_PAGE = 10

# The world tiles: (object, title, world number, XP that opens it, gold price, career tile).
WORLDS = [
    ("Forest", "Forest", 0, 0, 0, False),
    ("Canyon", "Canyon", 1, 1000, 50, False),
    ("Swamp", "Swamp", 2, 3000, 100, False),
    ("Career", "Career: Forest", 0, 0, 0, True),
]


def garage_row_page():
    """Page 1: the owned vehicles in a row, the arrows that list them, wash and lights."""
    here = ROW_PAGE + "/"
    row = lambda method: call(ROW_PAGE, "OwnedVehiclesController", method)
    controller = {
        "type": "OwnedVehiclesController",
        "Swivelview": CAMERA_PATH,
        "MoveGarageCamera": CAMERA_PATH,
        "vehiclesParent": VEHICLES_PATH,
        "spawningPosition": "GarageRow/SpawningPosition",
        "environment": "Environment/" + BACKDROPS[HALL],
        "previousButton": here + "Previous",
        "nextButton": here + "Next",
        "washButton": here + "Wash",
        "toggleLightsButton": here + "Lights",
    }
    return [controller], [
        button("Previous", ">", row("PreviousVehicle")),
        button("Next", "<", row("NextVehicle")),
        button("Wash", "WASH: $250", row("ClickWashCar")),
        button("Lights", "Lights", row("ClickToggleLights")),
    ]


def world_tile(name, title, terrain, xp, gold, career):
    here = WORLDS_PAGE + "/" + name + "/"
    toggles = [obj(choice, components=[{"type": "Toggle", "isOn": choice == "Day",
                                        "group": here + "DayNight"}],
                   children=[text("Label", choice)])
               for choice in ("Day", "Night")]
    play = button("Play", "Play", call(WORLDS_PAGE + "/" + name, "ShowLocked", "ClickPlay"))
    day_night = obj("DayNight", components=[{"type": "ToggleGroup"}], children=toggles + [play])
    locked = obj("Locked", children=[
        text("XPPrice", ""),
        text("GoldPrice", ""),
        button("UnlockGold", "Open for gold",
               call(WORLDS_PAGE + "/" + name, "ShowLocked", "UnlockWorld")),
    ])
    tile = {"type": "ShowLocked", "SceneController": MANAGER, "terrainNumber": terrain,
            "xpToUnlock": xp, "goldPrice": gold, "showLocked": here + "Locked",
            "dayNight": here + "DayNight", "xpPrice": here + "Locked/XPPrice",
            "goldPriceText": here + "Locked/GoldPrice", "isCareer": career}
    return obj(name, components=[tile], children=[text("Name", title), locked, day_night])


def worlds_page():
    """Page 4: one tile per world; the first tile's toggles also write the day or night choice."""
    first = WORLDS_PAGE + "/" + WORLDS[0][0] + "/DayNight/"
    selector = {"type": "TerrainSelector", "terrain1Toggle": [first + "Day", first + "Night"]}
    return [selector], [world_tile(*w) for w in WORLDS]


def career_levels_page():
    """Page 32: the level buttons of the chosen world's first block of ten levels."""
    here = PAGES_PATH + "/CareerLevels/Levels"
    buttons = [obj("Level%d" % n, components=[{"type": "Image"}, {"type": "Button"}],
                   children=[text("Label", str(n))])
               for n in range(1, LEVELS_PER_PAGE + 1)]
    levels = obj("Levels", components=[{"type": "LevelUIController", "levelPage": 0,
                                        "levelsPerPage": LEVELS_PER_PAGE,
                                        "bgLocked": "UI/LevelLocked",
                                        "bgUnlocked": "UI/LevelUnlocked"}], children=buttons)
    return [], [levels]


HUB_PAGES = {"Garage": garage_row_page, "Worlds": worlds_page, "CareerLevels": career_levels_page}


# ---------------------------------------------------------------- dealership

DEALERSHIP_PAGE = PAGES_PATH + "/Dealership"
# The stage stands in the showroom backdrop, so the shown model is there only on the page.
DEALERSHIP_STAGE = "Environment/" + BACKDROPS[SHOWROOM] + "/Stage"
# Money price of each truck of the catalogue, by catalogue index (Pickup, Suv); the first start's
# 33000 buys the cheaper one.
TRUCK_PRICES = [30000, 48000]


def dealership_page():
    """Page 2: the trucks one at a time, with the price in money and in gold."""
    dealer = lambda method: call(DEALERSHIP_PAGE, "GarageController", method)
    controller = {
        "type": "GarageController",
        "Swivelview": CAMERA_PATH,
        "SceneController": MANAGER,
        "vehiclesParent": DEALERSHIP_STAGE,
        "vehicleType": "Truck",
        "price": TRUCK_PRICES,
        "priceCoins": DEALERSHIP_PAGE + "/PriceMoney",
        "priceGold": DEALERSHIP_PAGE + "/PriceGold",
    }
    return [controller], [
        text("PriceMoney", ""),
        text("PriceGold", ""),
        button("Previous", "Previous", dealer("PreviousVehicle")),
        button("Next", "Next", dealer("NextVehicle")),
        button("BuyMoney", "Buy for money", dealer("BuyVehicleMoney")),
        button("BuyGold", "Buy for gold", dealer("BuyVehicleGold")),
    ]


HUB_PAGES["Dealership"] = dealership_page


def showroom_backdrop():
    """The dealership's backdrop: the stage of the shown model and a floor for it to stand on."""
    floor = obj("Floor", position=[0, -0.5, 0],
                components=[{"type": "BoxCollider", "size": [20, 1, 20]}])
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
                components=[{"type": "BoxCollider", "size": [120, 1, 40]}])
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
            obj("Image", components=[{"type": "Image"}]),
            text("Message", ""),
        ]),
        obj("Wheel", components=[{"type": "RectTransform"}, {"type": "Image"},
                                 {"type": "LoadingWheel"}]),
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


def news_components():
    """The main menu's news button, hidden until the server says there is news."""
    return [{"type": "News", "newsButton": PAGES_PATH + "/MainMenu/News"}]


def news_children():
    return [button("News", "News", call(PAGES_PATH + "/MainMenu", "News", "ClickNews"))]


def link_buttons():
    """The privacy policy, terms of service and contact buttons of the settings page."""
    here = PAGES_PATH + "/Settings/"
    return [
        button("Privacy", "Privacy policy", call(here + "Privacy", "ClickWeb",
                                                 "ClickPrivacyPolicy"),
               extra=[{"type": "ClickWeb"}]),
        button("Terms", "Terms of service", call(here + "Terms", "ClickWeb",
                                                 "ClickTermsOfService"),
               extra=[{"type": "ClickWeb"}]),
        button("Contact", "Contact us", call(here + "Contact", "Contact", "ClickContact"),
               extra=[{"type": "Contact"}]),
    ]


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


# ---------------------------------------------------------------- scenes

def touch_area():
    """Beneath the pages: a drag that starts here orbits the garage camera."""
    return obj("TouchArea", components=[rect(anchor=(0, 0), anchor_max=(1, 1), size=(0, 0)),
                                        {"type": "Image", "color": "#FFFFFF00"},
                                        {"type": "TouchAreaCamera"}])


def garage_scene():
    pages = [page(n, name, title) for n, (name, title, _, _) in enumerate(PAGES)]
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
         "scenesShow": [backdrop for _, _, backdrop, _ in PAGES]},
        {"type": "ShowGarage", "SceneController": MANAGER, "garage": "GarageRow",
         "hiddenScenes": [n for n, (*_, row) in enumerate(PAGES) if not row]},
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
    write_hub_resources()
    write_json(os.path.join(RES, "Audio", "index.json"),
               {"GarageMusic": {"type": "AudioClip", "length": 180}})
    write_localization()
    write_build_list()


if __name__ == "__main__":
    main()
