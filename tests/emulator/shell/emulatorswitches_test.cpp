// The launcher's command line as the emulator reads it, and the bezel switch.
#include <gtest/gtest.h>

#include <string>

#include "emulator/shell/emulatorswitches.h"

using hmi::shell::EmulatorSwitches;
using hmi::shell::ParseSwitches;

namespace {

// One row: the line given to ParseSwitches, the return value wanted, then the fields wanted
// afterwards. A station of -1 goes with lines that carry no -s.
struct SwitchCase {
  const char* line;
  BOOL ok;
  BYTE mode;
  INT port;
  INT baud;
  INT station;
  const char* path;
};

}  // namespace

// A wanted number need not be the character typed: -ma wants 10, -md 20 and -mi 18, -mx and -cZ
// want 0, and -b9 wants 2. A bare -f still succeeds with an empty path, while the same line
// without -f fails.
TEST(EmulatorSwitches, CommandLineTable) {
  const SwitchCase cases[] = {
      {" -ma -c0 -b4 -f/tmp/p/run.qob", TRUE, 10, 0, 4, -1, "/tmp/p/run.qob"},
      {" -mx -cZ -b2 -fa.qob", TRUE, 0, 0, 2, -1, "a.qob"},
      {" -m1 -c3 -b9 -fa.qob", TRUE, 1, 3, 2, -1, "a.qob"},
      {" -md -c9 -b0 -fa.qob", TRUE, 20, 9, 0, -1, "a.qob"},
      {" -mi -c1 -b3 -fa.qob", TRUE, 18, 1, 3, -1, "a.qob"},
      {" -m2 -c1 -b1 -s12 -f a.qob", TRUE, 2, 1, 1, 12, " a.qob"},
      // A path ends at the next blank followed by '-', trailing blanks
      // removed; a '-' inside a name stays; switches in any order.
      {" -f/tmp/my dir -x/run.qob -ma -c0 -b4", TRUE, 10, 0, 4, -1, "/tmp/my dir"},
      {" -ma -c0 -b4 -f/home/ann/plant-2/run-1.qob", TRUE, 10, 0, 4, -1, "/home/ann/plant-2/run-1.qob"},
      {" -ma -c0 -b4 -fC:\\Work\\Plant.qob  -s3  ", TRUE, 10, 0, 4, 3, "C:\\Work\\Plant.qob"},
      {" -ma -c0 -b4 -f", TRUE, 10, 0, 4, -1, ""},
      {" -ma -c0 -b4", FALSE, 10, 0, 4, -1, ""},
      {" -c0 -b4 -fa.qob", FALSE, 255, 1, 2, -1, ""},
      {"", FALSE, 255, 1, 2, -1, ""},
  };
  for (const SwitchCase& c : cases) {
    EmulatorSwitches s;
    EXPECT_EQ(ParseSwitches(c.line, s), c.ok) << c.line;
    EXPECT_EQ(s.bLinkMode, c.mode) << c.line;
    // A line without -m wants mode 255, and its checks end here, so the port, baud, station and
    // path columns of those rows are not compared.
    if (c.mode == 255) continue;
    EXPECT_EQ(s.nPortIndex, c.port) << c.line;
    EXPECT_EQ(s.nBaudCode, c.baud) << c.line;
    EXPECT_EQ(s.nStation, c.station) << c.line;
    EXPECT_STREQ(s.szPath, c.path) << c.line;
  }
}

TEST(EmulatorSwitches, OverlongPathStaysInsideItsField) {
  // The path is cut to kObjectPathSize - 1 characters, which leaves room for the terminating null,
  // and the call still returns TRUE.
  const std::string line = " -ma -c0 -b4 -f" + std::string(5000, 'p');
  EmulatorSwitches s;
  EXPECT_TRUE(ParseSwitches(line.c_str(), s));
  EXPECT_EQ(std::string(s.szPath), std::string(hmi::shell::kObjectPathSize - 1, 'p'));
}

// The setting counts as text, not as a number: "00" and the empty string give 1 just as "yes"
// does.
TEST(EmulatorSwitches, BezelModeIsOffOnlyForZero) {
  EXPECT_EQ(hmi::shell::BezelModeOfSetting("0"), 0);
  for (const char* text : {"1", "2", "yes", "", "00"}) EXPECT_EQ(hmi::shell::BezelModeOfSetting(text), 1) << text;
}
