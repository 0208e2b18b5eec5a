// The Tools commands that turn the open project into something that runs:
// Compile through the Compiling dialog, and On-line Simulation, Off-line
// Simulation and Download, which check that the project is saved and
// compiled in the current object-file format (saving and compiling it first
// when the automatic option is on), build the launcher's command line and
// start Kovani without waiting for it.
//
// The editing view owns these commands; it hands them what they read and set
// of its own state through ToolCommandHost.
#pragma once

#include <functional>

#include "platform/base/cstring.h"

class CKDDoc;

namespace hmi::editor {

enum class LaunchMode { Online, Offline, Download };

// The current object-file format version.

class ToolCommandHost {
public:
    virtual ~ToolCommandHost() = default;
    // The project the view shows.
    virtual CKDDoc* ToolDocument() = 0;
    // The Macro dialog of this view is open: the commands do nothing.
    virtual bool MacroBusy() const = 0;
    // After a refusal message the next click in the view acts at once.
    virtual void SetPainted(int painted) = 0;
    // Before a modal dialog: its closing must not rebuild the window tree.
    virtual void ClearRefreshTreeOnActivate() = 0;
};

// Tools > Compile.
void RunCompileCommand(ToolCommandHost& host);
// Tools > On-line Simulation, Off-line Simulation, Download.
void RunLaunchCommand(ToolCommandHost& host, LaunchMode mode);

// True when the project's object file cannot be opened or holds the current
// format version; false when it opens and holds another (or is too short to
// tell).
bool CheckObjectFileVersion(const CString& projectPath);
// False (after the message box) when the project base or the start
// directory holds a blank followed by '-', which the launcher and the
// emulator take as the start of the next switch; a '-' inside a name is fine.
bool CheckLaunchPaths(const CString& projectBase, const CString& startDir);
// A driver package name the launcher may be handed: no blank, no leading
// '-', no folder separator, no "..", no drive. False after a message box.
bool CheckDriverPackageName(const CString& name);
// The launcher's command line for a project path: its object file is the
// one the Compiling dialog writes (`CCompileDialog::BasePath` + ".qob");
// empty for an empty path. The driver
// package name (without ".pds") is appended for the simulations when not
// empty.
CString BuildLauncherCommandLine(LaunchMode mode, const CString& projectPath, bool jumpToApplication,
                                 const CString& driverPackage);

// How the launcher is started: the whole command line, whose first word is
// the program. Tests install a recorder; nullptr puts back the system's.
using LauncherStart = std::function<void(const CString& commandLine)>;
LauncherStart SetLauncherStart(LauncherStart start);
// The system's start: the program named by the first word, found in the
// program directory, with the whole text as its command line and its words
// as the argument vector; no shell. Nothing is reported when it fails.
void StartLauncherProcess(const CString& commandLine);

}  // namespace hmi::editor
