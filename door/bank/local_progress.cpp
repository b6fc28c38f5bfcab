/*
 * Writes the start-up status lines on the local screen and ends the program when the start is
 * refused.
 */
#include "door/bank/local_progress.h"

#include "common/cp437.h"
#include "common/text.h"
#include "door/runtime/local_screen.h"
#include "door/runtime/stdio_refusal.h"
#include "platform/program_end.h"

void LocalProgressLine(const std::string& text) {
  LocalWriteLn(std::string(" \x1B[1;34m") + cp437::kBullet + " \x1B[1;37m" + text);
}

void LocalRule() {
  LocalTextColour(1);
  LocalWriteLn(RepeatChar(77, cp437::kHLine));
}

void RefuseToStart(const std::string& text) {
  LocalProgressLine(text);
  LocalRule();
  // Must come before EndProgram, which does not return.
  TellStdioCallerOfRefusal({"Vaulteron cannot start: please tell the SysOp.", text});
  platform::EndProgram(0);
}
