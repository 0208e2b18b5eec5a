// The base of pens, brushes, fonts, bitmaps, palettes and regions. An object
// is "created" once one of its Create members succeeded; DeleteObject makes
// it empty again. A device context copies what it needs of an object when
// the object is selected, so deleting a selected object is harmless.
#pragma once

#include "platform/base/cobject.h"
#include "platform/base/types.h"

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)

public:
    CGdiObject() = default;

    // Non-null while the object holds something; the value identifies the
    // object and means nothing else.
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }
    BOOL DeleteObject();

protected:
    void MarkCreated(bool created) { m_created = created; }
    virtual void Clear() {}

private:
    bool m_created = false;
};
