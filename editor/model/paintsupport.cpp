#include "editor/model/paintsupport.h"

#include "editor/model/dib.h"
#include "platform/gdi/cbitmap.h"
#include "platform/gdi/cdc.h"

namespace hmi {

int ScreenMap::X(int x) const {
    if (!scaled || src.right == src.left) return x;
    return int(dst.left + LONGLONG(x - src.left) * (dst.right - dst.left) / (src.right - src.left));
}

int ScreenMap::Y(int y) const {
    if (!scaled || src.bottom == src.top) return y;
    return int(dst.top + LONGLONG(y - src.top) * (dst.bottom - dst.top) / (src.bottom - src.top));
}

void CompositeKeyed(CDC* target, int x, int y, int cx, int cy, CDC& image) {
    // Mask: key pixels white, the rest black.
    CDC maskDC;
    maskDC.CreateCompatibleDC(target);
    CBitmap mask;
    mask.CreateBitmap(cx, cy, 1, 1, nullptr);
    maskDC.SelectObject(&mask);
    image.SetBkColor(CDIB::kTransparentColor);
    maskDC.BitBlt(0, 0, cx, cy, &image, 0, 0, SRCCOPY);

    // Key pixels of the picture black (destination AND NOT mask).
    image.SetTextColor(RGB(0, 0, 0));
    image.SetBkColor(RGB(255, 255, 255));
    constexpr DWORD kDSna = 0x00220326;
    image.BitBlt(0, 0, cx, cy, &maskDC, 0, 0, kDSna);

    // The target keeps its pixels under the key and takes the picture elsewhere.
    const COLORREF oldText = target->SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBk = target->SetBkColor(RGB(255, 255, 255));
    target->BitBlt(x, y, cx, cy, &maskDC, 0, 0, SRCAND);
    target->BitBlt(x, y, cx, cy, &image, 0, 0, SRCPAINT);
    target->SetTextColor(oldText);
    target->SetBkColor(oldBk);
}

}  // namespace hmi
