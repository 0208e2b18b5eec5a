#include "tests/editor/compiler/compilertestsupport.h"

namespace compilertest {

std::vector<BYTE> Bytes(CFile& file) {
    file.Flush();
    std::vector<BYTE> out(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty()) out.resize(file.Read(out.data(), UINT(out.size())));
    return out;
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

}  // namespace compilertest
