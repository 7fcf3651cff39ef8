/*
 * Checks the pixel buffer's size, then has stb encode it.
 */
#include "platform/render/PngWriter.h"

#include <stb/stb_image_write.h>

namespace render {

bool PngWriter::Write(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgba) {
    // A 2 x 3 image needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace render
