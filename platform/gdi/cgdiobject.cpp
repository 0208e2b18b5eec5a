/*
 * Ends the created state, letting derived classes clear their contents first.
 */
#include "platform/gdi/cgdiobject.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

BOOL CGdiObject::DeleteObject() {
    if (!m_created) return FALSE;
    Clear();
    m_created = false;
    return TRUE;
}
