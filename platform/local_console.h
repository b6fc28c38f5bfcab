#pragma once
// The SysOp's side of the program: the text screen model and the local
// keyboard.  On a terminal (standard output is one and the caller is not on
// the standard streams) the model is shown through ncursesw and keys are read
// there; otherwise the console is headless: the model is kept, nothing is
// drawn, no key arrives, and lines meant for the SysOp go to standard error
// (unless that is where the caller is: a caller on the standard streams whose
// terminal is standard error too).
#include <memory>
#include <string_view>

#include "platform/text_screen.h"

namespace platform {

// Scan codes of the PC's extended keys; a local extended key is read as 0
// followed by its scan code.
namespace scan {
inline constexpr int kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F;
inline constexpr int kF6 = 0x40, kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
inline constexpr int kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
inline constexpr int kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;
}  // namespace scan

class LocalConsole {
 public:
  virtual ~LocalConsole() = default;
  TextScreen& Screen() { return screen_; }
  // Shows what changed in the model (nothing on a headless console).
  virtual void Refresh() {}
  // For output that comes in many small pieces: Refresh, but at most once
  // every kRefreshInterval seconds of the program's clock.  A change held
  // back is shown by the next call that is due, or by ShowHeldBack, which the
  // door runs before every wait.
  void RefreshThrottled();
  void ShowHeldBack();
  static constexpr double kRefreshInterval = 0.02;
  virtual bool Headless() const = 0;
  // A local key is waiting (never on a headless console).
  virtual bool KeyWaiting() = 0;
  // The next key, waiting for one: a byte 1..255, or 0 and on the next call
  // the scan code of an extended key.  A headless console returns 0 at once.
  virtual int ReadKey() = 0;
  // Readable when a key may be waiting; -1 when there is none.
  virtual int WaitDescriptor() const { return -1; }
  // A line for the SysOp only: a headless console writes it to standard error.
  virtual void PlainLine(std::string_view text) { (void)text; }
  // A tone on the local speaker, where there is one (the terminal's bell at most).
  virtual void Sound(int hertz, int milliseconds) { (void)hertz, (void)milliseconds; }
  // Gives the terminal back (ncurses ends); the model stays.
  virtual void Shutdown() {}
  // Lends the terminal to a child program (an interactive shell): the screen
  // is left and standard error reaches the terminal again; Resume takes it
  // back and repaints the whole model.
  virtual void Suspend() {}
  virtual void Resume() {}

 protected:
  TextScreen screen_;

 private:
  double lastRefresh_ = 0;  // AbsoluteSeconds of the last throttled refresh; 0 before the first
  bool heldBack_ = false;
};

// The console of this run, made on first use: a terminal console when standard
// output is a terminal and the caller is not on the standard streams, else headless.
LocalConsole& Console();
// Replaces the console (tests, or a program that wants headless); the old one is shut down.
void SetConsole(std::unique_ptr<LocalConsole> console);
std::unique_ptr<LocalConsole> MakeHeadlessConsole();
// nullptr when standard output is not a terminal or ncurses cannot start.
std::unique_ptr<LocalConsole> MakeTerminalConsole();

}  // namespace platform
