// The project file: parameters, library names, 2000 windows with their
// objects, language fonts, macros, labels and tags, in the layout of format
// version 10 (35 in the older build), and the older versions 19 to 35 on
// load; the older build's copy of a project in the layout of its version.
#include <array>
#include <cstdio>
#include <iterator>
#include <utility>

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/document/projectloadrules.h"
#include "editor/document/systemmessages.h"
#include "editor/libraries/librarylists.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/archivefile.h"
#include "editor/model/baseobject.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/namedrecords.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/tagobject.h"
#include "platform/base/carchive.h"
#include "platform/base/paths.h"
#include "platform/base/cexception.h"
#include "platform/base/cfile.h"
#include "platform/base/cuserexception.h"
#include "platform/base/slabpool.h"
#include "platform/ui/messagebox.h"

namespace {

using hmi::LoadRule;

// The 45 parameter words at offset 5, in file order. The password's two
// halves (entries 42 and 43) have no member of their own.
struct HeaderWord {
    WORD CKDDoc::*member;
    LoadRule rule;
};

constexpr int kPasswordLow = 42;
constexpr int kPasswordHigh = 43;

constexpr HeaderWord kHeaderWords[] = {
    {&CKDDoc::m_startupWindow, LoadRule::kNone},
    {&CKDDoc::m_backlightSaver, LoadRule::kNone},
    {&CKDDoc::m_plcPort, LoadRule::kNone},
    {&CKDDoc::m_plcBaud, LoadRule::kNone},
    {&CKDDoc::m_plcDataBits, LoadRule::kNone},
    {&CKDDoc::m_plcParity, LoadRule::kNone},
    {&CKDDoc::m_plcStopBits, LoadRule::kNone},
    {&CKDDoc::m_hmiStation, LoadRule::kNone},
    {&CKDDoc::m_plcStation, LoadRule::kNone},
    {&CKDDoc::m_taskButton, LoadRule::kNone},
    {&CKDDoc::m_taskButtonPosition, LoadRule::kNone},
    {&CKDDoc::m_plcTimeout, LoadRule::kPlcTimeout},
    {&CKDDoc::m_multipleHmi, LoadRule::kMultipleHmi},
    {&CKDDoc::m_hmiLinkSpeed, LoadRule::kLinkSpeed},
    {&CKDDoc::m_taskButtonColor, LoadRule::kColor},
    {&CKDDoc::m_maxWindows, LoadRule::kMaxWindows},
    {&CKDDoc::m_touchIndicator, LoadRule::kZeroOrOne},
    {&CKDDoc::m_touchNonConfiguredColor, LoadRule::kColor},
    {&CKDDoc::m_touchActiveColor, LoadRule::kColor},
    {&CKDDoc::m_touchInactiveColor, LoadRule::kColor},
    {&CKDDoc::m_touchFrameColor, LoadRule::kColor},
    {&CKDDoc::m_cpuIndicator, LoadRule::kZeroOrOne},
    {&CKDDoc::m_cpuIndicatorColor, LoadRule::kColor},
    {&CKDDoc::m_alarmIndicator, LoadRule::kZeroOrOne},
    {&CKDDoc::m_alarmIndicatorColor, LoadRule::kColor},
    {&CKDDoc::m_cursorColor, LoadRule::kColor},
    {&CKDDoc::m_buzzer, LoadRule::kZeroOrOne},
    {&CKDDoc::m_alarmBarPixels, LoadRule::kAlarmBarPixels},
    {&CKDDoc::m_alarmBarSpeed, LoadRule::kAlarmBarSpeed},
    {&CKDDoc::m_spareWord, LoadRule::kNone},
    {&CKDDoc::m_modelCode, LoadRule::kModelCode},
    {&CKDDoc::m_plcBlockPack, LoadRule::kBlockPack},
    {&CKDDoc::m_taskButtonText, LoadRule::kZeroOrOne},
    {&CKDDoc::m_commonWindowPopup, LoadRule::kZeroOrOne},
    {&CKDDoc::m_commonWindowLayer, LoadRule::kZeroOrOne},
    {&CKDDoc::m_reservedMode, LoadRule::kReservedMode},
    {&CKDDoc::m_languageCount, LoadRule::kLanguageCount},
    {&CKDDoc::m_extraEvents, LoadRule::kExtraEvents},
    {&CKDDoc::m_rtcSource, LoadRule::kZeroOrOne},
    {&CKDDoc::m_printer, LoadRule::kNone},
    {&CKDDoc::m_printOptions, LoadRule::kNone},
    {&CKDDoc::m_messageBoardWindow, LoadRule::kWindowNumber},
    {nullptr, LoadRule::kNone},
    {nullptr, LoadRule::kNone},
    {&CKDDoc::m_securityControl, LoadRule::kNone},
};
static_assert(std::size(kHeaderWords) == 45);

// The reserved words every save writes begin with these; a file whose
// reserved words begin so carries one more word after them.
constexpr WORD kReservedMark = 13;
constexpr int kReservedMarks = 3;

// The backup copy of an older project is written through a buffer of this size.
constexpr int kBackupBufferSize = 4096;

// Versions before 25 hold 10 library slots and 256 windows.
constexpr int kOldLibrarySlots = 10;
constexpr int kOldWindows = 256;

// Markers between the four language font names in the stored text.
constexpr const char* kFontMarkers[] = {"$@#%0", "$@#%1", "$@#%2"};

// Version 10 is the current one and newer than every other (in Kaldor70).
bool NewerThan(DWORD version, DWORD than) { return hmi::IsCurrentFormat(long(version)) || version > than; }

WORD PlcIdOf(SHORT index) {
    const CPLCTypeLIB* lib = g_context.m_plcTypeLib;
    return lib ? lib->GetPLCId(WORD(index)) : CPLCTypeLIB::kNoPlcId;
}

SHORT PlcIndexOf(WORD id, int auxOnly) {
    const CPLCTypeLIB* lib = g_context.m_plcTypeLib;
    return SHORT(lib ? lib->FindPLCIndexById(id, auxOnly) : -1);
}

// The older build's backup copy: up to the first ".QPJ" (in any case) of the
// path, then "bak.qpj"; nothing for a path without it after its first byte.
CString BackupPathOf(const CString& path) {
    CString upper = path;
    upper.MakeUpper();
    const int at = upper.Find(".QPJ");
    return at > 0 ? path.Left(at) + "bak.qpj" : CString();
}

}  // namespace

void CKDDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_needsCompile = 1;
        StoreProject(ar, false);
        SaveBitmapLibs();
        SaveShapeLibs();
        g_context.m_lastFileName = GetPathName();
    } else {
        LoadProject(ar, LoadKind::kDocument, false);
    }
}

BOOL CKDDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    const BOOL opened = CDocument::OnOpenDocument(lpszPathName);
    hmi::SlabTrim();
    return opened;
}

BOOL CKDDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    const DWORD previous = m_formatVersion;
    const int projectVersion = g_context.g_projectVersion;
    if (!CDocument::OnSaveDocument(lpszPathName)) {
        // The file on disk is still the earlier version: so is the project,
        // and the save that does succeed keeps the copy.
        m_formatVersion = previous;
        g_context.g_projectVersion = projectVersion;
        return FALSE;
    }
    // The older build's copy is made once the new project is in place: a
    // copy of edits that were never saved would pass for the project.
    if (hmi::Build().project.backupOlderVersions && previous != SavedFormatVersion()) WriteOlderFormatBackup(previous);
    return TRUE;
}

void CKDDoc::SerializeStoreOnly(CArchive& ar) {
    if (ar.IsStoring()) StoreProject(ar, true);
}

void CKDDoc::SerializeLoadOnly(CArchive& ar, BYTE librariesOnly) {
    ar.m_pDocument = this;
    LoadProject(ar, LoadKind::kLoadOnly, librariesOnly != 0);
}

void CKDDoc::StoreHeaderWords(CArchive& ar) {
    for (int i = 0; i < int(std::size(kHeaderWords)); ++i) {
        if (i == kPasswordLow)
            ar << LOWORD(m_password);
        else if (i == kPasswordHigh)
            ar << HIWORD(m_password);
        else
            ar << this->*kHeaderWords[i].member;
    }
}

void CKDDoc::LoadHeaderWords(CArchive& ar, LoadKind kind) {
    const bool document = kind == LoadKind::kDocument;
    WORD passwordLow = 0, passwordHigh = 0;
    for (int i = 0; i < int(std::size(kHeaderWords)); ++i) {
        WORD value;
        ar >> value;
        if (i == kPasswordLow) {
            passwordLow = value;
            continue;
        }
        if (i == kPasswordHigh) {
            passwordHigh = value;
            continue;
        }
        const LoadRule rule = kHeaderWords[i].rule;
        if (document || rule == LoadRule::kReservedMode) value = hmi::ApplyLoadRule(rule, value);
        if (document && rule == LoadRule::kModelCode) {
            // A template read for File > New keeps the model chosen for it.
            if (g_context.m_templateLoading)
                value = g_context.m_currentModelCode;
            else
                g_context.m_currentModelCode = value;
        }
        if (document && rule == LoadRule::kLanguageCount) g_context.m_defaultLanguageCount = value;
        this->*kHeaderWords[i].member = value;
    }
    m_password = MAKELONG(passwordLow, passwordHigh);
}

CKDDoc::FileLayout CKDDoc::LayoutOf(DWORD version) {
    FileLayout layout;
    layout.version = version;
    layout.network = NewerThan(version, 32);
    const bool fullSize = NewerThan(version, 24);
    layout.librarySlots = fullSize ? kLibrarySlots : kOldLibrarySlots;
    layout.windows = fullSize ? kWindows : kOldWindows;
    layout.windowParams = NewerThan(version, 28);
    layout.fonts = NewerThan(version, 30);
    layout.macros = NewerThan(version, 31);
    layout.labelsAndTags = NewerThan(version, 34);
    return layout;
}

DWORD CKDDoc::SavedFormatVersion() { return hmi::Build().project.savedVersion; }

void CKDDoc::StoreProject(CArchive& ar, bool auxIdInIndex) {
    m_formatVersion = SavedFormatVersion();
    g_context.g_projectVersion = int(m_formatVersion);
    m_plcTypeIdByte = LOBYTE(m_plcTypeId);
    m_compressObject = 0;
    m_reservedWords.fill(0);
    const bool marks = hmi::Build().project.reservedWordMarks;
    if (marks)
        for (int i = 0; i < kReservedMarks; ++i) m_reservedWords[i] = kReservedMark;
    ar << m_plcTypeIdByte << m_formatVersion;
    StoreLayout(ar, LayoutOf(m_formatVersion), auxIdInIndex, marks, m_languageCount);
}

void CKDDoc::StoreLayout(CArchive& ar, const FileLayout& layout, bool auxIdInIndex, bool marks, WORD languageCount) {
    // The words are written from the members: the language count is the
    // one asked for only while they are.
    const WORD languages = std::exchange(m_languageCount, languageCount);
    try {
        StoreHeaderWords(ar);
    } catch (...) {
        m_languageCount = languages;
        throw;
    }
    m_languageCount = languages;
    for (DWORD password : m_securityPasswords) ar << password;
    ar << m_windowNumbering << m_tftPcd << m_paramSlotWord << m_compilerLevel << m_partLayout << m_windowCopySource
       << m_plcTypeId << m_externalDriver << m_eventLogDatabase << m_databaseStart << m_addressMode;
    for (WORD param : m_plcParams) ar << param;
    ar << m_databaseSysParam;
    if (layout.network) ar << m_localIp << m_serverIp << m_subnetMask << m_defaultRoute << m_hmiLinkInterface;
    ar << m_portrait;
    // The decompiler keeps the auxiliary type's id itself in the index member.
    ar << (auxIdInIndex ? WORD(m_auxTypeIndex) : PlcIdOf(m_auxTypeIndex));
    for (WORD param : m_auxParams) ar << param;
    for (int i = 0; i < kReservedWords; ++i) ar << (marks || i >= kReservedMarks ? m_reservedWords[i] : WORD(0));
    if (marks) ar << WORD(1);

    for (int i = 0; i < layout.librarySlots; ++i) ar << m_bitmapLibSpare[i] << hmi::LibraryNameToStore(m_bitmapLibNames[i]);
    for (int i = 0; i < layout.librarySlots; ++i) ar << m_shapeLibSpare[i] << hmi::LibraryNameToStore(m_shapeLibNames[i]);

    for (int w = 0; w < layout.windows; ++w) {
        ar << m_windowExists[w] << m_windowNames[w] << m_windowSizes[w].cx << m_windowSizes[w].cy;
        if (layout.windowParams)
            for (const auto& params : m_windowParams) ar << params[w];
        m_windowObjects[w].Serialize(ar);
    }
    for (DWORD reserved : m_reservedDwords) ar << reserved;
    ar << m_editorSpareWord << m_gridColor;
    if (layout.fonts) ar << JoinLanguageFonts();
    if (layout.macros) m_macroList.Serialize(ar);
    if (layout.labelsAndTags) {
        m_labelList.Serialize(ar);
        m_tagList.Serialize(ar);
    }
}

void CKDDoc::WriteLegacyProject(CArchive& ar, DWORD version) {
    ar.m_pDocument = this;
    // Versions above 1000 are laid out as version 19; the number stored is
    // the version itself.
    const DWORD layoutVersion = version > 1000 ? 19 : version;
    const int projectVersion = g_context.g_projectVersion;
    g_context.g_projectVersion = int(layoutVersion);
    try {
        ar << LOBYTE(m_plcTypeId) << version;
        // Editors up to version 31 expect the language count 1.
        StoreLayout(ar, LayoutOf(layoutVersion), false, false, layoutVersion <= 31 ? WORD(1) : m_languageCount);
    } catch (...) {
        g_context.g_projectVersion = projectVersion;
        throw;
    }
    g_context.g_projectVersion = projectVersion;
}

CString CKDDoc::BackupPathOf(const CString& path) { return ::BackupPathOf(path); }

void CKDDoc::WriteOlderFormatBackup(DWORD version) {
    const CString backup = BackupPathOf(GetPathName());
    if (backup.IsEmpty()) return;
    // Written beside the copy, which it replaces only once whole: a partial
    // copy would pass for a project the older editors cannot read, and a
    // failed write keeps the copy an earlier save made.
    if (!hmi::WriteArchiveFile(
            backup, [this, version](CArchive& ar) { WriteLegacyProject(ar, version); }, kBackupBufferSize)) {
        AfxMessageBox("The copy of this project for the older Kaldor could not be written:\n\n" + backup,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox("This project was built with an older Kaldor, and you can find it from\n\n" + backup, MB_OK);
}

void CKDDoc::LoadProject(CArchive& ar, LoadKind kind, bool librariesOnly) {
    const bool document = kind == LoadKind::kDocument;
    if (document) m_needsCompile = 0;
    // The file's windows and lists replace whatever the document held,
    // including the defaults of a new document.
    DeleteWindowObjects();
    DeleteMacros();
    DeleteLabelsAndTags();
    for (int n = 0; n < kLibrarySlots; ++n) {
        UnattachBitmapLib(n);
        UnattachShapeLib(n);
    }
    m_refusedBitmapLibs.Empty();
    m_refusedShapeLibs.Empty();

    DWORD version;
    ar >> m_plcTypeIdByte >> version;
    if (document) RefuseNewerVersion(ar, version);
    if (version > (document ? 2000u : 1000u)) version = 19;
    m_formatVersion = version;
    g_context.g_projectVersion = int(version);

    LoadHeaderWords(ar, kind);
    for (DWORD& password : m_securityPasswords) ar >> password;
    ar >> m_windowNumbering;
    if (document) g_context.m_lastWindowNumbering = m_windowNumbering;
    ar >> m_tftPcd >> m_paramSlotWord;
    m_compressObject = 0;
    ar >> m_compilerLevel >> m_partLayout >> m_windowCopySource >> m_plcTypeId;
    if (!NewerThan(version, 29)) m_plcTypeId = m_plcTypeIdByte;
    m_plcTypeIndex = PlcIndexOf(m_plcTypeId, 0);
    ar >> m_externalDriver;
    if (document && m_externalDriver && m_plcTypeIndex == -1) m_externalDriver = 0;
    ar >> m_eventLogDatabase >> m_databaseStart >> m_addressMode;
    for (WORD& param : m_plcParams) ar >> param;
    ar >> m_databaseSysParam;

    const FileLayout layout = LayoutOf(version);
    if (layout.network) ar >> m_localIp >> m_serverIp >> m_subnetMask >> m_defaultRoute >> m_hmiLinkInterface;
    ar >> m_portrait;
    WORD auxId;
    ar >> auxId;
    m_auxTypeIndex = PlcIndexOf(auxId, 1);
    for (WORD& param : m_auxParams) ar >> param;
    for (WORD& word : m_reservedWords) ar >> word;
    if (m_reservedWords[0] == kReservedMark && m_reservedWords[1] == kReservedMark &&
        m_reservedWords[2] == kReservedMark) {
        WORD dropped;
        ar >> dropped;
    }

    const int slots = layout.librarySlots;
    // Library names become file names under the Library folder: a name that
    // could reach another folder is refused, and its slot is left free once
    // the objects that use it are read.
    std::array<bool, kLibrarySlots> refusedBitmap{}, refusedShape{};
    auto loadName = [&ar](CString& spare, CString& name, CString& refusedNames, const char* extension) {
        CString stored;
        ar >> spare >> stored;
        name = hmi::LibraryNameFromStore(g_context.m_startDir, stored, extension);
        if (hmi::IsPlainLibraryName(name)) return false;
        refusedNames += name + extension + "\n";
        name.Empty();
        return true;
    };
    for (int i = 0; i < slots; ++i)
        refusedBitmap[i] = loadName(m_bitmapLibSpare[i], m_bitmapLibNames[i], m_refusedBitmapLibs, ".blb");
    for (int i = 0; i < slots; ++i)
        refusedShape[i] = loadName(m_shapeLibSpare[i], m_shapeLibNames[i], m_refusedShapeLibs, ".slb");
    if (librariesOnly) return;

    for (int w = 0; w < layout.windows; ++w) {
        ar >> m_windowExists[w] >> m_windowNames[w] >> m_windowSizes[w].cx >> m_windowSizes[w].cy;
        if (layout.windowParams)
            for (auto& params : m_windowParams) ar >> params[w];
        hmi::SerializeRecords(m_windowObjects[w], ar, RUNTIME_CLASS(CBaseObject));
    }
    for (int i = 0; i < slots; ++i) {
        if (refusedBitmap[i]) UnattachBitmapLib(i);
        if (refusedShape[i]) UnattachShapeLib(i);
    }
    for (DWORD& reserved : m_reservedDwords) ar >> reserved;
    ar >> m_editorSpareWord >> m_gridColor;
    if (layout.fonts) {
        CString fonts;
        ar >> fonts;
        // The fonts are the editor's: a project read on the side (Compress,
        // Window Copy) must not change those of the open one.
        if (document) SplitLanguageFonts(fonts);
    }
    if (layout.macros) hmi::SerializeRecords(m_macroList, ar, RUNTIME_CLASS(CMacroObject));
    if (layout.labelsAndTags) {
        hmi::SerializeRecords(m_labelList, ar, RUNTIME_CLASS(CLabelObject));
        hmi::SerializeRecords(m_tagList, ar, RUNTIME_CLASS(CTagObject));
    }
    if (!document) return;

    LoadBitmapLibs();
    LoadShapeLibs();
    AddMissingSystemMessages();
    g_context.BuildPalette(m_modelCode);
}

void CKDDoc::RefuseNewerVersion(CArchive& ar, DWORD version) {
    const DWORD newest = hmi::Build().project.newestReadable;
    if (!newest) return;
    // Version 10 is Kaldor70's, newer than this build's as well.
    if (version <= newest && version != 10) return;
    CFile* file = ar.GetFile();
    const CString name = file ? file->GetFileName() : CString();
    AfxMessageBox("You must use a newer Kaldor.exe (at least V.2.6.0)\nto open this project (" + CString(hmi::PathInText(name.view()).c_str()) + ") !",
                  MB_OK | MB_ICONEXCLAMATION);
    m_formatVersion = newest;
    // Read on, the project would open empty and a save would overwrite the
    // newer file: the open is refused instead (the user has been told).
    AfxThrowUserException();
}

void CKDDoc::AddMissingSystemMessages() {
    CObList& list = m_windowObjects[hmi::kSystemMessageWindow];
    for (int i = hmi::CountSystemMessages(list); i < hmi::kSystemMessageCount; ++i)
        list.AddTail(hmi::NewSystemMessageObject(i));
}

CString CKDDoc::JoinLanguageFonts() const {
    const auto& fonts = g_context.m_languageFonts;
    CString text = fonts[0];
    for (int i = 0; i < int(std::size(kFontMarkers)); ++i) text += kFontMarkers[i] + fonts[i + 1];
    return text;
}

void CKDDoc::SplitLanguageFonts(const CString& text) {
    // Each name runs up to the next marker; when a marker is missing, the
    // rest of the text is the name before it and the later names stay.
    auto& fonts = g_context.m_languageFonts;
    int start = 0;
    for (int i = 0; i < int(std::size(kFontMarkers)); ++i) {
        const int marker = text.Find(kFontMarkers[i], start);
        if (marker < 0) {
            fonts[i] = text.Mid(start);
            return;
        }
        fonts[i] = text.Mid(start, marker - start);
        start = marker + CString(kFontMarkers[i]).GetLength();
    }
    fonts[3] = text.Mid(start);
}
