// The PLC call composer of the macro source editor: the "API" dialog that
// composes a GetData or SetData call, the record of one composed call, and
// the hidden button through which the editor runs the dialog.
#pragma once

#include <vector>

#include "editor/compiler/macrocompiler.h"
#include "platform/base/cstring.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"

class CMacroEditCtrl;
class CPLCTypeLIB;

class CPLCApiCall {
public:
    virtual ~CPLCApiCall() = default;

    CString m_function;
    CString m_typeName;
    CString m_variable;
    CString m_arrayItem;
    CString m_device;
    CString m_dataFormat;  // "Bin"/"Bcd", then "plc"/"aux" once the call is built
    CString m_callText;
    CString m_address;
    CString m_size;
    long m_textStart = 0;
    long m_textEnd = 0;

    // The nine texts of other.
    void CopyTexts(const CPLCApiCall& other);
};

class CPLCApiDialog : public CDialog {
public:
    explicit CPLCApiDialog(CWnd* pParent = nullptr);

    // The device lists come from these PLC type slots of lib.
    void SetPlcTypes(const CPLCTypeLIB* lib, int plcTypeIndex, int auxTypeIndex);
    void LoadMacroSymbols(const std::vector<MacroSymbol>& variables);
    void LoadCallRecord(const CPLCApiCall* call);
    void SaveCallRecord(CPLCApiCall& call);
    void FillDeviceList(std::vector<CString>& list) const;
    void FillAuxDeviceList(std::vector<CString>& list) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // One flag for every instance: the device list is that of the project's
    // auxiliary device type.
    static BYTE s_auxLink;

    CString m_function;
    CString m_typeName;
    CString m_variable;
    CString m_arrayItem{"0"};
    CString m_device;
    CString m_dataFormat;
    CString m_callText;
    CString m_address{"0"};
    CString m_size;
    int m_functionPos = 0;
    int m_variablePos = 0;
    int m_typePos = 0;
    int m_devicePos = 0;
    int m_formatPos = 0;
    std::vector<CString> m_functions;
    std::vector<CString> m_devices;
    std::vector<CString> m_formats;
    std::vector<CString> m_varNames;
    std::vector<CString> m_varArrays;  // "TRUE" / "FALSE"
    std::vector<CString> m_varTypes;
    std::vector<int> m_varCounts;
    bool m_isArray = false;
    int m_highestIndex = 0;

protected:
    void OnFunctionChange();
    void OnVariableChange();
    void OnDeviceChange();
    void OnFormatChange();
    void OnAddressChange();
    void OnSizeChange();
    void OnArrayItemChange();
    void OnAuxClicked();

    DECLARE_MESSAGE_MAP()

private:
    void FillDevices(std::vector<CString>& list, int slot) const;
    void ShowVariable(int index);
    CString ComboText(int id) const;

    const CPLCTypeLIB* m_plcTypes = nullptr;
    int m_plcTypeIndex = 0;
    int m_auxTypeIndex = 0;
};

class CApiInsertButton : public CButton {
public:
    CApiInsertButton() = default;
    ~CApiInsertButton() override = default;

    void SetEditor(CMacroEditCtrl* editor) { m_editor = editor; }
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }

    // Runs the composer: new call at the editor's placeholder (mode 1) or
    // the editor's current call (mode 0).
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    CMacroEditCtrl* m_editor = nullptr;
    int m_mode = 1;
};
