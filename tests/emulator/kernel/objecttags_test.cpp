/*
 * Checks the lookup from a two-letter record tag to the record's size, which is returned, and its
 * object type, which is written through a pointer. Known tags are compared row by row; unknown
 * ones must halt the kernel and raise a system message.
 */
#include <gtest/gtest.h>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/objecttags.h"
#include "tests/emulator/kernel/kernelfixture.h"

namespace {

using ObjectTagsTest = KernelFixture;

// The first letter becomes the low byte: "DW" gives 0x5744.
WORD Tag(const char* t) { return WORD(BYTE(t[0]) | BYTE(t[1]) << 8); }

TEST_F(ObjectTagsTest, EveryRecordTagHasItsSizeAndType) {
  // Types are not unique: AL and ED share 21. "0Z" has its own tag value as type, '0' being 0x30
  // and 'Z' 0x5A.
  const struct {
    const char* tag;
    INT size;
    SHORT type;
  } rows[] = {
      {"DW", 16, 1},  {"SP", 12, 2},  {"TX", 2, 3},   {"BP", 12, 4},  {"SC", 12, 5},  {"BL", 22, 6},
      {"WL", 22, 7},  {"SB", 22, 8},  {"SW", 26, 9},  {"TS", 28, 10}, {"MS", 28, 11}, {"FK", 18, 12},
      {"NI", 46, 13}, {"ND", 36, 14}, {"AI", 26, 15}, {"AD", 16, 16}, {"MV", 30, 17}, {"AN", 24, 18},
      {"WP", 16, 19}, {"WC", 16, 20}, {"AL", 16, 21}, {"ED", 30, 21}, {"DL", 18, 22}, {"TD", 18, 23},
      {"XY", 18, 23}, {"BG", 32, 24}, {"MD", 22, 25}, {"AB", 10, 26}, {"RP", 24, 27}, {"AS", 10, 29},
      {"EL", 14, 29}, {"RC", 8, 30},  {"DF", 16, 32}, {"WA", 10, 33}, {"SM", 2, 34},  {"BT", 14, 35},
      {"RT", 8, 36},  {"PT", 8, 37},  {"LT", 8, 38},  {"MC", 8, 39},  {"MA", 8, 40},  {"0Z", 2, 0x5A30},
      {"MW", 12, 43}, {"CM", 9, 44},  {"NE", 50, 45}, {"AE", 30, 46}, {"DX", 18, 47},
  };
  for (const auto& row : rows) {
    // No row has type -1, so a lookup that leaves the type unwritten fails.
    SHORT type = -1;
    EXPECT_EQ(ObjectTagToType(Tag(row.tag), &type), row.size) << row.tag;
    EXPECT_EQ(type, row.type) << row.tag;
  }
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(KernelHalted, 0);
}

TEST_F(ObjectTagsTest, UnknownTagHaltsTheKernel) {
  // "dw" shows that case matters.
  for (const char* tag : {"WI", "HA", "dw", "\0\0"}) {
    raised.clear();
    // Cleared for each tag, or the first halt would satisfy the later checks.
    KernelHalted = 0;
    SHORT type = 0;
    ObjectTagToType(Tag(tag), &type);
    EXPECT_EQ(type, SHORT(Tag(tag))) << tag;
    EXPECT_EQ(KernelHalted, 1) << tag;
    EXPECT_EQ(raised, (std::vector<std::pair<INT, INT>>{{10007, 0}})) << tag;
  }
}

}  // namespace
