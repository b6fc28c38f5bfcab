// The telnet filter on arbitrary bytes, cut at every place the first byte
// chooses: the data must not depend on where the reads were cut, can never be
// longer than what arrived, and what TelnetEscape sends comes back unchanged.
// Whatever state a stream leaves the filter in, plain keys after it come
// through once a subnegotiation's limit has passed: nothing swallows a call.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/telnet_filter.h"

namespace {

std::string Filter(std::string_view stream, std::size_t cut) {
  platform::TelnetFilter filter;
  std::string data;
  for (std::size_t at = 0; at < stream.size(); at += cut) filter.Feed(stream.substr(at, cut), data);
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cut = data[0] % 7 + 1;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string whole = Filter(stream, stream.size() + 1);
  if (whole.size() > stream.size()) std::abort();
  if (Filter(stream, cut) != whole) std::abort();
  // Without CR (whose NUL or LF is taken as its own) escaping is lossless.
  std::string plain(stream);
  for (char& c : plain)
    if (c == '\r') c = 'r';
  if (Filter(platform::TelnetEscape(plain), cut) != plain) std::abort();
  constexpr std::size_t kKeys = platform::TelnetFilter::kMaxSubnegotiation + 100;
  const std::string after = Filter(std::string(stream) + std::string(kKeys, 'k'), cut);
  const std::size_t through = kKeys - platform::TelnetFilter::kMaxSubnegotiation;
  if (after.size() < through || after.compare(after.size() - through, through, std::string(through, 'k')) != 0)
    std::abort();
  return 0;
}
