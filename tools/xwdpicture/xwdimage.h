// Reads the pictures xwd writes (a window's or the screen's dump): the
// TrueColor ZPixmap form of 24- and 32-bit displays, as Xvfb and most X
// servers give it. Tests and scripts read their screenshots through it, so
// no outside picture converter is needed.
#pragma once

#include <QImage>
#include <string>

// The picture in `bytes` (a whole xwd file); a null image when the bytes are
// not such a picture or are cut short.
QImage DecodeXwd(const std::string& bytes);
QImage ReadXwd(const std::string& path);
