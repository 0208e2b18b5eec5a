// Painting that drawings and parts share: selection handles, the pinned
// marker, texts in the panel fonts and the small arithmetic helpers of the
// drawing code.
#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/model/baseobject.h"
#include "editor/model/coordinates.h"
#include "editor/model/dib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/paintsupport.h"
#include "platform/gdi/cbitmap.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cpen.h"

namespace {

// Pixels a selection handle extends outward from the corner of the box.
constexpr int kHandleReach = 5;
constexpr COLORREF kPinnedColor = RGB(255, 255, 0);
constexpr WORD kLightBackground = 135;

// Pixel size of a glyph cell. The widths are multiples of 8, so rows can be copied byte by byte.
struct GlyphGeometry {
    int width;
    int height;
};
// Indexed by the kind given to DrawGlyph: 0 to 2 are the single-byte cells of the base fonts, 3
// and 4 the double-byte cells of fonts 1 and 2.
constexpr GlyphGeometry kGlyphs[5] = {{8, 8}, {8, 16}, {16, 24}, {16, 16}, {24, 24}};

// Line heights and single-byte advances of the base fonts 0, 1, 2.
constexpr int kLineHeight[3] = {8, 16, 24};
// Unscaled pixels; callers multiply by the magnification and the zoom.
constexpr int kAdvance[3] = {8, 8, 16};

// Character mode 4 turns 127 to 255 into single bytes as well, so no byte starts a pair there.
// Control codes below 32 are not single bytes in any mode.
bool IsSingleByte(unsigned char c) { return c >= 32 && (c <= 126 || g_context.m_characterMode == 4); }

// Single- and double-byte character counts of line `line` of the text, by the
// rule the text extent uses.
void CountLine(const std::string& bytes, int line, int& singles, int& doubles) {
    singles = doubles = 0;
    int current = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 13) {
            // A carriage return ends a line, and counting stops once the wanted line is over. A
            // line number past the end of the text leaves both counts at 0.
            if (++current > line) return;
        } else if (current != line) {
            if (c >= 127 && !IsSingleByte(c) && i + 1 < bytes.size() && bytes[i + 1] != 13) ++i;
        } else if (IsSingleByte(c)) {
            ++singles;
        } else if (c >= 127) {
            ++doubles;
            // The second byte belongs to the pair and is not counted. A carriage return is never
            // taken as a second byte, so a lead byte at the end of a line cannot swallow the line
            // break.
            if (i + 1 < bytes.size() && bytes[i + 1] != 13) ++i;
        }
    }
}

}  // namespace

// Fixed-point sine, cut toward zero rather than rounded. The constant is slightly below pi, so 30
// degrees lands just under 0.5 and gives 4999, not 5000.
int CBaseObject::SinX10000(double degrees) {
    return int(std::trunc(std::sin(degrees * 3.1415926535 / 180.0) * 10000.0));
}

// Same scale and truncation as the sine; 60 degrees lands just above 0.5 here and gives 5000.
int CBaseObject::CosX10000(double degrees) {
    return int(std::trunc(std::cos(degrees * 3.1415926535 / 180.0) * 10000.0));
}

// Integer Newton iteration that starts at n / 2 and stops when the estimate no longer falls, which
// gives the root rounded down. For 25 the estimates are 12, 7 and 5. Values up to 1, negative ones
// included, are returned unchanged, which also keeps the division away from zero.
LONGLONG CBaseObject::IntSqrt(LONGLONG n) {
    if (n <= 1) return n;
    LONGLONG r = n / 2;
    while ((r + n / r) / 2 < r) r = (r + n / r) / 2;
    return r;
}

// Builds the four corners of a thick line by moving both end points sideways along the line's
// normal. A line without length has no normal, so the answer is FALSE and the corners are left
// untouched.
BOOL CBaseObject::ThickLineCorners(int left, int top, int right, int bottom, POINT* corners) const {
    // Styles 0 and 1 run from top left to bottom right, the others from top right to bottom left.
    const bool down = m_drawStyle <= 1;
    const POINT s = down ? POINT{left, top} : POINT{right, top};
    const POINT e = down ? POINT{right, bottom} : POINT{left, bottom};
    // Differences and squares are taken in 64 bits because the squares of large coordinates
    // overflow int.
    const LONGLONG dx = LONGLONG(e.x) - s.x, dy = LONGLONG(e.y) - s.y;
    const LONGLONG length = IntSqrt(dx * dx + dy * dy);
    if (length == 0) return FALSE;
    const LONGLONG w = LONGLONG(m_penWidth) - 1;
    // The normal swaps the two differences, and adding half the length rounds to the nearest
    // pixel. With dx 30, dy 40 and pen width 6, the length is 50 and w is 5, so px is (200 + 25) /
    // 50 = 4 and py is (150 + 25) / 50 = 3.
    const int px = int((std::llabs(dy) * w + length / 2) / length);
    const int py = int((std::llabs(dx) * w + length / 2) / length);
    // An odd offset cannot be halved evenly; the larger part goes to the first two corners. An
    // offset of 3 splits into 1 and 2.
    const int hx = px / 2, hy = py / 2, tx = px - hx, ty = py - hy;
    // The sideways step must be at right angles to the line: when both differences have the same
    // sign, x and y move in opposite directions, otherwise in the same one. The corners go round
    // the outline, so they can be used as a polygon.
    if (dx != 0 && (dy == 0 || (dx > 0) == (dy > 0))) {
        corners[0] = {s.x - tx, s.y + ty};
        corners[1] = {e.x - tx, e.y + ty};
        corners[2] = {e.x + hx, e.y - hy};
        corners[3] = {s.x + hx, s.y - hy};
    } else {
        corners[0] = {s.x + tx, s.y + ty};
        corners[1] = {e.x + tx, e.y + ty};
        corners[2] = {e.x - hx, e.y - hy};
        corners[3] = {s.x - hx, s.y - hy};
    }
    return TRUE;
}

void CBaseObject::DrawPinnedMarker(CDC* dc, const RECT& screen) const {
    if (!m_pinned) return;
    CPen pen(PS_SOLID, 1, kPinnedColor);
    CPen* oldPen = dc->SelectObject(&pen);
    // The hollow brush keeps what is painted under the two circles visible.
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    dc->Ellipse(screen.right - 10, screen.top, screen.right, screen.top + 10);
    dc->Ellipse(screen.right - 7, screen.top + 3, screen.right - 3, screen.top + 7);
    // The pen is a local object and must leave the device context before it is destroyed.
    dc->SelectObject(oldPen);
    dc->SelectObject(static_cast<CBrush*>(oldBrush));
}

void CBaseObject::DrawHandles(CDC* dc, int) {
    // Red marks the dominant object and the members of the highlighted group; other handles take
    // black or white to contrast with the window background.
    const bool red = m_dominant || (m_grouped && LONGLONG(m_groupNo) == g_context.m_highlightedGroup);
    const bool light = g_context.m_windowBackColor == kLightBackground;
    CBrush redBrush(RGB(255, 0, 0));
    auto* oldPen = static_cast<CPen*>(dc->SelectStockObject(light ? BLACK_PEN : WHITE_PEN));
    CBrush* oldBrush = red ? dc->SelectObject(&redBrush)
                           : static_cast<CBrush*>(dc->SelectStockObject(light ? WHITE_BRUSH : BLACK_BRUSH));
    const CRect& box = m_grouped ? m_groupRect : m_rect;
    if (!hmi::IsNear(box)) return;
    const int zoom = Zoom();
    const LONG l = box.left * zoom, t = box.top * zoom, r = box.right * zoom, b = box.bottom * zoom;
    // Rectangle leaves out its right and bottom edges, so each handle overlaps the box by the
    // corner pixel and reaches five pixels outward.
    dc->Rectangle(l - kHandleReach, t - kHandleReach, l + 1, t + 1);
    dc->Rectangle(r - 1, t - kHandleReach, r + kHandleReach, t + 1);
    dc->Rectangle(r - 1, b - 1, r + kHandleReach, b + kHandleReach);
    dc->Rectangle(l - kHandleReach, b - 1, l + 1, b + kHandleReach);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);

    // Whether the handles painted so far all belong to one group.
    if (!m_grouped) {
        // One ungrouped object is enough to make the selection mixed. Otherwise the first group
        // seen is remembered and a later different group sets the flag.
        g_context.m_selMixed = 1;
    } else if (!g_context.m_selGroupSeen) {
        g_context.m_selGroupSeen = 1;
        g_context.m_selFirstGroup = int(m_groupNo);
    } else if (!g_context.m_selMixed && int(m_groupNo) != g_context.m_selFirstGroup) {
        g_context.m_selMixed = 1;
    }
}

// Finds where a line starts from its own width, so lines of one text are aligned independently.
// The advances must match those of DrawText.
int CBaseObject::LineStartX(RECT rect, const CString& text, BYTE align, int line) {
    int singles, doubles;
    CountLine(text.str(), line, singles, doubles);
    const int base = std::min<int>(m_baseFont, 2);
    // In font 2 a line of three single and one double character is 3 x 16 + 24 = 72 pixels wide
    // before scaling. In the smaller fonts a double character takes two 8-pixel cells.
    const int width = (base == 2 ? 16 * singles + 24 * doubles : (singles + 2 * doubles) * 8) * m_magnify * Zoom();
    if (align == 1) return rect.left + (rect.right - rect.left - width) / 2;
    if (align == 2) return rect.right - width;
    return rect.left;
}

// Paints one packed monochrome glyph in the palette colour and its background in the key colour
// that CompositeKeyed later leaves out.
void CBaseObject::DrawGlyph(CDC* dc, int x, int y, const BYTE* glyph, WORD color, int kind) {
    if (kind < 0 || kind > 4) return;
    const auto [w, h] = kGlyphs[kind];
    // Bitmap rows are padded to four bytes while the glyph's rows are packed. A 24-pixel row has 3
    // bytes but a stride of 4, so the buffer holds 24 rows of 4 bytes.
    const int rowBytes = w / 8, stride = (w + 31) / 32 * 4;
    BYTE bits[24 * 4] = {};
    // Bottom-up rows.
    for (int row = 0; row < h; ++row)
        for (int b = 0; b < rowBytes; ++b) bits[(h - 1 - row) * stride + b] = glyph[row * rowBytes + b];
    static thread_local BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{};
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biBitCount = 1;
    info.bmiHeader.biClrUsed = 2;
    const COLORREF ink = g_context.PaletteColor(color);
    const RGBQUAD inkQuad{GetBValue(ink), GetGValue(ink), GetRValue(ink), 0};
    const RGBQUAD keyQuad{200, 200, 200, 0};
    // Single-byte glyphs have their ink in the set bits, double-byte glyphs in the clear bits, so
    // the two palette entries change places.
    const bool inkIsSet = kind <= 2;
    info.bmiColors[0] = inkIsSet ? keyQuad : inkQuad;
    info.bmiColors[1] = inkIsSet ? inkQuad : keyQuad;
    const int scale = m_magnify * Zoom();
    dc->StretchDIBits(x, y, w * scale, h * scale, 0, 0, w, h, bits, &info, DIB_RGB_COLORS, SRCCOPY);
}

void CBaseObject::DrawText(CDC* dc, const CString& text, BYTE fontSize, int x, int y, WORD color, BYTE align,
                           BYTE bold, BYTE italic) {
    // The extent is the full block size; a text without width or height is not drawn.
    const CSize extent = GetTextExtent(text, fontSize);
    if (!dc || extent.cx <= 0 || extent.cy <= 0) return;
    // Only the part of the block the target can show is rendered.
    CRect visible;
    dc->GetClipBox(&visible);
    // A damaged project may place the text at the largest coordinates: the
    // block's far edges are computed wide and held to the coordinate range.
    const CRect block(x, y, hmi::Saturate(LONGLONG(x) + extent.cx), hmi::Saturate(LONGLONG(y) + extent.cy));
    if (!visible.IntersectRect(&visible, &block)) return;
    // Glyph positions are computed in the whole block and shifted by this offset into the smaller
    // picture. With the block at x = -40 and the clip box starting at 0, ox is 40 and a glyph at
    // 48 is drawn at 8.
    const int ox = visible.left - x, oy = visible.top - y;
    const int cx = visible.Width(), cy = visible.Height();

    CDC image;
    image.CreateCompatibleDC(dc);
    CBitmap picture;
    picture.CreateBitmap(cx, cy, 1, 32, nullptr);
    image.SelectObject(&picture);
    // Whatever no glyph covers keeps the key colour and so stays transparent.
    image.FillSolidRect(0, 0, cx, cy, CDIB::kTransparentColor);

    const int base = std::min<int>(m_baseFont, 2);
    const int scale = m_magnify * Zoom();
    // Texts that do not come from a label use language 0.
    const int language = m_usesLabel ? g_context.m_currentLanguage : 0;
    const RECT whole{0, 0, extent.cx, extent.cy};
    const std::string& bytes = text.str();
    int line = 0;
    int px = LineStartX(whole, text, align, 0), py = 0;
    BYTE glyph[72];
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 13) {
            // Each line is aligned anew within the whole block, not within its visible part.
            px = LineStartX(whole, text, align, ++line);
            py += kLineHeight[base] * scale;
        } else if (IsSingleByte(c) || (c >= 127 && base == 0)) {
            // In the 8-pixel font a double-byte lead byte is drawn alone.
            if (base == 0) g_context.ReadGlyph8(c, glyph);
            else if (base == 1) g_context.ReadGlyph16(c, glyph);
            else g_context.ReadGlyph24(c, glyph);
            DrawGlyph(&image, px - ox, py - oy, glyph, color, base);
            px += kAdvance[base] * scale;
        } else if (c >= 127) {
            CString pair(static_cast<char>(c));
            // A lead byte before a line break or at the end of the text is rendered alone, as
            // CountLine counts it.
            if (i + 1 < bytes.size() && bytes[i + 1] != 13) pair += bytes[++i];
            const int size = base == 1 ? 16 : 24;
            g_context.RenderGlyphBitmap(pair, glyph, size, bold, italic, language, 0);
            DrawGlyph(&image, px - ox, py - oy, glyph, color, base == 1 ? 3 : 4);
            px += size * scale;
        }
    }
    hmi::CompositeKeyed(dc, visible.left, visible.top, cx, cy, image);
}
