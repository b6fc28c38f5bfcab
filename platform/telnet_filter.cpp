#include "platform/telnet_filter.h"

#include <cstdint>

namespace platform {
namespace {

constexpr std::uint8_t kIac = 255;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;
constexpr std::uint8_t kWill = 251;  // WILL, WONT, DO and DONT are 251..254
constexpr char kCr = '\r';

}  // namespace

void TelnetFilter::Feed(std::string_view received, std::string& data) {
  for (const char ch : received) {
    const auto b = static_cast<std::uint8_t>(ch);
    switch (state_) {
      case State::kData:
        if (b == kIac) {
          state_ = State::kCommand;
        } else if (afterCr_ && (ch == '\0' || ch == '\n')) {
          afterCr_ = false;
        } else {
          data += ch;
          afterCr_ = ch == kCr;
        }
        break;
      case State::kCommand:
        if (b == kIac) {
          data += ch;
          afterCr_ = false;
          state_ = State::kData;
        } else if (b >= kWill) {
          state_ = State::kOption;
        } else if (b == kSb) {
          state_ = State::kSub;
          subLength_ = 0;
        } else {
          state_ = State::kData;  // NOP, AYT, GA and the like: nothing for the door
        }
        break;
      case State::kOption:
        state_ = State::kData;
        break;
      case State::kSub:
        if (b == kIac) {
          state_ = State::kSubCommand;
        } else if (++subLength_ > kMaxSubnegotiation) {
          // No IAC SE in sight: given up, and this byte is data again.
          state_ = State::kData;
          Feed(std::string_view(&ch, 1), data);
        }
        break;
      case State::kSubCommand:
        if (b == kSe) {
          state_ = State::kData;
        } else if (b == kIac) {
          // An escaped 255 inside the subnegotiation, or, past the limit, a data 255.
          state_ = State::kSub;
          if (++subLength_ > kMaxSubnegotiation) {
            state_ = State::kData;
            data += ch;
            afterCr_ = false;
          }
        } else {
          // A broken subnegotiation: it ends here and the byte is a command,
          // so that a lost SE cannot swallow the rest of the call.
          state_ = State::kCommand;
          Feed(std::string_view(&ch, 1), data);
        }
        break;
    }
  }
}

std::string TelnetEscape(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (const char ch : data) {
    out += ch;
    if (static_cast<std::uint8_t>(ch) == kIac) out += ch;
  }
  return out;
}

}  // namespace platform
