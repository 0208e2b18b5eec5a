/*
 * Assembles a BMP file in a string, with file header, info header, colour table and pixels in
 * turn, numbers little-endian, and the caller's header fields written as given so that damaged
 * files can be built.
 */
#include "tests/support/bmpbuilder.h"

namespace hmi::test {
namespace {

// Low byte first: 0x1234 goes out as 34 12.
void Put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

size_t BmpRowBytes(const BmpImage& img) {
    const int64_t width = img.width < 0 ? -int64_t(img.width) : img.width;
    // Rounds up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words,
    // 12 bytes.
    return size_t((img.bits * width + 31) / 32 * 4);
}

std::string BuildBmp(const BmpImage& img) {
    const int64_t height = img.height < 0 ? -int64_t(img.height) : img.height;
    std::vector<uint8_t> pixels = img.pixels;
    if (pixels.empty()) pixels.assign(BmpRowBytes(img) * size_t(height), 0);
    // A smaller headerSize still gets 40 bytes, while the size field keeps the smaller number.
    const uint32_t header = img.headerSize < 40 ? 40 : img.headerSize;
    const uint32_t offset = img.pixelOffset ? img.pixelOffset : 14 + header + 4 * uint32_t(img.colors.size());

    std::string out = "BM";
    Put32(out, 14 + header + 4 * uint32_t(img.colors.size()) + uint32_t(pixels.size()));
    Put16(out, img.reserved1);
    Put16(out, 0);
    Put32(out, offset);
    Put32(out, img.headerSize);
    Put32(out, uint32_t(img.width));
    Put32(out, uint32_t(img.height));
    Put16(out, 1);
    Put16(out, img.bits);
    Put32(out, img.compression);
    Put32(out, img.sizeImage);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, img.clrUsed);
    Put32(out, 0);
    out.append(header - 40, '\0');
    for (const auto& c : img.colors) {
        out += char(c[2]);
        out += char(c[1]);
        out += char(c[0]);
        out += '\0';
    }
    out.append(pixels.begin(), pixels.end());
    if (img.truncateTo && img.truncateTo < out.size()) out.resize(img.truncateTo);
    return out;
}

}  // namespace hmi::test
