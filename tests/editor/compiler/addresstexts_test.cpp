// Address texts rebuilt from compiled addresses, over a PLC type of one device
// per radix and format, and the built-in library references.
#include <gtest/gtest.h>

#include <string>

#include "editor/compiler/addresstexts.h"
#include "editor/libraries/plctypelib.h"
#include "tests/editor/libraries/plctypetext.h"

using hmi::decompiler::AddressTextContext;
using hmi::decompiler::BitAddressText;
using hmi::decompiler::WordAddressText;

namespace {

// Each test gets its own PLC type whose device rows differ in radix, format and offset, so the
// device code in a case picks the rule under test. The type id in the parsed block and
// context.plcTypeId must both be 7, or the lookup would not reach these rows.
class AddressTextTest : public ::testing::Test {
protected:
    AddressTextTest() {
        // Fills one device row; the name is made from the code, and the limits 65535 and 0 are the
        // same for all rows.
        auto row = [](const char* kind, const char* code, const char* radix, const char* format, const char* offset,
                      const char* wordOffset) {
            return plctest::Fields{kind, std::string("D") + code, code, radix, "65535", "0", format, offset, wordOffset};
        };
        plctest::ParseText(lib, plctest::File({plctest::Block(
                                    {"7", "Test PLC"},
                                    {row("W", "20", "D", "W", "0", "0"), row("W", "21", "H", "W", "0", "0"),
                                     row("W", "22", "T", "W", "0", "0"), row("W", "23", "K", "W", "0", "0"),
                                     row("W", "24", "U", "W", "0", "0"), row("W", "25", "Q1", "W", "0", "0"),
                                     row("W", "26", "Q2", "W", "0", "0"), row("W", "27", "D", "B", "0", "0"),
                                     row("W", "28", "O", "D", "10", "0"), row("B", "30", "D", "D", "0", "0"),
                                     row("B", "31", "H", "H", "0", "0"), row("B", "32", "O", "O", "0", "0"),
                                     row("B", "33", "D", "N", "0", "0"), row("B", "34", "O", "P", "8", "0"),
                                     row("B", "35", "Q2", "O", "0", "0"), row("B", "36", "U", "H", "0", "0")})}));
        context.types = &lib;
        context.plcTypeId = 7;
    }

    CPLCTypeLIB lib;
    AddressTextContext context;
};

// Device 22 adds 1 to both parts: 1 gives high 1 and low 2, written 1002. Device 26 keeps the
// digit 3 and adds 4096 to 0x123: 291 + 4096 = 4387, so 34387. Device 28 halves before taking off
// the offset: 30 / 2 - 10 = 5, where the other order would give 10, octal 12.
TEST_F(AddressTextTest, WordAddresses) {
    struct Case {
        WORD device;
        DWORD address;
        WORD addressMode;
        const char* text;
    } cases[] = {
        {20, 100, 0, "100"},                   // no leading zeros
        {20, 0x03000064, 0, "3#100"},          // station in bits 24 and up
        {20, 0x199999 + 1, 1, "1#1"},          // station by range in multi-station mode
        {20, 0x199999 + 1, 0, "1677722"},
        {20, 0x666664 + 0x10000, 1, "4#65536"},
        {21, 255, 0, "ff"},
        {22, 0x0102 - 257, 0, "1002"},          // two 1-based parts
        {23, 64 * 3 + 5, 0, "305"},
        {24, (2 << 10) + 7, 0, "2007"},
        {25, 0x3123, 0, "30291"},               // digit 3, 0x123
        {26, 0x3123, 0, "34387"},
        {27, 50, 0, "100"},                     // a byte device counts bytes
        {28, 30, 0, "5"},                       // double words, offset 10, octal
    };
    for (const Case& c : cases) {
        // The context is shared by the loop, so the mode is set for each case; the same address
        // 0x19999A reads 1#1 in mode 1 and 1677722 in mode 0.
        context.addressMode = c.addressMode;
        EXPECT_EQ(WordAddressText(context, c.device, c.address, false), c.text) << c.device << " " << c.address;
    }
}

// The bit field is 0 to 15 within a word except for device 34, whose offset of 8 is taken off
// first. Device 33 joins both into one number, 2 x 16 + 5 = 37. Device 36 writes 1, then 01f, then
// the bit as 04.
TEST_F(AddressTextTest, BitAddresses) {
    struct Case {
        WORD device;
        DWORD address;
        BYTE bit;
        const char* text;
    } cases[] = {
        {30, 12, 3, "1203"},
        {30, 0x0200000C, 3, "2#1203"},
        {31, 0x1A, 0xB, "1ab"},
        {32, 5, 0x0B, "133"},                  // word 1 + 10 = 11, octal 13, bit 3
        {33, 2, 5, "37"},                      // the whole text is a bit number
        {34, 5, 0x13, "1303"},                 // byte-wise pair: (0x13 - 8) = 11 -> word 13 octal, bit 03
        {35, 0x03000010, 0x0A, "41292"},        // Q2: 1 + 32 + 4096, bit 2, never a station
        {36, (1 << 10) + 0x1F, 4, "101f04"},
    };
    // The fixture is built anew for each test, so a mode set by the word cases does not reach this
    // loop.
    for (const Case& c : cases)
        EXPECT_EQ(BitAddressText(context, c.device, c.address, c.bit, false), c.text) << c.device << " " << c.address;
}

// The low byte is the colour and the hex digit above it the item, while the top digit tells
// library 80 (8) from 81 (B): 0xB105 gives 81, 1, 5.
TEST(BuiltinReference, Decodes) {
    struct Case {
        WORD value;
        BYTE library, item, colour;
    } cases[] = {{0x8234, 80, 2, 0x34}, {0xB105, 81, 1, 5}, {0x8000, 80, 0, 0}};
    for (const Case& c : cases) {
        BYTE library = 0, item = 0, colour = 0;
        hmi::decompiler::DecodeBuiltinReference(c.value, library, item, colour);
        EXPECT_EQ(library, c.library);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(colour, c.colour);
    }
    DWORD address = 0x80000005;
    // The call clears the top bit in its argument as well as reporting it, so a second call on the
    // same address returns false.
    EXPECT_TRUE(hmi::decompiler::TakeAuxBit(address));
    EXPECT_EQ(address, 5u);
    EXPECT_FALSE(hmi::decompiler::TakeAuxBit(address));
}

}  // namespace
