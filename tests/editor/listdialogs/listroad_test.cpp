// The road of a project through the list dialogs into the panel: an alarm
// scan entry, an event log entry and a data transfer made in their dialogs
// and an alarm display placed with the view's part tool are saved, compiled
// and run by the emulator against a Modbus RTU server; setting the alarm's
// coil shows its text in the alarm display. The panel's screen is kept as
// the artifact list_road_alarm.png.
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "editor/compiler/projectcompiler.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/listdialogs/listdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/shell/animdoc.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/test/ptypair.h"
#include "platform/test/test_env.h"
#include "platform/test/uiscript.h"
#include "tests/editor/document/documenttestsupport.h"
#include "tests/editor/view/viewfixture.h"
#include "tests/support/modbusserver.h"

using hmi::test::UiScript;

namespace {

constexpr BYTE kCoils = 2;  // the Modbus type's coil device

class ListRoadTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        m_work = std::make_unique<hmi::test::ScopedWorkDir>("ListRoad");
        const std::string source = hmi::test::SourceDir();
        LoadPlcTables(m_lib, m_defaults, CString((source + "/data").c_str()));
        g_context.m_plcTypeLib = &m_lib;
        g_context.m_partTemplate = &m_template;
        m_doc->m_plcTypeId = 4;
        m_doc->m_plcTypeIndex = 0;
        m_doc->m_auxTypeIndex = -1;
        m_doc->m_plcDataBits = 1;  // 8 data bits, as Modbus RTU runs
        m_doc->m_plcStation = 1;
        m_doc->SetWindowExists(10, 1);
        m_doc->SetWindowName(10, "Alarms");
        const char* names[3] = {"ASCFONT.8", "ASCFONT.16", "ASCFONT.24"};
        for (size_t f = 0; f < 3; ++f) {
            const std::string path = source + "/data/" + names[f];
            ASSERT_TRUE(m_fonts[f].Open(path.c_str(), CFile::modeRead)) << path;
            m_environment.asciiFonts[f] = &m_fonts[f];
        }
        m_environment.startDir = CString(m_work->Path());
        m_environment.plcTypes = &m_lib;
        const hmi::FileBytes types = hmi::ReadWholeFile(hmi::JoinPath(source, "data/PLCType.plb"), 1u << 20);
        ASSERT_EQ(types.status, hmi::FileBytes::kRead);
        ASSERT_TRUE(hmi::WriteWholeFileAtomic("PLCType.plb", types.bytes));
    }
    void TearDown() override {
        m_emulator.reset();
        KernelRunning = 0;
        KernelFilesClose();
        PoolFreeAll();
        g_stKernelServices = KernelServices{};
        g_stLinkHooks = LinkHooks{};
        g_bOfflineSimulation = 0;
        SetKernelLink(nullptr);
        m_work.reset();
        ViewTest::TearDown();
    }

    // Position of a device code among the bit devices of PLC type 0.
    int BitPosition(BYTE code) const { return m_lib.GetKindIndexOfDevice(0, code, 0); }

    // Waits up to 30 s for `condition`, checked at every presented frame.
    bool WaitFor(const std::function<bool()>& condition) {
        std::unique_lock lock(m_frameMutex);
        for (int tick = 0; tick < 300; ++tick) {
            lock.unlock();
            const bool done = condition();
            lock.lock();
            if (done) return true;
            m_presented.wait_for(lock, std::chrono::milliseconds(100));
        }
        return false;
    }
    // The screen the emulator's window shows, as colours.
    QImage Screen() {
        std::lock_guard lock(m_emulator->Screen().Lock());
        const hmi::shell::CDIB& bitmap = m_emulator->Screen().Bitmap();
        QImage image(int(bitmap.GetWidth()), int(bitmap.GetHeight()), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const COLORREF c = bitmap.ColorOf(*bitmap.PixelAddress(x, y));
                image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        return image;
    }

    CPLCTypeLIB m_lib;
    CPLCDefault m_defaults;
    CPartObject m_template;
    std::unique_ptr<hmi::test::ScopedWorkDir> m_work;
    std::array<CFile, 3> m_fonts;
    CompileEnvironment m_environment;
    std::unique_ptr<hmi::shell::CAnimDoc> m_emulator;
    std::mutex m_frameMutex;
    std::condition_variable m_presented;
};

TEST_F(ListRoadTest, AnAlarmMadeInTheDialogsShowsInTheEmulatorsAlarmDisplay) {
    Open(10);
    {
        UiScript ui;
        ui.Dialog("IDD_ALARM_SCAN").Click(IDC_LIST_ADD).Cancel();
        ui.Dialog("IDD_ALARM_SCAN_ITEM")
            .Choose(IDC_ITEM_DEVICE, BitPosition(kCoils))
            .Type(IDC_ITEM_ADDRESS, "17")
            .Check(IDC_ITEM_ON)
            .Type(IDC_ITEM_CONTENT, "PUMP FAULT")
            .Ok();
        ui.Dialog("IDD_EVENT_LOG").Click(IDC_LIST_ADD).Cancel();
        ui.Dialog("IDD_EVENT_LOG_ITEM")
            .Choose(IDC_ITEM_DEVICE, BitPosition(kCoils))
            .Type(IDC_ITEM_ADDRESS, "18")
            .Type(IDC_ITEM_CONTENT, "DOOR OPEN")
            .Ok();
        ui.Dialog("IDD_DATA_TRANSFER").Click(IDC_LIST_ADD).Cancel();
        ui.Dialog("IDD_DATA_TRANSFER_ITEM")
            .Choose(IDC_TRANSFER_SOURCE_DEVICE, BitPosition(kCoils))
            .Type(IDC_TRANSFER_SOURCE_ADDRESS, "20")
            .Type(IDC_TRANSFER_DEST_ADDRESS, "1")
            .Type(IDC_TRANSFER_BITS, "1")
            .Ok();
        // The Parts menu's commands, as the view receives them.
        for (UINT command : {CKDView::kAlarmScanCommand, CKDView::kEventLogCommand, CKDView::kDataTransferCommand}) {
            EXPECT_TRUE(m_view->OnCmdMsg(command, CN_COMMAND, nullptr, nullptr));
            EXPECT_EQ(m_doc->m_currentTool, 0);
        }
        ui.Verify();
    }
    {
        UiScript ui;
        // Twenty characters a line.
        ui.Dialog(("Create " + hmi::PartName(hmi::kAlarmDisplay) + " Object").GetString())
            .Choose(IDC_SCRIPT_AUX_STYLE, 19)
            .Ok();
        m_view->SelectTool(hmi::kAlarmDisplay);
        ui.Verify();
        Move(CPoint(20, 100));
        Click(CPoint(20, 100));
    }
    CPartObject* display = nullptr;
    for (CBaseObject* o : Objects(10))
        if (o->m_type == hmi::kAlarmDisplay) display = static_cast<CPartObject*>(o);
    ASSERT_NE(display, nullptr) << "the alarm display is placed";
    const CRect area = display->m_rect;

    // Saved, read back and compiled from the file.
    const std::string project = m_work->Path() + "/run.qpj";
    ASSERT_TRUE(m_doc->OnSaveDocument(project.c_str()));
    {
        const hmi::FileBytes bytes = hmi::ReadWholeFile(project, 1u << 24);
        ASSERT_EQ(bytes.status, hmi::FileBytes::kRead);
        CKDDoc saved;
        ASSERT_TRUE(doctest::Load(saved, std::string(bytes.bytes.begin(), bytes.bytes.end())));
        for (int w : {0, 1}) EXPECT_FALSE(saved.m_windowObjects[size_t(w)].IsEmpty()) << "window " << w;
        CProjectCompiler compiler(saved, m_environment);
        compiler.SetProjectPath(project.c_str());
        ASSERT_TRUE(compiler.Run());
        ASSERT_EQ(compiler.GetErrorCount(), 0);
    }

    hmi::test::PtyPair pty;
    pty.AttachAsCom(1);
    hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
    m_emulator = std::make_unique<hmi::shell::CAnimDoc>();
    m_emulator->Screen().SetPresenter([this](const KernelRect&) {
        std::lock_guard lock(m_frameMutex);
        m_presented.notify_all();
    });
    ASSERT_TRUE(m_emulator->StartUp(" -md -c0 -b2 -frun.qob"));
    ASSERT_TRUE(WaitFor([&] { return server.Requests() > 0; }));
    auto shown = [&] {
        const QImage screen = Screen();
        return screen.copy(area.left, area.top, area.Width() + 1, area.Height() + 1);
    };
    const QImage quiet = shown();
    {
        std::lock_guard lock(server.Lock());
        server.Map()->tab_bits[16] = 1;  // coil "17" counts from 1
    }
    EXPECT_TRUE(WaitFor([&] { return shown() != quiet; })) << "the alarm's text appears in the display";
    const std::string artifacts = m_work->Before() + "/artifacts";
    std::filesystem::create_directories(artifacts);
    Screen().save(QString::fromStdString(artifacts + "/list_road_alarm.png"), "PNG");
    m_emulator->CloseDown();
    EXPECT_EQ(KernelRunning, 0);
}

}  // namespace
