/*
 * Answers lookups by number in one shared set of tables, g_stImageTables, which the image walk
 * fills and this code mostly only reads. ResourceTablesReset empties the set before a walk. An
 * index outside its table yields null, zero or an empty span, so callers test the result instead
 * of the range. The span functions widen an item's address to the rest of the part holding it, and
 * InstallImageItems publishes them to the kernel services.
 */
#include "emulator/kernel/imagetables.h"

#include <algorithm>
#include <cstdint>

#include "emulator/kernel/imagetablestate.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;

ImageTables g_stImageTables;
DWORD w_dwScratchWindow = 0;

namespace {

constexpr WORD kPanelModelNarrow = 6;
constexpr INT kNarrowPortraitWidth = 234;

const ImageTables& T() { return g_stImageTables; }

// After a reset the size is 0, so every number fails here and the null table pointers are never
// indexed.
bool IsWindow(INT n) {
  return n >= 0 && DWORD(n) < T().dwWindowTableSize;
}

// A missing service or an out-of-range answer falls back to language 0, which keeps the skip in
// GetResourceItemEntries within the item.
INT CurrentLanguage() {
  const INT language = g_stKernelServices.pfnCurrentLanguage ? g_stKernelServices.pfnCurrentLanguage() : 0;
  return language >= 0 && DWORD(language) < of::kLanguageCount ? language : 0;
}

}  // namespace

void ResourceTablesReset() {
  g_stImageTables = ImageTables{};
  w_dwScratchWindow = 0;
}

const BYTE* GetWindowDefinition(INT n) {
  return IsWindow(n) ? T().ppbWindowDefs[n] : nullptr;
}

void SetWindowDefinition(INT n, const BYTE* definition) {
  if (IsWindow(n)) g_stImageTables.ppbWindowDefs[n] = definition;
}

INT GetDefinedWindowWidth(INT n) {
  const BYTE* def = GetWindowDefinition(n);
  return def ? hmi::GetLE16(def + of::kDefWidth) : 0;
}

INT GetDefinedWindowHeight(INT n) {
  const BYTE* def = GetWindowDefinition(n);
  return def ? hmi::GetLE16(def + of::kDefHeight) : 0;
}

// The early return matters: a missing window measures 0 by 0 and could otherwise match a screen
// size left at zero.
INT IsFullScreenWindow(INT n) {
  if (!GetWindowDefinition(n) || !g_stKernelServices.pfnScreenSize) return 0;
  INT width = 0;
  INT height = 0;
  g_stKernelServices.pfnScreenSize(&width, &height);
  if (SystemParameterWord(sp::kPanelModel) == kPanelModelNarrow && SystemParameterByte(sp::kPortrait) == 1)
    width = std::min(width, kNarrowPortraitWidth);
  return GetDefinedWindowWidth(n) == width && GetDefinedWindowHeight(n) == height ? 1 : 0;
}

// A non-null result does not prove that the window exists, because unused numbers inside the table
// have a zeroed byte too.
BYTE* WindowDataAddress(INT n) {
  return IsWindow(n) ? T().pbWindowStyles + n : nullptr;
}

DWORD GetWindowTableSize() { return T().dwWindowTableSize; }
BYTE** GetWindowRecordTable() { return T().ppbWindowRecords; }

DWORD GetResourceItemCount() { return T().dwItemCount; }

const BYTE* GetResourceItem(INT i) {
  return i >= 0 && DWORD(i) < T().dwItemCount ? T().ppbItems[i] : nullptr;
}

const BYTE* GetResourceItemEntries(INT i, INT* count) {
  *count = 0;
  const BYTE* item = GetResourceItem(i);
  if (!item) return nullptr;
  const BYTE kind = item[0];
  const INT n = item[1];
  const BYTE* entry = item + 2;
  // Label texts are grouped by language, so 3 * kLanguageCount entries give 3 per language, and
  // language 1 starts after skipping 3. With fewer entries than languages the share would be 0, so
  // the whole item is returned.
  if (kind != of::kItemLabelText || n < INT(of::kLanguageCount)) {
    *count = n;
    return entry;
  }
  // The parser checked every text entry of the item, so this walk stays inside it.
  const INT perLanguage = n / INT(of::kLanguageCount);
  // Text entries vary in length, so each one's length must be read to find the next.
  for (INT skip = CurrentLanguage() * perLanguage; skip > 0; --skip)
    entry += of::TextEntrySize(hmi::GetLE16(entry + of::kTextLength));
  *count = perLanguage;
  return entry;
}

const BYTE* GetResourceSection(INT s) {
  return s >= 0 && s < RS_COUNT ? T().apbSection[s] : nullptr;
}

DWORD GetResourceSectionCount(INT s) {
  return s >= 0 && s < RS_COUNT ? T().adwSectionCount[s] : 0;
}

// Skipped entries leave no gap: of 5 counted with one skipped, slots 0 to 3 are filled and slot 4
// stays null.
const BYTE* GetBitmapData(INT i) {
  return i >= 0 && DWORD(i) < T().dwBitmapTableSize ? T().ppbBitmaps[i] : nullptr;
}

BYTE GetBitmapKind(INT i) {
  return i >= 0 && DWORD(i) < T().dwBitmapTableSize ? T().pbBitmapKinds[i] : 0;
}

const BYTE* GetShapeData(INT i) {
  return i >= 0 && DWORD(i) < T().dwShapeTableSize ? T().ppbShapes[i] : nullptr;
}

namespace {

// The span runs to the end of the part, not of the item: offset 30 in a part of 100 bytes gives
// 70.
std::span<const BYTE> Until(const BYTE* item, const BYTE* base, DWORD length) {
  if (!item || !base || item < base || item >= base + length) return {};
  return {item, size_t(base + length - item)};
}

}  // namespace

std::span<const BYTE> ShapeItemSpan(INT i) {
  return Until(GetShapeData(i), g_stKernelImage.pbResource, g_stKernelImage.dwResourceLength);
}

std::span<const BYTE> BitmapItemSpan(INT i, INT* kind) {
  *kind = GetBitmapKind(i);
  return Until(GetBitmapData(i), g_stKernelImage.pbResource, g_stKernelImage.dwResourceLength);
}

std::span<const BYTE> ResourceItemSpan(INT i) {
  return Until(GetResourceItem(i), g_stKernelImage.pbPanelImage, g_stKernelImage.dwPanelLength);
}

void InstallImageItems() {
  g_stKernelServices.pfnGetShapeData = ShapeItemSpan;
  g_stKernelServices.pfnGetBitmapData = BitmapItemSpan;
  g_stKernelServices.pfnGetResourceItem = ResourceItemSpan;
}

WORD GetDriverCodeKind() { return T().wDriverKind; }

const BYTE* GetPlcDriverCode(DWORD* length) {
  *length = T().dwPlcDriverLength;
  return T().pbPlcDriver;
}

const BYTE* GetAuxDriverCode(DWORD* length) {
  *length = T().dwAuxDriverLength;
  return T().pbAuxDriver;
}

// Once scaled, the parameter byte keeps only the low eight bits: 40 becomes 400 here but 144
// there. Unscaled, the byte is read as signed.
INT GetAuxReplyLimit() {
  return T().bAuxLimitScaled ? T().nAuxReplyLimit : INT(std::int8_t(SystemParameterByte(sp::kCommCountLimit)));
}

const BYTE* GetMacroSection(DWORD* length) {
  *length = T().dwMacroSectionLength;
  return T().pbMacroSection;
}

DWORD GetMacroCount() { return T().dwMacroCount; }

// The walk raises the count only after a macro's parts are all located, so an entry below it is
// complete.
const MacroEntry* GetMacro(INT i) {
  return i >= 0 && DWORD(i) < T().dwMacroCount ? T().pMacros + i : nullptr;
}

// If two macros share an id, the first in image order wins.
const MacroEntry* FindMacro(WORD id) {
  for (DWORD i = 0; i < T().dwMacroCount; ++i)
    if (T().pMacros[i].wId == id) return T().pMacros + i;
  return nullptr;
}
