/*
 * Turns rows of the print window into printer commands and passes them to the link through a ring
 * of slots. The ring must be created first, because without it every write returns without
 * sending. A page goes from the pixel buffer through the encoder for the configured type into
 * PrinterWrite, which the start, end and form-feed sequences use too. The ring, its head and the
 * slot size are shared state, while the encoders work only from their arguments.
 */
#include "emulator/kernel/printeroutput.h"

#include <algorithm>
#include <cstring>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace sp = hmi::sysparam;
namespace of = hmi::objfile;

namespace {

constexpr INT kSlotHeaderBytes = 8;     // length and sent flag
constexpr INT kWidestScreen = 640;
constexpr BYTE kType1End[] = {0x1B, 0x28, 0x76, 0x02, 0x00, 0x30, 0x00};
constexpr BYTE kRasterEnd[] = {0x1B, 0x2A, 0x72, 0x43, 0x1B, 0x45};
constexpr BYTE kFormFeed = 0x0C;
constexpr INT kPrintDefinitionSize = INT(of::kDefRecords) + 4;   // header, "0Z" and two zero bytes
// Models up to this number take their size from PanelModelScreenSize, higher ones from the current
// screen.
constexpr INT kModelAboveTable = 9;

struct PrinterState {
  INT nHead = 0;
  INT nSequence = 0;
  INT nSlotBytes = 0;
  BYTE* pRing = nullptr;   // kPrinterSlotCount slots of {length, sent, data}
};
PrinterState g_stPrinter;
// Lives outside the pools. A new PrintWindowPixels call may move it, so a pointer from an earlier
// call must not be kept.
std::vector<BYTE> g_abPrintPixels;

INT PrinterType() { return SystemParameterByte(sp::kPrinterType); }

// The largest block any printer type makes for a row of n pixels.
INT LargestBlock(INT n) { return std::max({3 * n + 12, 3 + 3 * (4 + n), kPrintBandRows * (7 + n / 8)}); }

// Whether the pixel prints; rows and columns outside the picture are paper.
struct Picture {
  const BYTE* pixels;
  INT width;
  INT height;
  bool Ink(INT x, INT y) const {
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return false;
    return pixels[size_t(y) * size_t(width) + size_t(x)] != kPaperColour;
  }
};

// Low byte first: 640 gives 0x80, 0x02.
void PutCount(std::vector<BYTE>& out, INT n) {
  out.push_back(BYTE(n & 0xFF));
  out.push_back(BYTE((n >> 8) & 0xFF));
}

// Type 1: two blocks of 12 rows; each column byte covers 4 rows, each row
// as two vertical dots (bit 7 and 6 the first row).
std::vector<std::vector<BYTE>> LineType1(const Picture& p, INT top, INT bands) {
  std::vector<std::vector<BYTE>> blocks;
  for (INT half = 0; half < 2; ++half) {
    const INT first = top + half * 12;
    std::vector<BYTE> b = {0x1B, 0x2A, 0x26};
    PutCount(b, p.width);
    for (INT x = 0; x < p.width; ++x) {
      for (INT g = 0; g < bands; ++g) {
        // Row r of the group sets the pair 0xC0, 0x30, 0x0C or 0x03, so ink in rows 0 and 2 gives
        // 0xCC.
        BYTE v = 0;
        for (INT r = 0; r < 4; ++r)
          if (p.Ink(x, first + g * 4 + r)) v = BYTE(v | (0xC0 >> (2 * r)));
        b.push_back(v);
      }
    }
    // These seven bytes and the five before the columns are the 12 that LargestBlock adds to 3 *
    // n; a longer trailer needs that formula changed too.
    b.insert(b.end(), {0x1B, 0x24, 0x00, 0x00, 0x1B, 0x4A, 0x18});
    blocks.push_back(std::move(b));
  }
  return blocks;
}

// Type 2: one block, three groups of 8 rows, bit 7 the top row.
std::vector<BYTE> LineType2(const Picture& p, INT top) {
  std::vector<BYTE> b = {0x1B, 0x63, 0x00};
  for (INT g = 0; g < 3; ++g) {
    b.insert(b.end(), {0x1B, 0x4B});
    PutCount(b, p.width);
    for (INT x = 0; x < p.width; ++x) {
      BYTE v = 0;
      for (INT r = 0; r < 8; ++r)
        if (p.Ink(x, top + g * 8 + r)) v = BYTE(v | (0x80 >> r));
      b.push_back(v);
    }
  }
  return b;
}

// Type 3: one block of bands x 8 raster rows, bit 7 the leftmost pixel.
std::vector<BYTE> LineType3(const Picture& p, INT top, INT bands) {
  // The row length is sent as three decimal digits: 640 pixels make 80 bytes, written "080".
  const INT bytes = p.width / 8;
  std::vector<BYTE> b;
  b.reserve(size_t(bands * 8 * (7 + bytes)));
  for (INT row = 0; row < bands * 8; ++row) {
    b.insert(b.end(), {0x1B, 0x2A, 0x62, BYTE('0' + bytes / 100 % 10), BYTE('0' + bytes / 10 % 10),
                       BYTE('0' + bytes % 10), 0x57});
    for (INT i = 0; i < bytes; ++i) {
      BYTE v = 0;
      for (INT bit = 0; bit < 8; ++bit)
        if (p.Ink(i * 8 + bit, top + row)) v = BYTE(v | (0x80 >> bit));
      b.push_back(v);
    }
  }
  return b;
}

// Needs an existing ring and i below kPrinterSlotCount. With 2088 data bytes per slot, slot 2
// starts at 2 * 2096 = 4192.
BYTE* Slot(INT i) { return g_stPrinter.pRing + size_t(i) * size_t(kSlotHeaderBytes + g_stPrinter.nSlotBytes); }

// Width and height of the print window for the panel model and orientation.
ScreenSize PrintWindowSize() {
  const INT model = SystemParameterWord(sp::kPanelModel);
  const bool portrait = SystemParameterByte(sp::kPortrait) == 1;
  if (model > kModelAboveTable) return {GetScreenWidth(), GetScreenHeight()};
  // The narrow panel's portrait print window is 234 wide (its screen 236).
  if (model == 6 && portrait) return {234, 320};
  return PanelModelScreenSize(model, portrait);
}

}  // namespace

// Only forgets the ring pointer; nothing is returned to the pool here. The alarm sequence restarts
// at 0 here, not in PrinterRingCreate.
void PrinterStateReset() { g_stPrinter = {}; }

void PrinterRingCreate() {
  g_stPrinter.pRing = nullptr;
  g_stPrinter.nHead = 0;
  if (PrinterType() == 0) return;
  const WindowRecord* print = GetWindowRecord(kPrintWindow);
  const INT width = print ? print->dwWidth : kWidestScreen;
  // At 640 pixels the three types need 1932, 1935 and 2088 bytes, so type 3 decides and a slot
  // holds 2088. A narrower print window does not shrink it. Slot() uses this value as its stride,
  // so it must stay fixed while the ring exists.
  g_stPrinter.nSlotBytes = std::max(kPrinterMinSlotBytes, LargestBlock(std::max(width, kWidestScreen)));
  g_stPrinter.pRing = PoolAlloc(POOL_GENERAL, kPrinterSlotCount * (kSlotHeaderBytes + g_stPrinter.nSlotBytes));
}

bool PrinterRingExists() { return g_stPrinter.pRing != nullptr; }
INT PrinterHeadSlot() { return g_stPrinter.nHead; }
INT PrinterSlotBytes() { return g_stPrinter.nSlotBytes; }
INT NextAlarmPrintSequence() { return g_stPrinter.nSequence++; }

void PrintWindowDefine() {
  const ScreenSize size = PrintWindowSize();
  if (size.nWidth <= 0 || size.nHeight <= 0) return;
  BYTE* def = PoolAlloc(POOL_GENERAL, kPrintDefinitionSize);
  if (!def) return;
  // Definition fields not set below stay zero, as do the two bytes after the record tag.
  std::memset(def, 0, kPrintDefinitionSize);
  hmi::PutLE16(def + of::kDefNumber, kPrintWindow);
  hmi::PutLE16(def + of::kDefWidth, WORD(size.nWidth));
  hmi::PutLE16(def + of::kDefHeight, WORD(size.nHeight));
  hmi::PutLE16(def + of::kDefObjectCount, 1);
  hmi::PutLE16(def + of::kDefRecords, of::Tag('0', 'Z'));
  SetWindowDefinition(kPrintWindow, def);
}

BYTE* PrintWindowPixels(INT width, INT height) {
  if (width <= 0 || height <= 0) return nullptr;
  // Starts as paper throughout, so whatever is not drawn later does not print.
  g_abPrintPixels.assign(size_t(width) * size_t(height), kPaperColour);
  return g_abPrintPixels.data();
}

void PrinterWrite(const BYTE* bytes, INT n) {
  if (!g_stPrinter.pRing || !bytes) return;
  // Data longer than a slot is cut up: 5000 bytes with 2088-byte slots go as 2088, 2088 and 824,
  // moving the head three slots. An existing ring has a slot size above zero, so each pass
  // shortens n and the loop ends.
  while (n > 0) {
    const INT part = std::min(n, g_stPrinter.nSlotBytes);
    BYTE* slot = Slot(g_stPrinter.nHead);
    hmi::PutLE32(slot, DWORD(part));
    hmi::PutLE32(slot + 4, 0);
    std::memcpy(slot + kSlotHeaderBytes, bytes, size_t(part));
    // The link gets the ring's copy, not the caller's bytes, which may be gone soon after the
    // return, as the temporary blocks of PrinterPrintLine are.
    Link().SendPrinterData(slot + kSlotHeaderBytes, part);
    g_stPrinter.nHead = (g_stPrinter.nHead + 1) % kPrinterSlotCount;
    bytes += part;
    n -= part;
  }
}

std::vector<std::vector<BYTE>> EncodePrinterBand(INT type, const BYTE* pixels, INT width, INT height,
                                                 INT firstRow, INT bands) {
  const Picture p{pixels, std::max(width, 0), std::max(height, 0)};
  // At most three groups, 24 rows, keeps a block within what LargestBlock allows for. Type 2 takes
  // no band count, as it encodes three groups every time.
  bands = std::clamp(bands, 1, 3);
  switch (type) {
    case 1: return LineType1(p, firstRow, bands);
    case 2: return {LineType2(p, firstRow)};
    case 3: return {LineType3(p, firstRow, bands)};
    default: return {};
  }
}

void PrinterPrintLine(INT firstRow, INT bands, INT) {
  const WindowRecord* print = GetWindowRecord(kPrintWindow);
  if (!g_stPrinter.pRing || !print || !print->pPixels) return;
  for (const std::vector<BYTE>& block :
       EncodePrinterBand(PrinterType(), print->pPixels, print->dwWidth, print->dwHeight, firstRow, bands))
    PrinterWrite(block.data(), INT(block.size()));
}

// Builds the commands in the caller's buffer, overwriting it. The five texts with their escape
// bytes take 2 + 11 + 7 + 5 + 5 = 30 bytes, so the buffer must hold at least that many.
void PrinterBeginRaster(BYTE* sequence) {
  if (PrinterType() != 3 || !sequence) return;
  // Reset, cursor to 200,200 dots, 100 dots per inch, orientation, start raster graphics.
  static constexpr const char* kTexts[] = {"E", "*p200x200Y", "*t100R", "*r0F", "*r1A"};
  INT n = 0;
  for (const char* text : kTexts) {
    sequence[n++] = 0x1B;
    for (const char* c = text; *c; ++c) sequence[n++] = BYTE(*c);
  }
  PrinterWrite(sequence, n);
}

void PrinterFinishPage(BYTE* sequence, INT mode) {
  if (!sequence) return;
  switch (PrinterType()) {
    case 1:
      // Sends what the buffer already holds, so PrinterStoreEndSequence must have filled it
      // before; other modes send nothing.
      if (mode == 1) PrinterWrite(sequence, INT(sizeof kType1End));
      break;
    case 3:
      // Type 3 needs no stored sequence, since the end bytes replace whatever PrinterBeginRaster
      // left in the buffer.
      std::memcpy(sequence, kRasterEnd, sizeof kRasterEnd);
      PrinterWrite(sequence, INT(sizeof kRasterEnd));
      break;
    default:
      break;
  }
}

void PrinterRelease(BYTE*) {}

// Writes seven bytes whatever the printer type, so the buffer needs that room even when type 1 is
// not configured.
void PrinterStoreEndSequence(BYTE* sequence) {
  if (sequence) std::memcpy(sequence, kType1End, sizeof kType1End);
}

void PrinterFormFeed() {
  // Takes a whole slot for its single byte, since each write starts at a new head slot.
  PrinterWrite(&kFormFeed, 1);
}
