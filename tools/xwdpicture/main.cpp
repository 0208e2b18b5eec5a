// xwdpicture IN.xwd OUT.png: writes an xwd screen dump as a PNG picture.
// xwdpicture --pixel IN.xwd X Y: prints the colour at (X, Y) as rrggbb, so
// that a script can wait until the screen shows what it expects.
// xwdpicture --count IN.xwd RRGGBB [X Y W H]: prints how many pixels have
// the colour, in the whole picture or in the rectangle given, so that a
// script can wait until a picture shows, wherever it lies, or until a
// number shown in a box changes.
// xwdpicture --differ A.xwd B.xwd [X Y W H]: prints how many pixels of the
// two pictures differ, in the whole pictures or in the rectangle given, so
// that a script can tell that a window changed or came back as it was.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/xwdpicture/xwdimage.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: xwdpicture IN.xwd OUT.png | xwdpicture --pixel IN.xwd X Y | xwdpicture --count IN.xwd RRGGBB [X Y W H]"
               " | xwdpicture --differ A.xwd B.xwd [X Y W H]\n");
  return 2;
}

QImage Read(const char* path) {
  const QImage image = ReadXwd(path);
  if (image.isNull()) std::fprintf(stderr, "xwdpicture: %s is not a 24- or 32-bit xwd picture\n", path);
  return image;
}

bool Coordinate(const char* text, int limit, int& value) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 0 || n >= limit) return false;
  value = int(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  if (argc == 5 && std::strcmp(argv[1], "--pixel") == 0) {
    const QImage image = Read(argv[2]);
    if (image.isNull()) return 1;
    int x = 0, y = 0;
    if (!Coordinate(argv[3], image.width(), x) || !Coordinate(argv[4], image.height(), y)) {
      std::fprintf(stderr, "xwdpicture: (%s, %s) is outside the picture\n", argv[3], argv[4]);
      return 1;
    }
    std::printf("%06x\n", unsigned(image.pixel(x, y) & 0xffffffu));
    return 0;
  }
  const bool count = std::strcmp(argv[1], "--count") == 0, differ = std::strcmp(argv[1], "--differ") == 0;
  if ((argc == 4 || argc == 8) && (count || differ)) {
    char* end = nullptr;
    const unsigned long colour = count ? std::strtoul(argv[3], &end, 16) : 0;
    if (count && (std::strlen(argv[3]) != 6 || *end != '\0')) return Usage();
    const QImage image = Read(argv[2]);
    if (image.isNull()) return 1;
    const QImage other = differ ? Read(argv[3]) : QImage();
    if (differ && other.isNull()) return 1;
    if (differ && other.size() != image.size()) {
      std::fprintf(stderr, "xwdpicture: %s and %s differ in size\n", argv[2], argv[3]);
      return 1;
    }
    int left = 0, top = 0, width = image.width(), height = image.height();
    if (argc == 8 && (!Coordinate(argv[4], image.width(), left) || !Coordinate(argv[5], image.height(), top) ||
                      !Coordinate(argv[6], image.width() - left + 1, width) ||
                      !Coordinate(argv[7], image.height() - top + 1, height))) {
      std::fprintf(stderr, "xwdpicture: the rectangle %s %s %s %s is not inside the picture\n", argv[4], argv[5],
                   argv[6], argv[7]);
      return 1;
    }
    long found = 0;
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) {
        const QRgb pixel = image.pixel(x, y) & 0xffffffu;
        found += differ ? pixel != (other.pixel(x, y) & 0xffffffu) : pixel == colour;
      }
    std::printf("%ld\n", found);
    return 0;
  }
  if (argc != 3) return Usage();
  const QImage image = Read(argv[1]);
  if (image.isNull()) return 1;
  if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "xwdpicture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
