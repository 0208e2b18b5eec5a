/*
 * Loads PLC type description files from a temporary directory and checks the table of address
 * types they produce. LoadPlcTypeFile depends on the current directory and the parameters, so the
 * fixture changes into the directory and a test writes its file before loading. The lookups by
 * device type then read the global table that the load filled.
 */
#include <gtest/gtest.h>

#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/test/test_env.h"
#include "tests/emulator/comm/commfixture.h"

namespace sp = hmi::sysparam;

namespace {

// The first block names "error" as its file and is passed over; the second is the one to load. Its
// rows run up to the one closed by a semicolon, BIG, so five rows are taken, and AFTER and the
// block behind it are left out.
const char kTypeFile[] =
    "\"4\",\"MODBUS\",\"error\",\"Orvix.exe\",\"0\";\r\n"
    "\"B\",\"SKIPPED\",\"2\",\"D\",\"10\",\"0\",\"N\",\"0\",\"0\";\r\n"
    "\r\n"
    "\"4\",\"MODBUS RTU\",\"modbusrtu.bin\",\"Orvix.exe\",\"0\";\r\n"
    "\"B\",\"LB\",\"0\",\"D\",\"9999\",\"0\",\"N\",\"0\",\"0\"\r\n"
    "\"B\",\"0x\",\"2\",\"D\",\"65536\",\"1\",\"N\",\"-1\",\"0\"\r\n"
    "\"W\",\"4x\",\"5\",\"D\",\"99999999\",\"1\",\"W\",\"0\",\"0\"\r\n"
    "\"W\",\"HR\",\"11\",\"H\",\"-4\",\"0\",\"W\",\"0\",\"0\"\r\n"
    "\"W\",\"BIG\",\"250\",\"D\",\"100\",\"0\",\"W\",\"0\",\"0\";\r\n"
    "\"W\",\"AFTER\",\"12\",\"D\",\"100\",\"0\",\"W\",\"0\",\"0\"\r\n"
    "\r\n"
    "\"4\",\"SECOND BLOCK\",\"x.bin\",\"Orvix.exe\",\"0\";\r\n"
    "\"W\",\"NOT\",\"13\",\"D\",\"100\",\"0\",\"W\",\"0\",\"0\";\r\n"
    "\"End\"\r\n";

class PlcTypeTable : public CommFixture {
 protected:
  void SetUp() override {
    CommFixture::SetUp();
    dir_ = hmi::test::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    previous_ = hmi::CurrentDirectory();
    hmi::ChangeDirectory(dir_);
    Parameters({{sp::kPlcType, 4}});
  }
  void TearDown() override {
    hmi::ChangeDirectory(previous_);
    CommFixture::TearDown();
  }
  void Write(const char* name, const std::string& text) {
    ASSERT_TRUE(hmi::WriteWholeFileAtomic(hmi::JoinPath(dir_, name), text));
  }
  std::string dir_, previous_;
};

}  // namespace

TEST_F(PlcTypeTable, FirstUsableBlockOfTheTypeUpToItsLastRow) {
  Write("plctype.PLB", kTypeFile);   // the name is matched without regard to case
  LoadPlcTypeFile();
  ASSERT_EQ(g_nAddressTypeCount, 5);
  EXPECT_STREQ(g_astAddressTypes[0].name, "LB");
  EXPECT_STREQ(g_astAddressTypes[4].name, "BIG");
  // 0x105 has 5 as its low byte and finds the row numbered 5.
  EXPECT_EQ(FindAddressType(0x105), &g_astAddressTypes[2]);
  EXPECT_EQ(FindAddressType(12), nullptr);
  EXPECT_EQ(FindAddressType(13), nullptr);
  EXPECT_STREQ(DeviceTypeName(2), "0x");
  EXPECT_STREQ(DeviceTypeName(12), "???");
  EXPECT_STREQ(DeviceTypeName(3), "???");
  // The panel's own local bits get no simulated memory; PLC types do, bounded.
  EXPECT_TRUE(SimulatedMemory(0).empty());
  // 65536 bits at 16 to a word, plus one word, make 4097 words. The 99999999 of type 5 is cut to
  // kMaxSimulatedWords, and the -4 of HR gives size 0.
  EXPECT_EQ(SimulatedMemory(2).size(), 65536u / 16 + 1);
  EXPECT_EQ(SimulatedMemory(5).size(), size_t(hmi::plctype::kMaxSimulatedWords));
  EXPECT_EQ(g_astAddressTypes[3].nSimulatedSize, 0);
  EXPECT_NE(g_astAddressTypes[3].pSimulated, nullptr);
  for (WORD w : SimulatedMemory(2)) ASSERT_EQ(w, 0);
  EXPECT_EQ(FormatPlcAddress(2, 0, FindAddressType(5), 100, 0, 0), "00100");
  SetSystemParameterByte(sp::kStationAddressing, 1);
  char text[8];
  // Seven characters and the terminator fill the 8-byte buffer exactly; the returned length leaves
  // the terminator out.
  EXPECT_EQ(FormatPlcAddress(0, 0, FindAddressType(5), 100, 1, text, sizeof text, 3), 7);
  EXPECT_STREQ(text, "3#00100");
  EXPECT_EQ(FormatPlcAddress(0, 0, nullptr, 100, 1, text, sizeof text, 3), 0);
}

TEST_F(PlcTypeTable, MissingFileOrTypeLeavesAnEmptyTable) {
  LoadPlcTypeFile();
  EXPECT_EQ(g_nAddressTypeCount, 0);
  EXPECT_STREQ(DeviceTypeName(0), "???");
  EXPECT_EQ(FindAddressType(0), nullptr);
  Write("PLCType.plb", kTypeFile);
  // The file's blocks are of type 4, so type 9 leaves the table empty just as the missing file
  // did.
  SetSystemParameterByte(sp::kPlcType, 9);
  LoadPlcTypeFile();
  EXPECT_EQ(g_nAddressTypeCount, 0);
}

TEST_F(PlcTypeTable, OutsideDriverDescriptionFileAndTheRowCapacity) {
  std::string text = "\"4\",\"DRIVER\",\"drv.dll\",\"Orvix.exe\",\"0\";\r\n";
  for (int i = 0; i < 40; ++i) text += "\"W\",\"R" + std::to_string(i) + "\",\"" + std::to_string(20 + i) + "\",\"D\",\"10\",\"0\",\"W\",\"0\",\"0\"\r\n";
  Write("Norrel.plb", text);
  Write("PLCTYpe.plb", kTypeFile);
  SetSystemParameterByte(sp::kExternalDriver, 1);
  LoadPlcTypeFile();
  // Both files exist, but the external driver flag makes the loader take the one with 40 rows. Its
  // types count from 20, so 47 is R27, the last of the 28 rows that fit, and 48 is dropped.
  ASSERT_EQ(g_nAddressTypeCount, hmi::plctype::kAddressTypeCapacity);
  EXPECT_STREQ(g_astAddressTypes[0].name, "R0");
  EXPECT_STREQ(DeviceTypeName(47), "R27");
  EXPECT_STREQ(DeviceTypeName(48), "???");
}
