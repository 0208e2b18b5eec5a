// Files of one or more data streams, each behind its own length header and
// coded with a variable-width LZW coder, and the plain member of the family,
// which reads and writes a file unchanged, so that a project file and a
// compressed file are handled through one interface.
//
// Layout of a coded file (little-endian):
//   "**++LZW "  (or "**++HUFF" / "**++LZSS", read with the same coder)
//   per stream: u32 uncompressed length, u32 coded length, the code data
// Code data: codes of 9 to 15 bits, most significant bit first, packed from
// bit 7 down to bit 0 of each byte. 0..255 single bytes, 256 end of stream,
// 257 one bit wider from now on, 258 dictionary emptied (back to 9 bits),
// 259 and up dictionary strings. The last bits of the end code that do not
// complete a byte are not stored.
//
// Every stream is written by a fresh object: create the file with the first
// stream (mode kCreate), then one OpenStream in kAppend mode per further
// stream. Readers check each stream's header and every code against what the
// file holds: a damaged stream stops with a reason (GetDamage) instead of
// giving bytes the file does not hold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/cfile.h"

class CCompressedFile : public CFile {
public:
    enum Type { kPlain = -1, kHuff = 0, kLzss = 1, kLzw = 2 };
    enum Mode : UINT { kRead = 0, kAppend = 1, kCreate = 4097 };
    // Why a read stopped early.
    enum Damage { kIntact, kTruncated, kBadCode, kBadLength };

    static constexpr UINT kBufferSize = 5000000;
    static constexpr UINT kInitialBuffer = 65536;
    static constexpr UINT kSignatureSize = 8;
    static constexpr UINT kHeaderSize = 8;
    static const char kSignatures[3][kSignatureSize + 1];

    CCompressedFile();
    ~CCompressedFile() override;

    // Stores the name and nothing else.
    void SetFilePath(LPCTSTR lpszNewName) override;
    // The base class moves no stream data.
    UINT Read(void* lpBuf, UINT nCount) override;
    // Ends the stream and closes the file; never throws (see WriteFailed).
    void Close() override;

    // Opens `name` for reading (kRead), for appending a stream (kAppend) or
    // creates it (kCreate). False when the buffer cannot be had, the mode is
    // another or the file cannot be opened.
    virtual BOOL OpenStream(LPCTSTR name, UINT mode, CFileException* pError = nullptr);
    // Appends bytes to the current stream.
    virtual void WriteData(const void* lpBuf, UINT nCount);

    // The coder type a file's first 8 bytes name; kPlain for any other file.
    static int DetectSignature(LPCTSTR name);
    // Positions a file open for reading at the start of stream n (0 = first).
    // False, with the position kept, when stream n does not exist.
    BOOL SeekStream(int n);

    // Buffered bytes of the current stream (plain: of the file).
    UINT ReadBytes(void* lpBuf, UINT nCount);
    // 0..255, or -1 at the end of the data.
    int ReadByte();
    void WriteBytes(const void* lpBuf, UINT nCount);
    void WriteByte(BYTE b);
    // The n low bits of value, highest first.
    void WriteBits(DWORD value, int n);
    // n bits, highest first. Past the stream's last byte the bits read as 0;
    // UsedBitsPastEnd tells that it happened.
    DWORD ReadBits(int n);

    int GetType() const { return m_type; }
    // Where the current stream's code data ends, and the file's length at open:
    // after the last stream the two are equal in a whole file.
    ULONGLONG StreamEnd() const { return m_headerPosition + kHeaderSize + m_codedLength; }
    ULONGLONG FileLength() const { return m_fileLength; }
    bool IsOpen() const { return m_open; }
    // What stopped the last read; kIntact while nothing did.
    Damage GetDamage() const { return m_damage; }
    // A write, the header update or the close failed: the file is incomplete.
    bool WriteFailed() const { return m_writeFailed; }

    // Of the current stream, read by callers after OpenStream, SeekStream or Close.
    DWORD m_uncompressedLength = 0;
    DWORD m_codedLength = 0;

    // Marks the current stream damaged (the first reason stays).
    void SetDamage(Damage damage);

protected:
    bool UsedBitsPastEnd() const { return m_bytesPastEnd > 0; }
    UINT OpenMode() const { return m_mode; }
    bool IsWriting() const { return m_writeFlag; }
    bool IsReading() const { return m_readFlag; }
    // Writes the buffered bytes out; false (and WriteFailed) on failure.
    bool FlushBuffer();
    // Puts the current stream's header at its place in the file.
    bool WriteStreamHeader();
    // The base close: buffered bytes out, buffer freed, file closed.
    void CloseFile();
    // Makes the whole file the one stream of a plain read.
    void ReadWholeFile();
    // Called when a read moves to another stream.
    virtual void ResetCoder() {}

    int m_type = kPlain;

private:
    // Reads the header at `offset` and makes its stream the current one;
    // false when the header does not fit in the file.
    bool EnterStream(ULONGLONG offset);

    // Grows the buffer to hold at least `needed` bytes (at most kBufferSize),
    // keeping what it holds; false when the memory cannot be had.
    bool GrowBuffer(UINT needed);

    // The I/O buffer: its capacity starts small and grows to kBufferSize as
    // the data calls for it, so small files cost no 5 MB block.
    std::unique_ptr<BYTE[]> m_buffer;
    UINT m_bufferCapacity = 0;
    UINT m_bufferCount = 0;  // bytes waiting (written, or read and not yet taken)
    UINT m_bufferIndex = 0;  // next byte of a read
    ULONGLONG m_filePosition = 0;
    ULONGLONG m_fileLength = 0;
    ULONGLONG m_readEnd = 0;  // reads stop here: the end of the current stream's data
    bool m_open = false, m_readFlag = false, m_writeFlag = false;
    BYTE m_bitAccumulator = 0;
    BYTE m_bitMask = 0x80;
    int m_bytesPastEnd = 0;
    ULONGLONG m_headerPosition = kSignatureSize;
    CString m_name;
    UINT m_mode = kRead;
    Damage m_damage = kIntact;
    bool m_writeFailed = false;
};

// The plain member: no signature, no header, the bytes unchanged.
class CPlainCompressedFile : public CCompressedFile {
public:
    UINT Read(void* lpBuf, UINT nCount) override;
    BOOL OpenStream(LPCTSTR name, UINT mode, CFileException* pError = nullptr) override;
    void WriteData(const void* lpBuf, UINT nCount) override;
};

class CLzwFile : public CCompressedFile {
public:
    static constexpr int kDictionarySize = 35023;  // prime
    static constexpr int kBlocks = 137;
    static constexpr int kBlockEntries = 256;
    static constexpr int kEndCode = 256;
    static constexpr int kWidenCode = 257;
    static constexpr int kResetCode = 258;
    static constexpr int kFirstCode = 259;
    static constexpr int kCodeLimit = 32768;
    static constexpr int kFirstWidth = 9;
    static constexpr int kMaxWidth = 15;

    CLzwFile();
    ~CLzwFile() override;

    // Decodes at most nCount bytes of the current stream and answers how many
    // it stored; a later call goes on where this one stopped. Fewer than asked
    // at the end code or when the stream is damaged (GetDamage).
    UINT Read(void* lpBuf, UINT nCount) override;
    // Ends the stream (pending string, end code) and writes its header.
    void Close() override;
    BOOL OpenStream(LPCTSTR name, UINT mode, CFileException* pError = nullptr) override;
    // The encoder.
    void WriteData(const void* lpBuf, UINT nCount) override;

    // True when the decoder has met the end code.
    bool ReachedEnd() const { return m_reachedEnd; }

    // Every slot free, codes from 259 at 9 bits.
    void ResetDictionary();
    // Codes from 259 at 9 bits, the slots as they are (what the decoder needs).
    void ResetCodes();
    bool AllocDictionary();
    void FreeDictionary();
    // The slot of the string prefix + c, or the free slot where it belongs.
    int FindSlot(int prefix, BYTE c) const;
    // Pushes the characters of code's string, last first.
    void UnwindString(int code);

protected:
    void ResetCoder() override;

private:
    struct Entry {
        int code;
        int prefix;
        BYTE character;
    };
    // Reads one code; -1 when the data ends or the code is damaged.
    int ReadCode();
    // The decoder's step at a stream start or after a reset; false to stop.
    bool StartString(BYTE* out, UINT& stored);
    // The decoder's step after a string: next code's string onto the stack.
    bool NextString();

    std::unique_ptr<Entry[]> m_dictionary;
    int m_nextCode = kFirstCode;
    int m_width = kFirstWidth;
    int m_widenLimit = 511;
    bool m_started = false;
    int m_prefix = 0;
    int m_decoderState = 0;  // 0 not started, 1 first code read, 2 unwinding strings
    int m_previousCode = 0;
    int m_firstCharacter = 0;
    bool m_reachedEnd = false;
    std::vector<BYTE> m_stack;
    size_t m_stackCount = 0;
};

// The object for a file: its signature's coder for an existing file `name`,
// else `type` (0..2 the LZW coder, others the plain class). The caller owns it.
CCompressedFile* CreateCompressedFile(LPCTSTR name, int type);

namespace hmi {

// Reads the whole current stream of a file opened for reading into `bytes`:
// exactly its uncompressed length, ended where the header says. Memory grows
// with what was decoded, never with what a header claims. False for a damaged
// stream (the file's GetDamage says why; kBadLength when the data and the
// header disagree on the length).
bool ReadWholeStream(CCompressedFile& file, std::string& bytes);

// The text shown for a damaged stream.
const char* DamageText(CCompressedFile::Damage damage);

}  // namespace hmi
