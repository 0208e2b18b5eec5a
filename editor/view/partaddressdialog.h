// The "Address" dialog of Change Attribute with several objects selected: one
// line per selected part of the window that has PLC addresses, and "Setting
// ..." (or a double click) opens the chosen part's sheet with the address
// page only, so that the addresses of several parts can be gone through one
// after the other.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CKDDoc;
class CPartObject;

class CPartAddressDialog : public CDialog {
public:
    static constexpr UINT kTemplate = 247;
    static constexpr UINT kList = 1343;
    static constexpr UINT kSetting = 3;

    explicit CPartAddressDialog(CWnd* pParent = nullptr);

    // The window whose parts are listed.
    int m_window = 10;

    // The line of a part: type tag, "_", id, then its one or two addresses
    // (a tag name of a two-address line cut to 6 characters and "..").
    static CString FormatPartLine(const CPartObject& part, const CKDDoc& doc);
    // The part of list line n, null when there is none.
    CPartObject* PartOfLine(int n) const;
    void FillList();
    void OnSetting();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
