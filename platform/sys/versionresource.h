// Version resources: what a program or library states about itself (file and
// product version, name, description), stored in the module by the build
// (cmake: hmi_version_resource) as one block the module exports, and read
// through the calls below in place of the system's version calls.
//
// The block, little-endian: its length (u32); the fixed part of 52 bytes (13
// u32: the signature 0xFEEF04BD, the structure version 0x00010000, file
// version high and low, product version high and low, flags mask, flags, OS,
// type, subtype, date high and low); the number of translations (u16), each a
// language and a code page (u16 each); the number of strings (u16) of the
// first translation, each a key and a value (u16 length, then the bytes and
// a terminating zero).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"
#include "platform/sys/library.h"

namespace hmi::sys {

inline constexpr DWORD kVersionSignature = 0xFEEF04BDu;
inline constexpr std::size_t kFixedVersionSize = 52;
// What a module exports: a function giving its block and the block's size.
inline constexpr char kVersionSymbol[] = "hmi_version_resource";
using VersionResourceFunction = const unsigned char* (*)(std::size_t* size);

struct VersionFields {
  WORD version[4] = {};  // major, minor, patch, build: file and product version
  WORD language = 0x0409;
  WORD codePage = 1252;
  std::vector<std::pair<std::string, std::string>> strings;  // key, value
};

// The block of the fields (header only: resource libraries hold it without
// linking the platform layer).
inline std::vector<BYTE> BuildVersionResource(const VersionFields& fields) {
  std::vector<BYTE> block(4);
  auto u16 = [&block](std::size_t v) {
    block.push_back(BYTE(v));
    block.push_back(BYTE(v >> 8));
  };
  auto u32 = [&](DWORD v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto text = [&](const std::string& s) {
    const std::size_t n = s.size() < 0xFFFE ? s.size() : 0xFFFE;
    u16(n + 1);
    block.insert(block.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
    block.push_back(0);
  };
  const DWORD high = DWORD(fields.version[0]) << 16 | fields.version[1];
  const DWORD low = DWORD(fields.version[2]) << 16 | fields.version[3];
  for (DWORD v : {kVersionSignature, DWORD(0x00010000), high, low, high, low, DWORD(0x3F), DWORD(0), DWORD(0x40004),
                  DWORD(1), DWORD(0), DWORD(0), DWORD(0)})
    u32(v);
  u16(1);
  u16(fields.language);
  u16(fields.codePage);
  const std::size_t count = fields.strings.size() < 0xFFFF ? fields.strings.size() : 0xFFFF;
  u16(count);
  for (std::size_t i = 0; i < count; ++i) {
    text(fields.strings[i].first);
    text(fields.strings[i].second);
  }
  const std::size_t size = block.size();
  for (int i = 0; i < 4; ++i) block[std::size_t(i)] = BYTE(size >> (8 * i));
  return block;
}

}  // namespace hmi::sys

// The module loaded under name: nullptr names the program itself; a library
// is found as LoadLibrary finds it, and only when it is loaded; the
// program's own file name (with or without ".exe") names the program.
// nullptr when no such module is loaded.
HMODULE GetModuleHandle(LPCSTR name);
// The size of the module's version block; 0 when it stores none.
DWORD GetModuleVersionInfoSize(HMODULE module);
// Copies the module's version block into data (length bytes at most); FALSE
// when it stores none or the block does not fit.
BOOL GetModuleVersionInfo(HMODULE module, DWORD length, void* data);
// A value of a version block: "\\" the fixed part, "\\VarFileInfo\\Translation"
// the translations, "\\StringFileInfo\\llllcccc\\Key" a string of the
// translation with language llll and code page cccc (hexadecimal), ending
// in its zero; length in bytes (strings: characters with the zero). FALSE
// when the block has no such value or is malformed.
BOOL VerQueryValue(const void* block, LPCSTR subBlock, const void** value, UINT* length);
