// Address texts through CheckAddress and back through FormatAddress, for every
// radix and bit format: a text that checks gives a value whose printed form
// checks to the same value and bit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/libraries/plctypelib.h"
#include "plctypetext.h"

namespace {

using plctest::Fields;

// kind, name, code, radix, max, min, format, offset, word offset
const std::vector<Fields> kRows = {
    {"W", "DW", "1", "D", "9999", "0", "W", "0", "0"},
    {"W", "DD", "2", "D", "9999", "0", "D", "0", "0"},
    {"W", "DB", "3", "D", "9999", "0", "B", "0", "0"},
    {"W", "HW", "4", "H", "65535", "0", "W", "0", "0"},
    {"W", "OW", "5", "O", "4095", "0", "W", "0", "0"},
    {"W", "TW", "6", "T", "65535", "257", "W", "0", "0"},
    {"W", "KW", "7", "K", "65535", "0", "W", "0", "0"},
    {"W", "UW", "8", "U", "262143", "0", "W", "0", "0"},
    {"W", "Q1", "9", "Q1", "4095", "0", "W", "0", "0"},
    {"W", "Q2", "10", "Q2", "4095", "0", "W", "0", "0"},
    {"W", "DE", "11", "D", "9999", "0", "E", "0", "0"},
    {"W", "DF", "12", "D", "9999", "0", "F", "0", "0"},
    {"W", "OFS", "13", "D", "9999", "0", "W", "10", "0"},
    {"W", "ODD", "14", "X", "9999", "0", "W", "0", "0"},
    {"B", "BD", "20", "D", "9999", "0", "D", "0", "0"},
    {"B", "BH", "21", "H", "65535", "0", "H", "0", "0"},
    {"B", "BO", "22", "O", "4095", "0", "O", "0", "0"},
    {"B", "BP", "23", "D", "9999", "0", "P", "0", "0"},
    {"B", "BN", "24", "D", "65536", "1", "N", "-1", "0"},
    {"B", "BR", "25", "D", "4095", "0", "R", "0", "0"},
    {"B", "BU", "26", "U", "0", "0", "D", "0", "0"},
    {"B", "BQ", "27", "Q1", "0", "0", "D", "0", "0"},
    {"B", "BDW", "28", "D", "9999", "0", "D", "2", "100"},
};

const CPLCTypeLIB& Library() {
    // Built on the first call and then shared, so a project set by one test stays active until the
    // next SetActiveProject. The object behind the const reference is not itself const, which is
    // what lets the tests cast it back.
    static const std::unique_ptr<CPLCTypeLIB> lib = [] {
        auto made = std::make_unique<CPLCTypeLIB>();
        plctest::ParseText(*made, plctest::File({plctest::Block({"1", "Address test"}, kRows)}));
        return made;
    }();
    return *lib;
}

constexpr int kWord = -1;  // no bit is written for word devices

struct AddressCase {
    const char* what;
    WORD code;
    const char* text;
    // 1 means the text was taken. In the table below -32 goes with an unknown slot or device, -33
    // with a part or value outside its range, -36 with a digit or radix that cannot be read, and
    // -37 with a station out of range.
    int result;
    // Bits 24 to 30 hold the station and bit 31 the auxiliary flag: 2#100 gives 0x02000064, and
    // 100 with aux set gives 0x80000064.
    DWORD value = 0;
    int bit = kWord;
    const char* printed = "";
    WORD addressMode = 0;
    WORD station = 0;
    BYTE aux = 0;
    WORD p = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AddressCase; without it a failing case is printed as raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.what; }

// The bit formats split a text differently. Octal 133 is byte 13 (11 in decimal) and bit 3: 11 / 2
// gives word 5, and the odd byte adds 8, so the bit is 11. In format N the offset -1 turns 35 into
// 34, which is word 2, bit 2. In format R 0012100 is 12 * 16 plus 100 / 16 = 6, with bit 4 left
// over. Rows BU and BQ have a maximum of 0 and their texts still check, so that column does not
// bound them.
const AddressCase kCases[] = {
    {"decimal word", 1, "123", 1, 123, kWord, "00123"},
    {"text cut to seven characters", 1, "12345678", -33},
    {"double word counts two words", 2, "100", 1, 200, kWord, "00100"},
    {"byte address is halved", 3, "100", 1, 50, kWord, "00100"},
    {"hexadecimal word", 4, "7b", 1, 123, kWord, "0007b"},
    {"octal word", 5, "17", 1, 15, kWord, "00017"},
    {"8 is no octal digit", 5, "18", -36},
    {"two 1-based parts, first address", 6, "001001", 1, 0, kWord, "001001"},
    {"two 1-based parts", 6, "002003", 1, 0x0102, kWord, "002003"},
    {"two-part address below its minimum", 6, "001000", -33},
    {"64 per first part", 7, "12703", 1, 127 * 64 + 3, kWord, "12703"},
    {"second part beyond 63", 7, "00164", -33},
    {"unit and slot", 8, "002010", 1, (2 << 10) | 10, kWord, "002010"},
    {"Q1 digit and number", 9, "31234", 1, 3 * 4096 + 1234, kWord, "31234"},
    {"Q2 digit and number", 10, "35000", 1, 3 * 4096 + 904, kWord, "35000"},
    {"Q2 number below 4096", 10, "34000", -33},
    {"E format counts eight words", 11, "3", 1, 24, kWord, "00003"},
    {"F format counts four words", 12, "3", 1, 12, kWord, "00003"},
    {"word offset", 13, "5", 1, 15, kWord, "00005"},
    {"radix the notation table lacks", 14, "5", -36},
    {"decimal bit device", 20, "1203", 1, 12, 3, "0001203"},
    {"hexadecimal bit digit", 21, "12A", 1, 18, 10, "00012a"},
    {"octal byte-wise bits", 22, "123", 1, 5, 3, "000123"},
    {"octal bits of the odd byte", 22, "133", 1, 5, 11, "000133"},
    {"pairs of byte-wise bits", 23, "1307", 1, 6, 15, "0001307"},
    {"pair bit above 15", 23, "1316", -33},
    {"whole text is a bit number", 24, "35", 1, 2, 2, "00035"},
    {"bit number below the lower limit", 24, "0", -33},
    {"three-digit bit part", 25, "0012100", 1, 12 * 16 + 6, 4, "0012100"},
    {"three-digit bit part beyond 255", 25, "0012300", -33},
    {"unit, slot and bit", 26, "000201503", 1, (2 << 10) | 15, 3, "000201503"},
    {"unit bit above 15", 26, "000201516", -33},
    {"Q1 bit device", 27, "3123405", 1, 3 * 4096 + 1234, 5, "3123405"},
    {"bit device with offsets", 28, "1203", 1, 112, 5, "0001203"},
    {"no such device", 99, "1", -32},
    {"no such slot", 1, "1", -32, 0, kWord, "", 0, 0, 0, 200},
    {"station prefix", 1, "2#100", 1, (2u << 24) | 100, kWord, "2#00100", 1, 5},
    {"project station", 1, "100", 1, (5u << 24) | 100, kWord, "5#00100", 1, 5},
    {"station out of range", 1, "200#100", -37, 0, kWord, "", 1, 5},
    {"'#' is no digit in standard mode", 1, "2#100", -36},
    {"auxiliary address", 1, "100", 1, 0x80000064u, kWord, "00100", 0, 0, 1},
    {"auxiliary address with station", 20, "3#1203", 1, 0x83000000u | 12, 3, "131#0001203", 1, 0, 1},
};

class AddressTexts : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTexts, CheckAndFormatGiveEachOtherBack) {
    const AddressCase& c = GetParam();
    CPLCTypeLIB& lib = const_cast<CPLCTypeLIB&>(Library());
    PlcProjectSettings settings;
    settings.addressMode = c.addressMode;
    settings.plcStation = c.station;
    // Set anew for each case, because an address mode or station left from the case before would
    // change how this text is read.
    lib.SetActiveProject(settings);

    BYTE bit = 0;
    DWORD value = 0;
    ASSERT_EQ(lib.CheckAddress(1, bit, value, CString(c.text), c.p, c.code, c.aux), c.result);
    // A refused text ends here; its value, bit and printed form in the table are just defaults.
    if (c.result != 1) return;
    EXPECT_EQ(value, c.value);
    if (c.bit != kWord) {
        EXPECT_EQ(bit, c.bit);
    }

    // The starting text differs from each expected form, so a FormatAddress that returns 1 without
    // writing is caught.
    CString printed("unchanged");
    ASSERT_EQ(lib.FormatAddress(bit, value, printed, c.p, c.code), 1);
    EXPECT_EQ(printed, c.printed);
    // The printed text names the same address (the auxiliary flag travels
    // beside the text, not in it).
    std::string again = printed.str();
    // With the flag set the printed prefix is the whole top byte: station 3 gives 0x83, printed as
    // 131#. That is cut off, and the text is checked again without a station.
    if (c.aux && c.addressMode == 1) again = again.substr(again.find('#') + 1);
    BYTE bit2 = 0;
    DWORD value2 = 0;
    ASSERT_EQ(lib.CheckAddress(1, bit2, value2, CString(again), c.p, c.code, c.aux), 1) << again;
    // The mask drops the station in bits 24 to 30, which the cut above may have lost, and still
    // compares the address and the auxiliary flag.
    EXPECT_EQ(value2 & 0x80FFFFFF, value & 0x80FFFFFF);
    if (c.bit != kWord) {
        EXPECT_EQ(bit2, bit);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AddressTexts, ::testing::ValuesIn(kCases));

TEST(AddressChecks, DoubleWordsTakeAnEvenBitValueAtCompilerLevelOne) {
    CPLCTypeLIB& lib = const_cast<CPLCTypeLIB&>(Library());
    PlcProjectSettings settings;
    settings.compilerLevel = 1;
    lib.SetActiveProject(settings);
    DWORD value = 0;
    // The bit argument is an input here as well as an output, so its value before the call decides
    // the result.
    BYTE odd = 1, even = 2;
    EXPECT_EQ(lib.CheckAddress(1, odd, value, CString("100"), 0, 2, 0), -36);
    // With 0 as the first argument the check is lenient and the odd bit value passes even at
    // compiler level 1.
    EXPECT_EQ(lib.CheckAddress(0, odd, value, CString("100"), 0, 2, 0), 1);
    EXPECT_EQ(lib.CheckAddress(1, even, value, CString("100"), 0, 2, 0), 1);
    EXPECT_EQ(even, 2);  // a word device leaves the bit as it was
    settings.compilerLevel = 0;
    lib.SetActiveProject(settings);
    EXPECT_EQ(lib.CheckAddress(1, odd, value, CString("100"), 0, 2, 0), 1);
}

TEST(AddressChecks, OnlyTheStrictCheckRefusesATextThatIsNoNumberOfTheRadix) {
    struct Case {
        const char* text;
        WORD code;
        DWORD read;  // the value the lenient reading takes
        WORD addressMode = 0;
    };
    // Lenient reading stops at the first character that is no digit: 7g gives 7 and octal 18 gives
    // 1, while a leading blank gives 0. Texts of several parts are read part by part, so 127x3
    // keeps 127 * 64 and its second part x3 counts as 0. The leading x of x1234 is an exception
    // and counts as 8.
    const Case cases[] = {
        {"ZZ%s%n", 1, 0},    {"", 1, 0},          {" 12", 1, 0},       {"12 ", 1, 12},
        {"7g", 4, 7},        {"18", 5, 1},        {"127x3", 7, 127 * 64}, {"x1234", 9, 8 * 4096 + 1234},
        {"12x3", 20, 12},    {"12G", 21, 18},     {"x#100", 1, 100, 1}, {"#100", 1, 100, 1},
    };
    CPLCTypeLIB& lib = const_cast<CPLCTypeLIB&>(Library());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlcProjectSettings settings;
        settings.addressMode = c.addressMode;
        lib.SetActiveProject(settings);
        BYTE bit = 0;
        DWORD value = 0;
        EXPECT_EQ(lib.CheckAddress(1, bit, value, CString(c.text), 0, c.code, 0), -36);
        ASSERT_EQ(lib.CheckAddress(0, bit, value, CString(c.text), 0, c.code, 0), 1);
        // The top byte is masked off, so the station taken from a text such as x#100 is not pinned
        // down here.
        EXPECT_EQ(value & 0x00FFFFFF, c.read);
    }
}

TEST(AddressChecks, FormattingOutsideTheTable) {
    CPLCTypeLIB& lib = const_cast<CPLCTypeLIB&>(Library());
    lib.SetActiveProject(PlcProjectSettings{});
    CString text("kept");
    // A slot past the table and the device code 255 both give 1 and leave the text alone, so a
    // result of 1 does not prove that something was printed.
    EXPECT_EQ(lib.FormatAddress(0, 1, text, 200, 1), 1);
    EXPECT_EQ(lib.FormatAddress(0, 1, text, 0, 255), 1);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(lib.FormatAddress(0, 1, text, 0, 99), -32);
    // Both parts of this radix are 1-based, so value 0 prints as 001 and 001.
    EXPECT_EQ(lib.FormatAddress(0, 0, text, 0, 6), 1);
    EXPECT_EQ(text, "001001");
}

}  // namespace
