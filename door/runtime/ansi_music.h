#pragma once
// ANSI music: the music macro language of BASIC's PLAY statement.  The
// octave, default length, tempo and articulation carry over between tunes.
#include <string_view>
#include <vector>

struct Tone {
  int hertz = 0;      // 0 for a rest
  int soundMs = 0;    // the sounding part
  int silentMs = 0;   // the rest of the note's duration
};

class AnsiMusic {
 public:
  void Reset();  // octave 4, length 1/4, tempo 120, normal articulation
  std::vector<Tone> Parse(std::string_view tune);

  int Octave() const { return octave_; }
  int Length() const { return length_; }

 private:
  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
  int articulationEighths = 7;  // sounding part of each note: 8, 7 or 6 eighths
};

// Frequency of note number 1..84 (1 = 65 Hz), 0 outside.
int NoteFrequency(int noteNumber);
