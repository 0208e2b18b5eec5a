// Painting services of the editor-wide context: pattern fills, library
// bitmaps and shapes of the open project, and the two built-in shape
// libraries drawn by rule (80 three-dimensional frames, 81 colour gradients).
#include <algorithm>
#include <array>

#include "formats/panelpalette.h"
#include "editor/model/dib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objectservices.h"
#include "platform/gdi/cbitmap.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/cpen.h"

namespace {

constexpr BYTE kNoLibrary = 100;
constexpr BYTE kFrameLibrary = 80;
constexpr BYTE kGradientLibrary = 81;
constexpr BYTE kLastFrameStyle = 7;
constexpr BYTE kLastGradientStyle = 16;

// The fill patterns 1..26: 8 rows top first, bit 7 the leftmost pixel; a set
// bit takes the first colour.
constexpr std::array<std::array<BYTE, 8>, 26> kPatterns = {{
    {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xF7},
    {0xFF, 0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7},
    {0xFF, 0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB},
    {0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE},
    {0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55},
    {0xAA, 0x55, 0xBA, 0x55, 0xAA, 0x55, 0xAB, 0x55},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0x88, 0x55, 0x22, 0x55, 0x88, 0x55, 0x22, 0x55},
    {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88},
    {0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88},
    {0x08, 0x00, 0x80, 0x00, 0x08, 0x00, 0x80, 0x00},
    {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x08},
    {0xEE, 0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD},
    {0x77, 0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB},
    {0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC},
    {0x99, 0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC},
    {0x8F, 0xC7, 0xE3, 0xF1, 0xF8, 0x7C, 0x3E, 0x1F},
    {0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E},
    {0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB, 0xBB},
    {0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF},
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},
    {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF},
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0xFD, 0xFB, 0xF3, 0xED, 0xDE, 0x3F, 0x7F, 0xFE},
    {0xDF, 0xDF, 0x00, 0xFD, 0xFD, 0xFD, 0x00, 0xDF},
}};

// Draws inclusive runs of one pixel width in palette colours, each with a
// solid one-pixel pen.
class RunPainter {
public:
    RunPainter(CDC* dc, const CEditorContext& context) : m_dc(dc), m_context(context) {}
    ~RunPainter() {
        if (m_oldPen) m_dc->SelectObject(m_oldPen);
    }

    // A vertical run at x from y0 to y1, both included; nothing when y1 < y0.
    void Column(int x, int y0, int y1, WORD color) {
        if (y1 < y0) return;
        Use(color);
        m_dc->MoveTo(x, y0);
        m_dc->LineTo(x, y1 + 1);
    }
    void Row(int y, int x0, int x1, WORD color) {
        if (x1 < x0) return;
        Use(color);
        m_dc->MoveTo(x0, y);
        m_dc->LineTo(x1 + 1, y);
    }

private:
    void Use(WORD color) {
        if (m_hasPen && color == m_color) return;
        CPen& pen = m_pens[m_next];
        m_next ^= 1;
        pen.DeleteObject();
        pen.CreatePen(PS_SOLID, 1, m_context.PaletteColor(color));
        CPen* old = m_dc->SelectObject(&pen);
        if (!m_oldPen) m_oldPen = old;
        m_color = color;
        m_hasPen = true;
    }

    CDC* m_dc;
    const CEditorContext& m_context;
    // Two pens, so the one selected is never the one being remade.
    CPen m_pens[2];
    int m_next = 0;
    CPen* m_oldPen = nullptr;
    WORD m_color = 0;
    bool m_hasPen = false;
};

// A colour index k steps down the base colour's ramp; below 0 it becomes a
// 16-bit value above 255, which paints palette entry 0.
WORD Shade(BYTE base, int k) { return WORD(int(base) - k); }

// Raised and sunken frames of depth 0..3: per ring the colour steps of its
// top-left and bottom-right halves (-1: not drawn), then the inset of the
// fill from the left, top, right and bottom.
struct FrameLook {
    std::array<std::array<int, 2>, 4> rings;
    int ringCount;
    std::array<int, 4> fill;
};

constexpr FrameLook kRaised[4] = {
    {{{{0, 7}}}, 1, {1, 1, 1, 1}},
    {{{{0, 7}, {-1, 6}}}, 2, {1, 1, 2, 2}},
    {{{{0, 7}, {1, 6}, {-1, 5}}}, 3, {2, 2, 3, 3}},
    {{{{0, 7}, {1, 6}, {2, 5}, {-1, 5}}}, 4, {3, 3, 4, 4}},
};
constexpr FrameLook kSunken[4] = {
    {{{{7, 0}}}, 1, {1, 1, 1, 1}},
    {{{{7, 0}, {-1, 1}}}, 2, {1, 1, 2, 2}},
    {{{{7, 0}, {6, 1}, {5, -1}}}, 3, {3, 3, 2, 2}},
    {{{{7, 0}, {6, 1}, {5, 2}, {-1, 3}}}, 4, {3, 3, 4, 4}},
};

enum class Ramp { kDown, kUp, kValley, kRidge };

// The colour of line i of a ramp over n lines; false for a line past the
// ramp's end (those pixels are left alone).
bool RampColor(Ramp ramp, BYTE base, int n, int i, WORD& color) {
    const int bands = ramp == Ramp::kDown || ramp == Ramp::kUp ? 8 : 16;
    const int per = n / bands;
    if (per <= 0 || i < 0 || i >= bands * per) return false;
    const int k = i / per;
    switch (ramp) {
    case Ramp::kDown: color = Shade(base, k); break;
    case Ramp::kUp: color = Shade(base, 7 - k); break;
    case Ramp::kValley: color = Shade(base, std::min(k, 15 - k)); break;
    case Ramp::kRidge: color = Shade(base, 7 - std::min(k, 15 - k)); break;
    }
    return true;
}

void DrawFrame(CEditorContext& context, CDC* dc, int left, int top, int right, int bottom, BYTE style, BYTE state,
               BYTE base) {
    const int depth = style & 3;
    const bool raised = (style < 4) == (state == 0);
    const FrameLook& look = raised ? kRaised[depth] : kSunken[depth];
    {
        RunPainter runs(dc, context);
        for (int k = 0; k < look.ringCount; ++k) {
            const int l = left + k, t = top + k, r = right - k, b = bottom - k;
            if (const int c = look.rings[k][0]; c >= 0) {
                runs.Column(l, t, b, Shade(base, c));
                runs.Row(t, l, r, Shade(base, c));
            }
            if (const int c = look.rings[k][1]; c >= 0) {
                runs.Column(r, t, b, Shade(base, c));
                runs.Row(b, l, r, Shade(base, c));
            }
        }
    }
    const RECT inner{left + look.fill[0], top + look.fill[1], right - look.fill[2], bottom - look.fill[3]};
    context.FillShapePattern(dc, inner, 0, Shade(base, 3), Shade(base, 3), 3, nullptr, 0);
}

// The part of column j (or row s) of an N x N square that lies in its
// triangle: the first min(j - 1, N - 1 - j) + 1 cells from the edge.
int TriangleReach(int j, int n) { return std::min(j - 1, n - 1 - j); }

void DrawGradient(CEditorContext& context, CDC* dc, int L, int T, int R, int B, BYTE style, BYTE f) {
    const int W = R - L + 1, H = B - T + 1;
    if (W <= 0 || H <= 0) return;
    RunPainter runs(dc, context);
    WORD c;
    if (style <= 7) {
        static constexpr Ramp kRamps[4] = {Ramp::kDown, Ramp::kUp, Ramp::kValley, Ramp::kRidge};
        const Ramp ramp = kRamps[style & 3];
        if (style < 4) {
            for (int y = T; y <= B; ++y)
                if (RampColor(ramp, f, H, y - T, c)) runs.Row(y, L, R, c);
        } else {
            for (int x = L; x <= R; ++x)
                if (RampColor(ramp, f, W, x - L, c)) runs.Column(x, T, B, c);
        }
        return;
    }
    const int n = std::min(W, H);
    if (style <= 11) {
        // Each index i is an L of a row and a column meeting at the corner's
        // diagonal.
        const bool fromLeft = style == 8 || style == 10, fromTop = style == 8 || style == 9;
        for (int i = 0; i < n; ++i) {
            if (!RampColor(Ramp::kRidge, f, n, i, c)) continue;
            const int x = fromLeft ? L + i : R - i, y = fromTop ? T + i : B - i;
            runs.Row(y, fromLeft ? x : L, fromLeft ? R : x, c);
            runs.Column(x, fromTop ? y : T, fromTop ? B : y, c);
        }
        return;
    }
    const int N = n / 16 * 16;
    if (N == 0) return;
    const int L0 = L + (W - N) / 2, T0 = T + (H - N) / 2;
    auto ridge = [&](int i) {
        WORD color = 0;
        RampColor(Ramp::kRidge, f, n, i, color);
        return color;
    };
    switch (style) {
    case 12:  // square on the bottom edge, centred across
        for (int y = B - N + 1; y <= B; ++y) runs.Row(y, L, R, ridge(B - y));
        for (int j = 0; j < N; ++j) runs.Column(L0 + j, T, B - N + 1 + TriangleReach(j, N), ridge(j));
        break;
    case 13:  // square on the top edge
        for (int y = T; y < T + N; ++y) runs.Row(y, L, R, ridge(y - T));
        for (int j = 0; j < N; ++j) runs.Column(L0 + j, T + N - 1 - TriangleReach(j, N), B, ridge(j));
        break;
    case 14:  // square on the left edge, centred top to bottom
        for (int x = L; x < L + N; ++x) runs.Column(x, T, B, ridge(x - L));
        for (int s = 0; s < N; ++s) runs.Row(T0 + s, L + N - 1 - TriangleReach(s, N), R, ridge(s));
        break;
    case 15:  // square on the right edge
        for (int x = R - N + 1; x <= R; ++x) runs.Column(x, T, B, ridge(R - x));
        for (int s = 0; s < N; ++s) runs.Row(T0 + s, L, R - N + 1 + TriangleReach(s, N), ridge(s));
        break;
    default:  // 16: square in the middle, triangles both sides
        for (int j = 0; j < N; ++j) runs.Column(L0 + j, T, B, ridge(j));
        for (int s = 0; s < N; ++s) {
            runs.Row(T0 + s, L, L0 + TriangleReach(s, N), ridge(s));
            runs.Row(T0 + s, L0 + N - 1 - TriangleReach(s, N), R, ridge(s));
        }
        break;
    }
}

}  // namespace

void CEditorContext::FillShapePattern(CDC* dc, RECT rect, BYTE pattern, WORD color1, WORD color2, BYTE kind,
                                      POINT* points, int count) {
    if (!dc) return;
    dc->SetBkMode(TRANSPARENT);
    CPen pen(PS_SOLID, 1, PaletteColor(color1));
    CBrush brush;
    CBitmap bits;
    // A pattern number beyond the table fills with the first colour.
    if (pattern == 0 || pattern > kPatterns.size()) {
        brush.CreateSolidBrush(PaletteColor(color1));
    } else {
        dc->SetBkColor(PaletteColor(color1));
        dc->SetTextColor(PaletteColor(color2));
        // Monochrome rows are padded to 16 bits.
        BYTE rows[16] = {};
        for (int y = 0; y < 8; ++y) rows[y * 2] = kPatterns[pattern - 1][size_t(y)];
        bits.CreateBitmap(8, 8, 1, 1, rows);
        brush.CreatePatternBrush(&bits);
    }
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    switch (kind) {
    case 3: dc->Rectangle(rect.left, rect.top, rect.right + 1, rect.bottom + 1); break;
    case 4: dc->Ellipse(rect.left, rect.top, rect.right + 1, rect.bottom + 1); break;
    case 6:
        if (points && count > 0) dc->Polygon(points, count);
        break;
    default: break;
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SetBkMode(OPAQUE);
}

void CEditorContext::DrawLibraryBitmap(CDC* dc, RECT rect, BYTE library, BYTE group, BYTE state, WORD color) {
    if (!dc || library == kNoLibrary) return;
    if (library >= kFrameLibrary) {
        DrawBuiltinShape(dc, rect.left, rect.top, rect.right, rect.bottom, library, group, state, BYTE(color));
        return;
    }
    CObjectProject* project = hmi::ActiveObjectProject();
    CDIB* bitmap = project ? project->GetLibraryBitmap(library, group, state) : nullptr;
    if (!bitmap) return;
    const bool grey = hmi::palette::IsGreyModel(GetActiveModelCode());
    if (grey) bitmap->MapToModelPalette();
    bitmap->Draw(dc, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    if (grey) bitmap->RestoreColors();
}

void CEditorContext::DrawLibraryShape(CDC* dc, RECT rect, BYTE library, BYTE shape, BYTE state, WORD color) {
    if (!dc || library == kNoLibrary) return;
    if (library >= kFrameLibrary) {
        DrawBuiltinShape(dc, rect.left, rect.top, rect.right, rect.bottom, library, shape, state, BYTE(color));
        return;
    }
    if (CObjectProject* project = hmi::ActiveObjectProject()) project->DrawLibraryShape(dc, rect, library, shape, state);
}

void CEditorContext::DrawBuiltinShape(CDC* dc, int left, int top, int right, int bottom, BYTE library, BYTE style,
                                      BYTE state, BYTE color) {
    if (!dc) return;
    if (library == kFrameLibrary && style <= kLastFrameStyle && state <= 1)
        DrawFrame(*this, dc, left, top, right, bottom, style, state, color);
    else if (library == kGradientLibrary && style <= kLastGradientStyle && state == 0)
        DrawGradient(*this, dc, left, top, right, bottom, style, color);
}
