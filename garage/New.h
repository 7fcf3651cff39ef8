#pragma once
// A "new" badge on a menu item: shown only in the first two garage loads of the application
// versions it lists. A badge with inMenu counts the loads.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

class New : public engine::Behaviour {
public:
    bool inMenu = false;
    std::vector<int> versions;
    // The running version as a whole number; 0 when it is not a plain one.
    int version = 0;

    void Start() override;

    static int VersionNumber(const std::string& text);
};
