// Pixel density. Windows that paint themselves draw on a surface as dense as
// their screen, at a whole number of device pixels per logical pixel, so
// one-pixel lines stay one device pixel wide and sharp. Pictures made of
// pixels (the emulator's panel image) are enlarged only by whole numbers,
// nearest neighbour, so every source pixel gets the same width.
#pragma once

#include <QImage>
#include <QSize>

namespace hmi::ui {

// The whole scale of a surface on a screen of the given device-pixel ratio
// (1.25 gives 1, 1.5 and 2 give 2; never below 1).
int WholeDeviceScale(double devicePixelRatio);

// The largest whole scale at which a picture of picture pixels fits room
// (device pixels); at least 1.
int WholeNumberScale(QSize picture, QSize room);

// The picture enlarged by a whole scale, each pixel a scale x scale block.
QImage ScaledByWholeNumber(const QImage& picture, int scale);

}  // namespace hmi::ui
