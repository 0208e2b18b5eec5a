// Printed pages of the emulator: the picture file of a print job, the object
// table's pages and the page layout engine drawing on a printer page.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/shell/printlayout.h"
#include "emulator/shell/viewprint.h"
#include "platform/gdi/cprinterdc.h"
#include "platform/test/test_env.h"
#include "tests/platform/gdi/pixelart.h"

using namespace hmi::shell;

namespace {

// A path that cannot be opened gives an empty string, because the iterator is at its end from the
// start. A missing file and an empty one therefore look alike to the callers.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Reads four bytes, lowest first, by shifting in the highest one first: 28 00 00 00 (hex) gives
// 40. The cast to uint8_t keeps bytes of 0x80 and above from being sign-extended into the upper
// bits. The caller must make sure that four bytes follow `at`.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
  return v;
}
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

// Entry i is the grey of brightness i, so a pixel of index 0 prints black.
void Grey(RGBQUAD (&colours)[256]) {
  for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
}

TEST(PictureFile, ThirteenPixelRowsArePaddedToSixteenBytesBottomRowFirst) {
  // The source rows are 20 bytes long but the picture uses 13 of them, so the writer has to step
  // by the row length and not by the width. Each pixel is y * 40 + x, at most 2 * 40 + 19 = 99, so
  // every value fits a byte and names one place.
  const int width = 13, height = 3, rowLength = 20;
  std::vector<BYTE> pixels(size_t(rowLength * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < rowLength; ++x) pixels[size_t(y * rowLength + x)] = BYTE(y * 40 + x);
  RGBQUAD colours[256];
  Grey(colours);
  // An entry with three different components shows their order in the file: blue 1 comes first, at
  // 54 + 28 = 82, and red 3 two bytes later.
  colours[7] = RGBQUAD{1, 2, 3, 0};
  const std::string path = hmi::test::TempRoot() + "/screen.bmp";
  ASSERT_TRUE(WriteBitmapFile(path, rowLength, width, height, pixels.data(), colours));
  const std::string b = ReadAll(path);
  // 1078 is the 14-byte file header, the 40-byte info header and 256 colours of 4 bytes. Three
  // rows of 13 pixels padded to 16 bring the file to 1126 bytes.
  ASSERT_EQ(b.size(), 1078u + 16u * height);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(U32(b, 2), 1078u + 16u * height);
  EXPECT_EQ(U32(b, 6), 0u);
  EXPECT_EQ(U32(b, 10), 1078u);
  EXPECT_EQ(U32(b, 14), 40u);
  EXPECT_EQ(U32(b, 18), 13u);
  EXPECT_EQ(U32(b, 22), 3u);
  EXPECT_EQ(U16(b, 26), 1u);
  EXPECT_EQ(U16(b, 28), 8u);
  // The remaining header fields, from the compression at 30 to the important colours at 50, are
  // written as zero.
  for (size_t at = 30; at < 54; at += 4) EXPECT_EQ(U32(b, at), 0u) << at;
  EXPECT_EQ(uint8_t(b[54 + 7 * 4]), 1);
  EXPECT_EQ(uint8_t(b[54 + 7 * 4 + 2]), 3);
  // File row 0 is picture row 2, so the pixel data starts with the value 80. The padding bytes are
  // not compared.
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x)
      EXPECT_EQ(uint8_t(b[1078 + size_t(r) * 16 + size_t(x)]), (height - 1 - r) * 40 + x) << r << "," << x;

  // What the layout engine reads back is the same picture.
  LoadedBitmap loaded;
  ASSERT_TRUE(ReadBitmapForPrint(b, loaded));
  EXPECT_EQ(loaded.info.bmiHeader.biWidth, 13);
  // The file stores 0 as its colour count, which stands for the full palette at 8 bits; the reader
  // fills in the real number.
  EXPECT_EQ(loaded.info.bmiHeader.biClrUsed, 256u);
  EXPECT_EQ(loaded.bits.size(), 48u);
}

TEST(PictureFile, UnusableSizesAndUnwritablePathsWriteNothing) {
  RGBQUAD colours[256];
  Grey(colours);
  const BYTE pixels[4] = {};
  const std::string path = hmi::test::TempRoot() + "/none.bmp";
  EXPECT_FALSE(WriteBitmapFile(path, 4, 0, 1, pixels, colours));
  // A row length of 2 cannot hold a width of 4, so the call must fail before it reads past a row.
  EXPECT_FALSE(WriteBitmapFile(path, 2, 4, 1, pixels, colours));
  EXPECT_FALSE(WriteBitmapFile(hmi::test::TempRoot() + "/no/folder.bmp", 4, 4, 1, pixels, colours));
  EXPECT_TRUE(ReadAll(path).empty());
  const std::string temp = NewPrintPictureFile();
  EXPECT_FALSE(temp.empty());
  // Each call gives a new path, so two print jobs do not share one picture file.
  EXPECT_NE(temp, NewPrintPictureFile());
}

// A core-header picture reads as its 40-byte form; crafted headers are refused.
TEST(PictureFile, CoreHeadersAreConvertedAndCraftedHeadersRefused) {
  std::string core = "BM";
  // The sizes and the pixel offset of the file header stay zero here, and the reader must still
  // accept the picture.
  core.append(12, '\0');
  // The explicit length is needed because the literal contains zero bytes, at which a plain
  // conversion to std::string would stop.
  core += std::string("\x0c\0\0\0\x02\0\x01\0\x01\0\x01\0", 12);  // 2 x 1, 1 bit
  // Core palettes hold three bytes a colour, so the reader has to widen them to four-byte entries.
  core += std::string("\0\0\0\xff\xff\xff", 6);                  // black, white
  core += std::string("\x40\0\0\0", 4);                            // pixels 0, 1
  LoadedBitmap loaded;
  ASSERT_TRUE(ReadBitmapForPrint(core, loaded));
  EXPECT_EQ(loaded.info.bmiHeader.biSize, 40u);
  EXPECT_EQ(loaded.info.bmiHeader.biWidth, 2);
  EXPECT_EQ(loaded.info.bmiHeader.biClrUsed, 2u);
  EXPECT_EQ(loaded.info.bmiColors[1].rgbRed, 0xFF);
  // Two one-bit pixels fit in one byte, and the row is padded to four.
  EXPECT_EQ(loaded.info.bmiHeader.biSizeImage, 4u);

  RGBQUAD colours[256];
  Grey(colours);
  const BYTE pixels[16] = {};
  const std::string path = hmi::test::TempRoot() + "/good.bmp";
  ASSERT_TRUE(WriteBitmapFile(path, 4, 4, 4, pixels, colours));
  const std::string good = ReadAll(path);
  // Each case overwrites one header field of a good file, so a refusal can be put down to that
  // field alone.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {{"header size", 14, 7}, {"colour count", 46, 257}, {"width", 18, 0x100000},
               {"bits per pixel", 28, 9}, {"compressed", 30, 1}};
  for (const Case& c : cases) {
    std::string bad = good;
    for (int i = 0; i < 4; ++i) bad[c.at + size_t(i)] = char((c.value >> (8 * i)) & 0xFF);
    if (c.at == 28) bad[30] = 0;
    EXPECT_FALSE(ReadBitmapForPrint(bad, loaded)) << c.what;
  }
  // The file ends with the last pixel row, so a single missing byte is enough for a refusal.
  EXPECT_FALSE(ReadBitmapForPrint(good.substr(0, good.size() - 1), loaded)) << "short pixel rows";
}

TEST(ObjectTablePages, FiftyObjectsAPage) {
  // A table without objects still has one page, with no rows on it. 51 objects need a second page
  // for the last one.
  struct Case {
    int objects, pages;
    std::vector<int> rows;
  } cases[] = {{120, 3, {50, 50, 20}}, {50, 1, {50}}, {51, 2, {50, 1}}, {0, 1, {0}}};
  for (const Case& c : cases) {
    ASSERT_EQ(TablePageCount(c.objects), c.pages) << c.objects;
    for (int p = 1; p <= c.pages; ++p) {
      int first = 0, end = 0;
      // The range is half open: page 3 of 120 objects gives first 100 and end 120.
      TablePageObjects(p, c.objects, first, end);
      EXPECT_EQ(first, (p - 1) * 50);
      EXPECT_EQ(end - first, c.rows[size_t(p - 1)]) << c.objects << " page " << p;
      EXPECT_EQ(TablePageTitle(11, p, c.pages),
                "Window 11 Object Information -" + std::to_string(p) + "/" + std::to_string(c.pages));
    }
  }
  EXPECT_EQ(TableObjectId(0, 120), "0(Bottom)");
  EXPECT_EQ(TableObjectId(119, 120), "119(Top)");
  EXPECT_EQ(TableObjectId(5, 120), "5");
  PrintHeaderSwitches on;
  // With the default switches the line holds the window alone. Every part ends in a space, and the
  // month and day are not padded with zeros.
  EXPECT_EQ(PrintHeaderLine(on, 2, 11, "f", 1, 1, 1), "Window 11 ");
  on.date = on.file = on.page = 1;
  EXPECT_EQ(PrintHeaderLine(on, 2, 11, "/p/a.obj", 2026, 12, 5), "Page 2 Window 11 /p/a.obj 2026/12/5 ");
  on.file = on.date = 0;
  EXPECT_EQ(PrintHeaderLine(on, 1, 3, "x", 1, 1, 1), "Page 1 Window 3 ");
}

// The page's draw calls, kept for the checks.
class RecordingPage : public CPrinterDC {
 public:
  // The document and its page are started here, so a test can draw as soon as the object exists.
  RecordingPage() : CPrinterDC(72, QPageSize::A6) {
    SetPreview(true);
    StartDoc("layout");
    StartPage();
  }
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) override {
    // Calls with DT_CALCRECT just measure the text, so recording them would count strings that
    // were never drawn. A negative count means that the text ends at its zero byte.
    if (!(format & DT_CALCRECT)) texts.emplace_back(text, count < 0 ? std::strlen(text) : size_t(count));
    return CPrinterDC::DrawText(text, count, rect, format);
  }
  CRect Area() const { return CRect(0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)); }
  std::vector<std::string> texts;
};

bool Dark(const QImage& page, int x, int y) { return qGray(page.pixel(x, y)) < 64; }

TEST(PrintLayout, TheAnisotropicPageCoversThePrintableArea) {
  // Qt needs its GUI application object before fonts can be used.
  hmi::test::EnsureGuiApplication();
  RecordingPage dc;
  const CRect area = dc.Area();
  CPrintLayout page(area, &dc, MM_ANISOTROPIC);
  EXPECT_EQ(page.State().right, 1000);
  EXPECT_EQ(page.State().bottom, 1000);
  page.PrintBox(0, 0, 1000, 1000, 1, kFillBlack, 0);
  const QImage image = dc.GetPageImage();
  EXPECT_TRUE(Dark(image, 1, 1));
  // The samples lie just inside the corners, so rounding at the edge of the box does not matter.
  EXPECT_TRUE(Dark(image, area.right - 2, area.bottom - 2));
  EXPECT_EQ(page.InchesToUnits(page.PageInches(true), true), 1000);
  EXPECT_EQ(page.InchesToUnits(-1, true), 0);
}

TEST(PrintLayout, SettingsKeepOrRestoreAndTheStateStackIsBounded) {
  hmi::test::EnsureGuiApplication();
  RecordingPage dc;
  CPrintLayout page(dc.Area(), &dc, MM_ANISOTROPIC);
  // The setters return the value that held before the call. Zero and negative spacings change
  // nothing, which is why the third call still gets 1.0 back.
  EXPECT_EQ(page.SetLineSpacing(0), 1.0);
  EXPECT_EQ(page.SetLineSpacing(-2), 1.0);
  EXPECT_EQ(page.SetLineSpacing(1.5), 1.0);
  EXPECT_EQ(page.SetLineSpacing(1.0), 1.5);
  EXPECT_EQ(page.SetRightEdge(600), 1000);
  // Zero leaves the edge at 600, while -1 brings back the full 1000.
  EXPECT_EQ(page.SetRightEdge(0), 600);
  EXPECT_EQ(page.SetRightEdge(-1), 600);
  EXPECT_EQ(page.State().right, 1000);
  page.SetBottomEdge(400);
  page.SetBottomEdge(-1);
  EXPECT_EQ(page.State().bottom, 1000);
  EXPECT_EQ(std::string(page.SetFontFace(nullptr)), "Times New Roman");

  for (int i = 0; i < kPrintStateDepth; ++i) EXPECT_TRUE(page.SaveState());
  EXPECT_FALSE(page.SaveState());
  EXPECT_EQ(page.StackDepth(), kPrintStateDepth);
  // With the stack full, printing draws nothing rather than overflowing.
  EXPECT_EQ(page.PrintAt(10, 10, "full"), 10);
  // Empties the stack down to the first refusal; one more call must be refused as well.
  while (page.RestoreState()) {
  }
  EXPECT_FALSE(page.RestoreState());
}

TEST(PrintLayout, TextIsFormattedWithinItsBufferAndKeptOnThePage) {
  hmi::test::EnsureGuiApplication();
  RecordingPage dc;
  CPrintLayout page(dc.Area(), &dc, MM_ANISOTROPIC);
  const std::string path(5000, 'p');
  const int next = page.PrintAtFlags(100, 50, 32, 12, "Window %d %s", 3, path.c_str());
  EXPECT_GT(next, 100);
  ASSERT_EQ(dc.texts.size(), 1u);
  // The text is cut to 999 characters: nine for "Window 3 " and 990 of the path.
  EXPECT_EQ(dc.texts[0].size(), 999u);
  EXPECT_EQ(dc.texts[0].substr(0, 9), "Window 3 ");
  EXPECT_EQ(page.GetNextRow(false, false), next);
  // Beyond the right or bottom edge nothing prints and the row comes back.
  EXPECT_EQ(page.PrintAtFlags(1001, 10, 32, 12, "low"), 1001);
  // A refused print returns its row, the first argument, unchanged, and no text reaches the page.
  EXPECT_EQ(page.PrintAtFlags(10, 1001, 32, 12, "right"), 10);
  EXPECT_EQ(dc.texts.size(), 1u);
  // Inches in, inches out.
  const double row = page.PrintAtFlags(1.0, 0.5, 32, 12, "inches");
  // The overload taking doubles works in inches, and one line moves the row by less than half an
  // inch.
  EXPECT_GT(row, 1.0);
  EXPECT_LT(row, 1.5);
}

TEST(PrintLayout, TablesWidenTheLastColumnAndNameEmptyHeadings) {
  hmi::test::EnsureGuiApplication();
  RecordingPage dc;
  CPrintLayout page(dc.Area(), &dc, MM_ANISOTROPIC);
  PrintTableSpec table;
  table.equalWidths = 0;
  table.columns = 3;
  table.rows = 2;
  table.top = 100;
  table.left = 100;
  table.right = 900;
  table.column[0] = {100, "Id"};
  table.column[1] = {100, ""};
  table.column[2] = {100, ""};
  // Cells of a table not drawn yet print nothing.
  page.PrintTableCell(table, 0, 0, 0, 0, "early");
  EXPECT_TRUE(dc.texts.empty());
  page.PrintTable(table);
  ASSERT_TRUE(table.drawer);
  // The table is 800 wide and the first two columns take 200, so the last grows from 100 to 600.
  EXPECT_EQ(table.column[2].width, 600);
  EXPECT_EQ(dc.texts, (std::vector<std::string>{"Id", "Col 2", "Col 3"}));
  page.PrintTableCell(table, 1, 2, 33, 12, "%d(Top)", 7);
  // Rows count from 0, so a table of two has no row 2. The text count stays at three headings and
  // one cell.
  page.PrintTableCell(table, 2, 0, 33, 12, "no such row");
  EXPECT_EQ(dc.texts.back(), "7(Top)");
  EXPECT_EQ(dc.texts.size(), 4u);

  PrintTableSpec wide;
  wide.right = 1200;
  page.PrintTable(wide);
  // A right edge of 1200 lies beyond the page's 1000, so no drawer is set and later cells would
  // print nothing.
  EXPECT_FALSE(wide.drawer);
}

TEST(PrintLayout, RegionsMustLieOnThePage) {
  hmi::test::EnsureGuiApplication();
  RecordingPage dc;
  CPrintLayout page(dc.Area(), &dc, MM_ANISOTROPIC);
  EXPECT_EQ(page.CreateRegion(-1, 0, 100, 100), nullptr);
  EXPECT_EQ(page.CreateRegion(0, 0, 100, 1001), nullptr);
  page.SetRightEdge(500);
  CPrintRegion* region = page.CreateRegion(100, 100, 300, 800);
  ASSERT_NE(region, nullptr);
  // The region asked for a right side of 800 and is clipped to the page's current right edge
  // instead of being refused.
  EXPECT_EQ(region->right, 500);
  EXPECT_EQ(region->originY, 101);
  const int before = region->originY;
  region->PrintRegionText("Heading", 12, 0, 0);
  EXPECT_GT(region->originY, before);
  // Two equal calls must return the same row, so printing here does not move the region's origin,
  // unlike the heading above.
  EXPECT_EQ(page.PrintInRegion(region, 0, 0, 32, 10, "in %s", "region"), page.PrintInRegion(region, 0, 0, 32, 10, "in %s", "region"));
  EXPECT_EQ(dc.texts.back(), "in region");
}

TEST(PrintLayout, PicturesAreStretchedIntoTheirRectangle) {
  hmi::test::EnsureGuiApplication();
  RGBQUAD colours[256];
  Grey(colours);
  const BYTE pixels[16] = {};  // black
  const std::string path = hmi::test::TempRoot() + "/black.bmp";
  ASSERT_TRUE(WriteBitmapFile(path, 4, 4, 4, pixels, colours));
  RecordingPage dc;
  const CRect area = dc.Area();
  CPrintLayout page(area, &dc, MM_ANISOTROPIC);
  page.PrintBitmap(500, 500, 1000, 1000, CString(path.c_str()));
  // A missing file must leave the page untouched; the light pixel checked below lies in the middle
  // of this quarter.
  page.PrintBitmap(0, 0, 500, 500, CString((path + ".missing").c_str()));
  const QImage image = dc.GetPageImage();
  EXPECT_TRUE(Dark(image, area.right * 3 / 4, area.bottom * 3 / 4));
  EXPECT_FALSE(Dark(image, area.right / 4, area.bottom / 4));
}

}  // namespace
