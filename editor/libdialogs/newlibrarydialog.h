// The New Library dialog: the name of a library to create.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CNewLibraryDialog : public CDialog {
public:
    static constexpr int kMaxNameChars = 16;
    explicit CNewLibraryDialog(CWnd* pParent = nullptr);

    CString m_libraryName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
