/*
 * Builds a complete PNG in memory and then writes it in one go. EncodeIndexedPng assembles the
 * signature, header, palette, image data and end chunks in that order, with Chunk framing each
 * one. Two checksums are involved: a CRC per chunk and an Adler-32 over the unpacked rows.
 */
#include "tools/kernelrun/pngwriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kStoredBlockMax = 65535;

// Bytewise table CRC. The inversions on entry and exit cancel out between calls, so passing an
// earlier result as crc continues it over further data.
DWORD Crc32(const BYTE* data, size_t n, DWORD crc = 0) {
  static const auto table = [] {
    std::array<DWORD, 256> t{};
    for (DWORD i = 0; i < 256; ++i) {
      DWORD c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

DWORD Adler32(const std::vector<BYTE>& data) {
  DWORD a = 1, b = 0;
  for (BYTE byte : data) {
    // Reducing at each byte keeps both sums below 65521, so neither can overflow and b fits the
    // upper 16 bits of the result.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

void PutBE32(std::vector<BYTE>& out, DWORD v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(BYTE(v >> shift));
}

void Chunk(std::vector<BYTE>& out, const char type[4], const std::vector<BYTE>& data) {
  PutBE32(out, DWORD(data.size()));
  // The CRC covers the type and the data but not the length, hence the start is taken after the
  // length is written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<BYTE> EncodeIndexedPng(INT width, INT height, const BYTE* pixels, const std::array<COLORREF, 256>& palette) {
  std::vector<BYTE> out(kSignature, kSignature + 8);
  width = std::max(width, 0);
  height = std::max(height, 0);

  std::vector<BYTE> header;
  PutBE32(header, DWORD(width));
  PutBE32(header, DWORD(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices, no interlace
  Chunk(out, "IHDR", header);

  std::vector<BYTE> plte;
  for (COLORREF c : palette) plte.insert(plte.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
  Chunk(out, "PLTE", plte);

  // Each row: filter type 0, then its pixels.
  std::vector<BYTE> raw;
  raw.reserve(size_t(width + 1) * size_t(height));
  for (INT y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels + size_t(y) * size_t(width), pixels + size_t(y + 1) * size_t(width));
  }
  std::vector<BYTE> zlib = {0x78, 0x01};
  size_t at = 0;
  // The body runs at least once, so empty rows still yield the final block the stream needs. 70000
  // bytes become blocks of 65535 and 4465, the second marked last.
  do {
    const size_t n = std::min(kStoredBlockMax, raw.size() - at);
    const bool last = at + n == raw.size();
    // The length and its complement go low byte first, unlike the big-endian chunk fields.
    zlib.insert(zlib.end(), {BYTE(last ? 1 : 0), BYTE(n), BYTE(n >> 8), BYTE(~n), BYTE(~n >> 8)});
    zlib.insert(zlib.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
    at += n;
  } while (at < raw.size());
  PutBE32(zlib, Adler32(raw));
  Chunk(out, "IDAT", zlib);
  Chunk(out, "IEND", {});
  return out;
}

bool WriteIndexedPng(const std::string& path, INT width, INT height, const BYTE* pixels,
                     const std::array<COLORREF, 256>& palette) {
  const std::vector<BYTE> bytes = EncodeIndexedPng(width, height, pixels, palette);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  // The flush brings out errors in buffered data here, because the result of the automatic fclose
  // is dropped.
  return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() && std::fflush(file.get()) == 0;
}
