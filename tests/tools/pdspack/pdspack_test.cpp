// The package tool: a package it builds splits back into the parts it was
// given, its header names the PLC, and bad arguments write nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "formats/driverpackage.h"
#include "launcher/plcprograms.h"
#include "platform/base/wholefile.h"
#include "platform/sys/kernelobject.h"
#include "platform/sys/process.h"
#include "platform/sys/wait.h"
#include "platform/test/test_env.h"

namespace {

// Starts the pack tool with the given arguments, waits for it to end and returns its exit code. A
// tool that cannot be started gives 255 and fails the calling test here, since 255 alone would
// pass for a refusal where a test expects a non-zero code.
DWORD RunPack(const std::vector<std::string>& arguments) {
  hmi::sys::ProcessStart start;
  start.program = PDSPACK_PATH;
  start.arguments = arguments;
  HANDLE process = hmi::sys::StartProcess(start);
  EXPECT_NE(process, nullptr);
  if (!process) return 255;
  // The exit code is final once the process has ended, so the wait comes before it is read and the
  // handle is closed last.
  WaitForSingleObject(process, INFINITE);
  DWORD code = 255;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

}  // namespace

TEST(PdsPack, BuildsPackagesThatSplitIntoTheirParts) {
  const std::string dir = hmi::test::MakeTempDir("pack");
  ASSERT_EQ(::mkdir((dir + "/Drivers").c_str(), 0755), 0);
  const std::string text = "\"1003\",\"OUTSIDE\",\"Kerneldrv.bin\",\"Orvix.exe\";\r\n\"End\"\r\n";
  // The 300 bytes run from 0 to 255 and then on to 43, so the code part holds zeros and high bytes
  // that a copy made for text would lose.
  std::string code(300, '\0');
  for (size_t i = 0; i < code.size(); ++i) code[i] = char(i);
  // The literal is split because E is a hex digit and would otherwise join the escape before it.
  const std::string library = "\x7f" "ELF library bytes";
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(dir + "/text.plb", text));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(dir + "/code.bin", code));
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(dir + "/lib.so", library));
  const std::string out = dir + "/Drivers/Outside.pds";
  ASSERT_EQ(RunPack({"--scramble", out, "1003", dir + "/text.plb", dir + "/code.bin", dir + "/lib.so", "--auxiliary"}),
            0u);

  const std::string package = hmi::test::ReadFileBytes(out);
  ASSERT_EQ(package.size(), hmi::pds::kHeaderSize + text.size() + code.size() + library.size());
  const hmi::pds::Header h = hmi::pds::ReadHeader(reinterpret_cast<const BYTE*>(package.data()));
  EXPECT_EQ(h.plcId, 1003u);
  EXPECT_TRUE(h.IsAuxiliary());
  EXPECT_TRUE(h.IsScrambled());
  std::string stored = package.substr(size_t(h.CodeOffset()), h.codeSize);
  hmi::pds::SwapDriverCode(reinterpret_cast<BYTE*>(stored.data()), stored.size());
  EXPECT_EQ(stored, code);

  ASSERT_EQ(hmi::launcher::SplitDriverPackage(dir, 1003, ""), hmi::launcher::SplitResult::kWritten);
  EXPECT_EQ(hmi::test::ReadFileBytes(dir + "/Norrel.plb"), text);
  EXPECT_EQ(hmi::test::ReadFileBytes(dir + "/Norrel.dll"), library);

  // A negative id, a part that does not exist, and missing parts. The three share one output name,
  // so each round also shows that no earlier one left a file.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{dir + "/x.pds", "-4", dir + "/text.plb", dir + "/code.bin", dir + "/lib.so"},
                                             {dir + "/x.pds", "12", dir + "/missing", dir + "/code.bin", dir + "/lib.so"},
                                             {dir + "/x.pds", "12"}}) {
    EXPECT_NE(RunPack(bad), 0u);
    struct stat st;
    EXPECT_NE(::stat((dir + "/x.pds").c_str(), &st), 0);
  }
}
