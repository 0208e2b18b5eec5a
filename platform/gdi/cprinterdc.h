// Printer pages written to a PDF file. Each page is drawn like any surface,
// into a white page image at the printer's resolution, and placed on its PDF
// page when the page ends, so printed pages follow the same pixel rules as
// the screen. The texts of the page are also written as PDF text over their
// pixels, in the same font, ink and place, so that the file can be searched
// and its text read; preview pages are the page images alone. The PDF is
// written beside the chosen file and takes its place only when the document
// ends whole, so a failed job leaves the file that was there as it was.
#pragma once

#include <QImage>
#include <QPageSize>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/gdi/cdc.h"

class QPainter;
class QPdfWriter;
namespace hmi {
class FileReplacement;
}
class CPdfFileDevice;

// What the document and page calls return on failure.
constexpr int SP_ERROR = -1;

class CPrinterDC : public CDC {
    DECLARE_DYNAMIC(CPrinterDC)

public:
    explicit CPrinterDC(int dpi = 300, QPageSize::PageSizeId paper = QPageSize::A4, bool landscape = false);
    ~CPrinterDC() override;

    // The PDF file the next document goes to (a path in the code page).
    void SetOutputFile(const CString& path) { m_output = path; }
    const CString& GetOutputFile() const { return m_output; }
    // DOCINFO::lpszOutput, when given, names the output file. SP_ERROR when
    // no file can be made beside the output file.
    int StartDoc(const DOCINFO* info);
    int StartDoc(LPCTSTR docName);
    int StartPage();
    int EndPage();
    // The whole PDF replaces the output file; SP_ERROR, the output file
    // untouched, when a write or the replacement failed.
    int EndDoc();
    // Stops the document and removes what was written of it; the output file
    // stays as it was.
    int AbortDoc();

    // Print preview: the document opens no file and each ended page is kept
    // as its image.
    void SetPreview(bool preview) { m_preview = preview; }
    const std::vector<QImage>& GetPreviewPages() const { return m_previewPages; }

    int GetPageCount() const { return m_pages; }
    // The page being drawn (white before the first StartPage).
    QImage GetPageImage() const { return m_page; }

protected:
    void OnTextRun(int x, int y, const QString& text, const QFont& font, QRgb ink, const QRect& clip) override;

private:
    struct TextRun {
        int x, y;
        QString text;
        QFont font;
        QRgb ink;
        QRect clip;
    };
    void ClearPage();
    // Ends the painter and closes the temporary file; false when a write failed.
    bool CloseDocument();

    int m_dpi;
    QImage m_page;
    CString m_output;
    std::unique_ptr<hmi::FileReplacement> m_replacement;
    std::unique_ptr<CPdfFileDevice> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    bool m_inDoc = false;
    bool m_inPage = false;
    bool m_preview = false;
    std::vector<QImage> m_previewPages;
    std::vector<TextRun> m_texts;
    int m_pages = 0;
};
