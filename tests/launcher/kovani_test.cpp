// The program Kovani itself, started as the editor starts it: it reads its
// whole command line, runs the action inside its dialog's start and ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/sys/kernelobject.h"
#include "platform/sys/process.h"
#include "platform/sys/wait.h"
#include "platform/test/test_env.h"

TEST(KovaniProgram, ACommandLineActionRunsAndTheProgramEnds) {
  // This process reads its code page once, now, before the programs it
  // starts are given theirs.
  ASSERT_EQ(GetACP(), 1252u);
  const std::string work = hmi::test::MakeTempDir("kovani");
  // The single-instance socket lies in the temporary folder: one of this test's own.
  setenv("TMPDIR", work.c_str(), 1);
  // Boxes are answered and logged, not shown.
  const std::string answers = hmi::test::WriteTempFile("kovani/answers.txt", "*=OK\n");
  setenv("HMI_MESSAGEBOX_SCRIPT", answers.c_str(), 1);
  struct Case {
    std::string commandLine;  // empty: started as a shell starts it, from the words alone
    std::vector<std::string> arguments;
    std::string told;
    const char* acp = "1252";
  };
  const std::string quoted = work + "/my proj/gone.qob";
  const std::string cyrillic = work + "/\xD0\xBC\xD0\xBE\xD0\xB9 \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/\xD0\xBD\xD0\xB5\xD1\x82.qob";  // мой проект/нет.qob
  const Case cases[] = {
      // An off-line simulation whose line names no file says so and ends.
      {"Kovani -mb -f", {"-mb", "-f"}, "Kovani:Open \"\" File Error => OK\n"},
      // From a shell: -f"<folder with a blank>/gone.qob" is one word, read whole.
      {"", {"-mb", "-f" + quoted}, "Kovani:Open \"" + quoted + "\" File Error => OK\n"},
      // A path the code page cannot hold is told as typed, not its bytes
      // read as code-page text.
      {"", {"-mb", "-f" + cyrillic}, "Kovani:Open \"" + cyrillic + "\" File Error => OK\n"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // At every code page, a folder in any alphabet is told as typed: the path
  // is held as the file system spells it from the command line to the box.
  for (const char* folder : {"Gr\xC3\xB6\xC3\x9F" "e", "\xCE\xB5\xCE\xB9\xCE\xBA\xCF\x8C\xCE\xBD\xCE\xB1",
                             "\xD0\xBC\xD0\xBE\xD0\xB9 \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82"})
    for (const char* acp : {"1252", "936", "932", "949", "950"}) {
      const std::string path = work + "/" + folder + "/\xD0\xBD\xD0\xB5\xD1\x82.qob";
      all.push_back({"", {"-mb", "-f" + path}, "Kovani:Open \"" + path + "\" File Error => OK\n", acp});
    }
  for (const Case& c : all) {
    SCOPED_TRACE(c.told + " at " + c.acp);
    setenv("HMI_ACP", c.acp, 1);  // for the program started; this process read its own at its start
    ::remove((answers + ".log").c_str());
    hmi::sys::ProcessStart start;
    start.program = KOVANI_PATH;
    start.commandLine = c.commandLine;
    start.arguments = c.arguments;
    start.workingDirectory = work;
    HANDLE process = hmi::sys::StartProcess(start);
    ASSERT_NE(process, nullptr);
    ASSERT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(hmi::test::ReadFileBytes(answers + ".log"), c.told);
  }
  unsetenv("HMI_MESSAGEBOX_SCRIPT");
  setenv("HMI_ACP", "1252", 1);
  // The settings written at every start and at close.
  char buffer[1024];
  GetPrivateProfileString("DIRECTORY", "runprog", "", buffer, sizeof buffer, "Kovani.ini");
  EXPECT_EQ(hmi::ResolvePath(buffer), hmi::ResolvePath(work));
  GetPrivateProfileString("SETTING", "PORTNUMBER", "", buffer, sizeof buffer, "Kovani.ini");
  EXPECT_STREQ(buffer, "1");
}
