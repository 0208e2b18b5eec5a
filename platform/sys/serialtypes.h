// Line settings and time-outs of a serial port, in the shape the system's
// port code fills them: a device control block and the time-out record.
#pragma once

#include "platform/base/types.h"

constexpr DWORD MAXDWORD = 0xFFFFFFFF;

constexpr BYTE NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
constexpr BYTE ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;
constexpr DWORD DTR_CONTROL_DISABLE = 0, DTR_CONTROL_ENABLE = 1, DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2, RTS_CONTROL_TOGGLE = 3;

constexpr DWORD CBR_1200 = 1200, CBR_2400 = 2400, CBR_4800 = 4800, CBR_9600 = 9600, CBR_19200 = 19200,
                CBR_38400 = 38400, CBR_57600 = 57600, CBR_115200 = 115200;

// PurgeComm flags: the abort flags end a pending read or write, the clear flags drop queued bytes.
constexpr DWORD PURGE_TXABORT = 0x1, PURGE_RXABORT = 0x2, PURGE_TXCLEAR = 0x4, PURGE_RXCLEAR = 0x8;

// EscapeCommFunction codes.
constexpr DWORD SETRTS = 3, CLRRTS = 4, SETDTR = 5, CLRDTR = 6, SETBREAK = 8, CLRBREAK = 9;

struct DCB {
  DWORD DCBlength = sizeof(DCB);
  DWORD BaudRate = CBR_9600;
  DWORD fBinary : 1 = 1;
  DWORD fParity : 1 = 0;  // check the parity of received bytes
  DWORD fOutxCtsFlow : 1 = 0;
  DWORD fOutxDsrFlow : 1 = 0;
  DWORD fDtrControl : 2 = DTR_CONTROL_ENABLE;
  DWORD fDsrSensitivity : 1 = 0;
  DWORD fTXContinueOnXoff : 1 = 0;
  DWORD fOutX : 1 = 0;
  DWORD fInX : 1 = 0;
  DWORD fErrorChar : 1 = 0;
  DWORD fNull : 1 = 0;
  DWORD fRtsControl : 2 = RTS_CONTROL_ENABLE;
  DWORD fAbortOnError : 1 = 0;
  DWORD fDummy2 : 17 = 0;
  WORD wReserved = 0;
  WORD XonLim = 0;
  WORD XoffLim = 0;
  BYTE ByteSize = 8;
  BYTE Parity = NOPARITY;
  BYTE StopBits = ONESTOPBIT;
  char XonChar = 0x11;
  char XoffChar = 0x13;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  WORD wReserved1 = 0;
};
using LPDCB = DCB*;

// Read: with interval MAXDWORD and both totals 0 a read returns at once with
// what has arrived; with interval and multiplier MAXDWORD and a constant c it
// waits up to c ms for the first byte and returns as soon as there is one.
// Otherwise a read ends when it has all bytes, when multiplier * count +
// constant ms have passed (no limit when both are 0), or when a gap after the
// first byte exceeds the interval (no gap limit when it is 0).
// Write: multiplier * count + constant ms at most (no limit when both are 0).
struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout = 0;
  DWORD ReadTotalTimeoutMultiplier = 0;
  DWORD ReadTotalTimeoutConstant = 0;
  DWORD WriteTotalTimeoutMultiplier = 0;
  DWORD WriteTotalTimeoutConstant = 0;
};
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

// Fills rate, parity, data bits and stop bits from text such as "115200,e,8,1"
// (parity n, o, e, m or s; data bits 5 to 8; stop bits 1, 1.5 or 2). Other
// fields are left alone. FALSE (EINVAL) for text of any other form.
BOOL BuildCommDCB(LPCSTR def, LPDCB dcb);

// Sets the flow-control bits of a port object's handshaking mode: 0 none (DTR
// and RTS held on when mode0LinesOn, else off), 1 XON/XOFF with DTR and RTS on,
// 2 CTS/DSR with DTR and RTS handshake, 3 both. FALSE, changing nothing, for
// another mode.
BOOL SetHandshakingMode(DCB* dcb, int mode, bool mode0LinesOn);
