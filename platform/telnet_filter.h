#pragma once
// The telnet stream of a caller who came in over the network, as BBS software
// hands the socket on: the BBS has done the option negotiation, so the door
// only takes the data out.  IAC IAC is the data byte 255; WILL, WONT, DO, DONT
// with their option, the other two-byte commands and SB ... IAC SE are taken
// off the stream unanswered (an answer could undo what the BBS agreed with the
// caller's client); CR NUL and CR LF are a CR.  A sequence may be cut anywhere
// between two reads.  A subnegotiation longer than any real one
// (kMaxSubnegotiation bytes) is given up and the stream is data again, so
// that a lost IAC SE cannot swallow the rest of the call.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class TelnetFilter {
 public:
  static constexpr std::size_t kMaxSubnegotiation = 1024;

  // Appends the data bytes of `received` to `data`.
  void Feed(std::string_view received, std::string& data);

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubCommand };
  State state_ = State::kData;
  std::size_t subLength_ = 0;  // bytes of the subnegotiation so far
  bool afterCr_ = false;  // the last data byte was a CR: a NUL or LF next belongs to it
};

// `data` as it goes out on a telnet stream: every 255 doubled.
std::string TelnetEscape(std::string_view data);

}  // namespace platform
