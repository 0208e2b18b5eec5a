// The Find/Replace Address dialog of Edit > Find/Replace Addr.: lists the
// PLC addresses of the parts in the project's windows that name a device of
// the project's PLC type and match an address text, and rewrites the chosen
// ones or all of them. Replacements go straight into the project (no undo
// step).
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CKDDoc;
class CPartObject;

class CFindReplaceAddressDialog : public CDialog {
public:
    explicit CFindReplaceAddressDialog(CKDDoc& doc, CWnd* pParent = nullptr);

    CString m_findDevice;
    CString m_replaceDevice;
    int m_addressKind = 0;  // 0 bit devices, 1 word devices
    int m_window = -1;      // the window searched, -1 all
    int m_resultCount = 0;
    CString m_findAddress;
    CString m_replaceAddress;
    int m_wholeAddress = 0;

    // An empty (or blank) find text matches every address; otherwise the
    // whole text or a part of it must equal the find text.
    bool MatchAddress(const CString& text) const;
    CString RewriteAddress(const CString& text) const;
    // The hit of result line `line`, or every hit (-1), rewritten; false
    // (nothing rewritten) when a result is no address of its device.
    bool ReplaceHits(int line);

    // The result line of a hit: "WINDOW_0012 :\tNE_3\tD100".
    CString ResultLine(int window, const CPartObject& part, int slot) const;

    void OnFind();
    void OnReplace();
    void OnReplaceAll();
    void OnKindChange();
    void OnWindowChange();
    void OnReplaceDeviceChange();
    void ClearResults();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    // One address of a part: which window, which part, which of its three.
    struct Hit {
        int window;
        CPartObject* part;
        int slot;
    };
    void FillDeviceLists();
    void FillWindowList();
    void TakeFields();
    // Every hit of the current search, windows ascending, parts in list
    // order, addresses 1 to 3.
    std::vector<Hit> Search() const;
    bool IsHit(const Hit& hit) const;
    bool StillListed(const Hit& hit) const;
    CString DeviceNameOf(BYTE code) const;
    // The device a replacement gives the hit, and 1 when its rewritten
    // text is an address of that device, else the message code.
    BYTE ReplacedDevice(const Hit& hit) const;
    int CheckReplacement(const Hit& hit) const;
    void Replace(const Hit& hit, int line);
    void EnableReplace(bool replace, bool all);

    CKDDoc& m_doc;
    // Per result line of the last Find: its address and whether a single
    // Replace has not rewritten it yet.
    std::vector<Hit> m_hits;
    std::vector<bool> m_pending;
};
