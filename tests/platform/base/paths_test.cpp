#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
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
  // On disk in UTF-8; code-page text (1252) names it where it joins a path.
  test::WriteTempFile("paths/Caf\xC3\xA9 Men\xC3\xBC.txt", "x");
  EXPECT_EQ(ResolvePath(PathFromStore("CAF\xE9 men\xFC.TXT", root_)), root_ + "/Caf\xC3\xA9 Men\xC3\xBC.txt");
  EXPECT_EQ(FindFiles(root_ + "\\caf*.txt"), std::vector<std::string>{"Caf\xC3\xA9 Men\xC3\xBC.txt"});
  // A name the code page cannot hold comes back as the file system spells it, and resolves.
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

// A path is held as the file system spells it: it names a new file as it
// names an existing one, and its bytes are never read as code-page text.
TEST_F(PathsTest, APathNamesItsFileAsTheFileSystemSpellsIt) {
  const std::string folder = "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";   // Cyrillic
  const std::string name = "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.qob";
  const std::string grosse = "Gr\xC3\xB6\xC3\x9F" "e";  // "Größe"; at 936 the same bytes read "Gr枚脽e"
  fs::create_directories(root_ + "/" + folder);
  fs::create_directories(root_ + "/" + grosse);
  EXPECT_EQ(ResolvePath(root_ + "\\" + folder + "\\" + name), root_ + "/" + folder + "/" + name);
  EXPECT_EQ(ResolvePath(root_ + "/" + name), root_ + "/" + name);
  EXPECT_EQ(ResolvePath(root_ + "/GR\xC3\xB6\xC3\x9F" "E/new.qpj"), root_ + "/" + grosse + "/new.qpj");
  const std::string before = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(root_ + "/" + grosse));
  EXPECT_EQ(CurrentDirectory(), fs::canonical(root_).string() + "/" + grosse);
  ChangeDirectory(before);
}

// What a code-page store (the profile, a project's library names) gets for a
// name as typed, and what the name reads back as where it joins a path: by
// code page, a name it can hold is stored in it, any other as typed; read
// back, the file on disk decides between the code page's reading and the
// bytes as they stand, never the bytes alone.
TEST_F(PathsTest, ANameStoredInTheCodePageReadsBackAsTheFileItNames) {
  const std::string grosse = "Gr\xC3\xB6\xC3\x9F" "e";                    // Größe
  const std::string greek = "\xCE\xB5\xCE\xB9\xCE\xBA\xCF\x8C\xCE\xBD\xCE\xB1";  // εικόνα
  const std::string cyrillic = "\xD0\xBC\xD0\xBE\xD0\xB9 \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82";  // мой проект
  const std::string chinese = "\xE6\x9E\x9A\xE8\x84\xBD";                   // 枚脽, at 936 C3 B6 C3 9F
  const std::string oeSz = "\xC3\xB6\xC3\x9F";                              // öß, the same bytes as UTF-8
  struct Case {
    UINT codePage;
    std::string typed;
    bool held;  // the code page holds every letter
  } cases[] = {
      {1252, grosse, true}, {1252, greek, false}, {1252, cyrillic, false},
      {936, grosse, false}, {936, greek, false},  {936, cyrillic, true},  {936, chinese, true}, {936, oeSz, false},
      {932, grosse, false}, {932, cyrillic, true}, {949, greek, false},    {949, cyrillic, true},
      {950, cyrillic, false}, {950, chinese, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + " " + c.typed);
    const std::string folder = test::MakeTempDir("paths/store" + std::to_string(&c - cases));
    const std::string stored = TextForStore(c.typed + ".glb", c.codePage);
    if (c.held) {
      EXPECT_NE(stored, c.typed + ".glb");
      EXPECT_EQ(ToUtf8(stored, c.codePage), c.typed + ".glb");
    } else {
      EXPECT_EQ(stored, c.typed + ".glb");
    }
    // Missing, the name reads in the code page; once its file is there,
    // it reads as that file whichever form the store kept.
    EXPECT_EQ(PathFromStore(stored, folder, c.codePage), folder + "/" + ToUtf8(stored, c.codePage));
    test::WriteTempFile(folder.substr(test::TempRoot().size() + 1) + "/" + c.typed + ".glb", "x");
    EXPECT_EQ(PathFromStore(stored, folder, c.codePage), folder + "/" + c.typed + ".glb");
  }
  // A whole path the profile keeps: the folder decides when the file is gone.
  const std::string folder = test::MakeTempDir("paths/" + cyrillic);
  EXPECT_EQ(PathFromStore(TextForStore(folder + "/gone.qpj", 1252), {}, 1252), folder + "/gone.qpj");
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
      // The marked part is UTF-8 as it stands, never read in the code page.
      {"a path as a command line spells it", "Open " + PathInText("/Caf\xC3\xA9/a.qob"), "Open /Caf\xC3\xA9/a.qob",
       "Open /Caf\xC3\xA9/a.qob"},
      {"names one a line", "-45 " + PathsInText("a.blb\n\xD0\xB1.blb\n"), "-45 a.blb\n\xD0\xB1.blb\n",
       "-45 a.blb\n\xD0\xB1.blb\n"},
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
