// Sound effects: layers of generators (tones, noise, notes, drum hits) with
// pitch, loudness and filter curves, summed and given a little room.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "Instrument.h"

namespace murkwell::synth {

struct ToneLayer {
    Wave wave = Wave::Sine;
    double shape = 0.5;  // duty of a pulse, sparks per second of crackle
    double start = 0.0;
    double length = 0.2;
    Curve pitch{440.0};
    bool useAdsr = true;
    Adsr adsr{0.002, 0.1, 0.0, 0.05};
    Curve amp;
    bool filtered = false;
    FilterMode filterMode = FilterMode::Lowpass;
    Curve cutoff;
    double q = 0.707;
    double vibratoRate = 0.0;
    double vibratoCents = 0.0;
    bool fm = false;
    double fmRatio = 1.0;
    Curve fmIndex;
    double drive = 0.0;
    double gainDb = 0.0;
    int repeat = 1;
    double interval = 0.1;
    double pitchStep = 0.0;
    double gainStepDb = 0.0;
    double jitter = 0.0;
    double pitchJitter = 0.0;
};

struct NoteEvent {
    double time = 0.0;
    double midi = 60.0;
    double length = 0.1;
    double velocity = 0.8;
};

struct NotesLayer {
    InstrumentPatch instrument;
    std::vector<NoteEvent> notes;
};

struct DrumLayer {
    DrumKind kind = DrumKind::Kick;
    DrumPatch patch;
    double start = 0.0;
    double velocity = 1.0;
};

using EffectLayer = std::variant<ToneLayer, NotesLayer, DrumLayer>;

struct EffectRecipe {
    std::string name;
    double length = 0.0;  // 0: as long as the layers (and their echo) last
    bool loop = false;
    double gainDb = 0.0;
    double reverbMix = 0.0, reverbRoom = 0.5, reverbDamp = 0.5;
    double echoMix = 0.0, echoTime = 0.12, echoFeedback = 0.3;
    uint64_t seed = 0;
    std::vector<EffectLayer> layers;
};

EffectRecipe ParseEffect(const RecipeNode& root, const std::string& name, const PresetBook& presets);

// The finished effect, mono, at its normalised loudness. A looped effect is
// exactly `length` long and flows from its last frame into its first.
Mono RenderEffect(const EffectRecipe& recipe);

}  // namespace murkwell::synth
