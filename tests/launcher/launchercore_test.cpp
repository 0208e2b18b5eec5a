// The launcher's command lines, object file head, PLC programs, driver
// package split and settings keys.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/launchercommandline.h"
#include "launcher/launchersettings.h"
#include "launcher/objectfilehead.h"
#include "launcher/panellink.h"
#include "launcher/plcprograms.h"
#include "launcher/processstarter.h"
#include "launcherfixtures.h"
#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/base/wholefile.h"
#include "platform/sys/commandline.h"
#include "platform/sys/kernelobject.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/virtualserialline.h"
#include "platform/sys/wait.h"
#include "platform/test/test_env.h"

using namespace hmi::launcher;
using namespace launchertest;
using hmi::test::MakeTempDir;
using hmi::test::ReadFileBytes;
using hmi::sys::VirtualSerialLine;

namespace {

// True for a directory as well as a file, since stat only has to succeed. It follows links, so a
// link to nothing counts as missing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A failed ASSERT returns from this helper alone; the calling test is marked as failed but runs
// on. ASSERT also needs the void return type.
void WriteFile(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(hmi::WriteWholeFileAtomic(path, bytes)) << path;
}

}  // namespace

// Parses one line per case and compares all five results, so a switch that spills into its
// neighbour shows up in the wrong field. A station of -1 and empty strings stand for switches that
// were not given.
TEST(LauncherCommandLine, SwitchesAreFoundAnywhereAndValuesEndAtTheNextSwitch) {
  struct Case {
    const char* text;
    LauncherAction action;
    bool jump;
    int station;
    const char* path;
    const char* package;
  };
  // The edge cases show the rules. Blanks before the next switch or the end of the line are
  // dropped from a value, but the blank in "-f a.qob" stays and gives " a.qob". An -m with an
  // unknown letter or none at all means online simulation, while a line without -m has no action.
  // In "-s-3 -s4" the station stays -1: the negative number is not accepted and the later -s4 does
  // not replace it.
  const Case cases[] = {
      {"Kovani -m0 -fC:\\Work\\Plant.qob", LauncherAction::kOnlineSimulation, false, -1, "C:\\Work\\Plant.qob", ""},
      {"Kovani -m1 -fC:\\Work\\Plant.qob  -zPlant.pds ", LauncherAction::kDownload, false, -1, "C:\\Work\\Plant.qob",
       "Plant.pds"},
      {"Kovani -mh -f/srv/a.qob", LauncherAction::kDownload, true, -1, "/srv/a.qob", ""},
      {"Kovani -m2 -f/srv/a.qob", LauncherAction::kUpload, false, -1, "/srv/a.qob", ""},
      {"Kovani -m8 -f/srv/fw.bin", LauncherAction::kFirmware, false, -1, "/srv/fw.bin", ""},
      {"Kovani -mb -fC:\\My-Projects\\a.qob", LauncherAction::kOfflineSimulation, false, -1, "C:\\My-Projects\\a.qob",
       ""},
      {"Kovani -mb -f/home/ann/plant-2/a-b.qob  -zPro-x.pds", LauncherAction::kOfflineSimulation, false, -1,
       "/home/ann/plant-2/a-b.qob", "Pro-x.pds"},
      // Only a blank followed by '-' ends a value.
      {"Kovani -mb -f/home/ann/my -plant/a.qob", LauncherAction::kOfflineSimulation, false, -1, "/home/ann/my", ""},
      {"Kovani -mx -s12 -f a.qob", LauncherAction::kOnlineSimulation, false, 12, " a.qob", ""},
      {"Kovani -m", LauncherAction::kOnlineSimulation, false, -1, "", ""},
      {"Kovani -fa.qob", LauncherAction::kNone, false, -1, "a.qob", ""},
      {"Kovani-m1 -fa.qob", LauncherAction::kNone, false, -1, "a.qob", ""},  // no blank before the dash
      {"Kovani -m0 -s-3 -s4", LauncherAction::kOnlineSimulation, false, -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LauncherCommandLine line = ParseLauncherCommandLine(c.text);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.jumpAfterDownload, c.jump);
    EXPECT_EQ(line.station, c.station);
    EXPECT_EQ(line.objectPath, c.path);
    EXPECT_EQ(line.packageName, c.package);
  }
}

// Started from a shell, an argument the shell quoted ("-f/x/my proj/p.qob")
// reaches the launcher as one word; its line reads as the editor's does.
TEST(LauncherCommandLine, ArgumentsTheShellQuotedReadAsTheEditorsLine) {
  // The words go through CommandLineFor first and the parser second, so a case fails if either
  // step loses a blank. In the second case one word holds two switches, and both are still found;
  // the program's own path may hold a blank too.
  struct Case {
    std::vector<std::string> argv;
    LauncherAction action;
    const char* path;
  };
  const Case cases[] = {
      {{"/opt/Kovani", "-m1", "-f/x/my proj/p.qob"}, LauncherAction::kDownload, "/x/my proj/p.qob"},
      {{"/opt/my tools/Kovani", "-mb -f/x/my proj/p.qob"}, LauncherAction::kOfflineSimulation, "/x/my proj/p.qob"},
      {{"/opt/Kovani", "-m0", "-f/x/plant-2/p.qob", "-zPro-x.pds"}, LauncherAction::kOnlineSimulation,
       "/x/plant-2/p.qob"},
      // A blank and a dash begin a switch wherever they stand: the path is cut
      // there and the launch then tells that it names no file.
      {{"/opt/Kovani", "-m1", "-f/x/x -k0/p.qob"}, LauncherAction::kDownload, "/x/x"},
  };
  for (const Case& c : cases) {
    const std::string text = hmi::sys::CommandLineFor(c.argv, nullptr);
    SCOPED_TRACE(text);
    const LauncherCommandLine line = ParseLauncherCommandLine(text);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.objectPath, c.path);
  }
}

// Compares whole strings because blanks count: each line starts with one, and a station adds "
// -s12  " with two on both sides. The settings {1, 1, true} come out as -c1 -b4 and, on lines that
// carry it, -k1; {0, 0, false} comes out as -c0 -b2 and -k0.
TEST(LauncherCommandLine, BuiltLinesCarryPortRateAndMethod) {
  const LineSettings fast{1, 1, true};
  const LineSettings slowPartial{0, 0, false};
  EXPECT_EQ(BuildOnlineSimulationLine(fast, "C:\\Work\\Plant.qob", false, -1), " -m0 -c1 -b4 -fC:\\Work\\Plant.qob");
  // With true as the third argument the action is -md and the rate is -b4, although the same
  // settings give -b2 on the next line.
  EXPECT_EQ(BuildOnlineSimulationLine(slowPartial, "p.qob", true, -1), " -md -c0 -b4 -fp.qob");
  EXPECT_EQ(BuildOnlineSimulationLine(slowPartial, "p.qob", false, 12), " -m0 -c0 -b2 -fp.qob  -s12  ");
  EXPECT_EQ(BuildOfflineSimulationLine(fast, "p.qob", 3), " -ma -c1 -b4 -fp.qob  -s3  ");
  EXPECT_EQ(BuildProjectDownloadLine(fast, "p.qob", "modbusrtu.bin", false), " -m1 -c1 -b4 -fp.qob -dmodbusrtu.bin -k1");
  // The last argument turns -m1 into -mh, which the parser above reads as a download followed by a
  // jump.
  EXPECT_EQ(BuildProjectDownloadLine(slowPartial, "p.qob", "d.bin", true), " -mh -c0 -b2 -fp.qob -dd.bin -k0");
  EXPECT_EQ(BuildRecipeDownloadLine(fast, "r.rcp"), " -m9 -c1 -b4 -fr.rcp -k1");
  EXPECT_EQ(BuildProjectUploadLine(slowPartial, "p.qob"), " -m2 -c0 -b2 -fp.qob -k0");
  EXPECT_EQ(BuildRecipeUploadLine(fast, "r.rcp"), " -ma -c1 -b4 -fr.rcp -k1");
  // The firmware line takes no LineSettings: the port is passed alone, the rate is -b2, and -k
  // carries the file name here instead of the method.
  EXPECT_EQ(BuildFirmwareLine(8, "fw.bin"), " -m8 -c8 -b2 -kfw.bin");
}

// Reads the PLC id and the external driver number from a compressed and a plain head, then checks
// that a file that cannot be opened and one that is cut short give different statuses. Both
// failures leave the id at -1, so a caller cannot mistake them for a PLC.
TEST(ObjectFileHead, ReadsBothFormsAndRefusesShortFiles) {
  const std::string dir = MakeTempDir("heads");
  WriteFile(dir + "/c.qob", CompressedHead(1003, 1));
  ObjectFileHead head = ReadObjectFileHead(dir + "/c.qob");
  EXPECT_EQ(head.status, ObjectFileHead::kRead);
  EXPECT_EQ(head.plcId, 1003);
  EXPECT_EQ(head.externalDriver, 1u);
  // Only the low 16 bits of the compressed head's field are the id.
  WriteFile(dir + "/c2.qob", CompressedHead(0x00050004, 0));
  EXPECT_EQ(ReadObjectFileHead(dir + "/c2.qob").plcId, 4);

  WriteFile(dir + "/p.qob", PlainHead(5000, 51, 2));
  head = ReadObjectFileHead(dir + "/p.qob");
  EXPECT_EQ(head.status, ObjectFileHead::kRead);
  EXPECT_EQ(head.plcId, 51);
  EXPECT_EQ(head.externalDriver, 2u);

  EXPECT_EQ(ReadObjectFileHead(dir + "/missing.qob").status, ObjectFileHead::kCannotOpen);
  EXPECT_EQ(ReadObjectFileHead(dir + "/missing.qob").plcId, -1);
  // An empty file, two bytes, one head of each form cut short, and a file that starts with four
  // 0xFF bytes. Taken as a 32-bit length, those four would reach far past the 304 bytes the file
  // has.
  const std::string damaged[] = {"", "CQ", CompressedHead(4, 0).substr(0, 51), PlainHead(5000, 4, 0).substr(0, 5187),
                                 std::string("\xFF\xFF\xFF\xFF", 4) + std::string(300, '\0')};
  for (const std::string& bytes : damaged) {
    WriteFile(dir + "/d.qob", bytes);
    head = ReadObjectFileHead(dir + "/d.qob");
    EXPECT_EQ(head.status, ObjectFileHead::kDamaged) << bytes.size();
    EXPECT_EQ(head.plcId, -1);
  }
}

TEST(PlcPrograms, HeaderLinesNameTheDriverAndTheSimulator) {
  const std::string dir = MakeTempDir("plctypes");
  // Asked before the table is written, so the lookup reports that no file was opened. The cases
  // below get fileOpened true even for an unknown id, which keeps the two failures apart.
  EXPECT_FALSE(FindPlcProgram(dir, 4, PlcProgramField::kDriver).fileOpened);
  WriteFile(dir + "/PLCType.plb",
            Header("\"4\",\"MODBUS\",\"error\",\"error\",\"0\"") + "\"W\",\"4x\",\"5\",\"D\",\"99\",\"0\",\"W\";\r\n\r\n" +
                Header("\"4\",\"MODBUS\",\"modbus.bin\",\"Orvix.exe\",\"0\"") + "\r\n" +
                Header("  \"7\" , \"TWO FIELDS\"") + "\r\n" + Header("\"x9\",\"NO ID\",\"n.bin\",\"n.exe\"") +
                "\"End\"\r\n");
  struct Case {
    int id;
    PlcProgramField field;
    const char* name;
  };
  // Id 4 has two headers, and the one naming "error" is passed over for the one with real names.
  // Id 7 has a header without the name fields, so placeholder names come back, "dddddd" for the
  // driver and "ssssss" for the simulator. "x9" is not a number, so neither 9 nor -1 finds it, and
  // 5 stands nowhere; these give an empty name.
  const Case cases[] = {
      {4, PlcProgramField::kDriver, "modbus.bin"}, {4, PlcProgramField::kSimulator, "Orvix.exe"},
      {7, PlcProgramField::kDriver, "dddddd"},     {7, PlcProgramField::kSimulator, "ssssss"},
      {9, PlcProgramField::kDriver, ""},           {-1, PlcProgramField::kDriver, ""},
      {5, PlcProgramField::kDriver, ""},
  };
  for (const Case& c : cases) {
    PlcProgramLookup lookup = FindPlcProgram(dir, c.id, c.field);
    EXPECT_TRUE(lookup.fileOpened);
    EXPECT_EQ(lookup.name, c.name) << c.id;
  }
}

// Gives each test a new folder with a Drivers folder inside. Packages are put into Drivers, while
// a split writes Norrel.plb (the text) and Norrel.dll (the library) one level up, where Plb(),
// Dll() and OutputsGone() look.
class DriverPackageSplit : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("split");
    ASSERT_EQ(::mkdir((dir_ + "/Drivers").c_str(), 0755), 0);
  }
  void Put(const std::string& name, const std::string& bytes) { WriteFile(dir_ + "/Drivers/" + name, bytes); }
  std::string Plb() const { return ReadFileBytes(dir_ + "/Norrel.plb"); }
  std::string Dll() const { return ReadFileBytes(dir_ + "/Norrel.dll"); }
  // Both files have to be missing; one left behind would pair with nothing or with another PLC's
  // half.
  bool OutputsGone() const { return !Exists(dir_ + "/Norrel.plb") && !Exists(dir_ + "/Norrel.dll"); }
  std::string dir_;
};

// An empty name means a search by PLC id. a.pds holds 77 and is passed over, b.PDS matches in
// spite of its upper-case ending, and c.pds with the same id is not used. The code part of the
// package goes into neither output.
TEST_F(DriverPackageSplit, TheFirstPackageOfThePlcIsSplitIntoTextAndLibrary) {
  Put("a.pds", Package(77, "TEXT77", "CODE", "LIB77"));
  Put("b.PDS", Package(1003, "TEXT1003", "CODE-PART", "LIBRARY1003"));
  Put("c.pds", Package(1003, "OTHER", "", "OTHERLIB"));
  EXPECT_EQ(ReadDriverPackageId(dir_ + "/Drivers/b.PDS"), 1003);
  EXPECT_EQ(SplitDriverPackage(dir_, 1003, ""), SplitResult::kWritten);
  EXPECT_EQ(Plb(), "TEXT1003");
  EXPECT_EQ(Dll(), "LIBRARY1003");
  // A named package is split without a search, whatever PLC it holds.
  EXPECT_EQ(SplitDriverPackage(dir_, 1003, "a.pds"), SplitResult::kWritten);
  // The new texts are shorter than the ones they replace, so an exact match also shows that no
  // tail of the old files remains.
  EXPECT_EQ(Plb(), "TEXT77");
  EXPECT_EQ(Dll(), "LIB77");
}

// Each case first splits a good package, so both outputs exist when the failing call starts.
// OutputsGone() then proves that the failure removed them; without the first split it would hold
// trivially.
TEST_F(DriverPackageSplit, AFailedSplitLeavesNoDriverOfAnotherPlc) {
  const std::string good = Package(5, "TEXT", "CODE", "LIBRARY");
  Put("good.pds", good);
  // One byte short at the end, so just the last part is incomplete. The next package breaks off
  // after 43 bytes.
  Put("short.pds", good.substr(0, good.size() - 1));
  Put("head.pds", good.substr(0, 43));
  std::string lying = good;
  lying[36] = char(0xFF);  // a library size past the end of the file
  Put("lying.pds", lying);
  ASSERT_EQ(::mkdir((dir_ + "/Drivers/dir.pds").c_str(), 0755), 0);
  struct Case {
    int id;
    const char* name;
    SplitResult result;
  };
  // Names with a folder or a drive, another ending or nothing before ".pds" are refused as
  // kBadName. Id 6 with an empty name searches and finds no package, as the good one holds 5. A
  // folder named like a package counts as damaged, not as one that cannot be opened.
  const Case cases[] = {
      {5, "short.pds", SplitResult::kDamaged},     {5, "head.pds", SplitResult::kDamaged},
      {5, "lying.pds", SplitResult::kDamaged},     {5, "missing.pds", SplitResult::kCannotOpen},
      {6, "", SplitResult::kNoPackage},            {5, "../good.pds", SplitResult::kBadName},
      {5, "sub/good.pds", SplitResult::kBadName},  {5, "C:good.pds", SplitResult::kBadName},
      {5, "good.bin", SplitResult::kBadName},      {5, ".pds", SplitResult::kBadName},
      {5, "dir.pds", SplitResult::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SplitDriverPackage(dir_, 5, "good.pds"), SplitResult::kWritten);
    EXPECT_EQ(Dll(), "LIBRARY");
    EXPECT_EQ(SplitDriverPackage(dir_, c.id, c.name), c.result);
    EXPECT_TRUE(OutputsGone());
  }
}

// The defaults have to be read before the first write, because the later steps fill the same
// settings file and build on each other.
TEST(LauncherSettings, KeysReadAsTheSettingsTableSays) {
  struct PortCase {
    const char* text;
    int index;
  };
  // Leading digits count, so "3abc" is 3. Empty text gives the default 1, whereas text without a
  // number, a negative number, 10, 12 and a number too long for an integer give 0.
  for (const PortCase& c : {PortCase{"12", 0}, PortCase{"10", 0}, PortCase{"9", 9}, PortCase{"8", 8}, PortCase{"0", 0},
                            PortCase{"3abc", 3}, PortCase{"", 1}, PortCase{"-2", 0}, PortCase{"x", 0},
                            PortCase{"99999999999999999999", 0}})
    EXPECT_EQ(PortIndexFromText(c.text), c.index) << c.text;

  // Missing file: the defaults.
  EXPECT_EQ(ReadPortIndex(), 1);
  EXPECT_EQ(ReadRateIndex(), 1);
  EXPECT_EQ(ReadDownloadMode(), 0);
  EXPECT_EQ(ReadDownloadMethod(), 0);
  EXPECT_FALSE(ReadDirectSimulator());
  EXPECT_EQ(ReadFolder(kSimulationFolderKey, "/start"), "/start");

  const char* ini = kSettingsFile;
  WritePrivateProfileString("SETTING", "PORTNUMBER", "4", ini);
  // The 2 written here and for DownloadMode is not accepted: the reads below return the defaults,
  // 1 and 0.
  WritePrivateProfileString("SETTING", "BaudRate", "2", ini);
  WritePrivateProfileString("SETTING", "DownloadMode", "2", ini);
  WritePrivateProfileString("SETTING", "DownloadMethod", "1", ini);
  WritePrivateProfileString("SETTING", "DirectSimulator", "1", ini);
  // Not taken as a folder, so ReadFolder returns the caller's "/start"; the download folder on the
  // next line is returned as written.
  WritePrivateProfileString("DIRECTORY", "Simulatior", "0abc", ini);
  WritePrivateProfileString("DIRECTORY", "DownLoad", "/work/down", ini);
  EXPECT_EQ(ReadPortIndex(), 4);
  EXPECT_EQ(ReadRateIndex(), 1);
  EXPECT_EQ(ReadDownloadMode(), 0);
  EXPECT_EQ(ReadDownloadMethod(), 1);
  EXPECT_TRUE(ReadDirectSimulator());
  EXPECT_EQ(ReadFolder(kSimulationFolderKey, "/start"), "/start");
  EXPECT_EQ(ReadFolder(kDownloadFolderKey, "/start"), "/work/down");
  // Zero is a valid rate index, which shows that the 1 read above was the fallback and not a fixed
  // answer.
  WritePrivateProfileString("SETTING", "BaudRate", "0", ini);
  EXPECT_EQ(ReadRateIndex(), 0);
  WriteSetting(kDownloadModeKey, 1);
  EXPECT_EQ(ReadDownloadMode(), 1);
}

namespace {

// Starts as the launcher does and waits for the process, so its report is there.
class WaitingStarter : public SystemProcessStarter {
 protected:
  // Runs inside Start(), so Start() returns after the child has ended. The handle is closed here,
  // and the wait has to come first because it needs the handle open.
  void OnStarted(HANDLE process) override {
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
  }
};

// The fields the process test helper reports: length, ':' and the bytes each.
std::vector<std::string> ChildReport(const std::string& bytes) {
  std::vector<std::string> fields;
  // The length in front lets a field hold colons and blanks. For "3:a:b2:xy" the first colon is at
  // 1, the field is the 3 bytes "a:b" and the next length starts at 1 + 1 + 3 = 5, which gives
  // "xy".
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t colon = bytes.find(':', at);
    // Without a colon there is no further length to read; the fields found so far are returned.
    if (colon == std::string::npos) break;
    std::size_t n = std::stoul(bytes.substr(at, colon - at));
    fields.push_back(bytes.substr(colon + 1, n));
    at = colon + 1 + n;
  }
  return fields;
}

}  // namespace

TEST(ProcessStarter, StartsProgramsOfTheProgramDirectoryWithTheWholeLine) {
  const std::string work = MakeTempDir("work");
  const std::string report = work + "/child.out";
  // Set before the start, since a child gets its environment when it is created.
  setenv("SYS_CHILD_OUT", report.c_str(), 1);
  WaitingStarter starter;
  std::string error;
  // The blanks at both ends and inside the path are deliberate: the child must report the line
  // exactly as it was passed.
  const std::string line = " -m0 -c1 -b4 -f" + work + "/My Plant.qob  -s3  ";
  ASSERT_TRUE(starter.Start({"sys_child_helper.exe", line, work, 0x90}, &error)) << error;
  std::vector<std::string> fields = ChildReport(ReadFileBytes(report));
  // Stops the test here if the report is short, because the next two lines index into it.
  ASSERT_GE(fields.size(), 2u);
  // Compared after ResolvePath, as the temporary folder may be reached through a link while the
  // child reports the real path.
  EXPECT_EQ(fields[0], hmi::ResolvePath(work));
  EXPECT_EQ(fields[1], line);

  // Only bare names of programs in the program directory.
  for (const char* program : {"../tests-bin/sys_child_helper", "/bin/sh", "sub/sys_child_helper", "", "..",
                              "NoSuchProgram.exe"}) {
    // Cleared for each name, or the text of the previous refusal would satisfy the check below.
    error.clear();
    EXPECT_FALSE(starter.Start({program, "", work, 0x90}, &error)) << program;
    EXPECT_FALSE(error.empty());
  }
  unsetenv("SYS_CHILD_OUT");
}

namespace {

// Stands in for the launcher's port. Overriding EndProcess() turns the end of the process into a
// count, and the report routine collects the texts, so a test can look at the port after a fatal
// error. The routine holds this object's address, so the object must stay where it was built.
class TestPort : public CPanelLink {
 public:
  TestPort() : CPanelLink(nullptr, 1025) {
    SetReportRoutine([this](const std::string& text) { reports.push_back(text); });
  }
  void EndProcess() override { ++ends; }
  std::vector<std::string> reports;
  int ends = 0;
};

}  // namespace

// Follows one port object through a failed open, a working open, a write, a close and a second
// open. The virtual line records what the port did to it, which is checked once the port is
// closed.
TEST(LauncherPort, OpensWritesAndClosesAsThePanelLinkNeeds) {
  // Only COM3 gets a line, so opening number 4 fails. The close after it fails as well, with
  // kNotOpen, as nothing was opened.
  auto line = VirtualSerialLine::Attach("COM3");
  TestPort port;
  port.SetPortNumber(4);
  EXPECT_EQ(port.OpenComPort(TRUE), 0);
  EXPECT_EQ(port.GetLastPortError(), CCommPort::kOpenFailed);
  EXPECT_EQ(port.OpenComPort(FALSE), 0);
  EXPECT_EQ(port.GetLastPortError(), CCommPort::kNotOpen);

  // Settings made while the port is closed are applied by the open, as the line's state shows. The
  // 115200 is the port's own default, since no rate has been set yet.
  port.SetPortNumber(3);
  port.SetParityCheck(true);
  port.SetParity(EVENPARITY);
  port.SetHandshaking(0);
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  EXPECT_TRUE(line->Dtr());
  DCB state = line->State();
  EXPECT_EQ(state.BaudRate, 115200u);
  EXPECT_EQ(state.Parity, EVENPARITY);
  EXPECT_EQ(state.fParity, 1u);
  EXPECT_EQ(state.fOutX, 0u);
  EXPECT_EQ(state.fOutxCtsFlow, 0u);
  EXPECT_EQ(state.fDtrControl, DWORD(DTR_CONTROL_ENABLE));
  EXPECT_EQ(state.fRtsControl, DWORD(RTS_CONTROL_ENABLE));
  // On an open port a new rate reaches the line at once, without closing it.
  port.SetBaudRate(38400);
  EXPECT_EQ(line->State().BaudRate, 38400u);
  ASSERT_EQ(port.SendJumpToApplication(), 1);
  // Sending only queues the bytes, so the test waits for the write before it looks at the line.
  ASSERT_TRUE(port.WaitWritesDone(INFINITE));
  // The length 8 is given because the last three bytes are zero and would otherwise end the string
  // early.
  EXPECT_EQ(line->Written(), std::string("\x60\x71\x17\x06\x04\0\0\0", 8));
  ASSERT_EQ(port.OpenComPort(FALSE), 1);
  EXPECT_FALSE(line->IsOpen());
  // Nothing is queued on a closed port.
  EXPECT_EQ(port.SendJumpToApplication(), 0);

  // Time-outs are collected in order, the set made by the open and then the one put back by the
  // close. For purges the last code is kept.
  std::vector<COMMTIMEOUTS> timeouts;
  DWORD purge = 0;
  for (const auto& r : line->Records()) {
    if (r.kind == VirtualSerialLine::Kind::kTimeouts) timeouts.push_back(r.timeouts);
    if (r.kind == VirtualSerialLine::Kind::kPurge) purge = r.code;
  }
  ASSERT_EQ(timeouts.size(), 2u);
  EXPECT_EQ(timeouts[0].ReadIntervalTimeout, 1u);
  EXPECT_EQ(timeouts[0].ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(timeouts[1].ReadIntervalTimeout, 0u);  // the port's own time-outs put back
  EXPECT_EQ(purge, DWORD(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR));
  // A second open uses the same object.
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  ASSERT_EQ(port.OpenComPort(FALSE), 1);
  EXPECT_TRUE(port.reports.empty());
  EXPECT_EQ(port.ends, 0);
}

// A handshaking value the port does not know is fatal: one report goes out, the port is closed and
// EndProcess() is called once. Value 2 comes first to show that a known value changes an open line
// without any of this.
TEST(LauncherPort, FatalErrorsAreReportedAndEndTheProcess) {
  auto line = VirtualSerialLine::Attach("COM3");
  TestPort port;
  port.SetPortNumber(3);
  ASSERT_EQ(port.OpenComPort(TRUE), 1);
  port.SetHandshaking(2);
  EXPECT_EQ(line->State().fOutxCtsFlow, 1u);
  EXPECT_EQ(line->State().fDtrControl, DWORD(DTR_CONTROL_HANDSHAKE));
  // The report is built from the last error, so it is set to a known value just before the call;
  // EINVAL is the 22 in the expected text.
  SetLastError(EINVAL);
  port.SetHandshaking(7);
  EXPECT_EQ(port.ends, 1);
  EXPECT_FALSE(port.IsComPortOpen());
  ASSERT_EQ(port.reports.size(), 1u);
  EXPECT_EQ(port.reports[0], CCommPort::ErrorText(EINVAL, "SetHandshaking"));
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text.
  EXPECT_EQ(port.reports[0].rfind("Error 22: SetHandshaking.\n\r", 0), 0u);
  EXPECT_EQ(port.reports[0].substr(port.reports[0].size() - 2), "\r\n");
}

// Without the test's stand-in the process really ends, with a failure status.
TEST(LauncherPortDeathTest, AFatalErrorEndsTheProcessWithAFailureStatus) {
  // In this style the child runs the test program afresh instead of continuing from a fork, which
  // matters when threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Uses CPanelLink itself, so its own EndProcess() runs. If the process survives the bad value,
  // or the port never opens, _Exit(0) gives status 0 and the expected 1 is missed. The last
  // argument has to be found in what the child writes to its error output.
  EXPECT_EXIT(
      {
        auto line = VirtualSerialLine::Attach("COM3");
        CPanelLink port(nullptr, 1025);
        port.SetPortNumber(3);
        if (port.OpenComPort(TRUE) == 1) port.SetHandshaking(7);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "SetHandshaking");
}
