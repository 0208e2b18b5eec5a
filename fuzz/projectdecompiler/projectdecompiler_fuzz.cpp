// The whole decompiler run over arbitrary bytes taken as a plain object file:
// tables, items, parameters, window stream and records into a new document.
// It may fail, but never reads outside the file or leaves a window's list
// holding something other than screen objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/compiler/projectdecompiler.h"
#include "editor/document/kddoc.h"
#include "editor/model/baseobject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CProjectDecompiler decompiler(nullptr, 1);
    decompiler.Decompile(std::vector<BYTE>(data, data + size));
    CKDDoc& doc = decompiler.GetDocument();
    for (const CObList& objects : doc.m_windowObjects)
        for (POSITION pos = objects.GetHeadPosition(); pos;)
            if (!dynamic_cast<const CBaseObject*>(objects.GetNext(pos))) std::abort();
    return 0;
}
