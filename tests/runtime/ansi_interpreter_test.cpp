/*
 * Feeds screen text, escape sequences and tunes byte by byte into an interpreter that draws on an
 * in-memory text screen, then checks the cells, the cursor, the colour attributes and the tones it
 * gathered. The screen tests start from a new Interp, so cursor, colour and a half-read sequence
 * carry over between Feed calls but not between tests or table rows. Tunes inside the stream are
 * collected with TakeTones, while the last test hands its tunes straight to the parser.
 */
#include "door/runtime/ansi_interpreter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The screen is declared before the interpreter because members are constructed in declaration
// order and the interpreter is built on that screen. Feed passes one character at a time, so a
// sequence may also be split over two calls.
struct Interp {
  platform::TextScreen screen;
  AnsiInterpreter ansi{screen};
  void Feed(std::string_view text) {
    for (char c : text) ansi.Put(c);
  }
};

// With no colour sequence seen, text is written in attribute 7, light grey on black, and the
// cursor rests one column past the last character.
TEST(AnsiInterpreter, PlainTextGoesToTheCursorInTheCurrentColour) {
  Interp t;
  t.Feed("Hi");
  EXPECT_EQ(t.screen.At(1, 1).ch, 'H');
  EXPECT_EQ(t.screen.At(2, 1).ch, 'i');
  EXPECT_EQ(t.screen.At(1, 1).attr, 7);
  EXPECT_EQ(t.screen.CursorColumn(), 3);
}

// A move that would cross an edge is dropped whole, not shortened: five up from row 3 leaves the
// cursor on row 3, while two up reaches row 1. The same holds at row 25 and column 80. A missing
// number counts as 1, so a position with just ;7 means row 1, column 7.
TEST(AnsiInterpreter, CursorMovesThatWouldLeaveTheScreenAreIgnored) {
  struct Case {
    int column, row;
    const char* sequence;
    int wantColumn, wantRow;
  } cases[] = {
      {10, 3, "\x1b[5A", 10, 3},   {10, 3, "\x1b[2A", 10, 1},   {10, 3, "\x1b[A", 10, 2},
      {10, 24, "\x1b[2B", 10, 24}, {10, 24, "\x1b[B", 10, 25},  {80, 5, "\x1b[C", 80, 5},
      {75, 5, "\x1b[5C", 80, 5},   {75, 5, "\x1b[6C", 75, 5},   {1, 5, "\x1b[D", 1, 5},
      {6, 5, "\x1b[5D", 1, 5},     {6, 5, "\x1b[10D", 6, 5},    {6, 5, "\x1b[12;30H", 30, 12},
      {6, 5, "\x1b[H", 1, 1},      {6, 5, "\x1b[;7f", 7, 1},
  };
  for (const Case& c : cases) {
    // Skips the ESC so that the trace of a failing case stays printable.
    SCOPED_TRACE(std::string(c.sequence + 1));
    Interp t;
    t.screen.GotoXY(c.column, c.row);
    t.Feed(c.sequence);
    EXPECT_EQ(t.screen.CursorColumn(), c.wantColumn);
    EXPECT_EQ(t.screen.CursorRow(), c.wantRow);
  }
}

// An attribute is background * 16 + foreground, plus 128 for blink. The sequence numbers colours
// in another order than the attribute does: red is 31 in the sequence but 4 in the attribute, and
// bold adds 8, which gives 0x0C.
TEST(AnsiInterpreter, ColourRulesOfTheMSequence) {
  struct Case {
    const char* before;
    const char* sequence;
    int attr;
  } cases[] = {
      {"\x1b[1;31;44m", "\x1b[0m", 0x07},   // reset alone: 7 on 0
      {"", "\x1b[1;31m", 0x0C},             // bold: the bright set
      {"", "\x1b[31;1m", 0x0C},             // bold after the colour still counts
      {"", "\x1b[0;34m", 0x01},             // the table's dark blue
      {"", "\x1b[1;30m", 0x08},             // dark grey
      {"\x1b[0;32m", "\x1b[1m", 0x0A},      // bold alone brightens the current colour
      {"", "\x1b[5;34m", 0x81},             // blink adds 128
      {"\x1b[1;31m", "\x1b[44m", 0x1C},     // background alone keeps the foreground
      {"\x1b[1;31m", "\x1b[0;44m", 0x17},   // reset with a background: foreground 7
      {"\x1b[44m", "\x1b[33m", 0x06},       // foreground without background: background 0
      {"\x1b[44m", "\x1b[33;41m", 0x46},
      {"", "\x1b[0;1m", 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + "|" + c.sequence);
    Interp t;
    t.Feed(c.before);
    t.Feed(c.sequence);
    // A colour shows up in the cells written after it, so a character has to follow the sequences
    // before the attribute can be read.
    t.Feed("x");
    EXPECT_EQ(t.screen.At(1, 1).attr, c.attr);
    EXPECT_EQ(t.screen.At(1, 1).ch, 'x');
  }
}

TEST(AnsiInterpreter, EscNotFollowedByABracketShowsTheEscAndDropsTheNext) {
  Interp t;
  t.Feed("a\x1bXbc");
  // The literal is split because b and c are hex digits and would otherwise be read as part of the
  // escape before them.
  EXPECT_EQ(std::string(t.screen.RowText(1).substr(0, 4)), "a\x1b" "bc");
}

TEST(AnsiInterpreter, EraseSaveRestoreFormFeedTabAndCr) {
  Interp t;
  // The cursor goes to column 3 and the erase runs from there to the end of the row, leaving the
  // cursor where it was for the save that follows.
  t.Feed("abcdef\x1b[1;3H\x1b[K");
  EXPECT_EQ(std::string(t.screen.RowText(1).substr(0, 6)), "ab    ");
  // Saves column 3 of row 1, writes z far away, and restores, so y must land in column 3.
  t.Feed("\x1b[s\x1b[10;10Hz\x1b[uy");
  EXPECT_EQ(t.screen.At(3, 1).ch, 'y');
  EXPECT_EQ(t.screen.At(10, 10).ch, 'z');
  t.Feed("\x1b[2J");
  EXPECT_EQ(t.screen.At(10, 10).ch, ' ');
  EXPECT_EQ(t.screen.CursorRow(), 1);
  t.Feed("z\f");
  EXPECT_EQ(t.screen.At(1, 1).ch, ' ');
  // The form feed has put the cursor back at column 1: a and b take columns 1 and 2, the tab fills
  // 3 to 7, and the bar lands in 8.
  t.Feed("ab\t|");
  EXPECT_EQ(t.screen.At(8, 1).ch, '|');  // blanks up to a column that is a multiple of 8
  // The CR is used up in ending the sequence and does not return the cursor, so q follows the bar
  // in column 9, still in colour 7.
  t.Feed("\x1b[1;31\rq");  // a CR abandons the sequence
  EXPECT_EQ(t.screen.At(9, 1).ch, 'q');
  EXPECT_EQ(t.screen.At(9, 1).attr, 7);
}

TEST(AnsiInterpreter, MusicIsParsedAndNeverShown) {
  Interp t;
  t.Feed("\x1b[MT120L4CDEFGAB\x0e" "ok");
  EXPECT_EQ(std::string(t.screen.RowText(1).substr(0, 3)), "ok ");
  const auto tones = t.ansi.TakeTones();
  ASSERT_EQ(tones.size(), 7u);
  // Note 49 is 4 * 12 + 1, the C of octave 4, which is where a tune without an octave command
  // plays.
  EXPECT_EQ(tones[0].hertz, NoteFrequency(49));
  // A quarter at tempo 120 lasts 60000 / 120 = 500 ms. Normal articulation sounds 7/8 of it, 437.5
  // cut to 437, and the remaining 63 ms are silent.
  EXPECT_EQ(tones[0].soundMs + tones[0].silentMs, 500);
  EXPECT_EQ(tones[0].soundMs, 437);
}

TEST(AnsiInterpreter, ALongTuneIsPlayedWholeAndNeverShown) {
  Interp t;
  std::string tune = "\x1b[MT200";
  // Adds 900 characters of notes, so a parser with a short text buffer would lose tones or let the
  // rest of the tune spill onto the screen.
  for (int i = 0; i < 300; ++i) tune += "C8 ";
  t.Feed(tune + "\x0e" + "ok");
  EXPECT_EQ(std::string(t.screen.RowText(1).substr(0, 3)), "ok ");
  EXPECT_EQ(t.ansi.TakeTones().size(), 300u);
}

// Notes are counted in semitones from 1, the lowest C, and twelve more double the pitch up to
// rounding: 65, 131, 262. The numbers 0 and 85 have no pitch and give 0.
TEST(AnsiMusic, NotesLengthsOctavesTempoAndArticulation) {
  EXPECT_EQ(NoteFrequency(1), 65);
  EXPECT_EQ(NoteFrequency(12), 123);
  EXPECT_EQ(NoteFrequency(13), 131);
  EXPECT_EQ(NoteFrequency(25), 262);
  EXPECT_EQ(NoteFrequency(26), 278);
  EXPECT_EQ(NoteFrequency(0), 0);
  EXPECT_EQ(NoteFrequency(85), 0);

  AnsiMusic music;
  music.Reset();
  // C sharp and D flat in octave 2 are both note 26. The octave then rises to 3 for the next to
  // last C and falls by three to 0 for the last. At tempo 60 a quarter lasts 1000 ms and a half
  // 2000, of which staccato sounds 3/4.
  auto tones = music.Parse("O2 C# D-8. P4 N0 MLT60 E MS L2 >C <<<C O9");
  ASSERT_EQ(tones.size(), 7u);
  EXPECT_EQ(tones[0].hertz, NoteFrequency(2 * 12 + 2));
  EXPECT_EQ(tones[1].hertz, NoteFrequency(2 * 12 + 2));
  EXPECT_EQ(tones[1].soundMs + tones[1].silentMs, 375);  // a dotted eighth
  EXPECT_EQ(tones[2].hertz, 0);
  EXPECT_EQ(tones[3].hertz, 0);                              // N0 rests
  EXPECT_EQ(tones[4].soundMs, 1000);                         // legato at tempo 60
  EXPECT_EQ(tones[5].hertz, NoteFrequency(3 * 12 + 1));
  EXPECT_EQ(tones[5].soundMs, 1500);                         // a half, staccato
  EXPECT_EQ(tones[6].hertz, NoteFrequency(1));               // octave floor 0
  EXPECT_EQ(music.Octave(), 4);                              // O9 gives 4
  EXPECT_EQ(music.Length(), 2);                              // carries over to the next tune

  // A run of dots that would outgrow the milliseconds stops at an hour.
  tones = music.Parse("T32 L1 C" + std::string(100, '.'));
  // A whole note at tempo 32 lasts 4 * 1875 = 7500 ms, and growing by half for each dot it would
  // pass an hour within 16 dots. Sound and silence are added up so that the articulation does not
  // matter.
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].soundMs + tones[0].silentMs, 3600000);
}

}  // namespace
