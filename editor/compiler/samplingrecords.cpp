// Trend displays and XY plots are split in two: the display record stays in
// the part's window, and a sampling record goes into window 1, the data
// sampling window, after the records of its data transfer items. The display
// record names its sampling record by position among window 1's records.
#include <algorithm>

#include "editor/compiler/compilelog.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/windowobjectcompiler.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"

using hmi::compiler::RecordBuffer;
using namespace hmi;

namespace {

// The display record keeps the sampling index in one byte.
constexpr int kSamplingIndexes = 256;

// The dynamic_cast backs up the type number, so callers may static_cast an accepted object to
// CPartObject.
bool IsSampled(const CBaseObject* object) {
    return object && (object->m_type == kTrendDisplay || object->m_type == kXYPlot) &&
           dynamic_cast<const CPartObject*>(object);
}

bool IsDataTransfer(const CBaseObject* object) {
    return object && object->m_type == kDataTransfer && dynamic_cast<const CPartObject*>(object);
}

}  // namespace

// Numbers the sampling records before they are written: the data transfer items of window 1 come
// first, then the trend displays and XY plots of all windows in window and list order. With 3 data
// transfer items, the first display found gets 3 and the next one 4. CompileSamplingWindow walks
// the lists in the same order, and the two walks must stay alike.
void CWindowObjectCompiler::PlanSampling(const CObList* windows, int count) {
    m_sampling.clear();
    int next = 0;
    if (count > 1) {
        for (POSITION pos = windows[1].GetHeadPosition(); pos;)
            if (IsDataTransfer(static_cast<const CBaseObject*>(windows[1].GetNext(pos)))) ++next;
    }
    for (int w = 0; w < count; ++w) {
        for (POSITION pos = windows[w].GetHeadPosition(); pos;) {
            const auto* object = static_cast<const CBaseObject*>(windows[w].GetNext(pos));
            // Held at 0xFFFF because a wrapped number would look like a small valid index and slip
            // past the limit test in SamplingIndexOf.
            if (IsSampled(object)) m_sampling[object] = WORD(std::min(next++, 0xFFFF));
        }
    }
}

WORD CWindowObjectCompiler::SamplingIndexOf(const CPartObject& part) {
    const auto planned = m_sampling.find(&part);
    // The plan is looked up by the object's address, so the parts must be the same objects that
    // PlanSampling saw. A part outside the plan gets the running counter, which advances on each
    // call either way.
    const WORD index = planned != m_sampling.end() ? planned->second : m_samplingIndex;
    ++m_samplingIndex;
    if (index >= kSamplingIndexes)
        m_log.AddError("More than 256 data transfer items, trend displays and XY plots to sample" +
                       m_log.PlaceOf(part));
    return index;
}

// Makes the plan and then window 1's records. It has to run before the display records are
// compiled, because they take their indexes from this plan.
CWindowObjectCompiler::Records CWindowObjectCompiler::CompileSamplingWindow(CObList* windows, int count,
                                                                            CSize window) {
    PlanSampling(windows, count);
    m_window = window;
    m_windowFull = false;
    Records out;
    if (count < 2) return out;
    for (POSITION pos = windows[1].GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(windows[1].GetNext(pos));
        // RoomFor comes last so that it is asked only about objects that would add a record.
        if (!IsDataTransfer(object) || !RoomFor(*object, out)) continue;
        RecordBuffer r("DF");
        CompileDataTransfer(*static_cast<CPartObject*>(object), r);
        r.AppendTo(out.bytes);
        ++out.count;
    }
    // Starts at window 0 and includes window 1 itself, as the plan does.
    for (int w = 0; w < count; ++w) {
        for (POSITION pos = windows[w].GetHeadPosition(); pos;) {
            auto* object = static_cast<CBaseObject*>(windows[w].GetNext(pos));
            if (!IsSampled(object) || !RoomFor(*object, out)) continue;
            RecordBuffer r(object->m_type == kTrendDisplay ? "DL" : "DX");
            CompileSamplingRecord(*static_cast<CPartObject*>(object), r);
            r.AppendTo(out.bytes);
            ++out.count;
        }
    }
    return out;
}

// Only address 1 stays with the display; addresses 0 and 2 go into the sampling record that the
// index byte points to.
void CWindowObjectCompiler::CompileTrendDisplay(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.U8(BYTE(SamplingIndexOf(part)));
    r.U8(BYTE(part.m_style));
    r.Address(Address(part, 1, Detail::kPreset));
    r.U16(m_items.AddTrendChannelItem(part));
}

void CWindowObjectCompiler::CompileXYPlot(CPartObject& part, RecordBuffer& r) {
    r.Rect(ClampedRect(part));
    r.U8(BYTE(SamplingIndexOf(part)));
    // Holds the place that the style byte has in a trend display record.
    r.U8(0);
    r.Address(Address(part, 1, Detail::kPreset));
    r.U16(m_items.AddXYChannelItem(part));
}

void CWindowObjectCompiler::CompileDataTransfer(CPartObject& part, RecordBuffer& r) {
    // Both addresses get the same detail: bit for style 0, preset for any other style.
    const Detail detail = part.m_style != 0 ? Detail::kPreset : Detail::kBit;
    r.Address(Address(part, 0, detail));
    r.Address(Address(part, 1, detail));
    r.U8(BYTE(part.m_style));
    r.U8(BYTE(part.m_paramB));
    r.U8(BYTE(part.m_paramA));
    r.U8(0);
}

void CWindowObjectCompiler::CompileSamplingRecord(CPartObject& part, RecordBuffer& r) {
    r.Address(Address(part, 0, Detail::kForced));
    r.Address(Address(part, 2, Detail::kBit));
    r.U16(part.m_paramA);
    // Pixels between plot points, from the unclamped rectangle; a single
    // plot point has no step.
    const LONG points = LONG(part.m_paramB) - 1;
    // Both edges count, hence the + 1. A rectangle from 10 to 209 is 200 pixels wide, and with 51
    // plot points the step is 200 / 50 = 4; the division drops any remainder.
    const LONG step = points != 0 ? (part.m_rect.right - part.m_rect.left + 1) / points : 0;
    r.U8(BYTE(step));
    r.U8(BYTE(part.m_paramB));
    r.U8(part.m_keyFunction);
    r.U8(part.m_option);
}
