// Builds BMP file images for tests and fuzz seeds, well-formed or damaged on
// purpose: every header field can be set apart from what the pixels need.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hmi::test {

struct BmpImage {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 8;
    std::vector<std::array<uint8_t, 3>> colors;  // red, green, blue
    std::vector<uint8_t> pixels;                  // bottom-up rows, padded to 4; empty = zeros
    uint16_t reserved1 = 0;
    uint32_t clrUsed = 0;     // written as given
    uint32_t sizeImage = 0;   // written as given
    uint32_t headerSize = 40; // the info header's size field; larger headers are padded with zeros
    uint32_t compression = 0;
    // Overrides of the file header's pixel offset and of the bytes kept
    // (0 = as built), for damaged files.
    uint32_t pixelOffset = 0;
    size_t truncateTo = 0;
};

// Bytes a row of the image's pixels takes, padded to 4.
size_t BmpRowBytes(const BmpImage& img);
std::string BuildBmp(const BmpImage& img);

}  // namespace hmi::test
