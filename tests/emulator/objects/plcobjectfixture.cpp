/*
 * Builds object-file images from little-endian record bodies, boots the kernel on them and drives
 * it synchronously for tests. The record builders only lay out bytes; Start writes them to
 * flash.rom, and the kernel reads them from there. After that a test alternates stimulus (touch,
 * ticks, key codes, link answers) with inspection of queued writes, search results and pixels. The
 * stimulus helpers finish with Pump, so the object messages they cause are handled before the test
 * looks. The object helpers address window kBase, so Start must run before them.
 */
#include "tests/emulator/objects/plcobjectfixture.h"

#include <algorithm>

#include "emulator/kernel/objectmessage.h"
#include "emulator/objects/monitorsupport.h"
#include "platform/base/bytes.h"
#include "tests/emulator/kernel/kernelsession.h"

// Static so that the captureless lambda installed in KernelSetUp can reach it.
std::vector<std::pair<INT, INT>> PlcObjectFixture::raised;

namespace {

// The head of an input record of `size` bytes (4 more when `extend`, for its
// text offset of 4, 4): its rectangle, value address and enable bit.
std::vector<BYTE> InputBody(bool extend, size_t size, WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE qualifier,
                            DWORD address, BYTE enableBit, DWORD enableWord) {
  // With `extend`, bytes 8 to 11 hold the text offset and later fields move up by 4: a size of 46
  // gives 50 bytes, with the value address at 12 and the enable address at 18.
  const size_t at = extend ? 4 : 0;
  std::vector<BYTE> body = RectBody(size + at, l, t, r, b);
  if (extend) {
    hmi::PutLE16(&body[8], 4);
    hmi::PutLE16(&body[10], 4);
  }
  PutAddress(body, 8 + at, device, qualifier, address);
  PutAddress(body, 14 + at, device, enableBit, enableWord);
  return body;
}

}  // namespace

void PlcObjectFixture::SetUp() { KernelSetUp(); }

void PlcObjectFixture::KernelSetUp() {
  // The vector outlives each fixture object, so messages of an earlier test would otherwise remain
  // in it.
  raised.clear();
  ResetKernel(host, link);
  InstallTouchChain();
  g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) { raised.emplace_back(code, param); };
  g_stOverlaySettings = OverlaySettings{};
}

void PlcObjectFixture::TearDown() { StopKernel(); }

// Lets one test run several images in a loop. link.printed is not cleared here, so print tests
// empty it themselves.
void PlcObjectFixture::Restart() {
  StopKernel();
  link.queued.clear();
  link.plc.clear();
  host.tones.clear();
  KernelSetUp();
}

void PlcObjectFixture::Start(const std::vector<std::pair<std::string, std::vector<BYTE>>>& records,
                             const std::function<void(ObjectFileBuilder&)>& more, bool compressed) {
  ObjectFileBuilder b;
  b.SetParam16(22, 3);   // 320 x 240
  b.SetParam16(8, kBase);
  b.SetParam8(51, 6);
  b.AddFont(0, 256);   // F1, so objects that show text draw it
  // The records go in through this reference before `more` runs, so it is no longer used once
  // `more` adds further windows. Running last also lets `more` set a parameter again after the
  // defaults above.
  auto& window = b.AddWindow(kBase, 320, 240);
  for (const auto& [tag, body] : records) window.Add(tag.c_str(), body);
  if (more) more(b);
  // A failed write returns from Start only, before the kernel is started; the calling test body
  // carries on.
  ASSERT_TRUE(b.Write("flash.rom", compressed));
  KernelInit();
  KernelStart();
  Pump();
}

std::vector<BYTE> RectangleDrawing(WORD l, WORD t, WORD r, WORD b, BYTE line, BYTE fill) {
  std::vector<BYTE> body(16, 0);
  hmi::PutLE16(&body[0], l);
  hmi::PutLE16(&body[2], t);
  hmi::PutLE16(&body[4], r);
  hmi::PutLE16(&body[6], b);
  body[8] = 1;
  body[9] = fill;
  body[12] = 1;
  body[13] = line;
  return body;
}

std::vector<BYTE> PlcBody(size_t size, WORD l, WORD t, WORD r, WORD b, BYTE qualifier, DWORD address) {
  std::vector<BYTE> body = RectBody(size, l, t, r, b);
  PutAddress(body, 8, kPlc, qualifier, address);
  return body;
}

std::vector<BYTE> PlcObjectFixture::Lamp(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE qualifier, DWORD address,
                                         BYTE byte14, BYTE byte15, WORD shape, WORD picture, WORD label) {
  std::vector<BYTE> body = RectBody(22, l, t, r, b);
  PutAddress(body, 8, device, qualifier, address);
  body[14] = byte14;
  body[15] = byte15;
  hmi::PutLE16(&body[16], shape);
  hmi::PutLE16(&body[18], picture);
  hmi::PutLE16(&body[20], label);
  return body;
}

// The code byte is at 9 and the target window at 10, in an 18-byte record.
std::vector<BYTE> PlcObjectFixture::FunctionKey(WORD l, WORD t, WORD r, WORD b, BYTE mode, BYTE code, WORD target) {
  std::vector<BYTE> body = RectBody(18, l, t, r, b, 0xFF);
  body[8] = mode;
  body[9] = code;
  hmi::PutLE16(&body[10], target);
  return body;
}

std::vector<BYTE> PlcObjectFixture::NumericData(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE qualifier,
                                                DWORD address, const std::vector<BYTE>& format, INT inputLow,
                                                INT inputHigh, INT engLow, INT engHigh) {
  std::vector<BYTE> body = RectBody(36, l, t, r, b);
  PutAddress(body, 8, device, qualifier, address);
  // A format shorter than six bytes leaves the remaining ones as RectBody made them; a longer one
  // is cut so that it cannot run into the limits at byte 20.
  std::copy_n(format.begin(), std::min<size_t>(format.size(), 6), body.begin() + 14);
  // The cast keeps the bit pattern of a negative limit: -1 is stored as FF FF FF FF.
  hmi::PutLE32(&body[20], DWORD(inputLow));
  hmi::PutLE32(&body[24], DWORD(inputHigh));
  hmi::PutLE32(&body[28], DWORD(engLow));
  hmi::PutLE32(&body[32], DWORD(engHigh));
  return body;
}

// Without `extend` the format takes bytes 20 to 25, the four limits 26 to 41 and the shape 42 to
// 43; with it each starts 4 later.
std::vector<BYTE> PlcObjectFixture::NumericInput(bool extend, WORD l, WORD t, WORD r, WORD b, BYTE device,
                                                 BYTE qualifier, DWORD address, BYTE enableBit, DWORD enableWord,
                                                 const std::vector<BYTE>& format, INT inputLow, INT inputHigh,
                                                 INT engLow, INT engHigh, WORD shape) {
  const size_t at = extend ? 4 : 0;
  std::vector<BYTE> body = InputBody(extend, 46, l, t, r, b, device, qualifier, address, enableBit, enableWord);
  std::copy_n(format.begin(), std::min<size_t>(format.size(), 6), body.begin() + 20 + at);
  hmi::PutLE32(&body[26 + at], DWORD(inputLow));
  hmi::PutLE32(&body[30 + at], DWORD(inputHigh));
  hmi::PutLE32(&body[34 + at], DWORD(engLow));
  hmi::PutLE32(&body[38 + at], DWORD(engHigh));
  hmi::PutLE16(&body[42 + at], shape);
  return body;
}

std::vector<BYTE> PlcObjectFixture::AsciiInput(bool extend, WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE words,
                                               DWORD address, BYTE enableBit, DWORD enableWord, WORD options,
                                               BYTE font, BYTE colour, WORD shape) {
  const size_t at = extend ? 4 : 0;
  // The word count travels in the qualifier byte of the value address.
  std::vector<BYTE> body = InputBody(extend, 26, l, t, r, b, device, words, address, enableBit, enableWord);
  body[20 + at] = font;
  body[21 + at] = colour;
  hmi::PutLE16(&body[22 + at], shape);
  hmi::PutLE16(&body[24 + at], options);
  return body;
}

std::vector<BYTE> PlcObjectFixture::AsciiData(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE words,
                                              DWORD address, BYTE font, BYTE colour) {
  std::vector<BYTE> body = RectBody(16, l, t, r, b);
  PutAddress(body, 8, device, words, address);
  body[14] = font;
  body[15] = colour;
  return body;
}

// Calls the object's handler directly through the table instead of posting a message, so the
// handler's own result can be returned. `index` must name an existing object, since the pointer is
// used unchecked.
INT PlcObjectFixture::Key(INT index, INT code, INT event) {
  ObjectRecord* object = Object(index);
  const INT result = ObjectHandlerTable[GetObjectRecordType(object)](kBase, index, object, event, code);
  Pump();
  return result;
}

std::vector<BYTE> PlcObjectFixture::SetWord(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE qualifier,
                                            DWORD address, BYTE mode, BYTE period, SHORT constant, SHORT limit,
                                            WORD shape) {
  std::vector<BYTE> body = RectBody(26, l, t, r, b);
  PutAddress(body, 8, device, qualifier, address);
  body[14] = mode;
  body[15] = period;
  hmi::PutLE16(&body[16], WORD(constant));
  hmi::PutLE16(&body[18], WORD(limit));
  hmi::PutLE16(&body[20], shape);
  hmi::PutLE16(&body[22], 0xFFFF);
  hmi::PutLE16(&body[24], 0xFFFF);
  return body;
}

std::vector<BYTE> PlcObjectFixture::Switch(WORD l, WORD t, WORD r, WORD b, BYTE device, BYTE readQualifier,
                                           DWORD read, BYTE writeQualifier, DWORD write, BYTE mode, BYTE byte21,
                                           WORD shape) {
  std::vector<BYTE> body = RectBody(28, l, t, r, b);
  PutAddress(body, 8, device, readQualifier, read);
  // Both addresses share one device type; only qualifier and address differ between reading and
  // writing.
  PutAddress(body, 14, device, writeQualifier, write);
  body[20] = mode;
  body[21] = byte21;
  hmi::PutLE16(&body[22], shape);
  hmi::PutLE16(&body[24], 0xFFFF);
  hmi::PutLE16(&body[26], 0xFFFF);
  return body;
}

// Handlers may post more messages while this runs, and those are handled too. The guard ends the
// loop after 10000 messages, so objects that keep posting to each other cannot hang a test.
void PlcObjectFixture::Pump() {
  for (INT guard = 0; GetPendingMessageCount() > 0 && guard < 10000; ++guard) {
    const ObjectMessage m = PopObjectMessage();
    // An unwanted message has already been popped, so it is dropped.
    if (IsMessageWanted(m)) DispatchObjectEvent(m);
  }
}

// Covers window kBase only; for another window, tests call link.AnswerReads with its number and
// then Pump.
void PlcObjectFixture::AnswerReads() {
  link.AnswerReads(kBase);
  Pump();
}

void PlcObjectFixture::AnswerWrite(size_t which) {
  link.AnswerWrite(which);
  Pump();
}

// The queue size is read again each round, so writes queued while pumping are answered too.
// `answered` is the caller's cursor: at 1 with three writes queued, writes 1 and 2 are answered
// and it ends at 3, ready for the next call.
void PlcObjectFixture::AnswerAll(size_t& answered) {
  while (answered < link.queued.size()) AnswerWrite(answered++);
}

// Answering a write leaves it in the queue, so answered writes appear here as well, oldest first.
std::vector<WORD> PlcObjectFixture::Written() const {
  std::vector<WORD> values;
  for (size_t i = 0; i < link.queued.size(); ++i) values.push_back(link.WrittenWord(i));
  return values;
}

INT PlcObjectFixture::WriteCount() { return GetWindowRecord(kBase)->dwWriteCount; }

void PlcObjectFixture::Touch(INT x, INT y) {
  TouchDown(x, y);
  Pump();
}

void PlcObjectFixture::Release(INT x, INT y) {
  TouchUp(x, y);
  Pump();
}

// Pumping inside the loop lets objects react to one tick before the next comes; 5 ticks make half
// a second.
void PlcObjectFixture::Ticks(INT ticks) {
  for (INT i = 0; i < ticks; ++i) {
    Tick100ms();
    Pump();
  }
}

std::pair<std::string, std::string> PlcObjectFixture::Search(INT index, BYTE device, BYTE kind, INT low, INT high) {
  std::string first, second;
  const BYTE type[2] = {device, kind};
  SearchRecord search;
  search.nLow = low;
  search.nHigh = high;
  // The search writes its results through these pointers into the local strings; a result it does
  // not set comes back empty.
  search.pFirst = &first;
  search.pSecond = &second;
  search.pAddressType = type;
  DescribeObject(kBase, index, kDescribeSearch, &search);
  return {first, second};
}

ObjectRecord* PlcObjectFixture::Object(INT index) { return GetWindowObject(kBase, index); }

// Both corners are inclusive: (8, 30, 15, 33) gives 8 x 4 = 32 bytes. The rectangle must lie
// inside the window, as coordinates are not checked; without a pixel buffer the result is all
// zeros.
std::vector<BYTE> PlcObjectFixture::Pixels(INT l, INT t, INT r, INT b) {
  INT width = 0;
  const BYTE* pixels = GetWindowPixels(kBase, &width);
  std::vector<BYTE> out;
  for (INT y = t; y <= b; ++y)
    for (INT x = l; x <= r; ++x) out.push_back(pixels ? pixels[y * width + x] : 0);
  return out;
}

bool PlcObjectFixture::Blank(INT l, INT t, INT r, INT b) {
  // The background is sampled at (300, 230), near the lower right corner of the 320 x 240 window,
  // so a test must keep that pixel free of drawing.
  const BYTE background = Pixels(300, 230, 300, 230)[0];
  for (BYTE pixel : Pixels(l, t, r, b))
    if (pixel != background) return false;
  return true;
}
