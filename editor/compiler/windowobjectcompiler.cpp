#include "editor/compiler/windowobjectcompiler.h"

#include <cassert>

#include "editor/compiler/compilelog.h"
#include "editor/compiler/drawingelement.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/librarynumbers.h"
#include "editor/model/baseobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;
using namespace hmi;

namespace {

// Which walk of the control layout writes a type: 1 drawings and static
// items, 2 the other parts, 3 moving shapes and animations; 0 none.
int ControlWalk(BYTE type) {
    if ((type >= kLine && type <= kScale) || type == kText || type == kBitmap || type == kShape) return 1;
    if (type == kMovingShape || type == kAnimation) return 3;
    if (type >= kBitLamp && type <= kXYPlot && type != kDataTransfer) return 2;
    return 0;
}

}  // namespace

// One record: its tag, then the body field by field; the finished record
// must have exactly the body size of its tag.
class CWindowObjectCompiler::RecordBuffer {
public:
    explicit RecordBuffer(const char* tag) : m_kind(of::FindObjectRecordKind(of::Tag(tag[0], tag[1]))) {
        m_bytes.push_back(BYTE(tag[0]));
        m_bytes.push_back(BYTE(tag[1]));
    }
    void U8(BYTE v) { m_bytes.push_back(v); }
    void U16(WORD v) {
        U8(BYTE(v));
        U8(BYTE(v >> 8));
    }
    void Rect(const CRect& r) {
        for (LONG v : {r.left, r.top, r.right, r.bottom}) U16(WORD(v));
    }
    void Bytes(const BYTE* p, size_t n) { m_bytes.insert(m_bytes.end(), p, p + n); }
    void AppendTo(std::vector<BYTE>& out) const {
        assert(m_kind && m_bytes.size() == of::kWindowTagSize + m_kind->wBodySize);
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
    }

private:
    const of::ObjectRecordKind* m_kind;
    std::vector<BYTE> m_bytes;
};

CWindowObjectCompiler::CWindowObjectCompiler(CItemStream& items, const CLibraryNumbers& libraries, CCompileLog& log)
    : m_items(items), m_libraries(libraries), m_log(log) {}

CWindowObjectCompiler::Records CWindowObjectCompiler::CompileWindowObjects(CObList& objects, CSize window,
                                                                           WORD partLayout,
                                                                           const RemoveObject& remove) {
    m_window = window;
    m_windowFull = false;
    Records out;
    bool attributeSeen = false;
    const int walks = partLayout ? 1 : 3;
    for (int walk = 1; walk <= walks; ++walk) {
        for (POSITION pos = objects.GetHeadPosition(); pos;) {
            // The next position is taken first: the object may be removed.
            const POSITION at = pos;
            auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
            if (!object || (partLayout == 0 && ControlWalk(object->m_type) != walk)) continue;
            if (object->m_type == kWindowAttribute) {
                if (attributeSeen) {
                    remove(at, object);
                    continue;
                }
                attributeSeen = true;
            }
            CompileObject(*object, out);
        }
    }
    return out;
}

void CWindowObjectCompiler::CompileObject(CBaseObject& object, Records& out) {
    const BYTE type = object.m_type;
    auto* part = dynamic_cast<CPartObject*>(&object);
    char tag[3];
    object.GetTypeTag(tag);
    const bool drawing = type >= kLine && type <= kScale;
    const bool statics = part && (type == kText || type == kSystemMessage || type == kBitmap || type == kShape ||
                                  type == kScreenAttributes || type == kWindowAttribute);
    if (!drawing && !statics) {
        // Data transfer items live in window 1; codes without a tag have no record.
        if (type != kDataTransfer && tag[0] && of::FindObjectRecordKind(of::Tag(tag[0], tag[1]))) ++m_skipped;
        return;
    }
    // The window header counts records in 16 bits.
    if (out.count == 0xFFFF) {
        if (!m_windowFull) m_log.AddError("More than 65535 objects in one window" + m_log.PlaceOf(object));
        m_windowFull = true;
        return;
    }
    RecordBuffer r(tag);
    if (type <= kPolygon) CompileDrawing(object, r);
    else if (type == kScale) CompileScale(object, r);
    else if (type == kText || type == kSystemMessage) CompileTextItem(object, r);
    else if (type == kBitmap) CompileBitmap(*part, r);
    else if (type == kShape) CompileShape(*part, r);
    else if (type == kScreenAttributes) CompileScreenAttributes(*part, r);
    else CompileWindowAttribute(*part, r);
    r.AppendTo(out.bytes);
    ++out.count;
}

CRect CWindowObjectCompiler::ClampedRect(const CBaseObject& object) const {
    CRect r = object.m_rect;
    compiler::ClampRect(r, m_window, false);
    return r;
}

void CWindowObjectCompiler::CompileDrawing(CBaseObject& object, RecordBuffer& r) {
    const CRect rect = ClampedRect(object);
    const WORD points = m_items.AddPointListItem(object);
    BYTE element[of::kDrawingElementSize];
    compiler::BuildDrawingElement(element, object, rect, points);
    r.Bytes(element, sizeof element);
}

void CWindowObjectCompiler::CompileScale(CBaseObject& object, RecordBuffer& r) {
    r.Rect(ClampedRect(object));
    r.U8(object.m_scaleStyle);
    r.U8(BYTE(object.m_penColor));
    r.U8(object.m_scaleDivisions);
    r.U8(object.m_scaleTickLength);
}

void CWindowObjectCompiler::CompileTextItem(CBaseObject& object, RecordBuffer& r) {
    r.U16(m_items.AddStateTextItem(object));
}

void CWindowObjectCompiler::CompileBitmap(CPartObject& part, RecordBuffer& r) {
    const CRect rect = ClampedRect(part);
    const WORD bitmap = m_libraries.GetBitmapRef(part.m_bitmapLib, part.m_bitmapNo, BYTE(part.m_fillColor));
    r.Rect(rect);
    r.U8(BYTE(part.m_paramA));
    r.U8(0);
    r.U16(bitmap);
}

void CWindowObjectCompiler::CompileShape(CPartObject& part, RecordBuffer& r) {
    const CRect rect = ClampedRect(part);
    const WORD shape = m_libraries.GetShapeRef(part.m_shapeLib, part.m_shapeNo, BYTE(part.m_penColor));
    r.Rect(rect);
    r.U8(BYTE(part.m_paramA));
    r.U8(0);
    r.U16(shape);
}

void CWindowObjectCompiler::CompileScreenAttributes(CPartObject& part, RecordBuffer& r) {
    const WORD shape = m_libraries.GetShapeRef(part.m_shapeLib, part.m_shapeNo, BYTE(part.m_penColor));
    const WORD bitmap = m_libraries.GetBitmapRef(part.m_bitmapLib, part.m_bitmapNo, BYTE(part.m_fillColor));
    const WORD texts = m_items.AddStateTextItem(part);
    r.U8(BYTE(part.m_style));
    r.U8(BYTE(part.m_paramA));
    r.U16(shape);
    r.U16(bitmap);
    r.U16(texts);
}

void CWindowObjectCompiler::CompileWindowAttribute(CPartObject& part, RecordBuffer& r) {
    const CPoint pos = part.GetTextPos(0, 0, FALSE);
    r.U16(WORD(pos.x));
    r.U16(WORD(pos.y));
    r.U8(BYTE(part.m_style));
    r.U8(BYTE(part.m_penColor));
    r.U8(BYTE(part.m_fillColor));
    r.U8(part.m_filled ? part.m_fillPattern : of::kNotFilled);
    r.U8(BYTE(part.m_backColor));
    r.U8(BYTE(part.m_paramA));
}
