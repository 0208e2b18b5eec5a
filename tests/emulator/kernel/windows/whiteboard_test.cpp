#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/kernel/whiteboard.h"
#include "tests/emulator/kernel/windows/windowfixture.h"

namespace {

constexpr INT kBoard = 12;
constexpr BYTE kBack = 40;
constexpr BYTE kInk = 9;
constexpr BYTE kPen = 7;
// The board sits at screen (20, 30); its frame leaves the clip 4..75 x 4..35.
constexpr INT kBoardX = 20;
constexpr INT kBoardY = 30;

class WhiteboardTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    InstallTouchChain();
    InstallWhiteboard();
    ObjectFileBuilder b = Project();
    b.SetParam16(102, kBoard);
    b.AddWindow(10, 320, 240).Add("WA", Attributes(0, 0, 0, 0, 20));
    b.AddWindow(kBoard, 80, 40).Add("WA", Attributes(0, 0, 1, 100, kBack));
    Start(b);
    RestoreMessageBoard(10, {kBoardX, kBoardY, 0, 0});
    w_stScreenManager.w_wWhiteboardPenColor = kPen;
    w_stScreenManager.w_wWhiteboardPenSize = 0;
  }
  void TearDown() override {
    SetWhiteboardTouchHandler(nullptr);
    SetWhiteboardStrokeReset(nullptr);
    WindowFixture::TearDown();
  }
  // A touch at board pixel (x, y) as the view delivers it: intake, then one scan.
  void Touch(INT kind, INT x, INT y) {
    TouchIntake(kind, kBoardX + x, kBoardY + y);
    KernelScan();
  }
  // The board's clip area covered with ink, as if written on.
  static void Ink() {
    INT width = 0;
    BYTE* pixels = GetWindowPixels(kBoard, &width);
    for (INT y = 4; y <= 35; ++y)
      for (INT x = 4; x <= 75; ++x) pixels[y * width + x] = kInk;
  }
  // The board's pixels as rows of characters: '#' ink, '.' background,
  // 'o' pen colour, 'F' anything else (the frame).
  static std::vector<std::string> Picture() {
    std::vector<std::string> rows;
    for (INT y = 0; y < 40; ++y) {
      std::string row;
      for (INT x = 0; x < 80; ++x) {
        const BYTE p = WindowPixel(kBoard, x, y);
        row += p == kInk ? '#' : p == kBack ? '.' : p == kPen ? 'o' : 'F';
      }
      rows.push_back(row);
    }
    return rows;
  }
  static char At(const std::vector<std::string>& picture, INT x, INT y) { return picture[size_t(y)][size_t(x)]; }
};

TEST_F(WhiteboardTest, FreehandStrokeOfThreeMovesDrawsConnectedSmoothedPieces) {
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardPen;
  Touch(0, 10, 10);
  // Each move is averaged with the last point: (15, 10), (22, 12), (31, 11).
  Touch(2, 20, 10);
  Touch(2, 30, 14);
  Touch(2, 40, 10);
  Touch(1, 40, 10);
  const std::vector<std::string> picture = Picture();
  INT drawn = 0;
  for (INT y = 0; y < 40; ++y)
    for (INT x = 0; x < 80; ++x) drawn += At(picture, x, y) == 'o';
  // One pixel per column from the first smoothed point to the last: the
  // first piece is that point alone, the others join on.
  EXPECT_EQ(drawn, 17);
  for (INT x = 15; x <= 31; ++x) {
    INT column = 0;
    for (INT y = 10; y <= 12; ++y) column += At(picture, x, y) == 'o';
    EXPECT_EQ(column, 1) << "column " << x;
  }
  for (auto [x, y] : {std::pair{15, 10}, {22, 12}, {31, 11}}) EXPECT_EQ(At(picture, x, y), 'o') << x << "," << y;
  EXPECT_EQ(At(picture, 20, 10), '.');   // the raw move points are not drawn
  EXPECT_EQ(At(picture, 30, 14), '.');
  EXPECT_EQ(Screen(kBoardX + 22, kBoardY + 12), kPen);

  // A new stroke starts at its own first point, not at the last stroke's end.
  Touch(0, 50, 30);
  Touch(2, 50, 30);
  const std::vector<std::string> after = Picture();
  EXPECT_EQ(At(after, 50, 30), 'o');
  EXPECT_EQ(At(after, 40, 20), '.');
}

TEST_F(WhiteboardTest, WiderPensDrawBlocks) {
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardPen;
  w_stScreenManager.w_wWhiteboardPenSize = 2;
  Touch(0, 20, 20);
  Touch(2, 20, 20);
  // A first point is a vertical piece: three columns, two pixels longer below.
  const std::vector<std::string> picture = Picture();
  for (INT y = 20; y <= 22; ++y)
    for (INT x = 19; x <= 21; ++x) EXPECT_EQ(At(picture, x, y), 'o') << x << "," << y;
  EXPECT_EQ(At(picture, 22, 20), '.');
  EXPECT_EQ(At(picture, 20, 19), '.');
}

TEST_F(WhiteboardTest, RubberBandFollowsMovesOfFourPixels) {
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardRectangleEraser;
  Ink();
  Touch(0, 10, 10);
  EXPECT_EQ(Picture(), [] { Ink(); return Picture(); }());   // a down alone draws nothing
  Touch(2, 30, 25);
  std::vector<std::string> band = Picture();
  EXPECT_EQ(At(band, 10, 10), 'o');
  EXPECT_EQ(At(band, 30, 25), 'o');
  EXPECT_EQ(At(band, 20, 25), 'o');
  EXPECT_EQ(At(band, 20, 20), '#');   // only the outline, nothing erased yet
  Touch(2, 33, 28);                   // 3 right and 3 down: unchanged
  EXPECT_EQ(Picture(), band);
  Touch(2, 34, 25);                   // 4 right: the band moves, the old edge shows its ink again
  band = Picture();
  EXPECT_EQ(At(band, 30, 20), '#');
  EXPECT_EQ(At(band, 34, 20), 'o');
  EXPECT_EQ(At(band, 32, 25), 'o');
}

TEST_F(WhiteboardTest, RubberBandShowsWhileTheFingerIsLeftOfOrAboveTheStart) {
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardRectangleEraser;
  // Left and above, left only, above only: the band is drawn and follows the finger.
  for (auto [x, y] : {std::pair{10, 10}, {10, 30}, {40, 10}}) {
    Ink();
    Touch(0, 30, 25);
    Touch(2, x, y);
    std::vector<std::string> band = Picture();
    EXPECT_EQ(At(band, x, y), 'o') << x << "," << y;
    EXPECT_EQ(At(band, 30, 25), 'o') << x << "," << y;
    EXPECT_EQ(At(band, (x + 30) / 2, y), 'o') << x << "," << y;
    EXPECT_EQ(At(band, x, (y + 25) / 2), 'o') << x << "," << y;
    Touch(2, x + 5, y);   // the old edge shows its ink again
    band = Picture();
    EXPECT_EQ(At(band, x, (y + 25) / 2), '#') << x << "," << y;
    EXPECT_EQ(At(band, x + 5, (y + 25) / 2), 'o') << x << "," << y;
    Touch(1, x + 5, y);
  }
}

TEST_F(WhiteboardTest, RectangleEraseOnUpIsTheSameForAMirroredStroke) {
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardRectangleEraser;
  std::vector<std::vector<std::string>> results;
  for (auto [from, to] : {std::pair{std::pair{10, 10}, std::pair{30, 25}}, {{30, 25}, {10, 10}}}) {
    Ink();
    Touch(0, from.first, from.second);
    Touch(2, to.first, to.second);
    Touch(1, to.first, to.second);
    results.push_back(Picture());
  }
  EXPECT_EQ(results[0], results[1]);
  const std::vector<std::string>& p = results[0];
  for (INT y = 4; y <= 35; ++y) {
    for (INT x = 4; x <= 75; ++x) {
      const bool inside = x >= 10 && x <= 30 && y >= 10 && y <= 25;
      EXPECT_EQ(At(p, x, y), inside ? '.' : '#') << x << "," << y;
    }
  }
  EXPECT_EQ(Screen(kBoardX + 20, kBoardY + 20), kBack);
}

TEST_F(WhiteboardTest, ChangingThePenEndsARectangleStrokeWithoutErasing) {
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardRectangleEraser;
  Ink();
  const std::vector<std::string> inked = Picture();
  Touch(0, 10, 10);
  Touch(2, 30, 25);
  // The up is lost (the view never delivered it); the next down comes with the pen.
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardPen;
  Touch(0, 60, 30);
  EXPECT_EQ(Picture(), inked);
  EXPECT_EQ(GetWindowRecord(kBoard)->pWhiteboard->bActive, 0);
}

TEST_F(WhiteboardTest, SquareEraserErasesAroundTheFingerAndStaysInsideTheFrame) {
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardSquareEraser;
  Ink();
  Touch(0, 20, 20);
  std::vector<std::string> p = Picture();
  EXPECT_EQ(At(p, 20, 20), '.');
  EXPECT_EQ(At(p, 13, 27), '.');
  for (auto [x, y] : {std::pair{12, 12}, {28, 12}, {12, 28}, {28, 28}, {20, 12}}) EXPECT_EQ(At(p, x, y), 'o');
  EXPECT_EQ(At(p, 11, 20), '#');
  EXPECT_EQ(At(p, 29, 20), '#');
  Touch(2, 40, 20);
  p = Picture();
  EXPECT_EQ(At(p, 40, 20), '.');
  EXPECT_EQ(At(p, 48, 20), 'o');
  EXPECT_EQ(At(p, 20, 20), '.');   // the first square stays erased
  Touch(1, 40, 20);
  p = Picture();
  for (INT y = 12; y <= 28; ++y)
    for (INT x = 32; x <= 48; ++x) EXPECT_EQ(At(p, x, y), '.') << x << "," << y;
  EXPECT_EQ(At(p, 49, 20), '#');

  // On the frame's corner the square is cut to the clip: the frame stays.
  Ink();
  const std::vector<std::string> framed = Picture();
  Touch(0, 1, 1);
  Touch(1, 1, 1);
  p = Picture();
  for (INT y = 0; y < 4; ++y)
    for (INT x = 0; x < 12; ++x) EXPECT_EQ(At(p, x, y), At(framed, x, y)) << x << "," << y;
  for (INT y = 4; y <= 9; ++y)
    for (INT x = 4; x <= 9; ++x) EXPECT_EQ(At(p, x, y), '.') << x << "," << y;
  EXPECT_EQ(At(p, 10, 5), '#');
}

TEST_F(WhiteboardTest, NothingHappensOffTheBoardOrWhileItIsNotReadyOrTheTouchIsCaptured) {
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardSquareEraser;
  Ink();
  const std::vector<std::string> inked = Picture();
  EXPECT_EQ(WhiteboardTouch(0, 10, 200, 200, 1), 0);   // the base window has no whiteboard
  EXPECT_EQ(Screen(200, 200), 20);
  EXPECT_EQ(WhiteboardTouch(0, -1, 30, 40, 1), 0);
  SetTouchCaptured(TRUE);
  EXPECT_EQ(WhiteboardTouch(0, kBoard, kBoardX + 20, kBoardY + 20, 1), 0);
  SetTouchCaptured(FALSE);
  w_stScreenManager.w_bMessageBoardReady = 0;
  for (INT mode = 0; mode <= 3; ++mode) EXPECT_EQ(WhiteboardTouch(mode, kBoard, kBoardX + 20, kBoardY + 20, 1), 0);
  w_stScreenManager.w_wWhiteboardPenMode = kWhiteboardPen;
  Touch(0, 20, 20);
  Touch(2, 25, 20);
  EXPECT_EQ(Picture(), inked);
  w_stScreenManager.w_bMessageBoardReady = 1;
  EXPECT_EQ(WhiteboardTouch(0, kBoard, kBoardX + 20, kBoardY + 20, 1), 0);   // a pen down: objects see it too
  EXPECT_EQ(WhiteboardTouch(2, kBoard, kBoardX + 20, kBoardY + 20, 1), 1);
}

}  // namespace
