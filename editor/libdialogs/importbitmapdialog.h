// The Import Bitmap dialog (group number, name and state count of a bitmap
// group to import) and the Get Bitmap Graphics page (the .bmp file of one
// state and its transparent colour), the two steps of the bitmap import.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CDIB;

class CImportBitmapDialog : public CDialog {
public:
    static constexpr int kMaxNameChars = 8;
    static constexpr int kMaxStates = 36;
    explicit CImportBitmapDialog(CWnd* pParent = nullptr);

    int m_bitmapNo = 0;  // 0..47
    CString m_bitmapName;
    int m_stateCount = 1;  // 1..36

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CGetBitmapDialog : public CDialog {
public:
    // Width x height above this (640 x 480) is refused.
    static constexpr long kMaxPixels = 307200;
    explicit CGetBitmapDialog(CWnd* pParent = nullptr);

    CString m_path;
    CString m_fileName;
    BYTE m_stateIndex = 0;
    int m_fileValid = 0;
    int m_isLastState = 0;
    int m_backPressed = 0;
    int m_transRed = 0;
    int m_transGreen = 0;
    int m_transBlue = 0;
    int m_transparent = 0;

    void OnBrowse();
    void OnBack();
    void OnTransparentClicked();
    // A click at a point of the page (client coordinates).
    void PickColorAt(CPoint point);
    // Reads the file and checks it as the page does on Browse (messages
    // -21 and -22 shown here); FALSE when it cannot be taken.
    static BOOL CheckBitmapFile(const CString& path);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    DECLARE_MESSAGE_MAP()

private:
    // Shows the chosen file's values (or refusal) and enables Next.
    void ShowFile();
    void ShowColorValues();
};
