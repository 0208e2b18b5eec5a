// The printed object summary: the lines of parts and of the project page,
// the pages of a window (55 lines, parts kept whole) and File > Print of the
// editing view into a PDF file whose text is read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/view/objectsummary.h"
#include "platform/test/commandoutput.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/printdialog.h"
#include "platform/ui/uihooks.h"
#include "tests/editor/view/viewfixture.h"

namespace viewtest {
namespace {

using namespace hmi;

std::vector<std::string> Texts(const std::vector<CString>& lines) {
    std::vector<std::string> out;
    for (const CString& line : lines) out.emplace_back(LPCTSTR(line));
    return out;
}

class ObjectSummaryTest : public doctest::OperationsTest {
protected:
    CPartObject& Part(int w, BYTE type, DWORD id = 1) {
        return *static_cast<CPartObject*>(Put(w, type, CRect(10, 20, 109, 69), id));
    }
    // n window attribute objects: one summary line each.
    void Blanks(int w, int n) {
        for (int i = 0; i < n; ++i) Part(w, kWindowAttribute);
    }
};

TEST_F(ObjectSummaryTest, FiftyFiveLinesAPageAndPartsAreNeverSplit) {
    // A new project's own windows come first.
    const int before = CObjectSummary(*m_doc).CountPages();
    Blanks(20, 55);
    Blanks(21, 56);
    Put(22, kRectangle, CRect(0, 0, 5, 5));  // drawings only: the heading
    Blanks(CObjectSummary::kSystemMessageWindow, 3);
    CObjectSummary summary(*m_doc);
    EXPECT_EQ(summary.WindowPageCount(20), 1);
    EXPECT_EQ(summary.WindowPageCount(21), 2);
    EXPECT_EQ(summary.WindowPageCount(22), 1);
    EXPECT_TRUE(summary.WindowPageLines(22, 0).empty());
    EXPECT_EQ(summary.WindowPageCount(CObjectSummary::kSystemMessageWindow), 0);
    EXPECT_EQ(summary.WindowPageLines(21, 1).size(), 1u);
    EXPECT_EQ(summary.CountPages(), before + 1 + 2 + 1);
    int window = -1, index = -1;
    ASSERT_TRUE(summary.FindPage(before + 3, window, index));
    EXPECT_EQ(window, 21);
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(summary.FindPage(before + 4, window, index));
    EXPECT_EQ(window, 22);
    EXPECT_FALSE(summary.FindPage(before + 5, window, index));
    EXPECT_FALSE(summary.FindPage(1, window, index));

    // A bit lamp (six lines) starting on line 54 is printed whole there; the
    // next page starts with the next part.
    Blanks(23, 54);
    Part(23, kBitLamp, 7);
    Part(23, kEventLog, 8);
    EXPECT_EQ(summary.WindowLineCount(23), 54 + 6 + 5);
    EXPECT_EQ(summary.WindowPageCount(23), 2);
    const std::vector<std::string> first = Texts(summary.WindowPageLines(23, 0));
    ASSERT_EQ(first.size(), 60u);
    EXPECT_EQ(first[54].rfind("Bit Lamp: BL_7", 0), 0u) << first[54];
    EXPECT_EQ(first[59], "");
    const std::vector<std::string> second = Texts(summary.WindowPageLines(23, 1));
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[0], "Event Log: EL_8, Text Content: ");
}

TEST_F(ObjectSummaryTest, PartLinesDecodeEachTypesSettings) {
    m_doc->m_windowNumbering = 1;
    g_context.m_zoom = 2;
    CObjectSummary summary(*m_doc);

    CPartObject& lamp = Part(10, kBitLamp, 3);
    lamp.m_style = 2;
    lamp.m_valueA = 4;
    lamp.m_bitmapLib = 80;
    lamp.m_shapeLib = 7;
    lamp.m_stateCount = 2;
    const std::vector<std::string> lines = Texts(summary.PartLines(lamp));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Bit Lamp: BL_3, No. of States: 2, Label: Undefined");
    // Panel pixels at every zoom.
    EXPECT_EQ(lines[1], "X: 10  Y: 20  Width: 100  Height:  50");
    EXPECT_EQ(lines[2].rfind("Address: ", 0), 0u);
    EXPECT_EQ(lines[3], "Bitmap Lib.: SYS_Button, Shape Lib.: " + std::string(LPCTSTR(m_doc->m_shapeLibNames[7])));
    EXPECT_EQ(lines[4], "Function: Blinking on State 1, Break Time: 4");

    // Window numbers go through the project's numbering (windows from 1).
    CPartObject& key = Part(10, kFunctionKey, 4);
    key.m_keyFunction = 5;
    key.m_windowNo = 12;
    EXPECT_EQ(Texts(summary.PartLines(key))[4], "Function Style : Popup Window,  Window No.: 3");
    key.m_keyFunction = 1;
    key.m_keyCode = 'A';
    EXPECT_EQ(Texts(summary.PartLines(key))[4], "Function Style : ASCII ([A])");
    CPartObject& direct = Part(10, kDirectWindow, 5);
    direct.m_windowNo = 10;
    EXPECT_EQ(Texts(summary.PartLines(direct))[3], "Window No.: 1");
    m_doc->SetWindowName(10, "Main");
    EXPECT_EQ(std::string(LPCTSTR(summary.WindowHeading(10))), "Window 1: Main");
    EXPECT_EQ(std::string(LPCTSTR(summary.WindowHeading(4))), "Window Name: Fast Screen Selection");

    // Every event log field, with the flag packing of its dialog: trigger 1,
    // print on trigger 2, print on return 4, word 8, condition 16 x code.
    struct Case {
        WORD flags;
        const char* line;
    } cases[] = {
        {0x00, "Address Type: Bit, Event Trigger: OFF"},
        {0x01, "Address Type: Bit, Event Trigger: ON"},
        {0x03, "Address Type: Bit, Event Trigger: ON, On Trigger"},
        {0x04, "Address Type: Bit, Event Trigger: OFF, Return to Normal"},
        {0x08, "Address Type: Word, Condition: < -5"},
        {0x18, "Address Type: Word, Condition: > -5"},
        {0x2E, "Address Type: Word, Condition: == -5, On Trigger, Return to Normal"},
    };
    CPartObject& log = Part(0, kEventLog, 6);
    log.m_valueA = DWORD(-5);
    log.m_paramB = 9;
    log.m_style = WORD(SHORT(-300));
    for (const Case& c : cases) {
        log.m_paramA = c.flags;
        const std::vector<std::string> logLines = Texts(summary.PartLines(log));
        ASSERT_EQ(logLines.size(), 5u);
        EXPECT_EQ(logLines[2], c.line) << c.flags;
        EXPECT_EQ(logLines[3], "Category: 9, Write Value: -300");
    }

    // Text objects: header, position and the blank line.
    EXPECT_EQ(summary.PartLines(Part(10, kText)).size(), 3u);
    EXPECT_EQ(summary.PartLines(Part(10, kWindowAttribute)).size(), 1u);
}

TEST_F(ObjectSummaryTest, ProjectPageShowsTheParameters) {
    m_doc->m_windowNumbering = 1;
    m_doc->m_startupWindow = 11;
    m_doc->m_plcPort = 1;
    m_doc->m_plcBaud = 2;
    m_doc->m_plcDataBits = 1;
    m_doc->m_plcParity = 1;
    m_doc->m_multipleHmi = 2;
    m_doc->m_hmiLinkInterface = 1;
    m_doc->m_password = 4000000000u;
    const std::vector<std::string> lines = Texts(CObjectSummary(*m_doc).ProjectLines());
    auto has = [&lines](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_EQ(lines[0].rfind("Project Name:", 0), 0u);
    EXPECT_TRUE(has("Multiple HMI: Slave, Link Speed: 4800, Connect I/F: Ethernet"));
    EXPECT_TRUE(has("Local IP Address: 0.0.0.0, Server IP Address: 0.0.0.0"));
    EXPECT_TRUE(has("Beginning Window No.: 1, Compiler Level: Level 0"));
    // A slave has no PLC port line.
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("PLC I/F Port", 0), std::string::npos);
    m_doc->m_multipleHmi = 0;
    const std::vector<std::string> master = Texts(CObjectSummary(*m_doc).ProjectLines());
    EXPECT_NE(std::find(master.begin(), master.end(), "PLC I/F Port: RS-485 Defaul, 38400, 8, Even, 1"), master.end());
    bool startup = false, password = false;
    for (const std::string& line : master) {
        startup |= line.rfind("Startup Window No.: 2, Back Light Saver: 0", 0) == 0;
        password |= line == "No. of Windows: 2, Password: 4000000000";
    }
    EXPECT_TRUE(startup);
    EXPECT_TRUE(password);
}

// The view's File > Print: the project page and window pages go to the PDF
// file that the print dialog names, as text that can be read back.
using SummaryPrintTest = ViewTest;

TEST_F(SummaryPrintTest, PrintsTheProjectPageAndTheWindowPagesToPdf) {
    for (int i = 0; i < 20; ++i) Put(10, kBitLamp, CRect(10, 10, 50, 50), DWORD(i));
    m_doc->SetWindowName(10, "Start");
    Open(10);
    const std::string pdf = hmi::test::TempRoot() + "/summary.pdf";
    std::filesystem::remove(pdf);
    hmi::ui::Hooks().printDialog = [&pdf](CPrintDialog& dialog) {
        EXPECT_GE(dialog.m_pd.nMaxPage, 4);  // project page, window 10 (over 120 lines) in three
        dialog.SetOutputFile(pdf.c_str());
        return int(IDOK);
    };
    m_view->OnCmdMsg(ID_FILE_PRINT, int(CN_COMMAND), nullptr, nullptr);
    hmi::ui::Hooks().printDialog = nullptr;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    if (hmi::test::CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
    const std::string first = hmi::test::CommandOutput("pdftotext -f 1 -l 1 '" + pdf + "' -");
    EXPECT_NE(first.find("Project Name:"), std::string::npos) << first;
    const std::string last = hmi::test::CommandOutput("pdftotext -f 4 -l 4 '" + pdf + "' -");
    EXPECT_NE(last.find("Window 10: Start"), std::string::npos) << last;
    EXPECT_NE(last.find("BL_19"), std::string::npos) << last;
}

// A summary that cannot be written whole (the disk fills midway, the folder
// takes no new file) is reported with the file's name; the file that was
// there stays as it was, with nothing left beside it.
TEST_F(SummaryPrintTest, APdfThatCannotBeWrittenIsReportedAndTheOldFileStays) {
    for (int i = 0; i < 3; ++i) Put(10, kBitLamp, CRect(10, 10, 50, 50), DWORD(i));
    Open(10);
    for (const bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "full disk" : "no folder");
        const std::string folder = hmi::test::MakeTempDir("summaryfail");
        const std::string path = fullDisk ? folder + "/old.pdf" : hmi::test::PathUnderAFile(folder, "old.pdf");
        if (fullDisk) hmi::test::WriteTempFile("summaryfail/old.pdf", "the old file");
        const auto files = std::distance(std::filesystem::directory_iterator(folder), {});
        hmi::test::UiScript ui;
        ui.PrintDialog(path.c_str());
        if (fullDisk) ui.MessageBox("old.pdf already exists.\nDo you want to replace it?", IDYES);
        ui.MessageBox(("Cannot write the file " + path + ".").c_str());
        std::unique_ptr<hmi::test::ScopedFileSizeLimit> full;
        if (fullDisk) full = std::make_unique<hmi::test::ScopedFileSizeLimit>(4096);
        m_view->OnCmdMsg(ID_FILE_PRINT, int(CN_COMMAND), nullptr, nullptr);
        full.reset();
        ui.Verify();
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), files);
        if (fullDisk) EXPECT_TRUE(hmi::test::ReadFileBytes(path) == "the old file") << "the old file was replaced";
    }
}

}  // namespace
}  // namespace viewtest
