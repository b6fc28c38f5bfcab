// The caller's line on an inherited socket: a socketpair stands for the
// connection, one end the door's descriptor, the other the caller's client.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/caller_line.h"

namespace {

using namespace std::string_literals;

struct Connection {
  Connection() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) door = fds[0], caller = fds[1];
  }
  ~Connection() {
    if (door >= 0) close(door);
    if (caller >= 0) close(caller);
  }
  // The line on a copy of the door's descriptor, as the BBS hands it down
  // while it keeps its own.
  std::unique_ptr<platform::CallerLine> Open(std::string* error = nullptr, const std::string& kind = "socket:") const {
    const int inherited = dup(door);
    setenv("VLTRN_PORT", (kind + std::to_string(inherited)).c_str(), 1);
    auto line = platform::OpenCallerLine(1, error);
    unsetenv("VLTRN_PORT");
    if (!line) close(inherited);
    return line;
  }
  void CallerSends(const std::string& bytes) const {
    ASSERT_EQ(write(caller, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string CallerReads() const {
    std::string out;
    char buffer[256];
    pollfd p{caller, POLLIN, 0};
    while (poll(&p, 1, 200) > 0 && (p.revents & POLLIN) != 0) {
      const ssize_t n = read(caller, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  int door = -1, caller = -1;
};

bool WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 2000) > 0;
}

// The keys of everything that has arrived.
std::string Keys(platform::CallerLine& line) {
  std::string keys;
  while (line.DataWaiting()) keys += static_cast<char>(line.Receive());
  return keys;
}

TEST(SocketLine, TelnetInKeysOutAndThe255Doubled) {
  Connection c;
  auto line = c.Open();
  ASSERT_NE(line, nullptr);
  line->SetSpeed(38400);  // nothing to set on a socket
  EXPECT_TRUE(line->CarrierDetect());
  EXPECT_FALSE(line->DataWaiting());

  // The client's negotiation at the start never reaches the key reader.
  c.CallerSends("\xff\xfd\x03\xff\xfb\x18\xff\xfa\x1f\x00\xff\xff\x00\x19\xff\xf0"s "1");
  ASSERT_TRUE(WaitReadable(line->WaitDescriptor()));
  EXPECT_EQ(Keys(*line), "1");
  // A negotiation cut between two packets; CR NUL and CR LF are one CR.
  c.CallerSends("a\xff");
  ASSERT_TRUE(WaitReadable(line->WaitDescriptor()));
  EXPECT_EQ(Keys(*line), "a");
  EXPECT_FALSE(line->DataWaiting());  // half a command is no key
  c.CallerSends("\xfb\x01" "10\r\0"s "y\r\n\xff\xff");
  ASSERT_TRUE(WaitReadable(line->WaitDescriptor()));
  EXPECT_EQ(Keys(*line), "10\ry\r\xff");

  line->Send("Hello \xff\xfe\r\n");
  line->Drain();
  EXPECT_EQ(c.CallerReads(), "Hello \xff\xff\xfe\r\n");
  line->Release();
}

// raw:N: the BBS did the telnet; every byte is the caller's own, both ways.
TEST(SocketLine, ARawSocketCarriesTheCallersBytesAsTheyAre) {
  Connection c;
  auto line = c.Open(nullptr, "raw:");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->CarrierDetect());
  // A typed 255 is one key and the key after it is not lost; what would be
  // telnet on a telnet line is data here, CR NUL and CR LF included.
  c.CallerSends("\xff" "1\xff\xfb\x01" "2\r\0\r\n"s);
  ASSERT_TRUE(WaitReadable(line->WaitDescriptor()));
  EXPECT_EQ(Keys(*line), "\xff" "1\xff\xfb\x01" "2\r\0\r\n"s);
  line->Send("\xff\xfe|\xff\xff");
  line->Drain();
  EXPECT_EQ(c.CallerReads(), "\xff\xfe|\xff\xff");  // nothing doubled
  line->Release();
}

// A caller who types (or pastes, or floods) faster than the door reads is held
// back by the connection: the door keeps a few KB of type-ahead and leaves
// the rest in the socket, whose buffers then fill until the sender must wait.
// Nothing typed is lost or reordered meanwhile.
TEST(SocketLine, TypeAheadIsBoundedAndTheSenderIsHeldBack) {
  for (const std::string kind : {"socket:", "raw:"}) {
    SCOPED_TRACE(kind);
    Connection c;
    auto line = c.Open(nullptr, kind);
    ASSERT_NE(line, nullptr);
    fcntl(c.caller, F_SETFL, fcntl(c.caller, F_GETFL) | O_NONBLOCK);
    std::string chunk(4096, ' ');
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>('a' + i % 26);
    std::size_t sent = 0;
    bool heldBack = false;
    for (int i = 0; i < 4096 && !heldBack; ++i) {  // up to 16 MB
      const ssize_t n = send(c.caller, chunk.data(), chunk.size(), MSG_DONTWAIT);
      if (n > 0) sent += static_cast<std::size_t>(n);
      else heldBack = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
      EXPECT_TRUE(line->DataWaiting());  // the door looks at its line as the key reader does
    }
    EXPECT_TRUE(heldBack) << sent << " bytes taken without the sender ever waiting";
    // Every byte arrives, in order.
    std::size_t received = 0;
    bool inOrder = true;
    while (received < sent && line->DataWaiting()) {
      if (line->Receive() != 'a' + static_cast<int>(received % 4096 % 26)) inOrder = false;
      ++received;
    }
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(inOrder);
  }
}

TEST(SocketLine, CarrierIsTheCallerKeepingTheConnection) {
  {
    SCOPED_TRACE("the caller closes");
    Connection c;
    auto line = c.Open();
    ASSERT_NE(line, nullptr);
    c.CallerSends("q");
    close(c.caller);
    c.caller = -1;
    EXPECT_FALSE(line->CarrierDetect());
    EXPECT_EQ(line->WaitDescriptor(), -1);  // a lost line no longer wakes a wait
    EXPECT_EQ(line->Receive(), 'q');        // what came before the end is still read
    EXPECT_EQ(line->Receive(), -1);
    line->Send("into the void");  // neither blocks nor kills (no SIGPIPE)
  }
  {
    SCOPED_TRACE("the connection is reset");
    Connection c;
    auto line = c.Open();
    ASSERT_NE(line, nullptr);
    // Closing with unread data resets a connection of the local domain.
    line->Send("unread by the caller");
    close(c.caller);
    c.caller = -1;
    EXPECT_FALSE(line->CarrierDetect());
  }
}

// The door gives its descriptor back without shutting the connection down:
// the BBS's own descriptor still talks to the caller afterwards.
TEST(SocketLine, ReleaseLeavesTheCallerConnectedToTheBbs) {
  Connection c;
  auto line = c.Open();
  ASSERT_NE(line, nullptr);
  line->Send("from the door\r\n");
  line->Release();
  line.reset();
  const std::string back = "back at the BBS\r\n";
  ASSERT_EQ(write(c.door, back.data(), back.size()), static_cast<ssize_t>(back.size()));
  EXPECT_EQ(c.CallerReads(), "from the door\r\n" + back);
  c.CallerSends("k");
  ASSERT_TRUE(WaitReadable(c.door));
  char k = 0;
  EXPECT_EQ(read(c.door, &k, 1), 1);
  EXPECT_EQ(k, 'k');
  // The blocking mode the BBS's descriptor shares was never changed.
  EXPECT_EQ(fcntl(c.door, F_GETFL) & O_NONBLOCK, 0);
}

TEST(SocketLine, WhatIsNotAConnectedStreamSocketIsRefused) {
  int unconnected = socket(AF_UNIX, SOCK_STREAM, 0);
  int datagrams[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, datagrams), 0);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const struct {
    std::string value;
    const char* reason;
  } cases[] = {
      {"socket:", "not a descriptor number"},
      {"socket:x3", "not a descriptor number"},
      {"socket:3x", "not a descriptor number"},
      {"socket:-1", "not a descriptor number"},
      {"socket:999999", "Bad file descriptor"},
      {"socket:" + std::to_string(pipeFds[0]), "not a socket"},
      {"socket:" + std::to_string(datagrams[0]), "not a stream socket"},
      {"socket:" + std::to_string(unconnected), "not connected"},
      {"raw:", "not a descriptor number"},
      {"raw:" + std::to_string(pipeFds[0]), "not a socket"},
      {"raw:" + std::to_string(unconnected), "not connected"},
  };
  for (const auto& c : cases) {
    setenv("VLTRN_PORT", c.value.c_str(), 1);
    std::string error;
    EXPECT_EQ(platform::OpenCallerLine(1, &error), nullptr) << c.value;
    EXPECT_NE(error.find(c.value + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  unsetenv("VLTRN_PORT");
  for (int fd : {unconnected, datagrams[0], datagrams[1], pipeFds[0], pipeFds[1]}) close(fd);
}

}  // namespace
