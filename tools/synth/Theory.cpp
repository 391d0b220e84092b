/*
 * Turns the short texts of music recipes into semitone counts. The results stack: a key gives a
 * tonic pitch class and its scale steps, a roman numeral gives a root above that tonic, and a
 * chord tone counts from that root, while a melody degree counts straight from the tonic. A text
 * that does not parse yields nullopt, and the key and roman numeral parsers also fill in an error
 * message. Chord tones are looked up by position in the interval list, so the order in which
 * chords are built matters.
 */
#include "Theory.h"

#include <cctype>

namespace murkwell::synth {

namespace {

struct Mode {
    const char* name;
    std::array<int, 7> steps;
};

constexpr Mode kModes[] = {
    {"major", {0, 2, 4, 5, 7, 9, 11}},     {"minor", {0, 2, 3, 5, 7, 8, 10}},
    {"dorian", {0, 2, 3, 5, 7, 9, 10}},    {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
    {"lydian", {0, 2, 4, 6, 7, 9, 11}},    {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
    {"harmonic_minor", {0, 2, 3, 5, 7, 8, 11}},
};

// On success `used` is the length of the letter and its accidentals, which tells the caller where
// the rest of the text starts. It is left untouched on failure.
std::optional<int> PitchClass(std::string_view text, size_t& used) {
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (text.empty()) return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int pc = kLetters[letter - 'A'];
    used = 1;
    while (used < text.size() && (text[used] == '#' || text[used] == 'b')) {
        pc += text[used] == '#' ? 1 : -1;
        ++used;
    }
    // The remainder of a negative number is negative in C++, so 12 is added before the second one:
    // "Cb" counts -1 and becomes 11.
    return (pc % 12 + 12) % 12;
}

// Counts trailing octave marks and strips them.
int OctaveMarks(std::string_view& text) {
    int octaves = 0;
    // Marks may be mixed and cancel out: "5''," counts 2 - 1 = 1 octave up.
    while (!text.empty() && (text.back() == '\'' || text.back() == ',')) {
        octaves += text.back() == '\'' ? 1 : -1;
        text.remove_suffix(1);
    }
    return octaves;
}

}  // namespace

// Written out by hand for messages, so a mode added to kModes has to be added here as well.
const char* KnownModes() { return "major, minor, dorian, phrygian, lydian, mixolydian, harmonic_minor"; }

std::optional<int> ParseNoteName(std::string_view text) {
    size_t used = 0;
    auto pc = PitchClass(text, used);
    if (!pc) return std::nullopt;
    // Accidentals may cross the octave (Cb4 is B3), so count from the letter.
    size_t letterEnd = 1;
    int shift = 0;
    while (letterEnd < used) shift += text[letterEnd++] == '#' ? 1 : -1;
    std::string_view rest = text.substr(used);
    bool negative = false;
    if (!rest.empty() && rest[0] == '-') {
        negative = true;
        rest.remove_prefix(1);
    }
    // Exactly one octave digit is allowed after the optional minus, so "C-1" parses and "C10" does
    // not.
    if (rest.empty() || rest.size() > 1 || !std::isdigit(static_cast<unsigned char>(rest[0]))) return std::nullopt;
    const int octave = (rest[0] - '0') * (negative ? -1 : 1);
    static constexpr int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};
    const int natural = kLetters[std::toupper(static_cast<unsigned char>(text[0])) - 'A'];
    // "C4" gives 12 * 5 + 0 + 0 = 60. "Cb4" gives 59, where the wrapped pitch class 11 would have
    // given 71.
    return 12 * (octave + 1) + natural + shift;
}

std::optional<Key> ParseKey(std::string_view text, std::string& error) {
    const size_t space = text.find(' ');
    if (space == std::string_view::npos) {
        error = "a key is a tonic and a mode, like \"D minor\"";
        return std::nullopt;
    }
    size_t used = 0;
    auto pc = PitchClass(text.substr(0, space), used);
    // The whole word before the space must be used up, otherwise "Dx minor" would pass as D.
    if (!pc || used != space) {
        error = "unknown tonic \"" + std::string(text.substr(0, space)) + "\"";
        return std::nullopt;
    }
    const std::string_view mode = text.substr(space + 1);
    for (const Mode& m : kModes) {
        if (mode == m.name) return Key{*pc, m.steps, std::string(text)};
    }
    error = "unknown mode \"" + std::string(mode) + "\" (expected one of: " + KnownModes() + ")";
    return std::nullopt;
}

std::optional<Chord> ParseRoman(std::string_view text, const Key& key, std::string& error) {
    const std::string original(text);
    int accidental = 0;
    while (!text.empty() && (text[0] == 'b' || text[0] == '#')) {
        accidental += text[0] == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    static constexpr const char* kNumerals[7] = {"VII", "III", "IV", "VI", "II", "V", "I"};
    static constexpr int kDegrees[7] = {7, 3, 4, 6, 2, 5, 1};
    int degree = 0;
    bool upper = true;
    for (int i = 0; i < 7 && degree == 0; ++i) {
        const std::string_view numeral = kNumerals[i];
        if (text.size() < numeral.size()) continue;
        bool allUpper = true, allLower = true;
        for (size_t c = 0; c < numeral.size(); ++c) {
            allUpper = allUpper && text[c] == numeral[c];
            allLower = allLower && text[c] == std::tolower(numeral[c]);
        }
        if (allUpper || allLower) {
            degree = kDegrees[i];
            upper = allUpper;
            text.remove_prefix(numeral.size());
        }
    }
    if (degree == 0) {
        error = "\"" + original + "\" is not a chord (write roman numerals such as i, IV, bVII, V7)";
        return std::nullopt;
    }
    Chord chord;
    // The accidental shifts the key's own degree: "bVII" is 11 - 1 = 10 in a major key but 10 - 1
    // = 9 in a minor one.
    chord.root = key.steps[degree - 1] + accidental;
    // Case decides only the third, so "V7" becomes 0, 4, 7, 10 and "ii7" becomes 0, 3, 7, 10. The
    // sus, dim, m7b5 and + suffixes below bring their own intervals and ignore the case.
    const std::vector<int> triad = upper ? std::vector<int>{0, 4, 7} : std::vector<int>{0, 3, 7};
    const std::string_view suffix = text;
    auto with = [&](std::vector<int> base, std::initializer_list<int> extra) {
        base.insert(base.end(), extra);
        return base;
    };
    if (suffix.empty()) chord.intervals = triad;
    else if (suffix == "7") chord.intervals = with(triad, {10});
    else if (suffix == "maj7") chord.intervals = with(triad, {11});
    else if (suffix == "9") chord.intervals = with(triad, {10, 14});
    else if (suffix == "6") chord.intervals = with(triad, {9});
    else if (suffix == "add9") chord.intervals = with(triad, {14});
    else if (suffix == "sus4") chord.intervals = {0, 5, 7};
    else if (suffix == "sus2") chord.intervals = {0, 2, 7};
    else if (suffix == "dim") chord.intervals = {0, 3, 6};
    else if (suffix == "dim7") chord.intervals = {0, 3, 6, 9};
    else if (suffix == "m7b5") chord.intervals = {0, 3, 6, 10};
    else if (suffix == "+") chord.intervals = {0, 4, 8};
    else {
        error = "unknown chord suffix \"" + std::string(suffix) + "\" in \"" + original +
                "\" (known: 7, maj7, 9, 6, add9, sus4, sus2, dim, dim7, m7b5, +)";
        return std::nullopt;
    }
    return chord;
}

std::optional<int> ParseDegree(std::string_view text, const Key& key) {
    const int octaves = OctaveMarks(text);
    int accidental = 0;
    while (!text.empty() && (text[0] == 'b' || text[0] == '#')) {
        accidental += text[0] == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    if (text.size() != 1 || text[0] < '1' || text[0] > '7') return std::nullopt;
    // In a minor key "b3'" gives 3 - 1 + 12 = 14.
    return key.steps[text[0] - '1'] + accidental + 12 * octaves;
}

std::optional<int> ParseChordTone(std::string_view text, const Chord& chord) {
    const int octaves = OctaveMarks(text);
    if (text.size() != 1) return std::nullopt;
    const auto& iv = chord.intervals;
    int semis = 0;
    switch (text[0]) {
        case '1': semis = 0; break;
        // Takes whatever stands second in the chord, so on a sus4 chord "3" plays 5 semitones. The
        // constants here and for "5" serve only chords with fewer intervals.
        case '3': semis = iv.size() > 1 ? iv[1] : 4; break;
        case '5': semis = iv.size() > 2 ? iv[2] : 7; break;
        // In an add9 chord the fourth interval is 14, a ninth and no seventh, so anything from 12
        // up falls back to the octave.
        case '7': semis = iv.size() > 3 && iv[3] < 12 ? iv[3] : 12; break;
        case '8': semis = 12; break;
        case '9': semis = 14; break;
        default: return std::nullopt;
    }
    return semis + 12 * octaves;
}

}  // namespace murkwell::synth
