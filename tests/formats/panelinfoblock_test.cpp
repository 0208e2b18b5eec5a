/*
 * Checks the 256-byte info block a panel reports about itself: reading its fields, choosing a
 * memory map from the panel type, deciding whether a download must be complete, and updating the
 * block after one. Fields are 32-bit little-endian values addressed by index, so index n lies at
 * byte 4 * n. The tests start from one sample block with a recognizable filling, which makes a
 * stray write to a checked field visible.
 */
#include "formats/panelinfoblock.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/bytes.h"

namespace hmi::panel {
namespace {

using Bytes = std::vector<BYTE>;

// A block as a panel with a project reports it.
Bytes SampleBlock() {
  Bytes block(kInfoBlockSize);
  // The filling gives the 256 bytes distinct values, wrapping to 0 at byte 64, so a field read
  // from a wrong index does not match by chance.
  for (size_t i = 0; i < block.size(); ++i) block[i] = BYTE(0xC0 + i);
  auto put = [&](int index, DWORD value) { PutLE32(&block[size_t(index) * 4], value); };
  put(kInfoTag, kInfoTagValue);
  put(kInfoModelCode, 0x47);
  put(kInfoLoaderVersion, 0x1007);
  put(kInfoUploadPassword, 1);
  put(kInfoDriverAddress, 0x08020000);
  put(kInfoDriverAreaSize, 0x30000);
  put(kInfoObjectAddress, 0x08040000);
  put(kInfoObjectSize, 0x12345);
  put(kInfoFontAddress, 0x08100000);
  put(kInfoFontSize, 0x4800);
  // The object head begins at byte 136 and runs to the end of the block, 256 - 136 = 120 bytes.
  block[136] = 'C';
  block[137] = 'Q';
  block[138] = 'O';
  block[139] = 'B';
  return block;
}

TEST(PanelInfoBlock, FieldsOfASampleBlock) {
  const Bytes bytes = SampleBlock();
  const PanelInfoBlock block = *PanelInfoBlock::FromBytes(bytes);
  EXPECT_EQ(block.Dword(kInfoTag), kInfoTagValue);
  EXPECT_EQ(block.Dword(kInfoLoaderVersion), 0x1007u);
  EXPECT_EQ(block.PanelType(), 4);
  EXPECT_TRUE(block.UploadNeedsPassword());
  EXPECT_FALSE(block.NeedsCompleteDownload());
  EXPECT_EQ(block.Dword(kInfoObjectAddress), 0x08040000u);
  EXPECT_EQ(block.Dword(kInfoObjectSize), 0x12345u);
  EXPECT_EQ(block.Dword(kInfoFontAddress), 0x08100000u);
  EXPECT_EQ(block.Dword(kInfoFontSize), 0x4800u);
  ASSERT_EQ(block.ObjectHead().size(), 120u);
  EXPECT_EQ(Bytes(block.ObjectHead().begin(), block.ObjectHead().begin() + 4), (Bytes{'C', 'Q', 'O', 'B'}));
  EXPECT_EQ(block.ObjectHead().back(), bytes[255]);
  EXPECT_EQ(block.Dword(63), GetLE32(&bytes[252]));
  // Index 63 is the last field; indexes outside the block read as 0 instead of touching memory
  // beyond it.
  EXPECT_EQ(block.Dword(64), 0u);
  EXPECT_EQ(block.Dword(-1), 0u);
}

TEST(PanelInfoBlock, OnlyWholeBlocksAreTaken) {
  // A longer block is refused as well, not cut to size.
  EXPECT_FALSE(PanelInfoBlock::FromBytes(Bytes(255)));
  EXPECT_FALSE(PanelInfoBlock::FromBytes(Bytes(257)));
  EXPECT_TRUE(PanelInfoBlock::FromBytes(Bytes(256)));
}

TEST(PanelInfoBlock, PanelTypeAndMemoryMap) {
  // The type is the model code without its low four bits, so 0x47 gives 4. The code counts as
  // signed: 0xFFFFFFF0 is -16 and gives -1, a type that still has a memory map.
  const std::vector<std::pair<DWORD, int>> types = {{0x47, 4}, {3, 0}, {0x10, 1}, {0x25, 2}, {0xFFFFFFF0, -1}};
  for (const auto& [code, type] : types) {
    PanelInfoBlock block;
    block.SetDword(kInfoModelCode, code);
    EXPECT_EQ(block.PanelType(), type) << code;
  }
  EXPECT_EQ(MemoryMapForPanelType(-1).recipeArea, 0x18840000u);
  EXPECT_EQ(MemoryMapForPanelType(0).driverAddress, 0x08000000u);
  EXPECT_EQ(MemoryMapForPanelType(1).recipeArea, 0x18F00000u);
  EXPECT_EQ(MemoryMapForPanelType(3).driverAddress, 0x08020000u);
  const PanelMemoryMap four = MemoryMapForPanelType(4);
  EXPECT_EQ(four.recipeArea, 0x0B000000u);
  EXPECT_TRUE(four.versionFourDriver);
  // The version four driver belongs to type 4 alone, not to the types above it.
  EXPECT_FALSE(MemoryMapForPanelType(5).versionFourDriver);
}

TEST(PanelInfoBlock, WhenADownloadMustBeComplete) {
  PanelInfoBlock block = *PanelInfoBlock::FromBytes(SampleBlock());
  block.SetDword(kInfoDriverAreaSize, 0x23000);
  EXPECT_TRUE(block.NeedsCompleteDownload());
  // The area size goes back to its good value first, so that the empty font alone causes the
  // second result.
  block.SetDword(kInfoDriverAreaSize, 0x30000);
  block.SetDword(kInfoFontSize, 0);  // a panel that never received a project
  EXPECT_TRUE(block.NeedsCompleteDownload());
}

TEST(PanelInfoBlock, DownloadWritesItsFieldsAndKeepsTheRest) {
  const Bytes read = SampleBlock();
  PanelInfoBlock block = *PanelInfoBlock::FromBytes(read);
  InfoBlockDownload download;
  download.uploadPassword = 0;
  download.driverAddress = 0x08000000;
  download.objectAddress = 0x08050000;
  download.objectSize = 0x2000;
  download.fontAddress = 0x08060000;
  download.fontSize = 0x3000;
  download.plcType = 17;
  // The driver area size is left unset here, and the block must then keep the 0x30000 it was read
  // with.
  block.ApplyDownload(download);  // partial: the driver area size is kept

  // Besides the fields of the download, some indexes get fixed values, such as 7 at index 10.
  // Index 2 keeps its 0x1007. Index 37 is byte 148, so the PLC type is written inside the object
  // head, 12 bytes from its start.
  const std::vector<std::pair<int, DWORD>> written = {
      {0, 0x71063200}, {1, 0}, {2, 0x1007}, {3, 0}, {4, 0}, {10, 7}, {12, 0x08000000}, {13, 0x30000}, {14, 1},
      {20, 0}, {21, 0}, {22, 0x08050000}, {23, 0x2000}, {24, 0x08060000}, {25, 0x3000}, {37, 17}};
  for (const auto& [index, value] : written) EXPECT_EQ(block.Dword(index), value) << index;
  // These indexes are compared with the block as it was read, which shows that the download leaves
  // the panel's other data alone.
  for (int index : {5, 6, 7, 8, 9, 11, 15, 16, 17, 18, 19, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 63}) {
    EXPECT_EQ(block.Dword(index), GetLE32(&read[size_t(index) * 4])) << index;
  }

  // Once a size is given, the same call replaces the stored one.
  download.driverAreaSize = 0x40000;
  block.ApplyDownload(download);
  EXPECT_EQ(block.Dword(kInfoDriverAreaSize), 0x40000u);
}

}  // namespace
}  // namespace hmi::panel
