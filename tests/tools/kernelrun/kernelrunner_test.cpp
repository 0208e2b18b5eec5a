/*
 * Runs whole object files through the headless kernel and checks the report it returns: scans,
 * calls, messages and screen. Each test builds or writes its file in a fresh folder, runs it, and
 * compares the outcome. The screen tests go one step further and read the written PNG back with a
 * small decoder of their own, so the encoder is checked against the format rather than against
 * itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "platform/test/test_env.h"
#include "tests/support/objectfilebuilder.h"
#include "platform/base/bytes.h"
#include "tools/kernelrun/kernelrunner.h"
#include "tools/kernelrun/pngwriter.h"

namespace {

class KernelRunnerTest : public ::testing::Test {
 protected:
  // Each run starts from a kernel without an image, as the tool's process does.
  void SetUp() override {
    // Tables, image and pools outlive a run within the process, so leftovers of one test would
    // otherwise reach the next.
    ResourceTablesReset();
    KernelImageClear();
    PoolFreeAll();
    // The tests use bare file names, so the working folder decides where they land; it changes for
    // the whole process.
    ASSERT_EQ(chdir(hmi::test::MakeTempDir("kernelrun").c_str()), 0);
  }
};

TEST_F(KernelRunnerTest, RunsTheGivenNumberOfScans) {
  ObjectFileBuilder builder;
  builder.SetParam8(179, 1);  // external PLC driver
  builder.SetParam16(8, 10);   // base window
  builder.AddWindow(10, 640, 480);
  ASSERT_TRUE(builder.Write("project.qob", false));
  const KernelRunReport report = RunKernelHeadless("project.qob", 25, kRunModeOffline);
  EXPECT_EQ(report.bRunning, 1);
  EXPECT_EQ(report.nHalted, 0);
  EXPECT_EQ(report.linkCalls.at("BindPlcDriver"), 1);
  // One call per scan, so this count shows that all 25 were run.
  EXPECT_EQ(report.linkCalls.at("CommPauseUpdate"), 25);
  // count is used because at would throw for a call that was never made.
  EXPECT_EQ(report.linkCalls.count("SetPlcPortMode"), 0u);
  EXPECT_EQ(report.infoTexts, std::vector<std::string>{"BootRom B1.5 Or Later Required"});
  // The normal ring is carved from the general pool.
  EXPECT_GT(report.adwPoolUsed[1], 0u);
  EXPECT_TRUE(report.systemMessages.empty());
}

TEST_F(KernelRunnerTest, ReportsABadFileWithoutRunning) {
  ASSERT_TRUE(WriteBytes("bad.qob", {1, 2, 3}));
  const KernelRunReport report = RunKernelHeadless("bad.qob", 3, 20);
  EXPECT_EQ(report.bRunning, 0);
  EXPECT_EQ(report.nHalted, 1);
  // The refusal must show twice: as a system message and as the text of a message box.
  EXPECT_EQ(report.systemMessages, (std::vector<std::pair<INT, INT>>{{10007, 1}}));
  EXPECT_EQ(report.messageBoxes, std::vector<std::string>{"Open bad.qob Error: not an object file"});
}

TEST_F(KernelRunnerTest, ReportsAMissingFile) {
  const KernelRunReport report = RunKernelHeadless("missing.qob", 3, 20);
  EXPECT_EQ(report.bRunning, 0);
  EXPECT_EQ(report.messageBoxes, std::vector<std::string>{"Open missing.qob Error: No such file or directory"});
}

// Reads the PNG back: size, palette and the rows of its stored deflate blocks.
struct DecodedPng {
  DWORD width = 0;
  DWORD height = 0;
  std::vector<BYTE> palette;
  std::vector<BYTE> rows;   // filter byte + pixels per row
};

// Each byte is widened before its shift, so a high top byte does not land in the sign bit of an
// int.
DWORD BE32(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }

// Walks the chunks after the 8-byte signature, joins the IDAT data, then unpacks it. It handles
// stored deflate blocks only and checks neither CRCs nor the zlib checksum, so it fits the output
// of this encoder, not PNGs in general.
DecodedPng DecodePng(const std::vector<BYTE>& png) {
  DecodedPng d;
  std::vector<BYTE> zlib;
  for (size_t at = 8; at + 12 <= png.size();) {
    const DWORD length = BE32(&png[at]);
    const std::string type(png.begin() + std::ptrdiff_t(at + 4), png.begin() + std::ptrdiff_t(at + 8));
    const BYTE* data = &png[at + 8];
    if (type == "IHDR") {
      d.width = BE32(data);
      d.height = BE32(data + 4);
    } else if (type == "PLTE") {
      d.palette.assign(data, data + length);
    } else if (type == "IDAT") {
      zlib.insert(zlib.end(), data, data + length);
    }
    // Length, type and CRC take 4 bytes each around the data, hence 12.
    at += 12 + length;
  }
  // Skips the 2-byte zlib header. A stored block then has one byte whose lowest bit marks the last
  // block, a 2-byte length, its complement, and the bytes themselves, so data starts 5 bytes in.
  for (size_t at = 2; at + 5 <= zlib.size();) {
    const bool last = zlib[at] & 1;
    const size_t n = hmi::GetLE16(&zlib[at + 1]);
    d.rows.insert(d.rows.end(), zlib.begin() + std::ptrdiff_t(at + 5), zlib.begin() + std::ptrdiff_t(at + 5 + n));
    at += 5 + n;
    if (last) break;
  }
  return d;
}

TEST_F(KernelRunnerTest, WritesTheStartScreenAsAPng) {
  ObjectFileBuilder builder;
  builder.SetParam16(22, 3);   // 320 x 240
  builder.SetParam16(8, 10);
  // The last two bytes, 100 and 20, are the colours expected below for the frame and the
  // background.
  builder.AddWindow(10, 200, 100).Add("WA", {0, 0, 0, 0, 1, 100, 20});
  ASSERT_TRUE(builder.Write("project.qob", false));
  const KernelRunReport report = RunKernelHeadless("project.qob", 5, kRunModeOffline);
  ASSERT_EQ(report.nScreenWidth, 320);
  ASSERT_EQ(report.nScreenHeight, 240);
  EXPECT_EQ(report.abScreen[0], 100);               // frame
  EXPECT_EQ(report.abScreen[10 * 320 + 10], 20);    // background
  // Column 250, row 150 lies outside the 200 x 100 window at the top left.
  EXPECT_EQ(report.abScreen[150 * 320 + 250], 128); // no window

  ASSERT_TRUE(WriteScreenPng(report, "screen.png"));
  const std::string text = hmi::test::ReadFileBytes("screen.png");
  const std::vector<BYTE> png(text.begin(), text.end());
  ASSERT_GT(png.size(), 8u);
  // The signature's first byte is not a letter, so the name is looked for from the second.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  const DecodedPng d = DecodePng(png);
  EXPECT_EQ(d.width, 320u);
  EXPECT_EQ(d.height, 240u);
  const COLORREF background = PanelPalette(3)[20];
  ASSERT_EQ(d.palette.size(), 768u);
  // Three bytes per colour put entry 20 at offset 60: red at 60, green at 61, blue at 62.
  EXPECT_EQ(d.palette[60], GetRValue(background));
  EXPECT_EQ(d.palette[62], GetBValue(background));
  // Every row has a filter byte before its 320 pixels.
  ASSERT_EQ(d.rows.size(), 321u * 240u);
  for (size_t y = 0; y < 240; ++y) {
    // Filter 0 leaves pixels unchanged, which lets the row be compared directly with the screen.
    EXPECT_EQ(d.rows[y * 321], 0);
    ASSERT_TRUE(std::equal(report.abScreen.begin() + std::ptrdiff_t(y * 320),
                           report.abScreen.begin() + std::ptrdiff_t(y * 320 + 320),
                           d.rows.begin() + std::ptrdiff_t(y * 321 + 1)))
        << "row " << y;
  }
  // A grey model gets the grey palette; no screen writes nothing.
  EXPECT_EQ(PanelPalette(2)[20], RGB(GetRValue(PanelPalette(2)[20]), GetRValue(PanelPalette(2)[20]),
                                     GetRValue(PanelPalette(2)[20])));
  EXPECT_FALSE(WriteScreenPng(KernelRunReport{}, "none.png"));
}

TEST_F(KernelRunnerTest, PngOfAnEmptyImageIsStillWellFormed) {
  const std::vector<BYTE> png = EncodeIndexedPng(0, 0, nullptr, PanelPalette(0));
  const DecodedPng d = DecodePng(png);
  EXPECT_EQ(d.width, 0u);
  EXPECT_TRUE(d.rows.empty());
  // The last chunk is IEND with its CRC.
  EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
  // IEND carries no data, so its CRC covers the type alone and is the same in every PNG.
  EXPECT_EQ(BE32(&*(png.end() - 4)), 0xAE426082u);
}

}  // namespace
