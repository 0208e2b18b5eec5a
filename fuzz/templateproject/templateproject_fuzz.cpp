// A new project made from a template file of arbitrary bytes: the first byte
// picks the panel model and layout (and so which template file is read), the
// rest is that file in the Project folder of a program folder of its own. A
// damaged template still gives a project, which must store.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/modelclasses.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/base/locations.h"
#include "platform/base/paths.h"
#include "fuzz/fuzzfolder.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string folder = fuzzfolder::Make("templateproject");
        if (!hmi::MakeDirectories(hmi::JoinPath(folder, "Project"))) std::abort();
        return folder;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (hmi::SetMessageReporter([](int, int, const CString&) {}), true);
    (void)quiet;
    static const bool registered = (RegisterModelClasses(), RegisterCompilerClasses(), true);
    (void)registered;
    if (size < 1) return 0;
    const WORD model = WORD(data[0] % 10);
    const WORD portrait = WORD((data[0] >> 4) & 1);
    const std::string name = CKDDoc::TemplateFileOf(model, portrait).str().substr(1);
    {
        std::ofstream out(hmi::JoinPath(hmi::JoinPath(Folder(), "Project"), name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    g_context.m_startDir = CString(Folder().c_str());
    g_context.m_currentModelCode = model;
    g_context.m_currentPortrait = portrait;
    g_context.m_defaultLanguageCount = 1;
    g_context.m_quietLoad = 1;
    g_context.m_templateLoading = 1;
    {
        CKDDoc doc;
        CMemFile out;
        CArchive ar(&out, CArchive::store);
        ar.m_pDocument = &doc;
        doc.SerializeStoreOnly(ar);
        ar.Close();
    }
    g_context.m_templateLoading = 0;
    g_context.m_quietLoad = 0;
    return 0;
}
