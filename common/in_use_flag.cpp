#include "common/in_use_flag.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "common/text.h"
#include "platform/record_file.h"

std::string InUseFlagText(const std::string& statusText, int node, const std::string& holderName) {
  const std::string nodeText = std::to_string(node);
  return statusText + " is in use on node " + nodeText + " by " + holderName +
         ".\r\n"
         "This file has been placed to stop multiple copies of " +
         statusText +
         "\r\n"
         "from being used at the same time.  If another copy of " +
         statusText +
         "\r\n"
         "is not currently in use on the specified node, please erase this file\r\n"
         "immediately.  Otherwise, please do not alter or remove it.\r\n" +
         nodeText + "\r\n" + holderName + "\r\n";
}

InUseHolder ReadInUseHolder(const std::string& path) {
  std::vector<std::string> lines;
  for (int attempt = 0; attempt < 300; ++attempt) {
    // All seven lines: a read can fall between the holder's truncation and its write.
    if (auto read = platform::ReadTextLines(path)) {
      lines = std::move(*read);
      if (lines.size() >= 7) break;
    }
    // Real time, whatever clock the program runs on: the wait is for another program.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  lines.resize(7);  // a short file yields empty lines
  const std::int16_t node = StrToInt(lines[5]);
  return {node >= 1 && node <= 254 ? node : 255, lines[6]};
}

std::string InUseHolderText(const InUseHolder& holder) {
  if (holder.node >= 1 && holder.node <= 254) return holder.name + " on node " + std::to_string(holder.node);
  return holder.name.empty() ? "another program" : holder.name;
}
