// Screen-object records over arbitrary bytes. The first byte picks the format
// version, the object class and whether a document owns the archive; the
// rest is the record. A record that loads must store again.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>

#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"

namespace {

// Stands for "a document owns this archive"; records only test for it.
char g_documentOwner;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterModelClasses(), true);
    (void)registered;
    if (size < 1) return 0;
    static constexpr int kVersions[8] = {10, 19, 22, 26, 27, 30, 35, 36};
    const BYTE selector = data[0];
    g_context.g_projectVersion = kVersions[selector & 7];
    std::unique_ptr<CBaseObject> object;
    switch ((selector >> 3) & 3) {
        case 0: object = std::make_unique<CBaseObject>(); break;
        case 1: object = std::make_unique<CDrawObject>(); break;
        default: object = std::make_unique<CPartObject>(); break;
    }
    std::unique_ptr<BYTE[]> copy(new BYTE[size - 1 ? size - 1 : 1]);
    std::copy(data + 1, data + size, copy.get());
    CMemFile in(copy.get(), UINT(size - 1));
    try {
        CArchive ar(&in, CArchive::load);
        ar.m_pDocument = (selector & 0x20) ? reinterpret_cast<CDocument*>(&g_documentOwner) : nullptr;
        object->Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    object->Serialize(ar);
    ar.Close();
    return 0;
}
