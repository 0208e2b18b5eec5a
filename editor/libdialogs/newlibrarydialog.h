// The New Library dialog: the name of a library to create.
#pragma once

#include <functional>

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CNewLibraryDialog : public CDialog {
public:
    static constexpr int kMaxNameChars = 16;
    explicit CNewLibraryDialog(CWnd* pParent = nullptr);

    CString m_libraryName;
    // Why a name cannot be taken, empty when it can; a name refused is told
    // and the dialog stays open.
    std::function<CString(const CString&)> m_checkName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
