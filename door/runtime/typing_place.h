#pragma once
// Where the caller was typing and in which colour, kept before something
// interrupts the screen (a notice in the work area, the SysOp's chat) so that
// the caller's cursor and colour can be put back afterwards.
class TypingPlace {
 public:
  // The local cursor and colour as they are now.
  TypingPlace();
  // The cursor back there on both screens, and to an ANSI caller the colour.
  void GoBack() const;

 private:
  int column_, row_, attribute_;
};
