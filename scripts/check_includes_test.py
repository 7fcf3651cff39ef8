#!/usr/bin/env python3
"""The include check refuses an include against the direction however it is spelled.

    python3 scripts/check_includes_test.py
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

FILES = {
    "core/Helper.cpp", "core/Helper.h",
    "vehicle/VehicleLook.h", "vehicle/Price.h", "vehicle/Rigging.h",
    "garage/Dealer.cpp",
    "platform/engine.h", "platform/engine/UI.cpp", "platform/engine/UI.h",
    "platform/physics.h", "platform/physics/PhysicsWorld.cpp",
    "platform/vehicle_physics.h", "platform/render.h", "platform/render/SceneRenderer.cpp",
    "platform/deform/GroundDeformer.cpp",
}

# (including file, include line, refused)
CASES = [
    ("core/Helper.cpp", '#include "vehicle/VehicleLook.h"', True),
    ("core/Helper.cpp", '#include "../vehicle/VehicleLook.h"', True),
    ("core/Helper.cpp", "#include <vehicle/Price.h>", True),
    ("core/Helper.cpp", '#include "platform/../vehicle/Rigging.h"', True),
    ("core/Helper.cpp", '#include "./../vehicle/Rigging.h"', True),
    ("core/Helper.cpp", '#  include"vehicle/Price.h"', True),
    ("garage/Dealer.cpp", '#include "../vehicle/VehicleLook.h"', False),
    ("garage/Dealer.cpp", "#include <vehicle/Price.h>", False),
    ("core/Helper.cpp", '#include "Helper.h"', False),
    ("core/Helper.cpp", "#include <vector>", False),
    ("core/Helper.cpp", "#include <nlohmann/json.hpp>", False),
    ("core/Helper.cpp", '#include "platform/engine.h"', False),
    # Inside platform: engine below physics below vehicle physics, deform and the window.
    ("platform/engine/UI.cpp", '#include "platform/physics.h"', True),
    ("platform/engine/UI.cpp", '#include "../physics.h"', True),
    ("platform/engine/UI.cpp", '#include "UI.h"', False),
    ("platform/physics/PhysicsWorld.cpp", '#include "platform/engine/UI.h"', False),
    ("platform/physics/PhysicsWorld.cpp", '#include "platform/vehicle_physics.h"', True),
    ("platform/physics/PhysicsWorld.cpp", '#include "platform/render.h"', True),
    ("platform/render/SceneRenderer.cpp", '#include "platform/physics.h"', False),
    ("platform/render/SceneRenderer.cpp", '#include "platform/vehicle_physics.h"', True),
    ("platform/deform/GroundDeformer.cpp", '#include "platform/physics.h"', False),
    ("platform/deform/GroundDeformer.cpp", '#include "platform/render.h"', True),
    ("platform/engine.h", '#include "platform/deform.h"', True),
    ("platform/physics.h", "#include <platform/engine.h>", False),
]


class IncludeDirection(unittest.TestCase):
    def test_each_spelling(self):
        for path, line, refused in CASES:
            with self.subTest(path=path, line=line):
                messages = check_includes.check_file(path, [line], FILES)
                self.assertEqual(bool(messages), refused, messages)
                if refused:
                    self.assertIn(f"{path}:1:", messages[0])

    def test_a_platform_package_outside_the_table_is_named(self):
        messages = check_includes.check_file("platform/joystick/Pad.cpp", [], FILES)
        self.assertEqual(
            messages, ["platform/joystick/Pad.cpp: not in any package of platform's table"])


if __name__ == "__main__":
    unittest.main()
