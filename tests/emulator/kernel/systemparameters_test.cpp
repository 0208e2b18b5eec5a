/*
 * Checks how parameters from a project image reach local memory, and how settings survive from one
 * run to the next in recipe memory. Each test builds an image, RunWith writes it and starts the
 * kernel, and the service hooks record what the kernel stores in the maps below. Those maps are at
 * file scope because the hooks have no captures.
 */
#include <gtest/gtest.h>

#include <map>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/systemparameters.h"
#include "tests/emulator/kernel/kernelfixture.h"
#include "tests/support/objectfilebuilder.h"

namespace {

// Recipe memory that outlives a run, as its file does between two runs.
std::map<INT, WORD> s_recipe;
// SetUp empties these two for every run but leaves s_recipe alone, so a test that needs recipe
// memory empty clears it itself.
std::map<INT, WORD> s_pokes;
std::map<INT, DWORD> s_dwords;
int s_recipeTouches = 0;

class SystemParametersTest : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    s_pokes.clear();
    s_dwords.clear();
    s_recipeTouches = 0;
    KernelServices& s = g_stKernelServices;
    s.pfnLocalPokeWord = [](INT word, INT value) { s_pokes[word] = WORD(value); };
    s.pfnLocalWriteDword = [](INT word, DWORD value) { s_dwords[word] = value; };
    // Reads are counted as well as writes, so a count of 0 means the kernel did not even look.
    // Reading a word not yet stored creates it with the value 0.
    s.pfnRecipeReadWord = [](INT word) { ++s_recipeTouches; return INT(s_recipe[word]); };
    s.pfnRecipeWriteWord = [](INT word, INT value) { ++s_recipeTouches; s_recipe[word] = WORD(value); };
    s.pfnRecipeReadDword = [](INT word) {
      ++s_recipeTouches;
      // A 32-bit value takes two words, the low half first; the write hook below splits it the
      // same way.
      return DWORD(s_recipe[word]) | DWORD(s_recipe[word + 1]) << 16;
    };
    s.pfnRecipeWriteDword = [](INT word, DWORD value) {
      ++s_recipeTouches;
      s_recipe[word] = WORD(value);
      s_recipe[word + 1] = WORD(value >> 16);
    };
  }

  void RunWith(const ObjectFileBuilder& b) {
    ASSERT_TRUE(b.Write("flash.rom", false));
    KernelInit();
    KernelStart();
    ASSERT_EQ(KernelRunning, 1);
  }

  static ObjectFileBuilder Project(BYTE signature, BYTE keep) {
    ObjectFileBuilder b;
    b.SetParam8(224, keep);
    // The 24 signature bytes depend on the number passed in, so two projects with different
    // numbers differ in every byte.
    for (DWORD i = 180; i < 204; ++i) b.SetParam8(i, BYTE(signature + i));
    b.SetParam8(10, 5);          // saver minutes
    b.SetParam8(62, 1);          // buzzer
    b.SetParam8(111, 1);         // window security
    b.SetParam32(164, 1111);
    b.SetParam32(168, 2222);
    b.SetParam32(172, 0xFFFFFFF0);
    return b;
  }
};

TEST_F(SystemParametersTest, MirrorsParametersIntoLocalMemory) {
  ObjectFileBuilder b;
  const char title[] = "demo.qpj\0\0\0\0";
  for (DWORD i = 0; i < 12; ++i) b.SetParam8(136 + i, BYTE(title[i]));
  b.SetParam32(148, 123456);
  b.SetParam32(152, 120);
  b.SetParam32(156, 10);
  b.SetParam16(160, 2026);
  b.SetParam8(162, 12);
  b.SetParam8(163, 0xFF);
  b.SetParam8(176, 1);
  RunWith(b);
  // Two characters share one word, the first in the low byte. Characters 0 and 1 go to word 9080,
  // characters 4 and 5 to 9082, and the zeros at the end to 9085.
  EXPECT_EQ(s_pokes[9080], 'd' | 'e' << 8);
  EXPECT_EQ(s_pokes[9082], '.' | 'q' << 8);
  EXPECT_EQ(s_pokes[9085], 0);
  EXPECT_EQ(s_dwords, (std::map<INT, DWORD>{{9086, 123456}, {9088, 120}, {9090, 10}}));
  EXPECT_EQ(localWords[9092], 2026);
  EXPECT_EQ(localWords[9093], 12);
  // The byte 0xFF arrives as -1, so it is read as signed.
  EXPECT_EQ(localWords[9094], -1);
  EXPECT_EQ(localWords[9055], 9);
}

TEST_F(SystemParametersTest, WindowsNumberedFromZeroLeaveTheOffsetWord) {
  RunWith(ObjectFileBuilder{});
  EXPECT_EQ(localWords.count(9055), 0u);
}

TEST_F(SystemParametersTest, SettingsPersistAcrossRunsThroughRecipeMemory) {
  s_recipe.clear();
  // First run: recipe memory is empty, so this project's signature and its
  // settings are stored.
  RunWith(Project(1, 1));
  EXPECT_EQ(s_recipe[60064], 1);
  EXPECT_EQ(s_recipe[60061], 5);
  EXPECT_EQ(s_recipe[60072] | s_recipe[60073] << 16, 1111);
  // The project changes its settings while it runs (a remote password write,
  // the buzzer switched off) and they are saved.
  SetSystemParameterDword(168, 4242);
  SetSystemParameterByte(62, 0);
  SaveSettingsToRecipe();
  // TearDown and SetUp stand for a restart here. The kernel is set up anew, while s_recipe keeps
  // what the first run saved.
  TearDown();
  SetUp();

  // Second run of the same project: the kept settings win over the image's.
  RunWith(Project(1, 1));
  EXPECT_EQ(SystemParameterDword(168), 4242u);
  EXPECT_EQ(SystemParameterByte(62), 0);
  EXPECT_EQ(SystemParameterByte(10), 5);
  // The top bit is set, so this value shows that both halves survive the trip through two words.
  EXPECT_EQ(SystemParameterDword(172), 0xFFFFFFF0u);
  TearDown();
  SetUp();

  // Another project overwrites them with its own.
  RunWith(Project(2, 1));
  // The signature differs, so the 4242 kept by the first project gives way to this image's 2222,
  // both in the parameter and in recipe memory.
  EXPECT_EQ(SystemParameterDword(168), 2222u);
  EXPECT_EQ(s_recipe[60074] | s_recipe[60075] << 16, 2222);
  // The first two signature bytes, 182 and 183, share a word with the first one low: 182 + 183 *
  // 256 = 47030.
  EXPECT_EQ(s_recipe[60020], WORD((2 + 180) | (2 + 181) << 8));
}

TEST_F(SystemParametersTest, ProjectsThatKeepNothingLeaveRecipeMemoryAlone) {
  s_recipe.clear();
  RunWith(Project(1, 0));
  EXPECT_EQ(s_recipeTouches, 0);
  // A mere read would also leave an entry in the map, so this backs up the count.
  EXPECT_TRUE(s_recipe.empty());
}

TEST_F(SystemParametersTest, NegativeSettingsAreStoredSignExtended) {
  s_recipe.clear();
  ObjectFileBuilder b = Project(3, 1);
  b.SetParam8(10, 0xFE);
  b.SetParam8(111, 0x81);
  RunWith(b);
  // The byte 0xFE is -2 and is widened to 0xFFFE. Parameter 111 is stored without a sign, so 0x81
  // stays 0x81.
  EXPECT_EQ(s_recipe[60061], 0xFFFE);
  EXPECT_EQ(s_recipe[60071], 0x81);
}

}  // namespace
