#pragma once
// Writes a message's text lines into the view window of the message viewer:
// colour codes become colours, "`|" starts a new row, and words wrap before
// column 80; a full window waits for a key and is cleared.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/text_screen.h"

namespace dfm {

class MessageTextWriter {
 public:
  // Writes into the screen's current window at its cursor; `waitKey` is
  // called when the window is full.
  MessageTextWriter(platform::TextScreen& screen, std::function<void()> waitKey);
  void WriteLine(std::string_view line);

 private:
  void WriteWords(std::string_view text);
  void NewRow();

  platform::TextScreen& screen_;
  std::function<void()> waitKey_;
};

// The attribute a colour-code letter sets (B, H, N, P, upper-cased); 0 for others.
std::uint8_t ColourCodeAttribute(char code);

}  // namespace dfm
