// The shared stock pens, brushes and fonts of SelectStockObject.
#pragma once

#include "platform/gdi/cgdiobject.h"

namespace hmi::gdi {

// nullptr for an index that names no stock object.
CGdiObject* StockObject(int index);

}  // namespace hmi::gdi
