// Parts in the editing view: design-time previews of the shown state
// (library pictures, state texts, bar graph, meter and animation path
// previews, outlines, id labels) and the hit test of the mouse.
#include <algorithm>

#include "editor/model/editorcontext.h"
#include "editor/model/objectservices.h"
#include "editor/model/objecttypes.h"
#include "editor/model/paintsupport.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cpen.h"

using namespace hmi;

namespace {

// Library number that stands for no library; m_shapeLib starts at the same value. The two count
// functions below answer 0 for it without asking the project.
constexpr BYTE kNoLibrary = 100;
constexpr WORD kIdLabelColor = 151;
constexpr WORD kLightBackground = 135;
// Outline parts are hit within this many pixels of their edge.
constexpr int kBand = 5;

// Parts whose only picture is their outline.
bool IsFramedType(BYTE type) {
    switch (type) {
    case kIndirectWindow: case kAlarmDisplay: case kTrendDisplay: case kDirectWindow: case kAlarmBar:
    case kEventDisplay: case kXYPlot:
        return true;
    default:
        return false;
    }
}

// Relies on the type codes from kNumericInput to kAsciiDisplay being consecutive; a new code
// placed between them would join this group.
bool IsInputOrDisplay(BYTE type) { return type >= kNumericInput && type <= kAsciiDisplay; }

// Restores the pen and brush a painting step selected.
class SelectionScope {
public:
    explicit SelectionScope(CDC* dc) : m_dc(dc), m_pen(dc->GetCurrentPen()), m_brush(dc->GetCurrentBrush()) {}
    ~SelectionScope() {
        if (m_pen) m_dc->SelectObject(m_pen);
        if (m_brush) m_dc->SelectObject(m_brush);
    }
    SelectionScope(const SelectionScope&) = delete;
    SelectionScope& operator=(const SelectionScope&) = delete;

private:
    CDC* m_dc;
    CPen* m_pen;
    CBrush* m_brush;
};

// The stock pen of outlines: white on dark windows, black on the light one
// and in previews.
void SelectOutlinePen(CDC* dc, BOOL scaled) {
    dc->SelectStockObject(g_context.m_windowBackColor == kLightBackground || scaled ? BLACK_PEN : WHITE_PEN);
}

// Answers 0 without a library or an active project, which Draw takes as no picture to show.
BYTE BitmapCount(BYTE l, BYTE g) {
    CObjectProject* project = ActiveObjectProject();
    return l == kNoLibrary || !project ? 0 : project->GetLibraryBitmapCount(l, g);
}

BYTE ShapeStateCount(BYTE l, BYTE n) {
    CObjectProject* project = ActiveObjectProject();
    return l == kNoLibrary || !project ? 0 : project->GetLibraryShapeStateCount(l, n);
}

}  // namespace

// Paints in layers, each over the one before: outline, library picture or preview, text, id label,
// pinned marker. The checks that can skip the part come first, so a skipped part draws nothing.
void CPartObject::Draw(CDC* dc, RECT clip, RECT src, RECT dst, BOOL scaled) {
    if (!dc || m_type == kWindowAttribute) return;
    CObjectProject* project = ActiveObjectProject();
    const int languages = project ? std::max(1, project->GetLanguageCount()) : 1;
    // The count is at least 1, so the upper bound cannot fall below 0, which std::clamp requires.
    const int language = std::clamp(g_context.m_currentLanguage, 0, languages - 1);
    int s = g_context.m_currentState;
    // A part with fewer states than the shown one keeps its last: state 5 on a part with 3 states
    // gives 2, and no states gives 0.
    if (s >= m_stateCount) s = m_stateCount ? m_stateCount - 1 : 0;

    if (!IsNear(m_rect)) return;
    const CRect screen = GetZoomedRect();
    if (screen.IsRectEmpty()) return;
    // An empty clip means no clipping. The label is included since it may reach outside the part;
    // testing the part alone would skip it when only the label's area needs painting.
    if (!::IsRectEmpty(&clip)) {
        CRect visible = screen;
        if (m_usesLabel) {
            const CRect label = GetLabelTextRect(s, language);
            if (!label.IsRectEmpty()) visible.UnionRect(&visible, &label);
        }
        CRect cut;
        if (!cut.IntersectRect(&clip, &visible)) return;
    }
    const ScreenMap map{src, dst, scaled != 0};
    if (!map.Usable()) return;
    const CRect r = scaled ? map.Map(screen) : screen;
    if (!IsNear(r)) return;

    const BYTE bitmaps = BitmapCount(m_bitmapLib, m_bitmapNo);
    const BYTE shapes = ShapeStateCount(m_shapeLib, m_shapeNo);
    const bool hasBitmap = bitmaps != 0, hasShape = shapes != 0;
    const bool noOutline = m_type == kText || m_type == kNumericDisplay || m_type == kAsciiDisplay ||
                           m_type == kMeterDisplay;
    // Outlines stand in for a missing picture: a lamp with neither bitmap nor shape gets one, and
    // loses it once either has a state to show. Framed types get theirs whatever the libraries
    // hold.
    const bool outline = !noOutline && (IsFramedType(m_type) || (!hasBitmap && !hasShape && m_type != kAnimation &&
                                                                  m_type != kBarGraph));
    if (outline) {
        SelectionScope scope(dc);
        dc->SelectStockObject(HOLLOW_BRUSH);
        SelectOutlinePen(dc, scaled);
        // The rectangle counts its right and bottom pixels as its own, while GDI leaves them out,
        // hence the + 1: right 20 is passed as 21 and column 20 is painted.
        dc->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
    }

    const WORD shapeColor = m_penColor & 0xFF;
    // The position and font size do not pass through the preview's map, so the cases below draw
    // text only when not scaled.
    auto drawText = [&](int state, int lang, BOOL clamp) {
        const CPoint pos = GetTextPos(state, lang, clamp);
        DrawText(dc, GetStateText(state, lang), GetFontSize(state), pos.x, pos.y, GetTextColor(state),
                 GetTextAlign(state), GetBold(state), GetItalic(state));
    };
    switch (m_type) {
    case kText:
        if (!scaled) drawText(0, language, TRUE);
        break;
    case kBitmap:
        if (hasBitmap) {
            // m_paramA picks the picture; with 4 bitmaps 0 to 3 are valid and 4 falls back to 0.
            // The reset stays in the part, but happens only when the library has pictures, so an
            // absent one leaves the choice alone.
            if (m_paramA >= bitmaps) m_paramA = 0;
            g_context.DrawLibraryBitmap(dc, r, m_bitmapLib, m_bitmapNo, BYTE(m_paramA), m_fillColor);
        }
        break;
    case kShape:
        if (hasShape) {
            if (m_paramA >= shapes) m_paramA = 0;
            g_context.DrawLibraryShape(dc, r, m_shapeLib, m_shapeNo, BYTE(m_paramA), shapeColor);
        }
        break;
    case kAnimation: {
        const int zoom = Zoom();
        LONGLONG fw = m_frameWidth, fh = m_frameHeight;
        if (scaled) {
            fw = std::min<LONGLONG>(fw * r.Width() / std::max<LONG>(1, m_rect.Width()), r.Width());
            fh = std::min<LONGLONG>(fh * r.Height() / std::max<LONG>(1, m_rect.Height()), r.Height());
        }
        fw = std::min<LONGLONG>(fw * zoom, kFarCoordinate);
        fh = std::min<LONGLONG>(fh * zoom, kFarCoordinate);
        const RECT frame{r.left, r.top, LONG(r.left + fw), LONG(r.top + fh)};
        if (hasBitmap) g_context.DrawLibraryBitmap(dc, frame, m_bitmapLib, m_bitmapNo, 0, m_fillColor);
        if (hasShape) g_context.DrawLibraryShape(dc, frame, m_shapeLib, m_shapeNo, 0, shapeColor);
        if (!scaled) {
            DrawAnimationPath(dc);
            if (m_hasText) drawText(s, language, TRUE);
        }
        break;
    }
    case kMeterDisplay:
        DrawMeterPreview(dc, r, scaled);
        break;
    default: {
        if (IsFramedType(m_type)) break;
        if (m_type == kBarGraph) DrawBarGraphPreview(dc, r);
        // A state beyond the library's last picture repeats that picture: state 3 with 2 bitmaps
        // shows number 1.
        if (hasBitmap)
            g_context.DrawLibraryBitmap(dc, r, m_bitmapLib, m_bitmapNo, BYTE(std::min<int>(s, bitmaps - 1)),
                                        m_fillColor);
        if (hasShape)
            g_context.DrawLibraryShape(dc, r, m_shapeLib, m_shapeNo, BYTE(std::min<int>(s, shapes - 1)), shapeColor);
        if (scaled) break;
        // Input and display fields use the text of state 0 in language 0, whatever state and
        // language are shown.
        if (IsInputOrDisplay(m_type)) drawText(0, 0, FALSE);
        else if (m_hasText || m_usesLabel) drawText(s, language, TRUE);
        break;
    }
    }

    if (g_context.m_showObjectIds && !scaled && m_type != kText) {
        char tag[3];
        GetTypeTag(tag);
        const CString label = CString(tag, 2) + "_" + CEditorContext::IntToString(int(m_objectId));
        // The zoom is 1 only while the label is drawn, and must be put back because other painting
        // reads it.
        const int zoom = g_context.m_zoom;
        g_context.m_zoom = 1;
        DrawText(dc, label, 1, r.left, r.top, kIdLabelColor, 0, 0, 0);
        g_context.m_zoom = zoom;
    }
    DrawPinnedMarker(dc, screen);
}

// Dots and numbers are drawn in two passes so that the numbers lie over the dots. Points are in
// panel pixels: at zoom 2 a point at x 50 gets a dot from 92 to 108.
void CPartObject::DrawAnimationPath(CDC* dc) {
    const int zoom = Zoom();
    {
        SelectionScope scope(dc);
        dc->SelectStockObject(BLACK_BRUSH);
        dc->SelectStockObject(WHITE_PEN);
        for (POSITION pos = m_points.GetHeadPosition(); pos;) {
            const auto* p = static_cast<const CPointObject*>(m_points.GetNext(pos));
            if (!IsNear(p->x) || !IsNear(p->y)) continue;
            dc->Ellipse(zoom * (p->x - 4), zoom * (p->y - 4), zoom * (p->x + 4), zoom * (p->y + 4));
        }
    }
    if (!g_context.m_showObjectIds) return;
    int index = 0;
    // The index advances even for a point that is skipped, so a number remains the point's place
    // in the list.
    for (POSITION pos = m_points.GetHeadPosition(); pos; ++index) {
        const auto* p = static_cast<const CPointObject*>(m_points.GetNext(pos));
        if (!IsNear(p->x) || !IsNear(p->y)) continue;
        DrawText(dc, CEditorContext::IntToString(index), 0, zoom * p->x - 4, zoom * p->y - 4, kIdLabelColor, 0, 0, 0);
    }
}

// The text colours of states 0, 1 and 2 serve as bar, background and line colour. The bar fills
// half of the rectangle on the side m_format picks; other formats leave only the background.
void CPartObject::DrawBarGraphPreview(CDC* dc, RECT r) {
    SelectionScope scope(dc);
    CPen pen(PS_SOLID, 1, g_context.PaletteColor(GetTextColor(2)));
    CBrush background(g_context.PaletteColor(GetTextColor(1)));
    CBrush bar(g_context.PaletteColor(GetTextColor(0)));
    dc->SelectObject(&pen);
    dc->SelectObject(&background);
    dc->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
    dc->SelectObject(&bar);
    const int halfH = (r.bottom - r.top + 1) / 2, halfW = (r.right - r.left + 1) / 2;
    switch (m_format) {
    // For top 10 and bottom 29 the height is 20 and the edge 20, so the bar covers rows 20 to 29.
    case 0: {  // rising
        const int edge = r.top + halfH;
        dc->Rectangle(r.left, edge, r.right + 1, r.bottom + 1);
        dc->MoveTo(r.left, edge + 1);
        dc->LineTo(r.right + 1, edge + 1);
        break;
    }
    case 1: {  // falling
        const int d = r.bottom - halfH;
        dc->Rectangle(r.left, r.top, r.right + 1, d + 1);
        dc->MoveTo(r.left, d - 1);
        dc->LineTo(r.right + 1, d - 1);
        break;
    }
    case 2: {  // to the right
        const int f = r.right - halfW;
        dc->Rectangle(r.left, r.top, f + 1, r.bottom + 1);
        dc->MoveTo(f - 2, r.top);
        dc->LineTo(f - 2, r.bottom + 1);
        break;
    }
    case 3: {  // to the left
        const int g = r.left + halfW;
        dc->Rectangle(g, r.top, r.right + 1, r.bottom + 1);
        dc->MoveTo(g + 1, r.top);
        dc->LineTo(g + 1, r.bottom + 1);
        break;
    }
    default: break;
    }
}

void CPartObject::DrawMeterPreview(CDC* dc, RECT r, BOOL scaled) {
    {
        SelectionScope scope(dc);
        SelectOutlinePen(dc, scaled);
        dc->SelectStockObject(HOLLOW_BRUSH);
        const int style = m_formatB;
        // Pie runs counterclockwise from the first radial point to the second. Styles 0 and 4
        // double the box downwards, so its centre falls near the bottom edge and only the upper
        // half shows: top 0 and bottom 49 give a box down to 101. Styles 3 and from 7 aim at the
        // two lower corners, which leaves the dial open at the bottom.
        if (style == 0 || style == 4)
            dc->Pie(r.left, r.top, r.right + 2, 2 * r.bottom - r.top + 3, r.right + 1, r.bottom + 1, r.left,
                    r.bottom + 1);
        else if (style == 3 || style >= 7)
            dc->Pie(r.left, r.top, r.right + 3, r.bottom + 3, r.right + 1, r.bottom + 1, r.left, r.bottom + 1);
        else
            dc->Ellipse(r.left, r.top, r.right + 1, r.bottom + 1);
    }
    const COLORREF needle = g_context.PaletteColor(GetTextColor(0));
    if (m_formatB <= 3) DrawMeterNeedle1(dc, r, needle);
    else DrawMeterNeedle2(dc, r, needle);
}

void CPartObject::DrawMeterNeedle1(CDC* dc, RECT r, COLORREF color) {
    SelectionScope scope(dc);
    const int h = r.bottom - r.top + 1, c = (r.right - r.left + 1) / 2, x = r.left + c + 1;
    CPen needle(PS_SOLID, 2, color);
    dc->SelectObject(&needle);
    int hubTop = r.top + h / 2 - 3;
    switch (m_formatB) {
    case 0:
        dc->MoveTo(x, r.top + h - 1);
        dc->LineTo(x, r.top);
        // Moves the hub from the middle to the bottom edge, where this needle starts.
        hubTop = r.bottom - 4;
        break;
    case 1:
    case 2:
        dc->MoveTo(x, r.top + h / 2);
        dc->LineTo(x, m_formatB == 1 ? r.top : r.top + h);
        break;
    // DrawMeterPreview sends only format 3 here. 0.71 approximates the sine and cosine of 45
    // degrees: in a 100 by 100 rectangle at 0, 0 the needle runs from (51, 50) to (15, 86), down
    // to the left.
    default:
        dc->MoveTo(x, r.top + h / 2);
        dc->LineTo(r.left + int(c + 1 - 0.71 * c), r.top + int(0.71 * (c + 1) + h / 2));
        break;
    }
    CPen hubPen(PS_SOLID, 1, color);
    CBrush hubBrush(color);
    dc->SelectObject(&hubPen);
    dc->SelectObject(&hubBrush);
    dc->Ellipse(r.left + c - 3, hubTop, r.left + c + 6, hubTop + 9);
}

void CPartObject::DrawMeterNeedle2(CDC* dc, RECT r, COLORREF color) {
    SelectionScope scope(dc);
    const int width = r.right - r.left + 1;
    // Sizes follow the width alone: 100 pixels give a tip of 50 and a hub of 3, and under 32 the
    // hub is 0 and its circle has no extent.
    const int tip = width / 2, hub = width / 32;
    const int cx = r.left + width / 2;
    int cy = r.top + (r.bottom - r.top + 1) / 2;
    double angle = 90;
    switch (m_formatB) {
    case 4: cy = r.bottom; break;
    case 5: break;
    case 6: angle = 270; break;
    default: angle = 225; break;
    }
    auto at = [&](int radius, double degrees) {
        // Degrees run counterclockwise from the right, and y is subtracted because screen rows
        // grow downwards: 90 points up, 225 down to the left. Sine and cosine come multiplied by
        // 10000.
        return POINT{cx + radius * CosX10000(degrees) / 10000, cy - radius * SinX10000(degrees) / 10000};
    };
    const POINT arrow[5] = {at(hub, angle + 30), at(tip / 4, angle + 15), at(tip, angle), at(tip / 4, angle - 15),
                            at(hub, angle - 30)};
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->Polygon(arrow, 5);
    dc->Ellipse(cx - hub, cy - hub, cx + hub, cy + hub);
}

// Not a pure query: it clears members of the part even when the point misses. Clearing comes
// before the test because a leftover library number would otherwise make an outline part count as
// solid.
CRect CPartObject::HitTest(CPoint point) {
    // Members the type cannot use are dropped first.
    switch (m_type) {
    case kText: case kNumericDisplay: case kAsciiDisplay:
        m_bitmapLib = m_shapeLib = kNoLibrary;
        break;
    case kNumericInput: case kAsciiInput:
        m_bitmapLib = kNoLibrary;
        break;
    case kBitmap:
        m_shapeLib = kNoLibrary;
        m_hasText = 0;
        break;
    case kIndirectWindow: case kAlarmDisplay: case kTrendDisplay: case kDirectWindow: case kMeterDisplay:
    case kAlarmBar: case kXYPlot:
        m_bitmapLib = m_shapeLib = kNoLibrary;
        m_hasText = 0;
        break;
    case kBarGraph:
        m_hasText = 0;
        break;
    case kShape:
        m_bitmapLib = kNoLibrary;
        m_hasText = 0;
        break;
    case kAlarmScan: case kSystemMessage: case kScreenAttributes: case kWindowAttribute: case kPlcControl:
    case kEventLog: case kDataTransfer:
        return CRect();
    default:
        break;
    }
    if (!IsNear(m_rect)) return CRect();
    const CRect r = GetZoomedRect();
    bool solid = m_type == kBarGraph || m_type == kMeterDisplay || m_bitmapLib != kNoLibrary ||
                 m_shapeLib != kNoLibrary || m_type == kText || IsInputOrDisplay(m_type);
    const bool textable = (m_type >= kBitLamp && m_type <= kMultiStateSwitch) ||
                          (m_type >= kFunctionKey && m_type <= kAnimation) || m_type == kRecipeTransfer ||
                          m_type == kEventDisplay;
    // A text in the shown state makes the whole area of an otherwise outlined part count as a hit.
    if (!solid && textable && m_hasText)
        solid = !GetStateText(g_context.m_currentState, g_context.m_currentLanguage).IsEmpty();
    if (solid) return r.PtInRect(point) ? r : CRect();
    // Only the band around the edge counts, so objects within a frame stay reachable: for 100 to
    // 200 both ways, halfway down, x 103 hits and x 150 does not. Under 10 pixels the inner
    // rectangle turns inside out and contains no point, so the whole part is hit.
    CRect outer = r, inner = r;
    outer.InflateRect(kBand, kBand);
    inner.DeflateRect(kBand, kBand);
    return outer.PtInRect(point) && !inner.PtInRect(point) ? r : CRect();
}
