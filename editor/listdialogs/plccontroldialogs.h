// The PLC control list ("PLC Control Object") and the dialog of one entry
// ("PLC Control Object's Attributes"): the address the PLC drives the panel
// through, of the kind the type of control reads, the type of control and,
// for "Execute macro program", one of the project's downloaded macros.
#pragma once

#include "editor/listdialogs/listaddress.h"
#include "editor/listdialogs/listobjectdialog.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

namespace hmi {

class CPLCControlItemDialog : public CDialog {
public:
    static constexpr int kControlTypes = 8;
    static constexpr int kExecuteMacro = 7;

    CPLCControlItemDialog();

    // The kind of address a type of control reads (word for change window,
    // report printout, write data and general control).
    static BYTE KindOf(int controlType);

    bool m_isNew = false;
    // Set when the dialog chose another macro because the entry's names no
    // downloaded one; the choice reaches the entry only through OK.
    bool m_macroIdReplaced = false;
    WORD m_plcType = 0;
    SHORT m_auxType = -1;
    AddressValues m_address;
    BYTE m_format = 0;
    int m_controlType = 0;
    int m_macroId = 1;
    CString m_description;

    void OnDevice() { m_block.OnDevice(KindOf(m_controlType)); }
    void OnAux() { m_block.OnAux(KindOf(m_controlType)); }
    void OnTag() { m_block.OnTag(KindOf(m_controlType)); }
    void OnControlType();
    void OnMacro();
    void OnFormat();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The address controls for the type of control's kind.
    void FillAddress();
    void FillMacroList();
    // The id of the n-th downloaded macro, -1 when there is none.
    static int DownloadedMacroId(int n);

    CListAddress m_block;

    DECLARE_MESSAGE_MAP()
};

class CPLCControlDialog : public CListObjectDialog {
public:
    CPLCControlDialog();

    // The name of the project's first downloaded macro with the id.
    static CString MacroNameOf(int id);

protected:
    CString FormatEntry(CPartObject& part) override;
    bool EditEntry(CPartObject& part, bool add) override;
};

}  // namespace hmi
