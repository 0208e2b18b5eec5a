#include "editor/compiler/bufferedoutputfile.h"

#include <cstring>

CBufferedOutputFile::~CBufferedOutputFile() {
    // The base destructor closes without throwing; bytes still held here
    // would be lost, so they are handed over first when the file is open.
    if (m_hFile != hFileNull && m_count) {
        try {
            Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CBufferedOutputFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount > kDirectAbove) {
        Flush();
        CFile::Write(lpBuf, nCount);
        return;
    }
    std::memcpy(m_buffer.data() + m_count, lpBuf, nCount);
    m_count += nCount;
    if (m_count >= kFlushAt) Flush();
}

void CBufferedOutputFile::Flush() {
    if (m_count) {
        const UINT n = m_count;
        m_count = 0;
        CFile::Write(m_buffer.data(), n);
    }
    CFile::Flush();
}

void CBufferedOutputFile::Close() {
    Flush();
    CFile::Close();
}

void CBufferedOutputFile::Abort() {
    m_count = 0;
    CFile::Abort();
}

void CopyWholeFile(CFile& from, CFile& out) {
    from.Flush();
    from.SeekToBegin();
    BYTE piece[4096];
    for (UINT n; (n = from.Read(piece, sizeof piece)) > 0;) out.Write(piece, n);
}
