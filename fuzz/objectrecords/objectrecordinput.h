// The input of the screen-object record fuzz targets: the first byte picks
// the format version (bits 0..2), the object class (bits 3..4: 0 the base
// object, 1 a drawing, 2 and 3 a part) and whether a document owns the
// archive (bit 5); the rest is the record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"

namespace fuzzrecords {

// Stands for "a document owns this archive"; records only test for it.
inline char g_documentOwner;

// The object the input's record reads into, or null when it does not read.
inline std::unique_ptr<CBaseObject> ReadRecordInput(const uint8_t* data, size_t size) {
    if (size < 1) return nullptr;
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
        return nullptr;
    }
    return object;
}

}  // namespace fuzzrecords
