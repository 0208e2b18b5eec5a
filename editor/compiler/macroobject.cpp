/*
 * Moves one macro's fields to and from an archive; storing and loading must keep the same field
 * order and widths.
 */
#include "editor/compiler/macroobject.h"

#include "platform/base/carchive.h"

IMPLEMENT_SERIAL(CMacroObject, CObject, 1)

void CMacroObject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << LONG(0) << m_id << m_downloaded << m_name << m_source;
    } else {
        ar >> m_reserved >> m_id >> m_downloaded >> m_name >> m_source;
    }
}

void RegisterCompilerClasses() { RegisterRuntimeClasses({RUNTIME_CLASS(CMacroObject)}); }
