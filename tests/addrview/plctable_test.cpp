/*
 * Checks the path from PLC type text to displayed strings: one line is parsed into a record, whole
 * texts are parsed into a fixed-size table, and the table's entries are turned into column texts.
 * The single-row cases go through the full table parser too, by way of a helper that wraps a line
 * in a minimal block. The block tests cover how a block ends and what is counted once the table is
 * full. The last test loads the shipped data file, so its expected values have to follow changes
 * to that file.
 */
#include "addrview/plctable.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/plctypeline.h"
#include "platform/test/test_env.h"

using namespace hmi::adlon;
using hmi::plctype::CPlcTypeLine;
using hmi::plctype::PlcAddressRow;

namespace {

// Wraps one address row in a block of its own and returns a copy of the parsed entry. It adds the
// closing ';' itself, so callers pass the line without one.
AddressTypeEntry Row(const std::string& line) {
  PlcTable table;
  ParsePlcTypeText("\"1\",\"X\",\"x.bin\",\"s\";\r\n" + line + ";\r\n", table);
  EXPECT_EQ(table.plcCount, 1);
  EXPECT_EQ(table.plcs[0].addressTypeCount, 1);
  return table.plcs[0].types[0];
}

}  // namespace

TEST(PlcTypeRow, FieldsGoToTheRecord) {
  CPlcTypeLine line("\"W\",\"A long name of more than twenty-seven\",\"300\",\"Kx\",\"-5\",\" 7z\",\"WD\",\"3\",\"4\"");
  PlcAddressRow row;
  // Smaller than the name on purpose: this copy is cut to 7 characters and the terminator, while
  // the record keeps the first 27.
  char name[8];
  int typeId = 0;
  EXPECT_EQ(line.ParseAddressRow(typeId, name, sizeof name, row), hmi::plctype::kMoreRows);
  EXPECT_EQ(typeId, 300);
  // The record keeps only the low byte, 300 - 256 = 44, while the full number comes back through
  // typeId.
  EXPECT_EQ(row.typeId, 300 & 0xFF);
  EXPECT_EQ(row.kind, 1);
  EXPECT_STREQ(row.name, "A long name of more than tw");
  EXPECT_STREQ(name, "A long ");
  EXPECT_EQ(row.format[0], 'K');
  EXPECT_EQ(row.format[1], 'x');
  EXPECT_EQ(row.maximum, -5);
  // The field is " 7z": leading blanks are skipped and reading stops at the first character that
  // is not a digit.
  EXPECT_EQ(row.minimum, 7);
  EXPECT_EQ(row.bitLetter[0], 'W');
  EXPECT_EQ(row.offset, 3);
  EXPECT_EQ(row.wordOffset, 4);

  // Missing offsets read as 0; ';' inside a quoted field still ends the block.
  line.SetLine("\"B\",\"L;B\",\"0\",\"D\",\"9\",\"0\",\"N\"");
  // Set to 9 beforehand, so the zeros below prove that the parser writes missing offsets and does
  // not just leave them alone. The same call shows that a null name buffer is accepted when its
  // size is 0.
  row.offset = row.wordOffset = 9;
  EXPECT_EQ(line.ParseAddressRow(typeId, nullptr, 0, row), hmi::plctype::kLastRow);
  EXPECT_STREQ(row.name, "LB");
  EXPECT_EQ(row.kind, 0);
  EXPECT_EQ(row.offset, 0);
  EXPECT_EQ(row.wordOffset, 0);
}

TEST(AdlonRows, ColumnTextsByFormatAndLetter) {
  struct Case {
    const char* row;
    const char* bitWord;
    const char* format;
    const char* max;
    const char* min;
  };
  // Some values are packed. For T, 7951 is 31 * 256 + 15, and each part is shown plus one: 032 and
  // 016. For K, 8131 is 127 * 64 + 3, shown as 127 and 03, and the minimum reads 00000 even where
  // the row says 9. For bit letter D, 15 follows the maximum, so 2047 becomes 204715; a minimum of
  // 5 becomes 500, but 0 stays a single 0.
  const Case cases[] = {
      // T and K word types (0x1F0F = 7951, 0x1FC3 = 8131).
      {"\"W\",\"T\",\"20\",\"T\",\"7951\",\"0\",\"W\",\"0\"", "Word(PLC)", "ddd(ddd)", "032016", "001001"},
      {"\"W\",\"K\",\"21\",\"K\",\"8131\",\"9\",\"B\",\"0\"", "Byte(PLC)", "ddd(dd)", "12703", "00000"},
      {"\"W\",\"H\",\"22\",\"H\",\"255\",\"10\",\"D\",\"0\"", "DWord(PLC)", "hhh", "ff", "a"},
      {"\"W\",\"O\",\"23\",\"O\",\"8\",\"0\",\"Q\",\"0\"", "", "ooo", "10", "0"},
      // D bit types with D and R bit letters.
      {"\"B\",\"D\",\"2\",\"D\",\"2047\",\"0\",\"D\",\"0\"", "Bit(PLC)", "ddd(dd)", "204715", "0"},
      {"\"B\",\"D\",\"2\",\"D\",\"2047\",\"5\",\"D\",\"0\"", "Bit(PLC)", "ddd(dd)", "204715", "500"},
      {"\"B\",\"R\",\"3\",\"D\",\"4095\",\"0\",\"R\",\"0\"", "Bit(PLC)", "ddd(ddd)", "255255", "0"},
      {"\"B\",\"H\",\"4\",\"H\",\"31\",\"2\",\"H\",\"1\"", "Bit(PLC)", "hhh(h)", "1fe", "20"},
      {"\"B\",\"O\",\"5\",\"O\",\"9\",\"0\",\"O\",\"0\"", "Bit(PLC)", "ooo(o)", "117", "0"},
      {"\"B\",\"P\",\"6\",\"D\",\"9\",\"3\",\"P\",\"1\"", "Bit(PLC)", "ddd(oo)", "906", "003-1"},
      {"\"B\",\"N\",\"7\",\"D\",\"9999\",\"1\",\"N\",\"-1\"", "Bit(PLC)", "ddd", "9999", "1"},
      // HMI ids whatever the row says; id 9 is a PLC type.
      {"\"B\",\"LB\",\"8\",\"D\",\"9\",\"0\",\"N\"", "Bit(HMI)", "ddd", "9", "0"},
      {"\"W\",\"LW\",\"8\",\"D\",\"9\",\"0\",\"W\"", "Word(HMI)", "ddd", "9", "0"},
      {"\"W\",\"RW\",\"141\",\"D\",\"9\",\"0\",\"B\"", "Byte(HMI)", "ddd", "9", "0"},
      {"\"W\",\"IR\",\"9\",\"D\",\"9\",\"0\",\"W\"", "Word(PLC)", "ddd", "9", "0"},
      // A letter outside the lists adds nothing.
      {"\"W\",\"Z\",\"30\",\"Z\",\"9\",\"0\",\"W\"", "Word(PLC)", "", "", ""},
  };
  for (const Case& c : cases) {
    // Puts the row's text into any failure message, since the cases share the same checks.
    SCOPED_TRACE(c.row);
    AddressTypeEntry e = Row(c.row);
    EXPECT_EQ(BitWordText(e), c.bitWord);
    EXPECT_EQ(FormatText(e), c.format);
    EXPECT_EQ(MaxText(e), c.max);
    EXPECT_EQ(MinText(e), c.min);
  }
}

TEST(AdlonTable, BlocksEndAtSemicolonEndOrTheFileEnd) {
  PlcTable table;
  // First runs over a blank line and ends at ';', Second ends at a bare End line, and Third ends
  // with the text, which has no final line break. Third also uses plain line feeds, so both kinds
  // of line ending are covered.
  ParsePlcTypeText(
      "\"4\",\"First\",\"a.bin\",\"s\";\r\n"
      "\"B\",\"LB\",\"0\",\"D\",\"9\",\"0\",\"N\"\r\n"
      "\r\n"
      "\"W\",\"LW\",\"8\",\"D\",\"9\",\"0\",\"W\";\r\n"
      "\r\n"
      "End\r\n"
      "\"x\",\"Second\",\"b.bin\",\"s\";\r\n"
      "\"W\",\"D\",\"10\",\"D\",\"9\",\"0\",\"W\"\r\n"
      "End\r\n"
      "\"7\",\"dddddd\",\"c.bin\"\r\n"
      "\"9\",\"Third\",\"c.bin\"\n"
      "\"W\",\"D\",\"10\",\"D\",\"9\",\"0\",\"W\"\n"
      "\"W\",\"E\",\"11\",\"D\",\"9\",\"0\",\"W\"",
      table);
  ASSERT_EQ(table.plcCount, 3);
  EXPECT_EQ(table.plcs[0].plcId, 4);
  EXPECT_STREQ(table.plcs[0].plcName, "First");
  EXPECT_EQ(table.plcs[0].addressTypeCount, 2);
  EXPECT_STREQ(table.plcs[0].types[1].displayName, "LW");
  // The id "x" is not a number and becomes -1, but the block is still kept.
  EXPECT_EQ(table.plcs[1].plcId, -1);
  EXPECT_EQ(table.plcs[1].addressTypeCount, 1);
  // The "dddddd" header is skipped at block level; the file ends inside "Third".
  EXPECT_STREQ(table.plcs[2].plcName, "Third");
  EXPECT_EQ(table.plcs[2].addressTypeCount, 2);
  // Skipping the "dddddd" header is not a loss of capacity, so it is not counted.
  EXPECT_FALSE(table.overflow.Any());
}

TEST(AdlonTable, StopsAtItsCapacitiesAndCountsWhatItLeftOut) {
  std::string text;
  for (int p = 0; p < kMaxPlcs + 2; ++p) {
    text += "\"" + std::to_string(p) + "\",\"" + std::string(p == 0 ? 150 : 3, 'N') + "\",\"d\"\r\n";
    // The first PLC gets 5 rows too many, and the "last" row added below makes it 6. That row also
    // carries the ';' which closes the block, so the parser has to keep reading after the table is
    // full or the next PLC would be lost.
    const int rows = p == 0 ? kMaxAddressTypes + 5 : 1;
    for (int r = 0; r < rows; ++r) text += "\"W\",\"" + std::string(40, 'a') + "\",\"9\",\"D\",\"1\",\"0\",\"W\"\r\n";
    text += "\"W\",\"last\",\"9\",\"D\",\"1\",\"0\",\"W\";\r\n\r\n";
  }
  PlcTable table;
  ParsePlcTypeText(text, table);
  EXPECT_EQ(table.plcCount, kMaxPlcs);
  EXPECT_EQ(table.plcs[0].addressTypeCount, kMaxAddressTypes);
  EXPECT_EQ(std::string(table.plcs[0].plcName).size(), kPlcNameSize - 1);
  EXPECT_EQ(std::string(table.plcs[0].types[0].displayName).size(), kDisplayNameSize - 1);
  EXPECT_EQ(table.plcs[1].addressTypeCount, 2);
  EXPECT_EQ(table.overflow.plcsSkipped, 2);
  // Only the 6 rows of the first PLC count. The two PLCs left out have two rows each, and these
  // are not added.
  EXPECT_EQ(table.overflow.rowsSkipped, 6);
  EXPECT_TRUE(table.overflow.Any());
}

TEST(AdlonTable, ReadsTheShippedFile) {
  PlcTable table;
  // A file that cannot be opened gives false and an empty table, and the same table can then be
  // used for the next load.
  EXPECT_FALSE(LoadPlcTypeFile((hmi::test::TempRoot() + "/none.plb").c_str(), table));
  EXPECT_EQ(table.plcCount, 0);
  ASSERT_TRUE(LoadPlcTypeFile((hmi::test::SourceDir() + "/data/PLCTYpe.plb").c_str(), table));
  ASSERT_GE(table.plcCount, 2);
  EXPECT_EQ(table.plcs[0].plcId, 4);
  EXPECT_STREQ(table.plcs[0].plcName, "MODBUS RTU");
  EXPECT_EQ(table.plcs[0].addressTypeCount, 12);
  EXPECT_EQ(BitWordText(table.plcs[0].types[2]), "Bit(HMI)");  // RBI, id 120
  // The same pattern as 204715 in the row cases: 65535 followed by 15.
  EXPECT_EQ(MaxText(table.plcs[0].types[2]), "6553515");
}
