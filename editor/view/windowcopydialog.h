// The Window Copy dialog of Edit > Window Copy...: the objects of a window of
// the open project or of another project file copied into a window of the
// open project, which OK does (editor/document/windowcopy.h).
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CWindowCopyDialog : public CDialog {
public:
    explicit CWindowCopyDialog(CWnd* pParent = nullptr);

    CString m_strSourcePath;
    // Internal numbers; the source field shows the user's number.
    int m_nSourceWindow = 10;
    int m_nDestWindow = 10;
    int m_bSameFile = 0;

    void OnDestChange();
    void OnBrowse();
    // Each empties the destination first; false (with a message shown, the
    // open project unchanged) when the other project cannot be read or lacks
    // the source window.
    bool CopyWithinProject();
    bool CopyFromProject();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    // The destination's tree item, its view's titles and picture.
    void ShowDestination();
};
