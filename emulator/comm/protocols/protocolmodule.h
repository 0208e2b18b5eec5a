// The built-in protocol modules: what each routine of a module is given, the
// state the modules share beside the link core, and the table that routes
// every PLC type id to its module. A module works on the current request and
// the link core's buffers; it allocates and frees nothing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/types.h"

// A module's routines; every entry may be empty. The dispatchers call them
// only when neither the auxiliary driver nor the outside driver takes the
// action.
inline constexpr INT kFrameSound = -1;
inline constexpr INT kFrameUnsound = -2;

struct ProtocolModule {
  const char* pszName = nullptr;
  void (*pfnInit)() = nullptr;
  INT (*pfnPortMode)() = nullptr;                         // 1 or 2; empty: 1
  INT nBitWriteMode = 0;
  // A send that leaves the link idle has refused the request: the dispatcher
  // ends it (a write gives its window's count back).
  BOOL (*pfnSend)() = nullptr;
  INT (*pfnReceive)(const BYTE* bytes, INT length) = nullptr;  // 1 = reply complete and good
  // Bytes the reply in progress still needs at the least; empty: unknown.
  INT (*pfnReplyBytesDue)() = nullptr;
  // Byte receiver (1 when a unit or frame is complete) and the frame handler
  // that then gives the receive result; device types from
  // nByteReceiverBelow up bypass the byte receiver.
  INT (*pfnReceiveByte)(BYTE byte) = nullptr;
  // The length of the reply frame that starts at `bytes` (`held` of them),
  // told by its own bytes: 0 while more are needed, -1 when no frame starts
  // at the first byte. With it the receive dispatcher hands the module whole
  // frames, one at a time, and counts the answers a slave owes by them.
  INT (*pfnFrameLength)(const BYTE* bytes, INT held) = nullptr;
  // The station a whole frame names, -1 when it names none: on a multi-drop
  // line another station's answer is counted off that station's tries.
  INT (*pfnFrameStation)(const BYTE* frame, INT length) = nullptr;
  // The checks of a module whose answers name their request's station and
  // kind (see requestsupervision.h): the frame of a check of `kind` (0 to
  // nCheckKinds - 1) for `station` built into `frame` (its length, 0: none),
  // and the kind of check a whole frame answers: kFrameSound when it is sound
  // by its own check and answers none, kFrameUnsound when it fails it.
  INT nCheckKinds = 0;
  INT (*pfnBuildCheck)(BYTE* frame, WORD station, INT kind) = nullptr;
  INT (*pfnCheckKind)(const BYTE* frame, INT length) = nullptr;
  // What a try's answer tells by its own bytes of the try it answers (see
  // `AnswerMarks` in requestsupervision.h): the mark of the request `frame`
  // sent (`answer` false) or of a whole sound answer frame (true); 0: none.
  DWORD (*pfnTryMark)(const BYTE* frame, INT length, bool answer) = nullptr;
  INT (*pfnParseFrame)(const BYTE* bytes, INT length) = nullptr;
  INT nByteReceiverBelow = 256;
  INT (*pfnAttach)() = nullptr;                           // 1 = the request was taken back
  void (*pfnNotify)(INT code) = nullptr;
  void (*pfnWindowNotify)(INT window, INT plcRanges) = nullptr;
  void (*pfnTick)() = nullptr;
  void (*pfnTimeoutHook)() = nullptr;
  // Set when the module is in this build; a routed type whose module is not
  // built yet answers the driver start error at init and sends nothing.
  // Each send expects one reply, which the module completes (the link counts
  // them owed); a module whose conversation has steps of its own does not.
  bool bCountsReplies = false;
  // The byte every reply of such a module ends with (0: none told): a read
  // holding more than one reply is handed over one reply at a time.
  BYTE bReplyEnd = 0;
  bool bBuilt = false;
};

inline constexpr INT kPlcTypeIds = 61;   // 0 to 60; 61 and above have no module

// The module of a PLC type id, or null for an id without one (0, 1, 8, 12,
// 14, 34 to 39, 59, 61 and above).
const ProtocolModule* FindProtocolModule(INT plcType);
// The module of the project's PLC type (system parameter u16 at 4, read as a
// signed value at every call).
const ProtocolModule* CurrentProtocolModule();
// The Part-table name of the module a type id routes to ("none" without one).
const char* ProtocolModuleName(INT plcType);

// State the modules keep beside the link core's request record.
struct ModuleState {
  INT nTxSentLength = 0;          // bytes of the transmit frame handed to the port
  INT nExpectedReplyLength = 0;
  DWORD dwDf1Tns = 0;
  INT nPortVariantFlag = 0;       // set by the inits of types 4/51 and 13/44
  INT nMemoryMapVariant = 0;
};
extern ModuleState g_stModuleState;

// Address arithmetic of the frames. An object file can hold addresses up to
// 0x7FFFFFFF, far beyond any frame's field, so a frame's address is computed
// unsigned, wrapping as the field does, and cut to the field's width; a range
// check or a division takes the wide signed value.
inline DWORD FrameAddress(INT address) { return DWORD(address); }
inline int64_t WideAddress(INT address) { return address; }

// The send discipline: announce the frame in TxFrame (length bytes) to the
// panel link as a read or a write (two-wire forms when `twoWire`), hand it to
// the port's write queue, record the sent length and set the link state to
// 1 (read) or 2 (write).
void ModuleTransmit(INT length, bool write, bool twoWire);
// A failed check of a reply: raise `code` (10001 or 10003) with `param`, then
// schedule the retry of the request. Returns 0, the receive's result.
INT ModuleRetry(INT code, INT param);
// Appends a received chunk to the receive frame; false (after the retry with
// 10001 and `overflowParam`) when it would overflow the 1024-byte buffer.
bool ModuleAppend(const BYTE* bytes, INT length, INT overflowParam);

// Deliveries after a good write reply: one word, the request's first data
// word shifted left by the bit number (a bit write); or a copy of the n words
// written (a word write).
void ModuleDeliverBitWrite();
void ModuleDeliverWrittenWords();
// The request's first data word (little-endian), 0 without data.
WORD ModuleFirstDataWord();

// The port-mode answer that is always RS-485 two-wire (types 53 and 54).
INT EotEnqPortMode();

// The shared port-mode answer of types 4 and 13: 2 when the port variant flag
// is set, else 1.
INT VariantPortMode();

// The Modbus RTU master (types 4 and 51).
void ModbusRtuInit();
BOOL ModbusRtuSend();
INT ModbusRtuReceive(const BYTE* bytes, INT length);
INT ModbusRtuReplyBytesDue();
INT ModbusRtuFrameLength(const BYTE* bytes, INT held);
INT ModbusRtuFrameStation(const BYTE* frame, INT length);
inline constexpr INT kModbusRtuCheckKinds = 2;
INT ModbusRtuBuildCheck(BYTE* frame, WORD station, INT kind);
INT ModbusRtuCheckKind(const BYTE* frame, INT length);
DWORD ModbusRtuTryMark(const BYTE* frame, INT length, bool answer);

// Character protocol modules (one source each, sharing charframe.h).
// STX hex-address modules (types 10 and 11).
BOOL StxHexSend();
BOOL StxHexExtSend();
INT StxHexReceive(const BYTE* bytes, INT length);
INT StxHexExtReceive(const BYTE* bytes, INT length);
// ENQ command-frame modules (types 41, 15 and 55).
void EnqBitWordInit();
BOOL EnqBitWordSend();
INT EnqBitWordReceive(const BYTE* bytes, INT length);
BOOL EnqHexSend();
BOOL EnqExtSend();
INT EnqFrameReceive(const BYTE* bytes, INT length);
// CR-terminated character modules (types 21, 27 and 28).
BOOL EnqXorSend();
INT EnqXorReceive(const BYTE* bytes, INT length);
void PercentFrameInit();
BOOL PercentFrameSend();
INT PercentFrameReceive(const BYTE* bytes, INT length);
BOOL ParenFrameSend();
INT ParenFrameReceive(const BYTE* bytes, INT length);
// Host-link module (types 13 and 44).
void HostLinkInit();
BOOL HostLinkSend();
INT HostLinkReceive(const BYTE* bytes, INT length);
BOOL HostLinkModeChange();
INT HostLinkFrameLength(const BYTE* bytes, INT held);
INT HostLinkFrameStation(const BYTE* frame, INT length);
inline constexpr INT kHostLinkCheckKinds = 2;
INT HostLinkBuildCheck(BYTE* frame, WORD station, INT kind);
INT HostLinkCheckKind(const BYTE* frame, INT length);
// Hex-ASCII modules with 8-bit sums (types 6 and 22, 40, 50 and 52).
void PercentAsciiInit();
BOOL PercentAsciiSendRequest();
INT PercentAsciiParseReply(const BYTE* bytes, INT length);
BOOL StxMemorySendRequest();
INT StxMemoryParseReply(const BYTE* bytes, INT length);
BOOL EnqHandshakeSendEnq();
INT EnqHandshakeParseReply(const BYTE* bytes, INT length);
void EnqHandshakeInit52();
INT EnqHandshakeParseReply52(const BYTE* bytes, INT length);
// STX two-digit command module (type 7).
void StxCommandInit();
BOOL StxCommandSendRequest();
INT StxCommandParseReply(const BYTE* bytes, INT length);
// STX station module with hexadecimal byte addresses (type 48).
BOOL StxHexSendRequest();
INT StxHexParseReply(const BYTE* bytes, INT length);
// The Modbus TCP client (type 58).
BOOL ModbusTcpSend();
INT ModbusTcpReceive(const BYTE* bytes, INT length);

// The Modbus ASCII master (type 23).
void ModbusAsciiInit();
BOOL ModbusAsciiSendRequest();
INT ModbusAsciiParseReply(const BYTE* bytes, INT length);
// The longitudinal check over n hexadecimal characters (taken in pairs).
BYTE ModbusAsciiLrc(const BYTE* text, INT n);

// The Modbus RTU slave (type 54).
void ModbusSlaveInit();
BOOL ModbusSlaveSend();
INT ModbusSlaveReceive(const BYTE* bytes, INT length);
void ModbusSlaveTick();

// The DF1 full-duplex masters (type 18, and the word-range module of type 45)
// with their shared notify routine.
void Df1Init();
BOOL Df1Send();
INT Df1ReceiveByte(BYTE byte);
INT Df1ParseReply(const BYTE* bytes, INT length);
void Df1ReceiverReset();
void Df1WordRangeInit();
BOOL Df1WordRangeSendRequest();
INT Df1WordRangeReceiveByte(BYTE byte);
INT Df1WordRangeParseReply(const BYTE* bytes, INT length);
void Df1WordRangeResetReceiver();
void Df1Notify(INT code);

// Connection modules: STX request and ENQ poll (type 42), token link (type 17),
// variable-frame jobs (type 19).
void StxPollInit();
BOOL StxPollAttach();
BOOL StxPollSend();
INT StxPollReceive(const BYTE* bytes, INT length);
BOOL SendEnqPoll();
void TokenLinkInit();
BOOL TokenLinkSend();
INT TokenLinkReceive(const BYTE* bytes, INT length);
void TokenLinkNotify(INT code);
void JobFrameInit();
BOOL JobFrameSend();
INT JobFrameReceive(const BYTE* bytes, INT length);
void JobFrameNotify(INT code);
// Served-memory (24, 25), ESC-header (46), line-text (47) and DA/DB (57) modules.
void ServedLinkInit();
BOOL ServedLinkSendRequest();
INT ServedLinkParseReply(const BYTE* bytes, INT length);   // one byte at a time
void ServedLinkTimeoutHook();
// A write into the served memory (code 122 bits, 123 words) forwarded to the PLC.
void ServedMemoryForward(INT code, INT address, INT count, const BYTE* data);
void EscFrameInit();
BOOL EscFrameSendRequest();
INT EscFrameParseReply(const BYTE* bytes, INT length);
// Byte-order routines of the word devices (9 to 12) over whole units of `length` bytes.
void EscSwap2(BYTE* bytes, INT length);
void EscSwap4(BYTE* bytes, INT length);
void EscSwap8(BYTE* bytes, INT length);
void EscCopy4(BYTE* bytes, INT length);
void LineTextInit();
BOOL LineTextSendRequest();
INT LineTextParseReply(const BYTE* bytes, INT length);
void LineTextTick();
// Text codecs of the line-text module. The formatters write a NUL-ended text
// and return its length (out: 11 bytes for unsigned values, 6 for words).
INT LineTextFormatUnsigned(DWORD value, char* out);
INT LineTextFormatWord(WORD value, char* out);          // four digits at least
INT LineTextFormatFloat(float value, char* out, INT size);
bool LineTextParseFloat(const char* text, float* value);   // false: not a number
long LineTextParseLong(const char* text);
SHORT LineTextParseWord(const char* text);
BYTE LineTextPackBits(const char* const* lines, INT count);   // line i ('0' or not) to bit i
void DaDbInit();
BOOL DaDbSendRequest();
INT DaDbParseReply(const BYTE* bytes, INT length);
INT DaDbUnitCount(int64_t address, INT bytes);
INT DaDbUnitBytes(int64_t address, INT bytes);
void DaDbSwapUnits(BYTE* data, INT units);

// ESC-X block, chunked binary, EOT-addressed and colon-framed hex modules (types 3, 49, 53 and 56).
// ESC-X block module (type 3); its QueueConnectRequest (connectrequests.h) serves type 56 too.
void EscBlockInit();
BOOL EscBlockSend();
INT EscBlockReceive(const BYTE* bytes, INT length);
INT EscBlockAttach();
void EscBlockNotify(INT code);
void EscBlockWindowNotify(INT window, INT plcRanges);
// The rotate-XOR check: each byte XORed in, then the result rotated left by one.
BYTE EscBlockCheck(const BYTE* bytes, INT count);
// Chunked binary module (type 49): `ChunkFrameBuild` writes one frame of `kind`
// for `index` (and `data`) into buffer, updates the word count it carries and
// returns the frame's length (0 for an unknown kind).
void ChunkFrameInit();
BOOL ChunkFrameSendRequest();
INT ChunkFrameParseReply(const BYTE* bytes, INT length);
INT ChunkFrameBuild(BYTE* buffer, INT kind, INT* words, int64_t index, const BYTE* data);
// Colon-framed hex module (type 56). `ColonHexChecksum` writes the four hex
// digits of the two's complement of the text's word sum (the text padded
// with '0' to whole words of four digits); `ColonHexVerify` gives that word.
void ColonHexInit();
BOOL ColonHexSendRequest();
INT ColonHexParseReply(const BYTE* bytes, INT length);
void ColonHexChecksum(const BYTE* text, INT n, BYTE* output);
void ColonHexVerify(const BYTE* text, INT n, WORD* output);
// EOT-addressed module (type 53; port mode EotEnqPortMode). The codecs: the
// station as two characters (a tens digit above 9 goes on with 'A'), a word as
// four hex digits, a floating value as "%f" without its trailing zeros (the
// point stays; returns the length), and a decimal fraction read up to ETX.
void EotEnqInit();
BOOL EotEnqSendRequest();
INT EotEnqParseReply(const BYTE* bytes, INT length);
void EotEnqStationDigits(BYTE station, BYTE* out);
void EotEnqHexWord(WORD value, BYTE* out);
INT EotEnqFormatFloat(float value, char* out, INT capacity);
float EotEnqParseFloat(const BYTE* text, INT length);

// Binary and selection modules: memory map (9, 30-33), SOH hex (43), EOT selection (5), white header (2), binary CRC-16 (26).
void MemoryMapInit();
BOOL MemoryMapSend();
INT MemoryMapReceive(const BYTE* bytes, INT length);
void SohHexInit();
BOOL SohHexSend();
INT SohHexReceive(const BYTE* bytes, INT length);
void SelectionInit();
BOOL SelectionSend();
INT SelectionReceive(const BYTE* bytes, INT length);
BOOL WhiteFrameSendRequest();
INT WhiteFrameParseReply(const BYTE* bytes, INT length);
BOOL BinaryCrcSendRequest();
INT BinaryCrcParseReply(const BYTE* bytes, INT length);

// Connection and handshake modules: the STX/DLE telegram module (type 16),
// the DLE block module (types 29 and 60) and the DLE STX frame module with the
// 0xFE header (type 20). The byte receiver and the notify of type 16 serve 29
// and 60 too, on the same state.
void TelegramInit();
INT TelegramAttach();
BOOL TelegramSend();
INT TelegramReceiveByte(BYTE byte);
INT TelegramParseReply(const BYTE* bytes, INT length);
void TelegramNotify(INT code);
// The window notify of types 16, 29 and 60: a base window without PLC ranges
// (count taken as a byte) gets one word read of device type 1 at address 0
// that belongs to no object; nothing for a network client.
void PlcWindowKeepAlive(INT window, INT plcRanges);
// The DLE STX frame module with the 0xFE header (type 20); the frame writer
// doubles every DLE after the first byte and appends the 8-bit sum.
void DleFeInit();
BOOL DleFeSendRequest();
INT DleFeParseReply(const BYTE* bytes, INT length);
void DleFeNotify(INT code);
void DleFeWriteFrame(const BYTE* request, INT n);
// The DLE block module (types 29 and 60; 60 is 29 with a fixed adapter
// address and its own block numbering). Its set-up is pseudo-request 201.
void DleBlockInit();
void DleBlockInit60();
INT DleBlockAttach();
BOOL DleBlockSendRequest();
BOOL DleBlockSendRequest60();
INT DleBlockParseReply(const BYTE* bytes, INT length);
INT DleBlockParseReply60(const BYTE* bytes, INT length);
void DleBlockQueueConnect();
// The adapter address the job telegrams carry (type 29: learnt in the set-up).
BYTE DleBlockAdapterAddress();
