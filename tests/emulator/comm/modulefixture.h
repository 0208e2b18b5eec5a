// Tests of the built-in protocol modules: the protocol port fixture with the
// driver dispatch installed, the current request sent and replies received as
// the dispatchers do.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include "emulator/comm/driverdispatch.h"
#include "emulator/kernel/imagetablestate.h"
#include "emulator/kernel/kernelimage.h"
#include "formats/systemparameters.h"
#include "tests/emulator/comm/protocolfixture.h"

inline std::string Hex(const BYTE* bytes, INT n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (INT i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

inline std::string Hex(const std::string& bytes) {
  return Hex(reinterpret_cast<const BYTE*>(bytes.data()), INT(bytes.size()));
}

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
  std::string Sent() const { return Hex(g_stLinkState.abTransmitFrame, g_stLinkState.nTransmitLength); }
  // Hands the bytes over as the port does: one at a time for byte-wise modules.
  INT Receive(const std::string& bytes) {
    INT result = 0;
    if (g_nByteWiseReceive == 1) {
      for (char c : bytes) result = ReceivePlcReply(reinterpret_cast<const BYTE*>(&c), 1);
      return result;
    }
    return ReceivePlcReply(reinterpret_cast<const BYTE*>(bytes.data()), INT(bytes.size()));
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
      s_module->idle = GetLinkState() == LINK_IDLE && !g_stLinkState.bRetryPending;
      s_record->Add('S');
      return TRUE;
    };
    return steps;
  }

  static inline ModuleTest* s_module = nullptr;
};
