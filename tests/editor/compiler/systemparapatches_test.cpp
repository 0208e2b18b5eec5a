#include <gtest/gtest.h>

#include "editor/compiler/systemparapatches.h"

namespace {

// The block after the patches of `text` were applied to a zero block.
std::vector<BYTE> Patched(std::string_view text, std::vector<CString>* refused = nullptr) {
    std::vector<BYTE> block(512, 0);
    std::vector<CString> dropped;
    CSystemParaPatches::Apply(CSystemParaPatches::Parse(text), block.data(), DWORD(block.size()),
                              refused ? *refused : dropped);
    return block;
}

TEST(SystemParaPatches, Records) {
    std::vector<BYTE> b = Patched("\"11\" \"B\" \"7\";\n");
    EXPECT_EQ(b[11], 7);
    EXPECT_EQ(b[12], 0);
    b = Patched("\"11\",\"W\",\"263\";\n");
    EXPECT_EQ(b[11], 7);
    EXPECT_EQ(b[12], 1);
    b = Patched("; comment \"20\" \"D\" \"-2\" ;\n");
    EXPECT_EQ(b[20], 0xFE);
    EXPECT_EQ(b[23], 0xFF);
    // Width and value stay for the next record; "End" ends the file.
    b = Patched("\"11\" \"b\" \"7\"; \"30\"; \"End\" \"40\";\n");
    EXPECT_EQ(b[30], 7);
    EXPECT_EQ(b[40], 0);
    // The last byte is never read: a record closed by it does nothing.
    b = Patched("\"11\" \"B\" \"7\";");
    EXPECT_EQ(b[11], 0);
    // A later value field replaces the value; a blank-led, signed offset reads.
    b = Patched("\" +12x\" \"B\" \"1\" \"9\";\n");
    EXPECT_EQ(b[12], 9);
}

TEST(SystemParaPatches, LongTokensAreDropped) {
    // The 100th character drops the token; its closing quote then opens a new one.
    const std::string text = "\"" + std::string(100, '1') + "\"11\" \"B\" \"5\";\n";
    EXPECT_EQ(Patched(text)[11], 5);
    EXPECT_TRUE(CSystemParaPatches::Parse("").empty());
}

TEST(SystemParaPatches, PatchesOutsideTheBlockAreRefused) {
    std::vector<CString> refused;
    const std::vector<BYTE> b = Patched("\"510\" \"D\" \"-1\"; \"-1\" \"B\" \"1\"; \"512\" \"B\" \"1\"; \"510\" \"W\" \"3\";\n",
                                        &refused);
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0], "SystemPara.reg : offset 510 is outside the system parameters");
    EXPECT_EQ(b[510], 3);
    EXPECT_EQ(b[511], 0);
}

}  // namespace
