/*
 * Archives a point as x, then y, in both directions.
 */
#include "editor/model/pointobject.h"

#include "platform/base/carchive.h"

IMPLEMENT_SERIAL(CPointObject, CObject, 1)

void CPointObject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) ar << x << y;
    else ar >> x >> y;
}
