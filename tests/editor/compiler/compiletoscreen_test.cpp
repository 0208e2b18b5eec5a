// The whole chain: a project document built in code is compiled by the
// project compiler, its object file is run by the panel kernel, and the
// composed screen is checked region by region.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/model/drawobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "emulator/kernel/kernelhost.h"
#include "platform/base/cfile.h"
#include "platform/base/ctime.h"
#include "platform/base/paths.h"
#include "platform/test/test_env.h"
#include "tests/editor/compiler/compilertestsupport.h"
#include "tests/support/objectfilebuilder.h"
#include "tools/kernelrun/kernelrunner.h"

using compilertest::MakeDrawing;
using compilertest::MakePart;

namespace {

class CompileToScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = hmi::test::MakeTempDir("chain");
    const char* names[3] = {"ASCFONT.8", "ASCFONT.16", "ASCFONT.24"};
    for (int f = 0; f < 3; ++f) {
      const std::string path = hmi::test::SourceDir() + "/data/" + names[f];
      ASSERT_TRUE(fonts[size_t(f)].Open(path.c_str(), CFile::modeRead)) << path;
      environment.asciiFonts[size_t(f)] = &fonts[size_t(f)];
    }
    font16 = hmi::test::ReadFileBytes(hmi::test::SourceDir() + "/data/ASCFONT.16");
    environment.startDir = CString(dir);
    doc = std::make_unique<CKDDoc>();
    doc->SetTitle("chain.qpj");
    doc->m_plcTypeId = 4;
    doc->SetWindowExists(10, 1);
    doc->SetWindowName(10, "Chain");
  }

  KernelRunReport CompileAndRun() {
    CProjectCompiler compiler(*doc, environment);
    compiler.SetProjectPath(CString(dir + "/chain.qpj"));
    EXPECT_TRUE(compiler.Run());
    EXPECT_EQ(compiler.GetErrorCount(), 0);
    const std::string bytes = hmi::test::ReadFileBytes(dir + "/chain.qob");
    const std::string saved = hmi::CurrentDirectory();
    EXPECT_TRUE(hmi::ChangeDirectory(dir));
    EXPECT_TRUE(WriteBytes("run.qob", std::vector<BYTE>(bytes.begin(), bytes.end())));
    KernelRunReport report = RunKernelHeadless("run.qob", 5, kRunModeOffline);
    hmi::ChangeDirectory(saved);
    return report;
  }

  std::string dir;
  std::array<CFile, 3> fonts;
  std::string font16;
  CompileEnvironment environment;
  std::unique_ptr<CKDDoc> doc;
};

TEST_F(CompileToScreenTest, DrawingsScaleAndTextReachTheScreen) {
  auto add = [&](CBaseObject* object) { doc->m_windowObjects[10].AddTail(object); };
  CDrawObject* line = MakeDrawing(hmi::kLine, CRect(20, 20, 120, 20));
  line->m_penColor = 9;
  add(line);
  CDrawObject* rect = MakeDrawing(hmi::kRectangle, CRect(20, 60, 120, 100));
  rect->m_penColor = 9;
  add(rect);
  CDrawObject* ellipse = MakeDrawing(hmi::kEllipse, CRect(200, 60, 300, 100));
  ellipse->m_penColor = 9;
  add(ellipse);
  CDrawObject* polygon = MakeDrawing(hmi::kPolygon, CRect(400, 60, 500, 160));
  polygon->m_penColor = 9;
  for (auto [x, y] : {std::pair{400, 60}, {500, 60}, {450, 160}}) polygon->m_points.AddTail(new CPointObject(x, y));
  add(polygon);
  CPartObject* scale = MakePart(hmi::kScale, CRect(20, 200, 120, 220));
  scale->m_penColor = 9;
  scale->m_scaleStyle = 2;
  scale->m_scaleDivisions = 4;
  add(scale);
  CPartObject* text = MakePart(hmi::kText, CRect(200, 300, 240, 316));
  text->m_stateText[0] = "Hi";
  text->m_fontSize[0] = 1;
  text->m_textColor[0] = 9;
  add(text);
  // A library bitmap of 3 x 2 pixels (its rows padded to 4 bytes), colour
  // index 1 + x + 3y, stretched over 42 x 20. The part shows state 0, as the
  // editor leaves it once the part is drawn (a new part's state field starts
  // at 5, which a one-state bitmap lacks).
  doc->SetBitmapLibName("Pics", 0);
  doc->m_bitmapLib.m_groupBitmaps[0][4].AddTail(
      compilertest::MakeDib(3, 2, [](int x, int y) { return BYTE(1 + x + 3 * y); }));
  CPartObject* bitmap = MakePart(hmi::kBitmap, CRect(300, 200, 341, 219));
  bitmap->m_bitmapLib = 0;
  bitmap->m_bitmapNo = 4;
  bitmap->m_paramA = 0;
  add(bitmap);

  const KernelRunReport report = CompileAndRun();
  ASSERT_EQ(report.bRunning, 1);
  for (const auto& [code, param] : report.systemMessages) ADD_FAILURE() << "system message " << code << " " << param;
  ASSERT_EQ(report.nScreenWidth, 640);
  auto at = [&](INT x, INT y) { return report.abScreen[size_t(y) * 640 + size_t(x)]; };
  auto anyIn = [&](INT x1, INT y1, INT x2, INT y2) {
    for (INT y = y1; y <= y2; ++y)
      for (INT x = x1; x <= x2; ++x)
        if (at(x, y) == 9) return true;
    return false;
  };
  // Each object shows in its own region and nowhere between them.
  EXPECT_TRUE(anyIn(20, 18, 120, 22)) << "line";
  EXPECT_TRUE(anyIn(18, 58, 22, 102) && anyIn(118, 58, 122, 102)) << "rectangle sides";
  EXPECT_FALSE(anyIn(30, 70, 110, 90)) << "rectangle inside";
  EXPECT_TRUE(anyIn(245, 58, 255, 62) && anyIn(198, 75, 202, 85)) << "ellipse";
  EXPECT_TRUE(anyIn(400, 58, 500, 62) && anyIn(445, 150, 455, 162)) << "polygon";
  EXPECT_TRUE(anyIn(18, 198, 22, 222) && anyIn(118, 198, 122, 222)) << "scale ends";
  EXPECT_FALSE(anyIn(140, 120, 190, 190));
  // The bitmap fills its rectangle, its six colours in their places (a
  // misread row padding, state header or picture id shows here).
  for (const auto& [x, y, colour] : {std::tuple{300, 200, 1}, {320, 200, 2}, {341, 200, 3}, {300, 219, 4},
                                     {320, 219, 5}, {341, 219, 6}, {320, 209, 2}, {320, 210, 5}})
    EXPECT_EQ(at(x, y), colour) << "bitmap at " << x << "," << y;
  for (INT y = 199; y <= 220; ++y) {
    for (INT x = 299; x <= 342; ++x) {
      const bool inside = x >= 300 && x <= 341 && y >= 200 && y <= 219;
      EXPECT_EQ(at(x, y) >= 1 && at(x, y) <= 6, inside) << "bitmap at " << x << "," << y;
    }
  }

  // The text's pixels are the glyph bits of the shipped 8 x 16 font, found at
  // one place near the text's rectangle.
  ASSERT_EQ(font16.size(), 4096u);
  bool found = false;
  for (INT dy = -4; dy <= 4 && !found; ++dy) {
    for (INT dx = -4; dx <= 8 && !found; ++dx) {
      bool match = true;
      for (INT c = 0; c < 2 && match; ++c) {
        const BYTE code = BYTE("Hi"[c]);
        for (INT r = 0; r < 16 && match; ++r) {
          const BYTE bits = BYTE(font16[size_t(code) * 16 + size_t(r)]);
          for (INT b = 0; b < 8 && match; ++b)
            match = ((bits & (0x80 >> b)) != 0) == (at(200 + dx + c * 8 + b, 300 + dy + r) == 9);
        }
      }
      found = match;
    }
  }
  EXPECT_TRUE(found) << "glyphs of \"Hi\" from ASCFONT.16";

  ASSERT_TRUE(WriteScreenPng(report, dir + "/chain.png"));
}

}  // namespace
