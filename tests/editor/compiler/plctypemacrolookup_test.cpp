// The macro compiler's PLC lookups over the PLC type library and the shipped
// PLC type file.
#include <gtest/gtest.h>

#include <memory>

#include "editor/compiler/plctypemacrolookup.h"
#include "editor/libraries/plctypelib.h"
#include "platform/test/test_env.h"

TEST(PlcTypeMacroLookup, AnswersFromThePlcTypeLibrary) {
    auto lib = std::make_unique<CPLCTypeLIB>();
    lib->ParseTypeText(0, CString(hmi::test::SourceDir() + "/data/PLCType.plb"), nullptr, 0, 0);
    const int p = lib->FindPLCIndexById(4, 0);
    ASSERT_GE(p, 0);
    CPLCTypeMacroLookup lookup(*lib);
    EXPECT_EQ(lookup.FindDeviceCodeByName(p, "LW"), 8);
    EXPECT_EQ(lookup.FindDeviceCodeByName(p, "lw"), -1);
    EXPECT_EQ(lookup.GetDeviceDataType(p, "LB"), 0);
    EXPECT_EQ(lookup.GetDeviceDataType(p, "LW"), 2);
    EXPECT_EQ(lookup.GetDeviceRadix(p, 8), 0);
    BYTE bit = 0;
    DWORD value = 0;
    EXPECT_EQ(lookup.CheckAddress(1, bit, value, CString("35"), p, 2, 0), 1);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(bit, 2);
    // Slots and codes outside 16 bits never wrap onto a real one.
    EXPECT_EQ(lookup.FindDeviceCodeByName(p + 0x10000, "LW"), -1);
    EXPECT_EQ(lookup.CheckAddress(1, bit, value, CString("1"), p, 8 + 0x10000, 0), -32);
    EXPECT_EQ(lookup.CheckAddress(1, bit, value, CString("1"), -1, 8, 0), -32);
}
