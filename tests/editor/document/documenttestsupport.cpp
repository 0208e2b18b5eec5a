/*
 * Gives document tests a known editor state and a program folder of their own, and moves projects
 * between a CKDDoc and a byte string through memory archives. SetUp rewrites the shared g_context
 * before the test body builds a document, so that settings from an earlier test don't leak in.
 * Save stores into a growing memory file, while Load and LoadOnly go through ReadBytes and judge
 * success by whether the archive took exactly the bytes given.
 */
#include "tests/editor/document/documenttestsupport.h"

#include <cstdlib>
#include <vector>

#include "editor/compiler/macroobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/base/paths.h"
#include "platform/test/test_env.h"

namespace doctest {

namespace {

// Raised once per SetUp, giving the folders program1, program2 and so on.
int g_testNumber = 0;

// Runs `read` over the bytes and tells how many of them the archive took.
template <class Read>
size_t ReadBytes(CKDDoc& doc, const std::string& bytes, Read read) {
    std::vector<BYTE> buffer(bytes.begin(), bytes.end());
    CMemFile mem(buffer.data(), UINT(buffer.size()));
    CArchive ar(&mem, CArchive::load);
    ar.m_pDocument = &doc;
    read(ar);
    // On a loading archive Flush moves the file back over bytes that were buffered but not read;
    // without it the position would count those too.
    ar.Flush();
    return size_t(mem.GetPosition());
}

}  // namespace

void DocumentTest::SetUp() {
    RegisterModelClasses();
    RegisterCompilerClasses();
    m_programDir = hmi::test::MakeTempDir("program" + std::to_string(++g_testNumber));
    hmi::test::MakeTempDir("program" + std::to_string(g_testNumber) + "/Project");
    hmi::test::MakeTempDir("program" + std::to_string(g_testNumber) + "/Library");
    g_context.m_startDir = m_programDir.c_str();
    g_context.m_currentModelCode = 0;
    g_context.m_currentPortrait = 0;
    g_context.m_defaultLanguageCount = 4;
    g_context.m_templateLoading = 0;
    g_context.m_quietLoad = 0;
    g_context.m_lastWindowNumbering = 0;
    g_context.m_missingBitmapLibs.Empty();
    g_context.m_missingShapeLibs.Empty();
    g_context.m_lastFileName.Empty();
    g_context.m_languageFonts.fill("Times New Roman");
    g_context.m_plcTypeLib = nullptr;
}

void DocumentTest::TearDown() { g_context.m_plcTypeLib = nullptr; }

std::string Save(CKDDoc& doc) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        // Closing writes out what the archive still buffers, so it must come before the length is
        // taken.
        ar.Close();
    }
    const size_t length = size_t(mem.GetLength());
    // Detach hands the buffer over to this function, which must free it.
    BYTE* bytes = mem.Detach();
    std::string result(reinterpret_cast<const char*>(bytes), length);
    std::free(bytes);
    return result;
}

bool Load(CKDDoc& doc, const std::string& bytes) {
    return ReadBytes(doc, bytes, [&](CArchive& ar) { doc.Serialize(ar); }) == bytes.size();
}

bool LoadOnly(CKDDoc& doc, const std::string& bytes, BYTE librariesOnly, size_t* consumed) {
    const size_t taken = ReadBytes(doc, bytes, [&](CArchive& ar) { doc.SerializeLoadOnly(ar, librariesOnly); });
    // Set even when the result is false, so a caller can see where a partial read stopped.
    if (consumed) *consumed = taken;
    return taken == bytes.size();
}

void PutWord(std::string& out, WORD value) {
    out += char(value & 0xFF);
    out += char(value >> 8);
}

void PutDword(std::string& out, DWORD value) {
    PutWord(out, WORD(value & 0xFFFF));
    PutWord(out, WORD(value >> 16));
}

}  // namespace doctest
