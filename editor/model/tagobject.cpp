/*
 * Archives a tag's four fields; loading must read them in the storing order.
 */
#include "editor/model/tagobject.h"

#include "platform/base/carchive.h"

IMPLEMENT_SERIAL(CTagObject, CObject, 1)

void CTagObject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) ar << m_name << m_mode << m_device << m_address;
    else ar >> m_name >> m_mode >> m_device >> m_address;
}
