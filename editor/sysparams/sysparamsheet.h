// The System Parameters sheet and its seven pages. Each page edits a copy of
// its part of the project's system parameters (sysparamvalues.h): the sheet
// is filled from the project, and only OK stores the copies back. The one
// exception are the Editor page's language fonts, editor-wide settings that
// take effect the moment they are picked.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "editor/sysparams/sysparamvalues.h"
#include "platform/ui/combobox.h"
#include "platform/ui/propertypage.h"
#include "platform/ui/propertysheet.h"

class CKDDoc;
class CPaintedBox;

class CSetPLCParameter : public CPropertyPage {

public:
    CSetPLCParameter();
    ~CSetPLCParameter() override;

    // Enables the link controls the port, multiple-HMI mode and connect
    // interface use.
    void UpdateLinkControls();
    // The communication defaults of a PLC type: the link settings (unless
    // only the parameter edits' enabling is wanted) and which of the six
    // driver parameters apply.
    void ApplyPLCDefaults(WORD plcTypeIndex, bool initOnly);

    hmi::sysparams::PlcValues m_values;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPlcType();
    void OnModel();
    void OnPort();
    void OnBaud();
    void OnDataBits();
    void OnParity();
    void OnStopBits();
    void OnHmiStation();
    void OnPlcStation();
    void OnMultipleHmi();
    void OnLinkSpeed();
    void OnConnectInterface();
    void OnTimeout();
    void OnBlockPack();
    DECLARE_MESSAGE_MAP()

private:
    CComboBox& Combo(int id);
    void SelectLinkSettings();
};

class CSetGeneralParameter : public CPropertyPage {

public:
    CSetGeneralParameter();
    ~CSetGeneralParameter() override;

    hmi::sysparams::GeneralValues m_values;

    // Leaving the message-board edit: the page's fields are read, 1..9
    // becomes 0, and the fields are shown again.
    void OnMessageBoardKillFocus();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTaskButton();
    void OnPosition();
    void OnTextAlign();
    void OnWindowCount();
    void OnPixels();
    void OnSpeed();
    void OnStartup();
    void OnBacklight();
    void OnBuzzer();
    void OnPopup();
    void OnCommonAttr();
    void OnRtc();
    void OnPrinter();
    void OnErrorDetection();
    void OnBackColorArrow();
    void OnCursorColorArrow();
    DECLARE_MESSAGE_MAP()

private:
    std::array<std::unique_ptr<CPaintedBox>, 2> m_swatches;
};

class CSetIndicatorParameter : public CPropertyPage {

public:
    CSetIndicatorParameter();
    ~CSetIndicatorParameter() override;

    hmi::sysparams::IndicatorValues m_values;

protected:
    BOOL OnInitDialog() override;
    void OnTouch();
    void OnCpu();
    void OnAlarm();
    void OnNonConfiguredArrow();
    void OnActiveArrow();
    void OnInactiveArrow();
    void OnFrameArrow();
    void OnCpuArrow();
    void OnAlarmArrow();
    DECLARE_MESSAGE_MAP()

private:
    void ChooseSwatchColor(int swatch, WORD& color);
    std::array<std::unique_ptr<CPaintedBox>, 6> m_swatches;
};

class CSetSecurityParameter : public CPropertyPage {

public:
    CSetSecurityParameter();

    hmi::sysparams::SecurityValues m_values;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSecurityControl();
    DECLARE_MESSAGE_MAP()

private:
    void ShowPasswords();
};

class VR_Sys_Editor : public CPropertyPage {

public:
    VR_Sys_Editor();

    hmi::sysparams::EditorValues m_values;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnNumbering();
    void OnFont0();
    void OnFont1();
    void OnFont2();
    void OnFont3();
    DECLARE_MESSAGE_MAP()

private:
    void TakeFont(int language);
};

class VR_Sys_Hardware : public CPropertyPage {

public:
    VR_Sys_Hardware();

    hmi::sysparams::HardwareValues m_values;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTftPcd();
    void OnDisplayMode();
    DECLARE_MESSAGE_MAP()
};

class CSetSysParamAux : public CPropertyPage {

public:
    CSetSysParamAux();

    hmi::sysparams::AuxValues m_values;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnType();
    void OnPort();
    void OnBaud();
    void OnDataBits();
    void OnParity();
    void OnStopBits();
    void OnStation();
    void OnTimeout();
    void OnBlockPack();
    DECLARE_MESSAGE_MAP()
};

class CSetParameter : public CPropertySheet {
public:
    CSetParameter(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CSetParameter() override;

    // The pages from the values, and the values back from the pages.
    void Load(const hmi::sysparams::SystemParameters& values);
    hmi::sysparams::SystemParameters Values() const;

    CSetPLCParameter m_plc;
    CSetGeneralParameter m_general;
    CSetIndicatorParameter m_indicator;
    CSetSecurityParameter m_security;
    VR_Sys_Editor m_editor;
    VR_Sys_Hardware m_hardware;
    CSetSysParamAux m_aux;
};

namespace hmi::sysparams {

// The font families the Editor page offers for the language fonts: the
// first 300 installed ones.
std::vector<CString> EditorFontFaces();

// Edit > System Parameters on a project: the sheet filled from the project,
// and on OK everything stored back. Nothing is stored when the user cancels.
// The outcome of a cancelled sheet is empty; `stored` tells the two apart.
StoreOutcome EditSystemParameters(CKDDoc& doc, bool& stored);

}  // namespace hmi::sysparams
