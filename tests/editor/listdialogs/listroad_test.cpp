// The road of a project through the list dialogs into the panel: an alarm
// scan entry, an event log entry and a data transfer made in their dialogs
// and an alarm display placed with the view's part tool are saved, compiled
// and run by the emulator against a Modbus RTU server; setting the alarm's
// coil shows its text in the alarm display. A system message text edited in
// its dialog shows when the server stops answering. The panel's screens are
// kept as the artifacts list_road_alarm.png and list_road_no_response.png.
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
    // Saves m_doc as run.qpj, reads it back and compiles the project read.
    void CompileSavedProject() {
        const std::string project = m_work->Path() + "/run.qpj";
        ASSERT_TRUE(m_doc->OnSaveDocument(project.c_str()));
        const hmi::FileBytes bytes = hmi::ReadWholeFile(project, 1u << 24);
        ASSERT_EQ(bytes.status, hmi::FileBytes::kRead);
        CKDDoc saved;
        ASSERT_TRUE(doctest::Load(saved, std::string(bytes.bytes.begin(), bytes.bytes.end())));
        m_savedListWindows = !saved.m_windowObjects[0].IsEmpty() && !saved.m_windowObjects[1].IsEmpty();
        CProjectCompiler compiler(saved, m_environment);
        compiler.SetProjectPath(project.c_str());
        ASSERT_TRUE(compiler.Run());
        ASSERT_EQ(compiler.GetErrorCount(), 0);
    }
    // Starts the emulator on run.qob directly on-line on COM1.
    void StartEmulator() {
        m_emulator = std::make_unique<hmi::shell::CAnimDoc>();
        m_emulator->Screen().SetPresenter([this](const KernelRect&) {
            std::lock_guard lock(m_frameMutex);
            m_presented.notify_all();
        });
        ASSERT_TRUE(m_emulator->StartUp(" -md -c0 -b2 -frun.qob"));
    }
    void KeepScreen(const char* name) {
        const std::string artifacts = m_work->Before() + "/artifacts";
        std::filesystem::create_directories(artifacts);
        Screen().save(QString::fromStdString(artifacts + "/" + name), "PNG");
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

    // Windows 0 and 1 of the project CompileSavedProject read back hold objects.
    bool m_savedListWindows = false;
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
    CompileSavedProject();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(m_savedListWindows) << "the list entries are saved in windows 0 and 1";

    hmi::test::PtyPair pty;
    pty.AttachAsCom(1);
    hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
    StartEmulator();
    if (HasFatalFailure()) return;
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
    KeepScreen("list_road_alarm.png");
    m_emulator->CloseDown();
    EXPECT_EQ(KernelRunning, 0);
}

// True when the emulator's screen holds `text` in palette colour `ink` in the
// glyphs of the shipped 8 x 16 font, anywhere: every set bit of the glyphs
// inked, every clear bit not.
bool ShowsText(hmi::shell::CAnimDoc& emulator, const std::string& font16, const std::string& text, BYTE ink) {
    std::lock_guard lock(emulator.Screen().Lock());
    const hmi::shell::CDIB& screen = emulator.Screen().Bitmap();
    const int width = int(screen.GetWidth()), height = int(screen.GetHeight());
    auto inked = [&](int x, int y) { return *screen.PixelAddress(x, y) == ink; };
    auto bit = [&](int x, int y) {
        const BYTE row = BYTE(font16[size_t(BYTE(text[size_t(x / 8)])) * 16 + size_t(y)]);
        return (row & (0x80 >> (x % 8))) != 0;
    };
    const int textWidth = int(text.size()) * 8;
    // The first set bit places each candidate: only inked pixels can be it.
    int firstX = -1, firstY = 0;
    for (int y = 0; y < 16 && firstX < 0; ++y)
        for (int x = 0; x < textWidth && firstX < 0; ++x)
            if (bit(x, y)) firstX = x, firstY = y;
    if (firstX < 0) return false;
    for (int top = 0; top + 16 <= height; ++top) {
        for (int left = 0; left + textWidth <= width; ++left) {
            if (!inked(left + firstX, top + firstY)) continue;
            bool match = true;
            for (int y = 0; y < 16 && match; ++y)
                for (int x = 0; x < textWidth && match; ++x) match = bit(x, y) == inked(left + x, top + y);
            if (match) return true;
        }
    }
    return false;
}

TEST_F(ListRoadTest, AnEditedNoResponseTextShowsWhenTheModbusServerStops) {
    const std::string text = "PUMP PLC SILENT";
    Open(10);
    {
        UiScript ui;
        ui.Dialog("IDD_SYSTEM_MESSAGE").Type(IDC_MESSAGE_FIRST, text.c_str()).Ok();
        EXPECT_TRUE(m_view->OnCmdMsg(CKDView::kSystemMessageCommand, CN_COMMAND, nullptr, nullptr));
        ui.Verify();
    }
    // A lamp on coil 17 keeps the link busy.
    auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kBitLamp, CRect(200, 20, 300, 60)));
    lamp->m_addrDevice[0] = kCoils;
    lamp->m_addrText[0] = "17";
    CompileSavedProject();
    if (HasFatalFailure()) return;

    const hmi::FileBytes font = hmi::ReadWholeFile(hmi::test::SourceDir() + "/data/ASCFONT.16", 1u << 16);
    ASSERT_EQ(font.status, hmi::FileBytes::kRead);
    ASSERT_EQ(font.bytes.size(), 4096u);
    hmi::test::PtyPair pty;
    pty.AttachAsCom(1);
    auto server = std::make_unique<hmi::test::ModbusRtuServer>(pty.MasterFd(), 1);
    StartEmulator();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return server->Requests() > 0; }));
    // The system messages are drawn in palette colour 15.
    constexpr BYTE kMessageInk = 15;
    EXPECT_FALSE(ShowsText(*m_emulator, font.bytes, text, kMessageInk));
    server.reset();
    EXPECT_TRUE(WaitFor([&] { return ShowsText(*m_emulator, font.bytes, text, kMessageInk); }))
        << "the project's no-response text on the panel";
    KeepScreen("list_road_no_response.png");
    m_emulator->CloseDown();
    EXPECT_EQ(KernelRunning, 0);
}

}  // namespace
