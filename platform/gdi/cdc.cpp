// The context's state: surface, objects, attributes, mapping, clipping and
// single pixels.
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gdi/coverage.h"
#include "platform/gdi/stockobjects.h"

using hmi::gdi::DevPoint;
using hmi::gdi::DevRect;

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::CDC() { ResetState(); }

CDC::CDC(QImage* target) {
    // Must come before AttachImage, because resetting clears the surface. If the image is refused,
    // the context stays without one.
    ResetState();
    AttachImage(target);
}

// Selected objects are held by plain pointers and are not deleted here; the surface is released
// with its last shared reference.
CDC::~CDC() = default;

// Selecting the stock objects gives the fresh state a usable pen, brush and font. Device scale,
// resolution, stretch mode and the printing flag live outside State, so neither this nor SaveDC
// and RestoreDC touch them.
void CDC::ResetState() {
    m_state = State{};
    m_saved.clear();
    SelectStockObject(BLACK_PEN);
    SelectStockObject(WHITE_BRUSH);
    SelectStockObject(SYSTEM_FONT);
}

BOOL CDC::CreateCompatibleDC(CDC*) {
    ResetState();
    auto surface = std::make_shared<hmi::gdi::Surface>();
    // A placeholder so that the context has a surface at once; its clip box is one pixel until a
    // bitmap is selected.
    surface->image = QImage(1, 1, QImage::Format_RGB32);
    surface->image.fill(0xFF000000);
    surface->mono = true;
    m_state.surface = surface;
    return TRUE;
}

BOOL CDC::AttachImage(QImage* target) {
    if (!target || target->isNull()) return FALSE;
    // Pixel access casts scan lines to QRgb, so the caller's own image is converted in place.
    if (target->format() != QImage::Format_RGB32) target->convertTo(QImage::Format_RGB32);
    auto surface = std::make_shared<hmi::gdi::Surface>();
    surface->target = target;
    SetSurface(surface);
    return TRUE;
}

// The clip rectangle is in pixels of the old surface and means nothing on the new one, so it is
// dropped along with the selected bitmap.
void CDC::SetSurface(hmi::gdi::SurfacePtr surface) {
    m_state.surface = std::move(surface);
    m_state.bitmapObject = nullptr;
    m_state.clipped = false;
}

BOOL CDC::DeleteDC() {
    if (!m_state.surface) return FALSE;
    ResetState();
    return TRUE;
}

// The handle is the context's own address, valid as a non-null test for a surface.
const void* CDC::GetSafeHdc() const { return m_state.surface ? this : nullptr; }

bool CDC::IsMonochrome() const { return m_state.surface && m_state.surface->mono; }

// Null both without a surface and with a null image. Callers that touch pixels first test against
// ClipBox, which covers that case.
QImage* CDC::Image() const {
    if (!m_state.surface) return nullptr;
    QImage* image = &m_state.surface->Image();
    return image->isNull() ? nullptr : image;
}

// ---- objects ----

CPen* CDC::SelectObject(CPen* pen) {
    if (!pen || !pen->GetSafeHandle()) return nullptr;
    // The description is copied, so changing the pen later has no effect until it is selected
    // again. The pointer is kept, without ownership, to be returned by the next selection.
    CPen* old = m_state.penObject;
    m_state.pen = pen->Log();
    m_state.penObject = pen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush || !brush->GetSafeHandle()) return nullptr;
    CBrush* old = m_state.brushObject;
    m_state.brush = brush->Log();
    // The shared pattern stays alive in the context even if the brush is destroyed.
    m_state.brushPattern = brush->Pattern();
    m_state.brushObject = brush;
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font || !font->GetSafeHandle()) return nullptr;
    CFont* old = m_state.fontObject;
    m_state.font = font->Log();
    m_state.fontObject = font;
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Only a memory context (one made by CreateCompatibleDC) takes bitmaps.
    if (!bitmap || !bitmap->Surface() || !m_state.surface || m_state.surface->target) return nullptr;
    // The first selection after CreateCompatibleDC returns null, since the placeholder surface has
    // no CBitmap. Null alone therefore does not mean failure.
    CBitmap* old = m_state.bitmapObject;
    // The surface is shared, not copied: drawing goes straight into the bitmap's pixels.
    m_state.surface = bitmap->Surface();
    m_state.bitmapObject = bitmap;
    m_state.clipped = false;
    return old;
}

CGdiObject* CDC::SelectStockObject(int index) {
    // The casts pick the matching overload. A null object or another kind fails all three and
    // returns null with nothing changed.
    CGdiObject* object = hmi::gdi::StockObject(index);
    if (auto* pen = dynamic_cast<CPen*>(object)) return SelectObject(pen);
    if (auto* brush = dynamic_cast<CBrush*>(object)) return SelectObject(brush);
    if (auto* font = dynamic_cast<CFont*>(object)) return SelectObject(font);
    return nullptr;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL) {
    // Null is accepted and deselects the palette.
    CPalette* old = m_state.paletteObject;
    m_state.paletteObject = palette;
    return old;
}

UINT CDC::RealizePalette() {
    return m_state.paletteObject ? UINT(m_state.paletteObject->GetEntryCount()) : 0;
}

// ---- attributes ----

COLORREF CDC::SetTextColor(COLORREF color) {
    // Returns the previous colour. Dropping the top byte means that 0xFFFFFFFF is stored as white,
    // 0x00FFFFFF.
    return std::exchange(m_state.textColor, color & 0x00FFFFFF);
}

COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color & 0x00FFFFFF); }

int CDC::SetBkMode(int mode) {
    // An unknown mode leaves the state alone and returns 0, as in SetROP2 and SetPolyFillMode.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return std::exchange(m_state.bkMode, mode);
}

int CDC::SetROP2(int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(m_state.rop2, mode);
}

UINT CDC::SetTextAlign(UINT flags) { return std::exchange(m_state.textAlign, flags); }

int CDC::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return std::exchange(m_state.polyFillMode, mode);
}

CPoint CDC::SetBrushOrg(int x, int y) { return std::exchange(m_state.brushOrg, CPoint(x, y)); }

int CDC::SetStretchBltMode(int mode) { return std::exchange(m_stretchMode, mode); }

// ---- mapping ----

int CDC::SetMapMode(int mode) {
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
    const int old = m_state.mapMode;
    m_state.mapMode = mode;
    // Going back to MM_TEXT resets the extents, so a later switch to a scaled mode starts at 1:1.
    // The origins are kept.
    if (mode == MM_TEXT) {
        m_state.windowExt = CSize(1, 1);
        m_state.viewportExt = CSize(1, 1);
    }
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y) { return std::exchange(m_state.viewportOrg, CPoint(x, y)); }

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    const CPoint o = m_state.viewportOrg;
    // Goes through the virtual setter, so an override in a derived context sees offsets too.
    return SetViewportOrg(o.x + dx, o.y + dy);
}

CPoint CDC::SetWindowOrg(int x, int y) { return std::exchange(m_state.windowOrg, CPoint(x, y)); }

CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    const CPoint o = m_state.windowOrg;
    return SetWindowOrg(o.x + dx, o.y + dy);
}

CSize CDC::SetWindowExt(int cx, int cy) {
    const CSize old = m_state.windowExt;
    // Zero is refused because ScaleX and ScaleY divide by the window extent. The current extent is
    // returned whether or not the new one was taken.
    if (m_state.mapMode == MM_TEXT || cx == 0 || cy == 0) return old;
    m_state.windowExt = CSize(cx, cy);
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy) {
    const CSize old = m_state.viewportExt;
    if (m_state.mapMode == MM_TEXT || cx == 0 || cy == 0) return old;
    if (m_state.mapMode == MM_ISOTROPIC) {
        // Equal scales on both axes: the smaller one wins, signs are kept.
        const double sx = std::fabs(double(cx) / m_state.windowExt.cx);
        // With a window of 100 x 100, asking for 200 x -50 gives scales 2 and 0.5; the smaller one
        // makes the extent 50 x -50. The window extent has to be set first, as changing it later
        // does not redo this.
        const double sy = std::fabs(double(cy) / m_state.windowExt.cy);
        const double s = std::min(sx, sy);
        cx = int(std::lround(std::copysign(s * std::abs(m_state.windowExt.cx), cx)));
        cy = int(std::lround(std::copysign(s * std::abs(m_state.windowExt.cy), cy)));
    }
    m_state.viewportExt = CSize(cx, cy);
    return old;
}

double CDC::ScaleX() const { return double(m_state.viewportExt.cx) / m_state.windowExt.cx; }
double CDC::ScaleY() const { return double(m_state.viewportExt.cy) / m_state.windowExt.cy; }

DevPoint CDC::ToDevice(int x, int y) const {
    const int d = m_deviceScale;
    if (m_state.mapMode == MM_TEXT)
        return {(x - m_state.windowOrg.x + m_state.viewportOrg.x) * d, (y - m_state.windowOrg.y + m_state.viewportOrg.y) * d};
    // Rounds after scaling, then adds the viewport origin and multiplies by the device scale. With
    // window extent 100, viewport extent 50, viewport origin 10 and device scale 2, x = 30 becomes
    // (15 + 10) * 2 = 50.
    return {(int(std::lround((x - m_state.windowOrg.x) * ScaleX())) + m_state.viewportOrg.x) * d,
            (int(std::lround((y - m_state.windowOrg.y) * ScaleY())) + m_state.viewportOrg.y) * d};
}

// At least 1, because GetClipBox divides by it.
void CDC::SetDeviceScale(int scale) { m_deviceScale = std::max(1, scale); }

DevRect CDC::ToDevice(int left, int top, int right, int bottom) const {
    // Negative extents or swapped arguments can reverse the corners, so they are sorted into a
    // left-top, right-bottom order.
    const DevPoint a = ToDevice(left, top), b = ToDevice(right, bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CDC::LPtoDP(LPPOINT points, int count) const {
    for (int i = 0; points && i < count; ++i) {
        const DevPoint d = ToDevice(points[i].x, points[i].y);
        points[i] = {d.x, d.y};
    }
}

void CDC::LPtoDP(LPRECT rect) const {
    // Converted as two separate points without sorting: under a flipped axis the result can have
    // right less than left.
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    LPtoDP(corners, 2);
    *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CDC::LPtoDP(LPSIZE size) const {
    // A size has no position, so the origins are left out, and in MM_TEXT it stays unchanged.
    if (m_state.mapMode == MM_TEXT) return;
    size->cx = int(std::lround(size->cx * ScaleX()));
    size->cy = int(std::lround(size->cy * ScaleY()));
}

void CDC::DPtoLP(LPPOINT points, int count) const {
    for (int i = 0; points && i < count; ++i) {
        if (m_state.mapMode == MM_TEXT) {
            points[i].x = points[i].x - m_state.viewportOrg.x + m_state.windowOrg.x;
            points[i].y = points[i].y - m_state.viewportOrg.y + m_state.windowOrg.y;
        } else {
            // Undoes the mapping in reverse order: viewport origin, scale, window origin. Rounding
            // can shift a round trip: at scale 0.5 and zero origins, logical 31 maps to 16, which
            // comes back as 32.
            points[i].x = int(std::lround((points[i].x - m_state.viewportOrg.x) / ScaleX())) + m_state.windowOrg.x;
            points[i].y = int(std::lround((points[i].y - m_state.viewportOrg.y) / ScaleY())) + m_state.windowOrg.y;
        }
    }
}

void CDC::DPtoLP(LPRECT rect) const {
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    DPtoLP(corners, 2);
    *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CDC::DPtoLP(LPSIZE size) const {
    if (m_state.mapMode == MM_TEXT) return;
    size->cx = int(std::lround(size->cx / ScaleX()));
    size->cy = int(std::lround(size->cy / ScaleY()));
}

// ---- clipping ----

DevRect CDC::ClipBox() const {
    const QImage* image = Image();
    if (!image) return {};
    DevRect box{0, 0, image->width(), image->height()};
    // The stored clip may reach past the surface, so it is cut to the image on every call rather
    // than when it is set.
    if (m_state.clipped) box = box.Intersected({m_state.clip.left, m_state.clip.top, m_state.clip.right, m_state.clip.bottom});
    return box;
}

int CDC::SelectClipRgn(CRgn* region) {
    if (!region) {
        m_state.clipped = false;
        return SIMPLEREGION;
    }
    CRect box;
    // Only the region's bounding box is kept, so a region of complex shape clips as a rectangle.
    // An error leaves the previous clip in force.
    if (region->GetRgnBox(&box) == RGN_ERROR) return RGN_ERROR;
    m_state.clipped = true;
    // Region coordinates skip the window and viewport mapping and take only the device scale: at
    // scale 2, a box from 10 to 20 becomes 20 to 40. The new clip replaces the old one instead of
    // intersecting it.
    m_state.clip = CRect(box.left * m_deviceScale, box.top * m_deviceScale, box.right * m_deviceScale,
                         box.bottom * m_deviceScale);
    return ClipBox().Empty() ? NULLREGION : SIMPLEREGION;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    const DevRect r = ToDevice(left, top, right, bottom);
    // Starts from the stored clip, or from the whole surface when there is none, so repeated calls
    // can only narrow the area.
    const DevRect now = m_state.clipped ? DevRect{m_state.clip.left, m_state.clip.top, m_state.clip.right, m_state.clip.bottom}
                                        : ClipBox();
    const DevRect cut = now.Intersected(r);
    m_state.clipped = true;
    m_state.clip = CRect(cut.left, cut.top, cut.right, cut.bottom);
    return ClipBox().Empty() ? NULLREGION : SIMPLEREGION;
}

int CDC::GetClipBox(LPRECT rect) const {
    const DevRect box = ClipBox();
    const int d = m_deviceScale;
    // Device pixels of a denser surface back to client pixels, whole ones.
    CRect r(box.left / d, box.top / d, (box.right + d - 1) / d, (box.bottom + d - 1) / d);
    DPtoLP(&r);
    // A negative extent can swap the edges during conversion; callers get them in order. The line
    // above this rounds outwards, so at device scale 2 a box from 3 to 5 is reported as 1 to 3
    // before mapping.
    r.NormalizeRect();
    if (rect) *rect = r;
    return box.Empty() ? NULLREGION : SIMPLEREGION;
}

BOOL CDC::PtVisible(int x, int y) const {
    const DevPoint p = ToDevice(x, y);
    return ClipBox().Contains(p.x, p.y);
}

BOOL CDC::RectVisible(LPCRECT rect) const {
    // True as soon as any part of the rectangle overlaps the clip box; rect must not be null.
    return !ClipBox().Intersected(ToDevice(rect->left, rect->top, rect->right, rect->bottom)).Empty();
}

// ---- saved states ----

int CDC::SaveDC() {
    // Copies the attributes but not the pixels: the saved state shares its surface with the
    // current one. The returned number is the new depth, counting from 1.
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

BOOL CDC::RestoreDC(int savedDC) {
    const int depth = int(m_saved.size());
    // Negative numbers count back from the newest: with three states saved, -1 gives 3 + 1 - 1 = 3
    // and -3 gives 1. Zero fails the range check below.
    const int target = savedDC < 0 ? depth + 1 + savedDC : savedDC;
    if (target < 1 || target > depth) return FALSE;
    m_state = m_saved[std::size_t(target - 1)];
    // The restored entry is removed along with the later ones, so a state can be restored only
    // once.
    m_saved.resize(std::size_t(target - 1));
    return TRUE;
}

// ---- pixels ----

DWORD CDC::InkPixel(COLORREF color) const {
    // On a monochrome surface the colour is first reduced by MonoPixel, so what is drawn can
    // differ from what was asked for.
    const DWORD p = hmi::gdi::PixelFromColor(color);
    return IsMonochrome() ? hmi::gdi::MonoPixel(p) : p;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    const DevPoint p = ToDevice(x, y);
    // This test also guards the Image() call below, which would return null without a surface.
    if (!ClipBox().Contains(p.x, p.y)) return CLR_INVALID;
    const DWORD ink = InkPixel(color);
    // Written directly, without the ROP2 mix mode, and with the top byte filled as Format_RGB32
    // expects.
    reinterpret_cast<QRgb*>(Image()->scanLine(p.y))[p.x] = 0xFF000000 | ink;
    // Reports the colour actually stored, not the one passed in.
    return hmi::gdi::ColorFromPixel(ink);
}

COLORREF CDC::GetPixel(int x, int y) const {
    const DevPoint p = ToDevice(x, y);
    if (!ClipBox().Contains(p.x, p.y)) return CLR_INVALID;
    const QImage* image = Image();
    // constScanLine reads without detaching shared image data; the mask removes the filler byte
    // before conversion.
    return hmi::gdi::ColorFromPixel(reinterpret_cast<const QRgb*>(image->constScanLine(p.y))[p.x] & 0x00FFFFFF);
}

int CDC::GetDeviceCaps(int index) const {
    const QImage* image = Image();
    // Sizes are the image's own pixels, not divided by the device scale; without an image they are
    // 0.
    const int w = image ? image->width() : 0, h = image ? image->height() : 0;
    switch (index) {
    case HORZRES:
    case PHYSICALWIDTH: return w;
    case VERTRES:
    case PHYSICALHEIGHT: return h;
    // Millimetres from pixels at 25.4 mm per inch: 960 pixels at 96 dpi give 254.
    case HORZSIZE: return int(std::lround(w * 25.4 / m_dpiX));
    case VERTSIZE: return int(std::lround(h * 25.4 / m_dpiY));
    case LOGPIXELSX: return m_dpiX;
    case LOGPIXELSY: return m_dpiY;
    case BITSPIXEL: return IsMonochrome() ? 1 : 32;
    case PLANES: return 1;
    // -1 stands for more colours than the index can count.
    case NUMCOLORS: return IsMonochrome() ? 2 : -1;
    case SIZEPALETTE: return 0;
    default: return 0;
    }
}
