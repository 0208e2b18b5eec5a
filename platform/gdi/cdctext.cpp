// Text: glyphs come from Qt without antialiasing and are painted in the text
// colour; texts are bytes of the active code page until they reach Qt.
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/coverage.h"

using hmi::gdi::DevPoint;
using hmi::gdi::DevRect;

namespace {

// The count is in bytes, not characters, and a negative one means the text runs to its terminator.
// A null pointer gives an empty string whatever the count is.
QString ToQt(LPCTSTR text, int count) {
    if (!text) return {};
    const std::size_t n = count < 0 ? std::strlen(text) : std::size_t(count);
    return QString::fromStdU16String(hmi::ToUtf16(std::string_view(text, n)));
}

// Tabs of DT_EXPANDTABS stop every eight average character widths.
int LineWidth(const QFontMetrics& m, const QString& line, bool tabs) {
    if (!tabs || !line.contains(u'\t')) return m.horizontalAdvance(line);
    const int stop = std::max(1, 8 * m.averageCharWidth());
    int x = 0;
    const QStringList parts = line.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        x += m.horizontalAdvance(parts[i]);
        // A tab moves on even when the text ends exactly on a stop: with stops every 48 pixels, 47
        // goes to 48 but 48 goes to 96. DrawText repeats this formula when it paints, so the two
        // must change together or alignment will not match the painted text.
        if (i + 1 < parts.size()) x = (x / stop + 1) * stop;
    }
    return x;
}

// A line of DrawText with the position of the underlined prefix character.
struct TextLine {
    QString text;
    int underline = -1;
};

// A single & is dropped and the index of the character after it, counted in the stripped text, is
// kept; && gives one literal & and an & at the very end stays. "&Save && E&xit" becomes "Save &
// Exit" with underline 8, because the last prefix wins.
TextLine StripPrefix(const QString& s) {
    TextLine out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != u'&') out.underline = int(out.text.size());
        }
        out.text += s[i];
    }
    return out;
}

}  // namespace

// Leaves out m_deviceScale, so metrics taken from this font are in units before that scale is
// applied.
QFont CDC::LogicalFont() const {
    return CFont::ToQFont(m_state.font, m_state.mapMode == MM_TEXT ? 1.0 : std::fabs(ScaleY()));
}

QFont CDC::DeviceFont() const {
    const double scale = (m_state.mapMode == MM_TEXT ? 1.0 : std::fabs(ScaleY())) * m_deviceScale;
    // The cached font is valid only for this exact scale and LOGFONT, so all three cache members
    // are replaced together. The comparison is bytewise; a difference in bytes that do not matter
    // merely costs a rebuild.
    if (scale != m_cachedScale || std::memcmp(&m_cachedLog, &m_state.font, sizeof(LOGFONT)) != 0) {
        m_cachedFont = CFont::ToQFont(m_state.font, scale);
        m_cachedLog = m_state.font;
        m_cachedScale = scale;
    }
    return m_cachedFont;
}

// x and y are the top left corner of the character cell in device pixels, not the baseline. With a
// null clip, ClipBox is the only limit.
void CDC::PaintText(int x, int y, const QString& text, bool opaque, const DevRect* clip) {
    QImage* image = Image();
    if (!image) return;
    const QFont font = DeviceFont();
    const QFontMetrics m(font);
    const int width = m.horizontalAdvance(text), height = m.height();
    DevRect area = ClipBox();
    if (clip) area = area.Intersected(*clip);
    if (area.Empty()) return;
    // The background spans the advance width by the font height, so parts of glyphs that overhang
    // the cell get none. It has to be filled before the glyphs, which would otherwise be painted
    // over.
    if (opaque) {
        const DevRect cell = DevRect{x, y, x + width, y + height}.Intersected(area);
        const QRgb back = 0xFF000000 | InkPixel(m_state.bkColor);
        for (int row = cell.top; row < cell.bottom; ++row)
            std::fill_n(reinterpret_cast<QRgb*>(image->scanLine(row)) + cell.left, cell.Width(), back);
    }
    if (text.isEmpty()) return;
    // Glyphs may reach beyond the advance (italics, bearings): render into
    // their bounding box and keep only the covered pixels.
    const QRect bounds = m.boundingRect(text).united(QRect(0, -m.ascent(), std::max(1, width), height));
    // bounds is relative to the baseline, so the ascent is added to y first: with an ascent of 12
    // and a top of -12 the box starts at y itself. QRect's right and bottom are inclusive and
    // DevRect's are not, hence the + 1.
    const DevRect target = DevRect{x + bounds.left(), y + m.ascent() + bounds.top(), x + bounds.right() + 1,
                                   y + m.ascent() + bounds.bottom() + 1}
                               .Intersected(area);
    if (target.Empty()) return;
    QImage glyphs(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without clearing, leftovers could pass the alpha test
    // below.
    glyphs.fill(0);
    {
        QPainter painter(&glyphs);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        // White serves only as a mask: the copy loop looks at alpha alone and writes the ink
        // colour.
        painter.setPen(Qt::white);
        painter.drawText(-bounds.left(), -bounds.top(), text);
    }
    const QRgb ink = 0xFF000000 | InkPixel(m_state.textColor);
    OnTextRun(x, y, text, font, ink, QRect(area.left, area.top, area.Width(), area.Height()));
    // The device position of pixel 0, 0 of the glyph image. Clipping may make target start further
    // in, so rows and columns are looked up relative to this origin and not to target.
    const int ox = x + bounds.left(), oy = y + m.ascent() + bounds.top();
    for (int row = target.top; row < target.bottom; ++row) {
        const auto* src = reinterpret_cast<const QRgb*>(glyphs.constScanLine(row - oy));
        auto* dst = reinterpret_cast<QRgb*>(image->scanLine(row));
        for (int col = target.left; col < target.right; ++col)
            if (qAlpha(src[col - ox]) >= 128) dst[col] = ink;
    }
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
    if (!Image()) return FALSE;
    const QString s = ToQt(text, count);
    const QFontMetrics m(DeviceFont());
    const int width = m.horizontalAdvance(s);
    const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
    const DevPoint p = updateCp ? ToDevice(m_state.position.x, m_state.position.y) : ToDevice(x, y);
    int left = p.x, top = p.y;
    // TA_CENTER includes the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit. The full mask is
    // therefore compared first; testing the single bit first would treat centred text as
    // right-aligned.
    if ((m_state.textAlign & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (m_state.textAlign & TA_RIGHT)
        left -= width;
    if ((m_state.textAlign & TA_BASELINE) == TA_BASELINE)
        top -= m.ascent();
    else if (m_state.textAlign & TA_BOTTOM)
        top -= m.height();
    PaintText(left, top, s, m_state.bkMode == OPAQUE, nullptr);
    // Centred text leaves the current position alone. Otherwise the position moves by the text's
    // width in logical units, to the left for right-aligned text, so the next call continues where
    // this one ended.
    if (updateCp && (m_state.textAlign & TA_CENTER) != TA_CENTER) {
        CSize advance(width / m_deviceScale, 0);
        DPtoLP(&advance);
        m_state.position.x += (m_state.textAlign & TA_RIGHT) ? -advance.cx : advance.cx;
    }
    return TRUE;
}

// Lays the text out in device pixels: split into paragraphs, wrap into lines, measure, then either
// store the size in rect (DT_CALCRECT) or paint line by line through PaintText.
int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
    if (!rect) return 0;
    const QFont font = DeviceFont();
    const QFontMetrics m(font);
    const bool tabs = (format & DT_EXPANDTABS) != 0;
    const DevRect box = ToDevice(rect->left, rect->top, rect->right, rect->bottom);
    const int lineHeight = m.height() + ((format & DT_EXTERNALLEADING) ? std::max(0, m.leading()) : 0);

    QString all = ToQt(text, count);
    QStringList paragraphs;
    if (format & DT_SINGLELINE) {
        all.remove(u'\r');
        all.remove(u'\n');
        paragraphs.push_back(all);
    } else {
        // Pairs are folded before lone carriage returns; the other order would turn each pair into
        // two line ends.
        all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        all.replace(u'\r', u'\n');
        paragraphs = all.split(u'\n');
    }
    std::vector<TextLine> lines;
    for (const QString& paragraph : paragraphs) {
        const TextLine whole = (format & DT_NOPREFIX) ? TextLine{paragraph, -1} : StripPrefix(paragraph);
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || LineWidth(m, whole.text, tabs) <= box.Width()) {
            lines.push_back(whole);
            continue;
        }
        // Break at spaces; a word wider than the rectangle keeps its own line.
        TextLine current;
        qsizetype i = 0;
        const QString& s = whole.text;
        while (i < s.size()) {
            qsizetype j = i;
            while (j < s.size() && s[j] != u' ') ++j;
            const QString word = s.mid(i, j - i);
            // A second space in a row yields an empty word, which keeps the extra space inside a
            // line. Leading spaces vanish, because current is still empty then.
            const QString candidate = current.text.isEmpty() ? word : current.text + u' ' + word;
            if (!current.text.isEmpty() && LineWidth(m, candidate, tabs) > box.Width()) {
                lines.push_back(current);
                current = TextLine{word, -1};
            } else {
                current.text = candidate;
            }
            if (whole.underline >= i && whole.underline < j)
                current.underline = int(current.text.size() - word.size() + (whole.underline - i));
            i = j + 1;
        }
        lines.push_back(current);
    }

    int widest = 0;
    for (auto& line : lines) {
        // Measuring skips the ellipsis, since the caller wants the room the full text needs.
        if ((format & DT_END_ELLIPSIS) && !(format & DT_CALCRECT) && LineWidth(m, line.text, tabs) > box.Width())
            line.text = m.elidedText(line.text, Qt::ElideRight, box.Width());
        widest = std::max(widest, LineWidth(m, line.text, tabs));
    }
    const int total = int(lines.size()) * lineHeight;
    int top = box.top;
    // Vertical alignment applies to single-line text only; several lines start at the top of the
    // rectangle.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = box.top + (box.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = box.bottom - lineHeight;
    }
    const double sy = (m_state.mapMode == MM_TEXT ? 1.0 : std::fabs(ScaleY())) * m_deviceScale;
    // The distance from the rectangle's top to the text's bottom, in logical units. A 16 pixel
    // line centred in a 40 pixel box starts at 12 and gives 28 at scale 1.
    const int result = int(std::lround((top - box.top + total) / sy));

    // This comes before the image check, so text can be measured without one. Only right and
    // bottom change, and the result is the text height without any alignment offset.
    if (format & DT_CALCRECT) {
        CSize extent(widest / m_deviceScale, total / m_deviceScale);
        DPtoLP(&extent);
        rect->right = rect->left + std::abs(extent.cx);
        rect->bottom = rect->top + std::abs(extent.cy);
        return int(std::lround(total / sy));
    }
    if (!Image()) return 0;
    const DevRect* clip = (format & DT_NOCLIP) ? nullptr : &box;
    const bool opaque = m_state.bkMode == OPAQUE;
    int y = top;
    for (const auto& line : lines) {
        const int width = LineWidth(m, line.text, tabs);
        int x = box.left;
        if (format & DT_CENTER)
            x = box.left + (box.Width() - width) / 2;
        else if (format & DT_RIGHT)
            x = box.right - width;
        if (tabs && line.text.contains(u'\t')) {
            const QStringList parts = line.text.split(u'\t');
            int offset = 0;
            const int stop = std::max(1, 8 * m.averageCharWidth());
            for (qsizetype i = 0; i < parts.size(); ++i) {
                PaintText(x + offset, y, parts[i], opaque, clip);
                offset += m.horizontalAdvance(parts[i]);
                if (i + 1 < parts.size()) offset = (offset / stop + 1) * stop;
            }
        } else {
            PaintText(x, y, line.text, opaque, clip);
        }
        // An ellipsis may have cut the line short of the prefix character, so the index is checked
        // again.
        if (line.underline >= 0 && line.underline < line.text.size()) {
            const int ux = x + m.horizontalAdvance(line.text.left(line.underline));
            const int uw = m.horizontalAdvance(line.text.mid(line.underline, 1));
            const int uy = y + m.ascent() + std::max(1, m.underlinePos());
            // The bar is written straight into the image, without PaintText's clipping, so it must
            // be limited to ClipBox here even with DT_NOCLIP.
            const DevRect bar = DevRect{ux, uy, ux + uw, uy + 1}.Intersected(clip ? *clip : ClipBox()).Intersected(ClipBox());
            const QRgb ink = 0xFF000000 | InkPixel(m_state.textColor);
            for (int row = bar.top; row < bar.bottom; ++row)
                std::fill_n(reinterpret_cast<QRgb*>(Image()->scanLine(row)) + bar.left, bar.Width(), ink);
        }
        y += lineHeight;
    }
    return result;
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    // At a device scale of 1 both fonts have the same size, and DeviceFont is cached. At other
    // scales the extent must not include that scale, so the logical font is measured.
    const QFontMetrics m(m_deviceScale == 1 ? DeviceFont() : LogicalFont());
    CSize size(m.horizontalAdvance(ToQt(text, count)), m.height());
    DPtoLP(&size);
    return CSize(std::abs(size.cx), std::abs(size.cy));
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const {
    if (!metrics) return FALSE;
    const QFont font = m_deviceScale == 1 ? DeviceFont() : LogicalFont();
    const QFontMetrics m(font);
    TEXTMETRIC tm;
    tm.tmAscent = m.ascent();
    tm.tmDescent = m.descent();
    tm.tmHeight = m.height();
    // The part of the cell height beyond the em: a height of 19 with a pixel size of 16 gives 3.
    tm.tmInternalLeading = std::max(0, m.height() - font.pixelSize());
    tm.tmExternalLeading = std::max(0, m.leading());
    tm.tmAveCharWidth = m.averageCharWidth();
    tm.tmMaxCharWidth = m.maxWidth();
    tm.tmWeight = m_state.font.lfWeight <= 0 ? FW_NORMAL : m_state.font.lfWeight;
    tm.tmItalic = m_state.font.lfItalic;
    tm.tmUnderlined = m_state.font.lfUnderline;
    tm.tmStruckOut = m_state.font.lfStrikeOut;
    tm.tmPitchAndFamily = m_state.font.lfPitchAndFamily;
    tm.tmCharSet = m_state.font.lfCharSet;
    *metrics = tm;
    return TRUE;
}
