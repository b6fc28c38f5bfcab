/*
 * Lays a translating line over another one when the caller's terminal speaks UTF-8. Outgoing text
 * is translated and passed down at once, while incoming bytes go through a decoder into a queue of
 * finished keys that DataWaiting and Receive share. The environment setting decides whether the
 * layer is added at all.
 */
#include "platform/charset_line.h"

#include <cctype>
#include <cstdlib>
#include <deque>

#include "platform/utf8_keys.h"
#include "platform/utf8_output.h"

namespace platform {
namespace {

// Every operation of CallerLine reaches the line underneath; only the bytes
// are translated.  An operation added to CallerLine needs its forward here.
class Utf8Line final : public CallerLine {
 public:
  explicit Utf8Line(std::unique_ptr<CallerLine> line) : line_(std::move(line)) {}

  void SetSpeed(std::uint32_t baud) override { line_->SetSpeed(baud); }
  void Send(std::string_view bytes) override { line_->Send(output_.Translate(bytes)); }

  // Bytes of an unfinished character are taken into the decoder but do not count as data: after
  // the first byte of a two-byte character the answer is still false. True therefore means that
  // Receive returns without waiting.
  bool DataWaiting() override {
    while (keys_.empty() && line_->DataWaiting()) {
      const int byte = line_->Receive();
      if (byte < 0) break;
      Decode(byte);
    }
    return !keys_.empty();
  }

  int Receive() override {
    while (keys_.empty()) {
      const int byte = line_->Receive();
      // Reached only with no key queued, so keys decoded before the line went are still handed out
      // first.
      if (byte < 0) return -1;
      Decode(byte);
    }
    // Through unsigned char, so that key 0xFF comes back as 255 and not as the -1 of a lost line.
    const auto key = static_cast<unsigned char>(keys_.front());
    keys_.pop_front();
    return key;
  }

  bool CarrierDetect() override { return line_->CarrierDetect(); }
  void SetDtr(bool raised) override { line_->SetDtr(raised); }
  void Drain() override { line_->Drain(); }
  void Release() override { line_->Release(); }
  // Shows nothing of keys already decoded into keys_; ask DataWaiting before blocking on it.
  int WaitDescriptor() const override { return line_->WaitDescriptor(); }
  bool Suspend() override { return line_->Suspend(); }
  bool Resume() override { return line_->Resume(); }
  int InputDescriptor() const override { return line_->InputDescriptor(); }
  int OutputDescriptor() const override { return line_->OutputDescriptor(); }
  bool CanHangUp() const override { return line_->CanHangUp(); }

 private:
  void Decode(int byte) {
    char key = 0;
    if (keysDecoder_.Feed(static_cast<std::uint8_t>(byte), key)) keys_.push_back(key);
  }

  std::unique_ptr<CallerLine> line_;
  Utf8Output output_;
  Utf8KeyDecoder keysDecoder_;
  std::deque<char> keys_;
};

}  // namespace

std::optional<CallerCharset> CallerCharsetSetting(std::string* error) {
  const char* setting = std::getenv("VLTRN_CHARSET");
  std::string name = setting == nullptr ? std::string() : setting;
  // toupper is undefined for negative values other than EOF, hence the cast.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.empty() || name == "CP437") return CallerCharset::kCp437;
  if (name == "UTF8" || name == "UTF-8") return CallerCharset::kUtf8;
  if (error) *error = std::string("VLTRN_CHARSET=") + setting + ": not a character set (cp437 or utf8)";
  return std::nullopt;
}

std::unique_ptr<CallerLine> InCharset(std::unique_ptr<CallerLine> line, CallerCharset charset) {
  // A line that failed to open passes through as null, so Utf8Line always has a line to forward
  // to.
  if (!line || charset == CallerCharset::kCp437) return line;
  return std::make_unique<Utf8Line>(std::move(line));
}

}  // namespace platform
