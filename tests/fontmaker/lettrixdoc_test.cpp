/*
 * Checks the font document: loading and saving glyph bytes, the page layout for each font type,
 * painting pixels, and copy and paste. Two helpers pass the bytes through an archive in memory, so
 * most tests need no file on disk. A refused load has to leave the former font intact. Painting
 * turns a page point into a glyph bit and depends on the layout's paint mode and view mode, and on
 * a remembered last pixel that is reset between presses.
 */
#include "fontmaker/lettrixdoc.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/asciifont.h"
#include "platform/base/carchive.h"
#include "platform/base/carchiveexception.h"
#include "platform/base/cmemfile.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"

namespace af = hmi::asciifont;

namespace {

std::string Save(const CLettrixDoc& doc) {
  CMemFile file;
  {
    // The inner scope ends the archive before the length is read, because its destructor flushes
    // what is still buffered.
    CArchive ar(&file, CArchive::store);
    doc.SaveFont(ar);
  }
  std::string bytes(size_t(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), UINT(bytes.size()));
  return bytes;
}

BOOL Load(CLettrixDoc& doc, const std::string& bytes) {
  // The file works directly on the string's buffer; the cast is only needed for the constructor,
  // as loading just reads.
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  return doc.LoadFont(ar);
}

// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
// 1. Glyph data that lands in the wrong place therefore shows up.
std::string Pattern(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = char(i * 37 + i / 251);
  return bytes;
}

TEST(LettrixDoc, NewDocumentSavesTwoKilobytesOfZeros) {
  const CLettrixDoc doc;
  EXPECT_EQ(Save(doc), std::string(2048, '\0'));
  const FontLayout& l = doc.GetLayout();
  EXPECT_EQ(l.paintMode, kPaintNone);
  EXPECT_EQ(l.selectedGlyph, -1);
  // Eight glyphs to a row and 256 / 8 = 32 rows, in cells of 160.
  EXPECT_EQ(l.pageRight, 8 * 160);
  EXPECT_EQ(l.pageBottom, 32 * 160);
}

TEST(LettrixDoc, FontsRoundTripInEverySize) {
  for (size_t length : {size_t(2048), size_t(4096), size_t(12288)}) {
    CLettrixDoc doc;
    const std::string file = Pattern(length);
    ASSERT_TRUE(Load(doc, file)) << length;
    EXPECT_EQ(doc.GetGlyphCount(), 256);
    EXPECT_EQ(doc.GetLayout().totalGlyphBytes, int(length));
    EXPECT_EQ(Save(doc), file) << length;
    EXPECT_FALSE(doc.IsModified());
  }
}

TEST(LettrixDoc, FifteenRowFontLoadsWithClearLastRowAndSavesAsSixteen) {
  CLettrixDoc doc;
  const std::string file = Pattern(3840);
  ASSERT_TRUE(Load(doc, file));
  EXPECT_EQ(doc.GetLayout().glyphHeight, 16);
  const std::string saved = Save(doc);
  ASSERT_EQ(saved.size(), 4096u);
  for (int glyph = 0; glyph < 256; ++glyph) {
    // Each glyph grows from 15 to 16 bytes, so glyph 2 moves from byte 30 to byte 32, and its
    // sixteenth row at byte 47 is zero.
    EXPECT_EQ(saved.substr(size_t(glyph) * 16, 15), file.substr(size_t(glyph) * 15, 15)) << glyph;
    EXPECT_EQ(saved[size_t(glyph) * 16 + 15], '\0') << glyph;
  }
}

TEST(LettrixDoc, WrongLengthIsRefusedAndKeepsTheFont) {
  CLettrixDoc doc;
  const std::string font = Pattern(2048);
  ASSERT_TRUE(Load(doc, font));
  EXPECT_FALSE(Load(doc, Pattern(4097)));
  EXPECT_EQ(Save(doc), font);

  hmi::test::UiScript ui;
  // The expected box is announced before the call that shows it.
  ui.MessageBox("Fon Format Error");
  const std::string bad(100, 'x');
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bad.data())), UINT(bad.size()));
  CArchive ar(&file, CArchive::load);
  bool refused = false;
  try {
    doc.Serialize(ar);
  } catch (CException* e) {
    refused = true;
    // The exception is thrown as a pointer, so the handler has to release it with Delete.
    e->Delete();
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(Save(doc), font);
  ui.Verify();

  // Opened as a file, the refusal is one message, not two.
  const std::string path = hmi::test::WriteTempFile("lettrix/bad.fon", bad);
  CLettrixDoc opened;
  ui.MessageBox("Fon Format Error");
  EXPECT_FALSE(opened.OnOpenDocument(path.c_str()));
  ui.Verify();
  // The script counts over the whole test: one box from Serialize above and one from opening the
  // file.
  ASSERT_EQ(ui.Boxes().size(), 2u);
  EXPECT_EQ(ui.Boxes().back().text, "Fon Format Error");
}

TEST(LettrixDoc, LayoutOfTheLargeFontAndTheWideType) {
  CLettrixDoc doc;
  doc.SetFontType(af::kType16x24);
  const FontLayout& l = doc.GetLayout();
  EXPECT_EQ(l.cellWidth, 240);
  EXPECT_EQ(l.editX, 56);   // (240 - 128) / 2
  EXPECT_EQ(l.editY, 24);   // (240 - 192) / 2
  EXPECT_EQ(l.overviewX, 112);
  // Glyph 9 is in column 1 of row 1, so both edges are 240. Its size is 2 bytes times 24 rows.
  const GlyphCell* cell = doc.GetGlyph(9);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->left, 240);
  EXPECT_EQ(cell->top, 240);
  EXPECT_EQ(cell->size, 48);
  EXPECT_EQ(doc.GetGlyph(256)->data.size(), 49u);  // the copy buffer
  EXPECT_EQ(doc.GetGlyph(257), nullptr);

  doc.SetFontType(af::kType16x16);
  EXPECT_EQ(doc.GetGlyphCount(), 13565);
  // 13565 / 8 is 1695.6, rounded up so that the last, partly filled row counts.
  EXPECT_EQ(doc.GetLayout().rows, 1696);
  EXPECT_EQ(doc.GetLayout().editX, 16);
  // An unknown type is ignored and the former one stays in force.
  doc.SetFontType(99);
  EXPECT_EQ(doc.GetGlyphCount(), 13565);
}

// Page point of pixel (x, y) of glyph g in edit mode.
void PixelPoint(const CLettrixDoc& doc, int g, int x, int y, int* px, int* py) {
  // A pixel is 8 page units wide in edit mode. The added 3 and 5 put the point inside its square,
  // so the tests can move x by 1 or 2 and still hit the same pixel.
  const FontLayout& l = doc.GetLayout();
  *px = doc.GetGlyph(g)->left + l.editX + x * 8 + 3;
  *py = doc.GetGlyph(g)->top + l.editY + y * 8 + 5;
}

TEST(LettrixDoc, PainterModesAndOncePerPixelAndDrag) {
  CLettrixDoc doc;
  doc.SetFontType(af::kType16x24);
  FontLayout& l = doc.GetLayout();
  int x, y;
  // Pixel (9, 1) of a 16-wide glyph is byte 3, mask 0x40, the byte checked below.
  PixelPoint(doc, 5, 9, 1, &x, &y);

  l.paintMode = kPaintToggle;
  EXPECT_EQ(doc.PaintPixel(5, x, y), 1);
  EXPECT_EQ(doc.GetGlyph(5)->data[3], 0x40);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.PaintPixel(5, x, y), 0);      // same mouse position
  EXPECT_EQ(doc.PaintPixel(5, x + 1, y), 0);  // moved within the same pixel
  EXPECT_EQ(doc.GetGlyph(5)->data[3], 0x40);
  doc.ResetLastPainted();
  EXPECT_EQ(doc.PaintPixel(5, x + 2, y), 1);  // pressed again
  EXPECT_EQ(doc.GetGlyph(5)->data[3], 0x00);

  l.paintMode = kPaintOn;
  doc.ResetLastPainted();
  EXPECT_EQ(doc.PaintPixel(5, x, y), 1);
  EXPECT_EQ(doc.GetGlyph(5)->data[3], 0x40);
  l.paintMode = kPaintOff;
  doc.ResetLastPainted();
  EXPECT_EQ(doc.PaintPixel(5, x + 1, y), 1);
  EXPECT_EQ(doc.GetGlyph(5)->data[3], 0x00);

  // Outside the enlarged glyph, in overview mode or for no glyph: nothing.
  const GlyphCell* cell = doc.GetGlyph(5);
  EXPECT_EQ(doc.PaintPixel(5, cell->left + 1, cell->top + 1), 0);
  EXPECT_EQ(doc.PaintPixel(-1, x, y), 0);
  EXPECT_EQ(doc.PaintPixel(256, x, y + 1), 0);
  l.viewMode = 2;
  // Reset first, so that the 0 comes from the view mode and not from the remembered pixel.
  doc.ResetLastPainted();
  EXPECT_EQ(doc.PaintPixel(5, x, y + 2), 0);
}

TEST(LettrixDoc, CopyPastesOnce) {
  CLettrixDoc doc;
  ASSERT_TRUE(Load(doc, Pattern(2048)));
  doc.OnEditCopy();  // nothing selected
  EXPECT_FALSE(doc.CanPaste());

  doc.SelectGlyph(65);
  doc.OnEditCopy();
  EXPECT_TRUE(doc.CanPaste());
  doc.SelectGlyph(66);
  doc.OnEditPaste();
  // Pasting uses up the copied glyph; a second paste needs a new copy.
  EXPECT_FALSE(doc.CanPaste());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(std::equal(doc.GetGlyph(66)->data.begin(), doc.GetGlyph(66)->data.begin() + 8,
                         doc.GetGlyph(65)->data.begin()));
  // Glyph 66 is 8 * 8 + 2, so row 8, column 2.
  EXPECT_EQ(doc.GetLayout().selectedColumn, 2);
  EXPECT_EQ(doc.GetLayout().selectedRow, 8);
}

}  // namespace
