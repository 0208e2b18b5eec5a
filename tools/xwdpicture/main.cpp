// xwdpicture IN.xwd OUT.png: writes an xwd screen dump as a PNG picture.
#include <cstdio>

#include "tools/xwdpicture/xwdimage.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: xwdpicture IN.xwd OUT.png\n");
    return 2;
  }
  const QImage image = ReadXwd(argv[1]);
  if (image.isNull()) {
    std::fprintf(stderr, "xwdpicture: %s is not a 24- or 32-bit xwd picture\n", argv[1]);
    return 1;
  }
  if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "xwdpicture: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
