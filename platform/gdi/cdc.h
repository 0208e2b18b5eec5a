// A device context drawing into a QImage with the host window system's pixel
// rules: no antialiasing; rectangles and ellipses leave out their right
// column and bottom row; LineTo leaves out its last pixel; pens and brushes
// mix with the destination by the R2_* mode; block transfers combine
// pattern, source and destination by a ternary raster operation and convert
// monochrome bitmaps by the text and background colours.
//
// A context draws into a caller's image (the window layer's backing store),
// into a bitmap selected into a memory context (CreateCompatibleDC), or into
// printer pages (CPrinterDC). The drawing members are virtual so that a
// recording context (CRecordingDC) can log them.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <vector>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/gdi/cbitmap.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cfont.h"
#include "platform/gdi/cpalette.h"
#include "platform/gdi/cpen.h"
#include "platform/gdi/crgn.h"
#include "platform/gdi/gdidefs.h"
#include "platform/gdi/surface.h"

namespace hmi::gdi {
class Coverage;
struct DevRect;
struct DevPoint;
}  // namespace hmi::gdi

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)

public:
    // An empty context; CreateCompatibleDC or AttachImage gives it a surface.
    CDC();
    // Draws into the caller's image, which must outlive the context; it is
    // converted to Format_RGB32 when it has another format.
    explicit CDC(QImage* target);
    ~CDC() override;

    // A memory context holding a 1 x 1 monochrome bitmap until a bitmap is
    // selected into it. The argument only names the compatible device.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL AttachImage(QImage* target);
    BOOL DeleteDC();
    const void* GetSafeHdc() const;
    // Whether drawing lands in a monochrome bitmap.
    bool IsMonochrome() const;
    BOOL IsPrinting() const { return m_printing; }
    // Device pixels per logical pixel (a whole number, 1 by default): a
    // window surface on a screen of higher pixel density. Coordinates, clip
    // rectangles, fonts, pens wider than one pixel and blits scale by it; a
    // one-pixel pen stays one device pixel wide. Text extents, the clip box
    // and LPtoDP/DPtoLP stay in logical (client) pixels.
    void SetDeviceScale(int scale);
    int GetDeviceScale() const { return m_deviceScale; }

    // Drawing objects. The previous object is returned; for a region the
    // kind of the new clip region.
    virtual CPen* SelectObject(CPen* pen);
    virtual CBrush* SelectObject(CBrush* brush);
    virtual CFont* SelectObject(CFont* font);
    virtual CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* region) { return SelectClipRgn(region); }
    virtual CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const { return m_state.penObject; }
    CBrush* GetCurrentBrush() const { return m_state.brushObject; }
    CFont* GetCurrentFont() const { return m_state.fontObject; }
    CBitmap* GetCurrentBitmap() const { return m_state.bitmapObject; }
    virtual CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    // Surfaces are true-colour: realising maps nothing and reports the
    // entries of the selected palette.
    virtual UINT RealizePalette();

    // Attributes.
    virtual COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    virtual COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    virtual int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    virtual int SetROP2(int mode);
    int GetROP2() const { return m_state.rop2; }
    virtual UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const { return m_state.textAlign; }
    virtual int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_state.polyFillMode; }
    // The brush origin is in device pixels.
    virtual CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT pt) { return SetBrushOrg(pt.x, pt.y); }
    CPoint GetBrushOrg() const { return m_state.brushOrg; }
    // Stretching always keeps the nearest source pixel.
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }

    // Mapping: device = (logical - window origin) x viewport extent / window
    // extent + viewport origin; the extents count only outside MM_TEXT.
    virtual int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT pt) { return SetViewportOrg(pt.x, pt.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }
    virtual CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT pt) { return SetWindowOrg(pt.x, pt.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint GetWindowOrg() const { return m_state.windowOrg; }
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const { return m_state.windowExt; }
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const { return m_state.viewportExt; }
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(LPSIZE size) const;

    // Clipping: one rectangle in device coordinates. A null region removes it.
    virtual int SelectClipRgn(CRgn* region);
    virtual int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    // The visible part of the surface in logical coordinates.
    int GetClipBox(LPRECT rect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT rect) const;

    // The whole drawing state, objects and surface included. RestoreDC(-1)
    // takes back the last SaveDC; RestoreDC(n) goes back to the state that
    // SaveDC numbered n, dropping the ones saved after it.
    virtual int SaveDC();
    virtual BOOL RestoreDC(int savedDC);

    // Lines and figures, with the selected pen and brush.
    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT pt) { return MoveTo(pt.x, pt.y); }
    virtual BOOL LineTo(int x, int y);
    BOOL LineTo(POINT pt) { return LineTo(pt.x, pt.y); }
    CPoint GetCurrentPosition() const { return m_state.position; }
    virtual BOOL Polyline(const POINT* points, int count);
    virtual BOOL Polygon(const POINT* points, int count);
    virtual BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    virtual BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    virtual BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL RoundRect(LPCRECT r, POINT corner) { return RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y); }
    // Arc, pie and chord run counter-clockwise from the radial through the
    // start point to the radial through the end point.
    virtual BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Arc(LPCRECT r, POINT start, POINT end) { return Arc(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    virtual BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Pie(LPCRECT r, POINT start, POINT end) { return Pie(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }
    virtual BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Chord(LPCRECT r, POINT start, POINT end) { return Chord(r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y); }

    // Rectangles painted regardless of the mix mode.
    virtual void FillRect(LPCRECT rect, CBrush* brush);
    virtual void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    virtual void FrameRect(LPCRECT rect, CBrush* brush);
    virtual void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    virtual void InvertRect(LPCRECT rect);
    // A dotted frame drawn by inverting, so drawing it twice removes it.
    virtual void DrawFocusRect(LPCRECT rect);

    virtual COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT pt, COLORREF color) { return SetPixel(pt.x, pt.y, color); }
    BOOL SetPixelV(int x, int y, COLORREF color) { return SetPixel(x, y, color) != CLR_INVALID; }
    // CLR_INVALID outside the surface or the clip rectangle.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT pt) const { return GetPixel(pt.x, pt.y); }

    // Block transfers.
    virtual BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    virtual BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    virtual BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                            int srcHeight, DWORD rop);
    // Device-independent bitmaps of 1, 4, 8, 16, 24 or 32 bits. For a
    // bottom-up bitmap the source rectangle's y counts from the bottom row.
    // Returns the rows drawn, 0 when the header is unusable.
    virtual int StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                              const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
    virtual int SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                                  UINT scanCount, const void* bits, const BITMAPINFO* info, UINT usage);

    // Text in the selected font, through the active code page.
    virtual BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    // count -1 takes the text up to its terminating zero. Returns the height
    // of the text; with DT_CALCRECT only measures, setting the rectangle's
    // right and bottom.
    virtual int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format) { return DrawText(text, text.GetLength(), rect, format); }
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    CSize GetOutputTextExtent(LPCTSTR text, int count) const { return GetTextExtent(text, count); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;

    int GetDeviceCaps(int index) const;

protected:
    // Printer pages set their resolution and tell IsPrinting.
    void SetDeviceResolution(int dpiX, int dpiY) { m_dpiX = dpiX; m_dpiY = dpiY; }
    void SetPrinting(bool printing) { m_printing = printing; }
    void SetSurface(hmi::gdi::SurfacePtr surface);
    // Every run of text painted on the surface: its cell's top left corner
    // in device pixels, the font and ink it was painted with and the area
    // it was clipped to (the PDF pages of a printer keep it as text).
    virtual void OnTextRun(int x, int y, const QString& text, const QFont& font, QRgb ink, const QRect& clip) {}

private:
    struct State {
        LOGPEN pen;
        LOGBRUSH brush;
        hmi::gdi::SurfacePtr brushPattern;
        LOGFONT font;
        CPen* penObject = nullptr;
        CBrush* brushObject = nullptr;
        CFont* fontObject = nullptr;
        CBitmap* bitmapObject = nullptr;
        CPalette* paletteObject = nullptr;
        hmi::gdi::SurfacePtr surface;
        COLORREF textColor = 0;
        COLORREF bkColor = 0x00FFFFFF;
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        UINT textAlign = TA_LEFT | TA_TOP;
        int polyFillMode = ALTERNATE;
        int mapMode = MM_TEXT;
        CPoint viewportOrg;
        CPoint windowOrg;
        CSize windowExt{1, 1};
        CSize viewportExt{1, 1};
        bool clipped = false;
        CRect clip;  // device coordinates
        CPoint position;
        CPoint brushOrg;
    };

    void ResetState();
    QImage* Image() const;
    hmi::gdi::DevRect ClipBox() const;
    hmi::gdi::DevPoint ToDevice(int x, int y) const;
    hmi::gdi::DevRect ToDevice(int left, int top, int right, int bottom) const;
    double ScaleX() const;
    double ScaleY() const;
    int PenWidth() const;
    DWORD InkPixel(COLORREF color) const;
    QImage BrushTile(const LOGBRUSH& brush, const hmi::gdi::SurfacePtr& pattern) const;

    // Painting a rasterised figure: pen ink and dash gaps, brush interior.
    void PaintPen(const hmi::gdi::Coverage& coverage);
    void PaintBrush(const hmi::gdi::Coverage& coverage, const QImage& tile, int rop2);
    void PaintClosedFigure(hmi::gdi::Coverage& region, hmi::gdi::Coverage& outline);
    hmi::gdi::Coverage StrokeBox(const hmi::gdi::DevRect& bounds) const;
    std::vector<hmi::gdi::DevPoint> DevicePoints(const POINT* points, int count, hmi::gdi::DevRect& bounds) const;
    BOOL DrawArcFigure(int kind, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void FillDeviceRect(const hmi::gdi::DevRect& r, const QImage& tile, BYTE rop3);
    BOOL Transfer(const hmi::gdi::DevRect& dst, const hmi::gdi::Surface& src, const hmi::gdi::DevRect& srcRect,
                  bool mirrorX, bool mirrorY, DWORD rop, COLORREF srcBk, bool srcIsDib);

    // Text helpers (device pixels).
    QFont DeviceFont() const;
    // The font at the mapping's scale without the device scale (text metrics).
    QFont LogicalFont() const;
    void PaintText(int x, int y, const QString& text, bool opaque, const hmi::gdi::DevRect* clip);

    State m_state;
    std::vector<State> m_saved;
    // The last device font made, kept while the font and scale stay.
    mutable LOGFONT m_cachedLog;
    mutable double m_cachedScale = 0;
    mutable QFont m_cachedFont;
    bool m_printing = false;
    int m_dpiX = 96;
    int m_dpiY = 96;
    int m_stretchMode = 1;
    int m_deviceScale = 1;
};
