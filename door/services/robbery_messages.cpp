/*
 * Posts a victim's message as a strict sequence of open, one line, close, and formats amounts with
 * their colour codes.
 */
#include "door/services/robbery_messages.h"

#include "common/message_base.h"
#include "common/text.h"

void TellVictim(const std::string& from, const std::string& victim, const std::string& subject,
                const std::string& line) {
  OpenNewMessage(from, victim, subject);
  AddMessageLine(line);
  CloseMessage();
}

std::string MinutesAndKb(std::int32_t minutes, std::int32_t kb) {
  return FormatThousands(minutes) + "`B]`N mins & " + "`B[`P" + FormatThousands(kb) + "`B]`N KB";
}
