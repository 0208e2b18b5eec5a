// The suite's two screen editors, Kaldor70 and the older build Kaldor, are
// one set of sources. What sets the older build apart lives here, in one
// profile per program with one group of values per subsystem; the program
// selects its profile before anything else runs (the older build's main does,
// Kaldor70 keeps the default), and the code of each subsystem reads its own
// group instead of asking which program it is.
#pragma once

#include "platform/base/types.h"

namespace hmi {

// Start-up of the program (editor/frame).
struct StartupProfile {
    const char* registryKey;      // the key the settings live under
    const char* resourceLibrary;  // the optional library of translated resources
    const char* windowClass;      // by which a second start finds the first
    bool splashWindow;            // a Chinese (PRC) system greets with it
    bool olderSettings;           // settings section "Kaldor", no "Persian"
    bool projectTreeBar;          // the docking "Tree Bar" with its two tabs
};

// The project file and the records inside it (editor/model, editor/document).
struct ProjectFileProfile {
    DWORD savedVersion;         // the format version every save writes
    bool tenIsCurrent;          // version 10 is the newest and passes every gate
    DWORD newestReadable;       // a file of a later version is refused (0: none is)
    bool partAuxRow;            // parts carry the auxiliary-link bytes (version 36 on)
    bool reservedWordMarks;     // the reserved words begin 13, 13, 13 and a WORD 1 follows
    bool backupOlderVersions;   // a save of an older version keeps a "bak.qpj" copy
    bool twoTemplateFamilies;   // templates 70 and 72 only
};

// PLC type tables, the libraries and their dialogs (editor/libraries, editor/ui).
struct LibraryProfile {
    int plcTypeSlots;            // PLC types the library holds
    bool renamePlcTypes;         // names of the file replaced by the renaming table
    bool commDefaults;           // the communication defaults file PLCDefault.dat
    bool tagFiles;               // tag library files and tag CSV files
    bool labelSheets;            // the label manager and label editing sheets
    bool libraryStateButtons;    // the arrow buttons of the bitmap and shape dialogs
    BYTE groupLibraryVersion;    // the format byte a group library is written with
    bool groupLibraryKeepsByte;  // a read keeps the file's byte as the project version
};

// The compiler, the Compiling dialog and the decompiler (editor/compiler, editor/ui).
struct CompilerProfile {
    DWORD objectFileVersion;    // the system-parameter block's format version
    bool nameAndMacroTables;    // window-name and macro tables with their two offsets
    bool tags;                  // parts bound to tags take the tag's address
    bool auxiliaryPlc;          // the auxiliary PLC type and its addresses
    bool tabbedFigures;         // the Compiling dialog's figures: "Program size:\t", macro line, PLC test
    bool decompilerReadsTables; // the decompiler reads the name and macro tables and makes labels
};

// The compile, simulation and download commands (editor/ui).
struct CommandProfile {
    DWORD launchedObjectVersion;  // the object file version the launcher is given
};

struct BuildProfile {
    const char* program;
    StartupProfile startup;
    ProjectFileProfile project;
    LibraryProfile libraries;
    CompilerProfile compiler;
    CommandProfile commands;
};

extern const BuildProfile kKaldor70Profile;
extern const BuildProfile kKaldorProfile;

// The running program's profile (Kaldor70's until another is selected).
const BuildProfile& Build();
void SelectBuild(const BuildProfile& profile);

// Version 10 of Kaldor70, which counts as newer than every other version.
bool IsCurrentFormat(long version);

}  // namespace hmi
