/*
 * Compiles the objects of one window into a run of tagged records and counts them.
 * CompileWindowObjects walks the object list in layout order and hands each object to
 * CompileObject, which filters out types without a record, picks the body writer for the type and
 * appends the finished record. The writers shown take rectangles clamped to the current window and
 * replace texts, point lists, bitmaps and shapes with 16-bit references from the item stream or
 * the library numbers. The window size and the full flag are members set at the start of each
 * pass, so one pass must end before another begins.
 */
#include "editor/compiler/windowobjectcompiler.h"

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
using hmi::compiler::RecordBuffer;

namespace {

// Which walk of the control layout writes a type: 1 drawings and static
// items, 2 the other parts, 3 moving shapes and animations; 0 none.
int ControlWalk(BYTE type) {
    // The moving types are tested before the wide range below, so they get walk 3 whether or not
    // that range contains them. A type that ends at 0 matches no walk and is left out of the
    // control layout.
    if ((type >= kLine && type <= kScale) || type == kText || type == kBitmap || type == kShape) return 1;
    if (type == kMovingShape || type == kAnimation) return 3;
    if (type >= kBitLamp && type <= kXYPlot && type != kDataTransfer) return 2;
    return 0;
}

}  // namespace

// The four services are held by reference and must outlive the compiler; the project description
// is moved into it.
CWindowObjectCompiler::CWindowObjectCompiler(CItemStream& items, const CLibraryNumbers& libraries,
                                             CAddressConverter& addresses, CCompileLog& log, Project project)
    : m_items(items), m_libraries(libraries), m_addresses(addresses), m_log(log), m_project(std::move(project)) {}

CWindowObjectCompiler::Records CWindowObjectCompiler::CompileWindowObjects(CObList& objects, CSize window,
                                                                           WORD partLayout,
                                                                           const RemoveObject& remove) {
    // ClampedRect reads this size, so it must be set before the first object is compiled.
    m_window = window;
    // Cleared for each window so that the overflow error can be reported once in each.
    m_windowFull = false;
    Records out;
    bool attributeSeen = false;
    // Control layout goes over the whole list three times and takes only the types of the current
    // walk. Other layouts need a single pass without that filter.
    const int walks = partLayout ? 1 : 3;
    for (int walk = 1; walk <= walks; ++walk) {
        for (POSITION pos = objects.GetHeadPosition(); pos;) {
            // The next position is taken first: the object may be removed.
            const POSITION at = pos;
            auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
            if (!object || (partLayout == 0 && ControlWalk(object->m_type) != walk)) continue;
            if (object->m_type == kWindowAttribute) {
                if (attributeSeen) {
                    // The callback deletes the object, so nothing may touch it afterwards; the
                    // loop goes straight on from the position already fetched.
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

bool CWindowObjectCompiler::RoomFor(const CBaseObject& object, const Records& out) {
    // The window header counts records in 16 bits.
    if (out.count < 0xFFFF) return true;
    // Only the first refused object is named in the log; the flag silences the rest of the window.
    if (!m_windowFull) m_log.AddError("More than 65535 objects in one window" + m_log.PlaceOf(object));
    m_windowFull = true;
    return false;
}

// Appends either one whole record or nothing. The early returns come before any body writer runs,
// so a skipped object adds no items to the item stream.
void CWindowObjectCompiler::CompileObject(CBaseObject& object, Records& out) {
    const BYTE type = object.m_type;
    auto* part = dynamic_cast<CPartObject*>(&object);
    char tag[3];
    object.GetTypeTag(tag);
    // Data transfer items are written with window 1; codes without a record
    // kind, and parts that are not part objects, get no record.
    const bool drawing = type >= kLine && type <= kScale;
    if (type == kDataTransfer || !tag[0] || !of::FindObjectRecordKind(of::Tag(tag[0], tag[1]))) return;
    // Past this line part can be null only for drawings, texts and system messages, whose cases
    // use object instead. A new case that dereferences part must not be reachable for those types.
    if (!drawing && !part && type != kText && type != kSystemMessage) return;
    // Asked after the type filters, so that objects which get no record cannot raise the overflow
    // error.
    if (!RoomFor(object, out)) return;
    RecordBuffer r(tag);
    switch (type) {
        case kScale: CompileScale(object, r); break;
        case kText: case kSystemMessage: CompileTextItem(object, r); break;
        case kBitmap: CompileBitmap(*part, r); break;
        case kShape: CompileShape(*part, r); break;
        case kScreenAttributes: CompileScreenAttributes(*part, r); break;
        case kWindowAttribute: CompileWindowAttribute(*part, r); break;
        case kBitLamp: CompileBitLamp(*part, r); break;
        case kWordLamp: CompileWordLamp(*part, r); break;
        case kSetBit: CompileSetBit(*part, r); break;
        case kSetWord: CompileSetWord(*part, r); break;
        case kToggleSwitch: CompileToggleSwitch(*part, r); break;
        case kMultiStateSwitch: CompileMultiStateSwitch(*part, r); break;
        case kFunctionKey: CompileFunctionKey(*part, r); break;
        case kNumericInput: CompileNumericInput(*part, r); break;
        case kNumericDisplay: CompileNumericDisplay(*part, r); break;
        case kAsciiInput: CompileAsciiInput(*part, r); break;
        case kAsciiDisplay: CompileAsciiDisplay(*part, r); break;
        case kMovingShape: CompileMovingShape(*part, r); break;
        case kAnimation: CompileAnimation(*part, r); break;
        case kBarGraph: CompileBarGraph(*part, r); break;
        case kMeterDisplay: CompileMeter(*part, r); break;
        case kIndirectWindow: CompileIndirectWindow(*part, r); break;
        case kDirectWindow: CompileDirectWindow(*part, r); break;
        case kAlarmDisplay: CompileAlarmDisplay(*part, r); break;
        case kAlarmScan: CompileAlarmScan(*part, r); break;
        case kAlarmBar: CompileAlarmBar(*part, r); break;
        case kEventDisplay: CompileEventDisplay(*part, r); break;
        case kEventLog: CompileEventLog(*part, r); break;
        case kPlcControl: CompilePLCControl(*part, r); break;
        case kRecipeTransfer: CompileRecipeTransfer(*part, r); break;
        case kTrendDisplay: CompileTrendDisplay(*part, r); break;
        case kXYPlot: CompileXYPlot(*part, r); break;
        // Drawing types without a case of their own share one element layout.
        default: CompileDrawing(object, r); break;
    }
    // Bytes and count must advance together, because the window header's object count describes
    // exactly these bytes.
    r.AppendTo(out.bytes);
    ++out.count;
}

CRect CWindowObjectCompiler::ClampedRect(const CBaseObject& object) const {
    // Works on a copy: the object in the open project keeps its own rectangle even where it
    // reaches past the window.
    CRect r = object.m_rect;
    compiler::ClampRect(r, m_window, false);
    return r;
}

void CWindowObjectCompiler::CompileDrawing(CBaseObject& object, RecordBuffer& r) {
    const CRect rect = ClampedRect(object);
    // The point list item is added first because its number is a field of the element built below.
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

// The body is a single 16-bit reference; the text itself goes to the item stream.
void CWindowObjectCompiler::CompileTextItem(CBaseObject& object, RecordBuffer& r) {
    r.U16(m_items.AddStateTextItem(object));
}

void CWindowObjectCompiler::CompileBitmap(CPartObject& part, RecordBuffer& r) {
    const CRect rect = ClampedRect(part);
    // The fill colour is passed along with library and number, so it takes part in choosing the
    // reference. Shapes do the same with the pen colour.
    const WORD bitmap = m_libraries.GetBitmapRef(part.m_bitmapLib, part.m_bitmapNo, BYTE(part.m_fillColor));
    r.Rect(rect);
    r.U8(BYTE(part.m_paramA));
    // A zero byte fills the place between the parameter and the 16-bit reference, which keeps the
    // fixed body size.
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

// Has no rectangle: the body is two bytes followed by the shape, bitmap and text references, in
// that order.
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
    // Coordinates are stored as 16-bit patterns, so -1 would be written as 0xFFFF.
    r.U16(WORD(pos.x));
    r.U16(WORD(pos.y));
    r.U8(BYTE(part.m_style));
    r.U8(BYTE(part.m_penColor));
    r.U8(BYTE(part.m_fillColor));
    // There is no separate filled flag in the record; an unfilled window is marked by a special
    // value in the pattern byte.
    r.U8(part.m_filled ? part.m_fillPattern : of::kNotFilled);
    r.U8(BYTE(part.m_backColor));
    r.U8(BYTE(part.m_paramA));
}
