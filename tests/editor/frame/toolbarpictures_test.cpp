// The pictures of the editor's tool bar buttons: every button of every strip
// has one of its own, large enough to be read, painted at the screen's pixel
// density, and etched in grey when the button is disabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QImage>
#include <QPainter>

#include "editor/frame/frameids.h"
#include "platform/test/uiinput.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/toolbarresource.h"

namespace {
// The smallest rectangle holding every pixel that is not transparent.
QRect Inked(const QImage& image) {
    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64) inked |= QRect(x, y, 1, 1);
    return inked;
}
bool Coloured(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) == 255 && (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))) return true;
        }
    return false;
}
}  // namespace

TEST(EditorToolBars, EveryButtonShowsAReadablePictureOfItsOwn) {
    const QSize box(16, 15);
    for (UINT id : {IDB_STANDARD_BAR, IDB_MANAGER_BAR, IDB_DRAW_BAR, IDB_PART1_BAR, IDB_PART2_BAR, IDB_STATE_BAR}) {
        const hmi::ui::ToolBarResource* strip = hmi::ui::FindToolBar(id);
        ASSERT_NE(strip, nullptr) << id;
        const hmi::ui::ToolBarPictures* pictures = hmi::ui::FindToolBarPictures(id);
        ASSERT_NE(pictures, nullptr) << "strip " << id << " has painted pictures";
        const int buttons = int(std::count_if(strip->items, strip->items + strip->count,
                                              [](UINT item) { return item != ID_SEPARATOR; }));
        std::vector<QImage> shown;
        // The strip's pictures at twice the density, enabled over disabled, kept as an artifact.
        QImage sheet(buttons * 36, 68, QImage::Format_ARGB32);
        sheet.fill(QColor(212, 208, 200));
        QPainter painter(&sheet);
        for (int n = 0; n < buttons; ++n) {
            const QImage picture = hmi::ui::PaintToolBarPicture(pictures->paint, n, box, box, 2.0, true);
            ASSERT_EQ(picture.size(), QSize(32, 30));
            // Readable: the picture spans most of its box (at twice the density).
            const QRect inked = Inked(picture);
            EXPECT_GE(std::max(inked.width(), inked.height()), 20) << "strip " << id << " button " << n;
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), picture) == shown.end())
                << "strip " << id << " button " << n << " looks like another button";
            shown.push_back(picture);
            const QImage disabled = hmi::ui::PaintToolBarPicture(pictures->paint, n, box, box, 2.0, false);
            EXPECT_FALSE(Coloured(disabled)) << "strip " << id << " button " << n;
            EXPECT_NE(disabled, picture);
            const QImage rows[] = {picture, disabled};
            for (int row = 0; row < 2; ++row) {
                QImage pixels = rows[row];
                pixels.setDevicePixelRatio(1);  // the sheet shows the device's pixels
                painter.drawImage(QPoint(n * 36 + 2, 2 + row * 34), pixels);
            }
        }
        painter.end();
        hmi::test::SaveArtifact(sheet, "toolbar-" + std::to_string(id));
        // Past the strip's buttons nothing is painted.
        EXPECT_TRUE(Inked(hmi::ui::PaintToolBarPicture(pictures->paint, buttons, box, box, 1.0, true)).isEmpty());
    }
}
