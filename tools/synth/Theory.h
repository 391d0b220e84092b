// Pitch names, keys and chords as the music recipes write them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murkwell::synth {

// "C4" is MIDI 60, "A4" 69; sharps "#" and flats "b" follow the letter.
std::optional<int> ParseNoteName(std::string_view text);

struct Key {
    int tonic = 0;                // pitch class, C = 0
    std::array<int, 7> steps{};   // semitones of each scale degree above the tonic
    std::string name;
};

// "D minor", "F# dorian", "Bb major": a tonic and one of the modes below.
std::optional<Key> ParseKey(std::string_view text, std::string& error);
const char* KnownModes();

struct Chord {
    int root = 0;                 // semitones above the key's tonic
    std::vector<int> intervals;   // semitones above the root, root (0) first
};

// Roman numerals relative to the key's own scale: "i", "VI", "bVII", "V7",
// "ii7", "IVmaj7", "viidim", "Isus4", "iiadd9", "V9", "I6", "III+".
std::optional<Chord> ParseRoman(std::string_view text, const Key& key, std::string& error);

// A scale-degree token of a melody: optional "#"/"b", a digit 1-7, then "'" per
// octave up and "," per octave down. Returns semitones above the tonic.
std::optional<int> ParseDegree(std::string_view text, const Key& key);

// A chord-tone token of a bass or arpeggio line: "1" root, "3" third, "5"
// fifth, "7" seventh (the octave when the chord has none), "8" octave, "9"
// ninth, with the same octave marks. Returns semitones above the chord root.
std::optional<int> ParseChordTone(std::string_view text, const Chord& chord);

}  // namespace murkwell::synth
