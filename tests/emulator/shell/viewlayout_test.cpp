// The emulator window's layout and texts, the data-change ring, the
// simulated memory helpers, the settings of Kovani.ini and the boot-ROM
// notices.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "emulator/comm/plctypetable.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/shell/emulatorswitches.h"
#include "emulator/shell/mainframe.h"
#include "emulator/shell/viewlayout.h"
#include "emulator/shell/viewservices.h"
#include "platform/base/profile.h"

using hmi::shell::ApplyOverlaySettings;
using hmi::shell::BezelModeOfSetting;
using hmi::shell::BezelOffsets;
using hmi::shell::BezelPictureName;
using hmi::shell::BootRomNotice;
using hmi::shell::BootRomUpdateCommand;
using hmi::shell::DataChangeEntry;
using hmi::shell::DataChangeRing;
using hmi::shell::DefaultEmulatorSettings;
using hmi::shell::EmulatorSettings;
using hmi::shell::FindAddressTypeIndex;
using hmi::shell::GetSimulatedWord;
using hmi::shell::ObjectTypeDisplayName;
using hmi::shell::PanelPoint;
using hmi::shell::PlainWindowTitle;
using hmi::shell::ReadEmulatorSettings;
using hmi::shell::ReadSetting;
using hmi::shell::ScreenClassOf;
using hmi::shell::SetSimulatedBit;
using hmi::shell::ViewModeOf;
using hmi::shell::WriteEmulatorSettings;
using hmi::shell::kDataChangeRingSize;
using hmi::shell::kDataChangeValues;
using hmi::shell::kScreenClass320;
using hmi::shell::kScreenClass480;
using hmi::shell::kScreenClass640;
using hmi::shell::kScreenClassOther;

TEST(ViewLayout, ScreenClassesBezelPicturesAndPointMapping) {
  EXPECT_EQ(ScreenClassOf(640, 480), kScreenClass640);
  // Portrait and landscape share a class: 480 by 640 counts as 640 by 480.
  EXPECT_EQ(ScreenClassOf(480, 640), kScreenClass640);
  EXPECT_EQ(ScreenClassOf(320, 240), kScreenClass320);
  EXPECT_EQ(ScreenClassOf(320, 234), kScreenClass320);
  EXPECT_EQ(ScreenClassOf(480, 272), kScreenClass480);
  EXPECT_EQ(ScreenClassOf(16, 16), kScreenClassOther);
  EXPECT_EQ(BezelPictureName(kScreenClass640, false), "HX70.bmp");
  EXPECT_EQ(BezelPictureName(kScreenClass320, true), "HX72p.bmp");
  EXPECT_EQ(BezelPictureName(kScreenClass480, false), "HX75.bmp");
  EXPECT_EQ(BezelPictureName(kScreenClassOther, false), "");
  // The picture's surplus is split evenly: (761 - 640) / 2 and (601 - 480) / 2 are both 60.5 and
  // become 60.
  EXPECT_EQ(BezelOffsets(761, 601, 640, 480), CPoint(60, 60));   // halves toward zero
  EXPECT_EQ(BezelOffsets(640, 480, 640, 480), CPoint(0, 0));
  // A picture narrower or lower than the screen has no place for it.
  EXPECT_EQ(BezelOffsets(639, 600, 640, 480), std::nullopt);
  EXPECT_EQ(BezelOffsets(760, 479, 640, 480), std::nullopt);
  // A 320 x 240 panel in the plain window: client (160, 120) is the panel's (0, 0).
  EXPECT_EQ(PanelPoint(CPoint(160, 120), false, kScreenClass320, CPoint()), CPoint(0, 0));
  // A panel of the 640 class fills the plain window, so the point passes unchanged, unlike the 320
  // class with its shift of (160, 120).
  EXPECT_EQ(PanelPoint(CPoint(160, 120), false, kScreenClass640, CPoint()), CPoint(160, 120));
  // With a bezel the given offset alone is taken off, 70 - 50 = 20 and 65 - 40 = 25; the plain
  // window's shift for the 320 class doesn't apply.
  EXPECT_EQ(PanelPoint(CPoint(70, 65), true, kScreenClass320, CPoint(50, 40)), CPoint(20, 25));
  // A true first argument gives mode 0 even at 1280 by 1024, a size that gives mode 2 without it.
  EXPECT_EQ(ViewModeOf(true, 1280, 1024), 0);
  EXPECT_EQ(ViewModeOf(false, 640, 480), 0);
  EXPECT_EQ(ViewModeOf(false, 800, 600), 1);
  EXPECT_EQ(ViewModeOf(false, 1280, 1024), 2);
}

TEST(ViewLayout, TitlesByPortAndLink) {
  struct Case {
    INT port;
    BYTE mode;
    const char* tail;
  };
  // Port 0 is shown as COM 1 and port 1 as COM 2, and only in the on-line texts. Mode 10 is
  // off-line. Ports 2 and 5 add nothing after the file name.
  const Case cases[] = {
      {0, 10, "    -   off-line"}, {0, 0, "    -  COM 1 -  on-line"}, {1, 10, "    -   offl-ine"},
      {1, 20, "    -  COM 2 -  onl-ine"}, {2, 10, ""}, {5, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlainWindowTitle("Orvix  2.1", "a.qob", c.port, c.mode), std::string("Orvix  2.1   -   a.qob") + c.tail);
}

TEST(ViewLayout, BootRomCommandsNoticesAndTypeNames) {
  EXPECT_EQ(BootRomUpdateCommand(0), "Kovani.exe -m8 -fHX70T.axf");
  EXPECT_EQ(BootRomUpdateCommand(4), "Kovani.exe -m8 -fHX72L.axf");
  // An index without a boot-ROM file gives an empty command, not a null or a default one.
  EXPECT_EQ(BootRomUpdateCommand(5), "");
  // Starts false, so the check after notice 0 proves that the call set it. Notice 3 then has to
  // write false over that true: the flag is written in both directions.
  bool popOut = false;
  EXPECT_STREQ(BootRomNotice(0, &popOut), "*** Old Version Of BootRom ***");
  EXPECT_TRUE(popOut);
  EXPECT_STREQ(BootRomNotice(2, &popOut), "*** Please Update BootRom ***");
  EXPECT_STREQ(BootRomNotice(3, &popOut), "BootRom B1.5 Or Later Required");
  EXPECT_FALSE(popOut);   // the fourth without the pop-out border
  EXPECT_STREQ(ObjectTypeDisplayName(6), "Bitlamp");
  EXPECT_STREQ(ObjectTypeDisplayName(19), "Indirect Window");
  EXPECT_STREQ(ObjectTypeDisplayName(48), "XyPlotDisplay");
  // Types without a name, and numbers outside the table, give an empty string rather than null, so
  // the result can be printed as it is.
  EXPECT_STREQ(ObjectTypeDisplayName(22), "");
  EXPECT_STREQ(ObjectTypeDisplayName(-1), "");
}

TEST(DataChanges, KeptOnlyForOpenMonitorsUpTo500WithTheirWords) {
  DataChangeRing ring;
  DataChangeEntry word;
  word.wDeviceType = 9;
  word.bCount = 60;   // more than the entry holds: 50 words
  // The index wraps at the array's size, so values 50 to 59 overwrite slots 0 to 9, while slot 49
  // still holds 49. The check on slot 49 further down thus shows that the last word was kept.
  for (int i = 0; i < 60; ++i) word.awValues[i % kDataChangeValues] = WORD(i);
  // The second argument is the number of open Data Monitors; with 0 the change is dropped.
  ring.Post(word, 0);
  EXPECT_EQ(ring.Count(), 0);   // no Data Monitor open
  // One post more than the ring holds. The address numbers the posts, so the flushed entries show
  // which one was lost.
  for (int i = 0; i < 501; ++i) {
    word.nAddress = i;
    ring.Post(word, 1);
  }
  EXPECT_EQ(ring.Count(), kDataChangeRingSize);
  DataChangeEntry bit;
  bit.wDeviceType = 2;
  bit.bCount = 5;
  bit.awValues[0] = 1;
  bit.awValues[1] = 77;   // a bit device keeps one word
  std::vector<DataChangeEntry> seen;
  ring.Flush([&](const DataChangeEntry& e) { seen.push_back(e); });
  ASSERT_EQ(seen.size(), 500u);
  EXPECT_EQ(seen.front().nAddress, 0);
  // A full ring refuses the new entry and keeps the old ones: address 500 is missing, address 0 is
  // still there.
  EXPECT_EQ(seen.back().nAddress, 499);
  EXPECT_EQ(seen.front().awValues[49], 49);
  ring.Post(bit, 1);
  seen.clear();
  ring.Flush([&](const DataChangeEntry& e) { seen.push_back(e); });
  // One entry only, so the earlier Flush emptied the ring and made room for new posts.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].awValues[0], 1);
  EXPECT_EQ(seen[0].awValues[1], 0);
}

TEST(SimulatedMemory, BoundedWordsAndBits) {
  std::vector<WORD> memory(4, 0);
  hmi::plctype::AddressTypeRecord record;
  record.typeId = 9;
  // The record points into the vector's buffer and doesn't own it. The vector must not grow while
  // the table refers to it, and the table is cleared at the end before the vector goes.
  record.pSimulated = memory.data();
  record.nSimulatedSize = 4;
  g_astAddressTypes[0] = record;
  g_astAddressTypes[1].typeId = 9;
  g_nAddressTypeCount = 2;
  // Both table entries have type id 9; the first match wins.
  EXPECT_EQ(FindAddressTypeIndex(9), 0);
  EXPECT_EQ(FindAddressTypeIndex(3), -1);
  EXPECT_EQ(GetSimulatedWord(&record, 3), memory.data() + 3);
  EXPECT_EQ(GetSimulatedWord(&record, 4), nullptr);
  EXPECT_EQ(GetSimulatedWord(&record, -1), nullptr);
  // The second entry was given no simulated memory, so even index 0 yields null.
  EXPECT_EQ(GetSimulatedWord(&g_astAddressTypes[1], 0), nullptr);
  memory[1] = 0x00F0;
  SetSimulatedBit(&record, 1, 0, 3);    // lowest bit of the value
  SetSimulatedBit(&record, 1, 4, 0);
  SetSimulatedBit(&record, 1, 16, 1);   // no bit 16
  SetSimulatedBit(&record, 9, 0, 1);    // outside the memory
  // From 0x00F0, value 3 has its lowest bit set and turns bit 0 on (0x00F1), then value 0 turns
  // bit 4 off (0x00E1). The calls for bit 16 and for word 9 leave the memory as it is.
  EXPECT_EQ(memory[1], 0x00E1);
  // The address table is global, so it is emptied for the tests that follow in the same process.
  g_astAddressTypes[0] = {};
  g_astAddressTypes[1] = {};
  g_nAddressTypeCount = 0;
}

TEST(EmulatorSettings, FlagsAreZeroOnlyForExactlyZeroAndWrittenInOrder) {
  EXPECT_EQ(BezelModeOfSetting("0"), 0);
  // The text is compared whole, not read as a number: an empty text or a leading blank already
  // counts as 1.
  for (const char* text : {"1", "2", "yes", "", " 0"}) EXPECT_EQ(BezelModeOfSetting(text), 1) << text;
  WritePrivateProfileString("EMULATOR", "m_offline_write", "0", "Kovani.ini");
  WritePrivateProfileString("EMULATOR", "bit_lamp", "yes", "Kovani.ini");
  WritePrivateProfileString("EMULATOR", "meter", "0", "Kovani.ini");
  EmulatorSettings settings = ReadEmulatorSettings();
  EXPECT_EQ(settings.Get("m_offline_write"), 0);
  EXPECT_EQ(settings.Get("bit_lamp"), 1);
  EXPECT_EQ(settings.Get("meter"), 0);
  // This key hasn't been written by the test, so the value is the default.
  EXPECT_EQ(settings.Get("all_object"), 0);
  EXPECT_STREQ(settings.aFlags.front().pszKey, "m_offline_write");
  EXPECT_STREQ(settings.aFlags.back().pszKey, "event_display");
  settings.Set("all_object", 1);
  WriteEmulatorSettings(0, settings);
  // The fallback is the opposite of the expected value in these three checks, so a key that wasn't
  // written can't pass. The lamp's "yes" comes back as "1", since flags are written in their 0 or
  // 1 form.
  EXPECT_EQ(ReadSetting("EMULATOR", "MODE", "1"), "0");
  EXPECT_EQ(ReadSetting("EMULATOR", "all_object", "0"), "1");
  EXPECT_EQ(ReadSetting("EMULATOR", "bit_lamp", "0"), "1");
  ApplyOverlaySettings(settings);
  EXPECT_EQ(g_stOverlaySettings.bAllObjects, 1);
  // The overlay flags are indexed by object type, so the bit_lamp key ends up at type 6.
  EXPECT_EQ(g_stOverlaySettings.abType[6], 1);   // bit lamps
  // The overlay settings are global; the defaults are put back so that later tests don't see these
  // flags.
  ApplyOverlaySettings(DefaultEmulatorSettings());
}
