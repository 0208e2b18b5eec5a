// The macro source field of the workspace: a rich edit that colours strings,
// numbers and keywords as the user types, spells keywords the canonical way,
// and hosts the PLC call composer. The keyword Insert between two blanks is
// replaced by an 8-blank placeholder where the composer puts its call; calls
// placed so are remembered, and the caret entering one reopens the composer
// on it.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/richeditctrl.h"

class CApiInsertButton;
class CPLCApiCall;
class CPLCTypeLIB;

class CMacroEditCtrl : public CRichEditCtrl {
public:
    // Kinds of the edit announced last (m_lastAction).
    enum Action { kNone = 0, kUnknown = 1, kTyped = 2, kDelete = 3, kCut = 5, kPaste = 6, kPasteAfterCut = 7 };

    CMacroEditCtrl();
    ~CMacroEditCtrl() override;

    void Initialize();
    void SetDefaultFormat();
    void AddKeywords(const CString& text);
    // The PLC type slots whose devices the composer lists.
    void SetPlcTypes(const CPLCTypeLIB* lib, int plcTypeIndex, int auxTypeIndex);

    // Replaces [start, end) by text (the composer places every call so).
    void InsertText(long start, long end, const CString& text);
    void ReplaceRange(long from, long to, const CString& text) { InsertText(from, to, text); }
    void ColorizeRange(long start, long end);
    void ColorizeLines(long from, long to);
    void ColorizeAll();
    void ClearApiCalls();

    const CPLCTypeLIB* PlcTypes() const { return m_plcTypes; }
    int PlcTypeIndex() const { return m_plcTypeIndex; }
    int AuxTypeIndex() const { return m_auxTypeIndex; }

    BYTE m_insertPending = 0;
    std::unique_ptr<CApiInsertButton> m_apiButton;
    long m_insertPos = -1;
    std::vector<std::unique_ptr<CPLCApiCall>> m_apiCalls;
    CPLCApiCall* m_currentCall = nullptr;
    BYTE m_editingCall = 0;
    BYTE m_relocate = 1;
    int m_caseSensitive = 0;
    int m_autoReplace = 1;
    CString m_stringDelimiters;
    CString m_keywords;
    CString m_keywordsMatch;
    int m_busy = 0;
    int m_lastAction = kNone;
    long m_changeStart = 0;
    long m_changeEnd = 0;

    struct TextFormat {
        COLORREF color;
        bool bold;
    };
    TextFormat m_keywordFormat{RGB(0, 0, 255), false};
    TextFormat m_numberFormat{RGB(255, 0, 255), false};
    TextFormat m_stringFormat{RGB(255, 0, 255), false};
    static constexpr TextFormat kPlainFormat{RGB(0, 0, 0), false};

protected:
    void OnProtected(NMHDR* pNMHDR, LRESULT* pResult);
    void OnChange();
    void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    void SetRangeFormat(long start, long end, const TextFormat& format);
    // The Insert rule for a keyword found at p: true when it replaced the
    // word, with the change of the text's length in moved.
    bool HandleInsertKeyword(long p, const CString& keyword, long& moved);
    // True when the caret stands inside an inserted call and the composer
    // was reopened on it.
    bool CheckCaretInApiCall(bool includeFirst);
    void ShowApiButton(long position, int mode);
    // Finds each inserted call's text again after the text changed.
    void RelocateCalls();

    const CPLCTypeLIB* m_plcTypes = nullptr;
    int m_plcTypeIndex = 0;
    int m_auxTypeIndex = 0;
    bool m_composing = false;  // the composer runs
    long m_knownLength = 0;    // text length when the calls were last placed
};
