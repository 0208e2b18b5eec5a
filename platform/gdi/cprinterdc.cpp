/*
 * Runs a print job as a sequence of states: StartDoc, StartPage and EndPage for each page, then
 * EndDoc or AbortDoc, with SP_ERROR for a call out of turn. One page image is reused for all
 * pages, while text runs gather in a list beside it. EndPage sends both through the painter and
 * PDF writer to the file device, or copies the image when previewing. EndDoc commits the result.
 */
#include "platform/gdi/cprinterdc.h"

#include <QFontMetrics>
#include <QIODevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

IMPLEMENT_DYNAMIC(CPrinterDC, CDC)

// The PDF writer's bytes, straight to the temporary file; it remembers a
// write that failed (a full disk), which the writer itself does not report.
class CPdfFileDevice : public QIODevice {
public:
    // There is no O_CREAT, so the temporary file must already exist. If it cannot be opened, the
    // device stays closed, which StartDoc detects with isOpen().
    explicit CPdfFileDevice(const std::string& path) : m_fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)) {
        if (m_fd >= 0) QIODevice::open(QIODevice::WriteOnly);
    }
    ~CPdfFileDevice() override { CPdfFileDevice::close(); }

    // May run twice, from CloseDocument and again from the destructor; the -1 keeps the descriptor
    // from being closed a second time.
    void close() override {
        if (m_fd >= 0 && ::close(m_fd) != 0) m_failed = true;
        m_fd = -1;
        if (isOpen()) QIODevice::close();
    }
    // Every write reached the file and the file closed cleanly (once closed).
    bool Written() const { return !m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        qint64 done = 0;
        // A write may take only part of the data: if 4096 of 10000 bytes go out, the next call
        // starts at offset 4096.
        while (done < length) {
            const ssize_t n = m_fd < 0 ? -1 : ::write(m_fd, data + done, size_t(length - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                m_failed = true;
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    int m_fd;
    bool m_failed = false;
};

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
    // A document still open here is finished and committed like any other; only AbortDoc discards
    // it.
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
        // Everything is built in locals and moved into the members once the painter has begun. An
        // early return therefore leaves the members alone and destroys the painter first, then the
        // writer, the file and the replacement.
        auto replacement = std::make_unique<hmi::FileReplacement>(
            hmi::ResolvePath(std::string_view(m_output, size_t(m_output.GetLength()))));
        if (!replacement->IsReady()) return SP_ERROR;
        auto file = std::make_unique<CPdfFileDevice>(replacement->TempPath());
        if (!file->isOpen()) return SP_ERROR;
        auto writer = std::make_unique<QPdfWriter>(file.get());
        writer->setResolution(m_dpi);
        // Pixels become points: 3000 pixels at 300 dpi give 3000 * 72 / 300 = 720. The orientation
        // stays Portrait because a landscape image already has its sides swapped.
        writer->setPageLayout(QPageLayout(QPageSize(QSize(m_page.width(), m_page.height()) * 72 / m_dpi, QPageSize::Point),
                                          QPageLayout::Portrait, QMarginsF()));
        if (docName) writer->setTitle(QString::fromStdString(hmi::ToUtf8(docName)));
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(writer.get())) return SP_ERROR;
        m_replacement = std::move(replacement);
        m_file = std::move(file);
        m_writer = std::move(writer);
        m_painter = std::move(painter);
    }
    m_inDoc = true;
    m_pages = 0;
    return 1;
}

int CPrinterDC::StartPage() {
    if (!m_inDoc || m_inPage) return SP_ERROR;
    // The writer starts out on its first page, so a new one is asked for only once a page has
    // ended.
    if (m_writer && m_pages > 0 && !m_writer->newPage()) return SP_ERROR;
    ClearPage();
    m_texts.clear();
    m_inPage = true;
    return 1;
}

int CPrinterDC::EndPage() {
    if (!m_inDoc || !m_inPage) return SP_ERROR;
    // A preview has no painter and keeps a deep copy, since the next StartPage wipes the shared
    // page image.
    if (m_painter) {
        m_painter->drawImage(m_painter->viewport(), m_page);
        // The painter's units are the page image's pixels.
        for (const TextRun& run : m_texts) {
            m_painter->save();
            m_painter->setClipRect(run.clip);
            m_painter->setFont(run.font);
            m_painter->setPen(QColor::fromRgb(run.ink));
            // drawText takes the baseline, while run.y is the top of the text: y 100 with an
            // ascent of 30 draws at 130.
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

// The order matters: ending the painter completes the PDF, which still needs the writer and an
// open file. Written() is asked after close() because closing can fail too. In a preview all the
// pointers are null and the result is true.
bool CPrinterDC::CloseDocument() {
    bool written = true;
    if (m_painter) written = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (m_file) {
        m_file->close();
        written = written && m_file->Written();
    }
    m_file.reset();
    m_inDoc = false;
    m_inPage = false;
    return written;
}

int CPrinterDC::EndDoc() {
    if (!m_inDoc) return SP_ERROR;
    if (m_inPage) EndPage();
    bool written = CloseDocument();
    // The && skips Commit after a failed write. A preview has no replacement and simply succeeds.
    if (m_replacement) written = written && m_replacement->Commit();
    // Dropped without a commit, the temporary file goes with it.
    m_replacement.reset();
    return written ? 1 : SP_ERROR;
}

int CPrinterDC::AbortDoc() {
    if (!m_inDoc) return SP_ERROR;
    CloseDocument();
    m_replacement.reset();
    return 1;
}
