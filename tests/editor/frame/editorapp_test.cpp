// The editor program started in-process from a real program directory: the
// first File > New through the model dialog, the window tree following the
// project, saving, reopening from the recent-file list, and compiling through
// the Tools command into an object file that our kernel loads.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>
#include <new>
#include <string>

#include <QCoreApplication>

#include "editor/document/kddoc.h"
#include "editor/frame/childframe.h"
#include "editor/frame/frameids.h"
#include "editor/frame/handedproject.h"
#include "editor/frame/kaldorapp.h"
#include "editor/frame/mainframe.h"
#include "editor/frame/splashwindow.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/sheets/drawattributes.h"
#include "editor/sysparams/sysparamids.h"
#include "editor/ui/compileids.h"
#include "editor/view/kdview.h"
#include "editor/view/windowtoolids.h"
#include "editor/model/baseobject.h"
#include "platform/base/paths.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/test/uiscript.h"
#include "platform/ui/uihooks.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/doctemplate.h"
#include "tools/kernelrun/kernelrunner.h"

namespace fs = std::filesystem;
using hmi::test::DialogScript;
using hmi::test::UiScript;

namespace {

// The Draw > Rectangle and Parts > Numeric Input tool commands.
constexpr UINT kRectangleToolCommand = 23003;
constexpr UINT kNumericInputToolCommand = 23015;

// A program directory as the build makes it: data files and template projects.
std::string MakeProgramDirectory() {
    const std::string dir = hmi::test::MakeTempDir("program");
    for (const char* name : {"PLCType.plb", "PLCDefault.dat", "ASCFONT.8", "ASCFONT.16", "ASCFONT.24"})
        fs::copy_file(hmi::test::SourceDir() + "/data/" + name, dir + "/" + name);
    fs::copy(EDITOR_PROGRAM_DIR "/Project", dir + "/Project");
    return dir;
}

class EditorApp : public ::testing::Test {
protected:
    EditorApp() : dir(MakeProgramDirectory()) {
        // The editor context as a new process has it: the editor's exit
        // leaves its fonts open and its start-up done, so the next start
        // would skip the context's Init.
        g_context.~CEditorContext();
        new (&g_context) CEditorContext();
        // No splash window from an earlier test of this process.
        g_bSplashEnabled = 0;
        g_bSplashShown = 0;
        g_bSplashFinished = 0;
        g_modelDialogAllowed = 1;
        // The single-instance socket of this test lies in its own folder.
        setenv("TMPDIR", dir.c_str(), 1);
        hmi::ChangeDirectory(dir);
        g_context.m_startDir = CString(dir);
    }

    ~EditorApp() override {
        app.CloseAllDocuments(TRUE);
        hmi::ui::DeletePendingObjects();
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        app.ExitInstance();
    }

    // Starts the editor; the model dialog picks the first model.
    void Start() {
        UiScript ui;
        ui.Dialog("IDD_MODEL_SELECT").Choose(IDC_MODEL_COMBO, 0).Ok();
        ASSERT_TRUE(app.InitInstance());
        ui.Verify();
    }

    CMainFrame& Frame() { return *static_cast<CMainFrame*>(app.m_pMainWnd); }
    CKDDoc* Project() { return g_context.GetActiveDoc(); }
    void Command(UINT id) { Frame().OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr); }

    std::string dir;
    CKaldor70App app;
};

TEST_F(EditorApp, FirstFileNewBuildsTheProjectFromTheModelTemplate) {
    Start();
    CKDDoc* doc = Project();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(g_context.m_firstFileNew, 0);
    EXPECT_EQ(g_context.m_templateLoading, 0);
    EXPECT_EQ(doc->m_modelCode, 0);
    // The template project's windows, with window 10 open in a child frame.
    EXPECT_TRUE(doc->WindowExists(10));
    ASSERT_NE(Frame().m_pChildFrames[10], nullptr);
    EXPECT_TRUE(doc->IsWindowOpen(10));
    EXPECT_EQ(Frame().m_wndScreenTree.GetItemText(Frame().m_wndScreenTree.WindowItem(10)),
              "*10: " + doc->GetWindowName(10));
    EXPECT_EQ(Frame().m_wndScreenTree.GetItemText(Frame().m_wndScreenTree.WindowItem(11)), " 11");
}

TEST_F(EditorApp, CancellingTheModelDialogLeavesTheEditorWithoutAProject) {
    UiScript ui;
    ui.Dialog("IDD_MODEL_SELECT").Cancel();
    ASSERT_TRUE(app.InitInstance());
    ui.Verify();
    EXPECT_EQ(Project(), nullptr);
    EXPECT_EQ(g_context.m_firstFileNew, 0);
}

TEST_F(EditorApp, TheOlderBuildRefusingTheProjectOnItsCommandLineStaysUpWithoutAProject) {
    // A template project stamped with Kaldor70's format version, 10.
    std::ifstream in(dir + "/Project/template70.qpj", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 5u);
    bytes.replace(1, 4, std::string("\x0a\0\0\0", 4));
    const std::string path = dir + "/Project/NEWER.qpj";
    std::ofstream(path, std::ios::binary) << bytes;
    std::string cmdLine = "\"" + path + "\"";
    app.m_lpCmdLine = cmdLine.data();

    struct OlderBuild {
        OlderBuild() { hmi::SelectBuild(hmi::kKaldorProfile); }
        ~OlderBuild() { hmi::SelectBuild(hmi::kKaldor70Profile); }
    } older;
    UiScript ui;
    ui.MessageBox("You must use a newer Kaldor.exe (at least V.2.6.0)\nto open this project (NEWER.qpj) !");
    ASSERT_TRUE(app.InitInstance());
    ui.Verify();
    EXPECT_EQ(Project(), nullptr);
    EXPECT_TRUE(Frame().IsWindowVisible());
}

TEST_F(EditorApp, TheTreeFollowsTheProjectAndTheProjectSurvivesSaveReopenAndCompile) {
    Start();
    CKDDoc* doc = Project();
    ASSERT_NE(doc, nullptr);
    // A rectangle drawn in the view of window 10 with the tool chosen
    // directly (two presses), and a bit lamp placed by the project.
    CKDView* view = Frame().ViewOfWindow(10);
    ASSERT_NE(view, nullptr);
    // The view takes presses once it has painted.
    QCoreApplication::processEvents();
    view->Invalidate(FALSE);
    hmi::test::GrabWindow(*view);
    doc->m_currentTool = hmi::kRectangle;
    for (CPoint at : {CPoint(20, 20), CPoint(120, 80)}) {
        hmi::test::MouseMove(*view, at);
        hmi::test::PostMouseUp(*view, at);
        hmi::test::MouseDown(*view, at);
        hmi::test::DeliverPosted();
    }
    ASSERT_EQ(doc->m_windowObjects[10].GetCount(), 2) << "window attributes and the rectangle";
    EXPECT_EQ(static_cast<CBaseObject*>(doc->m_windowObjects[10].GetTail())->m_type, hmi::kRectangle);
    EXPECT_TRUE(doc->IsModified());
    doc->GetSelectedObject(10);
    doc->m_currentTool = hmi::kBitLamp;
    doc->AddNewObject(150, 20, 200, 70, 0);
    doc->m_currentTool = 0;
    CScreenTreeCtrl& tree = Frame().m_wndScreenTree;
    HTREEITEM lamp = tree.ObjectItem(10, 0);
    ASSERT_NE(lamp, nullptr) << "the bit lamp is listed; the rectangle is a drawing";
    EXPECT_EQ(tree.ObjectItem(10, 1), nullptr);
    EXPECT_NE(tree.GetItemText(lamp).Find("(Bottom Layer)"), -1);
    EXPECT_EQ(tree.GetItemData(lamp), DWORD_PTR((1u << 30) + 65536u + 10u));

    const std::string path = dir + "/Project/line.qpj";
    ASSERT_TRUE(doc->DoSave(CString(path)));
    EXPECT_FALSE(doc->IsModified());

    // File > New closes the project; the model dialog is asked again.
    {
        UiScript ui;
        ui.Dialog("IDD_MODEL_SELECT").Cancel();
        Command(ID_FILE_NEW);
        ui.Verify();
    }
    hmi::ui::DeletePendingObjects();
    ASSERT_EQ(Project(), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.WindowItem(10)), " 10");
    EXPECT_EQ(tree.ObjectItem(10, 0), nullptr);
    // The bare items lead nowhere: a click, a double click and the context
    // menu open no window and show no menu (the script fails on one).
    {
        UiScript ui;
        tree.SelectItem(tree.WindowItem(10));
        CRect label;
        ASSERT_TRUE(tree.GetItemRect(tree.WindowItem(10), &label, TRUE));
        tree.OnLButtonDown(0, label.CenterPoint());
        tree.OnLButtonDblClk(0, label.CenterPoint());
        tree.OnRButtonDown(0, label.CenterPoint());
        tree.OnOpenWindow();
        ui.Verify();
        EXPECT_EQ(Frame().ViewOfWindow(10), nullptr);
        EXPECT_EQ(Project(), nullptr);
        EXPECT_EQ(tree.GetItemText(tree.WindowItem(10)), " 10");
    }

    ASSERT_FALSE(app.RecentFiles().empty());
    EXPECT_EQ(hmi::ResolvePath(app.RecentFiles().front().GetString()), hmi::ResolvePath(path));
    Command(ID_FILE_MRU_FILE1);
    doc = Project();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_windowObjects[10].GetCount(), 3);  // attributes, rectangle, lamp
    EXPECT_NE(tree.ObjectItem(10, 0), nullptr);

    doc->m_needsCompile = 1;
    {
        UiScript ui;
        ui.Dialog("IDD_COMPILE").Click(IDC_COMPILE_RUN).Cancel();
        Command(ID_TOOLS_COMPILE);
        ui.Verify();
    }
    const std::string object = dir + "/Project/line.qob";
    ASSERT_TRUE(fs::exists(object));
    EXPECT_EQ(doc->m_needsCompile, 0u);
    const KernelRunReport report = RunKernelHeadless(object, 2, 0);
    EXPECT_GT(report.nImageBytes, 0u);
    EXPECT_EQ(report.nHalted, 0);
    EXPECT_EQ(report.nScreenWidth, 640);
}

// Every project that opens shows its window at once, maximised in the
// workspace: the first one, a second File > New and one reopened from the
// recent files after File > Close, each after the one before has painted.
TEST_F(EditorApp, EveryOpenedProjectShowsItsWindowMaximised) {
    Start();
    auto showsItsWindow = [&](const char* when) {
        CWnd* child = Frame().m_pChildFrames[10];
        ASSERT_NE(child, nullptr) << when;
        auto* sub = qobject_cast<QMdiSubWindow*>(child->GetQWidget()->parentWidget());
        ASSERT_NE(sub, nullptr) << when;
        QCoreApplication::processEvents();
        EXPECT_TRUE(sub->isMaximized()) << when;
        EXPECT_EQ(sub->size(), Frame().MdiArea()->viewport()->size()) << when;
        CKDView* view = Frame().ViewOfWindow(10);
        ASSERT_NE(view, nullptr) << when;
        EXPECT_GT(view->GetQWidget()->height(), 100) << when;
        CScreenTreeCtrl& tree = Frame().m_wndScreenTree;
        EXPECT_EQ(tree.GetItemText(tree.WindowItem(10)), "*10: " + Project()->GetWindowName(10)) << when;
        // The view paints as the screen shows it (which ends the project's opening).
        hmi::test::GrabWindow(*view);
        QCoreApplication::processEvents();
    };
    showsItsWindow("the first project");
    const std::string path = dir + "/Project/second.qpj";
    ASSERT_TRUE(Project()->DoSave(CString(path)));
    {
        UiScript ui;
        ui.Dialog("IDD_MODEL_SELECT").Choose(IDC_MODEL_COMBO, 0).Ok();
        Command(ID_FILE_NEW);
        ui.Verify();
    }
    hmi::ui::DeletePendingObjects();
    ASSERT_NE(Project(), nullptr);
    showsItsWindow("a second File > New");
    Command(ID_FILE_CLOSE);
    hmi::ui::DeletePendingObjects();
    ASSERT_EQ(Project(), nullptr);
    Command(ID_FILE_MRU_FILE1);
    hmi::ui::DeletePendingObjects();
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(hmi::ResolvePath(Project()->GetPathName().GetString()), hmi::ResolvePath(path));
    showsItsWindow("a project reopened from the recent files");
}

TEST_F(EditorApp, CompilingAModifiedProjectAsksToSaveFirst) {
    Start();
    Project()->SetModifiedFlag(TRUE);
    UiScript ui;
    ui.MessageBox("Please save this file before compling !");
    Command(ID_TOOLS_COMPILE);
    ui.Verify();
}

TEST_F(EditorApp, OpeningAWindowFromTheTreeMarksItAndClosingClearsIt) {
    Start();
    CKDDoc* doc = Project();
    doc->SetWindowExists(12, 1);
    doc->SetWindowName(12, "PUMPS");
    CMainFrame& frame = Frame();
    frame.OpenWindow(12);
    ASSERT_NE(frame.m_pChildFrames[12], nullptr);
    EXPECT_EQ(frame.m_wndScreenTree.GetItemText(frame.m_wndScreenTree.WindowItem(12)), "*12: PUMPS");
    static_cast<CChildFrame*>(frame.m_pChildFrames[12])->CloseFrameOnly();
    EXPECT_EQ(frame.m_pChildFrames[12], nullptr);
    EXPECT_FALSE(doc->IsWindowOpen(12));
    EXPECT_EQ(frame.m_wndScreenTree.GetItemText(frame.m_wndScreenTree.WindowItem(12)), " 12: PUMPS");
    frame.RefreshTreeTexts();
    EXPECT_EQ(frame.m_wndScreenTree.GetItemText(frame.m_wndScreenTree.WindowItem(12)), " 12: PUMPS");
}

TEST_F(EditorApp, TheFirstFileNewReopensTheLastProject) {
    // A project saved in an earlier run, named by the profile.
    Start();
    const std::string last = dir + "/Project/last.qpj";
    ASSERT_TRUE(Project()->DoSave(CString(last)));
    app.WriteProfileString("Kaldor262", "LastFileName", last.c_str());
    app.CloseAllDocuments(TRUE);
    hmi::ui::DeletePendingObjects();
    g_context.m_firstFileNew = 1;
    UiScript ui;  // no model dialog
    app.OnFileNew();
    ui.Verify();
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(hmi::ResolvePath(Project()->GetPathName().GetString()), hmi::ResolvePath(last));
}

TEST_F(EditorApp, ProjectFilesHandedOverByTheDesktopOpenInPlaceOfTheOpenOne) {
    Start();
    const std::string first = dir + "/Project/dropped.qpj", second = dir + "/Project/handed.qpj";
    ASSERT_TRUE(Project()->DoSave(CString(first)));
    ASSERT_TRUE(Project()->DoSave(CString(second)));
    app.CloseAllDocuments(TRUE);
    hmi::ui::DeletePendingObjects();
    ASSERT_EQ(Project(), nullptr);
    app.OnAnotherInstance("");  // a later start without a file only brings the editor forward
    ASSERT_EQ(Project(), nullptr);

    // Dropped on the main frame.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first))});
    QWidget* frame = app.m_pMainWnd->GetQWidget();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(hmi::ResolvePath(Project()->GetPathName().GetString()), hmi::ResolvePath(first));

    // Named by a later start: the open project closes, the named one opens.
    app.OnAnotherInstance(CString(("\"" + second + "\"").c_str()));
    hmi::ui::DeletePendingObjects();
    ASSERT_NE(Project(), nullptr);
    EXPECT_EQ(hmi::ResolvePath(Project()->GetPathName().GetString()), hmi::ResolvePath(second));
    int documents = 0;
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = app.GetNextDocTemplate(pos);
        for (POSITION d = t->GetFirstDocPosition(); d; t->GetNextDoc(d)) ++documents;
    }
    EXPECT_EQ(documents, 1);
}

// A later start names another project while a dialog, sheet or picker of the
// editor runs, whose loop goes on afterwards (idle deletions included): the
// hand-over is refused with one message naming that project, and the dialog
// ends on the project it was opened for, which takes what was entered.
TEST_F(EditorApp, ALaterStartWhileADialogRunsIsRefusedAndTheDialogKeepsItsProject) {
    Start();
    const std::string main = dir + "/Project/main.qpj", other = dir + "/Project/other.qpj";
    ASSERT_TRUE(Project()->DoSave(CString(other)));
    ASSERT_TRUE(Project()->DoSave(CString(main)));
    CKDDoc* doc = Project();
    CKDView* view = Frame().ViewOfWindow(10);
    ASSERT_NE(view, nullptr);
    const std::string refused = "The project " + other +
                                " was not opened while a dialog of the editor is open.\nClose the dialog and open "
                                "the project again.";
    auto handOver = [this, &other](CDialog&) {
        app.OnAnotherInstance(CString(("\"" + other + "\"").c_str()));
        QCoreApplication::processEvents();
    };
    struct Case {
        const char* dialog;
        std::function<void()> open;
        std::function<void(DialogScript&)> act;  // after the hand-over, ending with OK or Close
    };
    const Case cases[] = {
        // First, while the project is unmodified.
        {"IDD_COMPILE", [&] { Command(CKDView::kCompileCommand); },
         [](DialogScript& s) { s.Click(IDC_COMPILE_RUN).Cancel(); }},
        {"System Parameter Setting", [&] { Command(CKDView::kSystemParametersCommand); },
         [](DialogScript& s) { s.Choose(IDC_SP_MULTIPLE_HMI, 1).Ok(); }},
        {"IDD_WINDOW_PROPERTY", [&] { Command(CKDView::kWindowPropertyCommand); }, [](DialogScript& s) { s.Ok(); }},
        {"IDD_GRID_SNAP", [&] { Command(CKDView::kGridSnapCommand); }, [](DialogScript& s) { s.Ok(); }},
        {"IDD_FIND_REPLACE_ADDRESS", [&] { Command(CKDView::kFindReplaceAddressCommand); },
         [](DialogScript& s) { s.Click(IDC_FR_FIND).Ok(); }},
        {"IDD_MACRO", [&] { Command(CKDView::kMacroCommand); }, [](DialogScript& s) { s.Cancel(); }},
        {"IDD_COLOR_PICKER",
         [&] {
             Command(kRectangleToolCommand);
             view->AttributesBar()->OnFillArrow();
         },
         [](DialogScript& s) { s.Ok(); }},
        {"Create Numeric Input Extend Object", [&] { Command(kNumericInputToolCommand); },
         [](DialogScript& s) { s.Ok(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        UiScript ui;
        ui.MessageBox(refused.c_str());
        c.act(ui.Dialog(c.dialog).Then(handOver));
        c.open();
        ui.Verify();
        hmi::ui::DeletePendingObjects();
        ASSERT_EQ(Project(), doc);
        EXPECT_EQ(hmi::ResolvePath(Project()->GetPathName().GetString()), hmi::ResolvePath(main));
        ASSERT_EQ(Frame().ViewOfWindow(10), view);
    }
    EXPECT_EQ(doc->m_multipleHmi, 1) << "the System Parameters' choice";
    const std::string object = hmi::test::ReadFileBytes(dir + "/Project/main.qob");
    EXPECT_FALSE(object.empty());
    EXPECT_EQ(object.find("other.qpj"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir + "/Project/other.qob"));
}

// A hand-over that names no project file leaves the open project as it is,
// modified or not (no "Save changes?"), and says why in one message.
TEST_F(EditorApp, AHandOverOfNoProjectFileLeavesTheOpenProjectAndSaysWhy) {
    Start();
    CKDDoc* doc = Project();
    doc->SetModifiedFlag(TRUE);
    const std::string folder = dir + "/Project", csv = dir + "/Project/tags.csv", missing = dir + "/Project/gone.qpj";
    std::ofstream(csv) << "Name,Mode,Device,Address\r\n";
    // Папка/Завод.qpj: named as typed, not its bytes read as code-page text.
    const std::string cyrillic = dir + "/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/\xD0\x97\xD0\xB0\xD0\xB2\xD0\xBE\xD0\xB4.qpj";
    const std::pair<std::string, const char*> cases[] = {
        {folder, ": it is a folder, not a project file."},
        {csv, ": it is not a project file (*.qpj)."},
        {missing, ": there is no such file."},
        {cyrillic, ": there is no such file."},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        UiScript ui;  // any other box ("Save changes?") fails the test
        ui.MessageBox(("Cannot open " + path + why).c_str());
        app.OnAnotherInstance(CString(("\"" + path + "\"").c_str()));
        ui.Verify();
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].shown, "Cannot open " + path + why);
        hmi::ui::DeletePendingObjects();
        EXPECT_EQ(Project(), doc);
        EXPECT_TRUE(doc->IsModified());
    }
    // A later start hands over the path it names from its own current directory.
    EXPECT_EQ(hmi::HandedProjectText(" Project/other one.qpj", "/work/plant"),
              CString("\"/work/plant/Project/other one.qpj\""));
    EXPECT_EQ(hmi::HandedProjectText("\"/data/main.qpj\"", "/work/plant"), CString("\"/data/main.qpj\""));
    EXPECT_EQ(hmi::HandedProjectText("  ", "/work/plant"), CString());
}

// The window title of a project in a folder and file the code page cannot
// hold names it as the file system spells it.
TEST_F(EditorApp, TheWindowTitleNamesAProjectAsTheFileSystemSpellsIt) {
    Start();
    const std::string name = "\xD0\x97\xD0\xB0\xD0\xB2\xD0\xBE\xD0\xB4.qpj";  // Завод.qpj
    fs::create_directories(dir + "/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0");
    ASSERT_TRUE(Project()->DoSave(CString(dir + "/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/" + name)));
    ASSERT_NE(Frame().m_pChildFrames[10], nullptr);
    const std::string title = Frame().m_pChildFrames[10]->GetQWidget()->windowTitle().toStdString();
    EXPECT_NE(title.find(name), std::string::npos) << title;
}

TEST_F(EditorApp, HelpCommandsShowTheHelpFile) {
    Start();
    const std::string help = dir + "/Kaldor70.html";
    app.m_pszHelpFilePath = help.c_str();
    UiScript ui;  // answers the message box; any other box fails
    std::vector<std::string> shown;
    hmi::ui::Hooks().showFile = [&shown](LPCTSTR path) {
        shown.emplace_back(path);
        return true;
    };
    ui.MessageBox(("Cannot show the help file " + help + ".").c_str());
    Command(ID_HELP_FINDER);  // no help file yet
    EXPECT_TRUE(shown.empty());
    std::ofstream(help) << "<html></html>";
    for (UINT id : {ID_HELP_FINDER, ID_HELP, ID_DEFAULT_HELP}) Command(id);
    // Context help waits for a click on a window of the editor.
    Command(ID_CONTEXT_HELP);
    EXPECT_TRUE(Frame().m_bHelpMode);
    EXPECT_EQ(shown.size(), 3u);
    hmi::test::Click(Frame(), CPoint(20, 20));
    EXPECT_FALSE(Frame().m_bHelpMode);
    ui.Verify();
    EXPECT_EQ(shown, std::vector<std::string>(4, help));
    app.m_pszHelpFilePath = nullptr;
}

TEST_F(EditorApp, WhileTheSplashIsUpFileNewShowsNoModelDialogAndAKeyTakesItAway) {
    setenv("HMI_LANGID", "2052", 1);
    CSplashWindow::Enable(1);
    // InitInstance reads the language once; start the frame as it does.
    g_modelDialogAllowed = 0;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(Project(), nullptr);
    ASSERT_NE(g_pSplashWindow, nullptr);
    EXPECT_EQ(g_bSplashShown, 1);
    MSG key;
    key.message = WM_KEYDOWN;
    EXPECT_TRUE(app.PreTranslateMessage(&key));
    EXPECT_EQ(g_pSplashWindow, nullptr);
    EXPECT_EQ(g_bSplashFinished, 1);
    EXPECT_FALSE(app.PreTranslateMessage(&key));
    hmi::ui::DeletePendingObjects();
    UiScript ui;
    ui.Dialog("IDD_MODEL_SELECT").Ok();
    app.OnFileNew();
    ui.Verify();
    EXPECT_NE(Project(), nullptr);
}

}  // namespace
