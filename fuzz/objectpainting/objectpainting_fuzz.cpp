// Painting and hit testing of screen objects read from arbitrary records.
// The input is that of the record fuzz target (objectrecordinput.h); the top
// two bits of its first byte choose the zoom (bit 6) and whether the object
// is painted scaled into a cell (bit 7). A record that loads is painted on a
// small surface, with its handles, and hit at a few points.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QImage>

#include "editor/model/editorcontext.h"
#include "editor/model/paintsupport.h"
#include "editor/model/partobject.h"
#include "fuzz/objectpainting/paintingsetup.h"
#include "fuzz/objectrecords/objectrecordinput.h"
#include "platform/gdi/cdc.h"

namespace {

bool Setup() {
    fuzzpaint::SetUpPainting(&fuzzrecords::g_documentOwner);
    g_context.m_showObjectIds = 1;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Setup();
    (void)ready;
    std::unique_ptr<CBaseObject> object = fuzzrecords::ReadRecordInput(data, size);
    if (!object) return 0;
    const BYTE selector = data[0];
    g_context.m_zoom = (selector & 0x40) ? 2 : 1;
    g_context.m_currentState = BYTE(object->m_objectId);
    const bool scaled = selector & 0x80;
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(0);
    CDC dc(&image);
    const RECT none{0, 0, 0, 0};
    const RECT cell{8, 8, 72, 56};
    const RECT source = scaled && hmi::IsNear(object->m_rect) ? RECT(object->GetZoomedRect()) : none;
    object->Draw(&dc, scaled ? none : RECT{0, 0, 96, 96}, source, scaled ? cell : none, scaled ? TRUE : FALSE);
    object->DrawHandles(&dc, 0);
    if (auto* part = dynamic_cast<CPartObject*>(object.get()))
        for (POINT p : {POINT{0, 0}, POINT{10, 10}, POINT{part->m_rect.left, part->m_rect.top}}) part->HitTest(CPoint(p));
    g_context.m_zoom = 1;
    return 0;
}
