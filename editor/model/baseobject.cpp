/*
 * Keeps the geometry, state texts, text styles and points of one screen object, and saves and
 * loads them. Positions are held unzoomed, while text is measured and hit areas are given in
 * zoomed pixels, so most geometry methods convert by Zoom. SetObjectRect is the centre of a
 * resize: drawing types are handled there, and the others go on to FitPartRect, which measures
 * each state text through GetTextExtent, grows the box round it and places it with SetTextPos.
 * Texts and styles are reached through TextIndex and StyleIndex, which send some types to state 0.
 * Serialize must read its fields in exactly the order it writes them.
 */
#include "editor/model/baseobject.h"

#include <algorithm>
#include <cstring>

#include "editor/model/buildprofile.h"
#include "editor/model/coordinates.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objectservices.h"
#include "editor/model/objecttypes.h"
#include "editor/model/pointobject.h"
#include "platform/base/carchive.h"

using namespace hmi;

IMPLEMENT_SERIAL(CBaseObject, CObject, 1)

namespace {

// A line is widened by this much either side where it has no width or height.
constexpr int kLineSlack = 5;

// Rounds a non-negative value up to a multiple of 8: 50 becomes 56, and 56 stays 56.
LONGLONG RoundUp8(LONGLONG v) { return ((v + 7) / 8) * 8; }

// A line without width or height is widened either side, so it can be hit.
void WidenLine(CRect& r) {
    // Only one direction is widened: a line whose ends coincide grows in width and keeps its zero
    // height.
    if (r.left == r.right) {
        r.left = Saturate(LONGLONG(r.left) - kLineSlack);
        r.right = Saturate(LONGLONG(r.right) + kLineSlack);
    } else if (r.top == r.bottom) {
        r.top = Saturate(LONGLONG(r.top) - kLineSlack);
        r.bottom = Saturate(LONGLONG(r.bottom) + kLineSlack);
    }
}

// The rectangle from a corner and a size.
CRect RectAt(LONGLONG x, LONGLONG y, LONGLONG cx, LONGLONG cy) {
    return CRect(Saturate(x), Saturate(y), Saturate(x + cx), Saturate(y + cy));
}

// True when joining inner to outer does not enlarge outer. UnionRect ignores an empty rectangle,
// so an empty text fits any non-empty outer wherever it lies.
bool Contains(const RECT& outer, const RECT& inner) {
    RECT u;
    ::UnionRect(&u, &outer, &inner);
    return ::EqualRect(&u, &outer) != 0;
}

// LoadRect reads the four sides in this same order; the two must change together.
void StoreRect(CArchive& ar, const RECT& r) { ar << r.left << r.top << r.right << r.bottom; }

void LoadRect(CArchive& ar, RECT& r) { ar >> r.left >> r.top >> r.right >> r.bottom; }

}  // namespace

CBaseObject::CBaseObject() { m_fontSize.fill(g_context.m_currentFontSize); m_textColor.fill(211); }

CBaseObject::~CBaseObject() { DeletePoints(); }

// The list holds plain pointers owned by this object. GetNext moves pos on before the point is
// deleted, so the walk never touches a freed element.
void CBaseObject::DeletePoints() {
    for (POSITION pos = m_points.GetHeadPosition(); pos;) delete m_points.GetNext(pos);
    m_points.RemoveAll();
}

// Never below 1, so the divisions by zoom in this class cannot divide by zero.
int CBaseObject::Zoom() { return std::max(1, g_context.m_zoom); }

void CBaseObject::Draw(CDC*, RECT, RECT, RECT, BOOL) {}

CRect CBaseObject::HitTest(CPoint) { return CRect(); }

int CBaseObject::OffsetAddress(int) { return 1; }

// Writes exactly three bytes, so out must have room for them.
void CBaseObject::GetTypeTag(char* out) const { std::memcpy(out, TypeInfo(m_type).tag, 3); }

// A non-zero count in the type table overrides the object's own m_stateCount.
BYTE CBaseObject::GetStateCount() const {
    BYTE n = TypeInfo(m_type).states;
    return n ? n : m_stateCount;
}

BYTE CBaseObject::GetAddressCount() const { return TypeInfo(m_type).addresses; }

// Font, colour and style: text and field types keep one style in state 0.
int CBaseObject::StyleIndex(int s) const {
    if (s < 0 || s >= kStates || m_type == kText || IsFieldType(m_type)) return 0;
    return s;
}

// Text and text position: the field types keep one text in state 0.
int CBaseObject::TextIndex(int s) const {
    if (s < 0 || s >= kStates || IsFieldType(m_type)) return 0;
    return s;
}

void CBaseObject::SetTextColor(WORD color, int s) { m_textColor[StyleIndex(s)] = color; }
WORD CBaseObject::GetTextColor(int s) const { return m_textColor[StyleIndex(s)]; }

// The low four bits hold the alignment and the upper bits the flags. Style 0x82 with align 1
// becomes 0x81; an align above 15 would spill into the flags.
void CBaseObject::SetTextAlign(BYTE align, int s, int) {
    BYTE& style = m_textStyle[StyleIndex(s)];
    style = BYTE((style & 0xF0) + align);
}
BYTE CBaseObject::GetTextAlign(int s) const { return m_textStyle[StyleIndex(s)] & 0x0F; }

void CBaseObject::SetBold(BYTE b, int s) {
    BYTE& style = m_textStyle[StyleIndex(s)];
    // Keeps the italic bit and the alignment and puts b in bit 7, so 0x42 with b = 1 becomes 0xC2.
    // b must be 0 or 1.
    style = BYTE((style & 0x4F) + (b << 7));
}
BYTE CBaseObject::GetBold(int s) const { return (m_textStyle[StyleIndex(s)] >> 7) & 1; }

void CBaseObject::SetItalic(BYTE i, int s) {
    BYTE& style = m_textStyle[StyleIndex(s)];
    // Keeps the bold bit and the alignment and puts i in bit 6: 0x81 with i = 1 becomes 0xC1. Any
    // i other than 0 or 1 would disturb the bold bit.
    style = BYTE((style & 0x8F) + (i << 6));
}
BYTE CBaseObject::GetItalic(int s) const { return (m_textStyle[StyleIndex(s)] >> 6) & 1; }

BYTE CBaseObject::GetFontSize(int s) const { return m_fontSize[StyleIndex(s)]; }

// A label's text takes precedence over the object's own. This getter can change the object: a
// failed lookup for language 0 and state 0 switches the label off, while a failure for another
// language or state just gives an empty text.
CString CBaseObject::GetStateText(int s, int l) {
    s = TextIndex(s);
    if (l < 0 || l >= kLanguages || IsFieldType(m_type)) l = 0;
    CString text = m_stateText[s];
    if (CObjectProject* project = ActiveObjectProject(); project && m_usesLabel) {
        CString labelText;
        if (project->GetLabelText(labelText, m_labelName, l, s)) {
            text = labelText;
        } else if (l == 0 && s == 0) {
            // The label was deleted: the object goes back to its own text.
            m_usesLabel = 0;
        } else {
            text.Empty();
        }
    }
    if (text == kEmptyTextMarker) text.Empty();
    return text;
}

CPoint CBaseObject::GetTextPos(int s, int, BOOL clamp) {
    // pos is a reference, so clamping also corrects the stored position. With a rectangle from 10
    // to 50, a stored x of 60 becomes 10 and is returned as 20 at zoom 2.
    POINT& pos = m_textPos[TextIndex(s)];
    if (clamp) {
        if (pos.x < m_rect.left || pos.x > m_rect.right) pos.x = m_rect.left;
        if (pos.y < m_rect.top || pos.y > m_rect.bottom) pos.y = m_rect.top;
    }
    return CPoint(Saturate(LONGLONG(pos.x) * Zoom()), Saturate(LONGLONG(pos.y) * Zoom()));
}

// Takes unzoomed coordinates and silently keeps the old position when the text would not fit. The
// test is against the current m_rect, or against the frame size for an animation, so a caller that
// resizes must set those first.
void CBaseObject::SetTextPos(int x, int y, int s, int l) {
    s = TextIndex(s);
    const int zoom = Zoom();
    CSize extent = GetTextExtent(GetStateText(s, l), GetFontSize(s));
    const CRect text = RectAt(LONGLONG(x) * zoom, LONGLONG(y) * zoom, extent.cx, extent.cy);
    bool fits;
    if (m_type == kWindowAttribute) {
        fits = true;
    } else if (m_type == kAnimation) {
        const CRect panel = RectAt(x, y, extent.cx / zoom, extent.cy / zoom);
        const CRect box = RectAt(m_rect.left, m_rect.top, LONG(m_frameWidth), LONG(m_frameHeight));
        fits = Contains(box, panel);
    } else {
        fits = Contains(GetZoomedRect(), text);
    }
    if (fits) m_textPos[s] = POINT{x, y};
}

void CBaseObject::SetStateText(const CString& text, BYTE fontSize, int s, int, RECT area, BOOL panelPixels) {
    CSize extent = GetTextExtent(text, fontSize);
    // A text exactly as wide or as high as the area is refused too, and nothing is changed.
    if (extent.cx >= area.right - area.left || extent.cy >= area.bottom - area.top) return;
    if (s < 0 || s >= kStates) s = 0;
    CString stored = text;
    if (CObjectProject* project = ActiveObjectProject(); project && m_usesLabel) {
        CString labelText;
        if (project->GetLabelText(labelText, m_labelName, 0, s)) stored = labelText;
    }
    m_stateText[s] = stored;
    m_fontSize[s] = fontSize;
    // The refit comes after text and font size are stored, because FitPartRect measures the stored
    // values. r is a copy, since SetObjectRect changes its argument.
    RECT r = panelPixels ? RECT(m_rect) : RECT(GetZoomedRect());
    SetObjectRect(r, area, 0);
}

// Unlike SetStateText, this stores the text without a size test and without looking up a label.
void CBaseObject::ReplaceStateText(const CString& text, BYTE fontSize, int s, int, RECT area) {
    if (s < 0 || s >= kStates) s = 0;
    m_stateText[s] = text;
    m_fontSize[s] = fontSize;
    RECT r = m_rect;
    SetObjectRect(r, area, 0);
}

void CBaseObject::CentreStateTexts() {
    CObjectProject* project = ActiveObjectProject();
    if (!project || m_type == kText || m_type == kBitmap) return;
    const int zoom = Zoom();
    // A position is stored per state and not per language, so the last language whose text fits
    // decides it. A text 16 wide in a box from 10 to 50 starts at 10 + (40 - 16) / 2 = 22.
    for (int l = 0; l < project->GetLanguageCount(); ++l) {
        for (int s = 0; s < m_stateCount && s < kStates; ++s) {
            if (m_type == kAnimation) {
                SetTextPos(m_rect.left, m_rect.top, s, l);
                continue;
            }
            CSize extent = GetTextExtent(GetStateText(s, l), GetFontSize(s));
            const LONGLONG w = extent.cx / zoom, h = extent.cy / zoom;
            SetTextPos(Saturate(m_rect.left + (Span(m_rect.left, m_rect.right) - w) / 2),
                       Saturate(m_rect.top + (Span(m_rect.top, m_rect.bottom) - h) / 2), s, l);
        }
    }
}

CRect CBaseObject::GetZoomedRect() const {
    // The 64-bit zoom makes the products 64-bit, so a large coordinate is limited by Saturate and
    // does not overflow.
    const LONGLONG zoom = Zoom();
    return CRect(Saturate(m_rect.left * zoom), Saturate(m_rect.top * zoom), Saturate(m_rect.right * zoom),
                 Saturate(m_rect.bottom * zoom));
}

CRect CBaseObject::GetHitRect() const {
    CRect r = GetZoomedRect();
    if (m_type == kLine) WidenLine(r);
    return r;
}

// A grouped object is tested by its group's rectangle, so the members of a group are caught
// together. The band must enclose the whole rectangle, with touching edges allowed; a vertical
// line at x = 100 needs a band reaching from 95 to 105.
DWORD CBaseObject::SelectIfInRect(const RECT& band) {
    CRect test = m_grouped ? m_groupRect : m_rect;
    if (!m_grouped && m_type == kLine) WidenLine(test);
    bool inside = test.left >= band.left && test.top >= band.top && test.right <= band.right &&
                  test.bottom <= band.bottom;
    m_selected = inside && !IsNonVisualType(m_type) ? 1 : 0;
    return m_selected;
}

// Gives an empty rectangle when there is no project, no label in use or no text for it. Position
// and extent are both zoomed.
CRect CBaseObject::GetLabelTextRect(int s, int l) {
    CObjectProject* project = ActiveObjectProject();
    CString labelText;
    if (!project || !m_usesLabel) return CRect();
    int ls = TextIndex(s);
    int ll = (l < 0 || l >= kLanguages || IsFieldType(m_type)) ? 0 : l;
    if (!project->GetLabelText(labelText, m_labelName, ll, ls)) return CRect();
    CPoint pos = GetTextPos(s, l, FALSE);
    const CSize extent = GetTextExtent(labelText, GetFontSize(s));
    return RectAt(pos.x, pos.y, extent.cx, extent.cy);
}

// Shifts the rectangle back by its overhang and keeps its size: 600 to 660 against a right edge of
// 640 becomes 580 to 640. The left and top edges are not checked.
void CBaseObject::KeepInside(RECT& r, const RECT& area) {
    if (r.right > area.right) {
        r.left = Saturate(r.left + Span(r.right, area.right));
        r.right = area.right;
    }
    if (r.bottom > area.bottom) {
        r.top = Saturate(r.top + Span(r.bottom, area.bottom));
        r.bottom = area.bottom;
    }
}

void CBaseObject::SetObjectRect(RECT& r, RECT area, BOOL screen) {
    // A rectangle reaching outside the area is ignored and m_rect stays as it was.
    if (r.left < 0 || r.right > area.right || r.top < 0 || r.bottom > area.bottom) return;
    const int zoom = Zoom();
    const bool drawing = m_type < kFirstPartType;
    if (drawing) {
        r.left /= zoom; r.top /= zoom; r.right /= zoom; r.bottom /= zoom;
    }
    // Tested after the division, which can collapse a small drawing: edges 4 and 5 both become 2
    // at zoom 2. A line may have no width or no height.
    if (m_type != kLine && (r.right == r.left || r.bottom == r.top)) return;
    if (!drawing) {
        FitPartRect(r, area, screen);
        return;
    }
    const CRect old = m_rect;
    if (m_type == kLine && !m_selected && !m_grouped) {
        // A straight line stays straight while it is moved: its fixed
        // coordinate sits where the hit band's centre was.
        const int inset = zoom == 1 ? 5 : 3;
        // At zoom 1 a vertical line at x = 100 arrives as its hit band from 95 to 105, and 95 + 5
        // puts it back on 100.
        if (screen) m_rect = r;
        else if (old.left == old.right) m_rect = CRect(r.left + inset, r.top, r.left + inset, r.bottom);
        else if (old.top == old.bottom) m_rect = CRect(r.left, r.top + inset, r.right, r.top + inset);
        else m_rect = r;
        return;
    }
    // This scale style stays twice as wide as high, and the side that changed leads. From 100 by
    // 50, a width of 120 gives 120 by 60, and a height of 40 gives 80 by 40. If neither side
    // changed, the last two tests restore the ratio.
    if (m_type == kScale && m_scaleStyle == 0) {
        LONGLONG w = Span(r.left, r.right), h = Span(r.top, r.bottom);
        const LONGLONG wo = Span(old.left, old.right), ho = Span(old.top, old.bottom);
        if (w != wo) h = w / 2;
        else if (h != ho) w = 2 * h;
        else if (w != 2 * ho) h = w / 2;
        else if (h != wo / 2) w = 2 * h;
        r.right = Saturate(r.left + w);
        r.bottom = Saturate(r.top + h);
        KeepInside(r, area);
    }
    m_rect = r;
    // old was saved before m_rect was overwritten, because the points are still placed relative to
    // the old rectangle.
    if (m_type == kPolygon && !screen) RemapPoints(r, old);
}

void CBaseObject::FitPartRect(RECT& r, const RECT& area, BOOL screen) {
    const int zoom = Zoom();
    // Each round of the loop overwrites m_rect, so the offsets of all states are measured from
    // this copy.
    const CRect old = m_rect;
    for (int s = 0; s < m_stateCount && s < kStates; ++s) {
        CString text = GetStateText(s, 0);
        CSize extent = GetTextExtent(text, GetFontSize(s));
        const LONGLONG w = extent.cx / zoom, h = extent.cy / zoom;
        LONGLONG dx = 0, dy = 0;
        if (!text.IsEmpty()) {
            const POINT pos = m_textPos[TextIndex(s)];
            dx = Span(old.left, pos.x);
            dy = Span(old.top, pos.y);
        }
        if (m_type == kAnimation) {
            // The frame only ever grows, in steps of 8: an offset of 10 and a text 40 wide need 50
            // and get 56. The cap is the largest multiple of 8 that fits a DWORD.
            if (dx + w > LONGLONG(m_frameWidth)) m_frameWidth = DWORD(std::min<LONGLONG>(RoundUp8(dx + w), 0xFFFFFFF8));
            if (dy + h > LONGLONG(m_frameHeight)) m_frameHeight = DWORD(std::min<LONGLONG>(RoundUp8(dy + h), 0xFFFFFFF8));
            if (r.right > area.right) {
                r.right = area.right;
                r.left = Saturate(LONGLONG(area.right) - LONG(m_frameWidth));
            }
            if (r.bottom > area.bottom) {
                r.bottom = area.bottom;
                r.top = Saturate(LONGLONG(area.bottom) - LONG(m_frameHeight));
            }
        } else if (m_type == kText || m_type == kNumericDisplay || m_type == kAsciiDisplay) {
            // These types have no box of their own: the rectangle is exactly the size of the text.
            r.right = Saturate(r.left + w);
            r.bottom = Saturate(r.top + h);
        } else {
            // The text keeps its relative place: an offset of 10 in a width of 40 becomes 20 when
            // the width is 80. If the text then sticks out, the box grows to a multiple of 8, so
            // 20 plus a text of 70 gives 96.
            LONGLONG width = Span(r.left, r.right), height = Span(r.top, r.bottom);
            const LONGLONG oldWidth = Span(old.left, old.right), oldHeight = Span(old.top, old.bottom);
            // The products stay inside 64 bits: each factor is below 2^32.
            if (oldWidth) dx = Saturate(Saturate(dx) * width / oldWidth);
            if (oldHeight) dy = Saturate(Saturate(dy) * height / oldHeight);
            if (dx + w > width) width = RoundUp8(dx + w);
            if (dy + h > height) height = RoundUp8(dy + h);
            r.right = Saturate(r.left + width);
            r.bottom = Saturate(r.top + height);
        }
        if (m_type != kAnimation) KeepInside(r, area);
        if (screen) {
            r.left /= zoom; r.top /= zoom; r.right /= zoom; r.bottom /= zoom;
        }
        // m_rect must be set before SetTextPos, which checks the text against it.
        m_rect = r;
        SetTextPos(Saturate(m_rect.left + dx), Saturate(m_rect.top + dy), s, 0);
        // Field types keep their one text in state 0, so further rounds would only repeat this
        // one.
        if (IsFieldType(m_type)) break;
    }
    if (!screen) RemapPoints(r, old);
}

void CBaseObject::PlaceNew(int left, int top, int right, int bottom, BYTE direction) {
    const int zoom = Zoom();
    RECT r{left, top, right, bottom};
    // The area is multiplied by zoom to match incoming corners in zoomed pixels.
    SetObjectRect(r, RECT{0, 0, 640 * zoom, 480 * zoom}, 1);
    // Set after SetObjectRect, so it replaces the text positions chosen during the fit.
    m_textPos.fill(POINT{left, top});
    m_drawStyle = direction;
}

// Scales each point's offset from the old corner and adds the new corner. Going from 10..50 to
// 20..100, a point at 30 lies 20 in, is scaled by 2 and lands on 60. An old side of zero length
// uses a factor of 1.
void CBaseObject::RemapPoints(const RECT& newRect, const RECT& oldRect) {
    const CRect from = ::IsRectEmpty(&oldRect) ? CRect(m_rect) : CRect(oldRect);
    const CRect to(newRect);
    const LONGLONG fromWidth = Span(from.left, from.right), fromHeight = Span(from.top, from.bottom);
    const float sx = fromWidth ? float(Span(to.left, to.right)) / float(fromWidth) : 1.0f;
    const float sy = fromHeight ? float(Span(to.top, to.bottom)) / float(fromHeight) : 1.0f;
    bool first = true;
    CRect bounds;
    for (POSITION pos = m_points.GetHeadPosition(); pos;) {
        auto* point = static_cast<CPointObject*>(m_points.GetNext(pos));
        point->x = Saturate(Truncate(sx * float(Span(from.left, point->x))) + to.left);
        point->y = Saturate(Truncate(sy * float(Span(from.top, point->y))) + to.top);
        if (first) {
            bounds = CRect(point->x, point->y, point->x, point->y);
            first = false;
        }
        bounds.left = std::min(bounds.left, point->x);
        bounds.top = std::min(bounds.top, point->y);
        bounds.right = std::max(bounds.right, point->x);
        bounds.bottom = std::max(bounds.bottom, point->y);
    }
    // Truncation can leave the points short of the requested rectangle, so these two types take
    // the true bounds. Without points m_rect is left alone.
    if (!first && (m_type == kPolygon || m_type == kAnimation)) m_rect = bounds;
}

// Splits a size code into a base font and a magnification; code 3 is base 1 doubled, so lines are
// 32 high. Codes above 7 count as 7.
void CBaseObject::SetFontMetrics(BYTE code) {
    static constexpr BYTE kBase[8] = {0, 1, 2, 1, 2, 1, 2, 2};
    static constexpr BYTE kMagnify[8] = {1, 1, 1, 2, 2, 4, 3, 4};
    const int i = std::min<int>(code, 7);
    m_baseFont = kBase[i];
    m_magnify = kMagnify[i];
}

// Returns zoomed pixels and leaves m_baseFont and m_magnify set for this font size. Only a
// carriage return starts a new line, and other control characters take no room. With base font 1
// at zoom 1, two letters, a return and one letter measure 16 by 32.
CSize CBaseObject::GetTextExtent(const CString& text, BYTE fontSize) {
    SetFontMetrics(fontSize);
    if (text.IsEmpty() || text == kEmptyTextMarker) return CSize(0, 0);
    const bool singleByteOnly = g_context.m_characterMode == 4;
    int widest = 0, lines = 1, singles = 0, doubles = 0;
    auto endLine = [&] {
        // Two single-width characters and one double-width character make 56 in base font 2 and 32
        // in the others.
        int width = m_baseFont == 2 ? 16 * singles + 24 * doubles : (singles + 2 * doubles) * 8;
        widest = std::max(widest, width);
        singles = doubles = 0;
    };
    const std::string& bytes = text.str();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 13) {
            endLine();
            ++lines;
        } else if (c >= 32 && (c <= 126 || singleByteOnly)) {
            ++singles;
        } else if (c >= 127) {
            ++doubles;
            // A double-width character takes the following byte with it, except a carriage return,
            // which must still end the line.
            if (i + 1 < bytes.size() && bytes[i + 1] != 13) ++i;
        }
    }
    endLine();
    static constexpr int kLineHeight[3] = {8, 16, 24};
    const int scale = m_magnify * Zoom();
    return CSize(widest * scale, lines * kLineHeight[m_baseFont] * scale);
}

void CBaseObject::CopyFrom(const CBaseObject& other) {
    m_frameWidth = other.m_frameWidth;
    m_frameHeight = other.m_frameHeight;
    m_type = other.m_type;
    m_stateCount = other.m_stateCount;
    m_selected = other.m_selected;
    m_grouped = other.m_grouped;
    m_groupRect = other.m_groupRect;
    m_groupNo = other.m_groupNo;
    m_rect = other.m_rect;
    m_filled = other.m_filled;
    m_fillColor = other.m_fillColor;
    m_penColor = other.m_penColor;
    m_fillPattern = other.m_fillPattern;
    m_backColor = other.m_backColor;
    m_penWidth = other.m_penWidth;
    m_penStyle = other.m_penStyle;
    m_drawStyle = other.m_drawStyle;
    m_stateText = other.m_stateText;
    m_textPos = other.m_textPos;
    m_fontSize = other.m_fontSize;
    m_textColor = other.m_textColor;
    m_textStyle = other.m_textStyle;
    m_scaleStyle = other.m_scaleStyle;
    m_scaleDivisions = other.m_scaleDivisions;
    m_scaleTickLength = other.m_scaleTickLength;
    m_bitmapLib = other.m_bitmapLib;
    m_bitmapNo = other.m_bitmapNo;
    m_usesLabel = other.m_usesLabel;
    if (m_type == kPolygon || m_type == kAnimation) {
        for (POSITION pos = other.m_points.GetHeadPosition(); pos;) {
            auto* from = static_cast<const CPointObject*>(other.m_points.GetNext(pos));
            // Points are duplicated because each object deletes its own. They are added to those
            // already held, so the target's list should be empty beforehand.
            m_points.AddTail(new CPointObject(from->x, from->y));
        }
    }
}

// Tells how many state records the stream holds, which can differ from the states in use. Writer
// and reader both ask here; a different answer on one side would shift every field that follows.
int CBaseObject::StoredStateCount(int version, bool inDocument, BYTE stateCount) const {
    if (!inDocument || (version < 27 && !hmi::IsCurrentFormat(version))) return kStates;
    if (version == 27) return stateCount;
    BYTE n = TypeInfo(m_type).storedStates;
    return n ? n : stateCount;
}

bool CBaseObject::HasTwoStates() const {
    return m_type == kSetBit || m_type == kSetWord || m_type == kFunctionKey;
}

bool CBaseObject::HasDegenerateRect() const {
    if (IsNonVisualType(m_type)) return false;
    const LONGLONG width = Span(m_rect.left, m_rect.right), height = Span(m_rect.top, m_rect.bottom);
    // Text needs at least 8 in both directions, while a line is degenerate only when both its
    // width and its height are zero.
    if (m_type == kText) return width < 8 || height < 8;
    if (m_type == kLine) return width == 0 && height == 0;
    return width == 0 || height == 0;
}

void CBaseObject::Serialize(CArchive& ar) {
    const int version = g_context.g_projectVersion;
    const bool inDocument = ar.m_pDocument != nullptr;
    if (ar.IsStoring()) {
        // The two-state types are written with the two states every reader
        // gives them, whatever count a decompiled or older object carries.
        const BYTE stateCount = HasTwoStates() ? BYTE(2) : m_stateCount;
        ar << m_type << m_objectId << stateCount << m_grouped;
        StoreRect(ar, m_groupRect);
        ar << m_groupNo;
        StoreRect(ar, m_rect);
        // Two values share this byte: the fill flag in the low four bits and the pinned flag in
        // bit 4. A filled, pinned object with m_filled 1 is written as 0x11, and the reader splits
        // it again.
        ar << BYTE((m_filled & 0x0F) | (m_pinned ? 0x10 : 0));
        ar << m_fillColor << m_penColor << m_fillPattern << m_backColor << m_penWidth << m_penStyle << m_drawStyle;
        const int count = std::min(StoredStateCount(version, inDocument, stateCount), int(kStates));
        for (int s = 0; s < count; ++s) {
            const StateRecord& r = m_states.Get(size_t(s));
            ar << r.text << r.fontSize << r.pos.x << r.pos.y << r.color << r.style;
        }
        if (m_type == kScale) ar << m_scaleStyle << m_scaleDivisions << m_scaleTickLength;
        ar << m_bitmapLib << m_bitmapNo;
        if (m_type == kPolygon || m_type == kAnimation) m_points.Serialize(ar);
        return;
    }
    BYTE fill;
    ar >> m_type >> m_objectId >> m_stateCount >> m_grouped;
    LoadRect(ar, m_groupRect);
    ar >> m_groupNo;
    LoadRect(ar, m_rect);
    ar >> fill;
    m_filled = fill & 0x0F;
    m_pinned = fill >> 4;
    ar >> m_fillColor >> m_penColor >> m_fillPattern >> m_backColor >> m_penWidth >> m_penStyle >> m_drawStyle;
    // These types always take two states, whatever count was stored (the
    // store writes them so).
    if (HasTwoStates()) m_stateCount = 2;
    // Taken before m_stateCount is limited, because the stream still holds a record for every
    // counted state and all of them must be read.
    const int count = StoredStateCount(version, inDocument, m_stateCount);
    // Old or damaged files may count more states than an object has; the
    // records beyond the last state are read and dropped.
    m_stateCount = BYTE(std::min<int>(m_stateCount, kStates));
    m_states.Reserve(size_t(std::min(count, int(m_stateCount))));
    StateRecord read;
    for (int s = 0; s < count; ++s) {
        ar >> read.text >> read.fontSize >> read.pos.x >> read.pos.y >> read.color >> read.style;
        if (s >= kStates) continue;
        // A state the object does not use is held only when its record
        // differs from the one the unused states share.
        const StateRecord& held = m_states.Get(size_t(s));
        if (s >= m_stateCount && read.text == held.text && read.fontSize == held.fontSize &&
            read.pos.x == held.pos.x && read.pos.y == held.pos.y && read.color == held.color && read.style == held.style)
            continue;
        StateRecord& record = m_states.Use(size_t(s));
        // The swap moves the text without copying it; the next read overwrites whatever is left in
        // read.
        std::swap(record.text, read.text);
        record.pos = read.pos;
        record.fontSize = read.fontSize;
        record.color = read.color;
        record.style = read.style;
    }
    if (m_type == kScale) ar >> m_scaleStyle >> m_scaleDivisions >> m_scaleTickLength;
    ar >> m_bitmapLib >> m_bitmapNo;
    if (m_type == kPolygon || m_type == kAnimation) SerializePoints(ar);
    // Done last, because the replacement rectangle is fitted round the state texts, which must
    // have been loaded by then.
    if (HasDegenerateRect()) {
        RECT r{1, 1, 2, 2};
        SetObjectRect(r, RECT{0, 0, 640, 480}, 0);
    }
}

// Reads a count and then the objects, asking for CPointObject by class because RemapPoints and
// CopyFrom cast without checking. A null entry throws. Points already added belong to the list, so
// they are freed with the object if a later read fails.
void CBaseObject::SerializePoints(CArchive& ar) {
    DeletePoints();
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        CObject* point = ar.ReadObject(RUNTIME_CLASS(CPointObject));
        if (!point) ar.ThrowArchiveException(CArchiveException::badIndex);
        m_points.AddTail(point);
    }
}
