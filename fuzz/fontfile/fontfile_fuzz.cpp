// The font editor's load of a font file. The file's length picks its type, so
// the first byte chooses a length (one of the four font lengths, cut short or
// grown by a few bytes, or the input as it stands) and the rest of the input,
// repeated, fills it. A load either refuses the file or fills every glyph,
// and a loaded font saves again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fontmaker/lettrixdoc.h"
#include "formats/asciifont.h"
#include "platform/base/carchive.h"
#include "platform/base/cexception.h"
#include "platform/base/cmemfile.h"

namespace af = hmi::asciifont;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static constexpr int kTypes[4] = {af::kType8x8, af::kType8x16Short, af::kType8x16, af::kType16x24};
    const BYTE selector = data[0];
    std::vector<BYTE> file;
    if (selector & 0x80) {
        file.assign(data + 1, data + size);
    } else {
        const af::FontGeometry g = *af::GeometryOf(kTypes[selector & 3]);
        const long length = long(g.glyphCount) * g.loadBytes + ((selector >> 2) & 7) - 4;
        file.resize(size_t(length));
        for (size_t i = 0; i < file.size() && size > 1; ++i) file[i] = data[1 + i % (size - 1)];
    }
    static CLettrixDoc* doc = new CLettrixDoc;
    CMemFile in(file.empty() ? nullptr : file.data(), UINT(file.size()));
    bool loaded = false;
    try {
        CArchive ar(&in, CArchive::load);
        loaded = doc->LoadFont(ar) != FALSE;
    } catch (CException* e) {
        e->Delete();
    }
    if (loaded && !af::TypeForFileLength(file.size())) std::abort();
    if (!loaded) return 0;
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    doc->SaveFont(ar);
    ar.Close();
    if (out.GetLength() != ULONGLONG(doc->GetGlyphCount()) * doc->GetGlyph(0)->size) std::abort();
    return 0;
}
