#pragma once
// Saves RGBA pixels (rows from the top) as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class PngWriter {
public:
    static bool Write(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgba);
};

}  // namespace render
