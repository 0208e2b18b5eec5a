// From the editor's System Parameters sheet to a running panel: a template
// project is switched to the Modbus RTU PLC type through the sheet, with the
// PLC station and speed set there, saved, read back and compiled; the
// emulator started on it directly on-line polls a libmodbus RTU server on
// that station, at that speed, and shows what the server holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sysparams/sysparamids.h"
#include "editor/sysparams/sysparamsheet.h"
#include "platform/test/ptypair.h"
#include "platform/test/uiscript.h"
#include "tests/emulator/shell/emulatorproject.h"
#include "tests/support/modbusserver.h"
#include "tools/templates/templatebuilder.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;

namespace {

constexpr int kStation = 7;

class SysParamOnlineTest : public hmi::test::EmulatorProjectTest {
protected:
    void SetUp() override {
        EmulatorProjectTest::SetUp();
        RegisterModelClasses();  // the project file names its objects' classes
        g_context.m_plcTypeLib = &plcTypes_;
        hmi::sysparams::SetCommDefaultsTable(&plcDefaults_);
    }
    void TearDown() override {
        g_context.SetActiveDoc(nullptr, 10, 0, 0);
        hmi::sysparams::SetCommDefaultsTable(&g_plcDefaults);
        g_context.m_plcTypeLib = nullptr;
        EmulatorProjectTest::TearDown();
    }
    // The template of the first model, as File > New makes a project of it.
    std::unique_ptr<CKDDoc> NewProjectFromTemplate() {
        const std::string folder = dir_ + "/Project";
        ::mkdir(folder.c_str(), 0755);
        EXPECT_TRUE(hmi::WriteTemplateProjects(folder, plcTypes_, plcDefaults_));
        g_context.m_startDir = CString(dir_.c_str());
        g_context.m_currentModelCode = 0;
        g_context.m_currentPortrait = 0;
        g_context.m_templateLoading = 1;
        auto doc = std::make_unique<CKDDoc>();
        g_context.m_templateLoading = 0;
        g_context.SetActiveDoc(doc.get(), doc->m_windowNumbering, doc->m_modelCode, doc->m_portrait);
        return doc;
    }
    // The sheet with the PLC type chosen on its first page, then `more`, then OK.
    void ChoosePlcType(CKDDoc& doc, const char* type, const std::function<void(DialogScript&)>& more = {}) {
        UiScript ui;
        DialogScript& sheet = ui.Dialog("System Parameter Setting");
        sheet.Choose(IDC_SP_PLC_TYPE, type);
        if (more) more(sheet);
        sheet.Ok();
        bool stored = false;
        hmi::sysparams::EditSystemParameters(doc, stored);
        ui.Verify();
        EXPECT_TRUE(stored);
    }
    std::vector<BYTE> LampPixels() {
        std::lock_guard lock(doc_->Screen().Lock());
        std::vector<BYTE> pixels;
        for (INT y = 20; y <= 60; ++y)
            for (INT x = 200; x <= 300; ++x) pixels.push_back(*doc_->Screen().Bitmap().PixelAddress(x, y));
        return pixels;
    }
};

TEST_F(SysParamOnlineTest, ModbusRtuSetInTheSheetPollsTheServerOnItsStation) {
    std::unique_ptr<CKDDoc> project = NewProjectFromTemplate();
    ASSERT_EQ(project->m_plcTypeId, plcTypes_.GetPLCId(0));

    // Away to another type, then Modbus RTU with its own link defaults, the
    // server's station and 19200 baud.
    ChoosePlcType(*project, "HOST LINK");
    EXPECT_EQ(project->m_plcTypeId, 13);
    ChoosePlcType(*project, "MODBUS RTU", [](DialogScript& s) {
        s.Choose(IDC_SP_PLC_STATION, kStation);
        s.Choose(IDC_SP_BAUD, "19200");
    });
    EXPECT_EQ(project->m_plcTypeId, 4);
    EXPECT_EQ(project->m_plcDataBits, 1);  // 8 bits, even parity: Modbus RTU's defaults
    EXPECT_EQ(project->m_plcParity, 1);

    // A lamp on coil 17 in the start window.
    CPartObject* lamp = compilertest::MakePart(hmi::kBitLamp, CRect(200, 20, 300, 60));
    lamp->m_hasText = 1;
    lamp->m_stateCount = 2;
    lamp->m_stateText[0] = "Off";
    lamp->m_stateText[1] = "On";
    lamp->m_fontSize = {1, 1};
    lamp->m_textColor = {9, 9};
    lamp->m_addrDevice[0] = 2;
    lamp->m_addrText[0] = "17";
    lamp->m_style = 0;
    project->m_windowObjects[10].AddTail(lamp);

    const std::string path = dir_ + "/run.qpj";
    ASSERT_TRUE(project->OnSaveDocument(path.c_str()));
    CKDDoc saved;
    {
        UiScript quiet;  // any message box fails the test
        ASSERT_TRUE(saved.OnOpenDocument(path.c_str()));
    }
    EXPECT_EQ(saved.m_plcStation, kStation);
    EXPECT_EQ(saved.m_plcBaud, 1);
    CProjectCompiler compiler(saved, environment_);
    compiler.SetProjectPath(CString(path.c_str()));
    ASSERT_TRUE(compiler.Run());
    ASSERT_EQ(compiler.GetErrorCount(), 0);

    hmi::test::PtyPair pty;
    pty.AttachAsCom(1);
    hmi::test::ModbusRtuServer server(pty.MasterFd(), kStation);
    StartOnline();
    // Only requests for its own station reach the server's count.
    ASSERT_TRUE(WaitFor([&] { return server.Requests() > 0; })) << "the server on station 7 is polled";
    termios line{};
    ASSERT_EQ(::tcgetattr(pty.MasterFd(), &line), 0);
    EXPECT_EQ(::cfgetospeed(&line), speed_t(B19200));
    std::vector<BYTE> off;
    ASSERT_TRUE(WaitFor([&] {
        off = LampPixels();
        return std::count(off.begin(), off.end(), BYTE(9)) > 0;
    }));
    {
        std::lock_guard lock(server.Lock());
        server.Map()->tab_bits[16] = 1;
    }
    EXPECT_TRUE(WaitFor([&] { return LampPixels() != off; })) << "the lamp follows the server's coil";
    doc_->CloseDown();
    EXPECT_EQ(KernelRunning, 0);
}

}  // namespace
