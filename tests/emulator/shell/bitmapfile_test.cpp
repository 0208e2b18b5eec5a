// The emulator's bitmap files and sprites: reading and writing ".bmp",
// crafted files refused with the picture kept, palettes, and the sprite list's
// stacking order, transparency and dirty areas.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "emulator/shell/panelbitmap.h"
#include "emulator/shell/screenroad.h"
#include "emulator/shell/sprite.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"

// The panel's bitmap, named apart from the editor's CDIB.
using PanelDIB = hmi::shell::CDIB;
using hmi::shell::CDIBPalette;
using hmi::shell::CPhasedSprite;
using hmi::shell::CSprite;
using hmi::shell::CSpriteList;
using hmi::shell::ScreenRoad;

namespace {

// Stores the low byte first, as bitmap headers need. There is no range check, so `b` must already
// hold at least `at` + 2 bytes.
void Put16(std::vector<BYTE>& b, size_t at, unsigned v) {
  b[at] = BYTE(v);
  b[at + 1] = BYTE(v >> 8);
}
// Low byte first as well: 1078, which is 0x436, becomes 36 04 00 00. A negative height passed
// through unsigned keeps its two's complement bytes, which is how a case below builds a top-down
// file.
void Put32(std::vector<BYTE>& b, size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = BYTE(v >> (8 * i));
}

// An 8-bit file of `width` x `height` with `colours` entries; pixel (x, y) of
// the picture is x + 10 y.
std::vector<BYTE> BitmapFile(int width, int height, unsigned colours = 0, bool core = false) {
  // The header form decides where the pixels start. With 256 entries that is 14 + 40 + 256 * 4 =
  // 1078 for the long header and 14 + 12 + 256 * 3 = 794 for the short one.
  const unsigned info = core ? 12 : 40;
  // A count of 0 still writes a full table of 256 entries, while the header's own count field
  // keeps the 0.
  const unsigned entries = colours ? colours : 256;
  const unsigned entry = core ? 3 : 4;
  // Rows are padded to a multiple of 4 bytes, so a width of 13 takes 16.
  const unsigned stride = unsigned(width + 3) & ~3u;
  const unsigned offset = 14 + info + entries * entry;
  // The vector starts as zeros, so fields not written below, such as the compression at offset 30,
  // read as 0.
  std::vector<BYTE> b(offset + stride * unsigned(height));
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, unsigned(b.size()));
  Put32(b, 10, offset);
  Put32(b, 14, info);
  // The short header holds width and height as 16-bit values and has no colour count, so `colours`
  // only sizes the table there. The long header has 32-bit sizes, which moves every later field.
  if (core) {
    Put16(b, 18, unsigned(width));
    Put16(b, 20, unsigned(height));
    Put16(b, 22, 1);
    Put16(b, 24, 8);
  } else {
    Put32(b, 18, unsigned(width));
    Put32(b, 22, unsigned(height));
    Put16(b, 26, 1);
    Put16(b, 28, 8);
    Put32(b, 46, colours);
  }
  // The three channels run differently, so a swapped channel shows up in a test: entry 7 is blue
  // 7, green 248, red 3.
  for (unsigned i = 0; i < entries; ++i) {
    BYTE* e = b.data() + 14 + info + i * entry;
    e[0] = BYTE(i);          // blue
    e[1] = BYTE(255 - i);    // green
    e[2] = BYTE(i / 2);      // red
  }
  // Rows are stored bottom-up: picture row 0 goes to the last row of the file. Pixel (12, 3) holds
  // 12 + 30 = 42 and, in a picture 4 high, lies in the first stored row.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b[offset + unsigned(height - 1 - y) * stride + unsigned(x)] = BYTE(x + 10 * y);
  return b;
}

// `bytes` is taken by value, so the memory file works on a private copy that lives until LoadFile
// has returned, and the caller's vector can be used again.
BOOL Load(PanelDIB& dib, std::vector<BYTE> bytes) {
  CMemFile file(bytes.data(), UINT(bytes.size()));
  return dib.LoadFile(file);
}

}  // namespace

// A default bitmap is already usable: 16 x 16, filled with 128. Columns in the row padding are not
// pixels: a width of 13 has a stride of 16, yet column 13 gives null instead of the address of a
// padding byte.
TEST(PanelBitmap, NewBitmapAndRowPadding) {
  PanelDIB fresh;
  EXPECT_EQ(fresh.GetWidth(), 16);
  EXPECT_EQ(fresh.GetHeight(), 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(*fresh.PixelAddress(x, y), 128);
  PanelDIB narrow;
  ASSERT_TRUE(narrow.Create(13, 3, 0));
  EXPECT_EQ(narrow.GetStride(), 16);
  EXPECT_EQ(narrow.PixelAddress(13, 0), nullptr);
  EXPECT_EQ(narrow.GetColourCount(), 256);
}

// Both header forms must end up as the same picture in memory, and saving writes one form
// whichever was loaded: 1078 bytes of headers and table plus 4 rows of 16, 1142 in all.
TEST(PanelBitmap, LoadsBothHeaderFormsAndSavesWhatItLoaded) {
  for (bool core : {false, true}) {
    SCOPED_TRACE(core ? "12-byte header" : "40-byte header");
    PanelDIB dib;
    ASSERT_TRUE(Load(dib, BitmapFile(13, 4, 0, core)));
    EXPECT_EQ(dib.GetWidth(), 13);
    EXPECT_EQ(dib.GetHeight(), 4);
    EXPECT_EQ(*dib.PixelAddress(12, 3), 12 + 30);
    EXPECT_EQ(dib.ColorOf(7), RGB(3, 248, 7));   // blue, green, red widened
    EXPECT_TRUE(dib.OwnsBits());

    CMemFile saved;
    ASSERT_TRUE(dib.SaveFile(saved));
    EXPECT_EQ(saved.GetLength(), 1078u + 16u * 4u);
    // Saving leaves the file position behind the written data, so it must go back to the start
    // before the same file is read.
    saved.SeekToBegin();
    PanelDIB again;
    ASSERT_TRUE(again.LoadFile(saved));
    EXPECT_EQ(again.GetWidth(), 13);
    // Compares all 64 bytes, which includes the 3 padding bytes of each row, not just the visible
    // pixels.
    EXPECT_EQ(std::memcmp(again.Bits(), dib.Bits(), 16 * 4), 0);
    EXPECT_EQ(again.ColorOf(7), dib.ColorOf(7));
  }
}

// Each case spoils one thing in a 13 x 4 file that loads when left alone, so the refusal can only
// come from that change. The intact file has 1142 bytes, its table starts at 54 and its pixels at
// 1078.
TEST(PanelBitmap, CraftedFilesAreRefusedAndThePictureKept) {
  struct Case {
    const char* name;
    void (*spoil)(std::vector<BYTE>&);
  };
  const Case cases[] = {
      {"not BM", [](std::vector<BYTE>& b) { b[0] = 'X'; }},
      {"header size 64", [](std::vector<BYTE>& b) { Put32(b, 14, 64); }},
      {"300 colours", [](std::vector<BYTE>& b) { Put32(b, 46, 300); }},
      {"4 bits a pixel", [](std::vector<BYTE>& b) { Put16(b, 28, 4); }},
      {"run-length coded", [](std::vector<BYTE>& b) { Put32(b, 30, 1); }},
      {"rows top-down", [](std::vector<BYTE>& b) { Put32(b, 22, unsigned(-4)); }},
      {"zero width", [](std::vector<BYTE>& b) { Put32(b, 18, 0); }},
      {"huge width", [](std::vector<BYTE>& b) { Put32(b, 18, 0x7FFFFFF0); }},
      {"pixels past the file", [](std::vector<BYTE>& b) { b.resize(b.size() - 1); }},
      {"file size short of the rows", [](std::vector<BYTE>& b) { Put32(b, 2, unsigned(b.size()) - 8); }},
      {"bits inside the colour table", [](std::vector<BYTE>& b) { Put32(b, 10, 54); }},
      {"cut in the header", [](std::vector<BYTE>& b) { b.resize(30); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes = BitmapFile(13, 4);
    c.spoil(bytes);
    PanelDIB dib;
    // The 5 x 5 picture with one marked pixel stands for what was loaded before. A loader that
    // resized or cleared the bitmap before finishing its checks would fail the two expectations
    // after the refusal.
    ASSERT_TRUE(dib.Create(5, 5, 0));
    *dib.PixelAddress(1, 1) = 77;
    EXPECT_FALSE(Load(dib, bytes));
    EXPECT_EQ(dib.GetWidth(), 5);
    EXPECT_EQ(*dib.PixelAddress(1, 1), 77);
  }
}

// Covers two ways to take on foreign data: MapColors replaces the colours and leaves the pixel
// indices alone, while Attach uses the caller's pixel memory directly.
TEST(PanelBitmap, PaletteMapAndAttach) {
  PanelDIB source;
  ASSERT_TRUE(Load(source, BitmapFile(4, 2, 16)));
  EXPECT_EQ(source.GetColourCount(), 16);
  CDIBPalette palette;
  ASSERT_TRUE(palette.Create(source));
  EXPECT_EQ(palette.GetEntryCount(), 16);
  PanelDIB panel;
  ASSERT_TRUE(panel.Create(4, 2, 0));
  *panel.PixelAddress(0, 0) = 3;
  ASSERT_TRUE(panel.MapColors(&palette));
  // The palette has 16 entries, but the panel's table keeps its 256; entry 3 now shows the file's
  // blue 3, green 252, red 1.
  EXPECT_EQ(panel.GetColourCount(), 256);
  EXPECT_EQ(panel.ColorOf(3), RGB(1, 252, 3));
  EXPECT_EQ(*panel.PixelAddress(0, 0), 3);           // indices stay
  EXPECT_FALSE(panel.MapColors(nullptr));

  // Size and colours come from the source's header, the pixels from this vector. The wrapper does
  // not own them, so the vector is declared first and outlives it.
  std::vector<BYTE> pixels(4 * 2, 9);
  PanelDIB wrapper;
  wrapper.Attach(source.Info(), pixels.data());
  EXPECT_FALSE(wrapper.OwnsBits());
  EXPECT_EQ(wrapper.Bits(), pixels.data());
  *wrapper.PixelAddress(3, 0) = 1;
  EXPECT_EQ(pixels[4 + 3], 1);                        // bottom-up rows
  EXPECT_EQ(wrapper.ColorOf(7), source.ColorOf(7));
}

// Among sprites of equal z the one inserted later comes first, hence `second` before `first`.
// SpriteAt moves `pos` on, which is why the loops have no step of their own.
TEST(Sprites, ListKeepsAscendingZWithNewSpritesFirst) {
  CSpriteList list;
  auto* first = new CSprite;
  auto* low = new CSprite;
  auto* second = new CSprite;
  low->SetZ(10);
  list.Insert(first);
  list.Insert(low);
  list.Insert(second);
  std::vector<CSprite*> order;
  for (POSITION pos = list.GetHeadPosition(); pos;) order.push_back(list.SpriteAt(pos));
  EXPECT_EQ(order, (std::vector<CSprite*>{low, second, first}));
  // A change of z reorders through the notify object.
  low->SetZ(60);
  order.clear();
  for (POSITION pos = list.GetHeadPosition(); pos;) order.push_back(list.SpriteAt(pos));
  EXPECT_EQ(order, (std::vector<CSprite*>{second, first, low}));
  // Remove hands the sprite back and no longer finds it a second time. The test deletes only this
  // one; the other two are left to the list.
  EXPECT_EQ(list.Remove(low), low);
  EXPECT_EQ(list.Remove(low), nullptr);
  delete low;
}

TEST(Sprites, CornerTransparencyRenderAndHitTest) {
  CSprite sprite;
  ASSERT_TRUE(sprite.Create(3, 3, 0));
  sprite.Fill(7);
  *sprite.PixelAddress(1, 1) = 40;
  // Every corner holds 7, so 7 becomes the transparent index whichever corner is read. Only the 40
  // in the middle is drawn: sprite pixel (1, 1) at position (10, 20) lands on (11, 21).
  sprite.TakeCornerTransparency();
  EXPECT_EQ(sprite.GetTransparent(), 7);
  sprite.SetPosition(10, 20);
  PanelDIB target;
  ASSERT_TRUE(target.Create(16, 32, 0));
  target.Fill(1);
  ASSERT_TRUE(sprite.Render(target, nullptr));
  EXPECT_EQ(*target.PixelAddress(11, 21), 40);
  EXPECT_EQ(*target.PixelAddress(10, 20), 1);   // the sprite's 7s hide nothing
  // This clip rectangle ends well before (10, 20), so nothing is drawn and Render reports that
  // with false.
  const CRect away(0, 0, 5, 5);
  EXPECT_FALSE(sprite.Render(target, &away));
  EXPECT_TRUE(sprite.HitTest(11, 21));
  EXPECT_FALSE(sprite.HitTest(10, 21));          // on the left edge
  // Pixel (2, 2) still holds the 7 of the fill, so this comes down to HitTest(12, 22) being false.
  EXPECT_FALSE(sprite.HitTest(12, 22) && *sprite.PixelAddress(2, 2) == 7);

  CSprite marker;
  ASSERT_TRUE(marker.CreateMarker());
  EXPECT_EQ(marker.GetTransparent(), 128);
  EXPECT_EQ(marker.GetRect(), CRect(0, 0, 2, 2));
}

// A phased sprite shows one cell of a grid laid over its bitmap. The setters return false both for
// a value outside the grid and for one that changes nothing.
TEST(Sprites, PhasedCellsAndMovesReportTheirAreas) {
  auto* phased = new CPhasedSprite;
  ASSERT_TRUE(phased->Create(4, 2, 0));
  phased->TakeCornerTransparency();
  EXPECT_FALSE(phased->SetCellRows(3));   // 2 / 3 is no pixel: grid kept
  EXPECT_EQ(phased->GetHeight(), 2);
  // Two columns over 4 pixels make cells 2 wide, numbered 0 and 1. PixelAddress still counts over
  // the whole bitmap, so x = 3 is the second pixel of cell 1 and is drawn at x = 1.
  ASSERT_TRUE(phased->SetCellColumns(2));
  EXPECT_EQ(phased->GetWidth(), 2);
  EXPECT_FALSE(phased->SetColumn(2));
  EXPECT_FALSE(phased->SetColumn(0));     // unchanged
  *phased->PixelAddress(3, 0) = 50;
  ASSERT_TRUE(phased->SetColumn(1));
  PanelDIB target;
  ASSERT_TRUE(target.Create(4, 4, 0));
  target.Fill(1);
  phased->Render(target, nullptr);
  EXPECT_EQ(*target.PixelAddress(1, 0), 50);   // the second cell's pixel

  // `road` is declared before `list` so that it outlives the list, whose notify object points to
  // it.
  ScreenRoad road;
  CSpriteList list;
  list.NotifyObject().m_view = &road;
  list.Insert(phased);
  phased->SetPosition(5, 6);
  ASSERT_EQ(road.DirtyRects().size(), 2u);      // the area entered and the one left
  // The front entry is the old area at the origin, the back one the new area: 5 + 2 and 6 + 2 give
  // the right and bottom edges.
  EXPECT_EQ(road.DirtyRects().front(), (KernelRect{0, 0, 2, 2}));
  EXPECT_EQ(road.DirtyRects().back(), (KernelRect{5, 6, 7, 8}));
  road.ClearDirtyRects();
  phased->SetColumn(0);                         // a cell change alone marks nothing
  EXPECT_TRUE(road.DirtyRects().empty());
}

TEST(Sprites, ListArchiveRoundTrip) {
  // The classes are registered before any archive is used, because loading has to create the
  // sprite from the class recorded in the file.
  hmi::shell::RegisterSpriteClasses();
  CMemFile file;
  {
    CSpriteList list;
    auto* sprite = new CSprite;
    ASSERT_TRUE(sprite->Create(3, 2, 0));
    // No transparent index is set by hand here, yet the loaded sprite must report 4, the value of
    // its fill.
    sprite->Fill(4);
    sprite->SetPosition(7, 8);
    sprite->SetZ(20);
    list.Insert(sprite);
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
    // Closing flushes what the archive still buffers; without it the file could be read back
    // incomplete.
    ar.Close();
  }
  file.SeekToBegin();
  CSpriteList loaded;
  CArchive ar(&file, CArchive::load);
  loaded.Serialize(ar);
  ASSERT_EQ(loaded.GetCount(), 1);
  POSITION pos = loaded.GetHeadPosition();
  CSprite* sprite = loaded.SpriteAt(pos);
  EXPECT_EQ(sprite->GetX(), 7);
  EXPECT_EQ(sprite->GetY(), 8);
  EXPECT_EQ(sprite->GetZ(), 20);
  EXPECT_EQ(sprite->GetTransparent(), 4);
  // The loaded sprite must point to the notify object of its new list, since changes of z or
  // position reach the list through it.
  EXPECT_EQ(sprite->GetNotify(), &loaded.NotifyObject());
}
