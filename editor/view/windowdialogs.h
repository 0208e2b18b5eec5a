// The windows of a project: making a window through the Window Setting
// dialog, setting an existing one, the Open Window dialog that lists, opens,
// makes, sets and deletes them, the Select Window Style dialog of New
// Window, and the Window Property dialog of the editor's view options.
// The window tree and the views are told through hmi::view::Host().
#pragma once

#include <array>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

class CDC;
class CKDDoc;
class CPaintedBox;

// Mode 1: window `value` is made (its number fixed in the dialog). Mode 0:
// `value` is a window kind of the Select Window Style dialog and the user
// may change the proposed number; the number made goes to *newNumber. The
// window's name goes to `name`. True when a window was made.
bool CreateNewWindow(int mode, int value, int* newNumber, CString& name);
// The Window Setting dialog on window n, its result written back. True when
// the dialog ended with OK and the window is open in a view.
bool EditWindowSettings(int n);
// The Open Window dialog: the window chosen to open, or -1.
int RunOpenWindowDialog();

class CWindowSettingDialog : public CDialog {
public:
    explicit CWindowSettingDialog(CWnd* pParent = nullptr);
    ~CWindowSettingDialog() override;

    int m_nWindowNo = 10;
    CString m_strName;
    int m_nPosX = 0;
    int m_nPosY = 0;
    int m_nWindowWidth = 640;
    int m_nWindowHeight = 480;
    int m_bTracking = 0;
    int m_bMonopoly = 0;
    int m_bClipping = 0;
    int m_bCoherence = 0;
    int m_bNumberFixed = 0;
    int m_nEditedWindow = 10;
    int m_nSecurity = 0;
    std::array<int, 3> m_nUnderlay{};
    WORD m_wFrameWidth = 2;
    WORD m_wFrameColor = 127;
    WORD m_wBackColor = 128;
    BYTE m_byPattern = 0;
    WORD m_wPatternColor = 211;
    BYTE m_bFilled = 1;

    void OnNumberKillFocus();
    void OnClipping();
    void OnTracking();
    void OnSecurityChange();
    void OnUnderlayChange(UINT id);
    void OnUnderlay1() { OnUnderlayChange(1486); }
    void OnUnderlay2() { OnUnderlayChange(1487); }
    void OnUnderlay3() { OnUnderlayChange(1488); }
    void OnFrameWidthChange();
    void OnFrameColorArrow();
    void OnBackColorArrow();
    void OnPatternArrow();
    void OnPatternColorArrow();
    void OnFilled();
    void OnWindowSheet() { EditAttributeSheet(0); }
    void OnScreenSheet() { EditAttributeSheet(1); }
    // The "Window ..." (kind 0) and "Screen ..." (kind 1) attribute object of
    // the task button window, edited in the parts sheet.
    void EditAttributeSheet(int kind);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    void Show(const int* ids, int count, bool show);
    void FillUnderlays(CKDDoc& doc);
    void RepaintSwatches();
    void PaintPattern(CDC& dc, int w, int h);
    // Shows message code `code` and puts the focus into control `id`.
    void Refuse(int code, int id);
    std::array<std::unique_ptr<CPaintedBox>, 4> m_boxes;
};

class CWindowPropertyDialog : public CDialog {
public:
    explicit CWindowPropertyDialog(CWnd* pParent = nullptr);
    ~CWindowPropertyDialog() override;

    int m_wGridColor = 135;
    int m_bShowObjectId = 0;
    int m_bFunctionKeyShapes = 0;
    int m_bJumpToApplication = 0;
    int m_bAutoSaveCompile = 0;

    void OnGridColorArrow();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CPaintedBox> m_swatch;
};

class COpenWindowDialog : public CDialog {
public:
    explicit COpenWindowDialog(CWnd* pParent = nullptr);

    WORD m_nChosenWindow = 0;
    int m_bEditedOpen = 0;

    void FillList();
    // The window of list row r, 2000 when there is none.
    int ItemToWindowNo(int r) const;
    void UpdateButtons();

    void OnListDoubleClick();
    void OnNewWindow();
    void OnSetting();
    void OnDelete();
    void OnTaskButton();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

class CSelectWindowStyleDialog : public CDialog {
public:
    explicit CSelectWindowStyleDialog(CWnd* pParent = nullptr);

    BYTE m_nWindowKind = 0;  // 0 Base Window, 1 Fast Selection, 2 Common Window

    void OnBase() { Choose(0); }
    void OnFast() { Choose(1); }
    void OnCommon() { Choose(2); }

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    void Choose(BYTE kind);
};
