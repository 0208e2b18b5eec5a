/*
 * Compiles the active project from a dialog and lists the outcome line by line. OnInitDialog notes
 * the document and its path and derives the base and object paths from them; OnCompile, reached
 * from the button or a one-shot timer, goes on only while that same document is active. It then
 * runs a CProjectCompiler, repacks the object file if the project asks for it, and prints sizes or
 * errors. m_errorCount carries the result to OnTimer and to the caller, so each way out of
 * OnCompile sets it.
 */
#include "editor/ui/compiledialog.h"

#include <string>
#include <vector>

#include "editor/compiler/compressedobjectfile.h"
#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/compileids.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/ui/ddx.h"

namespace {

constexpr UINT_PTR kAutoCompileTimer = 1;
constexpr UINT kAutoCompileDelay = 200;
constexpr int kResultTabStop = 24;
constexpr int kProgressEnd = 2020;
// PLC type slots below this one may have a driver binary.
constexpr WORD kDriverBinarySlots = 200;
// The object file is read back whole; a panel holds far less.
constexpr size_t kMaxObjectFile = size_t(1) << 30;

// The zoom factor the user had comes back whatever the outcome.
class ZoomKeeper {
public:
    // OnCompile sets the global zoom to 1 for the run and can return early; the destructor puts
    // the saved value back on each way out.
    ZoomKeeper() : m_saved(g_context.m_zoom) {}
    ~ZoomKeeper() { g_context.m_zoom = m_saved; }

private:
    int m_saved;
};

// A size figure: "Program size\t: 1024 bytes"; the older build lines its
// figures up with blanks ("Object size  : 1024 bytes").
CString Bytes(const CString& label, const CString& number) {
    if (hmi::Build().compiler.tabbedFigures) return label + "\t: " + number + " bytes";
    // Twelve columns fit the longest label used here: "Program size" gets no blank, "Object size"
    // one, "Total size" two. A longer label would not be cut.
    CString padded = label;
    while (padded.GetLength() < 12) padded += " ";
    return padded + " : " + number + " bytes";
}

}  // namespace

BEGIN_MESSAGE_MAP(CCompileDialog, CDialog)
ON_BN_CLICKED(IDC_COMPILE_RUN, OnCompile)
ON_WM_TIMER()
END_MESSAGE_MAP()

CCompileDialog::CCompileDialog(CWnd* pParent) : CDialog(IDD_COMPILE, pParent) {}

CCompileDialog::~CCompileDialog() = default;

// Searches the file name alone and then adds the folder's length back. For "C:\My.dir\Plant.QPJ"
// the name has 9 of the 19 characters and ".qpj" is found at 5, so 19 - 9 + 5 = 15 characters
// remain: "C:\My.dir\Plant".
CString CCompileDialog::BasePath(const CString& projectPath) {
    const std::string path = projectPath.GetString();
    const std::string name = hmi::PathFileName(path);
    std::string lower = name;
    // Only ASCII letters change and the length stays the same, so an index found in the lowered
    // copy also fits the original name.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    size_t end = lower.find(".qpj");
    if (end == std::string::npos) end = lower.rfind('.');
    // An object file's own extension stays, so the compile never replaces the project.
    if (end == std::string::npos || lower.compare(end, std::string::npos, ".qob") == 0) return projectPath;
    return CString(path.substr(0, path.size() - name.size() + end).c_str());
}

void CCompileDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_COMPILE_RESULTS, m_list);
    DDX_Control(pDX, IDC_COMPILE_PROGRESS, m_progress);
}

BOOL CCompileDialog::OnInitDialog() {
    // The base call runs DoDataExchange, which binds m_list and m_progress; both are used right
    // below, so it has to come first.
    CDialog::OnInitDialog();
    const int tab = kResultTabStop;
    m_list.SetTabStops(1, &tab);
    m_progress.ShowWindow(SW_HIDE);
    // Kept for comparison in OnCompile and not dereferenced there, since the document may be gone
    // by then. With no project open the pointer is null and the path stays empty.
    m_project = g_context.GetActiveDoc();
    if (m_project) m_projectPath = m_project->GetPathName();
    m_basePath = BasePath(m_projectPath);
    m_objectPath = m_basePath + ".qob";
    // Paths are shown as the file system spells them, letters outside the code page too.
    GetDlgItem(IDC_COMPILE_PROJECT_PATH)->SetWindowPath(m_projectPath);
    GetDlgItem(IDC_COMPILE_OBJECT_PATH)->SetWindowPath(m_objectPath);
    // Compiling from a timer rather than from here lets the dialog finish opening first.
    if (m_autoCompile == 1) SetTimer(kAutoCompileTimer, kAutoCompileDelay);
    return TRUE;
}

void CCompileDialog::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kAutoCompileTimer) {
        // A timer repeats until it is killed, so it goes before the compile starts; otherwise a
        // later tick would compile again. With errors the dialog stays open so that the list can
        // be read.
        KillTimer(kAutoCompileTimer);
        OnCompile();
        if (m_errorCount == 0) EndDialog(IDOK);
    }
    CDialog::OnTimer(nIDEvent);
}

DWORD CCompileDialog::ProgramSize() const {
    const CKDDoc* doc = g_context.GetActiveDoc();
    const CPLCTypeLIB* types = g_context.m_plcTypeLib;
    if (!doc || !types) return 0;
    // The cast makes an index of -1 into 65535, which the range check below turns into a size of
    // 0. The second bound guards the lookup when the library holds fewer than 200 entries.
    const WORD slot = WORD(doc->m_plcTypeIndex);
    if (slot >= kDriverBinarySlots || slot >= types->m_driverBinaries.size()) return 0;
    const CString& name = types->m_driverBinaries[slot];
    CFileStatus status;
    if (name.IsEmpty() || !CFile::GetStatus(hmi::PathFromStore(name.view(), g_context.m_startDir.view()).c_str(), status)) return 0;
    return DWORD(status.m_size);
}

void CCompileDialog::OnCompile() {
    ZoomKeeper zoom;
    CKDDoc* doc = g_context.GetActiveDoc();
    // The dialog compiles the project whose paths it shows; once that one is
    // gone (none open, or another in its place) it closes.
    if (doc != m_project || (doc && doc->GetPathName() != m_projectPath)) {
        // The path is compared as well as the pointer because a new document could sit at the old
        // address. A count of 1 keeps OnTimer from ending the dialog a second time with IDOK.
        m_errorCount = 1;
        EndDialog(IDCANCEL);
        return;
    }
    m_list.ResetContent();
    const CString plcName =
        doc && g_context.m_plcTypeLib ? g_context.m_plcTypeLib->GetPLCName(WORD(doc->m_plcTypeIndex)) : CString();
    // The older build compiles without asking for the PLC type.
    if (!doc || (plcName.IsEmpty() && hmi::Build().compiler.tabbedFigures)) {
        m_list.AddString("PLC type undefined");
        m_errorCount = 1;
        return;
    }
    CProjectCompiler compiler(*doc, CompileEnvironment::FromContext(g_context));
    m_progress.SetRange32(0, kProgressEnd);
    m_progress.SetPos(0);
    compiler.SetProjectPath(m_projectPath);
    compiler.SetBasePath(m_basePath);
    compiler.SetProgress([this](int position) { m_progress.SetPos(position); });
    m_progress.ShowWindow(SW_SHOW);
    g_context.m_zoom = 1;
    const bool written = compiler.Run();

    CString compressError;
    bool ok = written && compiler.GetErrorCount() == 0;
    DWORD program = 0;
    if (ok) {
        program = ProgramSize();
        // Compression has to come before GetSizes is read below: it hands the compiler new
        // figures, and those are the ones to list.
        if (doc->m_compressObject == 1) ok = WriteCompressedObjectFile(compiler, compressError);
    }
    if (ok) {
        const hmi::compiler::ObjectFileSizes& sizes = compiler.GetSizes();
        m_list.AddString("0 error");
        m_list.AddString("  ");
        m_list.AddString(Bytes("Program size", CEditorContext::IntToString(int(program))));
        m_list.AddString(Bytes("Object size", CEditorContext::LongToString(LONG(sizes.objectSize))));
        m_list.AddString(Bytes("Library size", CEditorContext::LongToString(LONG(sizes.librarySize))));
        if (sizes.macroTableSize != 0 && hmi::Build().compiler.tabbedFigures)
            m_list.AddString(Bytes("Macro size", CEditorContext::LongToString(LONG(sizes.macroTableSize))));
        // The driver binary's size is added to the compiler's total: 3000 and 1024 are shown as
        // 4024.
        m_list.AddString(Bytes("Total size", CEditorContext::IntToString(int(sizes.totalSize + program))));
        // Reached only when the compile and any requested compression succeeded; after a failure
        // this line is skipped and the flag is not cleared here.
        doc->m_needsCompile = 0;
        m_errorCount = 0;
    } else if (!compressError.IsEmpty()) {
        // The plain file stands, but the project asked for the compressed one.
        m_list.AddString("1 error");
        m_list.AddString("  ");
        m_list.AddString(compressError);
        m_errorCount = 1;
    } else {
        ListErrors(compiler);
        // A run that wrote no object file failed even when it listed nothing.
        m_errorCount = compiler.GetErrorCount() > 0 || written ? compiler.GetErrorCount() : 1;
    }
    m_progress.ShowWindow(SW_HIDE);
    UpdateData(FALSE);
}

void CCompileDialog::ListErrors(const CProjectCompiler& compiler) {
    const int count = compiler.GetErrorCount();
    m_list.AddString(CEditorContext::IntToString(count) + (count == 1 ? " error" : " errors"));
    m_list.AddString("  ");
    const CStringArray& errors = compiler.GetErrors();
    for (INT_PTR i = 0; i < errors.GetSize(); ++i) m_list.AddString(errors[i]);
}

// Packs in memory and touches the disk only in the last step, so a failure to read or compress
// leaves the plain object file as the compiler wrote it.
bool CCompileDialog::WriteCompressedObjectFile(CProjectCompiler& compiler, CString& error) {
    const std::string path = hmi::ResolvePath(m_objectPath.str());
    const hmi::FileBytes plain = hmi::ReadWholeFile(path, kMaxObjectFile);
    if (plain.status != hmi::FileBytes::kRead) {
        error = "The object file " + m_objectPath + " cannot be read back for compression";
        return false;
    }
    std::vector<BYTE> packed;
    hmi::compiler::CompressedSizes sizes;
    if (!hmi::compiler::CompressObjectFile(std::vector<BYTE>(plain.bytes.begin(), plain.bytes.end()), packed, sizes,
                                           error))
        return false;
    if (!hmi::WriteWholeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(packed.data()),
                                                          packed.size()))) {
        error = "The compressed object file " + m_objectPath + " cannot be written";
        return false;
    }
    // Set only after the write succeeded, so the figures never describe a packed file that did not
    // reach the disk.
    compiler.SetCompressedSizes(sizes.objectSize, sizes.librarySize, sizes.totalSize);
    return true;
}
