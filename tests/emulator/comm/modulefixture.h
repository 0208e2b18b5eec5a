// Tests of the built-in protocol modules: the protocol port fixture with the
// driver dispatch installed, the current request sent and replies received as
// the dispatchers do.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/framechecks.h"
#include "emulator/kernel/imagetablestate.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "tests/emulator/comm/protocolfixture.h"

// A frame with its Modbus CRC appended, low byte first.
inline std::string Sealed(std::string body) {
  const WORD crc = Crc16Modbus(reinterpret_cast<const BYTE*>(body.data()), body.size());
  body.push_back(char(crc & 0xFF));
  body.push_back(char(crc >> 8));
  return body;
}

// A request and the frame it must go out as; the reply length the module
// then waits for (-1: not checked).
struct SentFrame {
  PlcRequest request;
  std::string frame;
  INT expected = -1;
};

// A request named for failure messages, and the frame it must go out as.
struct NamedFrame {
  const char* what;
  PlcRequest request;
  std::string frame;
};

// A reply the module must refuse with a message and a retry.
struct BadReply {
  const char* what;
  PlcRequest request;
  std::string reply;
  std::pair<INT, INT> message;
};

class ModuleTest : public ProtocolPortFixture {
 protected:
  void SetUp() override {
    ProtocolPortFixture::SetUp();
    g_stImageTables.wDriverKind = 1;
    InstallDriverDispatch();
    s_module = this;
  }
  void TearDown() override {
    g_stImageTables.wDriverKind = 1;
    ProtocolPortFixture::TearDown();
  }

  // Makes `r` current and sends it as the scheduler would.
  void Send(const PlcRequest& r) {
    SetCurrentRequest(r);
    g_stLinkState.nReceivedLength = 0;
    SendPlcRequest();
  }
  // Sends `r` afresh: nothing raised yet, link idle, nothing built before.
  void Start(const PlcRequest& r) {
    raised.clear();
    g_stLinkState.bRetryPending = 0;
    g_stLinkState.nTransmitLength = 0;
    g_stLinkState.bState = LINK_IDLE;
    Send(r);
  }
  // Each request (SentFrame) sent afresh goes out as its frame; the module
  // waits for its reply length and the link for a write's or a read's reply.
  void ExpectSent(const std::vector<SentFrame>& cases) {
    for (const SentFrame& c : cases) {
      Start(c.request);
      const int device = c.request.bDeviceType;
      EXPECT_EQ(Hex(SentBytes()), Hex(c.frame)) << device;
      if (c.expected >= 0) {
        EXPECT_EQ(g_stModuleState.nExpectedReplyLength, c.expected) << device;
      }
      EXPECT_EQ(GetLinkState(), (c.request.bKind & 1) ? LINK_WRITE : LINK_READ) << device;
    }
  }

  // A refused reply: `message` raised alone and the retry pending.
  void ExpectRetried(const std::pair<INT, INT>& message, const std::string& what = {}) {
    EXPECT_EQ(raised, Raised{message}) << what;
    EXPECT_EQ(g_stLinkState.bRetryPending, 1) << what;
  }
  // Each request sent afresh and its reply handed over: nothing completes,
  // and the reply is refused with its message.
  void ExpectRefused(std::initializer_list<BadReply> cases) {
    for (const BadReply& c : cases) {
      Start(c.request);
      EXPECT_EQ(Receive(c.reply), 0) << c.what;
      ExpectRetried(c.message, c.what);
    }
  }
  // Requests the module has no frame for: nothing is sent and the link stays idle.
  void ExpectNotSent(std::initializer_list<PlcRequest> requests) {
    for (const PlcRequest& r : requests) {
      SetLinkState(LINK_IDLE);
      g_stLinkState.nTransmitLength = 0;
      Send(r);
      EXPECT_EQ(g_stLinkState.nTransmitLength, 0) << int(r.bDeviceType);
      EXPECT_EQ(GetLinkState(), LINK_IDLE) << int(r.bDeviceType);
    }
  }

  std::string Sent() const { return Hex(g_stLinkState.abTransmitFrame, g_stLinkState.nTransmitLength); }
  // Hands the bytes over as the port does: one at a time for byte-wise modules.
  INT Receive(const std::string& bytes) {
    INT result = 0;
    if (g_nByteWiseReceive == 1) {
      for (char c : bytes) result = ReceivePlcReply(reinterpret_cast<const BYTE*>(&c), 1);
      return result;
    }
    return ReceiveWhole(bytes);
  }

  static PlcRequest Read(BYTE deviceType, INT address, INT count, BYTE station = 1) {
    PlcRequest r;
    r.nWindow = 0;
    r.bTarget = 1;
    r.bAccess = 1;
    r.bDeviceType = deviceType;
    r.nAddress = address;
    r.nBaseAddress = address;
    r.nCount = count;
    r.wStation = station;
    return r;
  }
  static PlcRequest Write(BYTE deviceType, INT address, INT count, void* data, BYTE station = 1) {
    PlcRequest r = Read(deviceType, address, count, station);
    r.bKind = 1;
    r.pData = static_cast<BYTE*>(data);
    return r;
  }
  static PlcRequest BitWrite(BYTE deviceType, INT address, INT bit, void* data, BYTE station = 1) {
    PlcRequest r = Write(deviceType, address, bit, data, station);
    r.bAccess = 0;
    return r;
  }

  // The kernel thread's steps of a port whose scan notes when the link has gone idle.
  static KernelThreadSteps IdleSteps() {
    KernelThreadSteps steps = CountingSteps();
    steps.pfnKernelScan = []() -> BOOL {
      NoteLinkState();
      s_record->Add('S');
      return TRUE;
    };
    return steps;
  }

  static inline ModuleTest* s_module = nullptr;
};
