// A device context that logs every drawing call with its arguments, for
// tests of painting rules, and draws as well into a surface of its own, so
// measuring and reading pixels keep working. Calls made by another call
// (FillSolidRect setting the background colour, LineTo drawing a polyline)
// are not logged separately.
#pragma once

#include <QImage>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/cdc.h"

// Puts a log in front of the CDC drawing interface: each override below stands for one call that
// can leave an entry in m_calls, while the drawing itself goes to m_image. Log is the shared step
// that takes a finished entry and a callable, and m_depth tells it whether another logged call is
// already running. A test draws through the class, then reads Calls, CallsNamed or Picture, with
// ClearCalls separating one phase from the next. The using declarations matter because overriding
// one overload hides its namesakes in CDC, and without them calls using the other argument forms
// would not compile.
class CRecordingDC : public CDC {
    DECLARE_DYNAMIC(CRecordingDC)

public:
    // The surface starts white.
    explicit CRecordingDC(int width = 64, int height = 64);

    // Entries like "Rectangle(10,10,50,30)" or "SetTextColor(RGB(255,0,0))".
    const std::vector<std::string>& Calls() const { return m_calls; }
    // The entries of one member, e.g. CallsNamed("TextOut").
    std::vector<std::string> CallsNamed(std::string_view name) const;
    // Empties the log only. Pixels already in m_image stay, so a test that reads the picture
    // afterwards still sees the earlier drawing.
    void ClearCalls() { m_calls.clear(); }
    // Returns the live surface, not a snapshot, so later drawing shows through the reference. Copy
    // the QImage to compare the picture before and after a call.
    const QImage& Picture() const { return m_image; }

    using CDC::Arc;
    using CDC::Chord;
    using CDC::Draw3dRect;
    using CDC::DrawText;
    using CDC::Ellipse;
    using CDC::FillSolidRect;
    using CDC::IntersectClipRect;
    using CDC::LineTo;
    using CDC::MoveTo;
    using CDC::Pie;
    using CDC::Rectangle;
    using CDC::RoundRect;
    using CDC::SelectObject;
    using CDC::SetBrushOrg;
    using CDC::SetPixel;
    using CDC::SetViewportExt;
    using CDC::SetViewportOrg;
    using CDC::SetWindowExt;
    using CDC::SetWindowOrg;
    using CDC::TextOut;

    // A bare nullptr converts equally well to each of these pointer types, so such a call is
    // ambiguous; pass a typed pointer to choose the overload.
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    CFont* SelectObject(CFont* font) override;
    CBitmap* SelectObject(CBitmap* bitmap) override;
    CGdiObject* SelectStockObject(int index) override;
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground) override;
    UINT RealizePalette() override;
    COLORREF SetTextColor(COLORREF color) override;
    COLORREF SetBkColor(COLORREF color) override;
    int SetBkMode(int mode) override;
    int SetROP2(int mode) override;
    UINT SetTextAlign(UINT flags) override;
    int SetPolyFillMode(int mode) override;
    CPoint SetBrushOrg(int x, int y) override;
    int SetMapMode(int mode) override;
    CPoint SetViewportOrg(int x, int y) override;
    CPoint SetWindowOrg(int x, int y) override;
    CSize SetWindowExt(int cx, int cy) override;
    CSize SetViewportExt(int cx, int cy) override;
    int SelectClipRgn(CRgn* region) override;
    int IntersectClipRect(int left, int top, int right, int bottom) override;
    int SaveDC() override;
    BOOL RestoreDC(int savedDC) override;
    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const POINT* points, int count) override;
    BOOL Polygon(const POINT* points, int count) override;
    // Only the form with four coordinates is overridden. Other forms made visible by the using
    // declarations reach the log only if they end in one of these virtual calls.
    BOOL Rectangle(int left, int top, int right, int bottom) override;
    BOOL Ellipse(int left, int top, int right, int bottom) override;
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height) override;
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void FillRect(LPCRECT rect, CBrush* brush) override;
    void FillSolidRect(LPCRECT rect, COLORREF color) override;
    void FrameRect(LPCRECT rect, CBrush* brush) override;
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) override;
    void InvertRect(LPCRECT rect) override;
    void DrawFocusRect(LPCRECT rect) override;
    COLORREF SetPixel(int x, int y, COLORREF color) override;
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) override;
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                    DWORD rop) override;
    int StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                      const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) override;
    int SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan, UINT scanCount,
                          const void* bits, const BITMAPINFO* info, UINT usage) override;
    BOOL TextOut(int x, int y, LPCTSTR text, int count) override;
    // An entry is a complete string before Log runs the call, so it cannot contain the returned
    // height or anything the call writes back through rect.
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) override;

private:
    // Logs the entry unless another logged call is running, then runs it.
    template <class Call>
    auto Log(std::string entry, Call&& call);

    // Constructed after the CDC base and destroyed before it, so neither the base constructor nor
    // the base destructor may touch this surface.
    QImage m_image;
    // Entries stay in call order. Calls returns this vector by reference, so a caller needing the
    // entries after ClearCalls must copy them first.
    std::vector<std::string> m_calls;
    int m_depth = 0;
};
