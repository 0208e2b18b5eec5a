/*
 * Keeps the one installed refresh in a function-local static, created on first use, and forwards
 * refresh calls to it while it is not empty.
 */
#include "editor/document/windowitems.h"

#include <utility>

namespace hmi {
namespace {

WindowItemsRefresh& Refresh() {
    static WindowItemsRefresh refresh;
    return refresh;
}

}  // namespace

WindowItemsRefresh SetWindowItemsRefresh(WindowItemsRefresh refresh) {
    return std::exchange(Refresh(), std::move(refresh));
}

void RefreshWindowItems(int window, int clearOnly) {
    if (Refresh()) Refresh()(window, clearOnly);
}

}  // namespace hmi
