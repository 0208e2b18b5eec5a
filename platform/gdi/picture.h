// Pictures the programs carry (tool bar strips, bitmap buttons, splash
// pictures): XPM text tables in resources/<program>/, one file per picture,
// registered by id at start-up like the other resources.
#pragma once

#include <cstddef>

#include <QImage>

#include "platform/base/types.h"

namespace hmi::gdi {

struct PictureResource {
    UINT id;
    const char* const* xpm;  // the XPM lines: values, colours, then pixel rows
    std::size_t lines;
};

void RegisterPicture(const PictureResource* picture);
// The picture of id (Format_ARGB32), or a null image when none is
// registered or its table is malformed.
QImage FindPicture(UINT id);

struct PictureRegistration {
    template <std::size_t N>
    PictureRegistration(UINT id, const char* const (&xpm)[N]) : picture{id, xpm, N} {
        RegisterPicture(&picture);
    }
    PictureResource picture;
};

}  // namespace hmi::gdi
