// The whole decompiler run over arbitrary bytes taken as a plain object file:
// tables, items, library bitmaps and shapes, parameters, window stream and
// records into a new document. The rebuilt libraries are written into the
// Library folder of a scratch program folder in memory, removed when the run
// ends.
// It may fail, but never reads outside the file or leaves a window's list
// holding something other than screen objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/compiler/projectdecompiler.h"
#include "editor/document/kddoc.h"
#include "editor/model/baseobject.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "fuzz/fuzzfolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        static const std::string folder = fuzzfolder::MakeInMemory("projectdecompilerfuzz");
        std::filesystem::create_directory(folder + "/Library");
        std::atexit([] { std::filesystem::remove_all(folder); });
        g_context.m_startDir = folder.c_str();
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
