// The whole chain for the objects that show and write PLC bits: a project
// document with a bit lamp and a set bit on the same PLC bit is compiled by
// the project compiler and run by the kernel over a link with the real poll
// lists and data arrival; a touch on the set bit queues the write, and once
// the link answers it the lamp's pixels on the screen change. A numeric input
// takes the focus when touched, its key codes, and writes its word on Enter.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/kerneltimers.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/plcconnection.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/touchintake.h"
#include "emulator/objects/activeinput.h"
#include "emulator/objects/inputobjects.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/plccontrol.h"
#include "emulator/objects/systemmessages.h"
#include "emulator/objects/windowservices.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/test/test_env.h"
#include "tests/editor/compiler/compilertestsupport.h"
#include "tests/emulator/objects/plctestlink.h"
#include "tools/kernelrun/kernelrunner.h"

using compilertest::MakePart;

namespace {

constexpr INT kBase = 10;
constexpr WORD kTextColour = 9;

class CompileToObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = hmi::test::MakeTempDir("objects");
    const char* names[3] = {"ASCFONT.8", "ASCFONT.16", "ASCFONT.24"};
    for (int f = 0; f < 3; ++f) {
      const std::string path = hmi::test::SourceDir() + "/data/" + names[f];
      ASSERT_TRUE(fonts[size_t(f)].Open(path.c_str(), CFile::modeRead)) << path;
      environment.asciiFonts[size_t(f)] = &fonts[size_t(f)];
    }
    environment.startDir = CString(dir);
    LoadPlcTables(plcTypes, plcDefaults, CString((hmi::test::SourceDir() + "/data").c_str()));
    environment.plcTypes = &plcTypes;
    doc = std::make_unique<CKDDoc>();
    doc->SetTitle("objects.qpj");
    doc->m_plcTypeId = 4;
    doc->SetWindowExists(kBase, 1);
    doc->SetWindowName(kBase, "Objects");
  }

  void TearDown() override {
    KernelRunning = 0;
    KernelFilesClose();
    g_stKernelServices = saved;
    SetKernelHost(nullptr);
    SetKernelLink(nullptr);
    if (!oldDir.empty()) hmi::ChangeDirectory(oldDir);
  }

  // A part with two state texts in the 8 x 16 font.
  CPartObject* AddPart(BYTE type, CRect rect, const char* off, const char* on) {
    CPartObject* part = MakePart(type, rect);
    part->m_hasText = 1;
    part->m_stateCount = 2;
    part->m_stateText[0] = off;
    part->m_stateText[1] = on;
    part->m_fontSize = {1, 1};
    part->m_textColor = {kTextColour, kTextColour};
    part->m_addrDevice[0] = 2;      // the PLC's coils ("0x")
    part->m_addrText[0] = "17";
    part->m_style = 0;
    doc->m_windowObjects[kBase].AddTail(part);
    return part;
  }

  // A five-digit numeric input on holding register 10 (0 to 9999), enabled by
  // coil 17; `textPos` is the text's place in the frame, as the editor keeps it.
  void AddNumericInput(int window, CRect rect, POINT textPos) {
    CPartObject* input = MakePart(hmi::kNumericInput, rect);
    input->m_addrDevice[0] = 5;      // the PLC's holding registers ("4x")
    input->m_addrText[0] = "10";
    input->m_addrWords[0] = 1;
    input->m_addrDevice[1] = 2;      // enabled by a coil
    input->m_addrText[1] = "17";
    input->m_digits = 5;
    input->m_decimals = 0;
    input->m_limitLow = 0;
    input->m_limitHigh = 9999;
    input->m_fontSize = {1, 1};
    input->m_textColor = {kTextColour, kTextColour};
    input->m_textPos[0] = textPos;
    doc->m_windowObjects[size_t(window)].AddTail(input);
  }

  void CompileAndStart() {
    CProjectCompiler compiler(*doc, environment);
    compiler.SetProjectPath(CString(dir + "/objects.qpj"));
    ASSERT_TRUE(compiler.Run());
    for (int i = 0; i < compiler.GetErrors().GetSize(); ++i)
      ADD_FAILURE() << static_cast<const char*>(compiler.GetErrors()[i]);
    ASSERT_EQ(compiler.GetErrorCount(), 0);
    oldDir = hmi::CurrentDirectory();
    ASSERT_TRUE(hmi::ChangeDirectory(dir));
    host.projectFileName = "objects.qob";
    SetKernelHost(&host);
    SetKernelLink(&link);
    saved = g_stKernelServices;
    InstallObjectTables();
    InstallScreenManager();
    InstallSystemMessages();
    InstallPanelMemory();
    InstallKernelTimers();
    InstallPlcConnection();
    InstallTouchIntake();
    KernelInit();
    std::lock_guard<std::recursive_mutex> lock(KernelLock());
    KernelStart();
  }

  // Kernel scans until no touch and no message waits.
  void Scan() {
    for (INT i = 0; i < 1000 && (GetPendingMessageCount() > 0 || GetTouchQueueCount() > 0 || i < 2); ++i) {
      host.clock.Advance(1);
      std::lock_guard<std::recursive_mutex> lock(KernelLock());
      KernelScan();
    }
  }

  void Touch(INT kind, INT x, INT y) {
    {
      std::lock_guard<std::recursive_mutex> lock(KernelLock());
      TouchIntake(kind, x, y);
      SetTouchPressed(kind == 0 ? 1 : 0);
    }
    Scan();
  }

  static std::vector<BYTE> Screen(INT l, INT t, INT r, INT b) {
    std::vector<BYTE> pixels;
    for (INT y = t; y <= b; ++y)
      for (INT x = l; x <= r; ++x) pixels.push_back(*ScreenPixelAddress(x, y));
    return pixels;
  }

  static INT Coloured(const std::vector<BYTE>& pixels) {
    return INT(std::count(pixels.begin(), pixels.end(), BYTE(kTextColour)));
  }

  std::string dir;
  std::string oldDir;
  std::array<CFile, 3> fonts;
  CPLCTypeLIB plcTypes;
  CPLCDefault plcDefaults;
  CompileEnvironment environment;
  std::unique_ptr<CKDDoc> doc;
  FakeKernelHost host;
  PlcTestLink link;
  KernelServices saved;
};

TEST_F(CompileToObjectsTest, TouchingASetBitLightsTheLampOnItsBitOnceTheLinkAnswers) {
  AddPart(hmi::kBitLamp, CRect(20, 20, 120, 60), "Off", "On");
  AddPart(hmi::kSetBit, CRect(200, 20, 300, 60), "Set", "Set");
  CompileAndStart();
  ASSERT_EQ(KernelRunning, 1);
  ASSERT_EQ(GetWindowObjectCount(kBase), 2);
  const PlcAddressRef* lampAddress = ObjectAddressAt(GetWindowObject(kBase, 0), 8);
  const PlcAddressRef* setAddress = ObjectAddressAt(GetWindowObject(kBase, 1), 8);
  ASSERT_TRUE(lampAddress && setAddress);
  EXPECT_EQ(lampAddress->bDeviceType, 2);
  EXPECT_EQ(lampAddress->dwAddress, setAddress->dwAddress);
  EXPECT_EQ(lampAddress->bQualifier, setAddress->bQualifier);

  // The PLC answers the window's reads: the bit is off.
  link.AnswerReads(kBase);
  Scan();
  const std::vector<BYTE> off = Screen(20, 20, 120, 60);
  EXPECT_GT(Coloured(off), 0) << "\"Off\" drawn";

  Touch(0, 250, 40);
  Touch(1, 250, 40);
  ASSERT_EQ(link.queued.size(), 1u);
  const PlcRequest& write = link.queued[0].stRequest;
  EXPECT_EQ(write.bKind, 1);
  EXPECT_EQ(write.bAccess, 0);
  EXPECT_EQ(write.bDeviceType, 2);
  EXPECT_EQ(write.nCount, setAddress->bQualifier);
  EXPECT_EQ(link.WrittenWord(0), 1);
  EXPECT_EQ(Screen(20, 20, 120, 60), off) << "nothing changes before the PLC answers";

  link.AnswerWrite(0);
  Scan();
  const std::vector<BYTE> on = Screen(20, 20, 120, 60);
  EXPECT_NE(on, off);
  EXPECT_GT(Coloured(on), 0) << "\"On\" drawn";
  EXPECT_LT(Coloured(on), Coloured(off)) << "\"On\" has fewer lit pixels than \"Off\"";

  KernelRunReport report;
  report.nScreenWidth = GetScreenWidth();
  report.nScreenHeight = GetScreenHeight();
  report.abScreen = Screen(0, 0, GetScreenWidth() - 1, GetScreenHeight() - 1);
  EXPECT_TRUE(WriteScreenPng(report, dir + "/objects.png"));
}

TEST_F(CompileToObjectsTest, NumericInputTakesKeysAndWritesItsWordOnEnter) {
  AddNumericInput(kBase, CRect(20, 100, 120, 130), POINT{28, 106});
  CompileAndStart();
  ASSERT_EQ(KernelRunning, 1);
  ASSERT_EQ(GetWindowObjectCount(kBase), 1);
  ObjectRecord* record = GetWindowObject(kBase, 0);
  ASSERT_EQ(GetObjectRecordType(record), 45) << "the compiler writes the extended form";
  EXPECT_EQ(reinterpret_cast<const NumericInputExtendRecord*>(record)->wTextX, 8);
  EXPECT_EQ(reinterpret_cast<const NumericInputExtendRecord*>(record)->wTextY, 6);
  const NumericInputFields& f = *NumericInputOf(record);
  EXPECT_EQ(f.address.bDeviceType, 5);
  EXPECT_EQ(f.address.bQualifier, 1);
  EXPECT_EQ(f.format.cDigits, 5);
  EXPECT_EQ(f.format.nInputHigh, 9999);

  // The PLC: the value 123, every coil of the enable bit's word on.
  for (const PlcRequest* r = GetWindowPollLists(kBase)->pPlcFirst; r; r = r->pNext)
    link.plc[{r->bDeviceType, r->nAddress}] = r->bAccess ? 123 : 0xFFFF;
  link.AnswerReads(kBase);
  Scan();
  EXPECT_EQ(std::string(f.szText, size_t(f.cLength)), "  123");
  EXPECT_EQ(f.wEnableBit, 1);
  const std::vector<BYTE> shown = Screen(20, 100, 120, 130);
  EXPECT_GT(Coloured(shown), 0);

  Touch(0, 60, 115);
  Touch(1, 60, 115);
  EXPECT_EQ(g_stActiveInput.nWindow, kBase);
  EXPECT_EQ(LocalReadDword(9002), 9999u);
  // The project's keypad passes the key codes to the active input.
  for (char key : std::string("42\r")) {
    {
      std::lock_guard<std::recursive_mutex> lock(KernelLock());
      ObjectHandlerTable[45](kBase, 0, record, OE_FUN_TO_INPUT, BYTE(key));
    }
    Scan();
  }
  ASSERT_EQ(link.queued.size(), 1u);
  const PlcRequest& write = link.queued[0].stRequest;
  EXPECT_EQ(write.bKind, 1);
  EXPECT_EQ(write.bAccess, 1);
  EXPECT_EQ(write.bDeviceType, 5);
  EXPECT_EQ(write.nCount, 1);
  EXPECT_EQ(link.WrittenWord(0), 42);
  EXPECT_EQ(g_stActiveInput.nWindow, 0);
  EXPECT_EQ(LocalReadDword(9002), 0u);

  link.AnswerWrite(0);
  Scan();
  EXPECT_EQ(std::string(f.szText, size_t(f.cLength)), "   42");
  EXPECT_NE(Screen(20, 100, 120, 130), shown);
}

// The panel's main road: the start window's pop-up key opens a window holding
// a numeric input and the project's own keypad keys; touching the input, the
// keys and Enter queues the write, and the value shown follows the PLC.
TEST_F(CompileToObjectsTest, PopupKeyOpensAKeypadWindowWhoseKeysWriteTheInput) {
  constexpr INT kKeypad = 11;
  CPartObject* popup = MakePart(hmi::kFunctionKey, CRect(220, 180, 300, 220));
  popup->m_keyFunction = 5;
  popup->m_windowNo = kKeypad;
  doc->m_windowObjects[kBase].AddTail(popup);
  doc->SetWindowExists(kKeypad, 1);
  doc->SetWindowName(kKeypad, "Keypad");
  doc->SetWindowSize(kKeypad, 200, 150);
  AddNumericInput(kKeypad, CRect(10, 10, 110, 40), POINT{18, 16});
  const struct {
    BYTE code;
    int left;
  } keys[] = {{'4', 10}, {'2', 50}, {13, 90}};
  for (const auto& k : keys) {
    CPartObject* key = MakePart(hmi::kFunctionKey, CRect(k.left, 60, k.left + 30, 90));
    key->m_keyFunction = 1;
    key->m_keyCode = k.code;
    doc->m_windowObjects[kKeypad].AddTail(key);
  }
  CompileAndStart();
  ASSERT_EQ(KernelRunning, 1);
  link.AnswerReads(kBase);
  Scan();

  // The pop-up opens 100 ms after the key is released.
  Touch(0, 260, 200);
  Touch(1, 260, 200);
  EXPECT_FALSE(IsWindowOpen(kKeypad));
  {
    std::lock_guard<std::recursive_mutex> lock(KernelLock());
    Tick100ms();
  }
  Scan();
  ASSERT_TRUE(IsWindowOpen(kKeypad));
  EXPECT_EQ(GetWindowParent(kKeypad), kBase);
  ObjectRecord* record = nullptr;
  for (INT i = 0; i < GetWindowObjectCount(kKeypad); ++i)
    if (GetObjectRecordType(GetWindowObject(kKeypad, i)) == 45) record = GetWindowObject(kKeypad, i);
  ASSERT_NE(record, nullptr);
  const NumericInputFields& f = *NumericInputOf(record);

  // The PLC: the value 123, every coil of the enable bit's word on.
  for (const PlcRequest* r = GetWindowPollLists(kKeypad)->pPlcFirst; r; r = r->pNext)
    link.plc[{r->bDeviceType, r->nAddress}] = r->bAccess ? 123 : 0xFFFF;
  link.AnswerReads(kKeypad);
  Scan();
  ASSERT_EQ(std::string(f.szText, size_t(f.cLength)), "  123");
  const INT x = GetWindowX(kKeypad);
  const INT y = GetWindowY(kKeypad);
  const std::vector<BYTE> shown = Screen(x + 10, y + 10, x + 110, y + 40);

  Touch(0, x + 60, y + 25);
  Touch(1, x + 60, y + 25);
  EXPECT_EQ(g_stActiveInput.nWindow, kKeypad);
  for (const auto& k : keys) {
    Touch(0, x + k.left + 15, y + 75);
    Touch(1, x + k.left + 15, y + 75);
  }
  ASSERT_EQ(link.queued.size(), 1u);
  const QueuedPlcRequest& write = link.queued[0];
  EXPECT_EQ(write.stRequest.bKind, 1);
  EXPECT_EQ(write.stRequest.bAccess, 1);
  EXPECT_EQ(write.stRequest.bDeviceType, 5);
  EXPECT_EQ(write.stRequest.nCount, 1);
  ASSERT_GE(write.abData.size(), 2u);
  EXPECT_EQ(link.WrittenWord(0), 42);
  EXPECT_EQ(g_stActiveInput.nWindow, 0);
  EXPECT_EQ(std::string(f.szText, size_t(f.cLength)), "  123") << "the PLC has not answered yet";

  link.AnswerWrite(0);
  Scan();
  EXPECT_EQ(std::string(f.szText, size_t(f.cLength)), "   42");
  EXPECT_NE(Screen(x + 10, y + 10, x + 110, y + 40), shown);
}

}  // namespace

namespace {

// A PLC control object placed by the editor (window 0) changes the base window
// when the PLC writes a window number into its holding register, and writes
// the number shown back into the next register.
TEST_F(CompileToObjectsTest, PlcControlChangesTheBaseWindowTheHoldingRegisterNames) {
  doc->SetWindowExists(0, 1);   // the window of the list objects
  doc->SetWindowExists(12, 1);
  doc->SetWindowName(12, "Second");
  CPartObject* control = MakePart(hmi::kPlcControl, CRect(0, 0, 10, 10));
  control->m_style = kControlChangeWindow;
  control->m_addrDevice[0] = 5;   // the PLC's holding registers ("4x")
  control->m_addrText[0] = "100";
  doc->m_windowObjects[0].AddTail(control);
  CompileAndStart();
  ASSERT_EQ(KernelRunning, 1);
  ASSERT_EQ(GetWindowObjectCount(0), 1);
  const auto* record = reinterpret_cast<const PlcControlRecord*>(GetWindowObject(0, 0));
  ASSERT_EQ(GetObjectRecordType(GetWindowObject(0, 0)), 30);
  EXPECT_EQ(record->bControlType, kControlChangeWindow);
  EXPECT_EQ(record->word.bDeviceType, 5);
  const PlcRequest* range = GetWindowPollLists(0)->pPlcFirst;
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(GetBaseWindow(), kBase);

  link.plc[{range->bDeviceType, range->nAddress}] = 12;
  link.AnswerReads(0);
  Scan();
  EXPECT_EQ(GetBaseWindow(), 12);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.queued[0].stRequest.bKind, 1);
  EXPECT_EQ(link.queued[0].stRequest.nAddress, range->nAddress + 1);
  EXPECT_EQ(link.WrittenWord(0), 12);
}

}  // namespace
