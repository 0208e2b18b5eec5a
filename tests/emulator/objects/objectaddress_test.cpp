// The largest addresses an object file can hold (up to 0x7FFFFFFF in the
// standard address mode) through the objects that compute with them: the
// bit objects' station-bit check on a touch and the monitors' address search.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

using ObjectAddressTest = PlcObjectFixture;

TEST_F(ObjectAddressTest, LargestAddressesAreWrittenAndSearchedWithoutOverflow) {
  for (DWORD address : {0x10000000u, 0x40000000u, 0x7FFFFFF0u, 0x7FFFFFFFu}) {
    SCOPED_TRACE(address);
    Restart();
    Start({{"SB", Lamp(0, 0, 9, 9, kPlc, 15, address, 2, 1, 0xFFFF)},
           {"TS", Switch(10, 0, 19, 9, kPlc, 15, address, 15, address, 3, 0)},
           {"WL", Lamp(20, 0, 29, 9, kPlc, 3, address, 0, 3, 0xFFFF)}});
    AnswerReads();
    Touch(5, 5);
    Release(5, 5);
    Touch(15, 5);
    Release(15, 5);
    ASSERT_GE(link.queued.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(link.queued[i].stRequest.nAddress, INT(address)) << i;
      EXPECT_EQ(link.queued[i].stRequest.nCount, 15) << i;
    }

    // A bit number past what a search range names matches no range; a word
    // range running past the largest address ends there.
    for (INT index : {0, 1}) {
      EXPECT_EQ(Search(index, kPlc, 0, 0, INT_MAX), (std::pair<std::string, std::string>{})) << index;
    }
    const INT last = IndexedAddress(INT(address), 2);
    EXPECT_NE(Search(2, kPlc, 1, last, last).first, "");
    EXPECT_NE(Search(2, kPlc, 1, INT(address), INT(address)).first, "");
    EXPECT_EQ(Search(2, kPlc, 1, 0, INT(address) - 1).first, "");
  }
}

}  // namespace
