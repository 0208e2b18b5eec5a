// Macros compiled by the editor's macro compiler, loaded with the image and
// run by the kernel for an execute-macro PLC control object in window 0: the
// trigger bit is read through the real poll lists and data arrival, data
// requests go out through the recording link and come back through the
// object's data arrival, which resumes the macro.
//
// The execute-macro PLC control object is the kernel's own (type 30).
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "editor/compiler/macromanager.h"
#include "editor/compiler/macroobject.h"
#include "editor/compiler/macroplclookup.h"
#include "emulator/comm/internalanswer.h"
#include "emulator/comm/linkstate.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/macrointerpreter.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/plccontrol.h"
#include "platform/base/bytes.h"
#include "platform/base/cmemfile.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

constexpr BYTE kTriggerDevice = 1;   // a PLC bit device
constexpr BYTE kWordDevice = 5;      // "D": a PLC word device
constexpr BYTE kLocalWords = 8;      // "LW": the panel's local words

// Devices the compiler knows: D (PLC words), X (PLC bits), LW (local words).
class TestDevices : public MacroPlcLookup {
 public:
  int FindDeviceCodeByName(int, const CString& name) const override {
    if (name == "D") return kWordDevice;
    if (name == "X") return kTriggerDevice;
    if (name == "LW") return kLocalWords;
    return -1;
  }
  // Bit devices answer 0 and word devices 2; 255 stands for a name that FindDeviceCodeByName does
  // not know.
  int GetDeviceDataType(int p, const CString& name) const override {
    if (name == "X") return 0;
    return FindDeviceCodeByName(p, name) >= 0 ? 2 : 255;
  }
  int GetDeviceRadix(int, int) const override { return 0; }
  // A bit address carries its bit number in the last two decimal digits: 305 is word 3, bit 5. A
  // word address is taken whole. Text that does not start with a number counts as 0, and no
  // address is refused.
  int CheckAddress(BYTE, BYTE& bit, DWORD& value, const CString& text, int, int code, BYTE) const override {
    const unsigned long n = std::strtoul(text, nullptr, 10);
    value = DWORD(code == kTriggerDevice ? n / 100 : n);
    bit = BYTE(code == kTriggerDevice ? n % 100 : 0);
    return 1;
  }
};

// CObList does not delete its elements, so the list frees the macros that CompileSection allocates
// for it.
struct MacroList : CObList {
  ~MacroList() {
    while (!IsEmpty()) delete RemoveHead();
  }
};

// Compiles the sources into the macro section of an image. Ids run from 1 in the order of the
// sources, so a control with id 1 runs the first. The writer's result must equal the number of
// sources; a mismatch fails the test here, but the section is still returned.
std::vector<BYTE> CompileSection(const std::vector<std::string>& sources) {
  static TestDevices devices;
  MacroList list;
  WORD id = 1;
  for (const std::string& source : sources) {
    auto* macro = new CMacroObject;
    macro->m_id = id++;
    macro->m_downloaded = 1;
    macro->m_name = "m";
    macro->m_source = source.c_str();
    list.AddTail(macro);
  }
  CMacroManager manager;
  manager.SetPlcLookup(&devices, MacroPlcSettings{});
  CMemFile file;
  EXPECT_EQ(manager.WriteMacroSection(list, file), INT(sources.size()));
  std::vector<BYTE> out(size_t(file.GetLength()));
  // Writing leaves the file position at the end, so without the rewind the read would fetch
  // nothing.
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), UINT(out.size()));
  return out;
}

class MacroKernelTest : public PlcObjectFixture {
 protected:
  void SetUp() override {
    PlcObjectFixture::SetUp();
    InstallMacroInterpreter();
  }

  // Window 0 holds one execute-macro object for macro `id` on trigger bit X0.0.
  void StartMacros(const std::vector<std::string>& sources, BYTE id = 1) {
    // The sources are compiled first, as the callback only adds the finished section to the image.
    // Bytes of the control body left at zero give the trigger's word 0 and bit 0.
    const std::vector<BYTE> section = CompileSection(sources);
    std::vector<BYTE> control(8, 0);
    control[0] = kTriggerDevice;
    control[6] = 7;
    control[7] = id;
    Start({}, [&](ObjectFileBuilder& b) {
      b.AddWindow(0, 320, 240).Add("RC", control);
      b.SetMacroSection(section);
    });
    // A failed ASSERT leaves only this helper, not the test that called it. Index 0 shows that the
    // id was matched to the first program of the section.
    ASSERT_NE(Control(), nullptr);
    ASSERT_EQ(Control()->macro.nIndex, 0);
  }

  static PlcControlRecord* Control() { return reinterpret_cast<PlcControlRecord*>(GetWindowObject(0, 0)); }

  // The PLC sets (or clears) the trigger and window 0's reads are answered.
  void Trigger(bool on) {
    link.plc[{kTriggerDevice, 0}] = on ? 1 : 0;
    link.AnswerReads(0);
    Pump();
  }
  void AnswerPolled(size_t which) {
    link.AnswerPolled(which);
    Pump();
  }
  // A queued write of the panel's own memory, carried out as the link would.
  void ServeQueued(size_t which) {
    PlcRequest r = link.queued.at(which).stRequest;
    r.pData = link.queued.at(which).abData.data();
    ServeInternalRequest(r);
    Pump();
  }

  // Offsets into the globals are in bytes and follow the order of declaration: after `short
  // buf[40]` the next global starts at 80.
  static const BYTE* Globals() { return FirstMacro()->pbGlobals; }
  static INT GlobalInt(int offset) { return INT(hmi::GetLE32(Globals() + offset)); }
  static SHORT GlobalShort(int offset) { return SHORT(hmi::GetLE16(Globals() + offset)); }
  static float GlobalFloat(int offset) { return std::bit_cast<float>(hmi::GetLE32(Globals() + offset)); }
};

TEST_F(MacroKernelTest, TheWorkedExampleLeavesSix) {
  StartMacros({"int a = 5\nMacro_Command main()\na = a + 1\nEnd Macro_Command\n"});
  EXPECT_EQ(FirstMacro()->dwInstructionCount, 7u);
  // The 5 is assigned by the run, not by loading: the global reads 0 until the trigger comes, and
  // 5 + 1 after it.
  EXPECT_EQ(GlobalInt(0), 0);
  Trigger(true);
  EXPECT_EQ(GlobalInt(0), 6);
  EXPECT_TRUE(raised.empty());
  EXPECT_EQ(Control()->macro.bMacroActive, 0);
}

TEST_F(MacroKernelTest, ATriggerThatStaysOnRunsTheMacroAfterEachCompletedRun) {
  StartMacros({"int n\nMacro_Command main()\nn = n + 1\nEnd Macro_Command\n"});
  // The trigger is taken by level, not by edge: every answered read that finds the bit on starts a
  // run once the previous one has ended. Three answers with the bit on give 3, two with it off add
  // nothing, and one more gives 4.
  Trigger(true);
  EXPECT_EQ(GlobalInt(0), 1);   // globals keep their values between runs
  Trigger(true);
  Trigger(true);
  EXPECT_EQ(GlobalInt(0), 3);
  Trigger(false);
  Trigger(false);
  EXPECT_EQ(GlobalInt(0), 3);
  Trigger(true);
  EXPECT_EQ(GlobalInt(0), 4);
}

// `offset` is the byte offset of the global to check and `type` picks the width it is read with. A
// double holds every expected value here exactly.
struct CompiledCase {
  const char* name;
  const char* source;
  int offset;
  char type;        // 'i' int, 's' short, 'c' char, 'f' float
  double expected;
};

// Some results differ from C. An int set to -1 takes part in an addition as the word 65535, so
// adding 1 gives 65536, yet it still compares as less than 0. Loop limits are inclusive: 10 Down 1
// Step 3 runs over 10, 7, 4 and 1, while 0.5 To 3 makes three passes, at 0.5, 1.5 and 2.5. Float
// to int cuts towards zero, so -2.9 becomes -2. A Break inside Select leaves the Select, not the
// loop around it. The sums also rely on globals without an initialiser starting at 0.
const CompiledCase kCompiledCases[] = {
    {"IntArithmetic", "int r\nMacro_Command main()\nint a, b\na = 17\nb = 5\nr = a * b - a / b + a % b\nEnd Macro_Command\n",
     0, 'i', 17 * 5 - 3 + 2},
    {"IntMinusOneIsAWord", "int r\nMacro_Command main()\nint a\na = -1\nr = a + 1\nEnd Macro_Command\n", 0, 'i', 65536},
    {"ShortWraps", "short r\nMacro_Command main()\nshort a\na = 32767\nr = a + 1\nEnd Macro_Command\n", 0, 's', -32768},
    {"CharWraps", "char r\nMacro_Command main()\nchar a\na = 127\nr = a + 1\nEnd Macro_Command\n", 0, 'c', -128},
    {"FloatArithmetic", "float r\nMacro_Command main()\nfloat a\na = 1.5\nr = a * 3 + 0.25\nEnd Macro_Command\n", 0, 'f',
     4.75},
    {"FloatToInt", "int r\nMacro_Command main()\nfloat a\na = -2.9\nr = a\nEnd Macro_Command\n", 0, 'i', -2},
    {"Arrays", "int r\nint v[5]\nMacro_Command main()\nint i\nFor i = 0 To 4\nv[i] = i * i\nNext\nr = v[3] + v[v[2]]\n"
               "End Macro_Command\n",
     0, 'i', 9 + 16},
    {"ArrayInitialiser", "short r\nshort t[3] = {4, 5, 6}\nMacro_Command main()\nr = t[0] + t[2]\nEnd Macro_Command\n", 0,
     's', 10},
    {"SubFromTwoPlaces", "int r1, r2\nSub int twice(int v)\nReturn v + v\nEnd Sub\nMacro_Command main()\nr1 = twice(3)\n"
                         "r2 = twice(r1) + 1\nEnd Macro_Command\n",
     4, 'i', 13},
    {"ForUpAndDownOverInt", "int r\nMacro_Command main()\nint i\nFor i = 1 To 4\nr = r + i\nNext\nFor i = 10 Down 1 Step 3\n"
                            "r = r + i * 100\nNext i\nEnd Macro_Command\n",
     0, 'i', 10 + (10 + 7 + 4 + 1) * 100},
    {"ForOverFloat", "int ups, downs\nMacro_Command main()\nfloat f\nFor f = 0.5 To 3\nups = ups + 1\nNext\n"
                     "For f = 2 Down 0\ndowns = downs + 10\nNext f\nups = ups + downs\nEnd Macro_Command\n",
     0, 'i', 3 + 30},
    {"Select", "int r\nMacro_Command main()\nint k\nFor k = 1 To 3\nSelect Case k\nCase 1\nr = r + 1\nBreak\nCase 2\n"
               "r = r + 10\nBreak\nCase Else\nr = r + 100\nEnd Select\nNext\nEnd Macro_Command\n",
     0, 'i', 111},
    {"WhileWithBreak", "int r\nMacro_Command main()\nWhile 1\nr = r + 1\nIf r == 7 Then\nBreak\nEnd If\nWend\n"
                       "End Macro_Command\n",
     0, 'i', 7},
    {"WhileWithContinue", "int r\nMacro_Command main()\nint i\nWhile i < 5\ni = i + 1\nIf i == 2 Then\nContinue\nEnd If\n"
                          "r = r + i\nWend\nEnd Macro_Command\n",
     0, 'i', 1 + 3 + 4 + 5},
    {"LogicAndComparisons", "int r\nMacro_Command main()\nint a\na = -1\nIf a < 0 And Not 0 Then\nr = 5\nEnd If\n"
                            "End Macro_Command\n",
     0, 'i', 5},
};

// Each case gets a fixture of its own, so no globals are left over from the case before.
class MacroCompiledRun : public MacroKernelTest, public ::testing::WithParamInterface<CompiledCase> {};

TEST_P(MacroCompiledRun, LeavesWhatItsSourceComputes) {
  const CompiledCase& c = GetParam();
  StartMacros({c.source});
  Trigger(true);
  // An error or an unfinished run stops the test here, before a half-computed global is compared.
  ASSERT_TRUE(raised.empty());
  ASSERT_EQ(Control()->macro.bMacroActive, 0) << "the run did not end";
  switch (c.type) {
    case 'i': EXPECT_EQ(GlobalInt(c.offset), INT(c.expected)); break;
    case 's': EXPECT_EQ(GlobalShort(c.offset), SHORT(c.expected)); break;
    // The global is a raw byte: 0x80 has to be read as signed to match -128.
    case 'c': EXPECT_EQ(static_cast<signed char>(Globals()[c.offset]), static_cast<signed char>(c.expected)); break;
    default: EXPECT_FLOAT_EQ(GlobalFloat(c.offset), float(c.expected)); break;
  }
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Sources, MacroCompiledRun, ::testing::ValuesIn(kCompiledCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MacroKernelTest, GetAndSetDataMoveBlocksThroughThePlcAndLocalMemory) {
  StartMacros({"short buf[40]\nint total\nMacro_Command main()\nint i\n"
               "GetData(buf[0], D_Bin, 100, 40)\n"
               "For i = 0 To 39\nbuf[i] = buf[i] * 2\nNext\n"
               "SetData(buf[0], D_Bin, 300, 40)\n"
               "total = buf[0] + buf[39]\n"
               "SetData(total, LW_Bin, 50, 1)\n"
               "End Macro_Command\n"});
  // With 32 words a request, the 40 elements need two requests each way.
  PlcMaxReadWords()[kWordDevice] = 32;
  PlcMaxWriteWords()[kWordDevice] = 32;
  // 64 words are filled, not 40, because the second read also asks for a full 32, addresses 132 to
  // 163, though the macro needs only 8 of them.
  for (INT i = 0; i < 64; ++i) link.plc[{kWordDevice, 100 + i}] = WORD(10 + i);

  Trigger(true);
  ASSERT_EQ(link.polled.size(), 1u);
  EXPECT_EQ(link.polled[0].nAddress, 100);
  EXPECT_EQ(link.polled[0].nCount, 32);
  EXPECT_EQ(link.polled[0].nWindow, 0);
  Trigger(true);   // trigger reads while the macro waits start nothing
  EXPECT_EQ(link.polled.size(), 1u);
  // The answer resumes the macro just far enough to ask for the next part, so only one request is
  // out at a time.
  AnswerPolled(0);
  ASSERT_EQ(link.polled.size(), 2u);
  EXPECT_EQ(link.polled[1].nAddress, 132);
  EXPECT_EQ(link.polled[1].nCount, 32);
  AnswerPolled(1);

  // The second answer completes the read: the macro doubles the buffer and queues its first write
  // within the same pump. Unlike the reads, the writes are cut to size, 32 words and then 8.
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.queued[0].stRequest.nCount, 32);
  AnswerWrite(0);
  ASSERT_EQ(link.queued.size(), 2u);
  EXPECT_EQ(link.queued[1].stRequest.nCount, 8);
  AnswerWrite(1);
  for (INT i = 0; i < 40; ++i) ASSERT_EQ(link.plc[std::make_pair(INT(kWordDevice), 300 + i)], WORD(2 * (10 + i))) << i;
  // buf[0] is 10 doubled and buf[39] is 49 doubled. `total` lies behind the 80 bytes of the
  // buffer.
  EXPECT_EQ(GlobalInt(80), 20 + 98);

  ASSERT_EQ(link.queued.size(), 3u);
  // A write to local words passes through the link's queue like a PLC write and has to be served
  // before the macro can end.
  EXPECT_EQ(link.queued[2].stRequest.bDeviceType, kLocalWords);
  ServeQueued(2);
  EXPECT_EQ(LocalReadWord(50), 118);
  EXPECT_EQ(Control()->macro.bMacroActive, 0);
  EXPECT_TRUE(raised.empty());
}

TEST_F(MacroKernelTest, GetDataFromLocalMemoryIsAnsweredWithoutThePlc) {
  StartMacros({"int v[3]\nMacro_Command main()\nGetData(v[0], LW_Bin, 20, 3)\nv[2] = v[0] + v[1]\nEnd Macro_Command\n"});
  // The local words must be set before the trigger, as the whole macro runs inside that call.
  LocalWriteWord(20, 40);
  LocalWriteWord(21, -2);
  Trigger(true);
  EXPECT_TRUE(link.polled.empty());
  EXPECT_EQ(GlobalInt(0), 40);
  // Storing a word in an int element keeps its sign, so -2 arrives as -2; only the addition that
  // follows takes it as 65534.
  EXPECT_EQ(GlobalInt(4), -2);
  EXPECT_EQ(GlobalInt(8), 40 + 65534);   // int arithmetic takes -2 as the word 65534
  EXPECT_EQ(Control()->macro.bMacroActive, 0);
}

TEST_F(MacroKernelTest, AnEndlessMacroLeavesTheKernelRunning) {
  StartMacros({"int n\nMacro_Command main()\nWhile 1\nn = n + 1\nWend\nEnd Macro_Command\n"});
  // The messages are taken by hand, five at most, because this macro posts a new continuation
  // whenever its budget runs out and so never leaves the queue empty.
  link.plc[{kTriggerDevice, 0}] = 1;
  link.AnswerReads(0);
  // A few scans' worth of messages: each one gives the macro another budget.
  for (INT i = 0; i < 5 && GetPendingMessageCount() > 0; ++i) {
    const ObjectMessage m = PopObjectMessage();
    if (IsMessageWanted(m)) DispatchObjectEvent(m);
  }
  const INT n = GlobalInt(0);
  EXPECT_GT(n, 0);
  EXPECT_EQ(FirstMacroRun()->bSuspended, 1);
  // Exactly one continuation is waiting: the macro neither stalls nor piles up messages.
  EXPECT_EQ(GetPendingMessageCount(), 1);   // its continuation
  EXPECT_TRUE(raised.empty());
}

}  // namespace
