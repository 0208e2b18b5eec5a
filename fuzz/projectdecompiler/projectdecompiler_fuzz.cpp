// The whole decompiler run over arbitrary bytes taken as a plain object file:
// tables, items, library bitmaps and shapes, parameters, window stream and
// records into a new document. The program folder has no Library folder, so
// the rebuilt libraries are made but no file is written.
// It may fail, but never reads outside the file or leaves a window's list
// holding something other than screen objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/compiler/projectdecompiler.h"
#include "editor/document/kddoc.h"
#include "editor/model/baseobject.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        g_context.m_startDir = "/nonexistent-program-folder";
        return true;
    }();
    (void)once;
    // Kaldor70's decompiler and the older build's, which reads no tables.
    for (const hmi::BuildProfile* build : {&hmi::kKaldor70Profile, &hmi::kKaldorProfile}) {
        hmi::SelectBuild(*build);
        CProjectDecompiler decompiler(nullptr, 1);
        decompiler.m_projectPath = "C:\\Work\\Demo.qpj";
        decompiler.Decompile(std::vector<BYTE>(data, data + size));
        CKDDoc& doc = decompiler.GetDocument();
        for (const CObList& objects : doc.m_windowObjects)
            for (POSITION pos = objects.GetHeadPosition(); pos;)
                if (!dynamic_cast<const CBaseObject*>(objects.GetNext(pos))) std::abort();
    }
    hmi::SelectBuild(hmi::kKaldor70Profile);
    return 0;
}
