// Reading PLC type texts into the library, and the lookups over it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/libraries/plctypelib.h"
#include "editor/model/buildprofile.h"
#include "platform/test/test_env.h"
#include "plctypetext.h"

using plctest::Block;
using plctest::Fields;
using plctest::File;
using plctest::ParseText;
using plctest::Row;

namespace {

std::unique_ptr<CPLCTypeLIB> Parsed(const std::string& text) {
    auto lib = std::make_unique<CPLCTypeLIB>();
    ParseText(*lib, text);
    return lib;
}

// Rows are counted from 1 in an ordinary block. Row 0 stays free, with the name ? and kind 2, and
// lookups by row number must allow for it.
TEST(PlcTypeFile, FirstRowLandsInRowOneAndHeaderFieldsAreKept) {
    auto lib = Parsed(File({Block({"7", "Test PLC", "test.bin", "Orvix.exe", "0"},
                                  {Row("B", "X0", "3", "D", "D"), Row("W", "D0", "4")})}));
    EXPECT_EQ(lib->m_plcCount, 1);
    EXPECT_EQ(lib->GetPLCId(0), 7);
    EXPECT_EQ(lib->GetPLCName(0), "Test PLC");
    EXPECT_EQ(lib->m_driverBinaries[0], "test.bin");
    EXPECT_EQ(lib->GetDeviceKind(0, 0), 2);
    EXPECT_EQ(lib->GetDeviceName(0, 0), "?");
    EXPECT_EQ(lib->GetDeviceName(0, 1), "X0");
    EXPECT_EQ(lib->GetDeviceKind(0, 1), 0);
    EXPECT_EQ(lib->GetDeviceName(0, 2), "D0");
    EXPECT_EQ(lib->GetDeviceKind(0, 2), 1);
    // FindDeviceIndex takes a device code and gives back a row number: code 4 belongs to D0 in row
    // 2.
    EXPECT_EQ(lib->FindDeviceIndex(0, 4), 2);
    EXPECT_EQ(lib->m_deviceMax[0][2], 9999u);
}

TEST(PlcTypeFile, OnlyExactEndStopsTheScan) {
    const std::string second = Block({"2", "Second"}, {Row("W", "D", "1")});
    // "end" is an ordinary field: the scan goes on to the second block.
    auto lower = Parsed(Block({"1", "First"}, {Row("W", "end", "1")}) + "\r\n" + second);
    EXPECT_EQ(lower->m_plcCount, 2);
    EXPECT_EQ(lower->GetDeviceName(0, 1), "end");
    // "End" as a row field or as a header field ends the whole text there.
    auto inRow = Parsed(Block({"1", "First"}, {Row("W", "End", "1")}) + "\r\n" + second);
    EXPECT_EQ(inRow->m_plcCount, 1);
    EXPECT_EQ(inRow->GetPLCName(1), "");
    // Here End stands where the id of the next block would be, so the block after it is not
    // counted.
    auto inHeader = Parsed(Block({"1", "First"}, {Row("W", "D", "1")}) + "\r\n\"End\"\r\n" + second);
    EXPECT_EQ(inHeader->m_plcCount, 1);
}

TEST(PlcTypeFile, SemicolonInsideQuotesSwitchesTheSection) {
    // The ';' inside the header's second field opens the rows; the field's
    // text "W" becomes the kind of row 0, and the next fields fill that row.
    auto lib = Parsed("\"5\",\"W;\",\"LW\",\"8\",\"D\",\"99\"\r\n\"End\"\r\n");
    EXPECT_EQ(lib->GetPLCId(0), 5);
    EXPECT_EQ(lib->GetPLCName(0), "");
    // No line end separates the ';' from these fields, and they land in row 0; blocks whose header
    // line ends after the ';' start at row 1.
    EXPECT_EQ(lib->FindDeviceIndex(0, 8), 0);
    EXPECT_EQ(lib->GetDeviceName(0, 0), "LW");
    EXPECT_EQ(lib->GetDeviceKind(0, 0), 1);
}

TEST(PlcTypeFile, LetterTables) {
    struct Case {
        std::string kind, radix, format;
        int wantKind, wantRadix, wantFormat;
    };
    // Letters match in either case. A radix that is not listed, such as Z, Q3 or an empty one,
    // falls back to 3. Format letters depend on the kind: D is 0 for a bit device and 2 for a word
    // device. Unlisted formats become 3 for bits and 0 for words, and the unknown kind X takes its
    // format from the word table.
    const std::vector<Case> cases = {
        {"B", "D", "D", 0, 0, 0},  {"b", "h", "H", 0, 1, 1},  {"B", "O", "o", 0, 2, 2},  {"B", "T", "R", 0, 4, 5},
        {"B", "K", "P", 0, 6, 7},  {"B", "U", "N", 0, 8, 3},  {"B", "Q1", "F", 0, 9, 3}, {"B", "q2", "x", 0, 10, 3},
        {"W", "Q", "W", 1, 3, 1},  {"w", "Q3", "D", 1, 3, 2}, {"W", "Z", "F", 1, 3, 3},  {"W", "", "E", 1, 3, 4},
        {"W", "D", "B", 1, 0, 0},  {"W", "D", "R", 1, 0, 0},  {"X", "D", "D", 2, 0, 2},
    };
    std::vector<Fields> rows;
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back(Row(cases[i].kind, "R" + std::to_string(i), std::to_string(i), cases[i].radix, cases[i].format));
    auto lib = Parsed(File({Block({"1", "Letters"}, rows)}));
    for (size_t i = 0; i < cases.size(); ++i) {
        // Case i sits one row further down because row 0 is free.
        const int row = int(i) + 1;
        EXPECT_EQ(lib->m_deviceKinds[0][row], cases[i].wantKind) << "row " << row;
        EXPECT_EQ(lib->m_deviceRadix[0][row], cases[i].wantRadix) << "row " << row;
        EXPECT_EQ(lib->m_deviceFormats[0][row], cases[i].wantFormat) << "row " << row;
    }
}

TEST(PlcTypeFile, NumbersFieldsAndRowsAtTheEdges) {
    std::string longName(120, 'n');
    // The code 65544 is 65536 + 8, so 8 is left in 16 bits. The minimum x12 does not start with a
    // digit and reads as 0, while the blanks and the plus sign before 7 are accepted.
    std::string text = "\"1\",\"Edges\";\r\n"
                       "\"W\",\"" + longName + "\",\"65544\",\"D\",\"4294967295\",\"x12\",\"W\",\"-3\",\"  +7\"\r\n"
                       // A tenth field on a line is the kind letter of the same row.
                       "\"W\",\"Twice\",\"2\",\"D\",\"1\",\"0\",\"W\",\"0\",\"0\",\"B\";\r\n\"End\"";
    auto lib = Parsed(text);
    EXPECT_EQ(lib->m_deviceNames[0][1], CString(longName.substr(0, CPLCTypeLIB::kFieldMax)));
    EXPECT_EQ(lib->m_deviceCodes[0][1], 8);  // cut to 16 bits
    EXPECT_EQ(lib->m_deviceMax[0][1], 0xFFFFFFFFu);
    EXPECT_EQ(lib->m_deviceMin[0][1], 0u);
    EXPECT_EQ(lib->m_deviceOffsets[0][1], -3);
    EXPECT_EQ(lib->m_deviceWordOffsets[0][1], 7);
    // The tenth field wraps round to the first column without starting a new row, so B replaces
    // the W read before it.
    EXPECT_EQ(lib->m_deviceKinds[0][2], 0);
    // Texts too short to hold a field add nothing.
    auto empty = Parsed("\"");
    EXPECT_EQ(empty->m_plcCount, 0);
}

TEST(PlcTypeFile, TheLastByteOfAPackageTextIsRead) {
    // There is no line end or End marker here: the closing quote is the very last byte, and a scan
    // that stopped one byte early would lose the driver name.
    auto lib = Parsed("\"9\",\"Tail\",\"tail.bin\"");
    EXPECT_EQ(lib->GetPLCId(0), 9);
    EXPECT_EQ(lib->m_driverBinaries[0], "tail.bin");
}

TEST(PlcTypeFile, RenamingTableIsExactAndAppliesToPackageTexts) {
    // The three names differ in case or suffix. The second is left as written because the match is
    // case-sensitive, and the third has an entry of its own.
    auto lib = Parsed(File({Block({"1", "Modbus RTU Extend V3"}, {Row("W", "D", "1")}),
                            Block({"2", "modbus rtu extend v3"}, {Row("W", "D", "1")}),
                            Block({"3", "Modbus RTU Extend V3[Aux]"}, {Row("W", "D", "1")})}));
    EXPECT_EQ(lib->GetPLCName(0), "MODBUS RTU Extend [PDS V3.00]");
    EXPECT_EQ(lib->GetPLCName(1), "modbus rtu extend v3");
    EXPECT_EQ(lib->GetPLCName(2), "MODBUS RTU Extend [AUX V3.00]");
}

TEST(PlcTypeFile, MissingFileGivesTheBuiltInTypeAndOneMessage) {
    CPLCTypeLIB lib;
    std::vector<std::string> shown;
    lib.SetErrorReporter([&](const CString& text, const CString& title) {
        EXPECT_EQ(title, "Fatal Error");
        shown.push_back(text.str());
    });
    std::string path = hmi::test::MakeTempDir("nofile") + "/PLCType.plb";
    // Source 0 reads from the path instead of from memory, so the data pointer is null and the
    // size 0. The folder is new and the file is not in it.
    lib.ParseTypeText(0, CString(path), nullptr, 0, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(path), std::string::npos);
    // The built-in type fills slot 0 without being counted, which is why the next type parsed
    // lands in that same slot.
    EXPECT_EQ(lib.m_plcCount, 0);
    EXPECT_EQ(lib.GetPLCName(0), "OMRON");
    EXPECT_EQ(lib.GetDeviceName(0, 0), "IR");
    EXPECT_EQ(lib.GetDeviceKind(0, 0), 0);
    EXPECT_EQ(lib.m_deviceMax[0][0], 999u);
    EXPECT_EQ(lib.GetDeviceName(0, 1), "DM");
    EXPECT_EQ(lib.GetDeviceKind(0, 1), 1);
    EXPECT_EQ(lib.GetDeviceFormat(0, 1), 3);
    // The built-in type has id 0 and is found by it, although a slot that was never filled also
    // holds 0 and is not found.
    EXPECT_EQ(lib.FindPLCIndexById(0, 0), 0);
    // A package type takes the slot over, without the built-in rows.
    ParseText(lib, Block({"33", "Package"}, {Row("W", "PW", "5")}), 1);
    EXPECT_EQ(lib.m_plcCount, 1);
    EXPECT_EQ(lib.GetPLCName(0), "Package");
    EXPECT_EQ(lib.GetDeviceName(0, 0), "?");
    // 255 means that no row has the code. Code 0 finding nothing shows that the free rows do not
    // answer to it.
    EXPECT_EQ(lib.FindDeviceIndex(0, 0), 255);
    EXPECT_EQ(lib.m_auxFlags[0], 1);
}

TEST(PlcTypeFile, BlocksBeyondTwoHundredAreIgnoredWhole) {
    std::vector<std::string> blocks;
    // Ids run from 1000 to 1200 and each block has a device named after its number, so the 201st
    // block can be traced by its id 1200 and by its device D200.
    for (int i = 0; i < 201; ++i)
        blocks.push_back(Block({std::to_string(1000 + i), "PLC " + std::to_string(i)}, {Row("W", "D" + std::to_string(i), "1")}));
    auto lib = Parsed(File(blocks));
    EXPECT_EQ(lib->m_plcCount, 200);
    EXPECT_EQ(lib->GetPLCName(199), "PLC 199");
    EXPECT_EQ(lib->FindPLCIndexById(1200, 0), -1);
    // Looks for the rows of the dropped block in each slot, since skipping the header alone could
    // let them spill into a type already read.
    for (int p = 0; p < 200; ++p) ASSERT_EQ(lib->FindDeviceCodeByName(WORD(p), "D200"), -1);
    // A full table refuses types from a later parse in the same way.
    ParseText(*lib, Block({"77", "Late package"}, {Row("W", "D", "1")}), 1);
    EXPECT_EQ(lib->m_plcCount, 200);
    EXPECT_EQ(lib->FindPLCIndexById(77, 0), -1);
}

// The older build holds 100 PLC types and keeps their names as written.
TEST(PlcTypeFile, TheOlderBuildHoldsAHundredTypesUnderTheFilesNames) {
    // The profile is not tied to a library object, so it has to be chosen before the library is
    // made and parsed.
    hmi::SelectBuild(hmi::kKaldorProfile);
    std::vector<std::string> blocks{Block({"1", "Modbus RTU Extend V3"}, {Row("W", "D", "1")})};
    // With the Modbus block this makes 101 types, and the last one, id 1100, is over the limit.
    for (int i = 1; i < 101; ++i)
        blocks.push_back(Block({std::to_string(1000 + i), "PLC " + std::to_string(i)}, {Row("W", "D", "1")}));
    auto lib = Parsed(File(blocks));
    // Switched back before the checks, so that the tests that run later do not inherit the smaller
    // limits.
    hmi::SelectBuild(hmi::kKaldor70Profile);
    EXPECT_EQ(lib->m_plcCount, 100);
    EXPECT_EQ(lib->GetPLCName(0), "Modbus RTU Extend V3");
    EXPECT_EQ(lib->GetPLCName(99), "PLC 99");
    EXPECT_EQ(lib->FindPLCIndexById(1100, 0), -1);
}

TEST(PlcTypeFile, TheRowThatWouldBeRow255StopsTheScan) {
    std::vector<Fields> rows;
    // The codes are taken modulo 250 to stay below 255, the value that stands for no device; the
    // names stay distinct.
    for (int i = 0; i < 260; ++i) rows.push_back(Row("W", "D" + std::to_string(i), std::to_string(i % 250)));
    auto lib = Parsed(File({Block({"1", "Long"}, rows), Block({"2", "After"}, {Row("W", "D", "1")})}));
    // D0 is in row 1, so D253 fills row 254 and D254 would need row 255, the index that means not
    // found. The scan ends there for the whole text, and the block After is lost too.
    EXPECT_EQ(lib->m_plcCount, 1);
    EXPECT_EQ(lib->GetDeviceName(0, 254), "D253");
}

class PlcLookups : public ::testing::Test {
protected:
    void SetUp() override {
        // Slot 0 holds X, D, Y, E and Odd in rows 1 to 5, with codes 0, 1, 300, 7 and 9. Slots 1
        // and 2 repeat the id 10; the second parse appends to the first, and its type differs by
        // the driver flag 1.
        ParseText(lib, File({Block({"10", "Main"}, {Row("B", "X", "0", "D", "D"), Row("W", "D", "1", "H", "D"),
                                                    Row("B", "Y", "300", "O", "O"), Row("W", "E", "7", "D", "E"),
                                                    {"W", "Odd", "9", "D", "9", "0", "W", "5", "6"}}),
                             Block({"10", "Aux"}, {Row("W", "A", "2")})}));
        ParseText(lib, Block({"10", "Aux pkg"}, {Row("W", "A", "2")}), 1);
    }
    CPLCTypeLIB lib;
};

TEST_F(PlcLookups, SlotsAndIds) {
    // Two slots have id 10 and flag 0, and the lower one is returned. With flag 1 both are passed
    // over and slot 2 is found.
    EXPECT_EQ(lib.FindPLCIndexById(10, 0), 0);
    EXPECT_EQ(lib.FindPLCIndexById(10, 1), 2);
    EXPECT_EQ(lib.FindPLCIndexById(11, 0), -1);
    // Never-filled slots hold id 0 but are not found.
    EXPECT_EQ(lib.FindPLCIndexById(0, 0), -1);
    // "No type" round-trips: an index out of range gives the id that finds none.
    EXPECT_EQ(lib.GetPLCId(0xFFFF), CPLCTypeLIB::kNoPlcId);
    // WORD(-1) is 0xFFFF, so a failed lookup can be passed on as an index and still finds nothing.
    EXPECT_EQ(lib.FindPLCIndexById(lib.GetPLCId(WORD(-1)), 1), -1);
    EXPECT_EQ(lib.GetPLCName(200), "");
    EXPECT_EQ(lib.GetPLCName(3), "");
}

TEST_F(PlcLookups, DevicesByRowCodeKindAndName) {
    // GetDeviceName and GetDeviceKind take a row number, while the format, radix and offset
    // lookups below take a device code.
    EXPECT_EQ(lib.GetDeviceName(0, 3), "Y");
    EXPECT_EQ(lib.GetDeviceName(0, 255), "?");
    EXPECT_EQ(lib.GetDeviceName(200, 1), "?");
    EXPECT_EQ(lib.GetDeviceKind(200, 1), 2);
    EXPECT_EQ(lib.FindDeviceIndex(0, 7), 4);
    EXPECT_EQ(lib.FindDeviceIndex(0, 255), 255);
    EXPECT_EQ(lib.FindDeviceIndex(0, 300), 255);  // codes above 254 are not looked up
    // The second argument counts from 0 among the devices of one kind: index 1 of the bit devices
    // is Y, and 300 - 256 = 44. Past the last device the result is 0, which is also the code of X,
    // so it cannot serve as an error value.
    EXPECT_EQ(lib.GetDeviceCodeByKindIndex(0, 1, 0), 44);  // code 300 as a byte
    EXPECT_EQ(lib.GetDeviceCodeByKindIndex(0, 2, 1), 9);
    EXPECT_EQ(lib.GetDeviceCodeByKindIndex(0, 5, 1), 0);
    // The reverse lookup: E is the second word device, so its index is 1, and asking for it among
    // the bit devices gives 255.
    EXPECT_EQ(lib.GetKindIndexOfDevice(0, 7, 1), 1);
    EXPECT_EQ(lib.GetKindIndexOfDevice(0, 7, 0), 255);
    EXPECT_EQ(lib.FindDeviceCodeByName(0, "E"), 7);
    EXPECT_EQ(lib.FindDeviceCodeByName(0, "e"), -1);
    EXPECT_EQ(lib.FindDeviceCodeByName(0, "?"), 0);  // free rows count
    // A bit device gives 0. For the word devices here format 2 gives 3 and format 4 gives 5, and
    // an unknown name gives 255.
    EXPECT_EQ(lib.GetDeviceDataType(0, "X"), 0);
    EXPECT_EQ(lib.GetDeviceDataType(0, "D"), 3);
    EXPECT_EQ(lib.GetDeviceDataType(0, "E"), 5);
    EXPECT_EQ(lib.GetDeviceDataType(0, "None"), 255);
    EXPECT_EQ(lib.GetDeviceFormat(0, 1), 2);
    // An unknown code gives 2, the same as the real format of code 1, so the result does not tell
    // whether the device exists.
    EXPECT_EQ(lib.GetDeviceFormat(0, 99), 2);
    EXPECT_EQ(lib.GetDeviceRadix(0, 1), 1);
    EXPECT_EQ(lib.GetDeviceRadixChecked(0, 1), 1);
    EXPECT_EQ(lib.GetDeviceRadixChecked(0, 3), 2);  // no row has code 3: row number 3's radix
    EXPECT_EQ(lib.GetDeviceRadixChecked(200, 1), 3);
    EXPECT_EQ(lib.GetDeviceOffset(0, 9), 5);
    EXPECT_EQ(lib.GetDeviceWordOffset(0, 9), 6);
    EXPECT_EQ(lib.GetDeviceOffset(200, 9), 0);
}

}  // namespace
