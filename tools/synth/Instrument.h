// Tuned instruments (subtractive, two-operator FM, plucked string) and the
// drum kit. Each renders one note into a mono buffer.
#pragma once

#include <map>
#include <string>

#include "Dsp.h"
#include "RecipeNode.h"

namespace murkwell::synth {

enum class InstrumentKind { Synth, Fm, Pluck };

struct FilterSettings {
    bool enabled = false;
    FilterMode mode = FilterMode::Lowpass;
    double cutoff = 2000.0;    // Hz at middle C
    double q = 0.707;
    double envOctaves = 0.0;   // extra opening at the note start, falling away
    double envDecay = 0.2;     // seconds for that opening to fall by e
    double keyTrack = 0.0;     // 1 = cutoff follows the pitch fully
};

struct InstrumentPatch {
    InstrumentKind kind = InstrumentKind::Synth;
    Wave wave = Wave::Saw;
    double duty = 0.5;
    int unison = 1;
    double detuneCents = 0.0;  // spread between the outer unison voices
    double sub = 0.0;          // sine an octave below
    double noise = 0.0;        // breath mixed into the source
    double fmRatio = 1.0;
    double fmIndex = 1.0;
    double fmIndexDecay = 0.0;  // seconds; 0 keeps the index steady
    double pluckDecay = 1.5;    // seconds for a plucked string to ring down 60 dB
    double brightness = 0.5;    // 0 dull .. 1 bright pluck
    Adsr amp;
    FilterSettings filter;
    double vibratoRate = 5.0;
    double vibratoCents = 0.0;
    double vibratoDelay = 0.2;
    double bendSemitones = 0.0;  // start this far off pitch and slide in
    double bendTime = 0.03;
    double drive = 0.0;
    double gainDb = 0.0;
    double pan = 0.0;
    double reverb = 0.0;  // send levels
    double echo = 0.0;
};

// Named starting points shared by all recipes (assets/sounds/instruments.json).
class PresetBook {
public:
    void Load(const std::string& file);
    const nlohmann::json* Find(const std::string& name) const;
    std::string Names() const;

private:
    nlohmann::json _root;
    std::map<std::string, nlohmann::json> _presets;
};

// Reads an instrument; a "preset" member starts from that preset and the
// other members override it.
InstrumentPatch ParseInstrument(const RecipeNode& node, const PresetBook& presets);

// One note of `hold` seconds at `midi` (fractional allowed); the buffer also
// holds the release.
Mono RenderNote(const InstrumentPatch& patch, double midi, double velocity, double hold, Rng& rng);

enum class DrumKind { Kick, Snare, Clap, Hat, OpenHat, Shaker, Tom, HighTom, Conga, Crash, Rim };
constexpr const char* kDrumNames[] = {"kick", "snare", "clap", "hat", "open_hat", "shaker",
                                      "tom", "high_tom", "conga", "crash", "rim"};
constexpr size_t kDrumCount = sizeof(kDrumNames) / sizeof(kDrumNames[0]);

struct DrumPatch {
    double tune = 1.0;   // pitch factor
    double decay = 1.0;  // length factor
    double gainDb = 0.0;
    double pan = 0.0;
    double reverb = 0.1;
};

DrumPatch DefaultDrum(DrumKind kind);
DrumPatch ParseDrum(const RecipeNode& node, DrumKind kind);
Mono RenderDrum(DrumKind kind, const DrumPatch& patch, double velocity, Rng& rng);

}  // namespace murkwell::synth
