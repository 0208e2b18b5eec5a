#include "platform/gdi/cprinterdc.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"

IMPLEMENT_DYNAMIC(CPrinterDC, CDC)

CPrinterDC::CPrinterDC(int dpi, QPageSize::PageSizeId paper, bool landscape) : m_dpi(dpi > 0 ? dpi : 300) {
    QSize size = QPageSize(paper).sizePixels(m_dpi);
    if (landscape) size.transpose();
    m_page = QImage(size, QImage::Format_RGB32);
    ClearPage();
    AttachImage(&m_page);
    SetDeviceResolution(m_dpi, m_dpi);
    SetPrinting(true);
}

CPrinterDC::~CPrinterDC() {
    if (m_inDoc) EndDoc();
}

void CPrinterDC::ClearPage() { m_page.fill(0xFFFFFFFF); }

int CPrinterDC::StartDoc(const DOCINFO* info) {
    if (info && info->lpszOutput && *info->lpszOutput) m_output = info->lpszOutput;
    return StartDoc(info ? info->lpszDocName : nullptr);
}

int CPrinterDC::StartDoc(LPCTSTR docName) {
    if (m_inDoc) return SP_ERROR;
    if (m_preview) {
        m_previewPages.clear();
    } else {
        if (m_output.IsEmpty()) return SP_ERROR;
        m_outputPath = hmi::ResolvePath(std::string_view(m_output, size_t(m_output.GetLength())));
        auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(m_outputPath));
        writer->setResolution(m_dpi);
        writer->setPageLayout(QPageLayout(QPageSize(QSize(m_page.width(), m_page.height()) * 72 / m_dpi, QPageSize::Point),
                                          QPageLayout::Portrait, QMarginsF()));
        if (docName) writer->setTitle(QString::fromStdString(hmi::ToUtf8(docName)));
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(writer.get())) return SP_ERROR;
        m_writer = std::move(writer);
        m_painter = std::move(painter);
    }
    m_inDoc = true;
    m_pages = 0;
    return 1;
}

int CPrinterDC::StartPage() {
    if (!m_inDoc || m_inPage) return SP_ERROR;
    if (m_writer && m_pages > 0 && !m_writer->newPage()) return SP_ERROR;
    ClearPage();
    m_texts.clear();
    m_inPage = true;
    return 1;
}

int CPrinterDC::EndPage() {
    if (!m_inDoc || !m_inPage) return SP_ERROR;
    if (m_painter) {
        m_painter->drawImage(m_painter->viewport(), m_page);
        // The painter's units are the page image's pixels.
        for (const TextRun& run : m_texts) {
            m_painter->save();
            m_painter->setClipRect(run.clip);
            m_painter->setFont(run.font);
            m_painter->setPen(QColor::fromRgb(run.ink));
            m_painter->drawText(run.x, run.y + QFontMetrics(run.font).ascent(), run.text);
            m_painter->restore();
        }
        m_texts.clear();
    } else
        m_previewPages.push_back(m_page.copy());
    m_inPage = false;
    ++m_pages;
    return 1;
}

void CPrinterDC::OnTextRun(int x, int y, const QString& text, const QFont& font, QRgb ink, const QRect& clip) {
    if (m_inPage && m_painter) m_texts.push_back({x, y, text, font, ink, clip});
}

int CPrinterDC::EndDoc() {
    if (!m_inDoc) return SP_ERROR;
    if (m_inPage) EndPage();
    if (m_painter) m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_inDoc = false;
    return 1;
}

int CPrinterDC::AbortDoc() {
    if (!m_inDoc) return SP_ERROR;
    const bool wrote = m_painter != nullptr;
    if (m_painter) m_painter->end();
    m_painter.reset();
    m_writer.reset();
    m_inDoc = false;
    m_inPage = false;
    if (wrote) std::remove(m_outputPath.c_str());
    return 1;
}
