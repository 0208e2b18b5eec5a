/*
 * Reads the project file into kernel memory, locates its resource part and panel image, and copies
 * the system parameters out. LoadProjectFile drives the order: clear the old state, read, check
 * the header, then copy parameters. A plain image is used in place inside the file block, while a
 * compressed one is expanded into a pool block or a block of its own. All results go into
 * g_stKernelImage, whose pointers refer into those blocks, so the blocks must outlive their users.
 */
#include "emulator/kernel/imageloader.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <cstring>
#include <string>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"
#include "platform/base/paths.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;

namespace {

constexpr INT kImageTooLarge = 10009;
constexpr WORD kHistoryExtra = 200;
constexpr SHORT kFirstBoardWindow = 10;
// LZO1X spends at least one byte per 255 bytes of a run, so no honest stream
// expands by more than this; a head that claims more is refused before any
// memory is taken for it.
constexpr ULONGLONG kMaxExpansion = 256;

// The length is tested first, so a file shorter than the magic is never compared beyond its end.
bool IsCompressed(const BYTE* file, DWORD length) {
  return length >= sizeof of::kCompressedMagic &&
         std::memcmp(file, of::kCompressedMagic, sizeof of::kCompressedMagic) == 0;
}

// Returns false so that a failed check can report, halt the kernel and leave in one statement.
bool BadImage() {
  RaiseSystemMessage(kBadImageMessage, 1);
  KernelHalted = 1;
  return false;
}

// Needs pbPanelImage set and at least kSystemParameterSize bytes long, which CheckImageHeader
// establishes. The changes below touch the copy, not the image.
void CopySystemParameters() {
  KernelImage& k = g_stKernelImage;
  std::memcpy(k.abSystemParameters, k.pbPanelImage, kSystemParameterSize);
  SetSystemParameterWord(sp::kAlarmHistorySize, WORD(SystemParameterWord(sp::kAlarmHistorySize) + kHistoryExtra));
  SetSystemParameterWord(sp::kPlcTypeWorking, SystemParameterWord(sp::kPlcType));
  // Compared as signed: window 9 becomes -1, 10 stays, and a stored 0xFFFF is already -1.
  if (SHORT(SystemParameterWord(sp::kMessageBoardWindow)) < kFirstBoardWindow)
    SetSystemParameterWord(sp::kMessageBoardWindow, WORD(-1));
  // Both stations are saved before the host's override, so the saved PLC station is the one from
  // the project.
  k.bSavedPanelStation = SystemParameterByte(sp::kPanelStation);
  k.bSavedPlcStation = SystemParameterByte(sp::kPlcStation);
  const INT station = Host().StationOverride();
  if (station != -1) SetSystemParameterByte(sp::kPlcStation, BYTE(station));
}

// The whole file in a block of exactly its length, so that a walk that went
// past its end would be caught by the sanitizers rather than read slack.
// Empty when it was read, else why not.
std::string ReadObjectFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return std::strerror(errno);
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return std::strerror(errno);
  const long length = std::ftell(file.get());
  if (length < 0) return std::strerror(errno);
  // This limit also makes the narrowing to DWORD below lossless.
  if (ULONGLONG(length) > kMaxObjectFileSize) return "the file is too large for an object file";
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return std::strerror(errno);
  KernelImage& k = g_stKernelImage;
  k.pbFile = std::make_unique_for_overwrite<BYTE[]>(std::max<size_t>(size_t(length), 1));
  // An empty file gets through here with length 0; the header check is what refuses it.
  k.dwFileLength = DWORD(length);
  if (std::fread(k.pbFile.get(), 1, size_t(length), file.get()) != size_t(length)) return "the file cannot be read";
  return {};
}

}  // namespace

bool LoadProjectFile() {
  KernelImage& k = g_stKernelImage;
  KernelImageClear();
  const std::string name = Host().ProjectFileName();
  // The user learns which file was refused and why before the idle window.
  if (const std::string reason = ReadObjectFile(hmi::ResolvePath(name)); !reason.empty()) {
    Host().MessageBox(("Open " + hmi::PathInText(name) + " Error: " + reason).c_str());
    return false;
  }
  if (!CheckImageHeader(k.pbFile.get(), k.dwFileLength)) {
    Host().MessageBox(("Open " + hmi::PathInText(name) + " Error: not an object file").c_str());
    return false;
  }
  CopySystemParameters();
  // Set last, so a file that failed any step above is not marked as loaded.
  k.bLoaded = true;
  return true;
}

bool CheckImageHeader(const BYTE* file, DWORD length) {
  KernelImage& k = g_stKernelImage;
  if (!IsCompressed(file, length)) {
    if (length < of::kPlainHeadSize) return BadImage();
    const DWORD resource = hmi::GetLE32(file + of::kPlainResourceLength);
    // Compared with the bytes left rather than added to the head size, as a sum with a length near
    // 0xFFFFFFFF would wrap around and pass.
    if (resource > length - of::kPlainHeadSize) return BadImage();
    k.pbResource = file + of::kPlainHeadSize;
    k.dwResourceLength = resource;
    k.pbPanelImage = k.pbResource + resource;
    k.dwPanelLength = length - of::kPlainHeadSize - resource;
    if (k.dwPanelLength < kSystemParameterSize) return BadImage();
    return true;
  }
  if (length < of::kCompressedHeadSize) return BadImage();
  k.bCompressed = true;
  // The pools must exist before the image is expanded into pool 1.
  PoolInit(PopupSlotCountOf(file[of::kHeadPopupSlots]), file[of::kHeadTaskBar]);
  // Noted before the expansion, because the pools exist even if that fails.
  k.bPoolsMade = true;
  if (!DecompressImage(file, length)) return BadImage();
  k.pbResource = file + of::kCompressedHeadSize;
  return true;
}

bool DecompressImage(const BYTE* file, DWORD length) {
  KernelImage& k = g_stKernelImage;
  // The static runs lzo_init once and keeps its outcome for later loads.
  static const bool bLzoReady = lzo_init() == LZO_E_OK;
  if (!bLzoReady) return false;
  const DWORD resource = hmi::GetLE32(file + of::kHeadImageOffset);
  const DWORD expanded = hmi::GetLE32(file + of::kHeadExpandedLength);
  const DWORD stored = hmi::GetLE32(file + of::kHeadStoredLength);
  const DWORD room = length - of::kCompressedHeadSize;
  // The order matters: once resource is known to fit in room, room - resource cannot wrap.
  if (resource > room || stored > room - resource) return false;
  if (stored < of::kRawImageBytes || expanded < kSystemParameterSize) return false;
  const DWORD packed = stored - of::kRawImageBytes;
  // With 100 packed bytes the limit is 100 * 256 + 256 = 25856. The product is taken in 64 bits so
  // that a large stored length cannot overflow it.
  if (expanded - of::kRawImageBytes > ULONGLONG(packed) * kMaxExpansion + kMaxExpansion) return false;
  k.dwResourceLength = resource;

  BYTE* block = nullptr;
  if (PoolFreeBytes(POOL_GENERAL) < expanded) {
    // The message does not end the load; its parameter is the space pool 1 had free.
    RaiseSystemMessage(kImageTooLarge, INT(PoolFreeBytes(POOL_GENERAL)));
    // No popup pool can hold more than pool 1 could: the image takes memory of its own.
    k.pbExpanded = std::make_unique_for_overwrite<BYTE[]>(expanded);
    block = k.pbExpanded.get();
  } else {
    block = PoolAlloc(POOL_GENERAL, INT(expanded));
    if (!block) return false;
  }
  const BYTE* source = file + of::kCompressedHeadSize + resource;
  // The first kRawImageBytes are stored uncompressed, so the LZO stream starts after them in both
  // source and block.
  std::memcpy(block, source, of::kRawImageBytes);
  // Goes in as the room left in the block, which the decompressor will not exceed, and comes back
  // as the bytes produced.
  lzo_uint out = expanded - of::kRawImageBytes;
  const int result = lzo1x_decompress_safe(source + of::kRawImageBytes, packed, block + of::kRawImageBytes,
                                           &out, nullptr);
  // Output shorter than the head promised is refused too, since the tail of the block would be
  // left unwritten.
  if (result != LZO_E_OK || out != expanded - of::kRawImageBytes) return false;
  k.pbPanelImage = block;
  k.dwPanelLength = expanded;
  return true;
}

// The file as read, head included and still compressed if it came that way; the expanded image is
// reached through pbPanelImage.
const BYTE* GetImageBase() {
  return g_stKernelImage.pbFile.get();
}

DWORD GetImageLength() {
  return g_stKernelImage.dwFileLength;
}
