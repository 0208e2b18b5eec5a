#include <gtest/gtest.h>

#include <QFile>

#include "platform/gdi/cprinterdc.h"
#include "platform/test/test_env.h"
#include "tests/platform/gdi/pixelart.h"

namespace {

TEST(PrinterDC, PagesGoToAPdfFile) {
    hmi::test::EnsureGuiApplication();
    const std::string path = hmi::test::TempRoot() + "/pages.pdf";
    CPrinterDC dc(72, QPageSize::A5, true);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 72);
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    DOCINFO info;
    info.lpszDocName = "Screen";
    info.lpszOutput = path.c_str();
    ASSERT_GT(dc.StartDoc(&info), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.Rectangle(10, 10, 100, 60);
        dc.TextOut(20, 20, CString("Page"));
        EXPECT_EQ(dc.GetPageImage().pixel(10, 10) & 0xFFFFFF, 0u);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(dc.GetPageCount(), 2);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
}

TEST(PrinterDC, AbortRemovesTheFileAndNoOutputFails) {
    hmi::test::EnsureGuiApplication();
    CPrinterDC dc(72, QPageSize::A6);
    EXPECT_EQ(dc.StartDoc("no file"), SP_ERROR);
    const std::string path = hmi::test::TempRoot() + "/aborted.pdf";
    dc.SetOutputFile(CString(path.c_str()));
    ASSERT_GT(dc.StartDoc("job"), 0);
    dc.StartPage();
    EXPECT_GT(dc.AbortDoc(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

}  // namespace
