// What the emulator's printing is made of apart from the view: the picture
// file of a print job, the pages of a window's object table and the header
// line of a printed page.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/gdi/gdidefs.h"

namespace hmi::shell {

// Objects on one page of a window's object table.
inline constexpr INT kTableRowsPerPage = 50;
// The size of a picture file's headers and colour table.
inline constexpr DWORD kPictureHeaderBytes = 14 + 40 + 256 * 4;

// Writes an 8-bit ".bmp" of width x height pixels taken from `pixels`
// (rows `rowLength` bytes apart, top row first) with the colour table, rows
// bottom first padded to 4 bytes, through a temporary file beside it that
// replaces the file only once whole. false, and the file that was there kept
// as it was (none left where there was none), when it cannot be written or the
// sizes are unusable.
bool WriteBitmapFile(const std::string& path, INT rowLength, INT width, INT height, const BYTE* pixels,
                     const RGBQUAD (&colours)[256]);

// A new empty picture file for one print job in the temporary folder; empty
// when none could be made.
std::string NewPrintPictureFile();

// Pages of an object table of `objects` objects, and the objects of page
// `page` (from 1): [first, end).
INT TablePageCount(INT objects);
void TablePageObjects(INT page, INT objects, INT& first, INT& end);
// The title of page `page` of `pages` of a window's object table.
std::string TablePageTitle(INT window, INT page, INT pages);
// The object id column: "%d(Bottom)" for object 0, "%d(Top)" for the last.
std::string TableObjectId(INT index, INT objects);

// Which parts the header line of a printed page shows.
struct PrintHeaderSwitches {
  INT date = 0;
  INT file = 0;
  INT page = 0;
  INT window = 1;
};
// "Page %d ", "Window %d ", the object file and "%d/%d/%d " (UTC date), as
// switched on.
std::string PrintHeaderLine(const PrintHeaderSwitches& on, INT page, INT window, const std::string& objectFile,
                            INT year, INT month, INT day);

// The view's print settings: picture placement in inches (left, top, and the
// width and height a whole panel screen takes), the job being printed and the
// header switches.
struct ViewPrintSettings {
  double left = 1.5, top = 1.5, width = 5.0, height = 5.0;
  INT imageWidth = 0, imageHeight = 0;
  INT window = 0;
  INT kind = 0;        // 0 screen, 1 window
  INT windowMode = 0;  // 0 picture, 1 object table
  INT printing = 0;
  PrintHeaderSwitches header;
  INT alarmText = 1;
  INT objectCount = 0;
  INT pageCount = 1;
  INT rowsPerPage = kTableRowsPerPage;
  double currentHeight = 0;
  std::string file;
};

// The settings section of a screen class's margins: Printer640 (class 0),
// Printer480 (class 3), Printer320 (the others).
const char* PrinterMarginSection(INT screenClass);
// [Printer] and the margin section of Kovani.ini.
ViewPrintSettings ReadPrintSettings(INT screenClass);
// Margins with 7 significant digits into the margin section, the header
// switches into [Printer].
void WritePageSetup(const ViewPrintSettings& settings, INT screenClass);
std::string MarginText(double inches);

}  // namespace hmi::shell
