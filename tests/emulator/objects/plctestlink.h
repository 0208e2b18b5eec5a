// A recording PLC link whose poll lists, data arrival, station table and
// conversions are the real link core's: the writes objects queue wait in the
// fake's queue, and tests answer them and the windows' poll ranges from a
// simulated PLC memory as a PLC would.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "emulator/comm/bcdcodec.h"
#include "emulator/comm/byteorder.h"
#include "emulator/comm/dataarrival.h"
#include "emulator/comm/internalanswer.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/comm/polllist.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/screenmanager.h"

class PlcTestLink : public FakeKernelLink {
 public:
  void LinkStateReset() override { ::LinkStateReset(); }
  void PollListInit() override { ::PollListInit(); }
  void InitDataArrivalTable() override { ::InitDataArrivalTable(); }
  BOOL RegisterWindowReads(INT window, INT pool) override { return ::RegisterWindowReads(window, pool); }
  BOOL UnregisterWindowReads(INT window) override { return ::UnregisterWindowReads(window); }
  BYTE StationEnabled(const PlcRequest& request) override { return ::StationEnabled(request); }
  bool IsStationBitAddress(INT deviceType, INT bitAddress) override {
    return ::IsStationBitAddress(deviceType, bitAddress);
  }
  INT GetBitWriteMode() override { return ::GetBitWriteMode(); }
  void SetBitWriteMode(INT mode) override { ::SetBitWriteMode(mode); }
  void ReenableStation(INT slot) override {
    if (slot >= 0 && slot < 2 * kStationCount && !g_abStationEnabled[slot]) StationReenableFlags()[slot] = 1;
  }
  bool TakeStationReenable(INT slot) override {
    if (slot < 0 || slot >= kStationSlots || !StationReenableFlags()[slot]) return false;
    StationReenableFlags()[slot] = 0;
    return true;
  }
  void BinToBcd16(INT size, const BYTE* source, BYTE* destination) override {
    ::BinToBcd16(0, size, source, destination);
  }
  void BinToBcd32(INT size, const BYTE* source, BYTE* destination) override {
    ::BinToBcd32(GetPlcChannel(0), size, source, destination);
  }
  INT PlcMaxWriteWords(INT deviceType) override {
    return deviceType >= 0 && deviceType < kDeviceTypeCount ? ::PlcMaxWriteWords()[deviceType] : 0;
  }
  void ConvertByteOrder(INT whole, BYTE* destination, const BYTE* source, INT length) override {
    ::ConvertByteOrder(0, whole, destination, source, size_t(length));
  }
  INT DecodePlcAddress(INT deviceType, INT value, INT* address, WORD* station) override {
    return ::DecodePlcAddress(deviceType, value, address, station);
  }
  // Panel-internal requests are answered by the link core at once; PLC reads
  // wait in the fake's poll record for the test to answer them.
  void ServeInternalRequest(const PlcRequest& request) override { ::ServeInternalRequest(request); }
  bool IsPlcDeviceType(INT deviceType) override { return ::IsPlcDeviceType(deviceType); }
  INT PlcMaxReadWords(INT deviceType) override {
    return deviceType >= 0 && deviceType < kDeviceTypeCount ? ::PlcMaxReadWords()[deviceType] : 0;
  }
  void Bcd16ToBin(const BYTE* source, BYTE* destination) override { ::Bcd16ToBin(0, 2, source, destination); }
  // The PLC type's own notation once its address types are loaded.
  std::string FormatPlcAddress(INT form, INT deviceType, INT address, INT bitOrCount, INT station) override {
    if (const AddressTypeRecord* record = FindAddressType(deviceType))
      return ::FormatPlcAddress(form, 1, record, address, bitOrCount, station);
    return FakeKernelLink::FormatPlcAddress(form, deviceType, address, bitOrCount, station);
  }

  INT RequestNodeRead(PlcRequest* request) override { return ::RequestObjectRead(request); }

  // Answers every urgent one-shot read from the simulated PLC, last asked first.
  void AnswerUrgentReads() {
    while (g_stPollCursor.pUrgentHead) {
      INT urgent = 0;
      const PlcRequest request = *::PollNextNode(&urgent);
      Answer(request, Words(request));
    }
  }

  // The simulated PLC: words by {device type, address}.
  std::map<std::pair<INT, INT>, WORD> plc;

  // Answers every poll range of `window` from the simulated PLC.
  void AnswerReads(INT window) {
    const WindowPollLists* lists = GetWindowPollLists(window);
    if (!lists) return;
    for (const PlcRequest* r = lists->pPlcFirst; r; r = r->pNext) Answer(*r, Words(*r));
    for (const PlcRequest* r = lists->pInternalFirst; r; r = r->pNext) Answer(*r, Words(*r));
  }

  // Answers read `which` of the poll record from the simulated PLC.
  void AnswerPolled(size_t which) {
    const PlcRequest& r = polled.at(which);
    Answer(r, Words(r));
  }

  // Carries out queued write `which` on the simulated PLC and answers it with
  // the values written.
  void AnswerWrite(size_t which) {
    const QueuedPlcRequest& q = queued.at(which);
    const PlcRequest& r = q.stRequest;
    std::vector<WORD> words(size_t(r.bAccess ? std::max(r.nCount, 1) : 1));
    std::memcpy(words.data(), q.abData.data(), std::min(words.size() * 2, q.abData.size()));
    if (r.bAccess) {
      for (size_t i = 0; i < words.size(); ++i) plc[{r.bDeviceType, IndexedAddress(r.nAddress, INT(i))}] = words[i];
    } else {
      WORD& word = plc[{r.bDeviceType, r.nAddress}];
      const WORD mask = WORD(1u << (r.nCount & 15));
      word = words[0] ? WORD(word | mask) : WORD(word & ~mask);
    }
    Answer(r, words);
  }

  // Answers queued read `which` (a read put on the command queue) from the
  // simulated PLC.
  void AnswerQueuedRead(size_t which) {
    const PlcRequest& r = queued.at(which).stRequest;
    Answer(r, Words(r));
  }

  // The value queued write `which` carries: its first word.
  WORD WrittenWord(size_t which) const {
    WORD value = 0;
    std::memcpy(&value, queued.at(which).abData.data(), 2);
    return value;
  }

 private:
  std::vector<WORD> Words(const PlcRequest& r) {
    std::vector<WORD> words(size_t(std::max(r.nCount, 1)));
    // Bit ranges count words too: a bit node's address is its word's.
    for (size_t i = 0; i < words.size(); ++i) words[i] = plc[{r.bDeviceType, IndexedAddress(r.nAddress, INT(i))}];
    return words;
  }

  static void Answer(const PlcRequest& request, const std::vector<WORD>& words) {
    SetCurrentRequest(request);
    std::memcpy(g_stLinkState.awReplyData, words.data(), std::min(words.size(), size_t(kReplyDataWords)) * 2);
    SetReplyWordCount(INT(words.size()));
    PlcRequestSucceeded();
  }
};
