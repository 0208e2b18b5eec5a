/*
 * Turns each drawing call into a line of text such as LineTo(10,20), stores it, then passes the
 * call on to CDC, which draws on a white image owned by the object. The helpers at the top format
 * single arguments, Call joins them into one entry, and Log stores the entry and runs the real
 * call. A depth counter shared by the overrides limits the list to outermost calls. Entries hold
 * the arguments as passed, not the results.
 */
#include "platform/gdi/crecordingdc.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/base/falsewarnings.h"

IMPLEMENT_DYNAMIC(CRecordingDC, CDC)

namespace {

// The longest result, RGB(255,255,255), is 16 characters and fits the buffer easily.
std::string Color(COLORREF c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

// Upper-case digits without leading zeros: 0x00CC0020 becomes 0xCC0020. Eight digits and the
// prefix are the longest case and fit the buffer.
std::string Hex(DWORD v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// A negative count reads up to the terminating zero; otherwise exactly count bytes are taken, so
// the caller must have that many. Null text gives null without quotes, which keeps it apart from
// the text "null". Quotes inside the text are not escaped.
std::string Quoted(LPCTSTR text, int count) {
    if (!text) return "null";
    const std::size_t n = count < 0 ? std::strlen(text) : std::size_t(count);
    HMI_LITERAL_JOIN(return "\"" + std::string(text, n) + "\"";)
}

// Writes the four edges, not a width and height: a 30 by 40 rectangle at (10,20) is (10,20,40,60).
std::string Rect(LPCRECT r) {
    if (!r) return "null";
    HMI_LITERAL_JOIN(return "(" + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
                            std::to_string(r->right) + "," + std::to_string(r->bottom) + ")";)
}

std::string Points(const POINT* points, int count) {
    std::string out = "[";
    // A null array or a count of zero or less gives []; two points give [(1,2),(3,4)].
    HMI_LITERAL_JOIN(for (int i = 0; points && i < count; ++i) {
        out += (i ? "," : "") + std::string("(") + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + ")";
    })
    return out + "]";
}

// Joins a name and its arguments into one entry: Call("MoveTo", 5, 7) gives MoveTo(5,7), and no
// arguments give empty brackets. The fold over the comma operator handles the arguments from left
// to right, so the entry keeps their order. What converts to std::string is inserted unchanged;
// the rest goes through std::to_string, so colours and flags must be formatted beforehand.
template <class... Args>
std::string Call(const char* name, const Args&... args) {
    std::string out = std::string(name) + "(";
    bool first = true;
    auto add = [&](const std::string& s) {
        if (!first) out += ",";
        out += s;
        first = false;
    };
    (add([&] {
         if constexpr (std::is_convertible_v<Args, std::string>)
             return std::string(args);
         else
             return std::to_string(args);
     }()),
     ...);
    return out + ")";
}

// The table is indexed by the style value, so its order must follow the PS_ constants from
// PS_SOLID to PS_INSIDEFRAME. The unsigned parameter makes the single upper check enough.
const char* PenStyleName(UINT style) {
    static const char* const names[] = {"PS_SOLID", "PS_DASH", "PS_DOT", "PS_DASHDOT", "PS_DASHDOTDOT", "PS_NULL", "PS_INSIDEFRAME"};
    return style < 7 ? names[style] : "?";
}

// An index not listed here is logged as "?", though SelectStockObject still passes the number
// itself on to CDC.
const char* StockName(int index) {
    switch (index) {
    case WHITE_BRUSH: return "WHITE_BRUSH";
    case LTGRAY_BRUSH: return "LTGRAY_BRUSH";
    case GRAY_BRUSH: return "GRAY_BRUSH";
    case DKGRAY_BRUSH: return "DKGRAY_BRUSH";
    case BLACK_BRUSH: return "BLACK_BRUSH";
    case NULL_BRUSH: return "NULL_BRUSH";
    case WHITE_PEN: return "WHITE_PEN";
    case BLACK_PEN: return "BLACK_PEN";
    case NULL_PEN: return "NULL_PEN";
    case SYSTEM_FONT: return "SYSTEM_FONT";
    case DEFAULT_GUI_FONT: return "DEFAULT_GUI_FONT";
    default: return "?";
    }
}

// The Describe overloads write an object's properties rather than its address, so equal objects
// give equal entries from run to run. A null pointer gives plain null. The text nests inside the
// outer call, as in SelectObject(CPen(PS_SOLID,1,RGB(0,0,0))).
std::string Describe(const CPen* pen) {
    if (!pen) return "null";
    const LOGPEN& p = pen->Log();
    return Call("CPen", std::string(PenStyleName(p.lopnStyle)), int(p.lopnWidth), Color(p.lopnColor));
}

std::string Describe(const CBrush* brush) {
    if (!brush) return "null";
    const LOGBRUSH& b = brush->Log();
    switch (b.lbStyle) {
    case BS_SOLID: return Call("CBrush", Color(b.lbColor));
    case BS_HATCHED: return Call("CBrush", std::string("hatch"), int(b.lbHatch), Color(b.lbColor));
    // The pattern's bitmap is not described, so two different pattern brushes give the same text.
    case BS_PATTERN: return Call("CBrush", std::string("pattern"));
    // Any other style ends up as CBrush(null), distinct from the bare null of a missing brush.
    default: return Call("CBrush", std::string("null"));
    }
}

// Only height, weight, italic and face name are shown; fonts that differ in another LOGFONT field
// read the same.
std::string Describe(const CFont* font) {
    if (!font) return "null";
    const LOGFONT& f = font->Log();
    HMI_LITERAL_JOIN(return Call("CFont", int(f.lfHeight), int(f.lfWeight), int(f.lfItalic),
                                 "\"" + std::string(f.lfFaceName) + "\"");)
}

std::string Describe(const CBitmap* bitmap) {
    BITMAP b;
    // A bitmap whose GetBitmap fails is described just like a null pointer. Otherwise size and
    // bits per pixel are given, never the contents.
    if (!bitmap || !bitmap->GetBitmap(&b)) return "null";
    return Call("CBitmap", int(b.bmWidth), int(b.bmHeight), int(b.bmBitsPixel));
}

}  // namespace

// Sizes below 1 are raised to 1, so 0 by 50 becomes 1 by 50 and the image is not a null QImage.
// CDC is handed the member's address, so drawing lands in m_image itself.
CRecordingDC::CRecordingDC(int width, int height) : m_image(std::max(1, width), std::max(1, height), QImage::Format_RGB32) {
    m_image.fill(0xFFFFFFFF);
    AttachImage(&m_image);
}

std::vector<std::string> CRecordingDC::CallsNamed(std::string_view name) const {
    std::vector<std::string> out;
    // The bracket makes the match cover the whole name: "Rect" finds no Rectangle entries. Matches
    // come back in the order they were recorded.
    const std::string prefix = std::string(name) + "(";
    for (const auto& c : m_calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

// Stores the entry before running the call, and only at depth 0. While the call runs the depth is
// at least 1, so an override reached from inside CDC still draws but adds no entry. The result of
// the call is handed back to the caller, and calls returning void work the same way.
template <class F>
auto CRecordingDC::Log(std::string entry, F&& call) {
    if (m_depth == 0) m_calls.push_back(std::move(entry));
    // The guard holds a reference, so it changes m_depth itself, and its destructor lowers the
    // count after the call returns or throws. Without that, one exception would silence all later
    // recording.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } guard(m_depth);
    return call();
}

CPen* CRecordingDC::SelectObject(CPen* pen) {
    // The CDC:: qualifier matters in all these overrides: an unqualified call would come back to
    // this method and recurse without end. The description is taken now, so later changes to the
    // pen do not alter the entry.
    return Log(Call("SelectObject", Describe(pen)), [&] { return CDC::SelectObject(pen); });
}
CBrush* CRecordingDC::SelectObject(CBrush* brush) {
    return Log(Call("SelectObject", Describe(brush)), [&] { return CDC::SelectObject(brush); });
}
CFont* CRecordingDC::SelectObject(CFont* font) {
    return Log(Call("SelectObject", Describe(font)), [&] { return CDC::SelectObject(font); });
}
CBitmap* CRecordingDC::SelectObject(CBitmap* bitmap) {
    return Log(Call("SelectObject", Describe(bitmap)), [&] { return CDC::SelectObject(bitmap); });
}
CGdiObject* CRecordingDC::SelectStockObject(int index) {
    return Log(Call("SelectStockObject", std::string(StockName(index))), [&] { return CDC::SelectStockObject(index); });
}
CPalette* CRecordingDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    // A palette is recorded by its number of entries only; null counts as 0, the same as a palette
    // not yet created.
    const int entries = palette ? palette->GetEntryCount() : 0;
    return Log(Call("SelectPalette", entries, int(forceBackground)), [&] { return CDC::SelectPalette(palette, forceBackground); });
}
UINT CRecordingDC::RealizePalette() {
    // An entry without arguments still carries its brackets, because CallsNamed looks for the name
    // followed by "(".
    return Log("RealizePalette()", [&] { return CDC::RealizePalette(); });
}
COLORREF CRecordingDC::SetTextColor(COLORREF color) {
    return Log(Call("SetTextColor", Color(color)), [&] { return CDC::SetTextColor(color); });
}
COLORREF CRecordingDC::SetBkColor(COLORREF color) {
    return Log(Call("SetBkColor", Color(color)), [&] { return CDC::SetBkColor(color); });
}
int CRecordingDC::SetBkMode(int mode) {
    // Any mode other than the two named ones is logged as "?" but passed on unchanged.
    return Log(Call("SetBkMode", std::string(mode == TRANSPARENT ? "TRANSPARENT" : mode == OPAQUE ? "OPAQUE" : "?")),
               [&] { return CDC::SetBkMode(mode); });
}
int CRecordingDC::SetROP2(int mode) {
    // The mode is logged as its plain number, as are those of SetPolyFillMode and SetMapMode.
    return Log(Call("SetROP2", mode), [&] { return CDC::SetROP2(mode); });
}
UINT CRecordingDC::SetTextAlign(UINT flags) {
    // Flags are combined bits, hence hexadecimal: a value of 24 reads 0x18.
    return Log(Call("SetTextAlign", Hex(flags)), [&] { return CDC::SetTextAlign(flags); });
}
int CRecordingDC::SetPolyFillMode(int mode) {
    return Log(Call("SetPolyFillMode", mode), [&] { return CDC::SetPolyFillMode(mode); });
}
CPoint CRecordingDC::SetBrushOrg(int x, int y) {
    return Log(Call("SetBrushOrg", x, y), [&] { return CDC::SetBrushOrg(x, y); });
}
int CRecordingDC::SetMapMode(int mode) {
    return Log(Call("SetMapMode", mode), [&] { return CDC::SetMapMode(mode); });
}
CPoint CRecordingDC::SetViewportOrg(int x, int y) {
    return Log(Call("SetViewportOrg", x, y), [&] { return CDC::SetViewportOrg(x, y); });
}
CPoint CRecordingDC::SetWindowOrg(int x, int y) {
    return Log(Call("SetWindowOrg", x, y), [&] { return CDC::SetWindowOrg(x, y); });
}
CSize CRecordingDC::SetWindowExt(int cx, int cy) {
    return Log(Call("SetWindowExt", cx, cy), [&] { return CDC::SetWindowExt(cx, cy); });
}
CSize CRecordingDC::SetViewportExt(int cx, int cy) {
    return Log(Call("SetViewportExt", cx, cy), [&] { return CDC::SetViewportExt(cx, cy); });
}
int CRecordingDC::SelectClipRgn(CRgn* region) {
    CRect box;
    // Only the bounding box is recorded, so an L-shaped region and the rectangle around it give
    // the same entry. A null region, or one whose box cannot be read, is logged as null; the &&
    // keeps GetRgnBox from being called on null.
    const std::string what = region && region->GetRgnBox(&box) != RGN_ERROR ? Rect(&box) : std::string("null");
    return Log(Call("SelectClipRgn", what), [&] { return CDC::SelectClipRgn(region); });
}
int CRecordingDC::IntersectClipRect(int left, int top, int right, int bottom) {
    return Log(Call("IntersectClipRect", left, top, right, bottom), [&] { return CDC::IntersectClipRect(left, top, right, bottom); });
}
// The returned number is not in the log; it shows up only if the caller later hands it to
// RestoreDC.
int CRecordingDC::SaveDC() {
    return Log("SaveDC()", [&] { return CDC::SaveDC(); });
}
BOOL CRecordingDC::RestoreDC(int savedDC) {
    return Log(Call("RestoreDC", savedDC), [&] { return CDC::RestoreDC(savedDC); });
}
// Coordinates are recorded as the caller gave them, with no mapping by the window or viewport
// settings applied.
CPoint CRecordingDC::MoveTo(int x, int y) {
    return Log(Call("MoveTo", x, y), [&] { return CDC::MoveTo(x, y); });
}
BOOL CRecordingDC::LineTo(int x, int y) {
    return Log(Call("LineTo", x, y), [&] { return CDC::LineTo(x, y); });
}
BOOL CRecordingDC::Polyline(const POINT* points, int count) {
    return Log(Call("Polyline", Points(points, count)), [&] { return CDC::Polyline(points, count); });
}
BOOL CRecordingDC::Polygon(const POINT* points, int count) {
    return Log(Call("Polygon", Points(points, count)), [&] { return CDC::Polygon(points, count); });
}
BOOL CRecordingDC::Rectangle(int left, int top, int right, int bottom) {
    return Log(Call("Rectangle", left, top, right, bottom), [&] { return CDC::Rectangle(left, top, right, bottom); });
}
BOOL CRecordingDC::Ellipse(int left, int top, int right, int bottom) {
    return Log(Call("Ellipse", left, top, right, bottom), [&] { return CDC::Ellipse(left, top, right, bottom); });
}
BOOL CRecordingDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
    return Log(Call("RoundRect", left, top, right, bottom, width, height),
               [&] { return CDC::RoundRect(left, top, right, bottom, width, height); });
}
// The bounding box comes first, then the start and end points; Pie and Chord use the same order.
BOOL CRecordingDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return Log(Call("Arc", left, top, right, bottom, xStart, yStart, xEnd, yEnd),
               [&] { return CDC::Arc(left, top, right, bottom, xStart, yStart, xEnd, yEnd); });
}
BOOL CRecordingDC::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return Log(Call("Pie", left, top, right, bottom, xStart, yStart, xEnd, yEnd),
               [&] { return CDC::Pie(left, top, right, bottom, xStart, yStart, xEnd, yEnd); });
}
BOOL CRecordingDC::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return Log(Call("Chord", left, top, right, bottom, xStart, yStart, xEnd, yEnd),
               [&] { return CDC::Chord(left, top, right, bottom, xStart, yStart, xEnd, yEnd); });
}
void CRecordingDC::FillRect(LPCRECT rect, CBrush* brush) {
    Log(Call("FillRect", Rect(rect), Describe(brush)), [&] { CDC::FillRect(rect, brush); });
}
void CRecordingDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    Log(Call("FillSolidRect", Rect(rect), Color(color)), [&] { CDC::FillSolidRect(rect, color); });
}
void CRecordingDC::FrameRect(LPCRECT rect, CBrush* brush) {
    Log(Call("FrameRect", Rect(rect), Describe(brush)), [&] { CDC::FrameRect(rect, brush); });
}
void CRecordingDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
    Log(Call("Draw3dRect", Rect(rect), Color(topLeft), Color(bottomRight)), [&] { CDC::Draw3dRect(rect, topLeft, bottomRight); });
}
// A null rectangle is logged as null and the pointer still goes on to CDC.
void CRecordingDC::InvertRect(LPCRECT rect) {
    Log(Call("InvertRect", Rect(rect)), [&] { CDC::InvertRect(rect); });
}
void CRecordingDC::DrawFocusRect(LPCRECT rect) {
    Log(Call("DrawFocusRect", Rect(rect)), [&] { CDC::DrawFocusRect(rect); });
}
COLORREF CRecordingDC::SetPixel(int x, int y, COLORREF color) {
    return Log(Call("SetPixel", x, y, Color(color)), [&] { return CDC::SetPixel(x, y, color); });
}
BOOL CRecordingDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    return Log(Call("PatBlt", x, y, width, height, Hex(rop)), [&] { return CDC::PatBlt(x, y, width, height, rop); });
}
BOOL CRecordingDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    // The source DC is left out of the entry, so copies from two different sources at the same
    // coordinates look alike. StretchBlt leaves it out too.
    return Log(Call("BitBlt", x, y, width, height, xSrc, ySrc, Hex(rop)),
               [&] { return CDC::BitBlt(x, y, width, height, src, xSrc, ySrc, rop); });
}
BOOL CRecordingDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                              int srcHeight, DWORD rop) {
    return Log(Call("StretchBlt", x, y, width, height, xSrc, ySrc, srcWidth, srcHeight, Hex(rop)),
               [&] { return CDC::StretchBlt(x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop); });
}
int CRecordingDC::StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                                const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    // Bits per pixel stand in for the image in the entry, 0 when there is no header. The pixel
    // data and usage are passed on but not recorded.
    const int depth = info ? info->bmiHeader.biBitCount : 0;
    return Log(Call("StretchDIBits", x, y, width, height, xSrc, ySrc, srcWidth, srcHeight, depth, Hex(rop)), [&] {
        return CDC::StretchDIBits(x, y, width, height, xSrc, ySrc, srcWidth, srcHeight, bits, info, usage, rop);
    });
}
int CRecordingDC::SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                                    UINT scanCount, const void* bits, const BITMAPINFO* info, UINT usage) {
    // Unlike StretchDIBits, this entry has no bit depth.
    return Log(Call("SetDIBitsToDevice", x, y, width, height, xSrc, ySrc, startScan, scanCount), [&] {
        return CDC::SetDIBitsToDevice(x, y, width, height, xSrc, ySrc, startScan, scanCount, bits, info, usage);
    });
}
BOOL CRecordingDC::TextOut(int x, int y, LPCTSTR text, int count) {
    // Only the counted part is recorded: "abcdef" with count 3 at (5,5) gives TextOut(5,5,"abc").
    return Log(Call("TextOut", x, y, Quoted(text, count)), [&] { return CDC::TextOut(x, y, text, count); });
}
int CRecordingDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
    // The rectangle is formatted before CDC runs, so the entry shows it as passed in even if the
    // call then changes it, as DT_CALCRECT does.
    return Log(Call("DrawText", Quoted(text, count), Rect(rect), Hex(format)), [&] { return CDC::DrawText(text, count, rect, format); });
}
