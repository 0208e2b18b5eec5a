// The editor-wide context: the state that belongs to the editor rather than
// to a project (settings, panel models, palette, templates for new objects,
// the copy buffer) and the small services every part of the editor shares.
// One instance, g_context, lives for the whole run; its members are public
// and read and written directly by the editor's other classes.
#pragma once

#include <array>
#include <memory>

#include "formats/panelpalette.h"
#include "platform/base/cfile.h"
#include "platform/base/clist.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CKDDoc;
class CDC;
class CBaseObject;
class CPartObject;
class CPLCTypeLIB;
class CGroupLIB;
class CProfileStore;

// Values the object property sheet fills before it opens its pages and that
// the pages read and update; the context only holds them.
struct CSheetExchange {
    int m_labelTitleId = 0;     // string id of the label and trend page titles
    BYTE m_stateCount = 0;      // states of the part being edited
    BYTE m_numericFormat = 0;   // 0 decimal, 1 hex, 2 binary, 3 mask, 4 float, 5 double
    BYTE m_wordCount = 0;       // PLC words the part reads
    CString m_maskText;         // placeholder text of a numeric or ASCII part
};

class CEditorContext {
public:
    static constexpr int kModelCount = 10;
    static constexpr int kCustomColorCount = 16;
    static constexpr int kGroupLibSlots = 10;
    static constexpr int kLanguageCount = 4;
    static constexpr int kLibrarySlots = 20;

    CEditorContext();
    virtual ~CEditorContext();
    CEditorContext(const CEditorContext&) = delete;
    CEditorContext& operator=(const CEditorContext&) = delete;

    // Start-up, run once by the first File/New before any document exists,
    // with the application's profile: settings and model list, fonts, PLC
    // tables, palette, group libraries, then the Project folder as the
    // current directory. Every missing file is reported and passed over.
    // Init and the steps that reach the libraries are defined in
    // editor/libraries (editorstartup.cpp), which programs link.
    void Init(CProfileStore& profile);
    // The exit steps: settings written, changed group libraries written,
    // copy buffer emptied. The program calls it before it ends rather than
    // leaving it to the static instance's destructor.
    void Shutdown(CProfileStore& profile);
    // The PLC type file, the driver packages and the communication defaults.
    void LoadPlcData();
    // The PLC type library Init fills, made on first use: the application
    // gives it its error box before Init reads the PLC type file.
    CPLCTypeLIB& PlcTypeLib();

    // Settings in the application's profile, and the model list file.
    void LoadSettings(CProfileStore& profile);
    void SaveSettings(CProfileStore& profile);
    void LoadModelNames();

    // Palette and colours.
    void BuildPalette(WORD modelCode);
    void BuildColorPalette();
    void BuildGreyPalette();
    COLORREF PaletteColor(WORD index) const;
    static WORD ColorIndexToGrey(WORD index);
    CString FormatRGB(int index) const;
    // Runs the colour picker of the open project's model (the four-colour
    // dialog for the grey-scale model codes 2 and 4, else the Color dialog)
    // on `color`, which changes only when the user took a cell. True once
    // the picker closed. Defined with the pickers in editor/properties,
    // which its callers link.
    bool ChooseColor(WORD& color);

    // Number and window-number texts.
    static CString ByteToString(BYTE v);
    static CString IntToString(int v);
    static CString LongToString(LONG v);
    static CString DoubleToString(double v);
    int UserToInternalWindowNo(int n) const;
    CString WindowNoToString(int n) const;
    // Where a part lies, as messages name it: " Window <n> : Part<TG_id>".
    CString PartPlace(int window, const CBaseObject& part) const;
    static CString WindowNoToStringFor(WORD numbering, int n);
    int GetFirstUserWindowNo() const;
    int GetLastUserWindowNo() const;

    // Corner arithmetic for rubber-band and tracking code.
    static BYTE OrderCorners(POINT* first, POINT* second);
    static POINT SquareCorners(POINT* anchor, POINT* moving);

    // The open project: the document of the main frame's active view, null
    // when no project is open. The editor reports it with the project values
    // the context's services read (window numbering, panel model code,
    // portrait flag), and reports them again whenever the project changes them.
    CKDDoc* GetActiveDoc() const { return m_activeDoc; }
    void SetActiveDoc(CKDDoc* doc, WORD windowNumbering, WORD modelCode, WORD portrait);
    WORD GetActiveWindowNumbering() const { return m_activeWindowNumbering; }
    WORD GetActiveModelCode() const { return m_activeModelCode; }
    WORD GetActivePortrait() const { return m_activePortrait; }

    // The panel's ASCII fonts (8x8, 8x16, 16x24), opened once from the
    // program directory. A glyph read fills the caller's buffer from the file;
    // bytes the file cannot give (fonts closed, a short file) read as 0.
    void OpenAsciiFonts(CString dir);
    void ReadGlyph8(BYTE c, BYTE* buf);
    void ReadGlyph16(BYTE c, BYTE* buf);
    void ReadGlyph24(BYTE c, BYTE* buf);
    // Renders one character (single- or double-byte, in the ANSI code page)
    // with the language's font face into a square monochrome glyph of height
    // 8, 16 or 24: rows top first, height / 8 bytes a row, leftmost pixel in
    // the top bit. Ink is a 0 bit unless `invert` is set. Other heights
    // leave `out` alone.
    void RenderGlyphBitmap(CString text, BYTE* out, int height, BYTE bold, BYTE italic, int language, int invert);

    // Painting services (librarypainting.cpp). Rectangles are inclusive.
    // A shape of drawing type kind (3 rectangle, 4 ellipse, 6 polygon through
    // the points) filled with colour index color1, or with fill pattern 1..26
    // in color1 (set bits) and color2.
    void FillShapePattern(CDC* dc, RECT rect, BYTE pattern, WORD color1, WORD color2, BYTE kind, POINT* points,
                          int count);
    // A bitmap or shape state of the open project's libraries stretched into
    // rect; library 100 draws nothing, 80 and above the built-in shapes.
    void DrawLibraryBitmap(CDC* dc, RECT rect, BYTE library, BYTE group, BYTE state, WORD color);
    void DrawLibraryShape(CDC* dc, RECT rect, BYTE library, BYTE shape, BYTE state, WORD color);
    // The built-in shape libraries: 80 raised and sunken frames, 81 colour
    // gradients, shaded from base colour index color down its ramp.
    void DrawBuiltinShape(CDC* dc, int left, int top, int right, int bottom, BYTE library, BYTE style, BYTE state,
                          BYTE color);

    // Group library slot names; the slot contents are the group libraries'.
    void SetGroupLibName(const CString& name, int slot);
    CString GetGroupLibName(int slot) const;
    // Empties the slot's name, its included library names and its groups.
    void UnattachGroupLib(int slot);
    // Every named slot from Library\<name>.glb; one that does not read is
    // unattached. Saving writes the named slots that changed.
    void LoadGroupLibs();
    void SaveGroupLibs();

    // Empties the copy buffer and the library names that came with it.
    void ClearCopyBuffer();

    // Model list and palette.
    ColorPalette m_palette{};
    std::array<int, kModelCount> m_modelCodes{};
    std::array<CString, kModelCount> m_modelNames;
    WORD m_currentModelCode = 0;
    WORD m_currentPortrait = 0;
    std::array<WORD, kCustomColorCount> m_customColors{};

    // Project-data state.
    int g_projectVersion = 23;
    WORD m_defaultLanguageCount = 4;
    int m_currentLanguage = 0;
    WORD m_characterMode = 1;       // 4 single-byte, 0 double-byte characters
    int m_persian = 0;
    WORD m_lastWindowNumbering = 0;
    int m_templateLoading = 0;
    int m_quietLoad = 0;
    CString m_missingBitmapLibs;
    CString m_missingShapeLibs;
    // Set when a project document is made and when the Decompiling dialog
    // closes: while set, child frames open maximised; the next paint of a
    // view rebuilds the window tree's texts and clears it.
    int m_restoreOpenWindows = 1;
    int m_nextViewWindow = 0;

    // Settings kept in the profile.
    std::array<CString, kGroupLibSlots> m_groupLibNames;
    WORD m_shapeLibBackColor = 135;
    WORD m_bitmapLibBackColor = 135;
    int m_showObjectIds = 1;
    int m_funcKeyShapeLib = 0;
    int m_jumpToApplication = 0;
    int m_autoSave = 0;
    int m_gridX = 20;
    int m_gridY = 20;
    int m_showGrid = 1;
    int m_snapToGrid = 0;
    int m_fixObjects = 0;
    int m_textTracking = 1;
    CString m_lastFileName;
    CString m_decompileObjectFile;
    CString m_decompileTargetProject;
    int m_zoom = 1;
    // The older editor build keeps its settings under its own section and has
    // no Persian option; its application sets this before Init.
    int m_olderBuild = 0;

    // Resources. The PLC type library and the group libraries are reached
    // through these once the start-up has made them.
    CString m_startDir;
    int m_asciiFontsOpen = 0;
    CFile m_asciiFont8;
    CFile m_asciiFont16;
    CFile m_asciiFont24;
    std::array<CString, kLanguageCount> m_languageFonts;
    CPLCTypeLIB* m_plcTypeLib = nullptr;
    CGroupLIB* m_groupLib = nullptr;

    // Templates that new objects copy, and values the view publishes.
    CBaseObject* m_drawTemplate = nullptr;
    CPartObject* m_partTemplate = nullptr;
    CSheetExchange m_sheetExchange;
    BYTE m_currentState = 0;
    // Text alignment acts on every state and language, not only the shown ones.
    int m_allStatesAndLanguages = 0;
    BYTE m_currentFontSize = 0;
    WORD m_windowBackColor = 128;
    int m_selGroupSeen = 0;
    int m_selMixed = 0;
    int m_selFirstGroup = -1;
    // The group whose members the editing view shows with red handles (-1 none).
    int m_highlightedGroup = -1;
    // A moved state text takes the new position in every state and language.
    int m_sameTextPos = 0;
    // The mouse is over the visible part of the active view's window.
    int m_pointerInWindow = 0;
    // A device context of the last paint of a view (text measuring), or null.
    CDC* m_currentDrawDC = nullptr;
    int m_firstFileNew = 1;

    // Copy buffer, shared by every project opened during the run; it owns its
    // objects. The library names of the project that filled it let paste map
    // library slots by name.
    CObList m_copyBuffer;
    std::array<CString, kLibrarySlots> m_copyBitmapLibNames;
    std::array<CString, kLibrarySlots> m_copyShapeLibNames;

private:
    // Zeroes `size` bytes of buf, then reads what the open font file holds
    // of glyph c into it.
    void ReadGlyph(CFile& file, BYTE c, BYTE* buf, int size);
    void CloseAsciiFonts();
    // Loads or stores the profile settings, in their stored order.
    void ExchangeSettings(CProfileStore& profile, bool storing);
    // Whether windows count from 1 in the open project, or in the last one
    // loaded or edited.
    bool CountsFromOne() const;

    CString GroupLibPath(int slot) const;

    // What Init made when nobody had provided it (the PLC type library, the
    // group libraries, the new-object templates); freed with the context.
    std::unique_ptr<CObject> m_ownedPlcTypeLib;
    std::unique_ptr<CObject> m_ownedGroupLib;
    std::unique_ptr<CObject> m_ownedDrawTemplate;
    std::unique_ptr<CObject> m_ownedPartTemplate;

    CKDDoc* m_activeDoc = nullptr;
    WORD m_activeWindowNumbering = 10;
    WORD m_activeModelCode = 0;
    WORD m_activePortrait = 0;
};

extern CEditorContext g_context;
