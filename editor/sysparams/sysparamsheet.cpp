/*
 * Runs the system parameter dialog as one modal sheet. EditSystemParameters loads the document's
 * values, Load hands each page its part to work on, and after OK Values collects the parts for
 * storing. Any other ending writes nothing to the document.
 */
#include "editor/sysparams/sysparamsheet.h"

#include "editor/document/kddoc.h"
#include "editor/sysparams/sysparamids.h"
#include "platform/ui/stringtable.h"

CSetParameter::CSetParameter(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
    AddPage(&m_plc);
    AddPage(&m_general);
    AddPage(&m_indicator);
    AddPage(&m_security);
    AddPage(&m_editor);
    AddPage(&m_hardware);
    AddPage(&m_aux);
}

CSetParameter::~CSetParameter() = default;

void CSetParameter::Load(const hmi::sysparams::SystemParameters& values) {
    m_plc.m_values = values.plc;
    m_general.m_values = values.general;
    m_indicator.m_values = values.indicator;
    m_security.m_values = values.security;
    m_editor.m_values = values.editor;
    m_hardware.m_values = values.hardware;
    m_aux.m_values = values.aux;
}

hmi::sysparams::SystemParameters CSetParameter::Values() const {
    // Filled by position, so the order must match the members of SystemParameters.
    return {m_plc.m_values,    m_general.m_values,  m_indicator.m_values, m_security.m_values,
            m_editor.m_values, m_hardware.m_values, m_aux.m_values};
}

namespace hmi::sysparams {

StoreOutcome EditSystemParameters(CKDDoc& doc, bool& stored) {
    CSetParameter sheet(hmi::ui::FindString(IDS_SYSTEM_PARAMETER_SETTING));
    sheet.Load(LoadSystemParameters(doc));
    stored = sheet.DoModal() == IDOK;
    // The empty outcome says nothing by itself; callers tell a cancel by stored being false.
    if (!stored) return {};
    return StoreSystemParameters(doc, sheet.Values());
}

}  // namespace hmi::sysparams
