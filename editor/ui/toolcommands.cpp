/*
 * Opens the compile dialog and starts the launcher from the editor. A launch passes a row of
 * checks before the launcher is started: the project must be compiled, an object file that can be
 * opened must have the version this build expects, the project must be saved, and the paths and
 * driver name must suit the command line. With automatic saving on, RunLaunchCommand first saves
 * and compiles by itself. The launcher is called through a replaceable function, with
 * StartLauncherProcess as the default.
 */
#include "editor/ui/toolcommands.h"

#include <cstring>
#include <utility>

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/compiledialog.h"
#include "editor/ui/errorbox.h"
#include "platform/base/bytes.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/ui/messagebox.h"

namespace hmi::editor {
namespace {

constexpr int kSaveBeforeCompile = -3;
constexpr int kCompileAgain = -30;
constexpr int kWarningKind = 48;
constexpr char kCompressedSignature[] = "CQOB";
// Where the format version stands after the first u32 of each form.
constexpr LONG kVersionAfterHead = 8;

LauncherStart& CurrentStart() {
    static LauncherStart start;
    return start;
}

void StartLauncher(const CString& commandLine) {
    // An empty LauncherStart means that no replacement is set.
    if (CurrentStart()) CurrentStart()(commandLine);
    else StartLauncherProcess(commandLine);
}

void Warn(int code) { CErrorBox().Show(code, kWarningKind, CString()); }

// Runs the Compiling dialog; the errors it reported.
int RunCompileDialog(ToolCommandHost& host, int autoCompile) {
    host.ClearRefreshTreeOnActivate();
    CCompileDialog dialog;
    dialog.m_autoCompile = autoCompile;
    dialog.DoModal();
    return dialog.m_errorCount;
}

bool ReadU32(CFile& file, DWORD& value) {
    BYTE bytes[4];
    if (file.Read(bytes, 4) != 4) return false;
    value = GetLE32(bytes);
    return true;
}

}  // namespace

// Answers the previous function so the caller can put it back; passing an empty one restores the
// default.
LauncherStart SetLauncherStart(LauncherStart start) { return std::exchange(CurrentStart(), std::move(start)); }

bool CheckObjectFileVersion(const CString& projectPath) {
    const CString objectPath = CCompileDialog::BasePath(projectPath) + ".qob";
    CFile file;
    // A file that cannot be opened passes this check; one too short to hold a version fails it.
    if (!file.Open(objectPath, CFile::modeRead | CFile::shareDenyNone)) return true;
    BYTE bytes[4];
    if (file.Read(bytes, 4) != 4) return false;
    const bool compressed = std::memcmp(bytes, kCompressedSignature, 4) == 0;
    const DWORD head = GetLE32(bytes);
    DWORD version = 0;
    // A plain file's head is the size of its resource part; the version
    // follows the part's own head. An offset past the file reads nothing.
    const ULONGLONG offset = compressed ? ULONGLONG(kVersionAfterHead) : ULONGLONG(head) + kVersionAfterHead;
    if (offset + 4 > file.GetLength()) return false;
    file.Seek(LONGLONG(offset), CFile::begin);
    if (!ReadU32(file, version)) return false;
    // The older build launches object files of its own version, 35.
    return version == hmi::Build().commands.launchedObjectVersion;
}

bool CheckLaunchPaths(const CString& projectBase, const CString& startDir) {
    // The object path goes onto the command line without quotes, where a blank and a hyphen also
    // begin each option, as in " -f".
    if (projectBase.Find(" -") < 0 && startDir.Find(" -") < 0) return true;
    hmi::ui::ShowMessageBox(nullptr, "Directory and file name cannot include a blank followed by '-'", "Kaldor",
                            MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CheckDriverPackageName(const CString& name) {
    // The empty test must come first, since name[0] needs a character. A name like drv_1 passes,
    // while -x, a b and a..b are refused.
    const bool plain = !name.IsEmpty() && name[0] != '-' && name.FindOneOf(" \t/\\:") < 0 && name.Find("..") < 0;
    if (plain) return true;
    hmi::ui::ShowMessageBox(nullptr, "Driver package name cannot be passed to the launcher: " + name, "Kaldor",
                            MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// For base p and driver package drv, Online gives -m0 -fp.qob and then -zdrv.pds after the program
// name. Download leaves the package out, and jumpToApplication matters only there. An empty path
// gives an empty line, which RunLaunchCommand takes as a project never saved.
CString BuildLauncherCommandLine(LaunchMode mode, const CString& projectPath, bool jumpToApplication,
                                 const CString& driverPackage) {
    if (projectPath.IsEmpty()) return CString();
    const CString base = CCompileDialog::BasePath(projectPath);
    CString line;
    switch (mode) {
    case LaunchMode::Online:
        line = "Kovani -m0 -f" + base + ".qob";
        break;
    case LaunchMode::Offline:
        line = "Kovani -mb -f" + base + ".qob";
        break;
    case LaunchMode::Download:
        line = (jumpToApplication ? "Kovani -mh -f" : "Kovani -m1 -f") + base + ".qob";
        break;
    }
    if (mode != LaunchMode::Download && !driverPackage.IsEmpty()) line += "  -z" + driverPackage + ".pds ";
    return line;
}

void RunCompileCommand(ToolCommandHost& host) {
    if (host.MacroBusy()) return;
    CKDDoc* doc = host.ToolDocument();
    if (!doc) return;
    if (doc->IsModified()) {
        Warn(kSaveBeforeCompile);
        host.SetPainted(1);
        return;
    }
    RunCompileDialog(host, 0);
}

void RunLaunchCommand(ToolCommandHost& host, LaunchMode mode) {
    if (host.MacroBusy()) return;
    CKDDoc* doc = host.ToolDocument();
    if (!doc) return;
    if (g_context.m_autoSave) {
        // Saving marks the project as needing a compile.
        if (doc->IsModified()) doc->DoFileSave();
        // Reported errors end the launch; a compile that left the flag set without errors is
        // caught by the next check.
        if (doc->m_needsCompile && RunCompileDialog(host, 1) > 0) return;
    }
    if (doc->m_needsCompile) {
        Warn(kCompileAgain);
        host.SetPainted(1);
        return;
    }
    if (!CheckObjectFileVersion(doc->GetPathName())) {
        // An object file of an older build: the project goes through save
        // and compile again, so the next check refuses too.
        Warn(kCompileAgain);
        doc->SetModifiedFlag(TRUE);
        host.SetPainted(1);
    }
    if (doc->IsModified()) {
        Warn(kSaveBeforeCompile);
        host.SetPainted(1);
        return;
    }
    hmi::ChangeDirectory(g_context.m_startDir.view());
    const CString path = doc->GetPathName();
    CString driver;
    // Without an external driver or a loaded type library the name stays empty, and the command
    // line then carries no -z option.
    if (mode != LaunchMode::Download && doc->m_externalDriver && g_context.m_plcTypeLib) {
        driver = g_context.m_plcTypeLib->GetDriverFileName();
        if (!CheckDriverPackageName(driver)) return;
    }
    const CString line = BuildLauncherCommandLine(mode, path, g_context.m_jumpToApplication != 0, driver);
    if (line.IsEmpty()) {
        // A project never saved has no object file to launch.
        Warn(kSaveBeforeCompile);
        host.SetPainted(1);
        return;
    }
    if (mode == LaunchMode::Offline) host.SetPainted(0);
    if (!CheckLaunchPaths(CCompileDialog::BasePath(path), g_context.m_startDir)) return;
    StartLauncher(line);
}

}  // namespace hmi::editor
