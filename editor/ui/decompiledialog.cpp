#include "editor/ui/decompiledialog.h"

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/decompileids.h"
#include "editor/ui/libraryfilecommands.h"
#include "editor/model/archivefile.h"
#include "platform/base/carchive.h"
#include "platform/ui/ddx.h"
#include "platform/ui/filedialog.h"

namespace {

constexpr int kDecompileTabStop = 40;
constexpr int kProjectArchiveBuffer = 4096;
// The steps before the windows: tables, items, bitmaps, shapes, parameters, stream head.
constexpr int kWindowStepsFrom = 6;
// 1..20 bitmap libraries, 21..40 shape libraries, 41 the system parameters.
constexpr int kLibraryProgressEnd = 41;
const char kQobFilter[] = "QOB file.(*.qob)|*.qob|";
const char kQpjFilter[] = "QPJ file.(*.qpj)|*.qpj|";

// The rebuilt objects' rectangles are set at zoom 1; the user's zoom comes back on every path.
class DecompileZoom {
public:
    DecompileZoom() : m_saved(g_context.m_zoom) { g_context.m_zoom = 1; }
    ~DecompileZoom() { g_context.m_zoom = m_saved; }

private:
    int m_saved;
};

CString AskDecompileFile(CWnd* parent, LPCTSTR defExt, LPCTSTR filter) {
    CFileDialog dialog(TRUE, defExt, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, parent);
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDecompileDialog, CDialog)
ON_BN_CLICKED(IDC_DECOMPILE_OBJECT_BROWSE, OnBrowseObjectFile)
ON_BN_CLICKED(IDC_DECOMPILE_PROJECT_BROWSE, OnBrowseTargetProject)
ON_BN_CLICKED(IDC_DECOMPILE_STOP, OnStop)
ON_BN_CLICKED(IDC_DECOMPILE_RUN, OnDecompile)
ON_WM_TIMER()
END_MESSAGE_MAP()

CDecompileDialog::CDecompileDialog(CWnd* pParent)
    : CDialog(IDD_DECOMPILE, pParent), m_decompiler(g_context.m_plcTypeLib, g_context.m_characterMode) {}

CDecompileDialog::~CDecompileDialog() {
    if (m_timerId != 0) KillTimer(kStepTimer);
}

CString CDecompileDialog::ProjectPathFor(const CString& objectPath) {
    // A negative position means that the name has no dot, and the whole path is kept: "plant.qob"
    // and "plant" both give "plant.qpj".
    const int dot = CProjectDecompiler::FileNameDot(objectPath);
    return (dot < 0 ? objectPath : objectPath.Left(dot)) + ".qpj";
}

void CDecompileDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Path(pDX, IDC_DECOMPILE_OBJECT_PATH, m_objectPath);
    DDX_Path(pDX, IDC_DECOMPILE_PROJECT_PATH, m_projectPath);
    DDX_Control(pDX, IDC_DECOMPILE_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_DECOMPILE_LIST, m_list);
}

BOOL CDecompileDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const int tab = kDecompileTabStop;
    // m_list is attached to its control by the data exchange inside CDialog::OnInitDialog, so it
    // can be used only after that call.
    m_list.SetTabStops(1, &tab);
    if (!g_context.m_decompileObjectFile.IsEmpty()) {
        m_objectPath = g_context.m_decompileObjectFile;
        m_projectPath = g_context.m_decompileTargetProject.IsEmpty() ? ProjectPathFor(m_objectPath)
                                                                     : g_context.m_decompileTargetProject;
        // The base class has already filled the controls with the default names, so the remembered
        // paths need a second transfer.
        UpdateData(FALSE);
    }
    m_running = 0;
    m_timerId = SetTimer(kStepTimer, kStepPeriod);
    if (m_timerId == 0) {
        KillTimer(kStepTimer);
        m_timerId = SetTimer(kStepTimer, kStepPeriod);
    }
    GetDlgItem(IDC_DECOMPILE_STOP)->EnableWindow(FALSE);
    return TRUE;
}

void CDecompileDialog::OnBrowseObjectFile() {
    const CString path = AskDecompileFile(this, "qob", kQobFilter);
    if (path.IsEmpty()) return;
    m_objectPath = path;
    g_context.m_decompileObjectFile = path;
    // Choosing an object file replaces the target path too, even one picked before, so a target of
    // the user's own has to be chosen after the object file.
    m_projectPath = ProjectPathFor(path);
    g_context.m_decompileTargetProject = m_projectPath;
    UpdateData(FALSE);
}

void CDecompileDialog::OnBrowseTargetProject() {
    const CString path = AskDecompileFile(this, "qpj", kQpjFilter);
    if (path.IsEmpty()) return;
    m_projectPath = path;
    g_context.m_decompileTargetProject = path;
    UpdateData(FALSE);
}

void CDecompileDialog::OnDecompile() {
    // The run ends by writing the project file: an existing project (often
    // the very one the object file was compiled from) is replaced only when
    // the user says so.
    if (!hmi::AskToReplaceFile(this, m_projectPath)) return;
    m_progress.SetRange32(0, kLibraryProgressEnd);
    m_decompiler.m_projectPath = m_projectPath;
    m_list.ResetContent();
    AddLine("Decompiling ......");
    m_progress.ShowWindow(SW_SHOW);
    m_progress.SetPos(1);
    m_decompiler.m_progress = [this](int position) { m_progress.SetPos(position); };
    GetDlgItem(IDC_DECOMPILE_STOP)->EnableWindow(TRUE);
    GetDlgItem(IDC_DECOMPILE_RUN)->EnableWindow(FALSE);
    // The result is not looked at here: the first tick asks IsFileOpen and ends the run with an
    // error line if there is no open file.
    m_decompiler.OpenFile(m_objectPath);
    m_step = 0;
    m_decompiler.Reset();
    m_decompiler.m_lines.RemoveAll();
    m_decompiler.m_messages.RemoveAll();
    // These counters index the two arrays just emptied and must go back to 0 with them, otherwise
    // the first lines of a second run would be skipped.
    m_linesShown = m_messagesShown = 0;
    // This flag is what lets the next tick run a step, so it is set once everything the steps read
    // is in place.
    m_running = 1;
}

void CDecompileDialog::OnTimer(UINT_PTR nIDEvent) {
    // The object lives until the function returns, so the zoom is 1 during the step and any
    // message box it shows. A tick nested in such a box saves 1 and puts 1 back, which leaves the
    // outer saved value intact.
    DecompileZoom zoom;
    if (nIDEvent == kStepTimer && m_running) {
        m_running = 0;
        if (!m_decompiler.IsFileOpen()) {
            AddLine("");
            AddLine("error !");
            m_progress.ShowWindow(SW_HIDE);
            SelectLastLine();
        } else if (RunStep()) {
            ++m_step;
            SelectLastLine();
            m_running = 1;
        }
    }
    CDialog::OnTimer(nIDEvent);
}

bool CDecompileDialog::RunStep() {
    // With 3 windows this is 9: steps 6, 7 and 8 rebuild one window each, step 9 stores the
    // project and step 10 ends the run. With no windows, step 6 stores and step 7 ends.
    const int windowsEnd = kWindowStepsFrom + m_decompiler.m_windowCount;
    switch (m_step) {
        case 0: m_decompiler.ReadTables(); break;
        case 1: m_decompiler.IndexItems(); break;
        case 2: m_decompiler.RebuildBitmapLibraries(); break;
        case 3:
            m_decompiler.m_scanPos = 0;
            m_decompiler.RebuildShapeLibraries();
            break;
        case 4: m_decompiler.ReadParameters(); break;
        case 5:
            m_decompiler.ReadWindowStreamHead();
            // Taken before the heading is added, so that the lines of this step stand above it;
            // this case therefore returns without the common call at the end.
            TakeDecompilerOutput();
            // From here the bar counts windows instead of library positions.
            m_progress.SetRange32(0, m_decompiler.m_windowCount);
            AddLine("");
            AddLine("Decompiling Window Data (Total : " + CEditorContext::IntToString(m_decompiler.m_windowCount) +
                    ") ......");
            return true;
        default:
            if (m_step < windowsEnd) {
                // The first window step, 6, shows position 1, and the last of 3 windows, step 8,
                // shows 3, the end of the range.
                m_progress.SetPos(m_step - 5);
                m_decompiler.RebuildWindow();
            } else if (m_step == windowsEnd) {
                StoreProject();
            } else {
                EndRun();
                return false;
            }
            break;
    }
    TakeDecompilerOutput();
    return true;
}

void CDecompileDialog::StoreProject() {
    // A project whose pictures did not reach their library file is not
    // written: it would name slots that do not hold them.
    if (!m_decompiler.LibrariesWritten()) {
        // Only the result is marked here; the run still goes on to its last step, where EndRun
        // prints the error line and closes the file.
        m_decompiler.m_success = 0;
        return;
    }
    // Written through a temporary file that replaces the project only when
    // the whole project is in it: a write that fails keeps the old project.
    CKDDoc& doc = m_decompiler.GetDocument();
    const bool written = hmi::WriteArchiveFile(
        m_projectPath,
        [&doc](CArchive& ar) {
            // Set before serializing, because objects reached through the archive can look up
            // their document there.
            ar.m_pDocument = &doc;
            doc.SerializeStoreOnly(ar);
        },
        kProjectArchiveBuffer);
    if (!written) m_decompiler.m_success = 0;
}

void CDecompileDialog::EndRun() {
    AddLine("");
    AddLine(m_decompiler.m_success == 1 ? "Success !" : "error !");
    m_decompiler.CloseFile();
    m_progress.ShowWindow(SW_HIDE);
    SelectLastLine();
}

void CDecompileDialog::TakeDecompilerOutput() {
    for (; m_linesShown < m_decompiler.m_lines.GetSize(); ++m_linesShown)
        AddLine(m_decompiler.m_lines[m_linesShown]);
    for (; m_messagesShown < m_decompiler.m_messages.GetSize(); ++m_messagesShown)
        MessageBox(m_decompiler.m_messages[m_messagesShown], nullptr, MB_OK);
}

// Also called by OnCancel, whether or not a run is active. The timer keeps ticking afterwards, and
// the cleared m_running makes those ticks do nothing.
void CDecompileDialog::OnStop() {
    m_running = 0;
    m_decompiler.CloseFile();
    GetDlgItem(IDC_DECOMPILE_STOP)->EnableWindow(FALSE);
    GetDlgItem(IDC_DECOMPILE_RUN)->EnableWindow(TRUE);
    AddLine("");
    AddLine("Execution canceled by user !");
    SelectLastLine();
}

void CDecompileDialog::OnCancel() {
    OnStop();
    if (m_timerId != 0) {
        KillTimer(kStepTimer);
        // Zeroed so that the destructor does not stop the timer a second time.
        m_timerId = 0;
    }
    g_context.m_restoreOpenWindows = 1;
    CDialog::OnCancel();
}

void CDecompileDialog::AddLine(const CString& line) { m_list.AddString(line); }

void CDecompileDialog::SelectLastLine() { m_list.SetCurSel(m_list.GetCount() - 1); }
