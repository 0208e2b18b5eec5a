// The pictures of the editor's tool bar buttons, painted at the screen's
// pixel density in a 16 x 15 box. One painter per button, in the order of
// the strip's buttons (frame_res.cpp); a disabled button shows the same
// picture etched in grey (the tool bar does that).
#include <cstddef>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "editor/frame/frameids.h"
#include "platform/ui/toolbarresource.h"

namespace {

using Paint = void (*)(QPainter&);

const QColor kInk(32, 32, 32);
const QColor kPaper(255, 255, 255);
const QColor kBlue(32, 80, 192);
const QColor kGreen(32, 150, 64);
const QColor kRed(208, 48, 32);
const QColor kYellow(240, 200, 32);
const QColor kGrey(150, 150, 150);
const QColor kPanel(48, 64, 112);

// Strokes of one pixel on pixel centres.
void Pen(QPainter& p, const QColor& colour, qreal width = 1.0) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
}
void Fill(QPainter& p, const QColor& outline, const QColor& fill) {
    p.setPen(QPen(outline, 1.0));
    p.setBrush(fill);
}
void Line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }
void Box(QPainter& p, qreal x, qreal y, qreal w, qreal h) { p.drawRect(QRectF(x, y, w, h)); }
void Poly(QPainter& p, std::initializer_list<QPointF> points) { p.drawPolygon(QPolygonF(points)); }
void Text(QPainter& p, const QRectF& box, const QString& text, int size, bool bold = true, bool italic = false) {
    QFont font("Sans");
    font.setPixelSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}
// An arrow head pointing along (dx, dy) with its tip at (x, y).
void Head(QPainter& p, qreal x, qreal y, int dx, int dy, const QColor& colour) {
    Fill(p, colour, colour);
    const qreal s = 2.5;
    Poly(p, {QPointF(x, y), QPointF(x - dx * s - dy * s, y - dy * s - dx * s),
             QPointF(x - dx * s + dy * s, y - dy * s + dx * s)});
}
void Arrow(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2, const QColor& colour) {
    Pen(p, colour, 1.5);
    const int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    Line(p, x1, y1, x2 - dx * 2, y2 - dy * 2);
    Head(p, x2, y2, dx, dy, colour);
}
// A sheet of paper with a folded corner.
void Page(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    Fill(p, kInk, kPaper);
    Poly(p, {QPointF(x, y), QPointF(x + w - 3, y), QPointF(x + w, y + 3), QPointF(x + w, y + h), QPointF(x, y + h)});
    Pen(p, kInk);
    Line(p, x + w - 3, y, x + w - 3, y + 3);
    Line(p, x + w - 3, y + 3, x + w, y + 3);
}
// A panel screen with its bezel.
void Panel(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    Fill(p, kInk, kGrey);
    Box(p, x, y, w, h);
    Fill(p, kInk, kPanel);
    Box(p, x + 2, y + 2, w - 4, h - 4);
}
// A field showing text (numbers, characters), with a cursor for input.
void Field(QPainter& p, const QString& text, bool input) {
    Fill(p, kInk, kPaper);
    Box(p, 0.5, 3.5, 15, 8);
    Pen(p, kBlue);
    Text(p, QRectF(0, 3, input ? 13 : 16, 9), text, 8);
    if (input) {
        Pen(p, kRed);
        Line(p, 13.5, 5, 13.5, 10);
    }
}
// A push button of a panel.
void PanelButton(QPainter& p, const QString& text, const QColor& colour) {
    Fill(p, kInk, colour);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 10), 2, 2);
    Pen(p, kPaper);
    Text(p, QRectF(1, 2, 14, 11), text, 8);
}
void Lamp(QPainter& p, qreal cx, qreal cy, qreal r, const QColor& colour) {
    Fill(p, kInk, colour);
    p.drawEllipse(QPointF(cx, cy), r, r);
}
// A small window with a title bar.
void Window(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    Fill(p, kInk, kPaper);
    Box(p, x, y, w, h);
    Fill(p, kInk, kBlue);
    Box(p, x, y, w, 3);
}
// Two-headed library box: a shape on a shelf with an arrow in or out.
void Library(QPainter& p, void (*item)(QPainter&), bool into) {
    Fill(p, kInk, QColor(230, 210, 160));
    Box(p, 0.5, 9.5, 15, 5);
    item(p);
    if (into) Arrow(p, 12.5, 0.5, 12.5, 9, kGreen);
    else Arrow(p, 12.5, 9, 12.5, 0.5, kBlue);
}
void ShapeItem(QPainter& p) {
    Fill(p, kInk, kYellow);
    Poly(p, {QPointF(1.5, 8.5), QPointF(5, 1.5), QPointF(8.5, 8.5)});
}
void BitmapItem(QPainter& p) {
    Fill(p, kInk, QColor(160, 210, 250));
    Box(p, 0.5, 1.5, 9, 7);
    Fill(p, kGreen, kGreen);
    Poly(p, {QPointF(1, 8), QPointF(4, 4), QPointF(7, 8)});
}
void GroupItem(QPainter& p) {
    Fill(p, kInk, kYellow);
    Box(p, 0.5, 1.5, 4, 3);
    Fill(p, kInk, kRed);
    Box(p, 4.5, 4.5, 4, 3);
    Pen(p, kBlue);
    p.setPen(QPen(kBlue, 1, Qt::DotLine));
    Box(p, 0, 1, 9, 7);
}
// Lines of text aligned left, centred or right.
void TextLines(QPainter& p, int align) {
    Pen(p, kInk, 1.5);
    const qreal widths[] = {14, 9, 12, 7};
    for (int i = 0; i < 4; ++i) {
        const qreal w = widths[i];
        const qreal x = align < 0 ? 1 : align == 0 ? 8 - w / 2 : 15 - w;
        Line(p, x, 2.5 + i * 3.5, x + w, 2.5 + i * 3.5);
    }
}
// Two stacked squares; the one in front is marked; an arrow tells the way.
void Layers(QPainter& p, bool front, int way) {
    Fill(p, kInk, front ? kGrey : kBlue);
    Box(p, 1.5, 1.5, 8, 7);
    Fill(p, kInk, front ? kBlue : kGrey);
    Box(p, 5.5, 6.5, 8, 7);
    if (way != 0) Arrow(p, 14, way < 0 ? 6 : 1, 14, way < 0 ? 1 : 6, kGreen);
}
void Nudge(QPainter& p, int dx, int dy) {
    Fill(p, kInk, kYellow);
    Box(p, 5.5, 5.5, 5, 4);
    Arrow(p, 8 - dx * 1.5, 7.5 - dy * 1.5, 8 + dx * 7, 7.5 + dy * 7, kBlue);
}
// Objects against a guide line (dir: 0 left, 1 centre, 2 right, 3 top, 4 middle, 5 bottom).
void Align(QPainter& p, int dir) {
    const bool vertical = dir >= 3;
    const int k = dir % 3;
    p.save();
    if (vertical) {
        p.translate(0, 15);
        p.rotate(-90);
        p.scale(15.0 / 16, 16.0 / 15);
    }
    const qreal guide = k == 0 ? 1.5 : k == 1 ? 8 : 14.5;
    Fill(p, kInk, kYellow);
    const qreal w1 = 11, w2 = 7;
    const qreal x1 = k == 0 ? 2.5 : k == 1 ? 8 - w1 / 2 : 13.5 - w1;
    const qreal x2 = k == 0 ? 2.5 : k == 1 ? 8 - w2 / 2 : 13.5 - w2;
    Box(p, x1, 2.5, w1, 4);
    Fill(p, kInk, QColor(160, 210, 250));
    Box(p, x2, 8.5, w2, 4);
    Pen(p, kRed);
    Line(p, guide, 0.5, guide, 14.5);
    p.restore();
}
// Two boxes made the same width, height or both.
void SameSize(QPainter& p, bool width, bool height) {
    Fill(p, kInk, kYellow);
    Box(p, 1.5, 1.5, 12, 5);
    Fill(p, kInk, QColor(160, 210, 250));
    Box(p, 1.5, 8.5, width ? 12 : 6, height ? 5 : 3);
    if (width) Arrow(p, 6, 11, 13, 11, kRed);
    if (height) Arrow(p, 4, 9.5, 4, 14, kRed);
}
void Flip(QPainter& p, bool vertical) {
    p.save();
    if (vertical) {
        p.translate(16, 0);
        p.rotate(90);
        p.scale(15.0 / 16, 16.0 / 15);
    }
    Fill(p, kInk, kYellow);
    Poly(p, {QPointF(1.5, 12.5), QPointF(6.5, 2.5), QPointF(6.5, 12.5)});
    Fill(p, kInk, kGrey);
    Poly(p, {QPointF(14.5, 12.5), QPointF(9.5, 2.5), QPointF(9.5, 12.5)});
    p.setPen(QPen(kRed, 1, Qt::DashLine));
    Line(p, 8, 0.5, 8, 14.5);
    p.restore();
}
// A round arrow: clockwise (redo, rotate) or anticlockwise (undo).
void Turn(QPainter& p, bool clockwise, const QColor& colour) {
    Pen(p, colour, 2);
    QPainterPath path;
    path.arcMoveTo(QRectF(3, 3, 10, 10), clockwise ? 150 : 30);
    path.arcTo(QRectF(3, 3, 10, 10), clockwise ? 150 : 30, clockwise ? -270 : 270);
    p.drawPath(path);
    const QPointF end = path.currentPosition();
    Fill(p, colour, colour);
    if (clockwise) Poly(p, {QPointF(1, 5), QPointF(6, 5), QPointF(3.5, 9)});
    else Poly(p, {QPointF(15, 5), QPointF(10, 5), QPointF(12.5, 9)});
    (void)end;
}
// A small pictogram of a list or table (event log, alarm display).
void List(QPainter& p, const QColor& marker, int rows) {
    Fill(p, kInk, kPaper);
    Box(p, 0.5, 0.5, 15, 14);
    for (int i = 0; i < rows; ++i) {
        Fill(p, marker, marker);
        Box(p, 2, 2.5 + i * 3, 2, 1.5);
        Pen(p, kInk);
        Line(p, 5.5, 3.5 + i * 3, 13.5, 3.5 + i * 3);
    }
}
void Clock(QPainter& p, qreal cx, qreal cy, qreal r) {
    Fill(p, kInk, kYellow);
    p.drawEllipse(QPointF(cx, cy), r, r);
    Pen(p, kInk);
    Line(p, cx, cy, cx, cy - r + 1.5);
    Line(p, cx, cy, cx + r - 1.5, cy);
}
void Bell(QPainter& p, qreal x, qreal y) {
    Fill(p, kInk, kYellow);
    QPainterPath path;
    path.moveTo(x, y + 8);
    path.quadTo(x + 1, y + 6, x + 1.5, y + 3);
    path.quadTo(x + 4, y - 1, x + 6.5, y + 3);
    path.quadTo(x + 7, y + 6, x + 8, y + 8);
    path.closeSubpath();
    p.drawPath(path);
    Lamp(p, x + 4, y + 9, 1.2, kInk);
}

// ---- the strips -------------------------------------------------------------

const Paint kStandardPictures[] = {
    [](QPainter& p) {  // New
        Page(p, 2.5, 0.5, 11, 14);
        Fill(p, kYellow, kYellow);
        p.drawEllipse(QPointF(12.5, 3), 2.5, 2.5);
    },
    [](QPainter& p) {  // Open
        Fill(p, kInk, QColor(240, 210, 120));
        Poly(p, {QPointF(0.5, 3.5), QPointF(5.5, 3.5), QPointF(6.5, 5), QPointF(13.5, 5), QPointF(13.5, 13.5),
                 QPointF(0.5, 13.5)});
        Fill(p, kInk, kYellow);
        Poly(p, {QPointF(3, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(0.5, 13.5)});
    },
    [](QPainter& p) {  // Save
        Fill(p, kInk, kBlue);
        Box(p, 1.5, 0.5, 13, 14);
        Fill(p, kInk, kPaper);
        Box(p, 3.5, 1.5, 9, 6);
        Fill(p, kInk, kGrey);
        Box(p, 4.5, 9.5, 7, 5);
    },
    [](QPainter& p) {  // Cut
        Pen(p, kInk, 1.5);
        Line(p, 4, 0.5, 10.5, 9);
        Line(p, 12, 0.5, 5.5, 9);
        Fill(p, kRed, Qt::NoBrush);
        p.setPen(QPen(kRed, 1.5));
        p.drawEllipse(QPointF(4, 11.5), 2.5, 2.5);
        p.drawEllipse(QPointF(12, 11.5), 2.5, 2.5);
    },
    [](QPainter& p) {  // Copy
        Page(p, 0.5, 0.5, 9, 10);
        Page(p, 5.5, 4.5, 9, 10);
    },
    [](QPainter& p) {  // Paste
        Fill(p, kInk, QColor(200, 150, 80));
        Box(p, 0.5, 1.5, 11, 13);
        Fill(p, kInk, kGrey);
        Box(p, 3.5, 0.5, 5, 3);
        Page(p, 6.5, 5.5, 9, 9);
    },
    [](QPainter& p) { Turn(p, false, kBlue); },  // Undo
    [](QPainter& p) { Turn(p, true, kBlue); },   // Redo
    [](QPainter& p) {                            // Print
        Page(p, 3.5, 0.5, 9, 6);
        Fill(p, kInk, kGrey);
        Box(p, 0.5, 6.5, 15, 6);
        Page(p, 3.5, 10.5, 9, 4);
        Lamp(p, 13, 8.5, 0.8, kGreen);
    },
    [](QPainter& p) {  // About
        Lamp(p, 8, 7.5, 7, kBlue);
        Pen(p, kPaper);
        Text(p, QRectF(0, 0, 16, 15), "i", 11, true, false);
    },
    [](QPainter& p) {  // Context help: pointer and question mark
        Fill(p, kInk, kPaper);
        Poly(p, {QPointF(0.5, 0.5), QPointF(0.5, 11), QPointF(3, 8.5), QPointF(5, 13), QPointF(6.5, 12.5),
                 QPointF(4.5, 8), QPointF(8, 8)});
        Pen(p, kBlue);
        Text(p, QRectF(7, 0, 9, 15), "?", 12);
    },
    [](QPainter& p) {  // Find/Replace
        p.setPen(QPen(kInk, 2));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QPointF(6, 6), 4.5, 4.5);
        Pen(p, kInk, 2.5);
        Line(p, 9.5, 9.5, 14, 14);
    },
    [](QPainter& p) {  // Redraw
        Fill(p, kInk, kPaper);
        Box(p, 0.5, 0.5, 15, 14);
        Pen(p, kGreen, 1.5);
        QPainterPath path;
        path.arcMoveTo(QRectF(3.5, 3, 9, 9), 90);
        path.arcTo(QRectF(3.5, 3, 9, 9), 90, 270);
        p.drawPath(path);
        Head(p, 8, 3, -1, 0, kGreen);
    },
    [](QPainter& p) {  // Grid
        Fill(p, kInk, kPaper);
        Box(p, 0.5, 0.5, 15, 14);
        Pen(p, kBlue);
        for (int i = 1; i < 4; ++i) {
            Line(p, 0.5 + i * 3.75, 0.5, 0.5 + i * 3.75, 14.5);
            Line(p, 0.5, 0.5 + i * 3.5, 15.5, 0.5 + i * 3.5);
        }
    },
    [](QPainter& p) {  // Snap to grid: a magnet over grid points
        Fill(p, kInk, kInk);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) Box(p, 1.5 + x * 4, 10.5 + y * 3, 0.5, 0.5);
        p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3.5, -3, 9, 11), 180 * 16, 180 * 16);
        p.setPen(QPen(kGrey, 3, Qt::SolidLine, Qt::FlatCap));
        Line(p, 5, 2, 5, 4);
        Line(p, 11, 2, 11, 4);
    },
    [](QPainter& p) { Library(p, ShapeItem, true); },    // Save to shape library
    [](QPainter& p) { Library(p, ShapeItem, false); },   // Call shape library
    [](QPainter& p) { Library(p, BitmapItem, false); },  // Call bitmap library
    [](QPainter& p) { Library(p, GroupItem, true); },    // Save to group library
    [](QPainter& p) { Library(p, GroupItem, false); },   // Call group library
    [](QPainter& p) {                                    // Labels: a price label with its text
        Fill(p, kInk, kYellow);
        Poly(p, {QPointF(0.5, 7.5), QPointF(4.5, 2.5), QPointF(15.5, 2.5), QPointF(15.5, 12.5), QPointF(4.5, 12.5)});
        Pen(p, kInk);
        Text(p, QRectF(4, 2, 12, 11), "Ab", 7);
    },
    [](QPainter& p) {  // Tags: a tag on its string
        Fill(p, kInk, QColor(160, 210, 250));
        Poly(p, {QPointF(6.5, 0.5), QPointF(15.5, 0.5), QPointF(15.5, 14.5), QPointF(6.5, 14.5), QPointF(4, 7.5)});
        Lamp(p, 7.5, 7.5, 1.2, kPaper);
        Pen(p, kInk);
        Line(p, 0.5, 3.5, 6.5, 7.5);
        Line(p, 10, 4.5, 13.5, 4.5);
        Line(p, 10, 10.5, 13.5, 10.5);
    },
    [](QPainter& p) {  // Macro: a script page
        Page(p, 1.5, 0.5, 12, 14);
        Pen(p, kBlue);
        Text(p, QRectF(1.5, 1, 12, 13), "{ }", 8);
    },
    [](QPainter& p) {  // Compile: a page that becomes a chip
        Page(p, 0.5, 0.5, 7, 9);
        Arrow(p, 6, 11, 9.5, 11, kGreen);
        Fill(p, kInk, kInk);
        Box(p, 10.5, 6.5, 5, 7);
        Pen(p, kInk);
        for (int i = 0; i < 3; ++i) Line(p, 9.5, 8 + i * 2, 10.5, 8 + i * 2);
    },
    [](QPainter& p) {  // On-line simulation: a computer linked to a PLC
        Panel(p, 0.5, 0.5, 9, 8);
        Fill(p, kInk, kGrey);
        Box(p, 10.5, 6.5, 5, 8);
        Pen(p, kRed, 1.5);
        p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(5, 12), QPointF(10.5, 12)}));
    },
    [](QPainter& p) {  // Off-line simulation: the panel runs by itself
        Panel(p, 0.5, 0.5, 15, 14);
        Fill(p, kGreen, kGreen);
        Poly(p, {QPointF(5.5, 4), QPointF(11, 7.5), QPointF(5.5, 11)});
    },
    [](QPainter& p) {  // Download: into the panel
        Panel(p, 0.5, 6.5, 15, 8);
        Arrow(p, 8, 0, 8, 8, kGreen);
    },
    [](QPainter& p) {  // Select the next object
        Fill(p, kInk, kPaper);
        Box(p, 0.5, 4.5, 5, 5);
        Fill(p, kInk, kYellow);
        Box(p, 10.5, 4.5, 5, 5);
        Arrow(p, 3, 2, 13, 2, kBlue);
    },
};

const Paint kManagerPictures[] = {
    [](QPainter& p) {  // Font size up
        Pen(p, kInk);
        Text(p, QRectF(0, 1, 11, 14), "A", 12);
        Fill(p, kGreen, kGreen);
        Poly(p, {QPointF(10.5, 6), QPointF(13, 2), QPointF(15.5, 6)});
    },
    [](QPainter& p) {  // Font size down
        Pen(p, kInk);
        Text(p, QRectF(0, 3, 10, 12), "A", 9);
        Fill(p, kRed, kRed);
        Poly(p, {QPointF(10.5, 2), QPointF(13, 6), QPointF(15.5, 2)});
    },
    [](QPainter& p) { TextLines(p, -1); },  // Text left
    [](QPainter& p) { TextLines(p, 0); },   // Text centred
    [](QPainter& p) { TextLines(p, 1); },   // Text right
    [](QPainter& p) {                       // Bold
        Pen(p, kInk);
        Text(p, QRectF(0, 0, 16, 15), "B", 15, true);
    },
    [](QPainter& p) {  // Italic
        Pen(p, kInk);
        Text(p, QRectF(0, 0, 16, 15), "I", 15, true, true);
    },
    [](QPainter& p) { Layers(p, true, 0); },    // Top layer
    [](QPainter& p) { Layers(p, false, 0); },   // Bottom layer
    [](QPainter& p) { Layers(p, false, 1); },   // One layer down
    [](QPainter& p) { Layers(p, true, -1); },   // One layer up
    [](QPainter& p) { Nudge(p, 0, -1); },       // Nudge up
    [](QPainter& p) { Nudge(p, 0, 1); },        // Nudge down
    [](QPainter& p) { Nudge(p, -1, 0); },       // Nudge left
    [](QPainter& p) { Nudge(p, 1, 0); },        // Nudge right
    [](QPainter& p) { Align(p, 0); },           // Align left
    [](QPainter& p) { Align(p, 1); },           // Align centres
    [](QPainter& p) { Align(p, 2); },           // Align right
    [](QPainter& p) { Align(p, 3); },           // Align top
    [](QPainter& p) { Align(p, 4); },           // Align middles
    [](QPainter& p) { Align(p, 5); },           // Align bottom
    [](QPainter& p) { SameSize(p, true, false); },  // Same width
    [](QPainter& p) { SameSize(p, false, true); },  // Same height
    [](QPainter& p) { SameSize(p, true, true); },   // Same size
    [](QPainter& p) {                               // Group
        Fill(p, kInk, kYellow);
        Box(p, 2.5, 2.5, 6, 5);
        Fill(p, kInk, QColor(160, 210, 250));
        Box(p, 7.5, 7.5, 6, 5);
        p.setPen(QPen(kRed, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        Box(p, 0.5, 0.5, 15, 14);
    },
    [](QPainter& p) {  // Ungroup
        Fill(p, kInk, kYellow);
        Box(p, 0.5, 0.5, 6, 5);
        Fill(p, kInk, QColor(160, 210, 250));
        Box(p, 9.5, 9.5, 6, 5);
        Arrow(p, 5, 10, 1, 14, kRed);
        Arrow(p, 11, 5, 15, 1, kRed);
    },
    [](QPainter& p) { Flip(p, true); },   // Flip vertical
    [](QPainter& p) { Flip(p, false); },  // Flip horizontal
    [](QPainter& p) {                     // Rotate
        Fill(p, kInk, kYellow);
        Box(p, 5.5, 5.5, 5, 4);
        Turn(p, true, kBlue);
    },
    [](QPainter& p) {  // Pinned: a drawing pin
        Fill(p, kInk, kRed);
        p.drawEllipse(QPointF(9, 5), 4.5, 4);
        Pen(p, kInk, 1.5);
        Line(p, 7, 8.5, 1.5, 14);
    },
};

const Paint kDrawPictures[] = {
    [](QPainter& p) {  // Select: the pointer
        Fill(p, kInk, kPaper);
        Poly(p, {QPointF(4.5, 0.5), QPointF(4.5, 12.5), QPointF(7.5, 9.5), QPointF(9.5, 14.5), QPointF(11.5, 13.5),
                 QPointF(9.5, 8.5), QPointF(13.5, 8.5)});
    },
    [](QPainter& p) {  // Attributes: a brush over colours
        for (int i = 0; i < 3; ++i) {
            const QColor colours[] = {kRed, kGreen, kBlue};
            Fill(p, kInk, colours[i]);
            Box(p, 0.5 + i * 5, 10.5, 4, 4);
        }
        Pen(p, QColor(150, 100, 40), 2);
        Line(p, 13, 1, 7, 7);
        Fill(p, kInk, kInk);
        p.drawEllipse(QPointF(6, 8), 1.5, 1.5);
    },
    [](QPainter& p) {  // Line
        Pen(p, kInk, 1.5);
        Line(p, 1.5, 13.5, 14.5, 1.5);
    },
    [](QPainter& p) {  // Rectangle
        Pen(p, kInk, 1.5);
        Box(p, 1.5, 2.5, 13, 10);
    },
    [](QPainter& p) {  // Ellipse
        Pen(p, kInk, 1.5);
        p.drawEllipse(QRectF(1, 2.5, 14, 10));
    },
    [](QPainter& p) {  // Arc
        Pen(p, kInk, 1.5);
        p.drawArc(QRectF(1.5, 2.5, 13, 20), 0, 180 * 16);
    },
    [](QPainter& p) {  // Text
        Pen(p, kInk);
        Text(p, QRectF(0, 0, 16, 15), "T", 14, true);
    },
    [](QPainter& p) {  // Bitmap: a picture of hills under the sun
        p.save();
        p.scale(1.6, 1.6);
        BitmapItem(p);
        p.restore();
        Lamp(p, 11.5, 4.5, 1.5, kYellow);
    },
    [](QPainter& p) {  // Scale: a ruler
        Pen(p, kInk);
        Line(p, 1.5, 11.5, 14.5, 11.5);
        for (int i = 0; i < 7; ++i) Line(p, 1.5 + i * 2.15, 11.5, 1.5 + i * 2.15, i % 3 == 0 ? 4.5 : 8.5);
    },
    [](QPainter& p) {  // Polygon
        Fill(p, kInk, Qt::NoBrush);
        p.setPen(QPen(kInk, 1.5));
        Poly(p, {QPointF(1.5, 8.5), QPointF(6.5, 1.5), QPointF(14.5, 4.5), QPointF(11.5, 13.5), QPointF(4.5, 13.5)});
    },
    [](QPainter& p) {  // Shape: a star
        Fill(p, kInk, kYellow);
        Poly(p, {QPointF(8, 0.5), QPointF(10, 5.5), QPointF(15.5, 5.5), QPointF(11, 9), QPointF(13, 14.5),
                 QPointF(8, 11), QPointF(3, 14.5), QPointF(5, 9), QPointF(0.5, 5.5), QPointF(6, 5.5)});
    },
    [](QPainter& p) { Bell(p, 4, 2); },  // Alarm scan
    [](QPainter& p) {                    // System message: a speech bubble with "!"
        Fill(p, kInk, kPaper);
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 10), 2, 2);
        Poly(p, {QPointF(3.5, 10.5), QPointF(3.5, 14.5), QPointF(7.5, 10.5)});
        Pen(p, kRed);
        Text(p, QRectF(0, 0, 16, 11), "!", 9);
    },
    [](QPainter& p) {  // PLC control: a PLC with arrows both ways
        Fill(p, kInk, kGrey);
        Box(p, 5.5, 0.5, 10, 14);
        Lamp(p, 8.5, 3.5, 1, kGreen);
        Lamp(p, 12.5, 3.5, 1, kRed);
        Arrow(p, 0, 7.5, 5, 7.5, kBlue);
        Arrow(p, 5, 11.5, 0, 11.5, kBlue);
    },
    [](QPainter& p) {  // Event log: a list with a clock
        List(p, kBlue, 4);
        Clock(p, 11.5, 10.5, 3.5);
    },
    [](QPainter& p) {  // Data transfer: between two stores
        Fill(p, kInk, QColor(160, 210, 250));
        Box(p, 0.5, 4.5, 5, 8);
        Box(p, 10.5, 4.5, 5, 8);
        Arrow(p, 5.5, 2, 12, 2, kGreen);
    },
};

const Paint kPart1Pictures[] = {
    [](QPainter& p) {  // Bit lamp: a lit lamp with rays
        Lamp(p, 8, 7.5, 4.5, kYellow);
        Pen(p, kRed);
        Line(p, 8, 0, 8, 1.5);
        Line(p, 0.5, 7.5, 2, 7.5);
        Line(p, 14, 7.5, 15.5, 7.5);
        Line(p, 2.5, 2, 3.5, 3);
        Line(p, 13.5, 2, 12.5, 3);
    },
    [](QPainter& p) {  // Word lamp: lamps of several states
        Lamp(p, 4, 4, 3, kRed);
        Lamp(p, 12, 4, 3, kGreen);
        Lamp(p, 8, 11, 3, kYellow);
    },
    [](QPainter& p) { PanelButton(p, "1", kBlue); },    // Set bit
    [](QPainter& p) { PanelButton(p, "#", kGreen); },   // Set word
    [](QPainter& p) {                                   // Toggle switch: a lever
        Fill(p, kInk, kGrey);
        p.drawRoundedRect(QRectF(0.5, 8.5, 15, 6), 2, 2);
        Pen(p, kInk, 2);
        Line(p, 8, 11, 12, 2);
        Lamp(p, 12.5, 2, 2, kRed);
    },
    [](QPainter& p) {  // Multistate switch: a rotary knob with its positions
        Lamp(p, 8, 8.5, 5, kGrey);
        Pen(p, kInk, 1.5);
        Line(p, 8, 8.5, 11, 5);
        Fill(p, kInk, kInk);
        Box(p, 1.5, 1.5, 0.5, 0.5);
        Box(p, 7.5, 0.5, 0.5, 0.5);
        Box(p, 13.5, 1.5, 0.5, 0.5);
    },
    [](QPainter& p) { PanelButton(p, "F", kGrey); },  // Function key
    [](QPainter& p) { Field(p, "123", true); },       // Numeric input
    [](QPainter& p) { Field(p, "123", false); },      // Numeric data
    [](QPainter& p) { Field(p, "Ab", true); },        // ASCII input
    [](QPainter& p) { Field(p, "Ab", false); },       // ASCII data
};

const Paint kPart2Pictures[] = {
    [](QPainter& p) {  // Moving shape
        Fill(p, kInk, kYellow);
        Box(p, 0.5, 4.5, 6, 6);
        Arrow(p, 7.5, 7.5, 15.5, 7.5, kBlue);
    },
    [](QPainter& p) {  // Animation: a shape along its path
        p.setPen(QPen(kBlue, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(1, 13), QPointF(5, 4), QPointF(10, 11), QPointF(15, 2)}));
        Lamp(p, 10, 11, 2.5, kRed);
    },
    [](QPainter& p) {  // Indirect window: a window chosen through an address
        Window(p, 3.5, 0.5, 12, 10);
        Pen(p, kRed);
        Text(p, QRectF(0, 7, 8, 8), "@", 8);
    },
    [](QPainter& p) {  // Direct window: a window that pops up
        Window(p, 0.5, 0.5, 10, 8);
        Window(p, 5.5, 5.5, 10, 9);
    },
    [](QPainter& p) { List(p, kRed, 4); },  // Alarm display
    [](QPainter& p) {                       // Trend
        Pen(p, kInk);
        Line(p, 1.5, 0.5, 1.5, 13.5);
        Line(p, 1.5, 13.5, 15.5, 13.5);
        Pen(p, kRed, 1.5);
        p.drawPolyline(QPolygonF({QPointF(2, 10), QPointF(5, 6), QPointF(8, 9), QPointF(11, 3), QPointF(15, 5)}));
    },
    [](QPainter& p) {  // XY plot
        Pen(p, kInk);
        Line(p, 1.5, 0.5, 1.5, 13.5);
        Line(p, 1.5, 13.5, 15.5, 13.5);
        for (QPointF at : {QPointF(4, 10), QPointF(7, 5), QPointF(9, 8), QPointF(12, 3), QPointF(13, 9)})
            Lamp(p, at.x(), at.y(), 1.2, kBlue);
    },
    [](QPainter& p) {  // Bar graph
        const qreal heights[] = {6, 11, 8};
        const QColor colours[] = {kBlue, kGreen, kRed};
        for (int i = 0; i < 3; ++i) {
            Fill(p, kInk, colours[i]);
            Box(p, 1.5 + i * 5, 14.5 - heights[i], 3, heights[i]);
        }
    },
    [](QPainter& p) {  // Meter: a dial with its needle
        Fill(p, kInk, kPaper);
        p.drawPie(QRectF(0.5, 1.5, 15, 24), 0, 180 * 16);
        Pen(p, kRed, 1.5);
        Line(p, 8, 13, 12, 5);
    },
    [](QPainter& p) {  // Alarm bar: a running line of text
        Fill(p, kInk, kRed);
        Box(p, 0.5, 4.5, 15, 6);
        Pen(p, kPaper);
        Text(p, QRectF(0, 4, 16, 7), "! !", 6);
        Arrow(p, 12, 13.5, 4, 13.5, kInk);
    },
    [](QPainter& p) {  // Recipe transfer: a table of values into the PLC
        Fill(p, kInk, kPaper);
        Box(p, 0.5, 0.5, 9, 12);
        Pen(p, kInk);
        for (int i = 1; i < 4; ++i) Line(p, 0.5, 0.5 + i * 3, 9.5, 0.5 + i * 3);
        Line(p, 4.5, 0.5, 4.5, 12.5);
        Arrow(p, 8, 9.5, 15.5, 9.5, kGreen);
    },
    [](QPainter& p) {  // Event display
        List(p, kGreen, 4);
        Clock(p, 11.5, 10.5, 3.5);
        Fill(p, kInk, kBlue);
        Box(p, 0.5, 0.5, 15, 2);
    },
};

// The state bar's buttons show the state numbers.
void PaintState(QPainter& p, int image) {
    Fill(p, kInk, QColor(250, 250, 220));
    Box(p, 0.5, 0.5, 15, 14);
    Pen(p, kInk);
    Text(p, QRectF(0, 0, 16, 15), QString::number(image), image < 10 ? 12 : 10);
}

template <std::size_t N>
void PaintFrom(const Paint (&pictures)[N], QPainter& p, int image) {
    if (image >= 0 && std::size_t(image) < N) pictures[image](p);
}

const hmi::ui::ToolBarPicturesRegistration kStandard(IDB_STANDARD_BAR, [](QPainter& p, int n) {
    PaintFrom(kStandardPictures, p, n);
});
const hmi::ui::ToolBarPicturesRegistration kManager(IDB_MANAGER_BAR, [](QPainter& p, int n) {
    PaintFrom(kManagerPictures, p, n);
});
const hmi::ui::ToolBarPicturesRegistration kDraw(IDB_DRAW_BAR, [](QPainter& p, int n) {
    PaintFrom(kDrawPictures, p, n);
});
const hmi::ui::ToolBarPicturesRegistration kPart1(IDB_PART1_BAR, [](QPainter& p, int n) {
    PaintFrom(kPart1Pictures, p, n);
});
const hmi::ui::ToolBarPicturesRegistration kPart2(IDB_PART2_BAR, [](QPainter& p, int n) {
    PaintFrom(kPart2Pictures, p, n);
});
const hmi::ui::ToolBarPicturesRegistration kState(IDB_STATE_BAR, [](QPainter& p, int n) {
    if (n >= 0 && n < 32) PaintState(p, n);
});

}  // namespace
