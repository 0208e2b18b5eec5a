#include "emulator/comm/driverdispatch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "emulator/comm/bitword.h"
#include "emulator/comm/byteorder.h"
#include "emulator/comm/commpause.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/pictures.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"
#include "platform/sys/library.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kPanelDeviceTypes = 210;
constexpr INT kDriverMessageLow = 10000;
constexpr INT kDriverMessageHigh = 19999;
constexpr INT kSelfMessageCode = 10010;
constexpr INT kGoodReplyMessage = 10100;
constexpr INT kNotSupported = 10035;
constexpr INT kNoAuxDriver = 303;            // a request of the auxiliary link with no driver bound
constexpr INT kCanvasColour = 130;
constexpr BYTE kClientRole = 2;

struct DriverBinding {
  std::string plcName = "Norrel.dll";
  std::string auxName = "Kelvo.dll";
  HMODULE plcLibrary = nullptr;
  HMODULE auxLibrary = nullptr;
  BOOL bExternal = FALSE;
  BOOL bAuxBound = FALSE;
  INT nAuxInitFlag = 0;
  DWORD dwAuxByteOrder = 0;
  INT nPlcDriverOwned = 0;
  INT nAuxDriverOwned = 0;
  BYTE bModuleFlag = 0;
  BYTE bLinkFlag1 = 0;
  BYTE bLinkFlag2 = 0;
  BYTE bReceiveHookFlag = 0;
  BYTE bSpareLineVariant = 0;
  INT nOfflineCountdown = 0;
};

DriverBinding g_binding;
// Requests handed to the send dispatcher: a frame read before one went out is
// no answer of it.
DWORD g_sends = 0;
LumoDrvRoutineArray g_stPlcArray;
LumoAuxDrvRoutineArray g_stAuxArray;

bool AuxCurrent() { return g_stLinkState.bAuxCurrent != 0; }
bool NetworkClient() { return GetNetworkRole() == kClientRole; }
bool Stopped() { return CommPauseActive() || KernelHalted; }
// The outside driver takes the actions that a network client leaves to the server panel.
bool ExternalForAction() { return g_binding.bExternal && !NetworkClient(); }
DriverHostBlock* PlcHost() { return &g_stPlcArray.host; }
DriverHostBlock* AuxHost() { return &g_stAuxArray.host; }
const ProtocolModule* Module() { return CurrentProtocolModule(); }

// ---- Host routines ------------------------------------------------------------------

void* HostAlloc(INT bytes) { return PoolAlloc(1, bytes); }
void HostSetLinkState(INT state) { SetLinkState(BYTE(state)); }
INT HostGetLinkState() { return GetLinkState(); }
INT HostReturnFalse() { return 0; }
void HostNop() {}
void HostPostToSelf(INT event, LPARAM data) { PostObjectEvent(kSelfMessageCode, 0, event, data); }
INT HostWriteRequest(INT kind, INT station, INT deviceType, INT address, INT count, const BYTE* data) {
  return DriverQueueRequest(kind, station, deviceType, address, count, data);
}
INT HostLocalGetBit(INT n) { return LocalGetBit(n); }
INT HostLocalReadWord(INT n) { return LocalReadWord(n); }
INT HostRecipeReadWord(INT n) { return RecipeReadWord(n); }

// Announce (kind 0 read, 1 write, 2 two-wire read, 3 two-wire write) and write.
void HostAnnounce(INT kind, INT length) {
  CPanelLink* link = PanelLink();
  if (!link) return;
  switch (kind) {
    case 0: link->AnnounceRead(length); break;
    case 1: link->AnnounceWrite(length); break;
    case 2: link->AnnounceReadTwoWire(length); break;
    case 3: link->AnnounceWriteTwoWire(length); break;
    default: break;
  }
}
void HostRawWrite(const BYTE* bytes, INT length) {
  if (CPanelLink* link = PanelLink(); link && bytes && length > 0) link->QueueWriteBlock(bytes, DWORD(length));
}
void HostAnnounceAndWrite(INT kind, const BYTE* bytes, INT length) {
  if (kind < 0 || kind > 3) return;
  HostAnnounce(kind, length);
  HostRawWrite(bytes, length);
}

// A driver's off-screen canvas: 8-bit colour indexes, made filled with colour 130.
struct Canvas {
  INT nWidth = 0;
  INT nHeight = 0;
  std::vector<BYTE> pixels;
};
void* CanvasCreate(INT width, INT height) {
  INT screenWidth = 0, screenHeight = 0;
  if (SystemParameterByte(sp::kPortrait) == 1 && g_stKernelServices.pfnScreenSize) {
    g_stKernelServices.pfnScreenSize(&screenWidth, &screenHeight);
    width = std::min(width, screenWidth);
  }
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1 << 24)) return nullptr;
  auto* canvas = static_cast<Canvas*>(HostAlloc(INT(sizeof(Canvas))));
  if (!canvas) return nullptr;
  new (canvas) Canvas{width, height, std::vector<BYTE>(size_t(width) * size_t(height), kCanvasColour)};
  return canvas;
}
void CanvasClear(void* canvas) {
  if (auto* c = static_cast<Canvas*>(canvas)) std::fill(c->pixels.begin(), c->pixels.end(), BYTE(kCanvasColour));
}
void CanvasDrawLine(void* canvas, INT x1, INT y1, INT x2, INT y2, INT colour) {
  auto* c = static_cast<Canvas*>(canvas);
  if (!c) return;
  const INT dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const INT sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  INT err = dx + dy;
  for (;;) {
    if (x1 >= 0 && y1 >= 0 && x1 < c->nWidth && y1 < c->nHeight) c->pixels[size_t(y1) * size_t(c->nWidth) + size_t(x1)] = BYTE(colour);
    if (x1 == x2 && y1 == y2) break;
    const INT e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}
void CanvasDrawText(void*, INT, INT, INT, const char*) {}
// Orientation 0 copies the rows as they are; 1 turns the picture a quarter to
// the right (rows of the height).
void CanvasCopyOut(void* canvas, BYTE* buffer, INT orientation) {
  auto* c = static_cast<Canvas*>(canvas);
  if (!c || !buffer) return;
  if (orientation == 0) {
    std::memcpy(buffer, c->pixels.data(), c->pixels.size());
    return;
  }
  for (INT y = 0; y < c->nHeight; ++y)
    for (INT x = 0; x < c->nWidth; ++x)
      buffer[size_t(x) * size_t(c->nHeight) + size_t(c->nHeight - 1 - y)] = c->pixels[size_t(y) * size_t(c->nWidth) + size_t(x)];
}

void FillHead(DriverHostHead& h, INT* variantFlag, DWORD* byteOrder) {
  h = DriverHostHead{};
  h.pnReadWordLimit = PlcMaxReadWords();
  h.pnWriteWordLimit = PlcMaxWriteWords();
  h.pnByteWiseReceive = &g_nByteWiseReceive;
  h.pnVariantFlag = variantFlag;
  CPanelLink* link = PanelLink();
  h.pbLineVariant = link ? link->LineVariantAddress() : &g_binding.bSpareLineVariant;
  h.pdwByteOrder = byteOrder;
  h.pbModuleFlag = &g_binding.bModuleFlag;
  h.pbNetworkRole = &g_stKernelImage.abSystemParameters[sp::kNetworkRole];
}

WORD* ParameterWord(DWORD offset) { return reinterpret_cast<WORD*>(&g_stKernelImage.abSystemParameters[offset]); }

void FillTail(DriverHostTail& t, INT* driverOwned) {
  LinkState& s = g_stLinkState;
  PlcRequest& r = s.stCurrent;
  t = DriverHostTail{};
  t.pbReceiveHookFlag = &g_binding.bReceiveHookFlag;
  t.pbKind = &r.bKind;
  t.pwStation = &r.wStation;
  t.pbDeviceType = &r.bDeviceType;
  t.pnAddress = &r.nAddress;
  t.pnCount = &r.nCount;
  t.pnTxLength = &s.nTransmitLength;
  t.pnTxSentLength = &g_stModuleState.nTxSentLength;
  t.pbAccess = &r.bAccess;
  t.pnDriverOwned = driverOwned;
  t.pnRxCount = &s.nReceivedLength;
  t.pbTxFrame = s.abTransmitFrame;
  t.pnProtocolStep = &s.nProtocolStep;
  t.pbLinkFlag1 = &g_binding.bLinkFlag1;
  t.pbLinkFlag2 = &g_binding.bLinkFlag2;
  t.pfnAlloc = HostAlloc;
  t.pfnGetReplyDataBuffer = GetReplyDataBuffer;
  t.pfnGetReceiveFrameBuffer = GetReceiveFrameBuffer;
  t.pfnGetRequestData = GetRequestData;
  t.pfnGetBitWordValue = GetBitWordValue;
  t.pfnSetLinkState = HostSetLinkState;
  t.pfnGetLinkState = HostGetLinkState;
  t.pfnReturnFalse = HostReturnFalse;
  t.pfnRaiseSystemMessage = RaiseSystemMessage;
  t.pfnPostToSelf = HostPostToSelf;
  t.pfnScheduleRequestRetry = ScheduleRequestRetry;
  t.pfnEmpty1 = HostNop;
  t.pfnEmpty2 = HostNop;
  t.pfnDriverWriteRequest = HostWriteRequest;
  t.pfnCanvasCreate = CanvasCreate;
  t.pfnCanvasClear = CanvasClear;
  t.pfnCanvasDrawText = CanvasDrawText;
  t.pfnCanvasDrawLine = CanvasDrawLine;
  t.pfnCanvasCopyOut = CanvasCopyOut;
  t.pfnSinDeg10000 = SinDeg10000;
  t.pfnCosDeg10000 = CosDeg10000;
  t.pfnGetPlcChannel = GetPlcChannel;
  t.pfnLocalGetBit = HostLocalGetBit;
  t.pfnLocalSetBit = LocalSetBit;
  t.pfnLocalReadWord = HostLocalReadWord;
  t.pfnLocalWriteWord = LocalWriteWord;
  t.pfnLocalReadDword = LocalReadDword;
  t.pfnLocalWriteDword = LocalWriteDword;
  t.pfnRecipeReadWord = HostRecipeReadWord;
  t.pfnRecipeWriteWord = RecipeWriteWord;
  t.pfnRecipeReadDword = RecipeReadDword;
  t.pfnRecipeWriteDword = RecipeWriteDword;
  t.pfnAnnounceAndWrite = HostAnnounceAndWrite;
  t.pfnAnnounceRead = [](INT n) { HostAnnounce(0, n); };
  t.pfnAnnounceWrite = [](INT n) { HostAnnounce(1, n); };
  t.pfnAnnounceReadTwoWire = [](INT n) { HostAnnounce(2, n); };
  t.pfnAnnounceWriteTwoWire = [](INT n) { HostAnnounce(3, n); };
  t.pfnRawWrite = HostRawWrite;
  t.pfnPanelCommand10 = [] { if (CPanelLink* link = PanelLink()) link->SendCommand10(); };
  t.pfnPanelCommand11 = [] { if (CPanelLink* link = PanelLink()) link->SendCommand11(); };
  t.pbPortMode = &g_stNetLink.bPortMode;
}

// Loads a driver library and looks its entry up; the driver start error when either is missing.
FARPROC LoadEntry(const std::string& name, const char* entry, HMODULE* library) {
  if (!*library) *library = LoadLibrary(name.c_str());
  FARPROC proc = *library ? GetProcAddress(*library, entry) : nullptr;
  if (!proc) g_stLinkState.bDriverStartError = 1;
  return proc;
}

// ---- Off-line simulation --------------------------------------------------------------

void SimulateRequest() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  const std::span<WORD> memory = SimulatedMemory(r.bDeviceType);
  auto word = [&](int64_t at) -> WORD* { return at >= 0 && size_t(at) < memory.size() ? &memory[size_t(at)] : nullptr; };
  WORD* reply = reinterpret_cast<WORD*>(GetReplyDataBuffer(0));
  const bool write = r.bKind & 1;
  INT words = 0;
  if (!write) {
    words = std::clamp(r.nCount, 0, kReplyDataWords);
    for (INT i = 0; i < words; ++i) {
      const WORD* w = word(WideAddress(r.nAddress) + i);
      reply[i] = w ? *w : 0;
    }
  } else if (r.bAccess == 0) {
    words = 1;
    WORD* w = word(r.nAddress);
    const WORD mask = WORD(1u << (r.nCount & 15));
    if (w) *w = (r.pData && r.pData[0]) ? WORD(*w | mask) : WORD(*w & ~mask);
    reply[0] = w ? *w : 0;
  } else {
    words = std::clamp(r.nCount, 0, kReplyDataWords);
    for (INT i = 0; i < words; ++i) {
      WORD value = 0;
      if (r.pData) std::memcpy(&value, r.pData + 2 * i, 2);
      if (WORD* w = word(WideAddress(r.nAddress) + i)) *w = value;
      reply[i] = value;
    }
  }
  SetReplyWordCount(words);
  s.bState = write ? LINK_WRITE : LINK_READ;
  const INT rate = std::max(g_nOfflineBaudFactor, 1);
  g_binding.nOfflineCountdown = (2 * words) / rate + 2;
}

// ---- Sends and receives -----------------------------------------------------------------

// A request of the auxiliary link with no auxiliary driver: it ends at once.
void RefuseAuxRequest() {
  RaiseSystemMessage(kNotSupported, kNoAuxDriver);
  PlcRequestDropped();
}

INT ModuleReceive(const BYTE* bytes, INT length) {
  const ProtocolModule* m = Module();
  if (!m) return 0;
  if (m->pfnReceiveByte && g_stLinkState.bDeviceType < m->nByteReceiverBelow) {
    // One byte per hand-over: the first byte of the chunk goes to the byte receiver.
    if (length < 1 || !bytes || !m->pfnReceiveByte(bytes[0])) return 0;
    return m->pfnParseFrame ? m->pfnParseFrame(bytes, length) : 0;
  }
  if (m->pfnParseFrame && !m->pfnReceive) return m->pfnParseFrame(bytes, length);
  return m->pfnReceive ? m->pfnReceive(bytes, length) : 0;
}

// A built-in module with no conversation step under way reads whole frames
// (a socket link's own check says which answer is whose).
bool FramesParsed() {
  const LinkState& s = g_stLinkState;
  const ProtocolModule* module = Module();
  return !g_bOfflineSimulation && s.bDeviceType < kPanelDeviceTypes && !AuxCurrent() && !NetworkClient() &&
         !g_binding.bExternal && !linkparam::SocketLink() && module && module->bBuilt && !module->pfnTimeoutHook &&
         s.nProtocolStep == 0;
}

INT CompleteSuccess() {
  LinkState& s = g_stLinkState;
  EndRequestTry();
  s.nTimeoutCounter = 0;
  s.nRetryCounter = 0;
  if (g_stLinkHooks.pfnSystemMessageShowing && g_stLinkHooks.pfnSystemMessageShowing())
    RaiseSystemMessage(kGoodReplyMessage, 0);
  AnswerTaken();
  SetPlcConnected();
  // The station still owes frames: nothing else goes until they are answered.
  if (DrainOwed()) return 1;
  s.bState = LINK_IDLE;
  PlcRequestScheduler(1);
  return 1;
}

}  // namespace

void SetDriverLibraryNames(const std::string& plcDriver, const std::string& auxDriver) {
  g_binding.plcName = plcDriver;
  g_binding.auxName = auxDriver;
}

void BindPlcDriver() {
  LumoDrvRoutineArray& a = g_stPlcArray;
  a.slots = DriverRoutines{};
  FillHead(a.host.head, &g_stModuleState.nPortVariantFlag, &g_dwPlcByteOrder);
  a.host.middle.pwPlcType = ParameterWord(sp::kPlcType);
  a.host.middle.pnField19 = &g_stLinkState.stCurrent.nReserved1;
  for (INT i = 0; i < 5; ++i) a.host.middle.apwParameters[i] = ParameterWord(DWORD(212 + 2 * i));
  a.host.middle.pbSystemParameters = g_stKernelImage.abSystemParameters;
  FillTail(a.host.tail, &g_binding.nPlcDriverOwned);
  g_binding.bExternal = TRUE;
  if (FARPROC entry = LoadEntry(g_binding.plcName, kPlcDriverEntryName, &g_binding.plcLibrary))
    reinterpret_cast<LumoDrvEntry>(reinterpret_cast<void*>(entry))(&a);
}

void BindAuxDriver() {
  const WORD mode = GetDriverCodeKind();
  if (mode != 2 && mode != 3) return;
  LumoAuxDrvRoutineArray& a = g_stAuxArray;
  a.slots = DriverRoutines{};
  FillHead(a.host.head, &g_binding.nAuxInitFlag, &g_binding.dwAuxByteOrder);
  a.host.middle.pnField19 = &g_stLinkState.stCurrent.nReserved1;
  for (INT i = 0; i < 6; ++i) a.host.middle.apwParameters[i] = ParameterWord(DWORD(308 + 2 * i));
  FillTail(a.host.tail, &g_binding.nAuxDriverOwned);
  if (FARPROC entry = LoadEntry(g_binding.auxName, kAuxDriverEntryName, &g_binding.auxLibrary)) {
    reinterpret_cast<LumoAuxDrvEntry>(reinterpret_cast<void*>(entry))(&a);
    g_binding.bAuxBound = TRUE;
  }
}

BOOL IsExternalDriverBound() { return g_binding.bExternal; }
BOOL IsAuxDriverBound() { return g_binding.bAuxBound; }
LumoDrvRoutineArray& PlcDriverArray() { return g_stPlcArray; }
LumoAuxDrvRoutineArray& AuxDriverArray() { return g_stAuxArray; }

void DriverCommInit() {
  const WORD mode = GetDriverCodeKind();
  if ((mode == 2 || mode == 3) && g_stAuxArray.slots.pfnInit) g_stAuxArray.slots.pfnInit(AuxHost());
  if (g_binding.bExternal) {
    if (g_stPlcArray.slots.pfnInit) g_stPlcArray.slots.pfnInit(PlcHost());
    return;
  }
  const ProtocolModule* m = Module();
  if (!m) return;
  // A type routed to a module this build does not have: the driver start error, nothing sent.
  if (!m->bBuilt) {
    g_stLinkState.bDriverStartError = 1;
    return;
  }
  if (m->pfnInit) m->pfnInit();
}

INT QueryPortMode() {
  if (g_binding.bExternal) {
    if (NetworkClient()) return 1;
    return g_stPlcArray.slots.pfnGetPortMode ? g_stPlcArray.slots.pfnGetPortMode(PlcHost()) : 1;
  }
  const ProtocolModule* m = Module();
  return m && m->pfnPortMode ? m->pfnPortMode() : 1;
}

INT QueryBitWriteMode() {
  if (AuxCurrent()) return g_stAuxArray.slots.pfnGetBitWriteMode ? g_stAuxArray.slots.pfnGetBitWriteMode(AuxHost()) : 0;
  if (g_binding.bExternal)
    return g_stPlcArray.slots.pfnGetBitWriteMode ? g_stPlcArray.slots.pfnGetBitWriteMode(PlcHost()) : 0;
  const ProtocolModule* m = Module();
  return m ? m->nBitWriteMode : 0;
}

void PlcAttach() {
  INT attached = 0;
  if (AuxCurrent()) {
    if (g_stAuxArray.slots.pfnAttach) g_stAuxArray.slots.pfnAttach(AuxHost());
  } else if (ExternalForAction()) {
    if (g_stPlcArray.slots.pfnAttach) attached = g_stPlcArray.slots.pfnAttach(PlcHost());
  } else if (!g_binding.bExternal) {
    const ProtocolModule* m = Module();
    if (m && m->bBuilt && m->pfnAttach) attached = m->pfnAttach();
  }
  ResetPlcConnected();
  g_stLinkState.nReceivedLength = 0;
  if (attached == 1) {
    SetLinkState(LINK_IDLE);
    PlcRequestScheduler(1);
  } else {
    PlcRequestFailed();
  }
}

void DrvTimeoutDispatch() {
  if (AuxCurrent()) {
    if (g_stAuxArray.slots.pfnTimeoutHook) g_stAuxArray.slots.pfnTimeoutHook(AuxHost());
  } else if (ExternalForAction()) {
    if (g_stPlcArray.slots.pfnTimeoutHook) g_stPlcArray.slots.pfnTimeoutHook(PlcHost());
  } else if (!g_binding.bExternal) {
    const ProtocolModule* m = Module();
    if (m && m->bBuilt && m->pfnTimeoutHook) m->pfnTimeoutHook();
  }
}

void DriverNotify(INT code, INT event, LPARAM data) {
  if (code == kRetryTimerOwner) {
    RetryTimerFired(data);
    return;
  }
  if (code < kDriverMessageLow || code > kDriverMessageHigh) return;
  if (AuxCurrent()) {
    if (g_stAuxArray.slots.pfnNotify) g_stAuxArray.slots.pfnNotify(AuxHost(), event, data);
  } else if (ExternalForAction()) {
    if (g_stPlcArray.slots.pfnNotify) g_stPlcArray.slots.pfnNotify(PlcHost(), event, data);
  } else if (!g_binding.bExternal) {
    const ProtocolModule* m = Module();
    if (m && m->bBuilt && m->pfnNotify) m->pfnNotify(code);
  }
}

void DriverWindowNotify(INT window, INT plcRanges) {
  if (AuxCurrent()) {
    if (g_stAuxArray.slots.pfnWindowNotify) g_stAuxArray.slots.pfnWindowNotify(AuxHost(), window, BYTE(plcRanges));
  } else if (ExternalForAction()) {
    if (g_stPlcArray.slots.pfnWindowNotify) g_stPlcArray.slots.pfnWindowNotify(PlcHost(), window, BYTE(plcRanges));
  } else if (!g_binding.bExternal) {
    const ProtocolModule* m = Module();
    if (m && m->bBuilt && m->pfnWindowNotify) m->pfnWindowNotify(window, plcRanges);
  }
}

void CommTick() {
  if (!KernelRunning || NetworkClient()) return;
  if (AuxCurrent()) {
    if (g_stAuxArray.slots.pfnTick) g_stAuxArray.slots.pfnTick(AuxHost());
  } else if (g_binding.bExternal) {
    if (g_stPlcArray.slots.pfnTick) g_stPlcArray.slots.pfnTick(PlcHost());
  } else {
    const ProtocolModule* m = Module();
    if (m && m->bBuilt && m->pfnTick) m->pfnTick();
  }
}

bool CommTickRuns() {
  if (!KernelRunning || NetworkClient()) return false;
  if (AuxCurrent()) return g_stAuxArray.slots.pfnTick != nullptr;
  if (g_binding.bExternal) return g_stPlcArray.slots.pfnTick != nullptr;
  const ProtocolModule* m = Module();
  return m && m->bBuilt && m->pfnTick;
}

void SendPlcRequest() {
  LinkState& s = g_stLinkState;
  ++g_sends;
  // Bytes read before the request went out are no answer of it.
  s.nLineBytes = 0;
  const PlcRequest& r = s.stCurrent;
  if (g_bOfflineSimulation && r.bDeviceType < kPanelDeviceTypes) {
    SimulateRequest();
    return;
  }
  s.nReceivedLength = 0;
  if (r.bDeviceType >= kPanelDeviceTypes) {
    PanelDeviceSend();
    return;
  }
  if (Stopped()) return;
  if (AuxCurrent()) {
    if (!g_binding.bAuxBound || !g_stAuxArray.slots.pfnSendRequest) {
      RefuseAuxRequest();
      return;
    }
    g_stAuxArray.slots.pfnSendRequest(AuxHost());
    return;
  }
  if (NetworkClient()) {
    NetClientSend();
  } else if (g_binding.bExternal) {
    if (g_stPlcArray.slots.pfnSendRequest) g_stPlcArray.slots.pfnSendRequest(PlcHost());
  } else if (const ProtocolModule* m = Module(); m && m->bBuilt && s.bCheckOut) {
    // A check, announced and sent as a read; a request it goes for after a
    // try keeps its state.
    const BYTE state = s.bState;
    const INT length = m->pfnBuildCheck ? m->pfnBuildCheck(s.abTransmitFrame, r.wStation, s.bCheckShape) : 0;
    if (length > 0) ModuleTransmit(length, false, GetPortMode() == 2);
    if (length > 0 && state != LINK_IDLE) s.bState = state;
    if (GetLinkState() == LINK_IDLE) PlcRequestDropped();
  } else if (const ProtocolModule* m = Module(); m && m->bBuilt && m->pfnSend) {
    m->pfnSend();
    if (m->pfnTryMark && GetLinkState() != LINK_IDLE)
      MarkTrySent(m->pfnTryMark(s.abTransmitFrame, s.nTransmitLength, false));
    // A module that sends nothing and leaves the link idle has refused the
    // request: it ends here, so that a write does not keep its window busy.
    if (GetLinkState() == LINK_IDLE) PlcRequestDropped();
  }
}

namespace {

// The receive's end for the current request: 1 when the reply completed it.
// A reply not yet counted off its station's owed frames (`counted` false) is
// the request's only when it pays off one of the request's tries.
INT Complete(INT result, bool panelDevice, bool counted) {
  LinkState& s = g_stLinkState;
  if (result != 1) return result;
  if (!panelDevice && !counted && !g_bOfflineSimulation && !ReplyCompleted()) {
    s.nReceivedLength = 0;
    return 0;
  }
  // Drivers put the reply's words into the buffer without saying how many.
  if (!panelDevice && (AuxCurrent() || g_binding.bExternal) && !NetworkClient()) {
    const PlcRequest& r = s.stCurrent;
    SetReplyWordCount((r.bKind & 1) && r.bAccess == 0 ? 1 : r.nCount);
  }
  if (!panelDevice) PlcRequestSucceeded();
  return CompleteSuccess();
}

// The station a whole frame names, -1: none or not told.
INT FrameStation(const ProtocolModule& m, const BYTE* frame, INT length) {
  return m.pfnFrameStation ? m.pfnFrameStation(frame, length) : -1;
}

// One whole frame of a module that delimits its frames: it pays off what its
// station owes, and is taken as the request in flight's answer only when it
// is (never when it came before that request went, `older`).
INT ReceiveFrame(const ProtocolModule& m, const BYTE* frame, INT length, bool older) {
  LinkState& s = g_stLinkState;
  // A single station's frames are its own whatever address they carry.
  const INT station = linkparam::MultiStation() ? FrameStation(m, frame, length) : -1;
  const INT shape = m.pfnCheckKind ? m.pfnCheckKind(frame, length) : kFrameUnsound;
  const DWORD mark = shape == kFrameSound && m.pfnTryMark ? m.pfnTryMark(frame, length, true) : 0;
  if (shape == kFrameUnsound) {
    // A frame failing its own check pays nothing: the request in flight's
    // module sees it (and asks again) unless it is no answer of that request.
    if ((station >= 0 && linkparam::MultiStation() && WORD(station) != s.stCurrent.wStation) || older ||
        Draining() || s.bCheckOut)
      return 0;
  } else if (!OwedAnswerCame(station, shape, mark) || older) {
    if (shape >= 0 && s.bState != LINK_IDLE) SetPlcConnected();
    return 0;
  }
  if (s.bQuietWait && !TimedOutAnswerTaken()) return 0;
  if (Stopped() || s.bRetryPending) return 0;
  StationBytesCame();
  s.nReceivedLength = 0;
  const INT got = ModuleReceive(frame, length);
  return Complete(got, false, true);
}

// The bytes go to whatever reads the current request's reply: 1 when it
// completed one.
INT DispatchReceive(const BYTE* bytes, INT length, bool panelDevice) {
  if (panelDevice) return PanelDeviceReceive(bytes, length);
  if (AuxCurrent())
    return g_stAuxArray.slots.pfnReceiveReply ? g_stAuxArray.slots.pfnReceiveReply(AuxHost(), bytes, length) : 0;
  if (NetworkClient()) return NetClientReceive(bytes, length);
  if (g_binding.bExternal)
    return g_stPlcArray.slots.pfnReceiveReply ? g_stPlcArray.slots.pfnReceiveReply(PlcHost(), bytes, length) : 0;
  if (const ProtocolModule* m = Module(); m && m->bBuilt) return ModuleReceive(bytes, length);
  return 0;
}

// Bytes while the link waits for the answers the station still owes: read as
// the answered request's, each reply completed pays one off and is dropped.
INT DrainReceive(const BYTE* bytes, INT length) {
  if (Stopped() || DispatchReceive(bytes, length, false) != 1) return 0;
  g_stLinkState.nReceivedLength = 0;
  ReplyCompleted();
  return 0;
}

// A built-in module that delimits its frames gets them whole, one at a time,
// however the line's bytes were read: two answers in one read are two.
INT ReceiveFrames(const ProtocolModule& m, const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  QuietWaitDrops(length);
  // The read is cut here: a request sent meanwhile clears the line's bytes.
  BYTE line[kReceiveFrameSize];
  INT held = s.nLineBytes;
  std::memcpy(line, s.abLineBytes, size_t(held));
  if (length > 0) std::memcpy(line + held, bytes, size_t(length));
  held += length;
  s.nLineBytes = 0;
  const DWORD sends = g_sends;
  INT result = 0;
  // What was read with a frame after which a request went came before that
  // request: no answer of it, but the answers it holds are still counted (a
  // check's answer left uncounted would stay owed for ever).
  bool older = false;
  INT at = 0;
  while (at < held) {
    const INT frame = m.pfnFrameLength(line + at, held - at);
    const INT cut = frame < 0 ? 1 : frame;
    if (frame == 0 || cut > held - at) break;
    if (frame > 0 && ReceiveFrame(m, line + at, cut, older) == 1) result = 1;
    at += cut;
    older = g_sends != sends;
  }
  // A frame's beginning waits for its rest, unless a request went since: it
  // is no beginning of that one's answer.
  if (!older) {
    std::memmove(s.abLineBytes, line + at, size_t(held - at));
    s.nLineBytes = held - at;
  }
  return result;
}

// Bytes of the line for whatever reads the current request's reply.
INT ReceiveReplyBytes(const BYTE* bytes, INT length, bool panelDevice) {
  LinkState& s = g_stLinkState;
  // While the line must fall quiet, bytes are dropped and start the wait
  // again; a late answer does not count as the station's. A module that reads
  // whole frames takes the timed-out request's answer after its time-out.
  // While the link waits for what the station still owes, each reply the
  // module or driver completes pays one off.
  if (QuietWaitDrops(length)) {
    if (Draining()) return DrainReceive(bytes, length);
    if (!(FramesParsed() && TimedOutAnswerTaken())) return 0;
  }
  StationBytesCame();
  if (g_bOfflineSimulation) {
    if (panelDevice && PanelDeviceReceive(bytes, length) != 1) return 0;
    if (!panelDevice) PlcRequestSucceeded();
    return CompleteSuccess();
  }
  if (Stopped()) return 0;
  // While a bad reply's retry is pending, what follows it is no reply (the
  // retry asks again): for every module and driver alike.
  if (s.bRetryPending) return 0;
  return Complete(DispatchReceive(bytes, length, panelDevice), panelDevice, false);
}

}  // namespace

INT ReceivePlcReply(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  if (length < 0 || (length > 0 && !bytes)) return 0;
  const bool panelDevice = s.bDeviceType >= kPanelDeviceTypes;
  const ProtocolModule* module = Module();
  if (FramesParsed() && module->pfnFrameLength) {
    if (s.nLineBytes + length <= kReceiveFrameSize) return ReceiveFrames(*module, bytes, length);
    // More bytes than any frame holds: the module has them as they came, and refuses them.
    std::memcpy(s.abReceiveFrame, s.abLineBytes, size_t(s.nLineBytes));
    s.nReceivedLength = s.nLineBytes;
  }
  s.nLineBytes = 0;
  if (length == 0 || panelDevice || !FramesParsed() || !module->bCountsReplies || module->bReplyEnd == 0)
    return ReceiveReplyBytes(bytes, length, panelDevice);
  // A module that counts the replies it completes gets them one at a time:
  // two answers in one read are two (the second, left in the first's buffer,
  // stayed owed until its station's frames were taken as lost). What follows
  // a request that went meanwhile came before it: no answer of it.
  const DWORD sends = g_sends;
  INT result = 0;
  for (INT at = 0; at < length && g_sends == sends;) {
    const void* end = std::memchr(bytes + at, module->bReplyEnd, size_t(length - at));
    const INT cut = end ? INT(static_cast<const BYTE*>(end) - (bytes + at)) + 1 : length - at;
    if (ReceiveReplyBytes(bytes + at, cut, false) == 1) result = 1;
    at += cut;
  }
  return result;
}

INT ReplyBytesDue() {
  const LinkState& s = g_stLinkState;
  if (g_bOfflineSimulation || Stopped() || s.bQuietWait || s.bRetryPending) return 0;
  if (s.bState != LINK_READ && s.bState != LINK_WRITE) return 0;
  if (s.bDeviceType >= kPanelDeviceTypes || AuxCurrent() || NetworkClient() || g_binding.bExternal) return 0;
  const ProtocolModule* m = Module();
  if (!m || !m->bBuilt) return 0;
  // Part of a frame cut by its own bytes: the rest of it.
  if (!m->pfnReplyBytesDue) return 0;
  if (m->pfnFrameLength && s.nLineBytes > 0) {
    const INT frame = m->pfnFrameLength(s.abLineBytes, s.nLineBytes);
    if (frame > 0) return std::max(frame - s.nLineBytes, 0);
    // Too few bytes to tell: what the module expects of them.
    LinkState& held = g_stLinkState;
    std::memcpy(held.abReceiveFrame, held.abLineBytes, size_t(held.nLineBytes));
    held.nReceivedLength = held.nLineBytes;
    const INT due = std::max<INT>(0, m->pfnReplyBytesDue());
    held.nReceivedLength = 0;
    return due;
  }
  return std::max<INT>(0, m->pfnReplyBytesDue());
}

void CompleteCurrentRequest() {
  if (GetLinkState() == LINK_IDLE) return;
  PlcRequestSucceeded();
  CompleteSuccess();
}

void OfflineReplyTick() {
  if (g_binding.nOfflineCountdown <= 0) return;
  if (--g_binding.nOfflineCountdown == 0) ReceivePlcReply(nullptr, 0);
}

INT OfflineReplyCountdown() { return g_binding.nOfflineCountdown; }

void InstallDriverDispatch() {
  const std::string plcName = g_binding.plcName, auxName = g_binding.auxName;
  const HMODULE plcLibrary = g_binding.plcLibrary, auxLibrary = g_binding.auxLibrary;
  g_binding = DriverBinding{};
  // Libraries stay loaded for the process: nothing is freed across that boundary.
  g_binding.plcName = plcName;
  g_binding.auxName = auxName;
  g_binding.plcLibrary = plcLibrary;
  g_binding.auxLibrary = auxLibrary;
  g_stPlcArray = LumoDrvRoutineArray{};
  g_stAuxArray = LumoAuxDrvRoutineArray{};
  g_stModuleState = ModuleState{};
  LinkHooks& h = g_stLinkHooks;
  h.pfnSendPlcRequest = SendPlcRequest;
  h.pfnPlcAttach = PlcAttach;
  h.pfnTimeoutDispatch = DrvTimeoutDispatch;
  h.pfnDriverWindowNotify = DriverWindowNotify;
  h.pfnReceivePlcReply = ReceivePlcReply;
  h.pfnReplyBytesDue = ReplyBytesDue;
  h.pfnQueryPortMode = QueryPortMode;
  h.pfnBindPlcDriver = BindPlcDriver;
  h.pfnBindAuxDriver = BindAuxDriver;
  h.pfnDriverCommInit = DriverCommInit;
  h.pfnQueryBitWriteMode = QueryBitWriteMode;
  h.pfnCheckShapes = [] {
    const ProtocolModule* m = Module();
    return FramesParsed() && m->pfnFrameLength && m->pfnBuildCheck && m->pfnCheckKind ? m->nCheckKinds : 0;
  };
  h.pfnFramesCounted = [] {
    if (g_bOfflineSimulation || NetworkClient()) return false;
    if (AuxCurrent() || g_binding.bExternal) return true;
    const ProtocolModule* m = Module();
    return m && m->bBuilt && (m->pfnFrameLength || m->bCountsReplies);
  };
  h.pfnDriverNotify = DriverNotify;
  h.pfnCommTick = CommTick;
  h.pfnOfflineReplyTick = OfflineReplyTick;
}
