// A vertex of a polygon or a point of an animation's path, in panel pixels.
// It belongs to exactly one object's vertex list.
#pragma once

#include "platform/base/cobject.h"
#include "platform/base/types.h"

class CPointObject : public CObject {
    DECLARE_SERIAL(CPointObject)

public:
    CPointObject() = default;
    CPointObject(LONG x0, LONG y0) : x(x0), y(y0) {}

    void Serialize(CArchive& ar) override;

    LONG x = 0;
    LONG y = 0;
};
