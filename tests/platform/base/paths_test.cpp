#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/test/test_env.h"

using namespace hmi;
namespace fs = std::filesystem;

namespace {

// A program directory as shipped: mixed-case names the code spells otherwise.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::MakeTempDir("paths");
    test::WriteTempFile("paths/PLCType.plb", "types");
    test::WriteTempFile("paths/Drivers/Alpha.pds", "a");
    test::WriteTempFile("paths/Drivers/beta.PDS", "b");
    test::WriteTempFile("paths/Drivers/readme.txt", "r");
    fs::create_directories(root_ + "/Drivers/folder.pds");
  }
  std::string root_;
};

TEST_F(PathsTest, ResolvesEachComponentWithoutRegardToCase) {
  EXPECT_EQ(ResolvePath(root_ + "\\PLCTYpe.plb"), root_ + "/PLCType.plb");
  EXPECT_EQ(ResolvePath(root_ + "/drivers\\ALPHA.PDS"), root_ + "/Drivers/Alpha.pds");
  EXPECT_EQ(ResolvePath(root_ + "\\Drivers\\Alpha.pds"), root_ + "/Drivers/Alpha.pds");
  // A missing file keeps its spelling below the folders that do exist.
  EXPECT_EQ(ResolvePath(root_ + "\\DRIVERS\\New\\x.pds"), root_ + "/Drivers/New/x.pds");
}

TEST_F(PathsTest, RelativePathsResolveFromTheCurrentDirectory) {
  const std::string before = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(root_ + "\\DRIVERS"));
  EXPECT_EQ(ResolvePath("alpha.pds"), "Alpha.pds");
  EXPECT_EQ(ResolvePath("..\\plctype.PLB"), "../PLCType.plb");
  EXPECT_EQ(CurrentDirectory(), root_ + "/Drivers");
  ASSERT_TRUE(ChangeDirectory(before));
  EXPECT_FALSE(ChangeDirectory(root_ + "\\nowhere"));
}

TEST_F(PathsTest, ProgramDirectoryIsTheStartDirectory) {
  EXPECT_EQ(ProgramDirectory(), CurrentDirectory());
  const std::string before = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(root_));
  EXPECT_EQ(ProgramDirectory(), before);
  ASSERT_TRUE(ChangeDirectory(before));
}

TEST_F(PathsTest, FindFilesListsMatchingFilesSorted) {
  EXPECT_EQ(FindFiles(root_ + "\\drivers\\*.pds"), (std::vector<std::string>{"Alpha.pds", "beta.PDS"}));
  EXPECT_EQ(FindFiles(root_ + "\\Drivers\\*"), (std::vector<std::string>{"Alpha.pds", "beta.PDS", "readme.txt"}));
  EXPECT_TRUE(FindFiles(root_ + "\\Missing\\*.pds").empty());
}

TEST_F(PathsTest, CodePageNamesMeetUtf8Names) {
  // On disk in UTF-8; the system's code spells it in 1252.
  test::WriteTempFile("paths/Caf\xC3\xA9 Men\xC3\xBC.txt", "x");
  EXPECT_EQ(ResolvePath(root_ + "\\CAF\xE9 men\xFC.TXT"), root_ + "/Caf\xC3\xA9 Men\xC3\xBC.txt");
  EXPECT_EQ(FindFiles(root_ + "\\caf*.txt"), std::vector<std::string>{"Caf\xE9 Men\xFC.txt"});
  // A name the code page cannot hold comes back as the file system spells it, and still resolves.
  test::WriteTempFile("paths/Kanji\xE4\xB8\xAD.txt", "y");
  const std::vector<std::string> names = FindFiles(root_ + "\\kanji*");
  ASSERT_EQ(names, std::vector<std::string>{"Kanji\xE4\xB8\xAD.txt"});
  EXPECT_EQ(ResolvePath(root_ + "/" + names[0]), root_ + "/Kanji\xE4\xB8\xAD.txt");
}

TEST(Paths, WildcardMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.pds", "x.PDS", true},   {"*.pds", "x.pdsx", false}, {"*", "", true},
      {"a?c", "ABC", true},       {"a?c", "ac", false},       {"*a*b", "xxaybb", true},
      {"*.*", "noext", false},    {"K*.ini", "Kovani.ini", true}, {"", "a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Paths, SplitAndJoin) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
    const char* stem;
    const char* extension;
  } cases[] = {
      {"C:\\Work\\Demo.qpj", "C:\\Work", "Demo.qpj", "Demo", ".qpj"},
      {"Drivers/x.tar.pds", "Drivers", "x.tar.pds", "x.tar", ".pds"},
      {"a.d\\noext", "a.d", "noext", "noext", ""},
      {"name.txt", "", "name.txt", "name", ".txt"},
      {"\\top", "\\", "top", "top", ""},
      {"dir\\", "dir", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(PathFileName(c.path), c.name) << c.path;
    EXPECT_EQ(PathStem(c.path), c.stem) << c.path;
    EXPECT_EQ(PathExtension(c.path), c.extension) << c.path;
  }
  EXPECT_EQ(JoinPath("C:\\Work", "Demo.qpj"), "C:\\Work\\Demo.qpj");
  EXPECT_EQ(JoinPath("/tmp/", "a"), "/tmp/a");
  EXPECT_EQ(JoinPath("/tmp", "a"), "/tmp/a");
  EXPECT_EQ(JoinPath("", "a"), "a");
}

TEST_F(PathsTest, TempFilesAreNewAndDistinct) {
  const std::string a = CreateTempFile(root_, "cmp");
  const std::string b = CreateTempFile(root_, "cmp");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(PathExtension(a), ".tmp");
  EXPECT_EQ(PathFileName(a).rfind("cmp", 0), 0u);
  EXPECT_TRUE(fs::is_regular_file(a) && fs::file_size(a) == 0);
  EXPECT_TRUE(CreateTempFile(root_ + "/missing", "x").empty());
  EXPECT_FALSE(TempDirectory().empty());
}

}  // namespace

// A name the code page cannot hold, as the file system spells it, names a new
// file as it names an existing one: created under that name, never under its
// bytes read as code page text; a path the file system gives comes back name
// by name, each in the code page where it can be.
TEST_F(PathsTest, NamesTheCodePageCannotHoldNameNewFilesAsSpelled) {
  const std::string folder = "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";   // Cyrillic
  const std::string name = "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.qob";
  fs::create_directories(root_ + "/" + folder);
  EXPECT_EQ(ResolvePath(root_ + "\\" + folder + "\\" + name), root_ + "/" + folder + "/" + name);
  EXPECT_EQ(ResolvePath(root_ + "/" + name), root_ + "/" + name);
  EXPECT_EQ(ResolvePath(root_ + "/Caf\xE9/" + name), root_ + "/Caf\xC3\xA9/" + name);
  EXPECT_EQ(PathFromNative(root_ + "/Caf\xC3\xA9/" + folder + "/x.txt"), root_ + "/Caf\xE9/" + folder + "/x.txt");
}

// A path typed with either separator converts name by name both ways, so a
// Cyrillic name beside a folder the code page holds keeps both spellings; two
// spellings of one file are one file.
TEST_F(PathsTest, TypedPathsConvertNameByNameAndSpellingsOfOneFileAreOne) {
  const std::string cyrillic = "\xD0\xB0\xD1\x80\xD1\x85\xD0\xB8\xD0\xB2.cmp";
  for (const char* separator : {"/", "\\"}) {
    const std::string typed = root_ + separator + "Caf\xC3\xA9" + separator + cyrillic;
    const std::string held = root_ + separator + "Caf\xE9" + separator + cyrillic;
    EXPECT_EQ(PathFromNative(typed), held) << separator;
    EXPECT_EQ(PathToNativeText(held), typed) << separator;
  }
  EXPECT_TRUE(IsSameFile(root_ + "/PLCType.plb", root_ + "\\plctype.PLB"));
  EXPECT_TRUE(IsSameFile(root_ + "/Drivers/../PLCType.plb", root_ + "/PLCTYPE.plb"));
  EXPECT_TRUE(IsSameFile(root_ + "/" + cyrillic, root_ + "/./" + cyrillic));
  EXPECT_FALSE(IsSameFile(root_ + "/PLCType.plb", root_ + "/Drivers/PLCType.plb"));
  EXPECT_FALSE(IsSameFile(root_ + "/PLCType.plb", ""));
}

// A path joined into a message is shown as the file system spells it and the
// rest of the text in the code page; nothing else in the text is guessed, so
// code-page text beside or without a path shows as it always did.
TEST(PathInText, APathIsShownAsSpelledAndTheTextAroundItInTheCodePage) {
  const std::string cyrillic = "\xD0\xBC\xD0\xBE\xD0\xB9/\xD0\xBD\xD0\xB5\xD1\x82.qob";  // мой/нет.qob
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
    std::string unmarked;
  } cases[] = {
      {"code-page text alone", "Gr\xF6\xDF" "e", "Gr\xC3\xB6\xC3\x9F" "e", "Gr\xF6\xDF" "e"},
      {"a Cyrillic path in code-page text", "Gr\xF6\xDF" "e " + PathInText(cyrillic) + " fehlt",
       "Gr\xC3\xB6\xC3\x9F" "e " + cyrillic + " fehlt", "Gr\xF6\xDF" "e " + cyrillic + " fehlt"},
      {"a path held in the code page", "Open " + PathInText("C:\\Caf\xE9\\a.qob"), "Open C:\\Caf\xC3\xA9\\a.qob",
       "Open C:\\Caf\xE9\\a.qob"},
      {"a path as a command line spells it", "Open " + PathInText("/Caf\xC3\xA9/a.qob"), "Open /Caf\xC3\xA9/a.qob",
       "Open /Caf\xE9/a.qob"},
      {"two paths", PathInText(cyrillic) + " > " + PathInText("x"), cyrillic + " > x", cyrillic + " > x"},
      {"marks inside a path are no marks", PathInText("a\x1E" "b\x1F" "c"), "abc", "abc"},
      {"a path cut short runs to the end", PathInText(cyrillic).substr(0, 5), cyrillic.substr(0, 4),
       cyrillic.substr(0, 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownText(c.text), c.shown) << c.name;
    EXPECT_EQ(UnmarkedText(c.text), c.unmarked) << c.name;
  }
}
