// A stand-in for an outside PLC driver library, built with the tests only: its
// entry fills the ten slots; each slot counts its calls in the driver-owned
// words and reaches the emulator only through the host block. Its send writes
// "RQ" plus the current request's device type and count through the host's
// announce-and-write; its receive completes on the byte 0x55 and puts the
// word 0x1234 into the reply data buffer.
#include "emulator/comm/driverarray.h"

namespace {

LPARAM& Calls(DriverHostBlock* host, int which) { return host->head.alDriverOwned[which]; }

void Init(DriverHostBlock* host) { ++Calls(host, 0); *PlcHostTail(host).pnDriverOwned = 77; }
INT PortMode(DriverHostBlock*) { return 2; }
INT Attach(DriverHostBlock* host) { ++Calls(host, 1); return 1; }
INT TimeoutHook(DriverHostBlock* host) { ++Calls(host, 1); return 0; }
void Notify(DriverHostBlock* host, INT event, LPARAM) { Calls(host, 2) = event; }
INT BitWriteMode(DriverHostBlock*) { return 1; }
void WindowNotify(DriverHostBlock* host, INT window, BYTE) { Calls(host, 2) = window; }

INT Send(DriverHostBlock* host) {
  DriverHostTail& t = PlcHostTail(host);
  BYTE* f = t.pbTxFrame;
  f[0] = 'R';
  f[1] = 'Q';
  f[2] = *t.pbDeviceType;
  f[3] = BYTE(*t.pnCount);
  *t.pnTxLength = 4;
  t.pfnAnnounceAndWrite(0, f, 4);
  *t.pnTxSentLength = 4;
  t.pfnSetLinkState(1);
  return 1;
}

INT Receive(DriverHostBlock* host, const BYTE* bytes, INT length) {
  DriverHostTail& t = PlcHostTail(host);
  for (INT i = 0; i < length; ++i) {
    if (bytes[i] != 0x55) continue;
    BYTE* out = t.pfnGetReplyDataBuffer(0);
    out[0] = 0x34;
    out[1] = 0x12;
    return 1;
  }
  return 0;
}

void Tick(DriverHostBlock* host) { ++Calls(host, 0); }

}  // namespace

extern "C" __attribute__((visibility("default"))) void LumoDrv_Entry(LumoDrvRoutineArray* array) {
  DriverRoutines& s = array->slots;
  s.pfnInit = Init;
  s.pfnGetPortMode = PortMode;
  s.pfnAttach = Attach;
  s.pfnTimeoutHook = TimeoutHook;
  s.pfnNotify = Notify;
  s.pfnGetBitWriteMode = BitWriteMode;
  s.pfnWindowNotify = WindowNotify;
  s.pfnSendRequest = Send;
  s.pfnReceiveReply = Receive;
  s.pfnTick = Tick;
}
