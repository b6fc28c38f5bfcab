/*
 * Puts the node number into a path in one pass from left to right.
 */
#include "door/bank/node_placeholders.h"

std::string ExpandNodePlaceholders(const std::string& path, int node) {
  const std::string plain = std::to_string(node);
  const std::string twoDigits = plain.size() < 2 ? "0" + plain : plain;
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Pairs are taken first: "***" for node 5 becomes "055".
    if (path.compare(i, 2, "**") == 0) {
      out += twoDigits;
      ++i;
    } else if (path[i] == '*') {
      out += plain;
    } else {
      out += path[i];
    }
  }
  return out;
}
