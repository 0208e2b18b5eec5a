#include "platform/gdi/picture.h"

#include <cstdio>

#include "platform/base/resourcelibrary.h"
#include "platform/base/resourceregistry.h"

namespace hmi::gdi {

namespace {

// Qt's XPM reader trusts the header's counts; check them against the table
// first so a mistyped picture gives a null image instead of a read past it.
bool WellFormed(const PictureResource& p) {
    if (p.lines == 0 || !p.xpm[0]) return false;
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (std::sscanf(p.xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4) return false;
    if (width <= 0 || height <= 0 || colours <= 0 || perPixel <= 0 || perPixel > 4) return false;
    if (std::size_t(colours) + std::size_t(height) + 1 > p.lines) return false;
    for (std::size_t i = 1; i < p.lines; ++i)
        if (!p.xpm[i]) return false;
    return true;
}
}  // namespace

void RegisterPicture(const PictureResource* picture) { ResourceRegistry<PictureResource>::Add(picture); }

QImage FindPicture(UINT id) {
    const PictureResource* picture = static_cast<const PictureResource*>(FindInResourceLibrary(ResourceKind::Picture, id));
    if (!picture) picture = ResourceRegistry<PictureResource>::Find(id);
    if (!picture || !WellFormed(*picture)) return QImage();
    return QImage(picture->xpm).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace hmi::gdi
