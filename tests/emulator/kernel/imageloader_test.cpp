/*
 * Builds project files in memory with ObjectFileBuilder, loads them through the kernel and checks
 * what the image accessors then return. A load goes from bytes on disk through KernelInit to
 * KernelStart, and the results land in kernel globals such as g_stKernelImage, KernelRunning and
 * KernelHalted, which the accessors read. Because that state is global, tests that load repeatedly
 * either rebuild the fixture with TearDown and SetUp or reset the globals by hand. Good images are
 * checked by content, bad ones by the error they raise and the halt that follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/kernel/imageloader.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"
#include "tests/emulator/kernel/kernelfixture.h"
#include "tests/support/objectfilebuilder.h"

namespace of = hmi::objfile;

namespace {

// A project with something of every kind the loader indexes.
ObjectFileBuilder RichProject() {
  // Several tests hard-code positions and counts from this project, so additions belong at the end
  // of their kind. Item 1 holds the state texts, item 2 the label texts and item 5 the raw item of
  // kind 99.
  ObjectFileBuilder b;
  b.SetParam16(4, 7);       // PLC type
  b.SetParam16(88, 100);    // alarm-history size
  b.SetParam16(8, 10);      // base window
  b.SetParam16(102, 5);     // message board: too low a number
  // Has to run before parameter 320 is set, since it writes that byte too: 320 would be left at
  // 64, its low eight bits, instead of 3.
  for (DWORD i = 256; i < 512; ++i) b.SetParam8(i, BYTE(i));  // past the raw bytes of the compressed form
  b.SetParam8(320, 3);      // communication count limit
  b.AddFont(0, 256);
  b.AddFont(1, 256);
  b.AddFont(3, 5);
  b.AddBitmap(false, 13, 4, {1, 4});
  b.AddBitmap(true, 20, 3, {8});
  b.AddShape({2, 0, 1});
  b.AddDriverCode(3, {1, 2, 3}, {9, 8});
  b.AddWindow(5, 200, 100).Add("SM", {4, 0});
  b.AddWindow(10, 320, 240).Add("WA", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30}).Add("BL").Add("ED").Add("0Z");
  // The highest window number here decides the table size: 1999 puts the scratch window at 2000
  // and gives 2001 entries.
  b.AddWindow(1999, 64, 32).Add("TX", {2, 0}).Add("XY");
  b.AddPointItem({{1, 2}, {3, 4}, {5, 6}});
  b.AddTextItem(of::kItemStateText, {"on", "off"});
  // Two texts for each of four languages, so language n starts at entry 2 * n. The longer "a2x"
  // makes entry lengths uneven, so a walk that assumed a fixed text size would go astray after it.
  b.AddTextItem(of::kItemLabelText, {"a0", "b0", "a1", "b1", "a2x", "b2", "a3", "b3"});
  b.AddRawItem(of::kItemTrendChannel, 2, std::vector<BYTE>(12, 1));
  b.AddRawItem(of::kItemXyChannel, 1, std::vector<BYTE>(10, 2));
  b.AddRawItem(99, 7, {});
  b.AddMacro(301, 64, {1, 2, 3, 4}, 3, 0);
  b.AddMacro(302, 0, {}, 1, 0);
  return b;
}

// The data of a bitmap library section holding one 8 x 1 plain bitmap of 8 bits.
std::vector<BYTE> OnePlainBitmap() {
  // A ten-byte header in little-endian words, followed by 8 * 1 pixels of one byte each: 18 bytes
  // in all.
  std::vector<BYTE> data = {'B', 'E', 1, 0, 8, 0, 1, 0, 8, 0};
  data.resize(data.size() + 8, 0x11);
  return data;
}

// A null pointer gets a text of its own, so a missing part shows up as a difference instead of
// being read. Passing the length keeps zero bytes in the string.
std::string Bytes(const BYTE* p, size_t n) {
  return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string("<none>");
}

// Everything the accessors tell about a loaded image, by content rather than
// address, so two loads of one project compare equal whatever their form.
std::string Snapshot() {
  std::string s = Bytes(g_stKernelImage.abSystemParameters, kSystemParameterSize);
  // Sections from RS_BITMAPS up add only their count here; bitmaps and shapes are read through
  // their own accessors below. A lower section that is present must hold at least 8 bytes.
  for (INT sec = 0; sec < RS_COUNT; ++sec) {
    s += "|sec" + std::to_string(sec) + ":" + std::to_string(GetResourceSectionCount(sec));
    if (sec < RS_BITMAPS && GetResourceSection(sec)) s += Bytes(GetResourceSection(sec), 8);
  }
  for (DWORD i = 0; i < GetResourceSectionCount(RS_BITMAPS); ++i)
    s += "|bmp" + std::to_string(GetBitmapKind(INT(i))) + Bytes(GetBitmapData(INT(i)), 10);
  for (DWORD i = 0; i < GetResourceSectionCount(RS_SHAPES); ++i) s += "|shape" + Bytes(GetShapeData(INT(i)), 4);
  DWORD length = 0;
  s += "|drv" + std::to_string(GetDriverCodeKind());
  // The pointer is fetched in a statement of its own because the accessor fills length. Inside one
  // call to Bytes the arguments have no fixed order, so length might be read before it was set.
  const BYTE* code = GetPlcDriverCode(&length);
  s += Bytes(code, length);
  code = GetAuxDriverCode(&length);
  s += Bytes(code, length);
  // Undefined numbers are skipped but the number of each defined window is written, so a window
  // that moved to another slot changes the text.
  for (INT w = 0; w < INT(GetWindowTableSize()); ++w) {
    if (!GetWindowDefinition(w)) continue;
    s += "|win" + std::to_string(w) + "," + std::to_string(GetDefinedWindowWidth(w)) + "," +
         std::to_string(GetDefinedWindowHeight(w)) + "," + std::to_string(*WindowDataAddress(w));
  }
  for (DWORD i = 0; i < GetResourceItemCount(); ++i) {
    INT count = 0;
    const BYTE* entries = GetResourceItemEntries(INT(i), &count);
    s += "|item" + std::to_string(*GetResourceItem(INT(i))) + "x" + std::to_string(count) + Bytes(entries, 2);
  }
  // The code of each macro is read for 16 bytes whatever its instruction count, so a project used
  // here needs at least that much code per macro.
  for (DWORD i = 0; i < GetMacroCount(); ++i) {
    const MacroEntry* m = GetMacro(INT(i));
    s += "|macro" + std::to_string(m->wId) + "," + std::to_string(m->dwInstructionCount) +
         Bytes(m->pbConst, m->wConstLength) + Bytes(m->pbCode, 16);
  }
  return s;
}

class ImageLoaderTest : public KernelFixture {
 protected:
  // Writes the file, runs KernelInit and KernelStart; true when the kernel runs.
  bool Run(const std::vector<BYTE>& file) {
    // A failed write is recorded but does not stop the function; the caller sees the outcome in
    // the returned value. KernelInit has to come first because it does the load that KernelStart
    // relies on.
    EXPECT_TRUE(WriteBytes("flash.rom", file));
    KernelInit();
    KernelStart();
    return KernelRunning == 1;
  }

  // A bad image raises 10007 (with `param` unless it is -1) and halts.
  void ExpectBadImage(INT param) {
    EXPECT_EQ(KernelRunning, 0);
    EXPECT_EQ(KernelHalted, 1);
    // Searches the whole list instead of looking at one position, so other errors raised before or
    // after 10007 do not matter.
    EXPECT_NE(std::find_if(raised.begin(), raised.end(),
                           [&](const auto& r) { return r.first == 10007 && (param == -1 || r.second == param); }),
              raised.end());
  }
};

TEST_F(ImageLoaderTest, PlainAndCompressedFormsLoadIdentically) {
  const ObjectFileBuilder b = RichProject();
  ASSERT_TRUE(Run(b.Plain()));
  // The two bCompressed checks show that each load really took its own form; without them the
  // comparison could pass on two loads of the same kind.
  EXPECT_FALSE(g_stKernelImage.bCompressed);
  // The snapshot owns copies of the bytes, so it stays valid after TearDown discards the image it
  // was read from.
  const std::string plain = Snapshot();
  TearDown();
  SetUp();
  ASSERT_TRUE(Run(b.Compressed()));
  EXPECT_TRUE(g_stKernelImage.bCompressed);
  EXPECT_EQ(Snapshot(), plain);
  EXPECT_TRUE(raised.empty());
}

TEST_F(ImageLoaderTest, IndexesEveryPartOfTheImage) {
  ASSERT_TRUE(Run(RichProject().Plain()));
  EXPECT_EQ(GetResourceSectionCount(RS_FONT8), 256u);
  EXPECT_EQ(GetResourceSectionCount(RS_FONT16X16), 5u);
  EXPECT_EQ(GetResourceSection(RS_FONT16X16)[32 * 4], 4);  // glyph 4 of 32 bytes
  EXPECT_EQ(GetResourceSection(RS_FONT24), nullptr);
  ASSERT_EQ(GetResourceSectionCount(RS_BITMAPS), 2u);
  EXPECT_EQ(GetBitmapKind(0), 0);
  EXPECT_EQ(GetBitmapKind(1), 1);
  EXPECT_EQ(hmi::GetLE16(GetBitmapData(1)), of::kTagBitmapPacked);
  EXPECT_EQ(GetResourceSectionCount(RS_SHAPES), 1u);

  DWORD length = 0;
  EXPECT_EQ(GetDriverCodeKind(), 3);
  EXPECT_EQ(Bytes(GetPlcDriverCode(&length), 3), std::string("\1\2\3", 3));
  // Length is used as an argument below, so the accessor has to finish first.
  const BYTE* aux = GetAuxDriverCode(&length);
  EXPECT_EQ(Bytes(aux, length), std::string("\x09\x08", 2));
  EXPECT_EQ(SystemParameterByte(320), 30);   // with driver code: times 10
  EXPECT_EQ(GetAuxReplyLimit(), 30);

  EXPECT_EQ(GetDefinedWindowWidth(10), 320);
  EXPECT_EQ(GetDefinedWindowHeight(1999), 32);
  EXPECT_EQ(*WindowDataAddress(10), 0x30);
  EXPECT_EQ(GetWindowDefinition(11), nullptr);
  // Both ends of the range are tried: -1, and the table size itself, which is one past the last
  // valid number.
  EXPECT_EQ(GetWindowDefinition(-1), nullptr);
  EXPECT_EQ(GetWindowDefinition(INT(GetWindowTableSize())), nullptr);
  // The scratch window comes after every number the editor gives.
  EXPECT_EQ(w_dwScratchWindow, 2000u);
  EXPECT_EQ(GetWindowTableSize(), 2001u);
  EXPECT_NE(GetWindowRecordTable()[w_dwScratchWindow], nullptr);

  ASSERT_EQ(GetResourceItemCount(), 6u);
  INT count = 0;
  const BYTE* points = GetResourceItemEntries(0, &count);
  EXPECT_EQ(count, 3);
  // Each point is two 16-bit words, 4 bytes, so offset 8 is the first word of the third point {5,
  // 6}.
  EXPECT_EQ(hmi::GetLE16(points + 8), 5);
  EXPECT_EQ(*GetResourceItem(5), 99);
  EXPECT_EQ(GetResourceItem(6), nullptr);
  // Count still holds 3 from the earlier call, so the 0 below shows that a failed lookup clears
  // it.
  EXPECT_EQ(GetResourceItemEntries(6, &count), nullptr);
  EXPECT_EQ(count, 0);

  ASSERT_EQ(GetMacroCount(), 2u);
  EXPECT_EQ(FindMacro(302)->dwInstructionCount, 1u);
  EXPECT_EQ(hmi::GetLE32(FindMacro(301)->pbCode + 32), 31u);
  EXPECT_EQ(FindMacro(303), nullptr);
}

TEST_F(ImageLoaderTest, AdjustsTheSystemParameterCopy) {
  host.stationOverride = 9;
  ObjectFileBuilder b = RichProject();
  // The two stations differ from each other and from the override 9, so the checks below can tell
  // the saved project values 4 and 6 from the value in force.
  b.SetParam8(16, 4);
  b.SetParam8(17, 6);
  ASSERT_TRUE(WriteBytes("flash.rom", b.Plain()));
  // Init and start are called separately here because Run would hide the parameter's value between
  // them.
  KernelInit();
  // The load marks a message board below 10 as none (-1); the start then
  // stores the 0 it uses for none.
  EXPECT_EQ(SystemParameterWord(102), 0xFFFF);
  KernelStart();
  ASSERT_EQ(KernelRunning, 1);
  EXPECT_EQ(SystemParameterWord(102), 0);
  // The project stores 100 in word 88 and 7 in word 4; the adjusted copy is expected to hold 300
  // in word 88 and 7 in word 6.
  EXPECT_EQ(SystemParameterWord(88), 300);
  EXPECT_EQ(SystemParameterWord(6), 7);
  EXPECT_EQ(SystemParameterByte(17), 9);
  EXPECT_EQ(g_stKernelImage.bSavedPanelStation, 4);
  EXPECT_EQ(g_stKernelImage.bSavedPlcStation, 6);
}

TEST_F(ImageLoaderTest, LabelTextsFollowTheLanguage) {
  // Static because the lambda is stored as a plain function pointer, which cannot carry a captured
  // variable.
  static INT language = 0;
  g_stKernelServices.pfnCurrentLanguage = [] { return language; };
  ASSERT_TRUE(Run(RichProject().Plain()));
  const struct {
    INT language;
    const char* first;
  } cases[] = {{0, "a0"}, {2, "a2x"}, {3, "a3"}, {7, "a0"}, {-1, "a0"}};
  // The image is loaded once and only the language changes, so the lookup has to ask for the
  // language on each call. Language 2 starts at entry 4, "a2x"; 7 and -1 lie outside the four
  // stored languages and fall back to language 0.
  for (const auto& c : cases) {
    language = c.language;
    INT count = 0;
    const BYTE* entry = GetResourceItemEntries(2, &count);
    EXPECT_EQ(count, 2) << c.language;
    EXPECT_EQ(Bytes(entry + of::kTextBytes, hmi::GetLE16(entry + of::kTextLength)), c.first) << c.language;
  }
  // State texts are never split by language.
  language = 2;
  INT count = 0;
  GetResourceItemEntries(1, &count);
  EXPECT_EQ(count, 2);
}

TEST_F(ImageLoaderTest, SectionsLoadInAnyOrder) {
  // Driver code comes first and font 1 before font 0, so nothing may depend on an earlier section
  // having been seen. The counts 3 and 2 differ to show that the fonts are not swapped.
  ObjectFileBuilder b;
  b.AddDriverCode(1, {5}, {});
  b.AddShape({1});
  b.AddFont(1, 2);
  b.AddBitmap(false, 8, 8, {8});
  b.AddFont(0, 3);
  ASSERT_TRUE(Run(b.Plain()));
  EXPECT_EQ(GetResourceSectionCount(RS_FONT8), 3u);
  EXPECT_EQ(GetResourceSectionCount(RS_FONT16), 2u);
  EXPECT_EQ(GetResourceSectionCount(RS_BITMAPS), 1u);
  EXPECT_EQ(GetDriverCodeKind(), 1);
  EXPECT_EQ(SystemParameterByte(320), 30);  // 0 becomes 30
}

TEST_F(ImageLoaderTest, AuxiliaryTimeoutIsScaledOnceWithoutWrapping) {
  // With driver code the stored byte is multiplied by ten and 0 is treated as 3; without it the
  // byte is used as it stands. 127 gives 1270, which does not fit in a byte, so the limit has to
  // be read through GetAuxReplyLimit.
  const struct {
    BYTE stored;
    bool driverCode;
    INT limit;
  } cases[] = {{0, true, 30}, {3, true, 30}, {13, true, 130}, {127, true, 1270}, {13, false, 13}, {0, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.driverCode ? " with driver code" : ""));
    ObjectFileBuilder b;
    b.SetParam8(320, c.stored);
    if (c.driverCode) b.AddDriverCode(2, {}, {7});
    ASSERT_TRUE(Run(b.Plain()));
    EXPECT_EQ(GetAuxReplyLimit(), c.limit);
    // A second walk of the same image (a new start) scales from the project's value again.
    ASSERT_TRUE(ParseImageContents());
    EXPECT_EQ(GetAuxReplyLimit(), c.limit);
    TearDown();
    SetUp();
  }
}

TEST_F(ImageLoaderTest, BitmapAndShapeAccessorsStayInsideTheirTables) {
  ObjectFileBuilder b;
  // Three table slots; the middle bitmap has neither tag and takes none.
  std::vector<BYTE> data = OnePlainBitmap();
  const std::vector<BYTE> untagged = {'X', 'X', 0, 0};
  data.insert(data.end(), untagged.begin(), untagged.end());
  const std::vector<BYTE> second = OnePlainBitmap();
  data.insert(data.end(), second.begin(), second.end());
  // The section count of 3 sizes the table, but only two bitmaps carry a known tag. Index 2 is
  // therefore inside the table yet empty, while index 3 is past its end; both must give null.
  b.AddRawSection("BL", 3, data);
  b.AddShape({1});
  ASSERT_TRUE(Run(b.Plain()));
  EXPECT_EQ(GetResourceSectionCount(RS_BITMAPS), 2u);
  EXPECT_NE(GetBitmapData(1), nullptr);
  EXPECT_EQ(GetBitmapData(2), nullptr);
  EXPECT_EQ(GetBitmapData(3), nullptr);
  // Kind 0 is also what a plain bitmap returns, so the kind alone does not tell whether a bitmap
  // exists; GetBitmapData does.
  EXPECT_EQ(GetBitmapKind(3), 0);
  EXPECT_NE(GetShapeData(0), nullptr);
  EXPECT_EQ(GetShapeData(1), nullptr);
}

TEST_F(ImageLoaderTest, FileWithoutResourcesOrMacros) {
  ObjectFileBuilder b;
  b.AddWindow(10, 8, 8);
  std::vector<BYTE> file = b.Plain();
  // Drop the resource part: the panel image then starts at offset 8.
  const DWORD resource = hmi::GetLE32(file.data());
  file.erase(file.begin() + 8, file.begin() + 8 + resource);
  hmi::PutLE32(file.data(), 0);
  ASSERT_TRUE(Run(file));
  EXPECT_EQ(GetDefinedWindowWidth(10), 8);
  EXPECT_EQ(GetMacroCount(), 0u);
  DWORD length = 1;
  EXPECT_EQ(GetMacroSection(&length), nullptr);
  // With no driver code section the kind reads 1, the same as for a section that states kind 1.
  EXPECT_EQ(GetDriverCodeKind(), 1);
}

TEST_F(ImageLoaderTest, MissingFileShowsTheOpenErrorAndStaysIdle) {
  host.projectFileName = "nowhere.qob";
  KernelInit();
  // KernelStart returns true even though nothing was loaded, so success has to be judged by
  // bLoaded and KernelRunning.
  EXPECT_TRUE(KernelStart());
  EXPECT_EQ(host.messageBoxes, std::vector<std::string>{"Open nowhere.qob Error: No such file or directory"});
  EXPECT_FALSE(g_stKernelImage.bLoaded);
  EXPECT_EQ(KernelRunning, 0);
  EXPECT_TRUE(link.calls.empty());
}

TEST_F(ImageLoaderTest, AFileThatIsNotAnObjectFileIsNamedToTheUser) {
  host.projectFileName = "notes.txt";
  ASSERT_TRUE(WriteBytes("notes.txt", {'h', 'e', 'l', 'l', 'o'}));
  KernelInit();
  EXPECT_TRUE(KernelStart());
  EXPECT_EQ(host.messageBoxes, std::vector<std::string>{"Open notes.txt Error: not an object file"});
  EXPECT_FALSE(g_stKernelImage.bLoaded);
  EXPECT_EQ(KernelRunning, 0);
}

TEST_F(ImageLoaderTest, BadImagesStopTheLoad) {
  // The expected parameter is 1 for faults in the resource sections and 0 for faults in the
  // windows and their records. In the second bitmap library case the raw section sizes a table for
  // one bitmap, and the builder's own library then brings two more.
  const struct {
    const char* name;
    void (*edit)(ObjectFileBuilder&);
    INT param;
  } cases[] = {
      {"unknown section", [](ObjectFileBuilder& b) { b.AddRawSection("FT", 1, {0, 0, 0, 0, 0, 0}); }, 1},
      {"bitmap depth", [](ObjectFileBuilder& b) { b.AddBitmap(false, 4, 4, {2}); }, 1},
      {"unknown record", [](ObjectFileBuilder& b) { b.AddWindow(10, 8, 8).Add("BL").AddRaw("QQ", {}); }, 0},
      {"window number", [](ObjectFileBuilder& b) { b.AddWindow(2001, 8, 8); }, 0},
      {"window count", [](ObjectFileBuilder& b) { b.AddWindow(10, 8, 8); b.SetWindowCountField(2); }, 0},
      // Each section at most once: a second bitmap or shape library would fill
      // past the table the first one sized.
      {"second bitmap library", [](ObjectFileBuilder& b) { b.AddRawSection("BL", 1, OnePlainBitmap()); b.AddBitmap(false, 8, 1, {8}); b.AddBitmap(false, 8, 1, {8}); }, 1},
      {"second shape library", [](ObjectFileBuilder& b) { b.AddRawSection("SL", 0, {}); b.AddShape({0}); }, 1},
      {"second font", [](ObjectFileBuilder& b) { b.AddFont(0, 1); b.AddRawSection("F1", 0, {}); }, 1},
      {"second driver code", [](ObjectFileBuilder& b) { b.AddDriverCode(1, {1}, {}); b.AddDriverCode(1, {2}, {}); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectFileBuilder b;
    c.edit(b);
    EXPECT_FALSE(Run(b.Plain()));
    ExpectBadImage(c.param);
    // A fresh fixture for each case keeps the halt and the raised errors of one case from
    // satisfying the checks of the next.
    TearDown();
    SetUp();
  }
}

TEST_F(ImageLoaderTest, ItemWithoutItsTag) {
  ObjectFileBuilder b;
  b.AddPointItem({{1, 1}});
  std::vector<BYTE> file = b.Plain();
  const auto handle = std::search(file.begin(), file.end(), of::kItemMarker, of::kItemMarker + of::kMarkerSize);
  // Stops the test before the write below could go past the end of the file bytes.
  ASSERT_NE(handle, file.end());
  handle[of::kMarkerSize + 3] = 'X';  // "HA" -> "HX"
  EXPECT_FALSE(Run(file));
  ExpectBadImage(0);
}

TEST_F(ImageLoaderTest, EveryTruncationIsABadImage) {
  // Load and parse only, without the rest of the kernel's start; about thirty
  // cut points spread over each form reach every part of it.
  for (bool compressed : {false, true}) {
    const std::vector<BYTE> file = compressed ? RichProject().Compressed() : RichProject().Plain();
    // The step is rounded up, so there are at most 29 cuts: a file of 2900 bytes is cut at 0, 101,
    // 202 and so on up to 2828. Length 0 covers an empty file, and the full length is never
    // reached.
    for (size_t length = 0; length < file.size(); length += file.size() / 29 + 1) {
      SCOPED_TRACE(std::to_string(length) + (compressed ? " compressed" : " plain"));
      // The fixture is not rebuilt in this loop, so errors, halt flag and pools are reset by hand;
      // a leftover 10007 would let a later cut pass without raising anything.
      raised.clear();
      KernelHalted = 0;
      PoolInit(6, 1);
      ASSERT_TRUE(WriteBytes("flash.rom", {file.begin(), file.begin() + std::ptrdiff_t(length)}));
      // Parsing runs only if loading succeeded. A cut may be noticed at either stage, and both
      // count as a refusal.
      EXPECT_FALSE(LoadProjectFile() && ParseImageContents());
      EXPECT_EQ(KernelHalted, 1);
      EXPECT_NE(std::find_if(raised.begin(), raised.end(), [](const auto& r) { return r.first == 10007; }),
                raised.end());
    }
  }
}

TEST_F(ImageLoaderTest, CompressedImageTooLargeForPoolOne) {
  ObjectFileBuilder b;
  b.SetParam8(51, 6);
  b.SetParam8(18, 1);
  // Four macros with 60,000 constant bytes each make 240,000 bytes once unpacked. Each has its own
  // fill value, so data from the wrong macro would be noticed.
  b.AddMacro(1, 0, std::vector<BYTE>(60000, 7), 1, 0);
  b.AddMacro(2, 0, std::vector<BYTE>(60000, 8), 1, 0);
  b.AddMacro(3, 0, std::vector<BYTE>(60000, 9), 1, 0);
  b.AddMacro(4, 0, std::vector<BYTE>(60000, 10), 1, 0);
  ASSERT_TRUE(Run(b.Compressed()));
  ASSERT_FALSE(raised.empty());
  // 10009 is reported but does not stop the kernel, as Run has already returned true. The last
  // constant byte of the last macro then shows that the image was unpacked to its end.
  EXPECT_EQ(raised[0].first, 10009);
  EXPECT_EQ(FindMacro(4)->pbConst[59999], 10);
}

TEST_F(ImageLoaderTest, SystemMessageWindowIsOpenedBeforeWindowFiveIsAttached) {
  static std::vector<std::string> steps;
  // The static list outlives the test body, so it is emptied in case the test is repeated in one
  // process.
  steps.clear();
  g_stKernelServices.pfnOpenSystemMessageWindow = [] { steps.push_back("open"); };
  // The two bytes copied are the tag of the first record of window 5, which RichProject makes
  // "SM".
  g_stKernelServices.pfnAttachSystemMessageWindow = [](const BYTE* records) {
    steps.push_back("attach " + std::string(reinterpret_cast<const char*>(records), 2));
  };
  ASSERT_TRUE(Run(RichProject().Plain()));
  EXPECT_EQ(steps, (std::vector<std::string>{"open", "attach SM"}));
}

TEST_F(ImageLoaderTest, FullScreenWindows) {
  static INT width = 320;
  g_stKernelServices.pfnScreenSize = [](INT* w, INT* h) {
    *w = width;
    *h = 240;
  };
  ObjectFileBuilder b = RichProject();
  b.AddWindow(11, 234, 240);
  ASSERT_TRUE(Run(b.Plain()));
  // Window 10 matches the 320 x 240 screen, window 5 is smaller, and window 12 is not defined and
  // counts as not full screen.
  EXPECT_EQ(IsFullScreenWindow(10), 1);
  EXPECT_EQ(IsFullScreenWindow(5), 0);
  EXPECT_EQ(IsFullScreenWindow(12), 0);
  // Model 6 in portrait caps the screen width at 234.
  SetSystemParameterWord(22, 6);
  SetSystemParameterByte(298, 1);
  EXPECT_EQ(IsFullScreenWindow(11), 1);
  EXPECT_EQ(IsFullScreenWindow(10), 0);
}

}  // namespace
