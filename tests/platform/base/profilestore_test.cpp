/*
 * Checks CProfileStore, which keeps an application's settings in one of two places, and
 * RegistryFile, the text format behind the first. After SetRegistryKey the values go with their
 * types to a .reg file under HMI_REGISTRY; without that call they go as plain text to an ini file
 * under HMI_WINDIR. So the key is set before the first read or write. The store tests work through
 * files on disk, while the RegistryFile tests parse text, edit it in memory and compare what is
 * written back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/profilestore.h"
#include "platform/base/registryfile.h"
#include "platform/test/costgrowth.h"
#include "platform/test/test_env.h"
#include "tests/support/longinputs.h"

namespace fs = std::filesystem;

namespace {

// Serves unchanged as the name of a folder in the store, with its dots, comma and blanks.
const char kCompany[] = "Arvelon Labs., Inc. Kaldor 70";

// Counts the direct entries, folders included. The iterator throws if the folder does not exist.
size_t FilesIn(const std::string& folder) {
  return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ProfileStore, RegistryValuesRoundTripWithTheirTypes) {
  std::vector<BYTE> state;
  // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) state.push_back(BYTE(b));
  // Gathers what a line-based format could trip over: blanks at both ends, backslashes, '=',
  // brackets, quotes, a line break and bytes above 0x7F.
  const std::string awkward = " C:\\Work\\a=b [x]; \"q\"\r\nnext\xD6\xD0 ";
  {
    // This store is gone before the next one is made, so the values read below have to come from
    // the file.
    CProfileStore store("Kaldor70");
    store.SetRegistryKey(kCompany);
    ASSERT_TRUE(store.UsesRegistry());
    ASSERT_TRUE(store.WriteProfileInt("Kaldor262", "GridXSpacing", 20));
    ASSERT_TRUE(store.WriteProfileInt("Kaldor262", "Persian", -1));
    ASSERT_TRUE(store.WriteProfileString("Kaldor262", "LastFileName", CString(awkward)));
    ASSERT_TRUE(store.WriteProfileBinary("Kaldor70-SCBar-0", "State", state.data(), UINT(state.size())));
    ASSERT_TRUE(store.WriteProfileBinary("Kaldor70-SCBar-0", "Empty", nullptr, 0));
    ASSERT_TRUE(store.WriteProfileInt("kaldor262", "gridxspacing", 25));  // same value, other spelling
  }
  CProfileStore store("Kaldor70");
  store.SetRegistryKey(kCompany);
  EXPECT_EQ(store.FilePath(), std::string(std::getenv("HMI_REGISTRY")) + "/" + kCompany + "/Kaldor70.reg");
  EXPECT_TRUE(fs::exists(store.FilePath()));
  EXPECT_EQ(store.GetProfileInt("KALDOR262", "GridXSpacing", 0), 25u);
  EXPECT_EQ(store.GetProfileInt("Kaldor262", "Persian", 0), UINT(-1));
  EXPECT_EQ(store.GetProfileString("Kaldor262", "lastfilename").str(), awkward);
  std::vector<BYTE> read;
  ASSERT_TRUE(store.GetProfileBinary("Kaldor70-SCBar-0", "State", read));
  EXPECT_EQ(read, state);
  EXPECT_TRUE(store.GetProfileBinary("Kaldor70-SCBar-0", "Empty", read));
  EXPECT_TRUE(read.empty());

  // Missing values and values of another type give the default.
  EXPECT_EQ(store.GetProfileInt("Kaldor262", "Missing", 135), 135u);
  // The type is stored with the value, so a string is not converted to a number, nor a number to a
  // string or bytes.
  EXPECT_EQ(store.GetProfileInt("Kaldor262", "LastFileName", 7), 7u);
  EXPECT_EQ(store.GetProfileString("Kaldor262", "GridXSpacing", "dflt"), "dflt");
  EXPECT_EQ(store.GetProfileString("Nowhere", "x"), "");
  EXPECT_FALSE(store.GetProfileBinary("Kaldor262", "GridXSpacing", read));

  // Deleting a value, then a section.
  ASSERT_TRUE(store.WriteProfileString("Kaldor262", "Persian", nullptr));
  EXPECT_EQ(store.GetProfileInt("Kaldor262", "Persian", 9), 9u);
  // Deleting Persian must leave the other values of its section in place.
  EXPECT_EQ(store.GetProfileInt("Kaldor262", "GridXSpacing", 0), 25u);
  // A null key deletes the whole section, here under another spelling; the check after it shows
  // that the other section survives.
  ASSERT_TRUE(store.WriteProfileString("KALDOR262", nullptr, nullptr));
  EXPECT_EQ(store.GetProfileInt("Kaldor262", "GridXSpacing", 0), 0u);
  EXPECT_TRUE(store.GetProfileBinary("Kaldor70-SCBar-0", "State", read));
  EXPECT_EQ(FilesIn(hmi::test::TempRoot() + "/registry/" + kCompany), 1u);  // no temporary left behind
}

// Two applications under the same registry key must not see each other's values: the second one
// gets its default 1, not 200.
TEST(ProfileStore, EachApplicationHasItsOwnFile) {
  CProfileStore editor("Kaldor"), font("Lettrix");
  editor.SetRegistryKey("Local AppWizard-Generated Applications");
  font.SetRegistryKey("Local AppWizard-Generated Applications");
  ASSERT_TRUE(editor.WriteProfileInt("Kaldor", "TreeBarWidth", 200));
  EXPECT_EQ(font.GetProfileInt("Kaldor", "TreeBarWidth", 1), 1u);
  EXPECT_NE(editor.FilePath(), font.FilePath());
  // Names that are not file names still map to one file inside the store.
  CProfileStore odd("../x/y");
  odd.SetRegistryKey("..");
  ASSERT_TRUE(odd.WriteProfileInt("S", "V", 1));
  // Two steps up from the file must be the store's root. Were the names joined as they are, the
  // path would be root/../../x/y.reg, and two steps up would give root/../.. instead.
  EXPECT_EQ(fs::path(odd.FilePath()).parent_path().parent_path(), fs::path(std::getenv("HMI_REGISTRY")));
  EXPECT_EQ(odd.GetProfileInt("S", "V", 0), 1u);
}

TEST(ProfileStore, WithoutRegistryKeyTheProfileIsAnIniFile) {
  CProfileStore store("Orvix");
  EXPECT_FALSE(store.UsesRegistry());
  EXPECT_EQ(store.FilePath(), std::string(std::getenv("HMI_WINDIR")) + "/Orvix.ini");
  ASSERT_TRUE(store.WriteProfileString("Recent File List", "File1", "C:\\Proj\\a.qob"));
  // Numbers are kept as signed decimal text and bytes as two lower-case hex digits each, so 00 7F
  // FF becomes 007fff.
  ASSERT_TRUE(store.WriteProfileInt("Settings", "Count", -3));
  const BYTE bytes[] = {0x00, 0x7F, 0xFF};
  ASSERT_TRUE(store.WriteProfileBinary("Settings", "Blob", bytes, 3));
  EXPECT_EQ(hmi::test::ReadFileBytes(store.FilePath()),
            "[Recent File List]\r\nFile1=C:\\Proj\\a.qob\r\n[Settings]\r\nCount=-3\r\nBlob=007fff\r\n");
  EXPECT_EQ(store.GetProfileString("recent file list", "file1"), "C:\\Proj\\a.qob");
  EXPECT_EQ(store.GetProfileInt("Settings", "Count", 0), UINT(-3));
  std::vector<BYTE> read;
  ASSERT_TRUE(store.GetProfileBinary("Settings", "Blob", read));
  EXPECT_EQ(read, std::vector<BYTE>(bytes, bytes + 3));
  EXPECT_FALSE(store.GetProfileBinary("Settings", "Count", read));  // "-3" is no hex
  ASSERT_TRUE(store.WriteProfileString("Settings", nullptr, nullptr));
  EXPECT_EQ(store.GetProfileInt("Settings", "Count", 5), 5u);
}

// Unreadable lines are dropped one by one: a value before any header, a dword without its eight
// digits, an unknown escape, an odd count of hex digits, a missing type or '='. The unclosed [B
// header ends section A, so lost does not land there.
TEST(RegistryFile, ReadsWhatItWritesAndDropsWhatItCannotRead) {
  const std::string text =
      "; written by hand\n"
      "orphan=dword:00000001\n"
      "[A]\r\n"
      "n=dword:0000002a\n"
      "s=str:C:\\\\Work\\x3d\n"
      "b=hex:00ff\n"
      "bad1=dword:12\n"
      "bad2=str:\\q\n"
      "bad3=hex:0\n"
      "bad4=text\n"
      "noequals\n"
      "[B\n"
      "lost=dword:00000002\n"
      "[a]\n"
      "N=dword:0000002b\n";
  hmi::RegistryFile file(text);
  ASSERT_NE(file.Find("a", "n"), nullptr);
  // The second header [a] continues section A, and N replaces n. The value changes, while the
  // first spelling and place are kept, as the written text shows.
  EXPECT_EQ(file.Find("a", "n")->number, 0x2Bu);  // the later line wins
  EXPECT_EQ(file.Find("A", "s")->bytes, "C:\\Work=");
  // The length is given because the value begins with a NUL.
  EXPECT_EQ(file.Find("A", "b")->bytes, std::string("\0\xFF", 2));
  for (const char* name : {"bad1", "bad2", "bad3", "bad4", "noequals", "orphan", "lost"})
    EXPECT_EQ(file.Find("A", name), nullptr) << name;
  EXPECT_EQ(file.Text(), "[A]\nn=dword:0000002b\ns=str:C:\\\\Work\\x3d\nb=hex:00ff\n");
  // Text that was written once must come back the same when read and written again.
  EXPECT_EQ(hmi::RegistryFile(file.Text()).Text(), file.Text());
}

// Deleting values and sections leaves the others found where they now are;
// a section deleted and set again comes back at the end.
TEST(RegistryFile, FindsWhatIsLeftAfterDeletions) {
  hmi::RegistryFile file("[A]\na=dword:00000001\nb=dword:00000002\nc=dword:00000003\n[B]\nx=str:x\n[C]\ny=str:y\n");
  file.Delete("a", "B");
  ASSERT_NE(file.Find("A", "C"), nullptr);
  // With b gone, c has moved up one place; a stale position would miss it or give another value.
  EXPECT_EQ(file.Find("A", "C")->number, 3u);
  EXPECT_EQ(file.Find("A", "b"), nullptr);
  file.DeleteSection("b");
  ASSERT_NE(file.Find("c", "Y"), nullptr);
  EXPECT_EQ(file.Find("c", "Y")->bytes, "y");
  EXPECT_EQ(file.Find("B", "x"), nullptr);
  file.Set("C", "z", {hmi::RegistryFile::Type::kString, 0, "z"});
  // Section B was deleted above, so this makes a new one at the end, with the spelling used now.
  file.Set("b", "X", {hmi::RegistryFile::Type::kNumber, 4, {}});
  file.Set("a", "A", {hmi::RegistryFile::Type::kNumber, 5, {}});
  // Deleting what does not exist changes nothing.
  file.Delete("A", "nothing");
  file.DeleteSection("nothing");
  EXPECT_EQ(file.Text(), "[A]\na=dword:00000005\nc=dword:00000003\n[C]\ny=str:y\nz=str:z\n[b]\nX=dword:00000004\n");
}

// Many sections, or a section of many values, are read and written back in
// time that grows with the file, not faster.
TEST(RegistryFile, CostGrowsLinearlyWithSectionsAndValues) {
  // The input is already in the form Text writes, so it must come back unchanged. Comparing inside
  // EXPECT_TRUE keeps a failure from printing the whole long text.
  const auto read = [](const std::string& text) { EXPECT_TRUE(hmi::RegistryFile(text).Text() == text); };
  for (auto input : {hmi::test::RegistrySections, hmi::test::RegistryKeys})
    EXPECT_TRUE(hmi::test::GrowsLinearly(input, read, 1000)) << input(2);
}

TEST(ProfileStore, AnUnreadableStoreIsNeverReplaced) {
  CProfileStore store("Blocked");
  store.SetRegistryKey("Blocked Co");
  fs::create_directories(store.FilePath());  // a folder where the file should be
  // The path cannot be read as a file, so the write has to fail rather than put a new file in its
  // place; reading falls back to the default.
  EXPECT_FALSE(store.WriteProfileInt("S", "V", 1));
  EXPECT_EQ(store.GetProfileInt("S", "V", 4), 4u);
  EXPECT_TRUE(fs::is_directory(store.FilePath()));
}

}  // namespace
