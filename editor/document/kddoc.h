// The project: up to 2000 windows of screen objects, the bitmap and shape
// library slots, the macro, label and tag lists, the system and PLC
// parameters of the panel, and the editing state the views share. One is open
// in the editor at a time; the decompiler, Compress and Window Copy build
// short-lived ones of their own that no view shows.
//
// The class is spread over several files, one per concern: kddoc.cpp
// (construction, destruction, framework overrides), kddocaccess.cpp (windows,
// views, labels), kddoclibraries.cpp (library slots and their files),
// kddocserialize.cpp (the project file), kddocobjects.cpp (selection, ids,
// adding and deleting), kddocedit.cpp (moving, texts, layers, align, size,
// flip and rotate), kddocclipboard.cpp (copy and paste), kddocundo.cpp (the
// undo history, undohistory.h).
#pragma once

#include <array>

#include "editor/compiler/macromanager.h"
#include "editor/document/undohistory.h"
#include "editor/libraries/bitmaplib.h"
#include "editor/libraries/shapelib.h"
#include "editor/model/objectservices.h"
#include "platform/base/clist.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/ui/document.h"

class CArchive;
class CBaseObject;
class CPartObject;

class CKDDoc : public CDocument, public CObjectProject {
    DECLARE_SERIAL(CKDDoc)

public:
    static constexpr int kWindows = 2000;
    static constexpr int kLibrarySlots = 20;
    static constexpr int kBuiltinShapeLibSlots = 10;
    static constexpr BYTE kFirstBuiltinShapeLib = 80;
    static constexpr BYTE kNoLibrary = 100;
    static constexpr int kWindowParams = 5;
    static constexpr int kUnderlayWindows = 3;
    static constexpr int kReservedDwords = 256;
    static constexpr int kReservedWords = 43;
    static constexpr int kAuxParams = 14;
    static constexpr int kPlcParams = 6;
    static constexpr int kSecurityLevels = 3;
    // The version every save writes; it counts as newer than every other.
    static constexpr DWORD kFormatVersion = 10;
    // The version this program's saves write (10, or 35 in the older build).
    static DWORD SavedFormatVersion();
    // What AllocViewSlot answers when every slot is taken.
    static constexpr int kNoViewSlot = 2047;

    CKDDoc();
    ~CKDDoc() override;
    CKDDoc(const CKDDoc&) = delete;
    CKDDoc& operator=(const CKDDoc&) = delete;

    // The project file, read by the framework's open and written by its
    // save (which replaces the file only once the new one is whole). New,
    // open and the modified flag are the framework's own.
    void Serialize(CArchive& ar) override;
    // The framework's open; a project read in then gives back the object
    // memory it did not fill (hmi::SlabTrim).
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // The framework's save; in the older build, a project read from an
    // earlier format version then keeps its copy in that version's layout
    // (WriteLegacyProject), once the saved project is in place.
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;

    // The project file without the document's side effects: the decompiler
    // writes a rebuilt project with the first, Compress and Window Copy read
    // a second project into a fresh document with the second (librariesOnly:
    // stop after the library names).
    void SerializeStoreOnly(CArchive& ar);
    void SerializeLoadOnly(CArchive& ar, BYTE librariesOnly);
    // The older build's copy of a project read from an earlier format
    // version: the project in the layout of that version (above 1000: of
    // version 19), with the version itself stored. The open project is left
    // as it was. The copy lives beside the project, "<name>bak.qpj".
    void WriteLegacyProject(CArchive& ar, DWORD version);
    static CString BackupPathOf(const CString& path);
    // Between the stored font text and the editor context's language fonts.
    CString JoinLanguageFonts() const;
    void SplitLanguageFonts(const CString& text);

    // Library slots (n: 0..19; other numbers are ignored or answered with "").
    void SetBitmapLibName(CString name, int n);
    void SetShapeLibName(CString name, int n);
    CString GetBitmapLibName(int n) const;
    // Also names the built-in shape libraries 80..89.
    CString GetShapeLibName(int n) const;
    void UnattachBitmapLib(int n);
    void UnattachShapeLib(int n);
    // After a project is read: each named slot from its file in the Library
    // folder; slots whose file does not load are unattached and named in the
    // context's missing-library lists (not while loading quietly).
    void LoadBitmapLibs();
    void LoadShapeLibs();
    // After a project is written, when the set changed: each named slot back
    // to its file. A slot that cannot be written stays attached and the
    // error is reported; the previous file is kept.
    void SaveBitmapLibs();
    void SaveShapeLibs();
    int GetBuiltinShapeLibCount() const { return m_builtinShapeLibCount; }
    CString GetBuiltinShapeLibName(int i) const;

    // Windows (w: 0..1999; other numbers are ignored or answered neutrally).
    void SetWindowExists(int w, int value);
    int WindowExists(int w) const;
    void SetWindowOpen(int w, int value);
    int IsWindowOpen(int w) const;
    void SetWindowName(int w, CString name);
    CString GetWindowName(int w) const;
    void SetWindowSize(int w, int width, int height);
    SIZE GetWindowSize(int w) const;
    // i: 0..2; the caller passes a window of 0..1999.
    WORD GetUnderlayWindow(int w, int i) const;
    void SetUnderlayWindow(int w, int i, WORD value);

    // Editing views take a slot each while they live.
    int AllocViewSlot();
    void FreeViewSlot(int s);

    // The first label called exactly `name` answers: its text for the
    // language and state when the state is one of its states.
    BOOL GetLabelText(CString* out, CString name, int language, int state) const;

    // What screen objects ask of the open project.
    bool GetLabelText(CString& out, const CString& name, int l, int s) const override;
    int GetLanguageCount() const override { return m_languageCount; }
    WORD GetPLCTypeIndex() const override { return WORD(m_plcTypeIndex); }
    BYTE GetLibraryBitmapCount(BYTE l, BYTE g) const override { return m_bitmapLib.GetBitmapCount(l, g); }
    CDIB* GetLibraryBitmap(BYTE l, BYTE g, BYTE s) const override { return m_bitmapLib.GetBitmap(l, g, s); }
    BYTE GetLibraryShapeStateCount(BYTE l, BYTE n) const override { return m_shapeLib.GetUsedStateCount(l, n); }
    void DrawLibraryShape(CDC* dc, RECT rect, BYTE l, BYTE n, BYTE s) override { m_shapeLib.DrawShape(dc, rect, l, n, s); }
    // Selection and window attributes. GetSelectedObject makes w the
    // current window, which the operations below work on.
    CBaseObject* GetSelectedObject(int w);
    void GetWindowFrameStyle(WORD& frameWidth, int& filled, BYTE& pattern, WORD& frameColor, WORD& backColor,
                             WORD& patternColor);
    // -1 (after message -10) when all 256 group numbers are in use; the
    // first form asks of the current window.
    int GetFreeGroupNo();
    int GetFreeGroupNo(int w);
    BOOL IsGroupPinned(int g);
    void AssignObjectId(CBaseObject* object, int w);

    // Adding and deleting; rectangles in screen pixels.
    void AddNewObject(int left, int top, int right, int bottom, BYTE direction);
    void DeleteObject(int w, CBaseObject* object);
    void DeleteSelection(int multi);
    void DeleteWindow(int w);
    void ClearPendingPoints();

    // Changing the current window's objects.
    int MoveSelectedObjects(RECT* rect, int multi, int record);
    void SetSelectedFontSize(BYTE size);
    // mode: 0 left, 1 centre, 2 right.
    int AlignText(BYTE mode, BYTE moveTexts, int allSelected);
    BOOL MoveToTopLayer();
    BOOL MoveToBottomLayer();
    BOOL MoveToPreviousLayer();
    BOOL MoveToNextLayer();
    void AlignSelection(BYTE mode);
    void MakeSameSize(BYTE mode);
    // kind: 1 vertical flip, 2 horizontal flip, 3 rotation by 90 degrees.
    void FlipRotateSelection(BYTE kind, int multi);

    // The editor-wide copy buffer.
    void CopySelection(int left, int top, int right, int bottom);
    void PasteObjects();
    int GetCopyBufferCount() const;

    // Undo history of the current window.
    void RecordUndoStep(int multiSelect);
    void SetUndoTrackerRect(int left, int top, int right, int bottom);
    void Undo(int multiSelect);
    void Redo();
    BYTE GetUndoMultiSelect() const;
    void GetUndoTrackerRect(RECT* rect) const;
    // -1: every snapshot of every window; 0..5: that slot of the current window.
    void ClearUndoSlot(int n);
    void DropOldestUndoStep();
    // Window w's objects were changed by a command that records no step.
    void ChangedWithoutUndoStep(int w);
    // Empties the undo history; windows and objects stay.
    void DeleteContents() override;

    // Default window size of a panel model, portrait swapping the sides.
    static SIZE ScreenSizeOf(WORD modelCode, WORD portrait);
    // The template project's file of a panel model ("\\template70.qpj" ...).
    static CString TemplateFileOf(WORD modelCode, WORD portrait);

    // Project, in declaration order.
    int m_builtinShapeLibCount = 2;
    std::array<CString, kBuiltinShapeLibSlots> m_builtinShapeLibNames;
    std::array<CString, kLibrarySlots> m_bitmapLibSpare;
    std::array<CString, kLibrarySlots> m_bitmapLibNames;
    std::array<CString, kLibrarySlots> m_shapeLibSpare;
    std::array<CString, kLibrarySlots> m_shapeLibNames;
    std::array<DWORD, kWindows> m_windowExists{};
    std::array<DWORD, kWindows> m_windowOpen{};
    std::array<CString, kWindows> m_windowNames;
    std::array<SIZE, kWindows> m_windowSizes{};
    // [0..2] the underlay windows, [3], [4] two words compiled into the
    // window's header.
    std::array<std::array<WORD, kWindows>, kWindowParams> m_windowParams{};
    std::array<DWORD, kReservedDwords> m_reservedDwords{};
    std::array<DWORD, kWindows> m_viewSlots{};
    std::array<CBaseObject*, kWindows> m_selectedObjects{};
    WORD m_editorSpareWord = 128;
    WORD m_gridColor = 135;
    WORD m_paramSlotWord = 0;
    CObList m_macroList;  // CMacroObject, owned
    CMacroManager m_macroManager;

    // System and PLC parameters.
    BYTE m_plcTypeIdByte = 0;
    WORD m_plcTypeId = 0;
    DWORD m_needsCompile = 0;
    DWORD m_formatVersion = kFormatVersion;
    SHORT m_plcTypeIndex = 0;
    WORD m_startupWindow = 10;
    WORD m_backlightSaver = 0;
    WORD m_plcPort = 0;
    WORD m_plcBaud = 0;
    WORD m_plcDataBits = 0;
    WORD m_plcParity = 0;
    WORD m_plcStopBits = 0;
    WORD m_hmiStation = 0;
    WORD m_plcStation = 0;
    WORD m_taskButton = 0;
    WORD m_taskButtonPosition = 0;
    WORD m_plcTimeout = 15;
    WORD m_multipleHmi = 0;
    WORD m_hmiLinkSpeed = 0;
    WORD m_taskButtonColor = 211;
    WORD m_maxWindows = 2;
    WORD m_touchIndicator = 0;
    WORD m_touchNonConfiguredColor = 211;
    WORD m_touchActiveColor = 211;
    WORD m_touchInactiveColor = 211;
    WORD m_touchFrameColor = 211;
    WORD m_cpuIndicator = 0;
    WORD m_cpuIndicatorColor = 211;
    WORD m_alarmIndicator = 0;
    WORD m_alarmIndicatorColor = 211;
    WORD m_cursorColor = 211;
    WORD m_buzzer = 0;
    WORD m_alarmBarPixels = 8;
    WORD m_alarmBarSpeed = 1;
    WORD m_spareWord = 0;
    WORD m_modelCode = 0;
    WORD m_plcBlockPack = 0;
    WORD m_taskButtonText = 0;
    WORD m_commonWindowPopup = 1;
    WORD m_commonWindowLayer = 1;
    WORD m_reservedMode = 1;
    WORD m_languageCount = 4;
    WORD m_extraEvents = 0;
    WORD m_rtcSource = 0;
    WORD m_printer = 1;
    WORD m_printOptions = 0;
    WORD m_messageBoardWindow = 0;
    DWORD m_password = 0;
    WORD m_securityControl = 0;
    std::array<DWORD, kSecurityLevels> m_securityPasswords{};
    WORD m_windowNumbering = 10;
    WORD m_tftPcd = 0;
    WORD m_compressObject = 0;
    WORD m_compilerLevel = 0;
    WORD m_partLayout = 0;
    WORD m_windowCopySource = 0;
    WORD m_externalDriver = 0;
    WORD m_eventLogDatabase = 0;
    DWORD m_databaseStart = 0;
    WORD m_addressMode = 0;
    std::array<WORD, kPlcParams> m_plcParams{};
    WORD m_databaseSysParam = 0;
    WORD m_hmiLinkInterface = 0;
    CString m_localIp = "0.0.0.0";
    CString m_serverIp = "0.0.0.0";
    CString m_subnetMask = "0.0.0.0";
    CString m_defaultRoute = "0.0.0.0";
    WORD m_portrait = 0;
    SHORT m_auxTypeIndex = 0;
    std::array<WORD, kAuxParams> m_auxParams{5};
    std::array<WORD, kReservedWords> m_reservedWords{};

    // Windows and editing state.
    std::array<CObList, kWindows> m_windowObjects;  // bottom layer first, owned
    CObList m_pendingPoints;                        // CPointObject, owned
    CBitmapLIB m_bitmapLib;
    CShapeLIB m_shapeLib;
    int m_currentWindow = 10;
    BYTE m_currentTool = 0;
    CUndoHistory m_undo;
    CObList m_labelList;  // CLabelObject, owned, sorted by name
    CObList m_tagList;    // CTagObject, owned, sorted by name

private:
    // The current window's list and its selected object (null when that
    // object is no longer in the list); false for a window outside 0..1999.
    bool HasCurrentWindow() const { return m_currentWindow >= 0 && m_currentWindow < kWindows; }
    CObList& CurrentObjects() { return m_windowObjects[m_currentWindow]; }
    CBaseObject* CurrentSelection();
    // (0, 0, width x zoom, height x zoom) of the current window.
    RECT WindowArea() const;
    CUndoHistory::Window UndoWindow(int w) { return {w, m_windowObjects[w], m_selectedObjects[w]}; }
    // Moves the selected object one place or to the end of the list (the
    // tail is drawn on top); FALSE when it is already at that end.
    BOOL MoveSelectionInList(bool towardsTail, bool toEnd);
    // Aligning and sizing measure against this one: the top-most object of
    // the current window that is both dominant and selected.
    CBaseObject* ReferenceObject();
    // The editing view's zoom factor, never below 1.
    static int Zoom();

    // Construction steps after the members: the window attribute object,
    // the system messages, sizes, the first window, the context's view state.
    void BuildDefaultProject();
    void LoadTemplate();
    void DeleteWindowObjects();
    void DeleteMacros();
    void DeleteLabelsAndTags();

    // The project file (kddocserialize.cpp).
    enum class LoadKind { kDocument, kLoadOnly };
    // What a format version holds beyond the fixed start, as the loader
    // reads it and the writers write it.
    struct FileLayout {
        DWORD version = 0;
        bool network = true;
        int librarySlots = kLibrarySlots;
        int windows = kWindows;
        bool windowParams = true;
        bool fonts = true;
        bool macros = true;
        bool labelsAndTags = true;
    };
    static FileLayout LayoutOf(DWORD version);
    void StoreProject(CArchive& ar, bool auxIndexAsId);
    // Everything after the version DWORD; languageCount is written in place
    // of the project's own.
    void StoreLayout(CArchive& ar, const FileLayout& layout, bool auxIndexAsId, bool marks, WORD languageCount);
    void WriteOlderFormatBackup(DWORD version);
    // Shows the message and throws when this build cannot read the version.
    void RefuseNewerVersion(CArchive& ar, DWORD version);
    void LoadProject(CArchive& ar, LoadKind kind, bool librariesOnly);
    void StoreHeaderWords(CArchive& ar);
    void LoadHeaderWords(CArchive& ar, LoadKind kind);
    void AddMissingSystemMessages();

    // Library names of the file just read that were refused, for the
    // missing-library report (".blb" / ".slb" names, each followed by "\n").
    CString m_refusedBitmapLibs;
    CString m_refusedShapeLibs;
};
