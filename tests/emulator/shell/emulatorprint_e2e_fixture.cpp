// The project the emulator prints under Xvfb (scripts/xvfb_emulatorprint.sh),
// and the check of the picture file it writes.
//
//   emulatorprint_e2e_fixture make PROGRAM_DIR WORK_DIR
//     compiles the tests' one-window project (window 10 with a rectangle, a
//     bit lamp and a set bit) to WORK_DIR/main.qob with the fonts and PLC
//     tables of the program directory
//   emulatorprint_e2e_fixture bmp FILE.bmp OUT.png
//     checks that FILE.bmp is window 10 (or the screen, which the window
//     fills) as a picture file: an 8-bit bitmap
//     of 1078 header bytes and 4-byte rows, of the window's size, that
//     shows the rectangle; writes it as OUT.png
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/emulator/shell/runproject.h"

namespace {

int g_failures = 0;

void Expect(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "emulatorprint_e2e_fixture: %s\n", what.c_str());
  ++g_failures;
}

int Make(const std::string& programDir, const std::string& work) {
  hmi::test::RunProjectTools tools;
  const std::string missing = tools.Open(programDir, programDir);
  Expect(missing.empty(), "cannot open " + missing);
  if (!missing.empty()) return 1;
  CKDDoc project;
  project.SetTitle("main.qpj");
  hmi::test::MakeRunProject(project, true, true);
  CProjectCompiler compiler(project, tools.environment);
  compiler.SetProjectPath(CString((work + "/main.qpj").c_str()));
  Expect(compiler.Run() && compiler.GetErrorCount() == 0, "the project does not compile");
  return g_failures ? 1 : 0;
}

uint32_t Little(const std::vector<unsigned char>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
  return v;
}

int CheckBitmap(const std::string& path, const std::string& png) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Expect(b.size() >= 1078, path + " is shorter than its header");
  if (b.size() < 1078) return 1;
  const uint32_t width = Little(b, 18, 4), height = Little(b, 22, 4);
  const uint32_t stride = (width + 3) & ~3u;
  Expect(b[0] == 'B' && b[1] == 'M', "no BM signature");
  Expect(Little(b, 10, 4) == 1078 && Little(b, 14, 4) == 40, "the pixels do not start at 1078");
  Expect(Little(b, 28, 2) == 8, "not 8 bits a pixel");
  Expect(width == 640 && height == 480, "the picture is " + std::to_string(width) + " x " +
                                            std::to_string(height) + ", not window 10's 640 x 480");
  Expect(b.size() == 1078 + size_t(stride) * height && Little(b, 2, 4) == b.size(),
         "the file holds " + std::to_string(b.size()) + " bytes, not 1078 + " + std::to_string(stride) + " x " +
             std::to_string(height));
  if (g_failures) return 1;
  // Rows are stored bottom-up. The rectangle's left and right edges have
  // one colour, the window's background another.
  auto at = [&](uint32_t x, uint32_t y) { return b[1078 + size_t(height - 1 - y) * stride + x]; };
  Expect(at(40, 80) == at(140, 80) && at(40, 80) != at(20, 20),
         "the rectangle is not where the window has it (edges " + std::to_string(at(40, 80)) + ", " +
             std::to_string(at(140, 80)) + ", background " + std::to_string(at(20, 20)) + ")");
  const QImage image(QString::fromStdString(path), "BMP");
  Expect(!image.isNull() && image.width() == int(width), "the bitmap does not load as a BMP picture");
  Expect(!image.isNull() && image.save(QString::fromStdString(png), "PNG"), "cannot write " + png);
  return g_failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "make") == 0) return Make(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "bmp") == 0) return CheckBitmap(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: emulatorprint_e2e_fixture make PROGRAM_DIR WORK_DIR | "
               "emulatorprint_e2e_fixture bmp FILE.bmp OUT.png\n");
  return 2;
}
