/*
 * Packs a plain object file in one call. The two lengths in the plain head are checked against the
 * file's real size first, because the later pointer arithmetic relies on them. Packing goes into a
 * scratch buffer before the output is touched, so a failure leaves out and sizes as they were. The
 * head is then filled from the system parameters at the start of the panel image, and the stored
 * parts follow it.
 */
#include "editor/compiler/compressedobjectfile.h"

#include <lzo/lzo1x.h>

#include <algorithm>

#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;

namespace hmi::compiler {

namespace {

// The head copies the upload password block: bytes 112 to 135.
constexpr DWORD kPasswordBlockSize = 24;

// LZO1X-1's output for n bytes never exceeds this.
size_t WorstCase(size_t n) { return n + n / 16 + 64 + 3; }

}  // namespace

bool CompressObjectFile(const std::vector<BYTE>& plain, std::vector<BYTE>& out, CompressedSizes& sizes,
                        CString& error) {
    if (plain.size() < of::kPlainHeadSize) {
        error = "The object file is too short to compress";
        return false;
    }
    const DWORD a = GetLE32(&plain[of::kPlainResourceLength]);
    const DWORD b = GetLE32(&plain[of::kPlainRestLength]);
    // The sum is taken in 64 bits, since lengths of 0xFFFFFFFF and 1 would wrap to 0 in 32.
    if (ULONGLONG(a) + b + of::kPlainHeadSize != plain.size() || b < sp::kBlockSize) {
        error = "The object file's lengths do not match its size";
        return false;
    }
    // The library is started once, and that result also decides later calls.
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready) {
        error = "The compressor cannot start";
        return false;
    }
    const BYTE* image = plain.data() + of::kPlainHeadSize + a;
    const size_t rest = b - of::kRawImageBytes;
    std::vector<BYTE> packed(WorstCase(rest));
    std::vector<BYTE> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint packedLength = 0;
    if (lzo1x_1_compress(image + of::kRawImageBytes, rest, packed.data(), &packedLength, work.data()) != LZO_E_OK ||
        packedLength > packed.size() || packedLength > 0xFFFFFFFFull - of::kRawImageBytes) {
        error = "The object file cannot be compressed";
        return false;
    }

    // The caller must pass different vectors for out and plain, because image still points into
    // plain here.
    out.assign(of::kCompressedHeadSize, 0);
    std::copy_n(of::kCompressedMagic, sizeof of::kCompressedMagic, out.begin());
    PutLE32(&out[of::kHeadVersion], 1);
    std::copy_n(image, 4, &out[of::kHeadFormatVersion]);
    PutLE32(&out[of::kHeadPlcType], GetLE16(image + sp::kPlcType));
    PutLE32(&out[of::kHeadPopupSlots], image[sp::kPopupSlots]);
    PutLE32(&out[of::kHeadTaskBar], image[sp::kTaskBar]);
    std::copy_n(image + sp::kUploadPasswordSet, kPasswordBlockSize, &out[of::kHeadPasswordBlock]);
    PutLE32(&out[of::kHeadExternalDriver], image[sp::kExternalDriver]);
    std::copy_n(image + sp::kReserved228, 4, &out[of::kHeadReserved]);
    PutLE32(&out[of::kHeadResourceLength], a);
    // Counted from the end of the head, the image starts where the resource part ends, so its
    // offset equals that part's length.
    PutLE32(&out[of::kHeadImageOffset], a);
    PutLE32(&out[of::kHeadExpandedLength], b);
    PutLE32(&out[of::kHeadStoredLength], DWORD(of::kRawImageBytes + packedLength));
    out.insert(out.end(), plain.begin() + of::kPlainHeadSize, plain.begin() + of::kPlainHeadSize + a);
    out.insert(out.end(), image, image + of::kRawImageBytes);
    out.insert(out.end(), packed.begin(), packed.begin() + long(packedLength));

    sizes.objectSize = DWORD(of::kRawImageBytes + packedLength);
    sizes.librarySize = a;
    sizes.totalSize = DWORD(out.size());
    return true;
}

}  // namespace hmi::compiler
