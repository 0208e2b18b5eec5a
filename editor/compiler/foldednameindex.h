// Positions of names in a list kept in declaration order, found by a hashed
// lookup without regard to ASCII case, as the macro language compares its
// names. A macro of thousands of names or constants then compiles in time
// that grows with its length, not with its square.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/base/nocase.h"

namespace hmi::macro {

class FoldedNameIndex {
public:
    // The position given with the first name added that equals `name`
    // without regard to case, or -1.
    int Find(std::string_view name) const {
        const auto it = m_positions.find(Fold(name));
        return it == m_positions.end() ? -1 : it->second;
    }
    // Enters `name` at `position` unless an equal name is already there.
    void Add(std::string_view name, int position) { m_positions.emplace(Fold(name), position); }
    void Clear() { m_positions.clear(); }

    static std::string Fold(std::string_view name) { return FoldedAscii(name); }

private:
    std::unordered_map<std::string, int> m_positions;
};

}  // namespace hmi::macro
