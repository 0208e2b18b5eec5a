// A project over the shipped PLC type file and communication defaults, which
// the System Parameters tests store into and open the sheet on.
#pragma once

#include <gtest/gtest.h>

#include "editor/libraries/plcdefault.h"
#include "editor/sysparams/sysparamvalues.h"
#include "tests/editor/sheets/sheetfixture.h"

namespace sysparamtest {

class SysParamFixture : public ::testing::Test, public sheettest::ProjectFixture {
protected:
    SysParamFixture() { hmi::sysparams::SetCommDefaultsTable(&defaults); }
    ~SysParamFixture() override { hmi::sysparams::SetCommDefaultsTable(&g_plcDefaults); }

    // The library slot of a PLC type name, -1 when there is none.
    int SlotOf(const char* name) const {
        for (int p = 0; p < CPLCTypeLIB::kMaxPlcTypes; ++p)
            if (lib.m_plcNames[size_t(p)] == name) return p;
        return -1;
    }
};

}  // namespace sysparamtest
