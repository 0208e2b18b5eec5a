// BSD sockets with the event-selection model the system's network links are
// written against: WSAEventSelect ties a TCP socket to an event, a watcher
// thread polls the socket and records network events (read, write, accept,
// connect, close) and sets the event; WSAEnumNetworkEvents hands the
// recorded events over and clears them. socket, bind, listen, accept,
// connect, send and recv are the POSIX calls themselves.
//
// Re-arming differs slightly from the original model because recv and send
// are not ours to watch: FD_READ and FD_ACCEPT are recorded again after each
// enumeration while unread data or connections remain (so a recv that
// emptied the socket may be followed by one spurious FD_READ; recv then says
// EAGAIN), and FD_WRITE is recorded once a connection can send and again
// only after WSAEventSelect is called anew (after a send that would block).
// Error codes are POSIX error numbers (ECONNREFUSED, ECONNRESET ...). Only
// TCP sockets are watched.
#pragma once

#include "platform/sys/event.h"

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;  // all bits 1
constexpr int SOCKET_ERROR = -1;

constexpr LONG FD_READ = 0x01, FD_WRITE = 0x02, FD_OOB = 0x04, FD_ACCEPT = 0x08, FD_CONNECT = 0x10, FD_CLOSE = 0x20;
constexpr int FD_READ_BIT = 0, FD_WRITE_BIT = 1, FD_OOB_BIT = 2, FD_ACCEPT_BIT = 3, FD_CONNECT_BIT = 4,
              FD_CLOSE_BIT = 5, FD_MAX_EVENTS = 10;

struct WSANETWORKEVENTS {
  LONG lNetworkEvents;
  int iErrorCode[FD_MAX_EVENTS];
};
using LPWSANETWORKEVENTS = WSANETWORKEVENTS*;

using WSAEVENT = HANDLE;
constexpr WSAEVENT WSA_INVALID_EVENT = nullptr;

// A manual-reset event, not set.
WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT event);
// Selects events of mask (FD_READ | FD_ACCEPT ...) on socket s and makes it
// non-blocking; mask 0 ends the selection. Events recorded before are dropped.
// 0, or SOCKET_ERROR with the last error set.
int WSAEventSelect(SOCKET s, WSAEVENT event, LONG mask);
// Hands over and clears the events recorded for s; resets event when it is
// not null. 0, or SOCKET_ERROR with the last error set.
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, LPWSANETWORKEVENTS events);
// Ends the selection and closes the socket; a socket that was selected must be closed here.
int closesocket(SOCKET s);
int WSAGetLastError();
