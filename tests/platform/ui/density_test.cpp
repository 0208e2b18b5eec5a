// A screen of twice the pixel density: self-painted windows draw at device
// pixels. The scale is set before the test main starts Qt.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/gdi/cpen.h"
#include "platform/test/uiinput.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/pixelscale.h"

namespace {
const bool kDense = qputenv("QT_SCALE_FACTOR", "2");

// A one-pixel black line across and a 4-pixel frame, in logical pixels.
class CLinesWnd : public CWnd {
 public:
  void OnPaint() override {
    CPaintDC dc(this);
    dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&thin);
    dc.MoveTo(5, 5);
    dc.LineTo(35, 5);
    dc.SelectObject(old);
    CRect clip;
    dc.GetClipBox(&clip);
    clipBox = clip;
    textExtent = dc.GetTextExtent("Pump");
  }
  CRect clipBox;
  CSize textExtent;
};
}  // namespace

TEST(DevicePixels, SelfPaintedWindowDrawsSharpOneDevicePixelLinesAtRatioTwo) {
  ASSERT_TRUE(kDense);
  CLinesWnd wnd;
  ASSERT_TRUE(wnd.Create(nullptr, "lines", WS_VISIBLE, RECT{0, 0, 40, 30}, nullptr, 1));
  ASSERT_DOUBLE_EQ(wnd.GetQWidget()->devicePixelRatioF(), 2.0);
  QImage shown = hmi::test::GrabWindow(wnd).convertToFormat(QImage::Format_RGB32);
  hmi::test::SaveArtifact(shown, "density_lines");
  EXPECT_EQ(wnd.Surface().size(), QSize(80, 60));
  EXPECT_EQ(shown.size(), QSize(80, 60));
  // The line from (5,5) to (35,5) covers device pixels 10..69 of row 10 only.
  EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(69, 10), qRgb(0, 0, 0));
  EXPECT_EQ(shown.pixel(70, 10), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(9, 10), qRgb(255, 255, 255));
  EXPECT_EQ(shown.pixel(30, 9), qRgb(255, 255, 255)) << "one device pixel thick";
  EXPECT_EQ(shown.pixel(30, 11), qRgb(255, 255, 255)) << "one device pixel thick";
  // Callers keep measuring in client pixels.
  EXPECT_EQ(wnd.clipBox, CRect(0, 0, 40, 30));
  EXPECT_GT(wnd.textExtent.cx, 0);
  EXPECT_LT(wnd.textExtent.cy, 30);
}

TEST(DevicePixels, PanelPicturesGrowByWholeNumbersOnly) {
  EXPECT_EQ(hmi::ui::WholeDeviceScale(1.0), 1);
  EXPECT_EQ(hmi::ui::WholeDeviceScale(1.25), 1);
  EXPECT_EQ(hmi::ui::WholeDeviceScale(2.0), 2);
  EXPECT_EQ(hmi::ui::WholeNumberScale(QSize(320, 240), QSize(700, 500)), 2);
  EXPECT_EQ(hmi::ui::WholeNumberScale(QSize(320, 240), QSize(480, 360)), 1) << "never 1.5";
  EXPECT_EQ(hmi::ui::WholeNumberScale(QSize(320, 240), QSize(100, 100)), 1);
  QImage panel(3, 2, QImage::Format_RGB32);
  panel.fill(qRgb(255, 255, 255));
  panel.setPixel(1, 0, qRgb(0, 0, 0));
  QImage big = hmi::ui::ScaledByWholeNumber(panel, 3);
  ASSERT_EQ(big.size(), QSize(9, 6));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(big.pixel(x, y), (x / 3 == 1 && y / 3 == 0) ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
}
