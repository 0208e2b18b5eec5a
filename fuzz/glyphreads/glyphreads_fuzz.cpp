// The editor's reads of glyphs from the ASCII font files: the three files of a
// folder of their own hold the input (split at the lengths its first two
// bytes give), and every glyph of every size is read, whatever length the
// files have; a glyph past a file's end reads as blank.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "formats/asciifont.h"
#include "platform/base/paths.h"
#include "fuzz/fuzzfolder.h"

namespace {

const std::string& Folder() {
    static const std::string folder = fuzzfolder::Make("glyphreads");
    return folder;
}

void Write(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(hmi::JoinPath(Folder(), name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (hmi::SetMessageReporter([](int, int, const CString&) {}), true);
    (void)quiet;
    if (size < 2) return 0;
    const size_t rest = size - 2;
    const size_t first = std::min<size_t>(rest, size_t(data[0]) * 64);
    const size_t second = std::min<size_t>(rest - first, size_t(data[1]) * 64);
    const uint8_t* body = data + 2;
    Write(hmi::asciifont::kFile8x8, body, first);
    Write(hmi::asciifont::kFile8x16, body + first, second);
    Write(hmi::asciifont::kFile16x24, body + first + second, rest - first - second);

    CEditorContext context;
    context.OpenAsciiFonts(CString(Folder().c_str()));
    BYTE glyph[64];
    unsigned sum = 0;
    for (int c = 0; c < 256; ++c) {
        context.ReadGlyph8(BYTE(c), glyph);
        sum += glyph[7];
        context.ReadGlyph16(BYTE(c), glyph);
        sum += glyph[15];
        context.ReadGlyph24(BYTE(c), glyph);
        sum += glyph[47];
    }
    volatile unsigned keep = sum;
    (void)keep;
    return 0;
}
