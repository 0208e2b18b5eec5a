// Small helpers for pixel tests: surfaces as ASCII art and the Qt
// application text rendering needs.
#pragma once

#include <QImage>
#include <map>
#include <string>

#include "platform/base/types.h"

namespace hmi::test {

// Rows of the image's top-left width x height pixels, one character per
// pixel: '.' white, '#' black, other colours by the legend, '?' unknown.
std::string PixelArt(const QImage& image, int width, int height, const std::map<COLORREF, char>& legend = {});

// A white Format_RGB32 surface.
QImage WhiteImage(int width, int height);

// Starts a QGuiApplication once (offscreen) for tests that draw text.
void EnsureGuiApplication();

}  // namespace hmi::test
