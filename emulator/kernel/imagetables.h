// The indexes that ParseImageContents builds into the loaded panel image:
// resource sections, bitmaps, shapes, driver code, window definitions, the
// per-window style bytes, the resource ("HA") items and the macro section.
// They hold addresses into the image, which stays in memory for the run; only
// the driver code is copied out. Every address handed out here was checked to
// lie inside the image, with the bytes its layout promises behind it.
#pragma once

#include <span>

#include "platform/base/types.h"

// Resource sections by number: fonts F1 to F5, bitmaps, shapes.
enum ResourceSection : INT {
  RS_FONT8 = 0,
  RS_FONT16 = 1,
  RS_FONT24 = 2,
  RS_FONT16X16 = 3,
  RS_FONT24X24 = 4,
  RS_BITMAPS = 5,
  RS_SHAPES = 6,
  RS_COUNT = 7,
};

// Window-table slots beyond the image's windows; the last is the scratch window.
inline constexpr DWORD w_dwScratchWindowCount = 1;
// Number of the scratch window's record slot (window-table size + 10).
extern DWORD w_dwScratchWindow;
// Room for a window record (the screen manager checks that it fits).
inline constexpr INT kScratchWindowRecordSize = 512;

// One macro of the "ME" section, with its parts located.
struct MacroEntry {
  WORD wId = 0;
  WORD wGlobalSize = 0;
  WORD wConstLength = 0;
  DWORD dwInstructionCount = 0;
  DWORD dwEntry = 0;
  const BYTE* pbHead = nullptr;
  const BYTE* pbConst = nullptr;
  const BYTE* pbCode = nullptr;
};

// Walks the image once and builds the tables; true when the whole image was
// walked. A bad image raises 10007, halts the kernel and answers false.
bool ParseImageContents();

// Empties the item count and the section table (module init).
void ResourceTablesReset();

// Window n's definition (its number field), or null when n is outside the
// table or not in the image.
const BYTE* GetWindowDefinition(INT n);
// Enters a definition made by the kernel itself (the system-message window's
// default) into the table; numbers outside the table are ignored.
void SetWindowDefinition(INT n, const BYTE* definition);
INT GetDefinedWindowWidth(INT n);
INT GetDefinedWindowHeight(INT n);
INT IsFullScreenWindow(INT n);
// Window n's style byte (from its window attribute record), or null.
BYTE* WindowDataAddress(INT n);
// Number of entries in the window tables (window-table size + 11).
DWORD GetWindowTableSize();
// The window record table: one slot per window number, the scratch record in
// the last.
BYTE** GetWindowRecordTable();

DWORD GetResourceItemCount();
// Item i's kind byte (just after "HA"), or null.
const BYTE* GetResourceItem(INT i);
// Item i's first entry in the current language and its entry count; null and
// 0 for an item that does not exist.
const BYTE* GetResourceItemEntries(INT i, INT* count);

const BYTE* GetResourceSection(INT s);
DWORD GetResourceSectionCount(INT s);
const BYTE* GetBitmapData(INT i);
BYTE GetBitmapKind(INT i);       // 1 packed ("C0"), 0 plain ("BE")
const BYTE* GetShapeData(INT i);

// An item's bytes for the picture and polygon drawers: from the item to the
// end of the part that holds it (resource part, panel image), so a drawer
// reading a damaged item stays inside the loaded image. Empty when the item
// does not exist. `InstallImageItems` puts them into the kernel services.
std::span<const BYTE> ShapeItemSpan(INT i);
std::span<const BYTE> BitmapItemSpan(INT i, INT* kind);
std::span<const BYTE> ResourceItemSpan(INT i);
void InstallImageItems();

// 1 PLC driver code, 2 auxiliary driver code, 3 both; 1 without a "PD" section.
WORD GetDriverCodeKind();
const BYTE* GetPlcDriverCode(DWORD* length);
const BYTE* GetAuxDriverCode(DWORD* length);
// The auxiliary link's reply time-out in ticks: ten times system parameter
// byte +320 (30 for 0) once the image brought driver code, else the byte
// itself. Held wider than the byte, so every project value keeps its meaning.
INT GetAuxReplyLimit();

// The macro section ("ME" excluded) and its macros; none when the image has none.
const BYTE* GetMacroSection(DWORD* length);
DWORD GetMacroCount();
const MacroEntry* GetMacro(INT i);
const MacroEntry* FindMacro(WORD id);
