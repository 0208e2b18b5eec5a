/*
 * Runs the compiler's object pass for one window in memory and supplies the objects, macros and
 * bitmaps it works on. The fixture wires the codec, log, streams and compiler together; a test
 * adds objects, calls Compile and then reads the item bytes back. Objects are made with new, and
 * the fixture's lists own what is put in them.
 */
#include "tests/editor/compiler/compilertestsupport.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/cmemfile.h"
#include "tests/support/bmpbuilder.h"

namespace compilertest {

std::vector<BYTE> Bytes(CFile& file) {
    // Buffered bytes must be written out first, or the length may miss them.
    file.Flush();
    std::vector<BYTE> out(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty()) out.resize(file.Read(out.data(), UINT(out.size())));
    return out;
}

// For a bit device "37" gives word 2 and bit 5. A refusal returns before value or bit is touched,
// and the digit check keeps std::stoul from throwing on text without a number.
int RecordCodec::CheckAddress(BYTE, BYTE& bit, DWORD& value, const CString& text, WORD, WORD code, BYTE aux) const {
    if (code >= 200) return -32;
    const std::string s = text.str();
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return -33;
    const DWORD n = DWORD(std::stoul(s));
    value = (code < 8 ? n / 16 : n) | (aux ? 0x80000000u : 0);
    if (code < 8) bit = BYTE(n % 16);
    return 1;
}

WindowObjectFixture::WindowObjectFixture()
    : glyphs(fonts, nullptr, font16, font24), items(itemFile, glyphs, log, 4, false),
      addresses(tags, &codec, 2, 5, log),
      compiler(items, libraries, addresses, log,
               CWindowObjectCompiler::Project{[](WORD w) { return w >= 10 && w < 30; }, &macros}) {
    log.SetCurrentWindow(12);
}

// Frees what is still listed; objects dropped during Compile have already left the list, so none
// is deleted twice.
WindowObjectFixture::~WindowObjectFixture() {
    for (CObList* list : {&tags, &macros, &objects})
        while (!list->IsEmpty()) delete list->RemoveHead();
}

CWindowObjectCompiler::Records WindowObjectFixture::Compile(WORD layout) {
    // The callback unlinks an object before deleting it, so the list never holds a dead pointer. A
    // test must not use an object's pointer after the compiler has dropped it.
    return compiler.CompileWindowObjects(objects, CSize(640, 480), layout, [this](POSITION pos, CBaseObject* o) {
        objects.RemoveAt(pos);
        delete o;
    });
}

CDrawObject* MakeDrawing(BYTE type, CRect rect) {
    auto* object = new CDrawObject;
    object->m_type = type;
    object->m_rect = rect;
    return object;
}

CPartObject* MakePart(BYTE type, CRect rect) {
    auto* part = new CPartObject;
    part->m_type = type;
    part->m_rect = rect;
    return part;
}

CMacroObject* MakeMacro(WORD id, LONG downloaded, const char* name, const char* source) {
    auto* m = new CMacroObject;
    m->m_id = id;
    m->m_downloaded = downloaded;
    m->m_name = name;
    m->m_source = source;
    return m;
}

CDIB* MakeDib(int width, int height) {
    // The byte wraps, so row 255 holds 0.
    return MakeDib(width, height, [](int, int y) { return BYTE(y + 1); });
}

CDIB* MakeDib(int width, int height, const std::function<BYTE(int x, int y)>& grey) {
    hmi::test::BmpImage img;
    img.width = width;
    img.height = height;
    img.bits = 8;
    // Entry i is grey level i, so a pixel's index is also its brightness.
    for (int i = 0; i < 256; ++i) img.colors.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
    const size_t row = hmi::test::BmpRowBytes(img);
    img.pixels.assign(row * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.pixels[size_t(height - 1 - y) * row + size_t(x)] = grey(x, y);
    const std::string bytes = hmi::test::BuildBmp(img);
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    // Writing left the position at the end, where ReadBMP would find nothing.
    file.SeekToBegin();
    auto* dib = new CDIB;
    EXPECT_TRUE(dib->ReadBMP(&file));
    return dib;
}

}  // namespace compilertest
