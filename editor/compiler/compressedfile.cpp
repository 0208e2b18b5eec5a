/*
 * Moves stream data through one growable buffer, used either for read-ahead or for pending output,
 * and runs an LZW coder on top of its bit functions. When writing, bytes become codes, codes are
 * packed into the buffer, and closing adds the end code and then goes back to fill in the header
 * left as zeros at open. When reading, the header fixes where the data ends, and decoded strings
 * pass through a stack on their way to the caller. File exceptions become flags, so callers look
 * at GetDamage after reading and WriteFailed after closing.
 */
#include "editor/compiler/compressedfile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/bytes.h"

// The row number is the Type value, so DetectSignature can return the index it matched. The blank
// ending the last row is one of the 8 compared bytes.
const char CCompressedFile::kSignatures[3][kSignatureSize + 1] = {"**++HUFF", "**++LZSS", "**++LZW "};

namespace {

// The file's errors end in a flag, never in an exception through the coder.
template <class F>
bool Guarded(F f) {
    try {
        f();
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// CCompressedFile

CCompressedFile::CCompressedFile() = default;

// A derived part is already gone here, so this can only flush and close. CLzwFile therefore ends
// its stream in its own destructor.
CCompressedFile::~CCompressedFile() { CCompressedFile::Close(); }

void CCompressedFile::SetFilePath(LPCTSTR lpszNewName) { m_name = lpszNewName; }

UINT CCompressedFile::Read(void*, UINT) { return 0; }

void CCompressedFile::Close() { CloseFile(); }

void CCompressedFile::WriteData(const void*, UINT) {}

void CCompressedFile::SetDamage(Damage damage) {
    if (m_damage == kIntact) m_damage = damage;
}

int CCompressedFile::DetectSignature(LPCTSTR name) {
    CFile file;
    if (!file.Open(name, CFile::modeRead)) return kPlain;
    char head[kSignatureSize] = {};
    UINT got = 0;
    // A file shorter than 8 bytes or one that fails to read counts as plain, just like one that
    // cannot be opened.
    if (!Guarded([&] { got = file.Read(head, kSignatureSize); }) || got != kSignatureSize) return kPlain;
    for (int type = 0; type < 3; ++type) {
        if (std::memcmp(head, kSignatures[type], kSignatureSize) == 0) return type;
    }
    return kPlain;
}

BOOL CCompressedFile::OpenStream(LPCTSTR name, UINT mode, CFileException* pError) {
    if (m_open) Close();
    m_buffer.reset();
    m_bufferCapacity = 0;
    if (!GrowBuffer(kInitialBuffer)) return FALSE;
    if (mode != kRead && mode != kAppend && mode != kCreate) {
        m_buffer.reset();
        return FALSE;
    }
    // For kCreate the type set by the derived class stands and picks the signature written below.
    // An existing file decides its own type.
    if (mode == kRead || mode == kAppend) m_type = DetectSignature(name);
    m_name = name;
    m_mode = mode;
    m_uncompressedLength = m_codedLength = 0;
    m_headerPosition = kSignatureSize;
    m_filePosition = m_fileLength = m_readEnd = 0;
    m_bufferCount = m_bufferIndex = 0;
    m_damage = kIntact;
    m_writeFailed = false;
    if (!CFile::Open(name, mode, pError)) {
        m_buffer.reset();
        return FALSE;
    }
    const bool opened = Guarded([&] {
        m_fileLength = CFile::GetLength();
        const BYTE emptyHeader[kHeaderSize] = {};
        if (mode == kAppend) {
            // The stream's header starts at the old end of the file. Zeros hold its place until
            // WriteStreamHeader returns to m_headerPosition with the final lengths.
            m_filePosition = m_headerPosition = CFile::SeekToEnd();
            CFile::Write(emptyHeader, kHeaderSize);
            m_filePosition += kHeaderSize;
        } else if (mode == kCreate) {
            if (m_type >= 0 && m_type <= 2) {
                CFile::Write(kSignatures[m_type], kSignatureSize);
                CFile::Write(emptyHeader, kHeaderSize);
            }
        } else if (m_type == kPlain) {
            m_uncompressedLength = m_codedLength = DWORD(m_fileLength);
            m_readEnd = m_fileLength;
        } else if (!EnterStream(kSignatureSize)) {
            // Not even the first header: there is no stream to read.
            m_filePosition = m_readEnd = m_fileLength;
            // The open still succeeds, so the caller learns of this from GetDamage and not from
            // the return value.
            SetDamage(kTruncated);
        }
    });
    if (!opened) {
        CFile::Abort();
        m_buffer.reset();
        return FALSE;
    }
    m_open = true;
    m_writeFlag = mode != kRead;
    m_readFlag = mode == kRead;
    m_bitAccumulator = 0;
    m_bitMask = 0x80;
    m_bytesPastEnd = 0;
    return TRUE;
}

// Capacity at least doubles: a request for 65537 bytes with 65536 held gives 131072. A request
// above kBufferSize is capped there and still answers true, so WriteBytes limits each chunk by the
// capacity. On failure the old buffer and its contents stay usable.
bool CCompressedFile::GrowBuffer(UINT needed) {
    if (needed <= m_bufferCapacity) return true;
    if (m_bufferCapacity >= kBufferSize) return false;
    const UINT capacity = std::min(kBufferSize, std::max(needed, m_bufferCapacity * 2));
    std::unique_ptr<BYTE[]> grown(new (std::nothrow) BYTE[capacity]);
    if (!grown) return false;
    if (m_bufferCount > 0) std::memcpy(grown.get(), m_buffer.get(), m_bufferCount);
    m_buffer = std::move(grown);
    m_bufferCapacity = capacity;
    return true;
}

bool CCompressedFile::EnterStream(ULONGLONG offset) {
    if (offset + kHeaderSize > m_fileLength) return false;
    BYTE header[kHeaderSize];
    UINT got = 0;
    if (!Guarded([&] {
            CFile::Seek(LONGLONG(offset), CFile::begin);
            got = CFile::Read(header, kHeaderSize);
        }) ||
        got != kHeaderSize)
        return false;
    // Damage belongs to one stream, so entering another clears it. This has to come before the
    // length check below, which may set it again.
    m_damage = kIntact;
    m_uncompressedLength = hmi::GetLE32(header);
    m_codedLength = hmi::GetLE32(header + 4);
    m_headerPosition = offset;
    m_filePosition = offset + kHeaderSize;
    // With a header at 8 and a coded length of 100, the data runs from 16 to 116. In a file of 60
    // bytes the end is pulled back to 60 and the stream is marked truncated, yet its first 44
    // bytes remain readable through ReadBytes.
    m_readEnd = m_filePosition + m_codedLength;
    if (m_readEnd > m_fileLength) {
        m_readEnd = m_fileLength;
        SetDamage(kTruncated);
    }
    // Bytes and bits still buffered come from the previous stream and must not leak into this one.
    m_bufferCount = m_bufferIndex = 0;
    m_bitAccumulator = 0;
    m_bitMask = 0x80;
    m_bytesPastEnd = 0;
    return true;
}

BOOL CCompressedFile::SeekStream(int n) {
    if (!m_open || m_mode != kRead || n < 0) return FALSE;
    if (m_type == kPlain) {
        // A plain file is one stream: the whole file.
        if (n != 0) return FALSE;
        m_uncompressedLength = m_codedLength = DWORD(m_fileLength);
        m_filePosition = 0;
        m_readEnd = m_fileLength;
        m_bufferCount = m_bufferIndex = 0;
        m_damage = kIntact;
        return TRUE;
    }
    ULONGLONG offset = kSignatureSize;
    // There is no index of streams, so the walk hops from header to header. With a first stream of
    // 100 coded bytes, the second header is at 8 + 8 + 100 = 116. Nothing of the current stream's
    // state changes until stream n is found.
    for (int i = 0; offset + kHeaderSize <= m_fileLength; ++i) {
        BYTE header[kHeaderSize];
        UINT got = 0;
        if (!Guarded([&] {
                CFile::Seek(LONGLONG(offset), CFile::begin);
                got = CFile::Read(header, kHeaderSize);
            }) ||
            got != kHeaderSize)
            return FALSE;
        if (i == n) {
            if (!EnterStream(offset)) return FALSE;
            // Has the decoder start afresh; leftover stack bytes or an end mark from the old
            // stream would otherwise answer the next Read.
            ResetCoder();
            return TRUE;
        }
        offset += kHeaderSize + hmi::GetLE32(header + 4);
    }
    return FALSE;
}

UINT CCompressedFile::ReadBytes(void* lpBuf, UINT nCount) {
    if (!m_open || !m_readFlag) return 0;
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        if (m_bufferIndex == m_bufferCount) {
            if (m_filePosition >= m_readEnd) break;
            UINT take = UINT(std::min<ULONGLONG>(kBufferSize, m_readEnd - m_filePosition));
            // Emptied before growing, so GrowBuffer has no used-up bytes to copy.
            m_bufferCount = m_bufferIndex = 0;
            // Without memory for a bigger buffer, the read goes on in smaller pieces.
            if (!GrowBuffer(take)) take = m_bufferCapacity;
            UINT got = 0;
            if (!Guarded([&] {
                    // SeekStream moves the file pointer while it looks at headers, so each refill
                    // seeks to its own position first.
                    CFile::Seek(LONGLONG(m_filePosition), CFile::begin);
                    got = CFile::Read(m_buffer.get(), take);
                }) ||
                got == 0) {
                // The file is shorter than when it was opened.
                SetDamage(kTruncated);
                // Later calls then stop at the end check instead of trying the file again.
                m_readEnd = m_filePosition;
                break;
            }
            m_filePosition += got;
            m_bufferCount = got;
            m_bufferIndex = 0;
        }
        const UINT chunk = std::min(nCount - done, m_bufferCount - m_bufferIndex);
        std::memcpy(out + done, m_buffer.get() + m_bufferIndex, chunk);
        m_bufferIndex += chunk;
        done += chunk;
    }
    return done;
}

int CCompressedFile::ReadByte() {
    if (m_bufferIndex < m_bufferCount) return m_buffer[m_bufferIndex++];
    BYTE b = 0;
    return ReadBytes(&b, 1) == 1 ? b : -1;
}

void CCompressedFile::WriteBytes(const void* lpBuf, UINT nCount) {
    if (!m_open || !m_writeFlag) return;
    // Only plain data is counted here. For a coded stream WriteData counts the uncompressed bytes
    // and WriteByte the coded ones.
    if (m_type == kPlain) {
        m_uncompressedLength += nCount;
        m_codedLength += nCount;
    }
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        // The buffer grows while it can and is written out once it cannot. FlushBuffer empties it
        // even when the write fails, so the loop always gets room and ends.
        if (m_bufferCount == m_bufferCapacity && !GrowBuffer(m_bufferCount + (nCount - done))) FlushBuffer();
        const UINT chunk = std::min(nCount - done, m_bufferCapacity - m_bufferCount);
        std::memcpy(m_buffer.get() + m_bufferCount, in + done, chunk);
        m_bufferCount += chunk;
        done += chunk;
    }
}

void CCompressedFile::WriteByte(BYTE b) {
    if (m_open && m_writeFlag && m_type != kPlain && m_bufferCount < m_bufferCapacity) {
        m_buffer[m_bufferCount++] = b;
    } else {
        WriteBytes(&b, 1);
    }
    // For a coded stream this count becomes the header's coded length, so it covers whole bytes
    // only and not bits waiting in the accumulator.
    ++m_codedLength;
}

// Bits that do not fill a byte wait in the accumulator for the next call. Writing 259 in 9 bits
// (100000011) to an empty accumulator sends out 0x81 and keeps the last 1 in bit 7, with the mask
// at 0x40.
void CCompressedFile::WriteBits(DWORD value, int n) {
    for (int bit = n - 1; bit >= 0; --bit) {
        if ((value >> bit) & 1) m_bitAccumulator |= m_bitMask;
        m_bitMask >>= 1;
        if (m_bitMask == 0) {
            WriteByte(m_bitAccumulator);
            m_bitAccumulator = 0;
            m_bitMask = 0x80;
        }
    }
}

DWORD CCompressedFile::ReadBits(int n) {
    DWORD value = 0;
    for (int bit = n - 1; bit >= 0; --bit) {
        // The mask is back at bit 7 only when the last byte is used up, so this is where a new one
        // is fetched.
        if (m_bitMask == 0x80) {
            const int b = ReadByte();
            // Zeros past the end are what the end code needs: the low 8 bits of 256 are 0, so the
            // up to 7 bits the writer left out read back correctly. The count lets ReadCode refuse
            // any other code completed this way.
            if (b < 0) ++m_bytesPastEnd;
            m_bitAccumulator = b < 0 ? 0 : BYTE(b);
        }
        if (m_bitAccumulator & m_bitMask) value |= DWORD(1) << bit;
        m_bitMask >>= 1;
        if (m_bitMask == 0) m_bitMask = 0x80;
    }
    return value;
}

bool CCompressedFile::FlushBuffer() {
    if (m_bufferCount > 0 && m_writeFlag && !Guarded([&] { CFile::Write(m_buffer.get(), m_bufferCount); }))
        m_writeFailed = true;
    // Dropped after a failed write as well. The failure flag stays set, so later flushes also
    // answer false.
    m_bufferCount = 0;
    return !m_writeFailed;
}

// Leaves the file pointer just behind the header, so all buffered data must be flushed before this
// is called.
bool CCompressedFile::WriteStreamHeader() {
    BYTE header[kHeaderSize];
    hmi::PutLE32(header, m_uncompressedLength);
    hmi::PutLE32(header + 4, m_codedLength);
    if (!Guarded([&] {
            CFile::Seek(LONGLONG(m_headerPosition), CFile::begin);
            CFile::Write(header, kHeaderSize);
        }))
        m_writeFailed = true;
    return !m_writeFailed;
}

// Replaces the type and stream limits found at open, so a file that begins with a signature is
// read from byte 0, signature and headers included. Damage noted while its header was parsed is
// cleared too.
void CCompressedFile::ReadWholeFile() {
    m_type = kPlain;
    if (!m_readFlag) return;
    m_uncompressedLength = m_codedLength = DWORD(m_fileLength);
    m_filePosition = 0;
    m_readEnd = m_fileLength;
    m_bufferCount = m_bufferIndex = 0;
    m_damage = kIntact;
}

void CCompressedFile::CloseFile() {
    if (!m_open) return;
    if (m_bufferCount > 0 && (m_mode == kAppend || m_mode == kCreate)) FlushBuffer();
    m_buffer.reset();
    m_bufferCapacity = 0;
    m_bufferCount = m_bufferIndex = 0;
    // A failed close counts as a write failure only for a file being written. Abort then lets go
    // of the file without throwing.
    if (!Guarded([&] { CFile::Close(); })) {
        m_writeFailed = m_writeFailed || m_writeFlag;
        CFile::Abort();
    }
    m_open = m_readFlag = m_writeFlag = false;
}

// ---------------------------------------------------------------------------
// CPlainCompressedFile

UINT CPlainCompressedFile::Read(void* lpBuf, UINT nCount) { return ReadBytes(lpBuf, nCount); }

BOOL CPlainCompressedFile::OpenStream(LPCTSTR name, UINT mode, CFileException* pError) {
    // Set before the base open so that kCreate writes neither signature nor header.
    m_type = kPlain;
    if (!CCompressedFile::OpenStream(name, mode, pError)) return FALSE;
    // Whatever the file starts with, this class moves its bytes unchanged.
    ReadWholeFile();
    return TRUE;
}

void CPlainCompressedFile::WriteData(const void* lpBuf, UINT nCount) { WriteBytes(lpBuf, nCount); }

// ---------------------------------------------------------------------------
// CLzwFile

CLzwFile::CLzwFile() : m_stack(kCodeLimit + 2) {}

CLzwFile::~CLzwFile() {
    // Ending the stream needs the pending prefix and code width, which no longer exist once the
    // base destructor runs.
    CLzwFile::Close();
    FreeDictionary();
}

// 137 blocks of 256 make 35072 entries. That covers the encoder's 35023 hash slots and the
// decoder, which indexes by code up to 32767.
bool CLzwFile::AllocDictionary() {
    // ResetDictionary marks every slot free; the coder writes an entry before
    // it reads one.
    m_dictionary.reset(new (std::nothrow) Entry[kBlocks * kBlockEntries]);
    return m_dictionary != nullptr;
}

void CLzwFile::FreeDictionary() { m_dictionary.reset(); }

void CLzwFile::ResetDictionary() {
    for (int i = 0; i < kDictionarySize; ++i) m_dictionary[i].code = -1;
    ResetCodes();
}

void CLzwFile::ResetCodes() {
    m_nextCode = kFirstCode;
    m_width = kFirstWidth;
    // The highest code that fits in 9 bits. Only the encoder uses this limit; the decoder widens
    // when it reads the widen code.
    m_widenLimit = 511;
}

// Leaves codes and width alone: OpenStream sets them for a writer, and StartString for a reader
// because the state is 0.
void CLzwFile::ResetCoder() {
    m_started = false;
    m_prefix = 0;
    m_decoderState = 0;
    m_previousCode = 0;
    m_firstCharacter = 0;
    m_reachedEnd = false;
    m_stackCount = 0;
}

BOOL CLzwFile::OpenStream(LPCTSTR name, UINT mode, CFileException* pError) {
    // The old stream's last codes depend on the present prefix, width and dictionary, so it must
    // be closed before any of them is reset.
    if (IsOpen()) Close();
    m_type = kLzw;
    ResetCoder();
    FreeDictionary();
    if (!AllocDictionary()) return FALSE;
    // The decoder looks strings up by code and never by hash, so a read
    // needs no free slots marked.
    if (mode == kRead)
        ResetCodes();
    else
        ResetDictionary();
    return CCompressedFile::OpenStream(name, mode, pError);
}

// Double hashing over a prime table size, so the probe can reach every slot. Prefix 65 with c 66
// gives h = 65 ^ 8448 = 8513 and step 26510; if that slot is taken by another string, the next is
// 8513 - 26510 + 35023 = 17026. The search ends because the encoder resets after at most 32509
// entries, which leaves free slots.
int CLzwFile::FindSlot(int prefix, BYTE c) const {
    int h = prefix ^ (int(c) << 7);
    const int step = h == 0 ? 1 : kDictionarySize - h;
    while (m_dictionary[h].code != -1 && (m_dictionary[h].prefix != prefix || m_dictionary[h].character != c)) {
        h -= step;
        if (h < 0) h += kDictionarySize;
    }
    return h;
}

// Extends the prefix while the string is known, and writes a code only when it meets a new one.
// For "ABAB" it writes 65 and defines 259 as "AB", writes 66 and defines 260 as "BA", then holds
// 259 as the prefix. That prefix carries over to the next call, and Close writes it.
void CLzwFile::WriteData(const void* lpBuf, UINT nCount) {
    if (!IsOpen() || !IsWriting()) return;
    m_uncompressedLength += nCount;
    if (nCount == 0) return;
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    UINT i = 0;
    if (!m_started) {
        m_prefix = in[0];
        m_started = true;
        i = 1;
    }
    for (; i < nCount; ++i) {
        const BYTE c = in[i];
        const int slot = FindSlot(m_prefix, c);
        Entry& entry = m_dictionary[slot];
        if (entry.code != -1) {
            m_prefix = entry.code;
            continue;
        }
        entry = {m_nextCode, m_prefix, c};
        ++m_nextCode;
        WriteBits(DWORD(m_prefix), m_width);
        m_prefix = c;
        // When the next code reaches 512, the widen code goes out in the old 9 bits, the width
        // becomes 10 and the limit 1023. The order matters, since the decoder still reads at the
        // old width.
        if (m_nextCode < kCodeLimit && m_nextCode > m_widenLimit) {
            WriteBits(kWidenCode, m_width);
            ++m_width;
            m_widenLimit = 2 * m_widenLimit + 1;
        } else if (m_nextCode >= kCodeLimit) {
            // The prefix was just set to a single byte, so it stays valid when the dictionary is
            // emptied. The decoder relies on this: StartString accepts only 0 to 255 after a
            // reset.
            WriteBits(kResetCode, m_width);
            ResetDictionary();
        }
    }
}

void CLzwFile::Close() {
    if (!IsOpen()) return;
    if (IsWriting()) {
        // The last matched string is still held back and has to go out before the end code.
        WriteBits(DWORD(m_prefix), m_width);
        WriteBits(kEndCode, m_width);
        // The end code's bits that do not complete a byte are not stored.
        if (FlushBuffer()) WriteStreamHeader();
    }
    CloseFile();
}

// Follows the prefix links down to a single byte. Code 259 for "AB" pushes B and then A, so
// popping gives the text in order. Each entry's prefix is a lower code than its own, so the walk
// ends.
void CLzwFile::UnwindString(int code) {
    while (code >= kFirstCode && m_stackCount < m_stack.size()) {
        m_stack[m_stackCount++] = m_dictionary[code].character;
        code = m_dictionary[code].prefix;
    }
    if (m_stackCount < m_stack.size()) m_stack[m_stackCount++] = BYTE(code);
}

int CLzwFile::ReadCode() {
    const int code = int(ReadBits(m_width));
    // Only the end code may run past the stored bytes, and by less than a byte.
    if (UsedBitsPastEnd() && code != kEndCode) {
        SetDamage(kTruncated);
        return -1;
    }
    return code;
}

bool CLzwFile::StartString(BYTE* out, UINT& stored) {
    m_decoderState = 1;
    // Old dictionary entries may stay: NextString refuses codes above m_nextCode and overwrites
    // each entry before it can be looked up.
    ResetCodes();
    const int code = ReadCode();
    if (code < 0) return false;
    if (code == kEndCode) {
        m_reachedEnd = true;
        return false;
    }
    // No strings are defined yet, so only a single byte can come first.
    if (code > 255) {
        SetDamage(kBadCode);
        return false;
    }
    m_previousCode = m_firstCharacter = code;
    // Goes straight to the output without the stack; Read calls this only while there is room for
    // at least one more byte.
    out[stored++] = BYTE(code);
    return true;
}

// Defines its entries one code behind the encoder, because the new string's last character is the
// first character of the string that follows. After 65 and 66 it defines 259 as "AB".
bool CLzwFile::NextString() {
    m_decoderState = 2;
    int code = ReadCode();
    while (code == kWidenCode) {
        if (m_width >= kMaxWidth) {
            SetDamage(kBadCode);
            return false;
        }
        ++m_width;
        code = ReadCode();
    }
    if (code < 0) return false;
    if (code == kEndCode) {
        m_reachedEnd = true;
        return false;
    }
    // Answers true with nothing on the stack, so Read loops and lets StartString take the next
    // code.
    if (code == kResetCode) {
        m_decoderState = 0;
        return true;
    }
    // A code above m_nextCode names a string not yet defined, and a full table must be followed by
    // a reset before any further string.
    if (code > m_nextCode || m_nextCode >= kCodeLimit) {
        SetDamage(kBadCode);
        return false;
    }
    // Happens when the encoder uses a string right after defining it. "AAA" is stored as 65, 259;
    // on reading 259 the decoder has not defined it yet and builds "AA" from the previous "A" plus
    // its first character.
    if (code == m_nextCode) {
        // The string being defined: the previous one and its first character.
        m_stack[m_stackCount++] = BYTE(m_firstCharacter);
        UnwindString(m_previousCode);
    } else {
        UnwindString(code);
    }
    // Strings are pushed last character first, so the top of the stack is the first character.
    m_firstCharacter = m_stack[m_stackCount - 1];
    m_dictionary[m_nextCode] = {m_nextCode, m_previousCode, BYTE(m_firstCharacter)};
    ++m_nextCode;
    m_previousCode = code;
    return true;
}

UINT CLzwFile::Read(void* lpBuf, UINT nCount) {
    if (!IsOpen() || !IsReading() || GetDamage() != kIntact) return 0;
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT stored = 0;
    while (stored < nCount) {
        // A string may be longer than the room left. The rest stays on the stack and is handed out
        // first by the next call.
        if (m_stackCount > 0) {
            const size_t take = std::min<size_t>(m_stackCount, nCount - stored);
            for (size_t i = 0; i < take; ++i) out[stored++] = m_stack[--m_stackCount];
            continue;
        }
        if (m_reachedEnd) break;
        const bool more = m_decoderState == 0 ? StartString(out, stored) : NextString();
        if (!more) break;
    }
    return stored;
}

// ---------------------------------------------------------------------------

CCompressedFile* CreateCompressedFile(LPCTSTR name, int type) {
    // A given name overrides `type`, and one that cannot be opened yields kPlain. Pass a null or
    // empty name to let `type` decide.
    if (name && *name) type = CCompressedFile::DetectSignature(name);
    if (type >= 0 && type <= 2) return new (std::nothrow) CLzwFile;
    return new (std::nothrow) CPlainCompressedFile;
}

namespace hmi {

bool ReadWholeStream(CCompressedFile& file, std::string& bytes) {
    bytes.clear();
    if (!file.IsOpen() || file.GetDamage() != CCompressedFile::kIntact) return false;
    const size_t expected = file.m_uncompressedLength;
    // Pieces double from 64 KiB, so a header that claims more than the data
    // holds costs little.
    constexpr size_t kFirstPiece = size_t(1) << 16;
    while (bytes.size() < expected) {
        const size_t at = bytes.size();
        // For 200000 expected bytes the pieces are 65536, 65536 and 68928.
        const size_t want = std::min(std::max(kFirstPiece, at), expected - at);
        bytes.resize(at + want);
        const UINT got = file.Read(bytes.data() + at, UINT(want));
        // Trimmed to what arrived, so the size compared below is the real decoded length.
        bytes.resize(at + got);
        if (got < want) break;
    }
    if (file.GetDamage() != CCompressedFile::kIntact) return false;
    if (bytes.size() != expected) {
        file.SetDamage(CCompressedFile::kBadLength);
        return false;
    }
    // A coded stream must end right here. (An empty stream's codes are read
    // by no one: they stand for one byte the header says is not there.)
    if (auto* lzw = dynamic_cast<CLzwFile*>(&file); lzw && expected > 0) {
        BYTE extra = 0;
        // The loop above stops at the last byte, before the end code is read. Asking for one more
        // byte makes the decoder take it, and must give nothing.
        if (lzw->Read(&extra, 1) != 0 || !lzw->ReachedEnd()) {
            file.SetDamage(CCompressedFile::kBadLength);
            return false;
        }
    }
    return true;
}

// An intact stream gives an empty text.
const char* DamageText(CCompressedFile::Damage damage) {
    switch (damage) {
    case CCompressedFile::kTruncated:
        return "The file is cut short.";
    case CCompressedFile::kBadCode:
        return "The file holds a code that does not belong there.";
    case CCompressedFile::kBadLength:
        return "The file's data and its length header disagree.";
    case CCompressedFile::kIntact:
        break;
    }
    return "";
}

}  // namespace hmi
