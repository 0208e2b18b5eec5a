#include "tests/platform/gdi/pixelart.h"

#include <QGuiApplication>

namespace hmi::test {

std::string PixelArt(const QImage& image, int width, int height, const std::map<COLORREF, char>& legend) {
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = image.pixel(x, y);
            const COLORREF c = RGB(BYTE(qRed(p)), BYTE(qGreen(p)), BYTE(qBlue(p)));
            const auto it = legend.find(c);
            if (it != legend.end())
                out += it->second;
            else if (c == RGB(255, 255, 255))
                out += '.';
            else if (c == RGB(0, 0, 0))
                out += '#';
            else
                out += '?';
        }
        out += '\n';
    }
    return out;
}

QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    return image;
}

void EnsureGuiApplication() {
    if (QGuiApplication::instance()) return;
    static int argc = 1;
    static char name[] = "gdi_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace hmi::test

// fontconfig keeps its caches for the life of the process, and glib the
// tables it makes while it is loaded, through its own allocator (g_malloc0;
// the quick unwinder records no frame below it): that allocator is named,
// not glib, whose event loop lies below every handler of ours. The
// PDF writer loads image plugins whose thread-local blocks the leak checker
// cannot walk (its tracer crashes on them), so thread-local storage is not
// scanned here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:g_malloc\n";
}
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
