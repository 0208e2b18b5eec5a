// The transfer program's command line, download address plans, driver and
// object file reading, and the frame lists of its jobs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "formats/panelframe.h"
#include "platform/base/bytes.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/sys/commandline.h"
#include "platform/test/test_env.h"
#include "transfer/transfercommandline.h"
#include "transfer/transferplan.h"

using namespace hmi::transfer;
using hmi::PutLE16;
using hmi::PutLE32;
namespace panel = hmi::panel;

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Test data in which neighbouring bytes differ: each is 7 more than the last, modulo 256. Seed 1
// gives 1, 8, 15 and, at index 37, 260 - 256 = 4.
std::vector<BYTE> Bytes(size_t n, BYTE seed) {
  std::vector<BYTE> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = BYTE(seed + i * 7);
  return out;
}

// An info block as a panel would hold it, with three dwords set; a test sets further ones itself.
// Planning a download writes into the block, so each such plan starts from a fresh one.
panel::PanelInfoBlock Block(DWORD model, DWORD objectAddress = 0, DWORD fontSize = 0x100) {
  panel::PanelInfoBlock block;
  block.SetDword(panel::kInfoModelCode, model);
  block.SetDword(panel::kInfoObjectAddress, objectAddress);
  block.SetDword(panel::kInfoFontSize, fontSize);
  return block;
}

}  // namespace

TEST(TransferCommandLine, SwitchesInEitherCaseWithDefaults) {
  const std::string dir = hmi::test::MakeTempDir("cmdline");
  // Upload modes try out their target file, so it needs a folder that exists. The test creates
  // none of the /w paths in the download rows, and parsing accepts them all the same.
  const std::string up = hmi::JoinPath(dir, "Up.qob");
  // The expected fields after parsing. The port switch counts from 0 and the field from 1, so -c3
  // gives port 4; the baud switch is an index, 1 for 19200, 2 for 38400 and 4 for 115200. Without
  // these switches a line gets port 1 and 9600 baud.
  struct Case {
    std::string text;
    int mode;
    bool jump;
    int rate;
    int port;
    std::string file;
    std::string driver;
    bool complete;
  };
  const Case cases[] = {
      {" -m1 -c0 -b4 -f/w/Plant.qob -dmodbusrtu.bin -k1", kModeProjectDownload, false, 115200, 1, "/w/Plant.qob",
       "modbusrtu.bin", true},
      {"-M2 -C3 -B2 -F" + up, kModeProjectUpload, false, 38400, 4, up, "", false},
      {"-mg -f/w/a.qob", kModeProjectDownload, false, 9600, 1, "/w/a.qob", "", false},
      {"-mh -f/w/a.qob -k0", kModeProjectDownload, true, 9600, 1, "/w/a.qob", "", false},
      {"-m9 -f/w/r.rcp -b1 -c8", kModeRecipeDownload, false, 19200, 9, "/w/r.rcp", "", false},
      {"-ma -f" + up, kModeRecipeUpload, false, 9600, 1, up, "", false},
      {"-m8", kModeInfo8, false, 9600, 1, "", "", false},
      {"-mc", kModeInfo9, false, 9600, 1, "", "", false},
      {"-mf", kModeInfo9, false, 9600, 1, "", "", false},
      {"-md", kModeInfo10, false, 9600, 1, "", "", false},
      {"-me", kModeInfo11, false, 9600, 1, "", "", false},
      {"-m0", kModeNone, false, 9600, 1, "", "", false},
      // A value ends at a blank and dash.
      {"-m1 -f/w/My -Plant.qob", kModeProjectDownload, false, 9600, 1, "/w/My", "", false},
      // A switch begins the line or follows a blank: a dash inside a folder's
      // name begins none, and a path keeps its capitals.
      {"-m1 -d/w/x-f.bin -f/w/a.qob", kModeProjectDownload, false, 9600, 1, "/w/a.qob", "/w/x-f.bin", false},
      {" -m1 -c0 -b4 -f/h/line-k0/p.qob -dmodbusrtu.bin -k1", kModeProjectDownload, false, 115200, 1,
       "/h/line-k0/p.qob", "modbusrtu.bin", true},
      {" -m1 -c0 -b4 -f/h/my-Kiosk/p.qob -dmodbusrtu.bin -k1", kModeProjectDownload, false, 115200, 1,
       "/h/my-Kiosk/p.qob", "modbusrtu.bin", true},
      {" -m1 -f/h/box-k1/p.qob", kModeProjectDownload, false, 9600, 1, "/h/box-k1/p.qob", "", false},
      {" -f/h/old-m2-C3-b4/p.qob -m1", kModeProjectDownload, false, 9600, 1, "/h/old-m2-C3-b4/p.qob", "", false},
      {" -m1 -f/h/my-data/p.qob -dmodbusrtu.bin", kModeProjectDownload, false, 9600, 1, "/h/my-data/p.qob",
       "modbusrtu.bin", false},
      {" -m2 -f" + dir + "/Up-Backup-For-Kiosk-Mode-Data.qob", kModeProjectUpload, false, 9600, 1,
       dir + "/Up-Backup-For-Kiosk-Mode-Data.qob", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CommandLineResult r = ParseTransferCommandLine(c.text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.line.mode, c.mode);
    EXPECT_EQ(r.line.jumpAfterDownload, c.jump);
    EXPECT_EQ(r.line.baudRate, c.rate);
    EXPECT_EQ(r.line.port, c.port);
    EXPECT_EQ(r.line.filePath, c.file);
    EXPECT_EQ(r.line.driverName, c.driver);
    EXPECT_EQ(r.line.complete, c.complete);
  }
  EXPECT_FALSE(Exists(up)) << "checking the upload target leaves no file behind";
}

// The text is joined from separate arguments, quoting included. The blank in the file path must
// survive, and the program's own path, which has one too, must not disturb the switches after it.
TEST(TransferCommandLine, AnArgumentTheShellQuotedKeepsItsBlanks) {
  const std::string text = hmi::sys::CommandLineFor(
      {"/opt/my tools/Fernloe", "-m1", "-c0", "-b4", "-f/x/my proj/p.qob", "-dmodbusrtu.bin", "-k1"}, nullptr);
  const CommandLineResult r = ParseTransferCommandLine(text);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.line.mode, kModeProjectDownload);
  EXPECT_EQ(r.line.filePath, "/x/my proj/p.qob");
  EXPECT_EQ(r.line.driverName, "modbusrtu.bin");
  EXPECT_TRUE(r.line.complete);
}

TEST(TransferCommandLine, RefusalsInReadingOrder) {
  const std::string dir = hmi::test::MakeTempDir("cmdrefuse");
  const std::string missing = hmi::JoinPath(dir, "no/such/folder/Up.qob");
  // Where a line has several mistakes, the first check to fail gives the message: -b-1 -c9 reports
  // the baud rate, not the port. Port index 9 is refused while 8 passes in the test above, and a
  // dash right after the letter belongs to the value, so -c-1 is a bad port and no new switch.
  const std::pair<std::string, std::string> cases[] = {
      {"-m1 -b5 -f/w/a.qob", "Set baud rate failed!"},
      {"-m1 -b-1 -c9", "Set baud rate failed!"},
      {"-m1 -c9 -f/w/a.qob", "Set commuication port failed!"},
      {"-m1 -c-1 -f/w/a.qob", "Set commuication port failed!"},
      {"-m1 -cx -f/w/a.qob", "Set commuication port failed!"},
      {"-m1", "Can't open QOB file"},
      {"-mh -k1", "Can't open QOB file"},
      {"-m2 -f" + missing, "Can't create QOB file!"},
      {"-m2", "Can't create QOB file!"},
      {"-m9", "Not specify RCP file"},
      {"-ma -f" + missing, "Can't create recipe file!"},
      {"-mz -f/w/a.qob", "Mode error"},
      {"-f/w/a.qob", "Mode error"},
  };
  for (const auto& [text, message] : cases) {
    const CommandLineResult r = ParseTransferCommandLine(text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_EQ(r.error, message) << text;
  }
}

TEST(TransferCommandLine, UploadTargetKeepsItsContentAndTitles) {
  const std::string dir = hmi::test::MakeTempDir("cmdkeep");
  const std::string up = hmi::JoinPath(dir, "Old.qob");
  // Trying the target must not empty it: an upload that fails later would otherwise have cost the
  // user the old project.
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(up, "old project"));
  const CommandLineResult r = ParseTransferCommandLine(" -m2 -c0 -b4 -f" + up);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(hmi::ReadWholeFile(up, 100).bytes, "old project");
  EXPECT_EQ(hmi::ShownText(TransferTitle(r.line)), "Lumo Upload project - " + up + " -COM1");

  // Built by hand, since the title depends on the fields alone. The port field already counts from
  // 1 and is shown as it is: 3 gives COM3.
  TransferCommandLine line;
  line.mode = kModeProjectDownload;
  line.complete = true;
  line.filePath = "/w/a.qob";
  EXPECT_EQ(hmi::ShownText(TransferTitle(line)), "Lumo Download (complete project) - /w/a.qob - COM1");
  line.mode = kModeRecipeDownload;
  line.complete = false;
  line.port = 3;
  EXPECT_EQ(hmi::ShownText(TransferTitle(line)), "Lumo Download (partial recipe) - /w/a.qob - COM3");
  line.mode = kModeRecipeUpload;
  EXPECT_EQ(hmi::ShownText(TransferTitle(line)), "Lumo Upload (partial recipe) - /w/a.qob - COM3");
  line.mode = kModeInfo8;
  EXPECT_EQ(TransferTitle(line), "");
}

TEST(TransferPlan, DownloadAddressPlans) {
  struct Case {
    const char* name;
    int panelType;
    bool complete;
    // Part sizes, then the object address the panel reports. A complete plan works out the object
    // address from the driver instead, so the reported one is 0 in those rows.
    DWORD driver, font, object, panelObject;
    bool padded;
    DWORD objectAddress, fontAddress;
    // Empty when the area leaves the 2 MiB window at 0x08000000; 0x80000000 is a real mask, for
    // the last block alone.
    std::optional<DWORD> mask;
  };
  const Case cases[] = {
      {"padded", 0, true, 0x21000, 0x3000, 0x40000, 0, true, 0x08030000, 0x08070000, 0xFF},
      // The erase reaches the font part's end, the alignment gap after the driver included.
      {"packed", 0, true, 0x21000, 0x3000, 0xC0000, 0, false, 0x08021004, 0x080E1004, 0x7FFF},
      {"whole blocks", 2, true, 0x20000, 0x100, 0x100, 0, true, 0x08050000, 0x08050100, 0x3C},
      {"partial", 0, false, 0, 0x100, 0x1000, 0x08030000, false, 0x08030000, 0x08031000, 0x08},
      {"partial past the window", 0, false, 0, 0x10000, 0x10000, 0x081F0000, false, 0x081F0000, 0x08200000,
       std::nullopt},
      // An area that starts inside a block and runs over into the next erases both.
      {"partial inside a block", 0, false, 0, 0x3000, 0x5123, 0x0804C000, false, 0x0804C000, 0x08051123, 0x30},
      {"partial to the window's end", 0, false, 0, 0x100, 0x7F00, 0x081F8000, false, 0x081F8000, 0x081FFF00,
       0x80000000},
      {"partial one byte past it", 0, false, 0, 0x101, 0x7FFF, 0x081F8000, false, 0x081F8000, 0x081FFFFF,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DownloadLayout l = PlanDownloadAddresses(c.panelType, c.complete, c.driver, c.font, c.object, c.panelObject);
    EXPECT_EQ(l.driverAddress, c.panelType < 2 ? 0x08000000u : 0x08020000u);
    EXPECT_EQ(l.padded, c.padded);
    EXPECT_EQ(l.objectAddress, c.objectAddress);
    EXPECT_EQ(l.fontAddress, c.fontAddress);
    // Bit n stands for the 64 KiB block at 0x08000000 + n * 0x10000. In the padded row the
    // driver's 0x21000 bytes are rounded up to 0x30000, the object part follows at 0x08030000 and
    // the font part at 0x08070000; it ends at 0x08073000, inside block 7, so bits 0 to 7 give
    // 0xFF.
    EXPECT_EQ(EraseMask(l.eraseStart, l.eraseBytes), c.mask);
  }
  // A driver that fills its blocks exactly still gets one more: 0x20000 bytes reserve 0x30000.
  EXPECT_EQ(PlanDownloadAddresses(0, true, 0x20000, 0, 0, 0).paddedAreaSize, 0x30000u);
  // The area ends at 0x08043000, so blocks 2, 3 and 4 are touched: 0x04 + 0x08 + 0x10 = 0x1C.
  EXPECT_EQ(EraseMask(0x08020000, 0x23000), 0x1Cu);
  // An empty area still erases the block it starts in.
  EXPECT_EQ(EraseMask(0x08020000, 0), 0x04u);
}

TEST(TransferPlan, PacketListsOfWritesReadsAndErase) {
  PacketList list;
  const std::vector<BYTE> data = Bytes(300, 1);
  // Writing goes in pieces of up to 256 bytes, each a head that gives address and length and then
  // a data packet. 300 bytes make 256 + 44, so four packets, the second head at 0x1000 + 0x100.
  AddWritePackets(list, kStepObject, 0x1000, data);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].kind, TransferPacket::kWriteHead);
  EXPECT_EQ(list[0].count, 256);
  EXPECT_EQ(list[2].address, 0x1100u);
  EXPECT_EQ(list[2].count, 44);
  EXPECT_EQ(list[3].kind, TransferPacket::kData);
  const std::vector<BYTE> frame = list[3].Frame();
  // A data frame has a fixed size even when its piece is short. The bytes start at offset 8 and
  // their checksum follows straight after them, here at 8 + 44, and covers these 44 bytes without
  // what fills the rest.
  ASSERT_EQ(frame.size(), panel::kDataFrameSize);
  EXPECT_TRUE(std::equal(data.begin() + 256, data.end(), frame.begin() + 8));
  EXPECT_EQ(frame[8 + 44], panel::Sum8(std::span(data).subspan(256)));
  const auto head = *panel::BuildWriteHead(256, 0x1000);
  EXPECT_EQ(list[0].Frame(), std::vector<BYTE>(head.begin(), head.end()));

  PacketList exact;
  // An exact multiple of 256 must not add an empty piece: 512 bytes make two pairs.
  AddWritePackets(exact, kStepObject, 0, Bytes(512, 3));
  EXPECT_EQ(exact.size(), 4u);
  PacketList reads;
  // Reads are requests without data packets, one for every 256 bytes, so the last of the 512 asks
  // for 0x18840000 + 0x1FF00 = 0x1885FF00.
  AddReadPackets(reads, kStepRecipeRead, 0x18840000, kRecipeAreaSize);
  ASSERT_EQ(reads.size(), 512u);
  EXPECT_EQ(reads[511].address, 0x18840000u + 511 * 256);
  EXPECT_EQ(reads[0].kind, TransferPacket::kReadRequest);

  const TransferPlan info = PlanInfoBlockRead();
  ASSERT_EQ(info.lists[kStepInfoRead].size(), 1u);
  const std::vector<BYTE> expected = {0x60, 0x71, 0x17, 0x06, 0x00, 0x00, 0x08, 0x00,
                                      0xA2, 0x01, 0x00, 0x00, 0xFE, 0x01, 0x01, 0xA3};
  EXPECT_EQ(info.lists[kStepInfoRead][0].Frame(), expected);
}

TEST(TransferPlan, ProjectDownloadPlansAndBlockUpdate) {
  ObjectFileParts parts;
  parts.font = Bytes(0x3000, 5);
  parts.object = Bytes(0x40000, 9);
  // The plan copies two values from the object part into the info block, where they are looked for
  // below: the 16-bit one at offset 4 and the 32-bit one at offset 112.
  PutLE16(&parts.object[4], 12);
  PutLE32(&parts.object[112], 1);
  {
    panel::PanelInfoBlock block = Block(0x03);
    block.SetDword(34 + 5, 0xABCD);
    const PlanResult r = PlanProjectDownload(block, true, parts, Bytes(0x21000, 2));
    ASSERT_TRUE(r.plan) << r.error;
    EXPECT_EQ(r.plan->steps, (std::vector<int>{kStepDriver, kStepObject, kStepFont, kStepInfoWrite}));
    const PacketList& driver = r.plan->lists[kStepDriver];
    EXPECT_EQ(driver.front().kind, TransferPacket::kErase);
    // An erase packet carries the block mask in its address field.
    EXPECT_EQ(driver.front().address, 0xFFu);
    // One erase, then 0x21000 / 256 = 0x210 pieces of two packets each. The gap up to 0x30000 is
    // erased but not sent.
    EXPECT_EQ(driver.size(), 1 + 2 * 0x210u);
    EXPECT_EQ(r.plan->parts[kStepObject].address, 0x08030000u);
    EXPECT_EQ(r.plan->parts[kStepFont].address, 0x08070000u);
    EXPECT_EQ(block.Dword(panel::kInfoDriverAreaSize), 0x30000u);
    EXPECT_EQ(block.Dword(panel::kInfoHeadPlcType), 12u);
    EXPECT_EQ(block.Dword(panel::kInfoUploadPassword), 1u);
    EXPECT_EQ(block.Dword(34 + 5), 0xABCDu);
    // The block's packets must be made after its last change, or the panel would be sent outdated
    // values.
    EXPECT_EQ(r.plan->parts[kStepInfoWrite].data,
              std::vector<BYTE>(block.Bytes().begin(), block.Bytes().end()));
  }
  {
    // The larger object part makes the plan pack the parts: it begins 4 bytes after the driver's
    // end instead of at a block boundary, and the area size is the driver's own 0x21000. A block
    // left like this asks for a complete download.
    parts.object.resize(0xC0000);
    panel::PanelInfoBlock block = Block(0x03);
    const PlanResult r = PlanProjectDownload(block, true, parts, Bytes(0x21000, 2));
    ASSERT_TRUE(r.plan);
    EXPECT_EQ(r.plan->parts[kStepObject].address, 0x08021004u);
    EXPECT_EQ(block.Dword(panel::kInfoDriverAreaSize), 0x21000u);
    EXPECT_TRUE(block.NeedsCompleteDownload());
  }
  {
    // Without a driver the erase moves to the front of the object step. The parts cover 0x08030000
    // to 0x08034000, which is block 3 alone, mask 0x08, so the driver below stays and its recorded
    // area size with it.
    parts.object.resize(0x1000);
    panel::PanelInfoBlock block = Block(0x23, 0x08030000);
    block.SetDword(panel::kInfoDriverAreaSize, 0x30000);
    const PlanResult r = PlanProjectDownload(block, false, parts, {});
    ASSERT_TRUE(r.plan);
    EXPECT_EQ(r.plan->steps, (std::vector<int>{kStepObject, kStepFont, kStepInfoWrite}));
    EXPECT_EQ(r.plan->lists[kStepObject].front().kind, TransferPacket::kErase);
    EXPECT_EQ(r.plan->lists[kStepObject].front().address, 0x08u);
    EXPECT_EQ(block.Dword(panel::kInfoDriverAreaSize), 0x30000u);
    EXPECT_EQ(block.Dword(panel::kInfoDriverAddress), 0x08020000u);
    EXPECT_EQ(block.Dword(panel::kInfoFontAddress), 0x08031000u);
  }
  {
    parts.object.resize(0x10000);
    panel::PanelInfoBlock block = Block(0x03, 0x081F0000);
    const PlanResult r = PlanProjectDownload(block, false, parts, {});
    EXPECT_FALSE(r.plan);
    EXPECT_FALSE(r.error.empty());
  }
}

// Nothing of a refused download is planned, so its erase never reaches the panel.
TEST(TransferPlan, DownloadsRefusedBeforeTheirErase) {
  ObjectFileParts parts;
  parts.font = Bytes(0x300, 5);
  parts.object = Bytes(0x1000, 9);
  ObjectFileParts noFont = parts, noObject = parts;
  noFont.font.clear();
  noObject.object.clear();
  struct Case {
    const char* name;
    DWORD panelObject;
    bool complete;
    const ObjectFileParts& parts;
    // Empty in the partial rows too, where it is no error: the rows with a bad address expect that
    // message and not kNothingToTransfer.
    std::vector<BYTE> driver;
    const char* error;
  };
  const Case cases[] = {
      {"empty font part", 0x08030000, false, noFont, {}, kNothingToTransfer},
      {"empty object part", 0x08030000, true, noObject, Bytes(0x100, 1), kNothingToTransfer},
      {"empty driver", 0x08030000, true, parts, {}, kNothingToTransfer},
      // Where a partial download erases comes from the panel: it must be inside the project memory.
      {"object address of a blank block", 0xFFFFFFFF, false, parts, {}, kDamagedInfoBlock},
      {"object address below the memory", 0x07FF0000, false, parts, {}, kDamagedInfoBlock},
      {"object address past the memory", 0x08200000, false, parts, {}, kDamagedInfoBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel::PanelInfoBlock block = Block(0x03, c.panelObject);
    const PlanResult r = PlanProjectDownload(block, c.complete, c.parts, c.driver);
    EXPECT_FALSE(r.plan);
    EXPECT_EQ(r.error, c.error);
  }
  EXPECT_EQ(PlanRecipeDownload(0, {}).error, kNothingToTransfer);
}

TEST(TransferPlan, UploadAndRecipePlans) {
  panel::PanelInfoBlock block = Block(0x47);
  block.SetDword(panel::kInfoFontAddress, 0x08070000);
  block.SetDword(panel::kInfoFontSize, 0x300);
  block.SetDword(panel::kInfoObjectAddress, 0x08030000);
  block.SetDword(panel::kInfoObjectSize, 0x101);
  PlanResult up = PlanProjectUpload(block);
  ASSERT_TRUE(up.plan);
  EXPECT_EQ(up.plan->steps, (std::vector<int>{kStepFontRead, kStepObjectRead}));
  EXPECT_EQ(up.plan->lists[kStepFontRead].size(), 3u);
  EXPECT_EQ(up.plan->lists[kStepObjectRead].back().count, 1);
  // The head of a plain object file, both sizes in little-endian order, font first. The reads run
  // in the same order, so the head and the bytes read, joined together, give the file.
  EXPECT_EQ(up.plan->uploadHead, (std::vector<BYTE>{0x00, 0x03, 0, 0, 0x01, 0x01, 0, 0}));
  // With this mark in dword 34 the project counts as a compressed one, and its 120-byte head comes
  // from the info block instead of being made from the two sizes.
  block.SetDword(34, 0x424F5143);  // "CQOB"
  up = PlanProjectUpload(block);
  ASSERT_EQ(up.plan->uploadHead.size(), 120u);
  EXPECT_EQ(std::string(up.plan->uploadHead.begin(), up.plan->uploadHead.begin() + 4), "CQOB");

  // A block naming parts the panel's project memory cannot hold is refused before any
  // frame is planned: a blank block reads 0xFFFFFFFF in every dword.
  panel::PanelInfoBlock blank;
  for (int i = 0; i < panel::kInfoDwords; ++i) blank.SetDword(i, 0xFFFFFFFF);
  struct Damaged {
    const char* name;
    // The limits must hold without wrapping: 0xFFFFFF00 + 0x101 is 1 in 32 bits, which a test of
    // the end alone would let through. In the fourth row the object part ends at 0x08200001, one
    // byte too far.
    DWORD fontAddress, fontSize, objectAddress, objectSize;
  };
  const Damaged damaged[] = {
      {"16 MiB font part", 0x08030000, 0x01000000, 0x08020000, 0x100},
      {"parts larger than the memory together", 0x08000000, 0x100000, 0x08100000, 0x100001},
      {"font part below the memory", 0x07FFFF00, 0x300, 0x08030000, 0x101},
      {"object part running past the memory", 0x08070000, 0x300, 0x081FFF00, 0x101},
      {"object part wrapping the address space", 0x08070000, 0x300, 0xFFFFFF00, 0x101},
  };
  for (const Damaged& d : damaged) {
    SCOPED_TRACE(d.name);
    panel::PanelInfoBlock b = Block(0x47);
    b.SetDword(panel::kInfoFontAddress, d.fontAddress);
    b.SetDword(panel::kInfoFontSize, d.fontSize);
    b.SetDword(panel::kInfoObjectAddress, d.objectAddress);
    b.SetDword(panel::kInfoObjectSize, d.objectSize);
    const PlanResult r = PlanProjectUpload(b);
    EXPECT_FALSE(r.plan);
    EXPECT_EQ(r.error, kDamagedInfoBlock);
  }
  const PlanResult fromBlank = PlanProjectUpload(blank);
  EXPECT_FALSE(fromBlank.plan);
  EXPECT_EQ(fromBlank.error, kDamagedInfoBlock);

  const std::pair<int, DWORD> areas[] = {{4, 0x0B000000}, {0, 0x18840000}, {2, 0x18F00000}, {-1, 0x18840000}};
  for (const auto& [type, address] : areas) {
    const PlanResult r = PlanRecipeUpload(type);
    EXPECT_EQ(r.plan->lists[kStepRecipeRead].front().address, address) << type;
    EXPECT_EQ(r.plan->lists[kStepRecipeRead].size(), 512u);
  }
  // 1000 bytes make 3 * 256 + 232, so four pairs of head and data; packet 6 is the last head.
  const PlanResult down = PlanRecipeDownload(0, Bytes(1000, 4));
  ASSERT_TRUE(down.plan);
  const PacketList& list = down.plan->lists[kStepRecipe];
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list[0].address, 0x18840000u);
  EXPECT_EQ(list[6].count, 232);
  // The recipe area lies outside the window that erase masks can name, so an erase here could just
  // hit the project.
  for (const TransferPacket& p : list) EXPECT_NE(p.kind, TransferPacket::kErase);
  EXPECT_FALSE(PlanRecipeDownload(0, Bytes(kRecipeAreaSize + 1, 0)).plan);
}

TEST(TransferFiles, ObjectFileDriverAndPlcTypeNames) {
  const std::string font(kMinFontPart, 'f'), object(kMinObjectPart, 'o');
  auto plainFile = [](DWORD fontSize, DWORD objectSize, const std::string& parts) {
    std::string file(8, '\0');
    PutLE32(reinterpret_cast<BYTE*>(file.data()), fontSize);
    PutLE32(reinterpret_cast<BYTE*>(file.data()) + 4, objectSize);
    return file + parts;
  };
  const std::string plain = plainFile(DWORD(font.size()), DWORD(object.size()), font + object);
  auto parts = SplitObjectFile(plain);
  ASSERT_TRUE(parts);
  EXPECT_EQ(std::string(parts->font.begin(), parts->font.end()), font);
  EXPECT_EQ(std::string(parts->object.begin(), parts->object.end()), object);
  std::string compressed = "CQOB" + std::string(116, '\0');
  PutLE32(reinterpret_cast<BYTE*>(compressed.data()) + 104, DWORD(font.size()));
  PutLE32(reinterpret_cast<BYTE*>(compressed.data()) + 116, DWORD(object.size()) + 1);
  compressed += font + object + "z";
  parts = SplitObjectFile(compressed);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->font.size(), font.size());
  EXPECT_EQ(parts->object.size(), object.size() + 1);

  // Damaged files: parts past the end, and parts too short to be what they are.
  const std::pair<const char*, std::string> damaged[] = {
      {"cut short", plain.substr(0, plain.size() - 1)},
      {"font part past the end", plainFile(0xFFFFFFF0, DWORD(object.size()), font + object)},
      {"compressed head alone", "CQOB"},
      {"empty parts", plainFile(0, 0, "")},
      {"a 2-byte object and a 4-byte font part", plainFile(4, 2, "fontob")},
      {"no object part", plainFile(DWORD(font.size()), 0, font)},
      {"font part short of its stamp", plainFile(kMinFontPart - 1, DWORD(object.size()), font.substr(1) + object)},
      {"object part short of the parameters", plainFile(DWORD(font.size()), kMinObjectPart - 1, font + object.substr(1))},
  };
  // The rows with a size one below its minimum also drop a byte of the part, so head and content
  // agree and the minimum is what refuses them. 0xFFFFFFF0 is close to the 32-bit limit, where
  // adding the other lengths must not wrap into a small sum.
  for (const auto& [name, file] : damaged) EXPECT_FALSE(SplitObjectFile(file)) << name;

  // The mark and 16 more bytes are cut off: 1000 - 20 = 980. A file without the mark is taken
  // whole, as the 10 bytes of the raw driver show.
  EXPECT_EQ(DriverBytes("CBIN" + std::string(16, 'h') + std::string(980, 'd'))->size(), 980u);
  EXPECT_FALSE(DriverBytes("CBIN" + std::string(10, 'h')));
  EXPECT_FALSE(DriverBytes("CBIN" + std::string(16, 'h'))) << "a head and no driver";
  EXPECT_FALSE(DriverBytes(""));
  EXPECT_EQ(DriverBytes("raw driver")->size(), 10u);

  // A row counts when its first field is the wanted number; the driver is the third field, with
  // blanks cut and in lower case. The B row and the empty line between the types must be passed
  // over.
  const std::string plb =
      "\"4\",\"MODBUS RTU\",\"modbusrtu.bin\",\"Orvix.exe\";\r\n\"B\",\"LB\"\r\n\r\n"
      "\"12\",\t\"Other PLC\", \" OTHER.BIN \",\"x.exe\"\r\n";
  EXPECT_EQ(DriverNameFromPlcTypes(plb, 4), "modbusrtu.bin");
  EXPECT_EQ(DriverNameFromPlcTypes(plb, 12), "other.bin");
  // The low 16 bits are the type: 0x1000C becomes 12.
  EXPECT_EQ(DriverNameFromPlcTypes(plb, 0x10000 + 12), "other.bin");
  EXPECT_EQ(DriverNameFromPlcTypes(plb, 5), "");

  // Type 1200 gets the kerneldrv file and not the x.bin offered. A second argument of 4 adds _v4,
  // except where the two driver names are equal: then the name is used as it is.
  EXPECT_EQ(ChooseDriverFile(1200, 4, "", "x.bin"), "kerneldrv_v4.bin");
  EXPECT_EQ(ChooseDriverFile(1200, 0, "", "x.bin"), "kerneldrv.bin");
  EXPECT_EQ(ChooseDriverFile(4, 4, "modbusrtu.bin", "other.bin"), "modbusrtu_v4.bin");
  EXPECT_EQ(ChooseDriverFile(4, 4, "modbusrtu.bin", "modbusrtu.bin"), "modbusrtu.bin");
}
