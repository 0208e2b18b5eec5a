// The panel's ASCII font files and the rendering of characters they do not
// hold, services of the editor-wide context.
#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "formats/asciifont.h"
#include "platform/base/cexception.h"
#include "platform/base/paths.h"
#include "platform/gdi/cbitmap.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cfont.h"

namespace {

// Message code of a data file that cannot be found.
constexpr int kCannotFind = -1;

// The result of GeometryOf is used without a null check, so type must be one of the known font
// types.
constexpr int GlyphBytes(int type) { return hmi::asciifont::GeometryOf(type)->GlyphBytes(); }

}  // namespace

// All three files open or none stays open: the flag is set only after the last one, and a failure
// closes those opened before it. A call while they are open does nothing.
void CEditorContext::OpenAsciiFonts(CString dir) {
    if (m_asciiFontsOpen == 1) return;
    CFile* files[] = {&m_asciiFont8, &m_asciiFont16, &m_asciiFont24};
    const char* names[] = {hmi::asciifont::kFile8x8, hmi::asciifont::kFile8x16, hmi::asciifont::kFile16x24};
    for (int i = 0; i < 3; ++i) {
        const CString path(hmi::JoinPath(dir.view(), names[i]));
        if (!files[i]->Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
            CloseAsciiFonts();
            // The box names the file as the file system spells it, as the
            // PLC type file's does.
            hmi::ReportMessage(kCannotFind, hmi::kMessageError, CString(hmi::PathInText(hmi::ResolvePath(path.view())).c_str()));
            return;
        }
    }
    m_asciiFontsOpen = 1;
}

void CEditorContext::CloseAsciiFonts() {
    m_asciiFontsOpen = 0;
    // The handle test lets this run after a partly failed open, when some of the files were never
    // opened.
    for (CFile* file : {&m_asciiFont8, &m_asciiFont16, &m_asciiFont24})
        if (file->m_hFile != CFile::hFileNull) file->Abort();
}

// Leaves a blank glyph when the fonts are not open or the read throws. The buffer is cleared
// beforehand so that a short read ends in zeros, and again after an exception because part of it
// may have been filled. size also picks the glyph's offset, so it must match the file.
void CEditorContext::ReadGlyph(CFile& file, BYTE c, BYTE* buf, int size) {
    std::memset(buf, 0, size_t(size));
    if (m_asciiFontsOpen != 1) return;
    try {
        file.Seek(LONGLONG(hmi::asciifont::GlyphOffset(size, c)), CFile::begin);
        file.Read(buf, UINT(size));
    } catch (CException* e) {
        e->Delete();
        std::memset(buf, 0, size_t(size));
    }
}

void CEditorContext::ReadGlyph8(BYTE c, BYTE* buf) {
    ReadGlyph(m_asciiFont8, c, buf, GlyphBytes(hmi::asciifont::kType8x8));
}

void CEditorContext::ReadGlyph16(BYTE c, BYTE* buf) {
    ReadGlyph(m_asciiFont16, c, buf, GlyphBytes(hmi::asciifont::kType8x16));
}

void CEditorContext::ReadGlyph24(BYTE c, BYTE* buf) {
    ReadGlyph(m_asciiFont24, c, buf, GlyphBytes(hmi::asciifont::kType16x24));
}

void CEditorContext::RenderGlyphBitmap(CString text, BYTE* out, int height, BYTE bold, BYTE italic, int language,
                                       int invert) {
    if (height != 8 && height != 16 && height != 24) return;
    // A language out of range falls back to the font of language 0.
    const CString& face = m_languageFonts[size_t(language >= 0 && language < kLanguageCount ? language : 0)];
    CFont font;
    font.CreateFont(height, italic ? (height == 16 ? 7 : 10) : 0, 0, 0, bold ? FW_BOLD : FW_DONTCARE, italic ? 1 : 0,
                    0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, DEFAULT_PITCH, face);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap glyph;
    // The cell is square, so out must hold height * height / 8 bytes: 8, 32 or 72 for the three
    // heights.
    glyph.CreateBitmap(height, height, 1, 1, nullptr);
    dc.SelectObject(&glyph);
    CRect square(0, 0, height, height);
    dc.FillSolidRect(&square, RGB(255, 255, 255));
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    dc.DrawText(text, &square, 0);

    // Monochrome rows come padded to 16 bits; the glyph keeps height / 8 bytes.
    const int stride = (height + 15) / 16 * 2;
    // For height 24 a bitmap row takes 4 bytes, of which 3 are kept; for height 8 it takes 2 and 1
    // is kept.
    const int rowBytes = height / 8;
    std::vector<BYTE> bits(size_t(stride * height));
    glyph.GetBitmapBits(DWORD(bits.size()), bits.data());
    for (int y = 0; y < height; ++y)
        for (int b = 0; b < rowBytes; ++b) {
            const BYTE v = bits[size_t(y * stride + b)];
            // White is a 1 bit in a monochrome bitmap, so black text comes out as 0 bits unless
            // invert is set.
            out[y * rowBytes + b] = invert ? BYTE(~v) : v;
        }
}
