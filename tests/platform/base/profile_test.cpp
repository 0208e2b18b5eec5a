/*
 * Checks the Windows profile calls against real files on disk, then the IniDocument class on text
 * held in memory. The fixture writes the same settings file before each of its tests, so a test
 * may change or delete lines without upsetting the next. Reads of that file mostly go through a
 * helper that leaves marker bytes behind the buffer; writes are judged by comparing the file byte
 * for byte or by reading the key back. The last two tests need no file: one follows a document
 * through edits whose order matters, the other measures how cost grows with the input.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/base/inidocument.h"
#include "platform/base/profile.h"
#include "platform/test/costgrowth.h"
#include "platform/test/test_env.h"
#include "tests/support/longinputs.h"

namespace fs = std::filesystem;

namespace {

// A settings file shared by several programs, with Windows line ends.
const char kShared[] =
    "; shared settings\r\n"
    "[SETTING]\r\n"
    "PORTNUMBER = 3 \r\n"
    "BaudRate=0\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"abc\r\n"
    "Empty=\r\n"
    "Text=Hello World\r\n"
    "NoValueLine\r\n"
    "\r\n"
    "[Other]\r\n"
    "Key=v ; not a comment\r\n";

class ProfileTest : public ::testing::Test {
 protected:
  // Runs before each test, so the expected texts can be spelled out from kShared whatever an
  // earlier test wrote.
  void SetUp() override {
    dir_ = hmi::test::MakeTempDir("profile");
    path_ = dir_ + "/Shared.ini";
    hmi::test::WriteTempFile("profile/Shared.ini", kShared);
  }
  // The call is told a size four bytes smaller than the buffer, so writing too far lands on '#'
  // marks the caller can test. The whole buffer is returned, NULs included, because the lists of
  // names contain them.
  std::string Read(const char* section, const char* key, const char* def, DWORD size, DWORD* result) {
    std::string buffer(size + 4, '#');
    *result = GetPrivateProfileString(section, key, def, buffer.data(), size, path_.c_str());
    return buffer;
  }
  std::string dir_, path_;
};

// The result is the length without the closing NUL. Hello World has 11 letters, so size 12 just
// holds it, while size 11 leaves room for 10 and gives Hello Worl.
TEST_F(ProfileTest, ReadsValuesAsWindowsDoes) {
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    DWORD size;
    const char* text;
    DWORD result;
  } cases[] = {
      {"setting", "portnumber", "", 256, "3", 1},            // names without regard to case, value trimmed
      {"SETTING", "Quoted", "", 256, "  spaced  ", 10},       // enclosing quotes go, inner blanks stay
      {"SETTING", "Single", "", 256, "x", 1},
      {"SETTING", "Half", "", 256, "\"abc", 4},               // an unmatched quote stays
      {"SETTING", "Empty", "def", 256, "", 0},                // present but empty: no default
      {"SETTING", "NoValueLine", "def", 256, "def", 3},       // a line without '=' is no key
      {"SETTING", "Missing", "def  ", 256, "def", 3},         // default loses trailing blanks
      {"Nowhere", "Key", nullptr, 256, "", 0},                // NULL default is empty
      {"Other", "Key", "", 256, "v ; not a comment", 17},
      {"SETTING", "Text", "", 6, "Hello", 5},                 // cut to size - 1
      {"SETTING", "Text", "", 12, "Hello World", 11},
      {"SETTING", "Text", "", 11, "Hello Worl", 10},
      {"SETTING", "Text", "", 1, "", 0},
      {"SETTING", "Missing", "abcdef", 4, "abc", 3},          // the default is cut the same way
  };
  for (const Case& c : cases) {
    DWORD result = 0;
    std::string buffer = Read(c.section, c.key, c.def, c.size, &result);
    EXPECT_EQ(result, c.result) << c.section << "/" << c.key << " size " << c.size;
    EXPECT_STREQ(buffer.c_str(), c.text) << c.section << "/" << c.key << " size " << c.size;
    // With size 6 the call may fill buffer[0] to buffer[5]; buffer[6] is the first mark behind
    // them and must still be '#'.
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
  }
  // Without a buffer there is nothing to copy to, so the length is 0 although the key exists and
  // the size says 10.
  EXPECT_EQ(GetPrivateProfileString("SETTING", "Text", "", nullptr, 10, path_.c_str()), 0u);
  char shared[16] = "fallback";  // the buffer doubles as the default
  // Size 5 leaves room for four letters and the NUL. The default must be read before the buffer is
  // cleared or filled, since both are the same memory.
  EXPECT_EQ(GetPrivateProfileString("SETTING", "Missing", shared, shared, 5, path_.c_str()), 4u);
  EXPECT_STREQ(shared, "fall");
  // Size 0 has no room even for the closing NUL, so the byte must stay as it was.
  char untouched = '#';
  EXPECT_EQ(GetPrivateProfileString("SETTING", "Text", "", &untouched, 0, path_.c_str()), 0u);
  EXPECT_EQ(untouched, '#');
}

// A null section asks for the section names, a null key for the keys of one section. Each name
// ends with a NUL and the list with one more, which the result leaves out: SETTING and Other take
// 8 + 6 = 14, and the fifteenth byte closes the list. A list that is cut gives size - 2, so size 8
// reports 6.
TEST_F(ProfileTest, ListsSectionsAndKeys) {
  struct Case {
    const char* section;
    DWORD size;
    std::string list;
    DWORD result;
  } cases[] = {
      {nullptr, 64, std::string("SETTING\0Other\0\0", 15), 14},
      {"other", 64, std::string("Key\0\0", 5), 4},
      {"SETTING", 64, std::string("PORTNUMBER\0BaudRate\0Quoted\0Single\0Half\0Empty\0Text\0\0", 51), 50},
      {"SETTING", 8, std::string("PORTNU\0\0", 8), 6},  // cut: ends with two NULs
      {nullptr, 2, std::string("\0\0", 2), 0},
      {"Nowhere", 64, std::string("dflt\0", 5), 4},     // no such section: the default
  };
  for (const Case& c : cases) {
    DWORD result = 0;
    std::string buffer = Read(c.section, nullptr, "dflt", c.size, &result);
    EXPECT_EQ(result, c.result) << (c.section ? c.section : "(sections)") << " size " << c.size;
    // Compared by length, because a C string comparison would stop at the NUL after the first
    // name.
    EXPECT_EQ(buffer.substr(0, c.list.size()), c.list) << (c.section ? c.section : "(sections)");
  }
}

// Digits are read up to the first other character, so -12abc gives -12, returned as the unsigned
// 4294967284. Text without digits gives 0, while an empty or missing value gives the default 99.
// 4294967297 is 2^32 + 1 and wraps to 1.
TEST_F(ProfileTest, ReadsIntegers) {
  hmi::test::WriteTempFile("profile/Numbers.ini",
                           "[N]\nplain=42\nsigned=-12abc\nplus=+5\nwords=abc\nempty=\nquoted=\"7\"\nbig=4294967297\n");
  const std::string file = dir_ + "/Numbers.ini";
  struct Case {
    const char* key;
    UINT value;
  } cases[] = {{"plain", 42},  {"signed", UINT(-12)}, {"plus", 5},    {"words", 0},
               {"empty", 99},  {"quoted", 7},         {"missing", 99}, {"big", 1}};
  for (const Case& c : cases) EXPECT_EQ(GetPrivateProfileInt("n", c.key, 99, file.c_str()), c.value) << c.key;
  // A file that does not exist reads like a missing key.
  EXPECT_EQ(GetPrivateProfileInt("N", "plain", 99, (dir_ + "/absent.ini").c_str()), 99u);
}

TEST_F(ProfileTest, WritingKeepsEveryOtherLine) {
  // The key keeps the spelling the file has, but the line is written anew: the blanks around '='
  // and after the value go.
  ASSERT_TRUE(WritePrivateProfileString("setting", "portNumber", "5", path_.c_str()));  // changed in place
  // NoValueLine has no '=' and so is no key; the new line goes in before it, right after Text. The
  // blanks leading the value are dropped.
  ASSERT_TRUE(WritePrivateProfileString("SETTING", "New", "  added", path_.c_str()));   // after the last key
  ASSERT_TRUE(WritePrivateProfileString("Launcher", "Dir", "C:\\Work", path_.c_str())); // new section at the end
  // A null value deletes the key's line; the [Other] header stays although its section is now
  // empty.
  ASSERT_TRUE(WritePrivateProfileString("Other", "Key", nullptr, path_.c_str()));       // key deleted
  EXPECT_EQ(hmi::test::ReadFileBytes(path_),
            "; shared settings\r\n"
            "[SETTING]\r\n"
            "PORTNUMBER=5\r\n"
            "BaudRate=0\r\n"
            "Quoted=\"  spaced  \"\r\n"
            "Single='x'\r\n"
            "Half=\"abc\r\n"
            "Empty=\r\n"
            "Text=Hello World\r\n"
            "New=added\r\n"
            "NoValueLine\r\n"
            "\r\n"
            "[Other]\r\n"
            "[Launcher]\r\n"
            "Dir=C:\\Work\r\n");
  // A null key removes the section from its header up to the next one, taking NoValueLine and the
  // blank line with it. The comment above the header belongs to no section and stays.
  ASSERT_TRUE(WritePrivateProfileString("SETTING", nullptr, nullptr, path_.c_str()));  // section deleted
  EXPECT_EQ(hmi::test::ReadFileBytes(path_), "; shared settings\r\n[Other]\r\n[Launcher]\r\nDir=C:\\Work\r\n");
}

// A byte order mark is skipped at the start of the file only; a key whose
// name begins with those bytes reads back as it was written.
TEST_F(ProfileTest, ByteOrderMarkOnlyAtTheFileStart) {
  hmi::test::WriteTempFile("profile/Marked.ini", "\xEF\xBB\xBF[A]\r\nk=1\r\n");
  const std::string marked = dir_ + "/Marked.ini";
  DWORD n = 0;
  char buffer[16] = {};
  n = GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, marked.c_str());
  EXPECT_EQ(std::string(buffer, n), "1");
  // The new key is on a later line of the file, where the three bytes are part of its name.
  ASSERT_TRUE(WritePrivateProfileString("A", "\xEF\xBB\xBFkey", "2", marked.c_str()));
  n = GetPrivateProfileString("A", "\xEF\xBB\xBFkey", "", buffer, sizeof buffer, marked.c_str());
  EXPECT_EQ(std::string(buffer, n), "2");
  // The plain name must not match the key with the three bytes in front, so the default comes
  // back.
  n = GetPrivateProfileString("A", "key", "none", buffer, sizeof buffer, marked.c_str());
  EXPECT_EQ(std::string(buffer, n), "none");
}

// A name without a folder is looked up in the directory HMI_WINDIR gives. The variable must be
// set, as a std::string cannot be built from a null pointer.
TEST_F(ProfileTest, BareNamesLiveInTheWindowsDirectory) {
  const std::string windir = std::getenv("HMI_WINDIR");
  char buffer[256];
  EXPECT_EQ(GetPrivateProfileString("EMULATOR", "MODE", "1", buffer, sizeof buffer, "Kovani.ini"), 1u);
  EXPECT_STREQ(buffer, "1");
  // Reading a missing file gave the default and must not have created the file.
  EXPECT_FALSE(fs::exists(windir + "/Kovani.ini"));
  ASSERT_TRUE(WritePrivateProfileString("EMULATOR", "MODE", "0", "Kovani.ini"));
  EXPECT_EQ(hmi::test::ReadFileBytes(windir + "/Kovani.ini"), "[EMULATOR]\r\nMODE=0\r\n");
  // Other spellings name the same file.
  EXPECT_EQ(GetPrivateProfileString("emulator", "mode", "1", buffer, sizeof buffer, "KOVANI.INI"), 1u);
  EXPECT_STREQ(buffer, "0");
  ASSERT_TRUE(WritePrivateProfileString("Adlon", "PLC", "2", "kovani.ini"));
  EXPECT_EQ(GetPrivateProfileInt("ADLON", "plc", 0, "Kovani.ini"), 2u);
  // The write through the lower-case name went into the existing Kovani.ini. This check needs a
  // file system that tells the two spellings apart.
  EXPECT_FALSE(fs::exists(windir + "/kovani.ini"));
  // If the file stayed, another run in the same directory would read MODE as 0 at the start
  // instead of the default 1.
  fs::remove(windir + "/Kovani.ini");
}

// What should be deleted is already absent, so both calls report success. The path is given with a
// backslash and checked with a slash; both name the same place.
TEST_F(ProfileTest, DeletingFromAMissingFileCreatesNothing) {
  const std::string missing = dir_ + "\\Missing.ini";
  EXPECT_TRUE(WritePrivateProfileString("S", "K", nullptr, missing.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, missing.c_str()));
  EXPECT_FALSE(fs::exists(dir_ + "/Missing.ini"));
}

// Each refused text would read back as something else: a line break in a value starts a new line,
// K=V would be key K with a longer value, and a leading bracket looks like a header. A missing
// folder, or a folder in the file's place, fails as well.
TEST_F(ProfileTest, RefusesWritesThatWouldBreakTheFile) {
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "two\nlines", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", "K=V", "x", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", "[K", "x", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S]", "K", "x", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "K", "x", path_.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "x", (dir_ + "/nofolder/x.ini").c_str()));
  fs::create_directories(dir_ + "/folder.ini");
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "x", (dir_ + "/folder.ini").c_str()));
  EXPECT_EQ(hmi::test::ReadFileBytes(path_), kShared);
}

// A new file gets what an ordinary create gives under the umask, not the
// private mode of the temporary file it was written to.
TEST_F(ProfileTest, NewFileTakesItsModeFromTheUmask) {
  // umask can only be read by setting it, so the first call fetches the old mask to put back at
  // the end.
  const mode_t saved = ::umask(0);
  for (const mode_t mask : {mode_t(002), mode_t(027), mode_t(022)}) {
    ::umask(mask);
    // The mask's decimal value makes each name different, so every round creates a file: New2.ini,
    // New23.ini and New18.ini.
    const std::string path = dir_ + "/New" + std::to_string(mask) + ".ini";
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", path.c_str()));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The three masks give 0664, 0640 and 0644; & 0777 strips the file type bits that stat reports
    // along with them.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
  ::umask(saved);
}

TEST_F(ProfileTest, ReplacesTheTargetOfALinkAndKeepsItsMode) {
  ::chmod(path_.c_str(), 0600);
  const std::string link = dir_ + "/Link.ini";
  fs::create_symlink(path_, link);
  ASSERT_TRUE(WritePrivateProfileString("Other", "Key", "w", link.c_str()));
  // The write must reach the file the link points to; renaming a new file over the link would turn
  // it into a plain file.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(GetPrivateProfileInt("SETTING", "PORTNUMBER", 0, path_.c_str()), 3u);
  char buffer[8];
  GetPrivateProfileString("Other", "Key", "", buffer, sizeof buffer, path_.c_str());
  EXPECT_STREQ(buffer, "w");
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The two entries are Shared.ini and Link.ini.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // no temporary left
}

// A name repeated in headers: lookups and changes use its first section,
// deleting removes every one; what the index answers stays right as lines
// come and go before it.
TEST(IniDocument, RepeatedSectionsAnswerWithTheFirstAndGoTogether) {
  // Names are compared trimmed and without regard to case, so [A] and [ a ] are one section, and
  // [b] and [B] another.
  hmi::IniDocument document("; head\r\n[A]\r\nk=1\r\n[b]\r\nx=2\r\n[ a ]\r\nk=3\r\nj=4\r\n[B]\r\ny=5\r\n");
  EXPECT_EQ(document.SectionNames(), (std::vector<std::string>{"A", "b", "a", "B"}));
  EXPECT_EQ(document.Value("a", "K"), std::optional<std::string>("1"));
  // Key j stands only in the second [A] section, which lookups do not reach.
  EXPECT_EQ(document.Value(" A ", "j"), std::nullopt);
  EXPECT_EQ(document.KeyNames("B"), std::optional<std::vector<std::string>>({"x"}));
  // The first section has no j, so a line is added there and the j=4 further down stays untouched.
  document.SetValue("a", "j", "6");
  document.DeleteKey("A", "K");
  EXPECT_EQ(document.Text(), "; head\r\n[A]\r\nj=6\r\n[b]\r\nx=2\r\n[ a ]\r\nk=3\r\nj=4\r\n[B]\r\ny=5\r\n");
  document.DeleteSection("a");
  EXPECT_EQ(document.Text(), "; head\r\n[b]\r\nx=2\r\n[B]\r\ny=5\r\n");
  EXPECT_EQ(document.Value("A", "j"), std::nullopt);
  // Both [A] sections ahead of it are gone, so [b] has moved up and must be found at its new
  // place.
  EXPECT_EQ(document.Value("B", "x"), std::optional<std::string>("2"));
  document.SetValue("B", "z", "7");
  document.SetValue("c", "w", "8");
  // Takes both b sections, and with them the z just added; only the section added at the end is
  // left.
  document.DeleteSection("b");
  EXPECT_EQ(document.Text(), "; head\r\n[c]\r\nw=8\r\n");
  EXPECT_EQ(document.Value("C", "W"), std::optional<std::string>("8"));
}

// A section repeated many times, or a key repeated in its section, is read
// and taken out in time that grows with the file, not faster.
TEST(IniDocument, CostGrowsLinearlyWithRepeatedSectionsAndKeys) {
  struct Case {
    const char* what;
    std::string (*input)(int n);
    void (*change)(hmi::IniDocument& document);
  } cases[] = {
      {"a section repeated", hmi::test::RepeatedSections, [](hmi::IniDocument& d) { d.DeleteSection("s"); }},
      {"a key repeated", hmi::test::RepeatedKeys, [](hmi::IniDocument& d) { d.DeleteKey("s", "K"); }},
  };
  for (const Case& c : cases) {
    // Building the document, the change and a lookup all happen inside the measured call. The
    // lookup must find nothing, which shows that every repeat was removed and not just the first.
    const auto read = [&](const std::string& text) {
      hmi::IniDocument document(text);
      c.change(document);
      EXPECT_FALSE(document.Value("S", "k"));
    };
    EXPECT_TRUE(hmi::test::GrowsLinearly(c.input, read, 1000)) << c.what;
  }
}

}  // namespace
