// ParseImageContents: the one walk over the loaded image that builds the
// kernel's indexes into it. The image is outside input, so the walk reads
// through an ImageCursor and refuses, as a bad image, anything that would take
// it past the bytes that were loaded.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "emulator/kernel/imagecursor.h"
#include "emulator/kernel/imageloader.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/imagetablestate.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objecttags.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;

namespace {

constexpr INT kBadSection = 1;
constexpr INT kBadItem = 0;
constexpr INT kSystemMessageWindow = 5;
constexpr SHORT kWindowAttributesType = 33;
constexpr INT kDriverLimitDefault = 30;
constexpr INT kDriverLimitScale = 10;

ImageTables& T() { return g_stImageTables; }

// A zeroed table of `count` entries from pool 1; null when the pool is spent.
template <typename Entry>
Entry* Carve(DWORD count) {
  const size_t bytes = std::max<size_t>(size_t(count) * sizeof(Entry), 1);
  BYTE* block = PoolAllocAligned(POOL_GENERAL, INT(bytes), std::max<INT>(alignof(Entry), 4));
  if (!block) return nullptr;
  std::memset(block, 0, bytes);
  return reinterpret_cast<Entry*>(block);
}

bool Refuse(INT param) {
  RaiseSystemMessage(kBadImageMessage, param);
  KernelHalted = 1;
  return false;
}

// One bitmap library entry; false when it runs past the section.
bool WalkBitmap(ImageCursor& at) {
  const WORD tag = at.U16();
  const WORD states = at.U16();
  const bool packed = tag == of::kTagBitmapPacked;
  if (!packed && tag != of::kTagBitmapPlain) return at.Good();  // no entry; the next takes its place
  const BYTE* start = at.Here() - of::kBitmapHeadSize;
  for (WORD s = 0; s < states && at.Good(); ++s) {
    const DWORD width = at.U16();
    const DWORD height = at.U16();
    const DWORD bits = at.U16();
    if (!of::IsBitmapDepth(bits)) return false;
    at.Skip(of::BitmapPaletteSize(bits));
    if (packed)
      at.Skip(at.U32());
    else
      at.Skip(ULONGLONG(of::BitmapRowBytes(width, bits)) * height);
  }
  if (!at.Good()) return false;
  const DWORD n = T().adwSectionCount[RS_BITMAPS]++;
  T().ppbBitmaps[n] = start;
  T().pbBitmapKinds[n] = packed ? 1 : 0;
  return true;
}

bool WalkShape(ImageCursor& at) {
  const BYTE* start = at.Here();
  at.U16();
  const WORD states = at.U16();
  for (WORD s = 0; s < states && at.Good(); ++s) {
    at.Skip(4);
    at.Skip(ULONGLONG(at.U16()) * of::kDrawingElementSize);
  }
  if (!at.Good()) return false;
  T().ppbShapes[T().adwSectionCount[RS_SHAPES]++] = start;
  return true;
}

const BYTE* CopyToPool(const BYTE* code, DWORD length) {
  BYTE* copy = Carve<BYTE>(length);
  if (copy) std::memcpy(copy, code, length);
  return copy;
}

bool TakeDriverCode(ImageCursor& at, WORD kind) {
  const DWORD plcLength = at.U32();
  const DWORD auxLength = at.U32();
  at.Skip(4);
  const BYTE* plc = at.Take(plcLength);
  const BYTE* aux = at.Take(auxLength);
  if (!at.Good()) return false;
  T().wDriverKind = kind;
  if (kind & of::kDriverPlc) {
    if (!(T().pbPlcDriver = CopyToPool(plc, plcLength))) return false;
    T().dwPlcDriverLength = plcLength;
  }
  if (kind & of::kDriverAux) {
    if (!(T().pbAuxDriver = CopyToPool(aux, auxLength))) return false;
    T().dwAuxDriverLength = auxLength;
  }
  // Scaled from the image's own byte, so a second walk of the image does not
  // scale again. The copy's byte keeps the low eight bits for readers of the
  // block; the link compares against the wide value.
  const INT limit = std::int8_t(g_stKernelImage.pbPanelImage[sp::kCommCountLimit]);
  T().nAuxReplyLimit = limit ? limit * kDriverLimitScale : kDriverLimitDefault;
  T().bAuxLimitScaled = true;
  SetSystemParameterByte(sp::kCommCountLimit, BYTE(T().nAuxReplyLimit));
  return true;
}

// The sections of one resource part, each of which an object file holds at most once.
constexpr INT kDriverSection = RS_COUNT;

INT SectionSlot(WORD tag) {
  for (INT font = RS_FONT8; font <= RS_FONT24X24; ++font)
    if (tag == of::kTagFont8 + (font << 8)) return font;
  switch (tag) {
    case of::kTagBitmapLibrary: return RS_BITMAPS;
    case of::kTagShapeLibrary: return RS_SHAPES;
    case of::kTagDriverCode: return kDriverSection;
    default: return -1;
  }
}

// One resource section; false on an unknown or repeated tag or a section that
// does not fit.
bool WalkSection(ImageCursor& at, DWORD& seen) {
  at.Skip(4);
  const WORD tag = at.U16();
  const WORD count = at.U16();
  if (!at.Good()) return false;
  const INT slot = SectionSlot(tag);
  if (slot < 0 || (seen & (1u << slot))) return false;
  // Driver code of an unknown kind keeps nothing and steps over nothing.
  const bool keeps = slot != kDriverSection || (count >= of::kDriverPlc && count <= of::kDriverBoth);
  if (!keeps) return true;
  seen |= 1u << slot;
  if (slot <= RS_FONT24X24) {
    T().apbSection[slot] = at.Here();
    T().adwSectionCount[slot] = count;
    return at.Skip(ULONGLONG(count) * of::kGlyphBytes[slot]);
  }
  switch (tag) {
    case of::kTagDriverCode:
      return TakeDriverCode(at, count);
    case of::kTagBitmapLibrary:
      T().apbSection[RS_BITMAPS] = at.Here();
      T().ppbBitmaps = Carve<const BYTE*>(count);
      T().pbBitmapKinds = Carve<BYTE>(count);
      if (!T().ppbBitmaps || !T().pbBitmapKinds) return false;
      T().dwBitmapTableSize = count;
      for (WORD i = 0; i < count; ++i)
        if (!WalkBitmap(at)) return false;
      return true;
    case of::kTagShapeLibrary:
      T().apbSection[RS_SHAPES] = at.Here();
      T().ppbShapes = Carve<const BYTE*>(count);
      if (!T().ppbShapes) return false;
      T().dwShapeTableSize = count;
      for (WORD i = 0; i < count; ++i)
        if (!WalkShape(at)) return false;
      return true;
    default:
      return false;
  }
}

void WalkResourcePart() {
  const KernelImage& k = g_stKernelImage;
  if (k.dwResourceLength == 0) return;  // a file without resources
  ImageCursor at(k.pbResource, k.dwResourceLength, of::kResourceSectionCount);
  const WORD sections = at.U16();
  DWORD seen = 0;
  for (WORD i = 0; i < sections && !KernelHalted; ++i)
    if (!WalkSection(at, seen)) KernelHalted = 1;
  if (!at.Good()) KernelHalted = 1;
}

bool MakeWindowTables(WORD windows) {
  // The table is indexed by window number, and the editor numbers windows up
  // to 1999 whatever their count, so it always reaches past that.
  const DWORD size = std::max<DWORD>(windows, of::kWindowNumberLimit - 10) + 10 + w_dwScratchWindowCount;
  T().dwWindowTableSize = size;
  w_dwScratchWindow = size - w_dwScratchWindowCount;
  T().ppbWindowDefs = Carve<const BYTE*>(size);
  T().ppbWindowRecords = Carve<BYTE*>(size);
  T().pbWindowStyles = Carve<BYTE>(size);
  if (!T().ppbWindowDefs || !T().ppbWindowRecords || !T().pbWindowStyles) return false;
  // Aligned for the pointers of a window record.
  T().ppbWindowRecords[w_dwScratchWindow] =
      reinterpret_cast<BYTE*>(Carve<ULONGLONG>((kScratchWindowRecordSize + 7) / 8));
  return T().ppbWindowRecords[w_dwScratchWindow] != nullptr;
}

void OpenSystemMessageWindow() {
  if (g_stKernelServices.pfnOpenSystemMessageWindow) g_stKernelServices.pfnOpenSystemMessageWindow();
}

bool WalkWindow(ImageCursor& at) {
  at.Skip(of::kWindowTagSize);
  const BYTE* def = at.Take(of::kDefRecords);
  if (!def) return Refuse(kBadItem);
  const WORD number = hmi::GetLE16(def + of::kDefNumber);
  if (number >= T().dwWindowTableSize) return Refuse(kBadItem);
  T().ppbWindowDefs[number] = def;
  const WORD objects = hmi::GetLE16(def + of::kDefObjectCount);
  for (WORD i = 0; i < objects; ++i) {
    SHORT type = 0;
    const INT size = ObjectTagToType(at.U16(), &type);
    if (KernelHalted) break;
    const BYTE* body = at.Take(size);
    if (!body) break;
    if (type == kWindowAttributesType) T().pbWindowStyles[number] = body[of::kWindowAttributeStyle];
  }
  if (KernelHalted || !at.Good()) {
    T().ppbWindowDefs[number] = nullptr;
    return KernelHalted ? false : Refuse(kBadItem);
  }
  if (number == kSystemMessageWindow && g_stKernelServices.pfnAttachSystemMessageWindow)
    g_stKernelServices.pfnAttachSystemMessageWindow(def + of::kDefRecords);
  return true;
}

bool WalkItems(ImageCursor& at) {
  at.Skip(of::kMarkerSize);
  const WORD count = at.U16();
  if (!at.Good()) return Refuse(kBadItem);
  T().ppbItems = Carve<const BYTE*>(count);
  if (!T().ppbItems) return Refuse(kBadItem);
  for (WORD i = 0; i < count; ++i) {
    if (at.U16() != of::kTagItem) return Refuse(kBadItem);
    const BYTE* item = at.Here();
    const BYTE kind = at.U8();
    const BYTE entries = at.U8();
    if (of::IsTextItem(kind)) {
      for (BYTE e = 0; e < entries && at.Good(); ++e) {
        if (at.Left() < of::kTextBytes) at.Fail();
        else at.Skip(of::TextEntrySize(hmi::GetLE16(at.Here() + of::kTextLength)));
      }
    } else {
      at.Skip(DWORD(entries) * of::ItemEntrySize(kind));
    }
    if (!at.Good()) return Refuse(kBadItem);
    T().ppbItems[i] = item;
    T().dwItemCount = i + 1u;
  }
  return true;
}

bool WalkMacros(ImageCursor& at) {
  if (at.PeekU16() != of::kTagMacros) {
    // The interpreter forgets the macros of an image loaded before.
    if (g_stKernelServices.pfnMacroLoad) g_stKernelServices.pfnMacroLoad(nullptr, 0);
    return true;
  }
  at.Skip(2);
  const BYTE* section = at.Here();
  const DWORD length = at.Left();
  const SHORT count = SHORT(at.U16());
  if (!at.Good()) return Refuse(kBadItem);
  if (count > 0) {
    T().pMacros = Carve<MacroEntry>(DWORD(count));
    if (!T().pMacros) return Refuse(kBadItem);
    for (SHORT i = 0; i < count; ++i) {
      MacroEntry& m = T().pMacros[i];
      m.pbHead = at.Take(of::kMacroHeadSize);
      if (!m.pbHead) return Refuse(kBadItem);
      m.wId = hmi::GetLE16(m.pbHead + of::kMacroId);
      m.wGlobalSize = hmi::GetLE16(m.pbHead + of::kMacroGlobalSize);
      m.wConstLength = hmi::GetLE16(m.pbHead + of::kMacroConstLength);
      m.dwInstructionCount = hmi::GetLE32(m.pbHead + of::kMacroInstructionCount);
      m.dwEntry = hmi::GetLE32(m.pbHead + of::kMacroEntry);
      m.pbConst = at.Take(m.wConstLength);
      m.pbCode = at.Take(ULONGLONG(m.dwInstructionCount) * of::kMacroInstructionSize);
      if (!at.Good()) return Refuse(kBadItem);
      T().dwMacroCount = DWORD(i) + 1;
    }
  }
  T().pbMacroSection = section;
  T().dwMacroSectionLength = length;
  if (g_stKernelServices.pfnMacroLoad) g_stKernelServices.pfnMacroLoad(section, length);
  return true;
}

}  // namespace

bool ParseImageContents() {
  const KernelImage& k = g_stKernelImage;
  if (!k.bLoaded) return false;
  ResourceTablesReset();
  WalkResourcePart();

  ImageCursor at(k.pbPanelImage, k.dwPanelLength, of::kWindowCountOffset);
  const WORD windows = at.U16();
  if (!at.Good() || !MakeWindowTables(windows)) return Refuse(kBadSection);
  OpenSystemMessageWindow();
  if (KernelHalted) return Refuse(kBadSection);

  for (WORD w = 0; w < windows; ++w)
    if (!WalkWindow(at)) return false;
  return WalkItems(at) && WalkMacros(at);
}
