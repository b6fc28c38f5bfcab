/*
 * Turns CP437 bytes into UTF-8 with one iconv descriptor per thread, opened at the first
 * conversion and reused afterwards.
 */
#include "harness/cp437_text.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace harness {

namespace {

class Cp437Converter {
 public:
  Cp437Converter() : cd_(iconv_open("UTF-8", "CP437")) {
    // iconv_open reports failure by the value -1, not by a null pointer.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open(UTF-8, CP437) failed");
  }
  ~Cp437Converter() { iconv_close(cd_); }
  Cp437Converter(const Cp437Converter&) = delete;
  Cp437Converter& operator=(const Cp437Converter&) = delete;

  std::string Convert(std::string_view in) {
    std::string out;
    // A CP437 character becomes at most 3 UTF-8 bytes.
    std::vector<char> buffer(in.size() * 3 + 4);
    // iconv wants a non-const pointer but does not change the input.
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    // Puts the descriptor back into its initial state, so that nothing carries over from an
    // earlier call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        if (errno != EILSEQ && errno != EINVAL) throw std::runtime_error("iconv failed");
        // Every CP437 byte maps; keep going past anything iconv refuses anyway.
        *outPtr++ = '?';
        --outLeft;
        ++inPtr;
        --inLeft;
      }
    }
    out.assign(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
  // An iconv descriptor must not be used by two threads at once, hence one for each.
  thread_local Cp437Converter converter;
  return converter.Convert(cp437);
}

}  // namespace harness
