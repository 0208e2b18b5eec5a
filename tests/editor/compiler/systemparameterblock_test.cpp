/*
 * Writes values into the fixed-width fields of the system parameter block and compares raw bytes,
 * so zero padding and cut-off text both count. Later calls reuse the same buffer, which would
 * expose leftovers of a longer text.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/compiler/systemparameterblock.h"

using namespace hmi::compiler;

namespace {

std::string Field(const BYTE* at, size_t n) { return std::string(reinterpret_cast<const char*>(at), n); }

TEST(SystemParameterBlock, ProjectTitleField) {
    BYTE field[12];
    PutProjectTitle(field, "demo.qpj");
    EXPECT_EQ(Field(field, 12), std::string("demo.qpj\0\0\0\0", 12));
    // A title without the extension gets it: "demo" is stored as "demo.qpj".
    PutProjectTitle(field, "demo");
    EXPECT_EQ(Field(field, 12), std::string("demo.qpj\0\0\0\0", 12));
    PutProjectTitle(field, "Demo.QpJ");
    EXPECT_EQ(Field(field, 12), std::string("Demo.QpJ\0\0\0\0", 12));
    // Cut at 12 characters, this title leaves no room for a zero byte.
    PutProjectTitle(field, "production_line.qpj");
    EXPECT_EQ(Field(field, 12), "production_l");
}

TEST(SystemParameterBlock, AddressTextsKeepTheirZeroByte) {
    BYTE field[17];
    // Guard byte just past the 16-byte field.
    field[16] = 0xAA;
    PutAddressText(field, "192.168.100.200");
    EXPECT_EQ(Field(field, 16), std::string("192.168.100.200\0", 16));
    PutAddressText(field, "192.168.100.2001");
    EXPECT_EQ(Field(field, 16), std::string("192.168.100.200\0", 16));
    PutAddressText(field, "0.0.0.0");
    EXPECT_EQ(Field(field, 16), std::string("0.0.0.0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(field[16], 0xAA);
}

TEST(SystemParameterBlock, DoubleByteTextFlag) {
    for (WORD mode : {0, 2, 3}) EXPECT_EQ(DoubleByteTextFlag(mode), 1);
    for (WORD mode : {1, 4}) EXPECT_EQ(DoubleByteTextFlag(mode), 0);
}

}  // namespace
