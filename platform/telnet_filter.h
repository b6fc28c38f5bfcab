#pragma once
// The telnet stream of a caller who came in over the network, as BBS software
// hands the socket on: the BBS has done the option negotiation, so the door
// only takes the data out.  IAC IAC is the data byte 255; WILL, WONT, DO, DONT
// with their option, the other two-byte commands and SB ... IAC SE are taken
// off the stream unanswered (an answer could undo what the BBS agreed with the
// caller's client); CR NUL and CR LF are a CR.  A sequence may be cut anywhere
// between two reads.
#include <string>
#include <string_view>

namespace platform {

class TelnetFilter {
 public:
  // Appends the data bytes of `received` to `data`.
  void Feed(std::string_view received, std::string& data);

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubCommand };
  State state_ = State::kData;
  bool afterCr_ = false;  // the last data byte was a CR: a NUL or LF next belongs to it
};

// `data` as it goes out on a telnet stream: every 255 doubled.
std::string TelnetEscape(std::string_view data);

}  // namespace platform
