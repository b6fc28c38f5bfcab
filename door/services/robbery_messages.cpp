/*
 * Formats a minutes and KB pair, colour codes included, for robbery messages.
 */
#include "door/services/robbery_messages.h"

#include "common/text.h"

std::string MinutesAndKb(std::int32_t minutes, std::int32_t kb) {
  return FormatThousands(minutes) + "`B]`N mins & " + "`B[`P" + FormatThousands(kb) + "`B]`N KB";
}
