// Draws on a cleared 320 x 240 screen with the drawing state reset, and reads
// regions back as text: one character per pixel, '.' for colour 0.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelservices.h"
#include "platform/base/types.h"

class RasterFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Rows of the region joined by '\n'; colours in `legend` show as their
  // character, other colours than 0 as '#'.
  static std::string Region(INT x1, INT y1, INT x2, INT y2, const std::map<BYTE, char>& legend = {});
  static BYTE Pixel(INT x, INT y);
  // The bounding box of every pixel not 0 (left > right when none).
  static KernelRect Drawn();

 private:
  KernelServices m_stSavedServices;
};

// Joins text rows with '\n', for writing expected regions one row a line.
std::string Rows(std::initializer_list<const char*> rows);
