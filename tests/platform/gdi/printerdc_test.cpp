/*
 * Checks that a print job ends up as a PDF file, and that failed or aborted jobs leave the disk as
 * it was. A job runs through StartDoc, StartPage, drawing, EndPage and EndDoc, in that order, with
 * AbortDoc as the way out; the output path comes from DOCINFO or from SetOutputFile. Calls out of
 * order or without a usable output return SP_ERROR.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <memory>

#include "platform/gdi/cprinterdc.h"
#include "platform/test/test_env.h"
#include "tests/platform/gdi/pixelart.h"

namespace {

TEST(PrinterDC, PagesGoToAPdfFile) {
    // Drawing text needs a running Qt application, so this comes before the context is made.
    hmi::test::EnsureGuiApplication();
    const std::string path = hmi::test::TempRoot() + "/pages.pdf";
    CPrinterDC dc(72, QPageSize::A5, true);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 72);
    // The page is wider than it is high because the third constructor argument asks for landscape.
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    // A page cannot start before StartDoc has opened a document.
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    DOCINFO info;
    info.lpszDocName = "Screen";
    info.lpszOutput = path.c_str();
    ASSERT_GT(dc.StartDoc(&info), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.Rectangle(10, 10, 100, 60);
        dc.TextOut(20, 20, CString("Page"));
        // The page image can be read while the page is still open: the rectangle's corner is
        // already black.
        EXPECT_EQ(dc.GetPageImage().pixel(10, 10) & 0xFFFFFF, 0u);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(dc.GetPageCount(), 2);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Matches the character after "/Page" as well, so that the page tree's "/Type /Pages" entry is
    // not counted as a page.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
}

TEST(PrinterDC, AbortRemovesTheFileAndNoOutputFails) {
    hmi::test::EnsureGuiApplication();
    CPrinterDC dc(72, QPageSize::A6);
    // No output file has been set yet. The failure must leave the context usable, since the same
    // one starts a job below.
    EXPECT_EQ(dc.StartDoc("no file"), SP_ERROR);
    const std::string path = hmi::test::TempRoot() + "/aborted.pdf";
    dc.SetOutputFile(CString(path.c_str()));
    ASSERT_GT(dc.StartDoc("job"), 0);
    dc.StartPage();
    EXPECT_GT(dc.AbortDoc(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// The PDF takes the old file's place only when the whole document was
// written: a disk that fills midway, a folder that takes no new file and an
// aborted job all leave the old file as it was and no file beside it.
TEST(PrinterDC, TheOldFileStaysUnlessTheWholeDocumentIsWritten) {
    hmi::test::EnsureGuiApplication();
    // One way for a job to end. At most one flag is set in a case; with none, the document is
    // written in full.
    struct Case {
        const char* name;
        bool fullDisk, underAFile, abort;
        int start, end;  // StartDoc's and EndDoc's results (SP_ERROR or 1)
    };
    const Case cases[] = {
        {"full disk", true, false, false, 1, SP_ERROR},
        {"no folder", false, true, false, SP_ERROR, SP_ERROR},
        {"aborted", false, false, true, 1, SP_ERROR},
        {"written", false, false, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = hmi::test::MakeTempDir("pdfreplace");
        std::string path = folder + "/old.pdf";
        if (c.underAFile) path = hmi::test::PathUnderAFile(folder, "old.pdf");
        else hmi::test::WriteTempFile("pdfreplace/old.pdf", "the old file");
        // Counted after the setup above, so files made by it are included. The {} is a
        // default-constructed iterator, which marks the end of the listing.
        const size_t files = size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
        CPrinterDC dc(72, QPageSize::A6);
        dc.SetOutputFile(CString(path.c_str()));
        // Held by pointer so that the limit can begin after the old file is written and end before
        // the results are read.
        std::unique_ptr<hmi::test::ScopedFileSizeLimit> full;
        // StartDoc, StartPage and EndPage must still succeed under the limit; the failed write is
        // reported by EndDoc.
        if (c.fullDisk) full = std::make_unique<hmi::test::ScopedFileSizeLimit>(1024);
        ASSERT_EQ(dc.StartDoc("job"), c.start);
        if (c.start > 0) {
            ASSERT_GT(dc.StartPage(), 0);
            dc.Rectangle(10, 10, 100, 60);
            dc.TextOut(20, 20, CString("Page"));
            ASSERT_GT(dc.EndPage(), 0);
            if (c.abort) EXPECT_GT(dc.AbortDoc(), 0);
        }
        // Called in every case, also after StartDoc failed or AbortDoc ended the job, where it
        // must return SP_ERROR.
        EXPECT_EQ(dc.EndDoc(), c.end);
        // Lifts the size limit, if one was set, before the checks that follow.
        full.reset();
        EXPECT_EQ(size_t(std::distance(std::filesystem::directory_iterator(folder), {})), files)
            << "no temporary file is left";
        // No old file was written for this case, so there are no bytes to compare.
        if (c.underAFile) continue;
        const std::string bytes = hmi::test::ReadFileBytes(path);
        if (c.end > 0) EXPECT_EQ(bytes.substr(0, 4), "%PDF");
        else EXPECT_TRUE(bytes == "the old file") << bytes.size() << " bytes";
    }
}

}  // namespace
