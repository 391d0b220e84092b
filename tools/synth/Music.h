// Music loops: a tempo, a key, a chord per bar, lines written on a step grid
// (melodies in scale degrees, basses and arpeggios in chord tones), a drum
// pattern and a shared room. A loop is a whole number of bars and is rendered
// round a circle, so its end runs into its beginning.
#pragma once

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "Instrument.h"
#include "Theory.h"

namespace murkwell::synth {

struct MusicTrack {
    enum class Play { Melody, Chords };
    std::string label;  // for messages
    InstrumentPatch instrument;
    Play play = Play::Melody;
    int octave = 4;
    std::vector<std::vector<std::string>> bars;  // tokens of each bar, cycled
    int from = 0;
    int to = INT_MAX;
    double velocity = 0.8;
    double gate = 1.0;  // share of the written length a note is held
};

struct DrumBar {
    std::array<std::vector<char>, kDrumCount> hits;  // per drum, one token per step ('.' none)
};

struct MusicRecipe {
    std::string name;
    double tempo = 120.0;
    int meter = 4;
    int stepsPerBeat = 4;
    double swing = 0.0;
    int bars = 16;
    Key key;
    std::vector<std::vector<Chord>> chords;  // per bar (cycled), each bar split evenly between its chords
    std::vector<MusicTrack> tracks;
    std::vector<DrumBar> drumBars;
    bool hasFill = false;
    int fillEvery = 4;
    DrumBar fill;
    int drumsFrom = 0, drumsTo = INT_MAX;
    std::array<DrumPatch, kDrumCount> kit{};
    double reverbRoom = 0.6, reverbDamp = 0.5, reverbWidth = 1.0, reverbLevel = 0.3;
    double echoBeats = 0.75, echoFeedback = 0.3, echoLevel = 0.25;
    double humanize = 0.004;
    uint64_t seed = 0;

    int StepsPerBar() const { return meter * stepsPerBeat; }
    double SecondsPerStep() const { return 60.0 / tempo / stepsPerBeat; }
    double Seconds() const { return bars * meter * 60.0 / tempo; }
    size_t Frames() const { return SecondsToFrames(Seconds()); }
};

MusicRecipe ParseMusic(const RecipeNode& root, const std::string& name, const PresetBook& presets);

// Stereo, exactly Frames() long, normalised.
Stereo RenderMusic(const MusicRecipe& recipe);

}  // namespace murkwell::synth
