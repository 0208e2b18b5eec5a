/*
 * Writes a ModelName.txt into a temporary directory, has a CEditorContext load it and compares the
 * resulting model list. The file is a row of quoted strings, a code and a name in turn, which
 * replace the built-in entries from the front. An end marker empties the names after the last one
 * read; without a marker the remaining built-in entries stay. A fresh context is used for each
 * load, because what the file leaves alone comes from the context's starting values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/editorcontext.h"
#include "platform/test/test_env.h"

namespace {

struct Entry {
    int code;
    std::string name;
};

// The entries up to the first empty name, as the model dialog lists them.
std::vector<Entry> ListedModels(const CEditorContext& ctx) {
    std::vector<Entry> list;
    // There are ten slots, and the index is tested before the name so that a full list is not read
    // past its end.
    for (int i = 0; i < 10 && !ctx.m_modelNames[i].IsEmpty(); ++i) list.push_back({ctx.m_modelCodes[i], ctx.m_modelNames[i].str()});
    return list;
}

// A context whose program directory holds the given ModelName.txt.
void LoadFrom(CEditorContext& ctx, const std::string& dirName, const std::string& bytes) {
    // The directory has to exist before the file is written into it, and m_startDir must be set
    // before LoadModelNames looks there.
    std::string dir = hmi::test::MakeTempDir(dirName);
    hmi::test::WriteTempFile(dirName + "/ModelName.txt", bytes);
    ctx.m_startDir = dir.c_str();
    ctx.LoadModelNames();
}

// The list of a context that has loaded nothing. Here each code equals its position, which the
// tests for partly replaced lists make use of.
const std::vector<Entry> kBuiltIn = {{0, "HX70T (640 * 480)"}, {1, "HX70S (640 * 480)"}, {2, "HX70L (320 * 240)"},
                                     {3, "HX72S (320 * 240)"}, {4, "HX72L (320 * 240)"}};

void ExpectList(const std::vector<Entry>& got, const std::vector<Entry>& want, const char* what) {
    // Stops this function when the sizes differ, so the loop cannot index past the shorter list.
    // The calling test still goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].code, want[i].code) << what << " entry " << i;
        EXPECT_EQ(got[i].name, want[i].name) << what << " entry " << i;
    }
}

TEST(ModelNames, FileCases) {
    std::string twelve;
    // Makes lines such as "20" "M0" up to "31" "M11", two more than the list can hold. With or
    // without a marker, the first ten are kept.
    for (int i = 0; i < 12; ++i) twelve += "\"" + std::to_string(20 + i) + "\" \"M" + std::to_string(i) + "\"\r\n";
    std::vector<Entry> firstTen;
    for (int i = 0; i < 10; ++i) firstTen.push_back({20 + i, "M" + std::to_string(i)});

    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Entry> want;
    };
    // End, END and end are markers, but eNd is an ordinary name. A code is read as leading decimal
    // digits after blanks and a sign: "  -12abc" gives -12, "x" gives 0, and a number too large
    // for an int stops at the nearest limit. An unterminated name drops its whole pair, so entry 1
    // keeps its built-in code and name. A marker ahead of the first pair leaves the built-in list
    // as it is.
    const Case cases[] = {
        {"one entry", "\"7\" \"HX99 (800 * 600)\" \"End\"\r\n", {{7, "HX99 (800 * 600)"}}},
        {"two, end marker", "\"10\" \"A\"\n\"11\" \"B\"\n\"END\"\n", {{10, "A"}, {11, "B"}}},
        {"two, no end marker", "\"10\" \"A\"\n\"11\" \"B\"\n",
         {{10, "A"}, {11, "B"}, kBuiltIn[2], kBuiltIn[3], kBuiltIn[4]}},
        // The closing quote of the marker is the file's last byte: still seen.
        {"end at end of file", "\"10\" \"A\" \"11\" \"B\" \"end\"", {{10, "A"}, {11, "B"}}},
        {"name at end of file", "\"10\" \"A\" \"11\" \"B\"", {{10, "A"}, {11, "B"}, kBuiltIn[2], kBuiltIn[3], kBuiltIn[4]}},
        {"twelve entries", twelve + "\"End\"\n", firstTen},
        {"twelve entries, no marker", twelve, firstTen},
        {"marker first", "\"End\" \"3\" \"X\"\n", kBuiltIn},
        {"other spellings are names", "\"1\" \"eNd\" \"End\"\n", {{1, "eNd"}}},
        {"codes as decimal text", "\"  -12abc\" \"A\" \"x\" \"B\" \"+3\" \"C\" \"End\"\n", {{-12, "A"}, {0, "B"}, {3, "C"}}},
        {"huge code", "\"99999999999999\" \"A\" \"-99999999999999\" \"B\" \"End\"\n",
         {{2147483647, "A"}, {-2147483647 - 1, "B"}}},
        {"unterminated token", "\"5\" \"A\" \"6\" \"B", {{5, "A"}, kBuiltIn[1], kBuiltIn[2], kBuiltIn[3], kBuiltIn[4]}},
        // An empty name ends the list the dialog shows.
        {"empty name", "\"5\" \"A\" \"6\" \"\" \"7\" \"C\" \"End\"\n", {{5, "A"}}},
        {"empty file", "", kBuiltIn},
    };
    int n = 0;
    for (const Case& c : cases) {
        CEditorContext ctx;
        // A separate directory for each case, so that no file from an earlier case can be found.
        LoadFrom(ctx, "models" + std::to_string(n++), c.bytes);
        ExpectList(ListedModels(ctx), c.want, c.what);
    }
}

// The marker clears only the names. The codes behind it keep their built-in values, here 1 and 4,
// so an emptied slot is known by its name and not by its code.
TEST(ModelNames, MarkerKeepsTheCodesOfEmptiedEntries) {
    CEditorContext ctx;
    LoadFrom(ctx, "codes", "\"9\" \"Only\" \"End\"\n");
    EXPECT_EQ(ctx.m_modelCodes[1], 1);
    EXPECT_EQ(ctx.m_modelCodes[4], 4);
    EXPECT_STREQ(ctx.m_modelNames[1], "");
}

TEST(ModelNames, LongNamesAreCut) {
    CEditorContext ctx;
    std::string name(120, 'N');
    // Index 77 is the last character that fits into 78. The X there shows that the cut is neither
    // one too early nor one too late.
    name[77] = 'X';
    LoadFrom(ctx, "long", "\"3\" \"" + name + "\" \"End\"\n");
    EXPECT_EQ(ctx.m_modelNames[0].str(), name.substr(0, 78));
    // The cut-off remainder must not be taken for the next entry.
    EXPECT_STREQ(ctx.m_modelNames[1], "");
}

TEST(ModelNames, MissingFileKeepsTheBuiltInList) {
    CEditorContext ctx;
    ctx.m_startDir = hmi::test::MakeTempDir("nomodels").c_str();
    ctx.LoadModelNames();
    ExpectList(ListedModels(ctx), kBuiltIn, "missing file");
}

// The loader has to find the file by comparing names itself where the file system tells upper from
// lower case.
TEST(ModelNames, FileNameMatchesWithoutRegardToCase) {
    CEditorContext ctx;
    std::string dir = hmi::test::MakeTempDir("models_case");
    hmi::test::WriteTempFile("models_case/MODELNAME.TXT", "\"4\" \"Upper\" \"End\"\n");
    ctx.m_startDir = dir.c_str();
    ctx.LoadModelNames();
    ExpectList(ListedModels(ctx), {{4, "Upper"}}, "upper-case file name");
}

}  // namespace
