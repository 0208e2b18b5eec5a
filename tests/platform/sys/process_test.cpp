#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/base/paths.h"
#include "platform/sys/commandline.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/process.h"
#include "platform/sys/wait.h"
#include "platform/test/test_env.h"

using hmi::sys::ProcessStart;
using hmi::sys::StartProcess;

namespace {

struct ChildReport {
  std::string cwd, commandLine, inherited;
  std::vector<std::string> args;
};

// Runs the helper program to its end and reads what it received.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = hmi::test::TempRoot() + "/child.txt";
    std::filesystem::remove(out_);
    setenv("SYS_CHILD_OUT", out_.c_str(), 1);
  }

  DWORD RunToEnd(HANDLE process) {
    EXPECT_NE(process, nullptr) << hmi::sys::SystemErrorText(GetLastError());
    if (!process) return ~0u;
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    CloseHandle(process);
    return code;
  }

  ChildReport Report() {
    std::string bytes = hmi::test::ReadFileBytes(out_);
    std::vector<std::string> fields;
    for (size_t at = 0; at < bytes.size();) {
      size_t colon = bytes.find(':', at);
      size_t length = std::stoul(bytes.substr(at, colon - at));
      fields.push_back(bytes.substr(colon + 1, length));
      at = colon + 1 + length;
    }
    EXPECT_GE(fields.size(), 3u);
    fields.resize(std::max<size_t>(fields.size(), 3));
    return {fields[0], fields[1], fields[2], {fields.begin() + 3, fields.end()}};
  }

  std::string out_;
};

}  // namespace

TEST_F(ProcessTest, ArgumentsReachTheChildUnchangedWithoutAShell) {
  std::vector<std::string> args = {"two words", "\"quoted\"", "it's", "$HOME", "*", "a;b|c>d", "", "back\\slash",
                                   "new\nline"};
  ProcessStart start{"sys_child_helper.exe", args, "", ""};
  EXPECT_EQ(RunToEnd(StartProcess(start)), args.size());
  ChildReport r = Report();
  EXPECT_EQ(r.args, args);
  EXPECT_EQ(r.cwd, hmi::CurrentDirectory());
}

TEST_F(ProcessTest, CommandLineTextIsKeptWholeAndWorkingDirectoryIsSet) {
  std::string dir = hmi::test::MakeTempDir("work");
  ProcessStart start{"SYS_CHILD_HELPER", {"-m0", "-c1"}, " -m0  -c1", dir};
  EXPECT_EQ(RunToEnd(StartProcess(start)), 2u);
  ChildReport r = Report();
  EXPECT_EQ(r.commandLine, " -m0  -c1");  // leading and double blanks survive
  EXPECT_EQ(std::filesystem::path(r.cwd), std::filesystem::canonical(dir));
}

TEST_F(ProcessTest, WinExecStartsTheFirstWordWithTheWholeText) {
  // WinExec gives no handle to wait on: the report comes through a FIFO, read to its end.
  ASSERT_EQ(mkfifo(out_.c_str(), 0600), 0);
  std::string text = "sys_child_helper.exe -m1 -fC:\\Work\\Line2.qob  -zProto.pds ";
  ASSERT_EQ(WinExec(text.c_str(), SW_SHOW), 33u);
  ChildReport r = Report();
  EXPECT_EQ(r.commandLine, text);
  EXPECT_EQ(r.args, (std::vector<std::string>{"-m1", "-fC:\\Work\\Line2.qob", "-zProto.pds"}));
}

TEST_F(ProcessTest, UnknownProgramFails) {
  ProcessStart start{"NoSuchProgram.exe", {}, "", ""};
  EXPECT_EQ(StartProcess(start), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ENOENT));
  EXPECT_EQ(WinExec("NoSuchProgram -m0", SW_SHOW), 2u);
  ProcessStart nowhere{"sys_child_helper", {}, "", hmi::test::TempRoot() + "/no/such/folder"};
  EXPECT_EQ(StartProcess(nowhere), nullptr);
}

TEST_F(ProcessTest, ChildInheritsNoDescriptorBeyondTheStandardOnes) {
  // A descriptor left open without close-on-exec, as a socket or port may be.
  int fd = open(hmi::test::TempRoot().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 3);
  ProcessStart start{"sys_child_helper", {}, "", ""};
  EXPECT_EQ(RunToEnd(StartProcess(start)), 0u);
  close(fd);
  EXPECT_EQ(Report().inherited, "");
}

TEST(CommandLine, SplitAndRebuild) {
  using hmi::sys::CommandLineFor;
  using hmi::sys::SplitCommandLine;
  EXPECT_EQ(SplitCommandLine("  Kovani -m0 -fC:\\Work\\a.qob  "),
            (std::vector<std::string>{"Kovani", "-m0", "-fC:\\Work\\a.qob"}));
  EXPECT_EQ(SplitCommandLine("\"C:\\Program Files\\x.exe\" -a\"b c\" \"\""),
            (std::vector<std::string>{"C:\\Program Files\\x.exe", "-ab c", ""}));
  // The given text is kept when it matches the arguments, with or without the program word.
  EXPECT_EQ(CommandLineFor({"/bin/Orvix", "-m0", "-c1"}, " -m0  -c1"), " -m0  -c1");
  EXPECT_EQ(CommandLineFor({"/bin/Kovani", "-m0"}, "Kovani -m0"), "Kovani -m0");
  // A text meant for another process is ignored; the arguments are joined instead.
  EXPECT_EQ(CommandLineFor({"/bin/Orvix", "-m1", "a b"}, " -m0"), "/bin/Orvix -m1 a b");
  EXPECT_EQ(CommandLineFor({"/bin/Orvix"}, nullptr), "/bin/Orvix");
}

// Every program reads one line: the process's text (GetCommandLine) and the
// application's (m_lpCmdLine, the same after the program word), with an
// argument the shell quoted joined as it is, so a switch after its blank is found.
TEST(CommandLine, OneLineWithAndWithoutTheProgramWord) {
  struct Case {
    std::vector<std::string> argv;
    const char* given;
    std::string line;
    std::string arguments;
  };
  const Case cases[] = {
      {{"/opt/Kovani", "-m1", "-f/x/my proj/p.qob"}, nullptr, "/opt/Kovani -m1 -f/x/my proj/p.qob",
       "-m1 -f/x/my proj/p.qob"},
      {{"/opt/my tools/Fernloe", "-m1 -c0", "-f/x/x -k0/p.qob"}, nullptr, "/opt/my tools/Fernloe -m1 -c0 -f/x/x -k0/p.qob",
       "-m1 -c0 -f/x/x -k0/p.qob"},
      {{"/opt/Orvix", ""}, nullptr, "/opt/Orvix ", ""},
      {{"/opt/Orvix"}, nullptr, "/opt/Orvix", ""},
      // A text handed by the starting program is kept, blanks and all.
      {{"/opt/Orvix", "-m0", "-s3"}, " -m0  -s3  ", " -m0  -s3  ", " -m0  -s3  "},
      {{"/opt/Kovani", "-m0", "-fa b.qob"}, "\"/opt/my tools/Kovani\"  -m0 -f\"a b.qob\"",
       "\"/opt/my tools/Kovani\"  -m0 -f\"a b.qob\"", "-m0 -f\"a b.qob\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(hmi::sys::CommandLineFor(c.argv, c.given), c.line);
    EXPECT_EQ(hmi::sys::CommandLineArguments(c.argv, c.given), c.arguments);
  }
}
