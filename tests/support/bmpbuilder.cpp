#include "tests/support/bmpbuilder.h"

namespace hmi::test {
namespace {

void Put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

size_t BmpRowBytes(const BmpSpec& spec) {
    const int64_t width = spec.width < 0 ? -int64_t(spec.width) : spec.width;
    return size_t((spec.bits * width + 31) / 32 * 4);
}

std::string BuildBmp(const BmpSpec& spec) {
    const int64_t height = spec.height < 0 ? -int64_t(spec.height) : spec.height;
    std::vector<uint8_t> pixels = spec.pixels;
    if (pixels.empty()) pixels.assign(BmpRowBytes(spec) * size_t(height), 0);
    const uint32_t header = spec.headerSize < 40 ? 40 : spec.headerSize;
    const uint32_t offset = spec.pixelOffset ? spec.pixelOffset : 14 + header + 4 * uint32_t(spec.colors.size());

    std::string out = "BM";
    Put32(out, 14 + header + 4 * uint32_t(spec.colors.size()) + uint32_t(pixels.size()));
    Put16(out, spec.reserved1);
    Put16(out, 0);
    Put32(out, offset);
    Put32(out, spec.headerSize);
    Put32(out, uint32_t(spec.width));
    Put32(out, uint32_t(spec.height));
    Put16(out, 1);
    Put16(out, spec.bits);
    Put32(out, spec.compression);
    Put32(out, spec.sizeImage);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, spec.clrUsed);
    Put32(out, 0);
    out.append(header - 40, '\0');
    for (const auto& c : spec.colors) {
        out += char(c[2]);
        out += char(c[1]);
        out += char(c[0]);
        out += '\0';
    }
    out.append(pixels.begin(), pixels.end());
    if (spec.truncateTo && spec.truncateTo < out.size()) out.resize(spec.truncateTo);
    return out;
}

}  // namespace hmi::test
