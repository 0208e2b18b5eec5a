// Takes a block read from a panel (any length) as the transfer program does,
// interprets it and writes a download's fields back; everything a download
// does not write must stay as read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/panelinfoblock.h"

using namespace hmi::panel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<PanelInfoBlock> read = PanelInfoBlock::FromBytes(std::span(data, size));
  if (!read) {
    if (size == kInfoBlockSize) std::abort();
    return 0;
  }
  PanelInfoBlock block = *read;
  const PanelMemoryMap map = MemoryMapForPanelType(block.PanelType());
  InfoBlockDownload download;
  download.driverAddress = map.driverAddress;
  download.uploadPassword = block.UploadNeedsPassword();
  if (block.NeedsCompleteDownload()) download.driverAreaSize = block.Dword(kInfoDriverAreaSize) + 1;
  download.objectAddress = block.Dword(kInfoObjectAddress);
  download.objectSize = block.Dword(kInfoObjectSize);
  download.plcType = WORD(block.ObjectHead()[12] | (block.ObjectHead()[13] << 8));
  block.ApplyDownload(download);
  for (int index : {5, 9, 11, 19, 26, 33, 34, 36, 38, 63}) {
    if (block.Dword(index) != read->Dword(index)) std::abort();
  }
  return 0;
}
