// An editor view's repaint: 300 shapes and 40 texts on a 640 x 480 surface,
// through the drawing layer and, for comparison, with plain QPainter; and the
// rubber-band outline a drag draws and undraws on every mouse move.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <QGuiApplication>
#include <QPainter>

#include "platform/gdi/cdc.h"

namespace {

// Replays one fixed pseudo-random scene through CDC and through QPainter, so both benchmarks paint
// the same shapes in the same order, at pen widths 1 and 8. App() has to run before either uses
// fonts, because Qt's font system needs a QGuiApplication. The rubber-band benchmark stands apart:
// it draws no text and no scene, only one rectangle twice.
constexpr int kSceneWidth = 640;
constexpr int kSceneHeight = 480;

// For a line, right and bottom are its end point; for the other kinds they bound the figure.
struct Shape {
    int kind;  // 0 rectangle, 1 ellipse, 2 line, 3 round rectangle, 4 polygon
    int left, top, right, bottom;
    COLORREF pen, brush;
};

std::vector<Shape> MakeScene() {
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so each run gets the same scene; the
    // arithmetic wraps at 32 bits. The low 8 bits are dropped because they repeat with short
    // periods. The result lies in 0 to n - 1, so n must be positive. The first call takes the seed
    // to 87628868, which shifts down to 342300, and modulo 90 that is 30, so the first shape is 38
    // wide.
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    std::vector<Shape> shapes;
    for (int i = 0; i < 300; ++i) {
        const int w = 8 + next(90), h = 8 + next(70);
        // The position range shrinks by the shape's size, which keeps each shape on the surface:
        // at the largest width, 97, x is at most 542 and the right edge at most 639.
        const int x = next(kSceneWidth - w), y = next(kSceneHeight - h);
        shapes.push_back({i % 5, x, y, x + w, y + h, RGB(next(256), next(256), next(256)),
                          RGB(next(256), next(256), next(256))});
    }
    return shapes;
}

const std::vector<Shape>& Scene() {
    static const std::vector<Shape> scene = MakeScene();
    return scene;
}

// QGuiApplication keeps references to argc and argv, so they are static and outlive it. The lambda
// runs once, on the first call, and later calls return the same object, which is never deleted.
QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "scene_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        // Must be set before the constructor, which picks the platform plugin; offscreen lets the
        // benchmark run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

void BM_EditorScene(benchmark::State& state) {
    App();
    const int penWidth = int(state.range(0));
    QImage image(kSceneWidth, kSceneHeight, QImage::Format_RGB32);
    CDC dc(&image);
    CFont font;
    font.CreatePointFont(90, "Arial");
    for (auto _ : state) {
        dc.FillSolidRect(0, 0, kSceneWidth, kSceneHeight, RGB(255, 255, 255));
        for (const Shape& s : Scene()) {
            CPen pen(PS_SOLID, penWidth, s.pen);
            CBrush brush(s.brush);
            // The old pen and brush are kept and selected back below, so the device context does
            // not still hold these two when they are destroyed at the end of the pass.
            CPen* oldPen = dc.SelectObject(&pen);
            CBrush* oldBrush = dc.SelectObject(&brush);
            switch (s.kind) {
            case 0: dc.Rectangle(s.left, s.top, s.right, s.bottom); break;
            case 1: dc.Ellipse(s.left, s.top, s.right, s.bottom); break;
            case 2:
                dc.MoveTo(s.left, s.top);
                dc.LineTo(s.right, s.bottom);
                break;
            case 3: dc.RoundRect(s.left, s.top, s.right, s.bottom, 12, 12); break;
            default: {
                const POINT points[] = {{s.left, s.bottom}, {(s.left + s.right) / 2, s.top}, {s.right, s.bottom}};
                dc.Polygon(points, 3);
            }
            }
            dc.SelectObject(oldPen);
            dc.SelectObject(oldBrush);
        }
        CFont* oldFont = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        // Four columns by ten rows: i = 39 lands at x = 460, y = 415.
        for (int i = 0; i < 40; ++i) dc.TextOut(10 + (i % 4) * 150, 10 + (i / 4) * 45, "Pump 12 level");
        dc.SelectObject(oldFont);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EditorScene)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The same scene with plain QPainter, without antialiasing: the yardstick.
void BM_EditorSceneQPainter(benchmark::State& state) {
    App();
    const int penWidth = int(state.range(0));
    QImage image(kSceneWidth, kSceneHeight, QImage::Format_RGB32);
    QFont font("Liberation Sans");
    font.setPointSize(9);
    font.setStyleStrategy(QFont::NoAntialias);
    // COLORREF holds red in its lowest byte, unlike Qt's packed colours, so the channels are
    // passed one by one.
    auto colour = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(0, 0, kSceneWidth, kSceneHeight, Qt::white);
        for (const Shape& s : Scene()) {
            painter.setPen(QPen(colour(s.pen), penWidth));
            painter.setBrush(colour(s.brush));
            // GDI leaves out the right and bottom edges, while a QPainter outline covers one pixel
            // more than the width. For left 10 and right 50 both then end at pixel 49.
            const QRect r(s.left, s.top, s.right - s.left - 1, s.bottom - s.top - 1);
            switch (s.kind) {
            case 0: painter.drawRect(r); break;
            case 1: painter.drawEllipse(r); break;
            case 2: painter.drawLine(s.left, s.top, s.right, s.bottom); break;
            // QPainter takes corner radii and RoundRect takes the full ellipse size, so 6 here
            // matches 12 there.
            case 3: painter.drawRoundedRect(r, 6, 6); break;
            default: {
                const QPoint points[] = {{s.left, s.bottom}, {(s.left + s.right) / 2, s.top}, {s.right, s.bottom}};
                painter.drawPolygon(points, 3);
            }
            }
        }
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText places the baseline and TextOut by default the top of the text, hence the extra
        // 12 pixels down.
        for (int i = 0; i < 40; ++i)
            painter.drawText(10 + (i % 4) * 150, 10 + (i / 4) * 45 + 12, QStringLiteral("Pump 12 level"));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EditorSceneQPainter)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// A 600 x 440 dragging outline drawn and undrawn with the inverting pen.
void BM_RubberBand(benchmark::State& state) {
    QImage image(kSceneWidth, kSceneHeight, QImage::Format_RGB32);
    image.fill(0xFF336699);
    CDC dc(&image);
    // R2_NOT inverts the destination whatever the pen's colour, so the second rectangle restores
    // the first: 0x336699 becomes 0xCC9966 and then 0x336699 again. Each iteration therefore
    // starts from the same image.
    dc.SetROP2(R2_NOT);
    // Without the null brush the interior would be filled too, and the timing would no longer be
    // that of an outline.
    dc.SelectStockObject(NULL_BRUSH);
    for (auto _ : state) {
        dc.Rectangle(20, 20, 620, 460);
        dc.Rectangle(20, 20, 620, 460);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RubberBand)->Unit(benchmark::kMicrosecond);

}  // namespace
