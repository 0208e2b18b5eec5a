#pragma once

#include <map>

#include "platform/base/types.h"

namespace hmi {

// Resources (menus, accelerators, tool bars, pictures) are static tables that
// register themselves by id before main; one map per resource kind finds them.
template <class Resource>
class ResourceRegistry {
public:
    static void Add(const Resource* resource) { Items()[resource->id] = resource; }
    static const Resource* Find(UINT id) {
        auto it = Items().find(id);
        return it == Items().end() ? nullptr : it->second;
    }

private:
    // A function-local map, so registrations from other translation units'
    // static initialisers never meet an unconstructed map.
    static std::map<UINT, const Resource*>& Items() {
        static std::map<UINT, const Resource*> items;
        return items;
    }
};

}  // namespace hmi
