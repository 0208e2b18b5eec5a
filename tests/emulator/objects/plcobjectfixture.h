// Runs the kernel with the real screen manager, object tables, memories,
// timers and touch intake on an image built with the test object-file
// builder, over a recording link with the real poll lists and data arrival
// (PlcTestLink). Tests answer the link's reads and writes, pump the object
// messages and look at the window buffers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "platform/base/types.h"
#include "platform/test/test_env.h"
#include "tests/emulator/objects/plctestlink.h"
#include "tests/support/objectfilebuilder.h"

// The base window of every image Start builds.
constexpr INT kBase = 10;
// Device types of the simulated PLC: one the link reads (kPlc), its bits and its words.
constexpr BYTE kPlc = 2;
constexpr BYTE kBits = 1;
constexpr BYTE kWords = 5;
// The BCD flag of an address's qualifier.
constexpr BYTE kBcd = 0x80;
// Bit 0 of this word enables the inputs of the input tests.
constexpr DWORD kEnable = 50;
// The raised frame shape the objects draw around themselves.
constexpr WORD kRaisedFrame = 0x8150;

// A record of `size` bytes over (l, t, r, b) whose first address field
// (byte 8) is `address` of the simulated PLC (kPlc) with `qualifier`.
std::vector<BYTE> PlcBody(size_t size, WORD l, WORD t, WORD r, WORD b, BYTE qualifier, DWORD address);

// A filled rectangle drawing ("DW") with its line and fill colours.
std::vector<BYTE> RectangleDrawing(WORD l, WORD t, WORD r, WORD b, BYTE line, BYTE fill);

class PlcObjectFixture : public ::testing::Test {
 public:
  static std::vector<std::pair<INT, INT>> raised;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Stops the kernel and starts afresh, with an empty queue and PLC memory.
  void Restart();

  // A 320 x 240 panel (model 3) whose base window is 10, 320 x 240, holding
  // `records`; `more` adds to the image (items, windows 0 and 1, parameters).
  // The object file is written plain, or compressed when `compressed`.
  void Start(const std::vector<std::pair<std::string, std::vector<BYTE>>>& records,
             const std::function<void(ObjectFileBuilder&)>& more = {}, bool compressed = false);

  // Image records. Address fields: device type, qualifier (bit number or
  // word count with the BCD flag), address.
  static std::vector<BYTE> Lamp(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE qualifier, DWORD address,
                                BYTE byte14, BYTE byte15, WORD shape, WORD picture = 0xFFFF, WORD label = 0xFFFF);
  static std::vector<BYTE> SetWord(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE qualifier, DWORD address,
                                   BYTE mode, BYTE period, SHORT constant, SHORT limit, WORD shape = 0xFFFF);
  static std::vector<BYTE> Switch(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE readQualifier, DWORD read,
                                  BYTE writeQualifier, DWORD write, BYTE mode, BYTE byte21, WORD shape = 0xFFFF);

  // A numeric data display: the format block's six bytes, then the input and
  // engineering limits.
  static std::vector<BYTE> NumericData(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE qualifier, DWORD address,
                                       const std::vector<BYTE>& format, INT inputLow, INT inputHigh, INT engLow = 0,
                                       INT engHigh = 0);

  // A numeric input ("NI", or "NE" with its text offset of 4, 4): value
  // address, enable bit (bit `enableBit` of word `enableWord`), the format
  // block's six bytes, the input and engineering limits.
  static std::vector<BYTE> NumericInput(bool extend, WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE qualifier,
                                        DWORD address, BYTE enableBit, DWORD enableWord,
                                        const std::vector<BYTE>& format, INT inputLow, INT inputHigh, INT engLow = 0,
                                        INT engHigh = 0, WORD shape = 0xFFFF);
  // An ASCII input ("AI", or "AE" with its text offset of 4, 4); options bit 0
  // removes leading blanks before writing.
  static std::vector<BYTE> AsciiInput(bool extend, WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE words,
                                      DWORD address, BYTE enableBit, DWORD enableWord, WORD options,
                                      BYTE font = 0, BYTE colour = 1, WORD shape = 0xFFFF);
  static std::vector<BYTE> AsciiData(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE words, DWORD address,
                                     BYTE font = 0, BYTE colour = 1);
  // A function key ("FK") of `mode` with its code byte and target window.
  static std::vector<BYTE> FunctionKey(WORD l, WORD t, WORD r, WORD b, BYTE mode, BYTE code, WORD target = 0xFFFF);
  // Passes a key code to the input at `index` as the function keys do; pumps.
  static INT Key(INT index, INT code, INT event = 16 /* OE_FUN_TO_INPUT */);

  // Dispatches every waiting object message.
  static void Pump();
  // Answers the base window's reads from the simulated PLC, then pumps.
  void AnswerReads();
  // Answers queued write `which`, then pumps.
  void AnswerWrite(size_t which);
  // Answers every queued write from `answered` on, pumping after each.
  void AnswerAll(size_t& answered);
  // The first word of every queued write.
  std::vector<WORD> Written() const;
  // The base window's count of writes in progress.
  static INT WriteCount();
  void Touch(INT x, INT y);
  void Release(INT x, INT y);
  // `ticks` 100 ms ticks, pumping after each.
  void Ticks(INT ticks);

  // {first result, second result} of an address search of the base window's
  // object `index` for `device` (`kind` 0 bits, 1 words) over [low, high].
  static std::pair<std::string, std::string> Search(INT index, BYTE device, BYTE kind, INT low, INT high);

  static ObjectRecord* Object(INT index);
  // The base window's pixels over a rectangle, row by row.
  static std::vector<BYTE> Pixels(INT l, INT t, INT r, INT b);
  // Whether every pixel of the rectangle has the window's background colour.
  static bool Blank(INT l, INT t, INT r, INT b);

  FakeKernelHost host;
  PlcTestLink link;

 private:
  void KernelSetUp();
  hmi::test::ScopedWorkDir m_workDir;
};
