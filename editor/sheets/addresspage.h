// The "General" page of the parts sheet for every part whose settings are a
// read address, an optional write (or trigger) address and a few attributes
// of its type; the part address dialog shows it alone to edit addresses only.
// One page serves every type: each rebuild relabels, fills, shows and hides
// its controls by the part's type code. An address is a device of the
// project's PLC type (or of its auxiliary PLC type) with an address text, or
// a tag of the project's tag list. The page edits its members only; the
// opener copies them from the part and back (partsheetopener.h).
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ui/propertypage.h"

class CComboBox;
class CKDDoc;
class CPLCTypeLIB;

class CSetObjectScript : public CPropertyPage {
public:
    CSetObjectScript();

    // Length limits of the address edits.
    static constexpr int kDeviceAddressChars = 10;
    static constexpr int kTagAddressChars = 100;
    static constexpr BYTE kBitKind = 0;
    static constexpr BYTE kWordKind = 1;

    // Context the opener gives.
    int m_bAddressOnly = 0;     // hide the attribute group
    WORD m_nPLCType = 0;        // the project's PLC type
    SHORT m_nAuxPLCType = -1;   // the project's auxiliary PLC type, -1 none
    BYTE m_nType = 13;          // part type code
    WORD m_nWindow = 10;        // the window whose size bounds the alarm layouts

    // Values, from the part and back.
    BYTE m_bReadAux = 0, m_bWriteAux = 0;
    BYTE m_nReadDevice = 0, m_nWriteDevice = 0;
    BYTE m_nReadFormat = 0, m_nWriteFormat = 0;  // 0 BIN, 1 BCD
    BYTE m_nReadWords = 1, m_nWriteWords = 1;
    WORD m_nStyle = 0;
    BYTE m_nStates = 1;
    WORD m_nDirectWindow = 10;
    WORD m_nLines = 1;
    WORD m_nChars = 1;
    WORD m_nSpeed = 0;
    int m_bReadTag = 0, m_bWriteTag = 0;
    CString m_strReadTag, m_strWriteTag;
    int m_nReadMaxChars = kTagAddressChars, m_nWriteMaxChars = kTagAddressChars;
    CString m_strDescription;
    CString m_strReadAddress = "0", m_strWriteAddress = "0";
    int m_nData = 0, m_nData2 = 0;
    BYTE m_nReadKind = 0, m_nWriteKind = 0;  // set by the layout: 0 bit, 1 word

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnReadDevice() { OnDevice(kRead); }
    void OnWriteDevice() { OnDevice(kWrite); }
    void OnReadFormat() { OnFormat(kRead); }
    void OnWriteFormat() { OnFormat(kWrite); }
    void OnReadWords();
    void OnWriteWords();
    void OnReadAux() { OnAux(kRead); }
    void OnWriteAux() { OnAux(kWrite); }
    void OnReadTag() { OnTag(kRead); }
    void OnWriteTag() { OnTag(kWrite); }
    void OnStyle();
    void OnAuxStyle();
    DECLARE_MESSAGE_MAP()

private:
    enum Group { kRead = 0, kWrite = 1 };
    // The members of one address group.
    struct GroupRef {
        BYTE& aux;
        BYTE& device;
        BYTE& format;
        BYTE& words;
        int& tag;
        CString& tagName;
        CString& address;
        int& maxChars;
        BYTE& kind;
    };
    GroupRef Members(Group g);
    // Control id of the read group's control in group g.
    static int Id(Group g, int readId);
    CComboBox& Combo(int id) const;
    void Show(int id, bool show);
    void SetLabel(int id, LPCTSTR text);

    // The whole layout by type code, then the member texts into the edits.
    void Rebuild();
    void Layout();
    void BuildGroup(Group g, bool visible, BYTE kind, LPCTSTR title);
    void HideGroup(Group g);
    void FillWords(Group g);
    void HideAttributes();
    // Fills combo `id` with "from".."to" and selects value - from (the first
    // entry, and value = from, when it is out of the list).
    template <class T>
    void FillNumbers(int id, int from, int to, T& value);
    void FillStyle(std::initializer_list<LPCTSTR> items);
    void FillWindowList();
    void ShowBreakTime();
    // Takes what the user typed into the members, before a rebuild.
    void TakeEdits();

    // The PLC type of a group: the auxiliary one when its Aux. flag is set.
    WORD GroupPlcType(Group g);
    bool HasTagsOfKind(BYTE kind) const;
    // The tag of that kind at position n of the tag list's tags of the kind.
    const class CTagObject* TagOfKind(BYTE kind, int n) const;
    // Words shown by entry n of the read words combo.
    int WordsOfEntry(int n) const;
    // Rebuilds the placeholder text after a change of the read words.
    void RebuildMask();
    void SelectReadWords(int words);

    void OnDevice(Group g);
    void OnFormat(Group g);
    void OnAux(Group g);
    void OnTag(Group g);

    const CPLCTypeLIB& Plc() const;
    const CKDDoc* Doc() const;

    // The windows the "Window No." list shows, in list order.
    std::vector<WORD> m_windowList;
};
