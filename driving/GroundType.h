#pragma once
// One entry of a terrain's ground table: a texture index of the terrain and the ground entity
// it stands for.

#include <string>

struct GroundType {
    int index = 0;
    std::string name;
};
