/*
 * Keeps the information block as raw bytes and reaches its fields through little-endian dword
 * access, from which the queries derive their answers and into which ApplyDownload writes a new
 * project's values.
 */
#include "formats/panelinfoblock.h"

#include <algorithm>

#include "platform/base/bytes.h"

namespace hmi::panel {

PanelMemoryMap MemoryMapForPanelType(int panelType) {
  if (panelType <= 0) return {0x08000000, 0x18840000, FALSE};
  if (panelType == 1) return {0x08000000, 0x18F00000, FALSE};
  if (panelType == 4) return {0x08020000, 0x0B000000, TRUE};
  // Takes types 2, 3 and everything above 4.
  return {0x08020000, 0x18F00000, FALSE};
}

std::optional<PanelInfoBlock> PanelInfoBlock::FromBytes(std::span<const BYTE> bytes) {
  if (bytes.size() != kInfoBlockSize) return std::nullopt;
  PanelInfoBlock block;
  std::copy(bytes.begin(), bytes.end(), block.m_bytes.begin());
  return block;
}

DWORD PanelInfoBlock::Dword(int index) const {
  // An index out of range reads as 0, just like a stored zero.
  if (index < 0 || index >= kInfoDwords) return 0;
  return GetLE32(&m_bytes[size_t(index) * 4]);
}

void PanelInfoBlock::SetDword(int index, DWORD value) {
  if (index < 0 || index >= kInfoDwords) return;
  PutLE32(&m_bytes[size_t(index) * 4], value);
}

// Drops the low four bits of a positive code: 0x45 gives type 4.
int PanelInfoBlock::PanelType() const { return INT(Dword(kInfoModelCode)) / 16; }

BOOL PanelInfoBlock::NeedsCompleteDownload() const {
  // Only the low 16 bits count: 0x00020000 passes, 0x00020001 forces a complete download.
  return Dword(kInfoFontSize) == 0 || LOWORD(Dword(kInfoDriverAreaSize)) != 0;
}

std::span<const BYTE> PanelInfoBlock::ObjectHead() const {
  // Bytes 136 to 255. The span points into this object and must not outlive it.
  return std::span(m_bytes).subspan(size_t(kInfoObjectHead) * 4, kInfoObjectHeadSize);
}

void PanelInfoBlock::ApplyDownload(const InfoBlockDownload& download) {
  SetDword(kInfoTag, kInfoTagValue);
  // PanelType() returns 0 from here on, so read it before applying a download.
  SetDword(kInfoModelCode, 0);
  SetDword(kInfoLoaderVersion, kInfoLoaderVersionValue);
  SetDword(kInfoReserved3, 0);
  SetDword(kInfoUploadPassword, download.uploadPassword);
  SetDword(kInfoWord10, kInfoWord10Value);
  SetDword(kInfoDriverAddress, download.driverAddress);
  if (download.driverAreaSize) SetDword(kInfoDriverAreaSize, *download.driverAreaSize);
  SetDword(kInfoWord14, kInfoWord14Value);
  SetDword(kInfoReserved20, 0);
  SetDword(kInfoReserved21, 0);
  SetDword(kInfoObjectAddress, download.objectAddress);
  SetDword(kInfoObjectSize, download.objectSize);
  SetDword(kInfoFontAddress, download.fontAddress);
  SetDword(kInfoFontSize, download.fontSize);
  // Overwrites head offsets 12 to 15 in the copy ObjectHead() returns, the upper two with zero.
  SetDword(kInfoHeadPlcType, download.plcType);
}

}  // namespace hmi::panel
