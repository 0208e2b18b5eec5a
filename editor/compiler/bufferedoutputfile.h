// A file for the compiler's temporary streams: small writes collect in a
// buffer of its own and go out in blocks. Callers Flush before they ask for
// the length or the position, seek or read back.
#pragma once

#include <array>

#include "platform/base/cfile.h"

class CBufferedOutputFile : public CFile {
public:
    static constexpr UINT kBufferSize = 7000;
    static constexpr UINT kFlushAt = 4096;
    static constexpr UINT kDirectAbove = 2048;

    CBufferedOutputFile() = default;
    ~CBufferedOutputFile() override;

    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    std::array<BYTE, kBufferSize> m_buffer{};
    UINT m_count = 0;
};

// Copies a temporary file from its start to `out`, after flushing what it
// still holds.
void CopyWholeFile(CFile& from, CFile& out);
