/*
 * Turns a tune into a list of tones, each with a pitch, a sounding time and a silent time. Parse
 * reads one command letter at a time through a Reader, which also takes the number and dots behind
 * it. Notes and rests add a tone; the other commands change settings that stay in the object for
 * the next call, until Reset.
 */
#include "door/runtime/ansi_music.h"

#include <cctype>
#include <cstddef>

namespace {

constexpr int kLowOctave[12] = {65, 69, 73, 78, 82, 87, 92, 98, 104, 110, 116, 123};
// Higher octaves are computed from this row by doubling.
constexpr int kSecondOctave[12] = {131, 139, 147, 156, 165, 175, 185, 196, 208, 220, 233, 247};
// Semitone of A..G within an octave that starts at C.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};
constexpr double kLongestMs = 3600000;

struct Reader {
  std::string_view text;
  std::size_t pos = 0;

  bool AtEnd() const { return pos >= text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[pos]; }
  // A decimal number at the reading position; -1 when there is none.
  int Number() {
    if (AtEnd() || !std::isdigit(static_cast<unsigned char>(Peek()))) return -1;
    int value = 0;
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) {
      // Digits beyond the limit are still consumed but no longer counted, so the value stays at or
      // below 999999.
      if (value < 100000) value = value * 10 + (Peek() - '0');
      ++pos;
    }
    return value;
  }
  int Dots() {
    int dots = 0;
    while (Peek() == '.') ++dots, ++pos;
    return dots;
  }
};

}  // namespace

int NoteFrequency(int noteNumber) {
  if (noteNumber < 1 || noteNumber > 84) return 0;
  const int octave = (noteNumber - 1) / 12;
  const int semitone = (noteNumber - 1) % 12;
  if (octave == 0) return kLowOctave[semitone];
  // Note 34 is octave 2, semitone 9: 220 shifted left once gives 440 Hz.
  return kSecondOctave[semitone] << (octave - 1);
}

void AnsiMusic::Reset() {
  octave_ = 4;
  length_ = 4;
  tempo_ = 120;
  articulationEighths = 7;
}

std::vector<Tone> AnsiMusic::Parse(std::string_view tune) {
  std::vector<Tone> tones;
  Reader r{tune};
  auto emit = [&](int hertz, int length, int dots) {
    // A whole note is four beats of 60000 ms divided by the tempo. A quarter at tempo 120 lasts
    // 500 ms, of which 7 eighths, 437 ms, sound and 63 are silent.
    double ms = 240000.0 / tempo_ / length;
    // Each dot adds half; a run of dots stops growing at an hour, so that the
    // duration stays a number of milliseconds an int holds.
    for (int i = 0; i < dots && ms < kLongestMs; ++i) ms *= 1.5;
    if (ms > kLongestMs) ms = kLongestMs;
    Tone t;
    t.hertz = hertz;
    const int total = static_cast<int>(ms);
    t.soundMs = hertz == 0 ? 0 : total * articulationEighths / 8;
    // Taken as the difference, so that rounding never changes the total duration.
    t.silentMs = total - t.soundMs;
    tones.push_back(t);
  };
  while (!r.AtEnd()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(r.Peek())));
    ++r.pos;
    if (c >= 'A' && c <= 'G') {
      int note = octave_ * 12 + kLetterSemitone[c - 'A'] + 1;
      if (r.Peek() == '#' || r.Peek() == '+') ++note, ++r.pos;
      else if (r.Peek() == '-') --note, ++r.pos;
      // An accidental can step outside the table: C- in octave 0 gives 0, and B+ in octave 6 gives
      // 85.
      if (note < 1) note = 1;
      if (note > 84) note = 84;
      int length = r.Number();
      if (length < 1 || length > 64) length = length_;
      emit(NoteFrequency(note), length, r.Dots());
    } else if (c == 'O') {
      const int n = r.Number();
      // A missing or unsuitable octave falls back to 4, whereas L and T then keep their old value.
      octave_ = (n >= 0 && n <= 6) ? n : 4;
    } else if (c == '<') {
      if (octave_ > 0) --octave_;
    } else if (c == '>') {
      if (octave_ < 6) ++octave_;
    } else if (c == 'L') {
      const int n = r.Number();
      if (n >= 1 && n <= 64) length_ = n;
    } else if (c == 'N') {
      const int n = r.Number();
      const int dots = r.Dots();
      // N0 has frequency 0 and so becomes a rest of the default length; without a number nothing
      // is added.
      if (n >= 0 && n <= 84) emit(NoteFrequency(n), length_, dots);
    } else if (c == 'P') {
      int n = r.Number();
      // A bare P rests for a whole note.
      if (n < 1) n = 1;
      if (n > 64) n = 64;
      emit(0, n, r.Dots());
    } else if (c == 'T') {
      const int n = r.Number();
      if (n > 0) tempo_ = n;
    } else if (c == 'M') {
      const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(r.Peek())));
      if (m == 'L') articulationEighths = 8;
      else if (m == 'N') articulationEighths = 7;
      else if (m == 'S') articulationEighths = 6;
      // MF and MB (foreground / background play) change nothing here.
      if (m == 'L' || m == 'N' || m == 'S' || m == 'F' || m == 'B') ++r.pos;
    }
    // Blanks and anything unknown are skipped.
  }
  return tones;
}
