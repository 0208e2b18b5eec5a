/*
 * Exercises Winsock-style network events on loopback sockets. WSAEventSelect ties a socket to an
 * event; a test waits for that event and then enumerates what was recorded, with an error code for
 * each kind. Endpoint holds such a pair and wraps the wait and the enumeration. The main test
 * follows one connection from connect to close, and the others cover a refused connect and bad
 * arguments.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>

#include "platform/sys/socketevents.h"
#include "platform/sys/wait.h"

namespace {

// Upper bound for a loopback event; they come in microseconds.
constexpr DWORD kPatience = 10000;

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Binding to port 0 lets the system pick a free port; this reads the choice back in host byte
// order, so no test relies on a fixed number.
uint16_t PortOf(SOCKET s) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// A socket with its event, released at the end of a test.
struct Endpoint {
  SOCKET s = INVALID_SOCKET;
  WSAEVENT event = WSACreateEvent();
  ~Endpoint() {
    if (s != INVALID_SOCKET) closesocket(s);
    WSACloseEvent(event);
  }
  // Waits for the event and returns what was recorded.
  WSANETWORKEVENTS Next() {
    WSANETWORKEVENTS ne{};
    EXPECT_EQ(WaitForSingleObject(event, kPatience), WAIT_OBJECT_0);
    // Enumerating also clears the record and resets the event, so what is returned here must be
    // used now.
    EXPECT_EQ(WSAEnumNetworkEvents(s, event, &ne), 0);
    return ne;
  }
  // Waits until one of wanted is recorded (spurious wake-ups allowed) and returns all recorded.
  WSANETWORKEVENTS NextOf(LONG wanted) {
    for (int i = 0; i < 100; ++i) {
      WSANETWORKEVENTS ne = Next();
      if (ne.lNetworkEvents & wanted) return ne;
    }
    ADD_FAILURE() << "no event of " << wanted;
    return {};
  }
};

SOCKET TcpSocket() { return socket(AF_INET, SOCK_STREAM, 0); }

}  // namespace

TEST(SocketEvents, ConnectAcceptReadWriteAndCloseOnLoopback) {
  Endpoint listener, client, server;
  listener.s = TcpSocket();
  sockaddr_in any = Loopback(0);
  ASSERT_EQ(bind(listener.s, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  ASSERT_EQ(listen(listener.s, 1), 0);
  ASSERT_EQ(WSAEventSelect(listener.s, listener.event, FD_ACCEPT | FD_READ | FD_CLOSE), 0);

  // The client selects before it connects, as the link code does.
  client.s = TcpSocket();
  ASSERT_EQ(WSAEventSelect(client.s, client.event, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE), 0);
  sockaddr_in to = Loopback(PortOf(listener.s));
  int rc = connect(client.s, reinterpret_cast<sockaddr*>(&to), sizeof to);
  // Selecting events makes the socket non-blocking, so connect may return before it is done; the
  // outcome then comes with FD_CONNECT.
  ASSERT_TRUE(rc == 0 || errno == EINPROGRESS);
  WSANETWORKEVENTS ne = client.NextOf(FD_CONNECT);
  EXPECT_EQ(ne.iErrorCode[FD_CONNECT_BIT], 0);
  // FD_WRITE may have come in the same record as FD_CONNECT. That enumeration has already consumed
  // it, so it is awaited only if it was absent.
  if (!(ne.lNetworkEvents & FD_WRITE)) ne = client.NextOf(FD_WRITE);

  ne = listener.NextOf(FD_ACCEPT);
  server.s = accept(listener.s, nullptr, nullptr);
  ASSERT_NE(server.s, INVALID_SOCKET);
  ASSERT_EQ(WSAEventSelect(server.s, server.event, FD_READ | FD_CLOSE), 0);

  ASSERT_EQ(send(client.s, "ping", 4, 0), 4);
  ne = server.NextOf(FD_READ);
  EXPECT_EQ(ne.iErrorCode[FD_READ_BIT], 0);
  char buf[16];
  ASSERT_EQ(recv(server.s, buf, sizeof buf, 0), 4);
  EXPECT_EQ(std::string(buf, 4), "ping");

  ASSERT_EQ(send(server.s, "pong", 4, 0), 4);
  client.NextOf(FD_READ);
  // Takes only "po", so that "ng" stays queued for the next event.
  ASSERT_EQ(recv(client.s, buf, 2, 0), 2);
  // Data left after a short read is announced again after the enumeration.
  client.NextOf(FD_READ);
  ASSERT_EQ(recv(client.s, buf + 2, sizeof buf, 0), 2);
  EXPECT_EQ(std::string(buf, 4), "pong");

  ASSERT_EQ(closesocket(client.s), 0);
  // Keeps the destructor from closing the same descriptor a second time.
  client.s = INVALID_SOCKET;
  ne = server.NextOf(FD_CLOSE);
  EXPECT_EQ(ne.iErrorCode[FD_CLOSE_BIT], 0);
  // Zero bytes means an orderly end of the stream, in line with the zero error code of FD_CLOSE.
  EXPECT_EQ(recv(server.s, buf, sizeof buf, 0), 0);
}

TEST(SocketEvents, RefusedConnectReportsItsError) {
  // A port that was just free: nothing listens there.
  SOCKET probe = TcpSocket();
  sockaddr_in any = Loopback(0);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  uint16_t port = PortOf(probe);
  closesocket(probe);

  Endpoint client;
  client.s = TcpSocket();
  ASSERT_EQ(WSAEventSelect(client.s, client.event, FD_CONNECT | FD_READ | FD_CLOSE), 0);
  sockaddr_in to = Loopback(port);
  int rc = connect(client.s, reinterpret_cast<sockaddr*>(&to), sizeof to);
  // Loopback may refuse at once, so an immediate ECONNREFUSED is accepted too; the event must
  // still report it.
  ASSERT_TRUE(rc == 0 || errno == EINPROGRESS || errno == ECONNREFUSED);
  WSANETWORKEVENTS ne = client.NextOf(FD_CONNECT);
  EXPECT_EQ(ne.iErrorCode[FD_CONNECT_BIT], ECONNREFUSED);
  // A connection that was never made has nothing to close, so the failure shows only as
  // FD_CONNECT.
  EXPECT_FALSE(ne.lNetworkEvents & FD_CLOSE);
}

TEST(SocketEvents, BadArgumentsFail) {
  WSANETWORKEVENTS ne;
  EXPECT_EQ(WSAEventSelect(INVALID_SOCKET, nullptr, FD_READ), SOCKET_ERROR);
  SOCKET s = TcpSocket();
  EXPECT_EQ(WSAEventSelect(s, INVALID_HANDLE_VALUE, FD_READ), SOCKET_ERROR);
  EXPECT_EQ(WSAEnumNetworkEvents(s, nullptr, &ne), 0);
  // The record was not initialised, so this also shows that the call fills it in when nothing
  // happened.
  EXPECT_EQ(ne.lNetworkEvents, 0);
  EXPECT_EQ(closesocket(s), 0);
  EXPECT_EQ(closesocket(s), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), EBADF);
}
