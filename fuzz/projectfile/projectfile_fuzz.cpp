// The project file reader over arbitrary bytes. The first byte picks the
// reader: 0 the document's load, 1 the load-only reader, 2 the load-only
// reader that stops after the library names; 3 to 5 the same readers of the
// older build Kaldor (which refuses newer versions); the rest is the file. A project
// that loads must store, and what it stores must load and store the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/uihooks.h"

namespace {

bool Load(std::vector<BYTE> bytes, CKDDoc& doc, int reader) {
    CMemFile in(bytes.data(), UINT(bytes.size()));
    try {
        CArchive ar(&in, CArchive::load);
        ar.m_pDocument = &doc;
        if (reader == 0)
            doc.Serialize(ar);
        else
            doc.SerializeLoadOnly(ar, BYTE(reader == 2));
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

std::vector<BYTE> Store(CKDDoc& doc) {
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        ar.m_pDocument = &doc;
        doc.SerializeStoreOnly(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(size_t(out.GetLength()));
    out.SeekToBegin();
    out.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterModelClasses(), RegisterCompilerClasses(), true);
    (void)registered;
    if (size < 1) return 0;
    const int reader = data[0] % 3;
    hmi::SelectBuild(data[0] % 6 >= 3 ? hmi::kKaldorProfile : hmi::kKaldor70Profile);
    // The older build's refusal shows its message: answered at once.
    static const bool quiet = (hmi::ui::Hooks().messageBox = [](LPCTSTR, LPCTSTR, UINT) { return IDOK; }, true);
    (void)quiet;
    // Library files are never looked for.
    g_context.m_quietLoad = 1;
    g_context.m_templateLoading = 0;
    CKDDoc doc;
    if (Load(std::vector<BYTE>(data + 1, data + size), doc, reader) && reader != 2) {
        const std::vector<BYTE> first = Store(doc);
        CKDDoc again;
        if (!Load(first, again, 1) || Store(again) != first) std::abort();
    }
    g_context.m_quietLoad = 0;
    return 0;
}
