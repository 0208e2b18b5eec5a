// The program Kovani itself, started as the editor starts it: it reads its
// whole command line, runs the action inside its dialog's start and ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/sys/kernelobject.h"
#include "platform/sys/process.h"
#include "platform/sys/wait.h"
#include "platform/test/test_env.h"

TEST(KovaniProgram, ACommandLineActionRunsAndTheProgramEnds) {
  const std::string work = hmi::test::MakeTempDir("kovani");
  // The single-instance socket lies in the temporary folder: one of this test's own.
  setenv("TMPDIR", work.c_str(), 1);
  hmi::sys::ProcessStart start;
  start.program = KOVANI_PATH;
  // An off-line simulation without a file stops at once, without a message.
  start.commandLine = "Kovani -mb -f";
  start.arguments = {"-mb", "-f"};
  start.workingDirectory = work;
  HANDLE process = hmi::sys::StartProcess(start);
  ASSERT_NE(process, nullptr);
  ASSERT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  EXPECT_EQ(code, 0u);
  // The settings written at every start and at close.
  char buffer[1024];
  GetPrivateProfileString("DIRECTORY", "runprog", "", buffer, sizeof buffer, "Kovani.ini");
  EXPECT_EQ(hmi::ResolvePath(buffer), hmi::ResolvePath(work));
  GetPrivateProfileString("SETTING", "PORTNUMBER", "", buffer, sizeof buffer, "Kovani.ini");
  EXPECT_STREQ(buffer, "1");
}
