// One PLC type library for a whole fuzzing run: building its 200 x 255 row
// tables takes far longer than reading an input. A parse fills slots from
// m_plcCount on and clears each slot's rows as it takes it, so emptying what
// the last input filled gives the state of a new library.
#pragma once

#include <cstddef>

#include "editor/libraries/plctypelib.h"

namespace fuzzplc {

inline CPLCTypeLIB& ReusedLibrary() {
    static CPLCTypeLIB* lib = new CPLCTypeLIB;
    for (int p = 0; p < lib->m_plcCount; ++p) {
        lib->m_plcIds[size_t(p)] = 0;
        lib->m_auxFlags[size_t(p)] = 0;
        lib->m_plcNames[size_t(p)].Empty();
        lib->m_driverBinaries[size_t(p)].Empty();
    }
    lib->m_plcCount = 0;
    return *lib;
}

}  // namespace fuzzplc
