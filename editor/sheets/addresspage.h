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

#include "editor/sheets/partpage.h"

class CSetObjectScript : public CAddressedPage {
public:
    CSetObjectScript();

    // Length limits of the address edits.
    static constexpr int kDeviceAddressChars = CAddressBlock::kDeviceAddressChars;
    static constexpr int kTagAddressChars = CAddressBlock::kTagAddressChars;
    static constexpr BYTE kBitKind = CAddressBlock::kBitKind;
    static constexpr BYTE kWordKind = CAddressBlock::kWordKind;

    // The part's addresses, type and attributes, with the project's PLC
    // types and the window; back: what the page edits for the part's type.
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    // Context the opener gives.
    int m_bAddressOnly = 0;     // hide the attribute group
    BYTE m_nType = 13;          // part type code
    WORD m_nWindow = 10;        // the window whose size bounds the alarm layouts

    // Values, from the part and back (the addresses: Address(0) read,
    // Address(1) write).
    BYTE m_nReadFormat = 0, m_nWriteFormat = 0;  // 0 BIN, 1 BCD
    BYTE m_nReadWords = 1, m_nWriteWords = 1;
    WORD m_nStyle = 0;
    BYTE m_nStates = 1;
    WORD m_nDirectWindow = 10;
    WORD m_nLines = 1;
    WORD m_nChars = 1;
    WORD m_nSpeed = 0;
    int m_nData = 0, m_nData2 = 0;
    BYTE m_nReadKind = 0, m_nWriteKind = 0;  // set by the layout: 0 bit, 1 word

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnReadFormat() { OnFormat(kRead); }
    void OnWriteFormat() { OnFormat(kWrite); }
    void OnReadWords();
    void OnWriteWords();
    void OnStyle();
    void OnAuxStyle();
    DECLARE_MESSAGE_MAP()

private:
    enum Group { kRead = 0, kWrite = 1 };
    // The members of one address group besides its address block's.
    struct GroupRef {
        BYTE& format;
        BYTE& words;
        BYTE& kind;
        CAddressBlock& block;
    };
    GroupRef Members(Group g);
    // Control id of the read group's control in group g.
    static int Id(Group g, int readId);

    // The whole layout by type code (Rebuild: then the member texts into
    // the edits).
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
    void Rebuild() override;

    // Words shown by entry n of the read words combo.
    int WordsOfEntry(int n) const;
    // Rebuilds the placeholder text after a change of the read words.
    void RebuildMask();
    void SelectReadWords(int words);

    void OnDeviceChosen(size_t g) override;
    void OnFormat(Group g);

    // The windows the "Window No." list shows, in list order.
    std::vector<WORD> m_windowList;
};
