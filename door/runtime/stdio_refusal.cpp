#include "door/runtime/stdio_refusal.h"

#include <poll.h>

#include <memory>

#include "platform/caller_line.h"

namespace {

constexpr int kShownMilliseconds = 4000;

SessionLineSource sessionLine = nullptr;

// Escape sequences and other control bytes off: the caller's terminal may
// take none of them.
std::string PlainText(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x1b) {
      // ESC [ parameters, up to the final byte.
      if (i + 1 < text.size() && text[i + 1] == '[') {
        i += 2;
        while (i < text.size() && !(text[i] >= '@' && text[i] <= '~')) ++i;
      }
      continue;
    }
    if (c >= 32 || c == '\t') plain += text[i];
  }
  return plain;
}

}  // namespace

void SetSessionLineSource(SessionLineSource source) { sessionLine = source; }

void TellStdioCallerOfRefusal(const std::vector<std::string>& lines) {
  static bool told = false;
  if (told || !platform::CallerOnStdio()) return;
  told = true;
  std::unique_ptr<platform::CallerLine> own;
  platform::CallerLine* line = sessionLine != nullptr ? sessionLine() : nullptr;
  if (line == nullptr) {
    own = platform::OpenCallerLine(1);
    line = own.get();
  }
  if (line == nullptr) return;
  std::string text = "\r\n";
  for (const std::string& l : lines) text += PlainText(l) + "\r\n";
  line->Send(text);
  line->Drain();
  // A key or a few seconds, whichever comes first.
  if (const int fd = line->WaitDescriptor(); fd >= 0 && !line->DataWaiting()) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, kShownMilliseconds);
  }
  if (line->DataWaiting()) (void)line->Receive();
  if (own) own->Release();
}
