/*
 * Builds the pieces of a print job: the picture file, the page split and texts of the object
 * table, the header line and the stored settings. WriteBitmapFile assembles the complete file in
 * memory and hands it over in one write. The table functions count pages from 1 but objects from
 * 0. ReadPrintSettings and WritePageSetup choose their margin section through
 * PrinterMarginSection, so margins come back only for a class that shares the section.
 */
#include "emulator/shell/viewprint.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "emulator/shell/viewservices.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/base/wholefile.h"

namespace hmi::shell {

namespace {

// Bytes go out low first whatever the host's byte order, as the bitmap format requires.
void Put16(std::string& b, unsigned v) {
  b.push_back(char(v & 0xFF));
  b.push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteBitmapFile(const std::string& path, INT rowLength, INT width, INT height, const BYTE* pixels,
                     const RGBQUAD (&colours)[256]) {
  // A row step shorter than the width would make rows overlap. The limit of 0x4000 per side keeps
  // the pixel data within 2^28 bytes, so the 32-bit size fields cannot overflow.
  if (!pixels || width <= 0 || height <= 0 || rowLength < width || width > 0x4000 || height > 0x4000) return false;
  // Rounds up to a multiple of 4: width 5 gives 8, width 8 stays 8.
  const uint32_t stride = (uint32_t(width) + 3u) & ~3u;
  std::string b;
  b.reserve(kPictureHeaderBytes + size_t(stride) * size_t(height));
  b += "BM";
  Put32(b, kPictureHeaderBytes + stride * uint32_t(height));
  Put16(b, 0);
  Put16(b, 0);
  // The pixels start after both headers and the colour table: 14 + 40 + 1024 = 1078 bytes.
  Put32(b, kPictureHeaderBytes);
  Put32(b, 40);
  Put32(b, uint32_t(width));
  // A positive height declares the rows as bottom first, which the pixel loop below relies on.
  Put32(b, uint32_t(height));
  Put16(b, 1);
  Put16(b, 8);
  // Six zero fields bring the info header to its 40 bytes (16 + 24). A colour count of 0 means the
  // full 256 for 8 bits per pixel.
  for (int i = 0; i < 6; ++i) Put32(b, 0);  // compression, image size, resolutions, colours
  for (const RGBQUAD& c : colours) {
    b.push_back(char(c.rgbBlue));
    b.push_back(char(c.rgbGreen));
    b.push_back(char(c.rgbRed));
    b.push_back(char(c.rgbReserved));
  }
  for (INT r = 0; r < height; ++r) {
    // With height 3 the source rows are taken as 2, 1, 0. The factors are widened before
    // multiplying, so the offset does not overflow INT.
    const BYTE* row = pixels + size_t(height - 1 - r) * size_t(rowLength);
    b.append(reinterpret_cast<const char*>(row), size_t(width));
    b.append(stride - uint32_t(width), '\0');
  }
  // Written beside the target, which it replaces only once whole: a full
  // disk keeps the file that was there.
  return WriteWholeFileAtomic(path, b);
}

std::string NewPrintPictureFile() { return CreateTempFile(TempDirectory(), "Vorena"); }

// An empty table still takes one page. Subtracting 1 keeps full pages from opening another: 50
// objects give 1 page, 51 give 2 and 100 give 2.
INT TablePageCount(INT objects) { return objects > kTableRowsPerPage ? (objects - 1) / kTableRowsPerPage + 1 : 1; }

void TablePageObjects(INT page, INT objects, INT& first, INT& end) {
  // For page 2 of 70 objects the range is [50, 70). Page 3 starts as 100 to 150 and is cut to [70,
  // 70), an empty range, so a loop over it does nothing.
  first = (page - 1) * kTableRowsPerPage;
  end = page * kTableRowsPerPage;
  if (first < 0) first = 0;
  if (end > objects) end = objects;
  if (first > end) first = end;
}

std::string TablePageTitle(INT window, INT page, INT pages) {
  char text[64];
  std::snprintf(text, sizeof text, "Window %d Object Information -%d/%d", window, page, pages);
  return text;
}

std::string TableObjectId(INT index, INT objects) {
  char text[32];
  // Index 0 is tested first, so a single object is labelled as the bottom one.
  if (index == 0) std::snprintf(text, sizeof text, "%d(Bottom)", index);
  else if (index == objects - 1) std::snprintf(text, sizeof text, "%d(Top)", index);
  else std::snprintf(text, sizeof text, "%d", index);
  return text;
}

std::string PrintHeaderLine(const PrintHeaderSwitches& on, INT page, INT window, const std::string& objectFile,
                            INT year, INT month, INT day) {
  std::string line;
  char part[64];
  if (on.page) {
    std::snprintf(part, sizeof part, "Page %d ", page);
    line += part;
  }
  if (on.window) {
    std::snprintf(part, sizeof part, "Window %d ", window);
    line += part;
  }
  // Appended directly rather than through the 64-byte buffer, so a long path is not cut.
  if (on.file) line += objectFile + " ";
  if (on.date) {
    std::snprintf(part, sizeof part, "%d/%d/%d ", year, month, day);
    line += part;
  }
  return line;
}

const char* PrinterMarginSection(INT screenClass) {
  // The numbers match kScreenClass640 and kScreenClass480 and must change with them.
  if (screenClass == 0) return "Printer640";
  if (screenClass == 3) return "Printer480";
  return "Printer320";
}

std::string MarginText(double inches) {
  char text[48];
  std::snprintf(text, sizeof text, "%.7g", inches);
  return text;
}

ViewPrintSettings ReadPrintSettings(INT screenClass) {
  ViewPrintSettings s;
  const char* section = PrinterMarginSection(screenClass);
  // Has to split the classes as PrinterMarginSection does, so that the defaults fit the section
  // they stand in for.
  const bool small = screenClass != 0 && screenClass != 3;
  const char* place = small ? "2.0" : "1.5";
  const char* size = small ? "3.0" : "5.0";
  // Text that is no number reads as 0, and no range is applied to the margins.
  s.left = std::atof(ReadSetting(section, "Left", place).c_str());
  s.top = std::atof(ReadSetting(section, "Top", place).c_str());
  s.width = std::atof(ReadSetting(section, "Width", size).c_str());
  s.height = std::atof(ReadSetting(section, "Height", size).c_str());
  // A value other than 1 falls back to the picture mode.
  s.windowMode = std::atoi(ReadSetting("Printer", "Mode", "0").c_str()) == 1 ? 1 : 0;
  s.alarmText = std::atoi(ReadSetting("Printer", "print_table_alarmtext", "1").c_str());
  s.header.date = std::atoi(ReadSetting("Printer", "m_h_date", "0").c_str());
  s.header.file = std::atoi(ReadSetting("Printer", "m_h_file", "0").c_str());
  s.header.page = std::atoi(ReadSetting("Printer", "m_h_page", "0").c_str());
  s.header.window = std::atoi(ReadSetting("Printer", "m_h_window", "1").c_str());
  return s;
}

void WritePageSetup(const ViewPrintSettings& s, INT screenClass) {
  // The window mode and the alarm text switch are read by ReadPrintSettings but not written here.
  const char* section = PrinterMarginSection(screenClass);
  WritePrivateProfileString(section, "Left", MarginText(s.left).c_str(), kSettingsFile);
  WritePrivateProfileString(section, "Top", MarginText(s.top).c_str(), kSettingsFile);
  WritePrivateProfileString(section, "Width", MarginText(s.width).c_str(), kSettingsFile);
  WritePrivateProfileString(section, "Height", MarginText(s.height).c_str(), kSettingsFile);
  WritePrivateProfileString("Printer", "m_h_date", std::to_string(s.header.date).c_str(), kSettingsFile);
  WritePrivateProfileString("Printer", "m_h_file", std::to_string(s.header.file).c_str(), kSettingsFile);
  WritePrivateProfileString("Printer", "m_h_page", std::to_string(s.header.page).c_str(), kSettingsFile);
  WritePrivateProfileString("Printer", "m_h_window", std::to_string(s.header.window).c_str(), kSettingsFile);
}

}  // namespace hmi::shell
