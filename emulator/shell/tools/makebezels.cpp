// Writes the bezel pictures of the emulator's bezel mode into a folder: a
// grey panel body around a dark screen frame for each screen class and
// orientation ("HX70.bmp", "HX70p.bmp", ...), in the panel palette.
//
//   makebezels FOLDER
#include <cstdio>
#include <string>

#include "emulator/shell/panelbitmap.h"
#include "emulator/shell/viewlayout.h"
#include "platform/base/cfile.h"

namespace {

constexpr BYTE kBody = 134;      // light grey
constexpr BYTE kShade = 132;     // mid grey
constexpr BYTE kFrame = 129;     // near black
constexpr BYTE kLamp = 183;      // green

void Box(hmi::shell::CDIB& dib, int l, int t, int r, int b, BYTE index) {
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x)
      if (BYTE* p = dib.PixelAddress(x, y)) *p = index;
}

bool Write(const std::string& folder, int screenClass, bool portrait, int width, int height, int margin) {
  const int w = portrait ? height : width;
  const int h = portrait ? width : height;
  hmi::shell::CDIB dib;
  if (!dib.Create(w + 2 * margin, h + 2 * margin, 0)) return false;
  dib.Fill(kBody);
  Box(dib, 0, dib.GetHeight() - 4, dib.GetWidth(), dib.GetHeight(), kShade);
  Box(dib, dib.GetWidth() - 4, 0, dib.GetWidth(), dib.GetHeight(), kShade);
  Box(dib, margin - 6, margin - 6, margin + w + 6, margin + h + 6, kFrame);
  Box(dib, margin - 2, margin - 2, margin + w + 2, margin + h + 2, kShade);
  Box(dib, margin / 2 - 4, margin + h + margin / 2 - 4, margin / 2 + 4, margin + h + margin / 2 + 4, kLamp);
  const std::string path = folder + "/" + hmi::shell::BezelPictureName(screenClass, portrait);
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return false;
  return dib.SaveFile(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makebezels FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;
  for (bool portrait : {false, true}) {
    ok = Write(folder, hmi::shell::kScreenClass640, portrait, 640, 480, 60) && ok;
    ok = Write(folder, hmi::shell::kScreenClass320, portrait, 320, 240, 50) && ok;
    ok = Write(folder, hmi::shell::kScreenClass480, portrait, 480, 272, 50) && ok;
  }
  return ok ? 0 : 1;
}
