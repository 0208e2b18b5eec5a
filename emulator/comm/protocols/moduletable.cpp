/*
 * Routes a PLC type id to the protocol module that serves it, and holds the send, receive and
 * delivery helpers those modules share. The table is built once, at the first lookup, in two
 * passes: rows get their names and fixed answers, then the routines are filled in. A lookup hands
 * out a pointer into that constant table, so callers can compare and keep it. The helpers work on
 * the link state's current request and frame buffers: a module fills the transmit frame, sends it,
 * gathers the reply in the receive frame, and then either delivers reply words or asks for a
 * retry.
 */
#include <algorithm>
#include <cstring>

#include "emulator/comm/linkstate.h"
#include "emulator/comm/netlink.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "formats/systemparameters.h"

ModuleState g_stModuleState;

namespace {

// One row of the routing table. Modules of later builds carry their fixed
// answers (port mode 2, bit-write mode) already, so a project of such a type
// is set up as it will be once its module is built.
ProtocolModule Row(const char* name, INT bitWriteMode = 0, bool twoWire = false) {
  ProtocolModule m;
  m.pszName = name;
  m.nBitWriteMode = bitWriteMode;
  // Without this the entry stays empty, which stands for port mode 1.
  if (twoWire) m.pfnPortMode = EotEnqPortMode;
  return m;
}

using ModuleTable = std::array<ProtocolModule, kPlcTypeIds>;

// Fills a routed row with its module's routines and marks it built.
void Serve(ProtocolModule& m, void (*init)(), BOOL (*send)(), INT (*receive)(const BYTE*, INT)) {
  // Sets these four entries and no others, so what Row stored stays in place and further hooks can
  // be added before or after the call. An empty init or receive is allowed; a module without a
  // receive is given a byte receiver or a frame handler instead.
  m.pfnInit = init;
  m.pfnSend = send;
  m.pfnReceive = receive;
  m.bBuilt = true;
}

// The Row assignments must come first, because each replaces a whole entry and would wipe routines
// set earlier. Ids that get no Row, such as 8 or 59, keep a null name, and FindProtocolModule
// reports them as having no module.
ModuleTable BuildTable() {
  ModuleTable t{};
  const char* const hexAscii = "Hex-ASCII module with 8-bit sums";
  const char* const enqFrame = "ENQ command-frame module";
  const char* const crFrame = "CR-terminated character module";
  const char* const memoryMap = "Memory-map module";
  const char* const servedLink = "Served-memory module";
  const char* const dleBlock = "DLE block module";
  const char* const stxHex = "STX hex-address module";
  const char* const hostLink = "Host-link module";
  t[2] = Row("Binary frame module with the white header");
  t[3] = Row("ESC-X block module");
  t[4] = Row("Modbus RTU master");
  t[5] = Row("EOT selection module");
  t[6] = Row(hexAscii);
  t[7] = Row("STX two-digit command module", 0, true);
  t[9] = Row(memoryMap);
  t[10] = Row(stxHex);
  t[11] = Row(stxHex);
  t[13] = Row(hostLink, 1);
  t[15] = Row(enqFrame);
  t[16] = Row("STX/DLE telegram module", 1);
  t[17] = Row("Token-link command module", 0, true);
  t[18] = Row("DF1 full-duplex master");
  t[19] = Row("Variable-frame job module", 0, true);
  t[20] = Row("DLE STX frame module with the 0xFE header", 0, true);
  t[21] = Row(crFrame, 0, true);
  t[22] = Row(hexAscii);
  t[23] = Row("Modbus ASCII module");
  t[24] = Row(servedLink);
  t[25] = Row(servedLink);
  t[26] = Row("Binary CRC-16 module with a two-step exchange", 0, true);
  t[27] = Row(crFrame);
  t[28] = Row(crFrame);
  t[29] = Row(dleBlock, 1);
  for (INT id = 30; id <= 33; ++id) t[id] = Row(memoryMap);
  t[40] = Row(hexAscii);
  t[41] = Row(enqFrame);
  t[42] = Row("STX request and ENQ poll module");
  t[43] = Row("SOH hex module");
  // Type 44 runs the same routines as 13, but with bit-write mode 0 and the default port mode 1.
  t[44] = Row(hostLink);
  t[45] = Row("DF1 word-range module", 1);
  t[46] = Row("Binary module with the ESC header");
  t[47] = Row("Line-text module with M, P and Q commands");
  t[48] = Row("STX module with hexadecimal byte addresses");
  t[49] = Row("Chunked binary module with 0xFF-terminated frames");
  t[50] = Row(hexAscii);
  t[51] = Row("Modbus RTU master");
  t[52] = Row(hexAscii);
  t[53] = Row("EOT-addressed module with ENQ polling and XOR-checked writes", 0, true);
  t[54] = Row("Modbus RTU slave", 0, true);
  t[55] = Row(enqFrame);
  t[56] = Row("Colon-framed hex module with word checksums");
  t[57] = Row("Binary module with DA/DB delimiters and 3-byte units");
  t[58] = Row("Modbus TCP client");
  t[60] = Row(dleBlock, 1);

  // The Modbus RTU master serves 4 and 51; 51 becomes 4 at its init.
  for (INT id : {4, 51}) {
    ProtocolModule& m = t[size_t(id)];
    m.pfnInit = ModbusRtuInit;
    m.pfnSend = ModbusRtuSend;
    m.pfnReceive = ModbusRtuReceive;
    m.pfnReplyBytesDue = ModbusRtuReplyBytesDue;
    m.pfnFrameLength = ModbusRtuFrameLength;
    m.pfnFrameStation = ModbusRtuFrameStation;
    m.nCheckKinds = kModbusRtuCheckKinds;
    m.pfnBuildCheck = ModbusRtuBuildCheck;
    m.pfnCheckKind = ModbusRtuCheckKind;
    m.pfnTryMark = ModbusRtuTryMark;
    m.bBuilt = true;
  }
  // Type 51 is left out on purpose of the loop above: its own row keeps the empty entry and so
  // port mode 1.
  t[4].pfnPortMode = VariantPortMode;

  // Character protocol modules.
  Serve(t[6], PercentAsciiInit, PercentAsciiSendRequest, PercentAsciiParseReply);
  Serve(t[7], StxCommandInit, StxCommandSendRequest, StxCommandParseReply);
  Serve(t[10], nullptr, StxHexSend, StxHexReceive);
  Serve(t[11], nullptr, StxHexExtSend, StxHexExtReceive);
  Serve(t[13], HostLinkInit, HostLinkSend, HostLinkReceive);
  t[13].pfnPortMode = VariantPortMode;
  Serve(t[15], nullptr, EnqHexSend, EnqFrameReceive);
  Serve(t[21], nullptr, EnqXorSend, EnqXorReceive);
  Serve(t[22], PercentAsciiInit, PercentAsciiSendRequest, PercentAsciiParseReply);
  Serve(t[27], PercentFrameInit, PercentFrameSend, PercentFrameReceive);
  Serve(t[28], nullptr, ParenFrameSend, ParenFrameReceive);
  for (INT id : {21, 27, 28}) {
    t[size_t(id)].bCountsReplies = true;
    // Carriage return, the byte at which a read holding several replies is split.
    t[size_t(id)].bReplyEnd = 0x0D;
  }
  Serve(t[40], nullptr, StxMemorySendRequest, StxMemoryParseReply);
  Serve(t[41], EnqBitWordInit, EnqBitWordSend, EnqBitWordReceive);
  Serve(t[44], HostLinkInit, HostLinkSend, HostLinkReceive);
  for (INT id : {13, 44}) {
    t[size_t(id)].pfnFrameLength = HostLinkFrameLength;
    t[size_t(id)].pfnFrameStation = HostLinkFrameStation;
    t[size_t(id)].nCheckKinds = kHostLinkCheckKinds;
    t[size_t(id)].pfnBuildCheck = HostLinkBuildCheck;
    t[size_t(id)].pfnCheckKind = HostLinkCheckKind;
  }
  // Not to be mixed up with StxHexSend and StxHexReceive, which serve types 10 and 11 with a
  // different set of routines.
  Serve(t[48], nullptr, StxHexSendRequest, StxHexParseReply);
  Serve(t[50], nullptr, EnqHandshakeSendEnq, EnqHandshakeParseReply);
  // Type 52 opens with the same send as type 50 but needs its own init and its own reply parser.
  Serve(t[52], EnqHandshakeInit52, EnqHandshakeSendEnq, EnqHandshakeParseReply52);
  Serve(t[55], nullptr, EnqExtSend, EnqFrameReceive);

  // Standard protocol modules: Modbus TCP, ASCII and RTU slave, the DF1 masters.
  Serve(t[58], nullptr, ModbusTcpSend, ModbusTcpReceive);
  Serve(t[23], ModbusAsciiInit, ModbusAsciiSendRequest, ModbusAsciiParseReply);
  t[23].bCountsReplies = true;
  // Line feed, since a Modbus ASCII frame ends with CR LF; splitting at the CR would leave the LF
  // at the head of the next reply.
  t[23].bReplyEnd = 0x0A;
  Serve(t[54], ModbusSlaveInit, ModbusSlaveSend, ModbusSlaveReceive);
  t[54].pfnTick = ModbusSlaveTick;
  // The receive entry is empty because DF1 replies are collected byte by byte: Df1ReceiveByte
  // reports a complete unit, and Df1ParseReply then gives the result. Type 45 is split the same
  // way.
  Serve(t[18], Df1Init, Df1Send, nullptr);
  t[18].pfnReceiveByte = Df1ReceiveByte;
  t[18].pfnParseFrame = Df1ParseReply;
  Serve(t[45], Df1WordRangeInit, Df1WordRangeSendRequest, nullptr);
  t[45].pfnReceiveByte = Df1WordRangeReceiveByte;
  t[45].pfnParseFrame = Df1WordRangeParseReply;
  for (INT id : {18, 45}) t[size_t(id)].pfnNotify = Df1Notify;

  // Connection modules: STX request and ENQ poll (42), token link (17), variable-frame jobs (19).
  Serve(t[42], StxPollInit, StxPollSend, StxPollReceive);
  t[42].pfnAttach = StxPollAttach;
  Serve(t[17], TokenLinkInit, TokenLinkSend, TokenLinkReceive);
  t[17].pfnNotify = TokenLinkNotify;
  Serve(t[19], JobFrameInit, JobFrameSend, JobFrameReceive);
  t[19].pfnNotify = JobFrameNotify;
  // Served-memory (24, 25), ESC-header (46), line-text (47) and DA/DB (57) modules.
  for (INT id : {24, 25}) {
    Serve(t[size_t(id)], ServedLinkInit, ServedLinkSendRequest, ServedLinkParseReply);
    t[size_t(id)].pfnTimeoutHook = ServedLinkTimeoutHook;
  }
  Serve(t[46], EscFrameInit, EscFrameSendRequest, EscFrameParseReply);
  Serve(t[47], LineTextInit, LineTextSendRequest, LineTextParseReply);
  t[47].pfnTick = LineTextTick;
  Serve(t[57], DaDbInit, DaDbSendRequest, DaDbParseReply);
  // ESC-X block, chunked binary, EOT-addressed and colon-framed hex modules.
  Serve(t[3], EscBlockInit, EscBlockSend, EscBlockReceive);
  t[3].pfnAttach = EscBlockAttach;
  t[3].pfnNotify = EscBlockNotify;
  t[3].pfnWindowNotify = EscBlockWindowNotify;
  Serve(t[49], ChunkFrameInit, ChunkFrameSendRequest, ChunkFrameParseReply);
  Serve(t[56], ColonHexInit, ColonHexSendRequest, ColonHexParseReply);
  Serve(t[53], EotEnqInit, EotEnqSendRequest, EotEnqParseReply);
  // Binary and selection modules: memory map (9, 30-33), SOH hex (43), EOT selection (5), white header (2), binary CRC-16 (26).
  for (INT id : {9, 30, 31, 32, 33}) Serve(t[size_t(id)], MemoryMapInit, MemoryMapSend, MemoryMapReceive);
  Serve(t[43], SohHexInit, SohHexSend, SohHexReceive);
  Serve(t[5], SelectionInit, SelectionSend, SelectionReceive);
  Serve(t[2], nullptr, WhiteFrameSendRequest, WhiteFrameParseReply);
  Serve(t[26], nullptr, BinaryCrcSendRequest, BinaryCrcParseReply);
  // Connection and handshake modules: STX/DLE telegrams (16), DLE STX with 0xFE (20), DLE blocks (29, 60).
  Serve(t[16], TelegramInit, TelegramSend, nullptr);
  t[16].pfnParseFrame = TelegramParseReply;
  t[16].pfnAttach = TelegramAttach;
  Serve(t[29], DleBlockInit, DleBlockSendRequest, nullptr);
  t[29].pfnParseFrame = DleBlockParseReply;
  Serve(t[60], DleBlockInit60, DleBlockSendRequest60, nullptr);
  t[60].pfnParseFrame = DleBlockParseReply60;
  for (INT id : {29, 60}) t[size_t(id)].pfnAttach = DleBlockAttach;
  for (INT id : {16, 29, 60}) {
    ProtocolModule& m = t[size_t(id)];
    m.pfnReceiveByte = TelegramReceiveByte;
    // Device types from 200 up go past the byte receiver: 199 still uses it, 200 does not. The
    // default of 256 lies above any BYTE value, so other modules never bypass theirs.
    m.nByteReceiverBelow = 200;
    m.pfnNotify = TelegramNotify;
    m.pfnWindowNotify = PlcWindowKeepAlive;
  }
  Serve(t[20], DleFeInit, DleFeSendRequest, DleFeParseReply);
  t[20].pfnNotify = DleFeNotify;
  return t;
}

const ModuleTable& Table() {
  // A function-local static is initialised once, at the first call, and lives until the program
  // ends, which keeps the pointers handed out by FindProtocolModule valid.
  static const ModuleTable table = BuildTable();
  return table;
}

}  // namespace

const ProtocolModule* FindProtocolModule(INT plcType) {
  // The range is checked before the cast to size_t, where a negative id would turn into a huge
  // index.
  if (plcType < 0 || plcType >= kPlcTypeIds) return nullptr;
  const ProtocolModule& m = Table()[size_t(plcType)];
  return m.pszName ? &m : nullptr;
}

const ProtocolModule* CurrentProtocolModule() {
  // The cast to SHORT makes a stored 0xFFFF read as -1, which the lookup turns down.
  return FindProtocolModule(SHORT(SystemParameterWord(hmi::sysparam::kPlcType)));
}

const char* ProtocolModuleName(INT plcType) {
  const ProtocolModule* m = FindProtocolModule(plcType);
  return m ? m->pszName : "none";
}

// The frame must already stand in abTransmitFrame. The length is announced before the bytes are
// queued, so the link knows the direction and size of what follows. Without a panel link nothing
// is queued, yet the lengths and the link state are still recorded as for a sent frame.
void ModuleTransmit(INT length, bool write, bool twoWire) {
  LinkState& s = g_stLinkState;
  // A negative length becomes 0, and one beyond the frame buffer is cut to its size, so the queued
  // block never reads past kTransmitFrameSize.
  length = std::clamp(length, 0, kTransmitFrameSize);
  s.nTransmitLength = length;
  if (CPanelLink* link = PanelLink()) {
    if (write) twoWire ? link->AnnounceWriteTwoWire(length) : link->AnnounceWrite(length);
    else twoWire ? link->AnnounceReadTwoWire(length) : link->AnnounceRead(length);
    link->QueueWriteBlock(s.abTransmitFrame, DWORD(length));
  }
  g_stModuleState.nTxSentLength = length;
  s.bState = write ? LINK_WRITE : LINK_READ;
}

INT ModuleRetry(INT code, INT param) {
  RaiseSystemMessage(code, param);
  ScheduleRequestRetry();
  // The fixed 0 lets a receive routine end with a direct return of this call, reporting that no
  // reply is complete.
  return 0;
}

bool ModuleAppend(const BYTE* bytes, INT length, INT overflowParam) {
  LinkState& s = g_stLinkState;
  // Checked before anything is copied, so a refused chunk leaves the receive frame and its length
  // as they were. With 1020 of 1024 bytes held, 4 more fit and 5 cause the retry.
  if (length < 0 || (length > 0 && !bytes) || s.nReceivedLength + length > kReceiveFrameSize) {
    ModuleRetry(10001, overflowParam);
    return false;
  }
  // An empty chunk may come with a null pointer, which must not reach memcpy; it counts as
  // success.
  if (length > 0) std::memcpy(s.abReceiveFrame + s.nReceivedLength, bytes, size_t(length));
  s.nReceivedLength += length;
  return true;
}

// Row stores this in each entry made with twoWire, so types such as 7, 17 and 26 answer with it as
// well as 53 and 54.
INT EotEnqPortMode() { return 2; }

WORD ModuleFirstDataWord() {
  WORD w = 0;
  // Copied with memcpy because the data may start at an odd address; the request must hold at
  // least two bytes.
  if (const BYTE* data = g_stLinkState.stCurrent.pData) std::memcpy(&w, data, 2);
  return w;
}

void ModuleDeliverBitWrite() {
  // In a bit write nCount is the bit number, not a count: data word 1 with bit 5 delivers 0x0020.
  // The mask keeps the shift below 32, and the cast to WORD drops what moves past bit 15, so bit
  // 16 delivers 0.
  const WORD bit = WORD(ModuleFirstDataWord() << (g_stLinkState.stCurrent.nCount & 31));
  std::memcpy(GetReplyDataBuffer(0), &bit, 2);
  SetReplyWordCount(1);
}

void ModuleDeliverWrittenWords() {
  const PlcRequest& r = g_stLinkState.stCurrent;
  // The clamp bounds the copy to the reply buffer, and a negative count delivers nothing. A count
  // of 3 copies 6 bytes and reports 3 words.
  const INT n = std::clamp(r.nCount, 0, kReplyDataWords);
  if (r.pData) std::memcpy(GetReplyDataBuffer(0), r.pData, size_t(n) * 2);
  // Without data the reply counts 0 words, so stale buffer contents are not reported as written.
  SetReplyWordCount(r.pData ? n : 0);
}

// The flag starts at 0, so the answer is 1 until a module's init sets it; ask for the port mode
// after the init.
INT VariantPortMode() { return g_stModuleState.nPortVariantFlag ? 2 : 1; }
