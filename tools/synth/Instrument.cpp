/*
 * Turns JSON recipe nodes into instrument and drum patches, and renders one note or one hit at a
 * time into a mono buffer. Presets are kept as raw JSON, so a recipe's own members can be laid
 * over them before a single value is read. A note runs source, filter, drive, then envelope; the
 * drums are built from oscillators, noise and exponential decays. Pan and send levels are read but
 * not applied here, as the buffers are mono. Both renderers draw from the caller's Rng, so adding
 * or reordering draws changes what is rendered afterwards too.
 */
#include "Instrument.h"

#include <algorithm>
#include <optional>

namespace murkwell::synth {

namespace {

constexpr size_t kControlBlock = 16;    // modulation is worked out every 16 frames
constexpr double kLongestNote = 12.0;   // seconds, release included
// The pitch at which key tracking leaves the cutoff as written, in Hz.
constexpr double kMiddleC = 261.6256;

// ParseInstrument casts a position in this list straight to Wave, so the order has to follow that
// enum.
const std::initializer_list<const char*> kWaveNames = {"sine", "triangle", "square", "saw", "pulse",
                                                       "noise", "pink", "crackle"};

// The presence of a filter object is what switches the filter on. The type is cast from its
// position in the name list, so that list must keep the order of FilterMode.
FilterSettings ParseFilter(const RecipeNode& node) {
    node.ExpectObject({"type", "cutoff", "q", "env_octaves", "env_decay", "key_track"});
    FilterSettings f;
    f.enabled = true;
    f.mode = static_cast<FilterMode>(node.Choice("type", {"lowpass", "highpass", "bandpass", "notch"}, 0));
    f.cutoff = node.Number("cutoff", f.cutoff, 20.0, 20000.0);
    f.q = node.Number("q", f.q, 0.1, 30.0);
    f.envOctaves = node.Number("env_octaves", 0.0, -8.0, 8.0);
    f.envDecay = node.Number("env_decay", f.envDecay, 0.001, 10.0);
    f.keyTrack = node.Number("key_track", 0.0, 0.0, 1.0);
    return f;
}

// Dividing by tanh(k) pins an input of 1 to an output of 1 whatever the drive, so more drive lifts
// the quiet parts instead of the peak. With drive 1, k is 5 and an input of 0.2 becomes about
// 0.76. Zero drive needs its own exit, because k = 1 would still bend the signal.
double SoftClip(double x, double drive) {
    if (drive <= 0.0) return x;
    const double k = 1.0 + drive * 4.0;
    return std::tanh(k * x) / std::tanh(k);
}

}  // namespace

// Each preset is parsed once to check it and the result is dropped; what is stored is the raw
// JSON, which ParseInstrument needs for merging. A second load adds to the book and replaces
// presets of the same name.
void PresetBook::Load(const std::string& file) {
    _root = RecipeNode::Load(file);
    const RecipeNode root(_root, file);
    root.ExpectObject({"presets"});
    // An empty book is enough here, since presets that refer to other presets are turned down
    // before they are parsed.
    PresetBook empty;
    for (const auto& [name, node] : root["presets"].Members()) {
        if (node.Has("preset")) node["preset"].Fail("a preset cannot start from another preset");
        ParseInstrument(node, empty);  // a broken preset is reported against this file
        _presets[name] = node.Raw();
    }
}

// The pointer leads into the map's own entry, so it is valid only as long as the book is. Null
// means the name is unknown.
const nlohmann::json* PresetBook::Find(const std::string& name) const {
    auto it = _presets.find(name);
    return it == _presets.end() ? nullptr : &it->second;
}

// The names come out sorted, since the map is ordered; they go into the error for an unknown
// preset.
std::string PresetBook::Names() const {
    std::string out;
    for (const auto& [name, value] : _presets) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "none" : out;
}

// With a preset, the given members are merged over the preset's JSON and the result is read like a
// plain instrument. Without one, the given node is read directly. Ranges are checked after
// merging, so both ways meet the same limits.
InstrumentPatch ParseInstrument(const RecipeNode& given, const PresetBook& presets) {
    nlohmann::json merged;
    const RecipeNode* source = &given;
    // Holds the merged node outside the if block, because source points at it for the rest of the
    // function.
    std::optional<RecipeNode> mergedNode;
    if (given.Has("preset")) {
        const std::string name = given["preset"].String();
        const nlohmann::json* preset = presets.Find(name);
        if (!preset) given["preset"].Fail("unknown preset \"" + name + "\" (known: " + presets.Names() + ")");
        merged = *preset;
        // A merge patch goes into nested objects: over a preset filter with cutoff 800 and q 2, a
        // recipe that gives just cutoff 1200 keeps q 2. A null member removes the preset's value,
        // which brings back the default below.
        merged.merge_patch(given.Raw());
        merged.erase("preset");
        // The merged node takes the file and path of the recipe, so errors are reported there and
        // not at the preset.
        mergedNode.emplace(merged, given.File(), given.Path());
        source = &*mergedNode;
    }
    const RecipeNode& node = *source;
    node.ExpectObject({"preset", "type", "wave", "duty", "unison", "detune", "sub", "noise", "ratio", "index",
                       "index_decay", "ring", "brightness", "attack", "decay", "sustain", "release", "filter",
                       "vibrato", "bend", "drive", "gain_db", "pan", "reverb", "echo"});
    InstrumentPatch s;
    s.kind = static_cast<InstrumentKind>(node.Choice("type", {"synth", "fm", "pluck"}, 0));
    s.wave = static_cast<Wave>(node.Choice("wave", kWaveNames, static_cast<size_t>(Wave::Saw)));
    s.duty = node.Number("duty", s.duty, 0.02, 0.98);
    s.unison = node.Integer("unison", 1, 1, 7);
    s.detuneCents = node.Number("detune", 0.0, 0.0, 100.0);
    s.sub = node.Number("sub", 0.0, 0.0, 2.0);
    s.noise = node.Number("noise", 0.0, 0.0, 2.0);
    s.fmRatio = node.Number("ratio", 1.0, 0.01, 32.0);
    s.fmIndex = node.Number("index", 1.0, 0.0, 30.0);
    s.fmIndexDecay = node.Number("index_decay", 0.0, 0.0, 10.0);
    s.pluckDecay = node.Number("ring", s.pluckDecay, 0.02, 20.0);
    s.brightness = node.Number("brightness", s.brightness, 0.0, 1.0);
    s.amp.attack = node.Number("attack", s.amp.attack, 0.0, 10.0);
    s.amp.decay = node.Number("decay", s.amp.decay, 0.0, 20.0);
    s.amp.sustain = node.Number("sustain", s.amp.sustain, 0.0, 1.0);
    s.amp.release = node.Number("release", s.amp.release, 0.001, 10.0);
    if (node.Has("filter")) s.filter = ParseFilter(node["filter"]);
    if (node.Has("vibrato")) {
        const RecipeNode v = node["vibrato"];
        v.ExpectObject({"rate", "depth", "delay"});
        s.vibratoRate = v.Number("rate", s.vibratoRate, 0.1, 30.0);
        // A vibrato object without a depth gives 20 cents, while leaving out the object leaves the
        // depth at 0 and the vibrato off.
        s.vibratoCents = v.Number("depth", 20.0, 0.0, 400.0);
        s.vibratoDelay = v.Number("delay", s.vibratoDelay, 0.0, 5.0);
    }
    if (node.Has("bend")) {
        const RecipeNode b = node["bend"];
        b.ExpectObject({"semitones", "time"});
        s.bendSemitones = b.Number("semitones", 0.0, -48.0, 48.0);
        s.bendTime = b.Number("time", s.bendTime, 0.001, 5.0);
    }
    s.drive = node.Number("drive", 0.0, 0.0, 10.0);
    s.gainDb = node.Number("gain_db", 0.0, -60.0, 24.0);
    s.pan = node.Number("pan", 0.0, -1.0, 1.0);
    s.reverb = node.Number("reverb", 0.0, 0.0, 2.0);
    s.echo = node.Number("echo", 0.0, 0.0, 2.0);
    return s;
}

// Unison voices are rendered one after another over the whole buffer and summed into it. The
// envelope decides the length from the hold time, capped at kLongestNote. Pitch, cutoff and
// envelope are worked out once per control block, the source itself every frame.
Mono RenderNote(const InstrumentPatch& s, double midi, double velocity, double hold, Rng& rng) {
    hold = std::max(hold, 0.0);
    const double length = std::min(s.amp.Length(hold), kLongestNote);
    const size_t frames = SecondsToFrames(length);
    Mono out(frames, 0.0f);
    if (frames == 0) return out;
    const double baseHz = MidiToHz(midi);
    const double gain = DbToGain(s.gainDb) * velocity;
    const int voices = s.kind == InstrumentKind::Synth ? s.unison : 1;

    for (int v = 0; v < voices; ++v) {
        // Spreads the voices evenly from -0.5 to 0.5 of the detune: three voices at 20 cents sit
        // at -10, 0 and +10. A lone voice stays at 0, which also avoids dividing by zero.
        const double spread = voices > 1 ? (double(v) / (voices - 1) - 0.5) : 0.0;
        const double detune = std::pow(2.0, spread * s.detuneCents / 1200.0);
        Oscillator osc, sub, breath;
        // Random phases keep unison voices from starting in step. The sub's phase is drawn even
        // when there is no sub, so turning it on does not shift the later draws.
        osc.SetPhase(rng.Uniform());
        sub.SetPhase(rng.Uniform());
        double carrierPhase = 0.0, modPhase = 0.0;
        Svf filter;

        // Plucked string: a burst of filtered noise circulating in a tuned delay.
        std::vector<double> string;
        size_t writePos = 0;
        double delay = 0.0, loopGain = 1.0, lastOut = 0.0;
        if (s.kind == InstrumentKind::Pluck) {
            // One trip round the string has to last one period. The averaging in the loop adds
            // half a frame of delay, so that half is taken off here. The floor of 2 keeps both
            // samples used for interpolation behind the write position.
            delay = std::max(2.0, kSampleRate / baseHz - 0.5);
            string.assign(static_cast<size_t>(delay) + 4, 0.0);
            double smooth = 0.0;
            // Brightness 1 gives a coefficient of 1 and leaves the noise untouched; brightness 0
            // gives 0.1, which smooths it heavily for a dull pluck.
            const double coef = 0.1 + 0.9 * s.brightness;
            for (size_t i = 0; i < string.size(); ++i) {
                smooth += coef * (rng.Bipolar() - smooth);
                string[i] = smooth;
            }
            // Gain per trip, chosen so that pluckDecay seconds of trips multiply to 0.001, or -60
            // dB. For 1.5 s at 200 Hz that is 300 trips at about 0.977 each.
            loopGain = std::pow(0.001, 1.0 / (s.pluckDecay * baseHz));
        }

        double pitchFactor = 1.0, cutoff = s.filter.cutoff, level = 0.0, nextLevel = 0.0;
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / kSampleRate;
            if (i % kControlBlock == 0) {
                double semis = 0.0;
                // The note starts the full bend away from its pitch and closes the gap by a factor
                // of e every bendTime.
                if (s.bendSemitones != 0.0) semis += s.bendSemitones * std::exp(-t / s.bendTime);
                if (s.vibratoCents > 0.0 && t > s.vibratoDelay) {
                    // Vibrato grows to full depth over 0.3 s once its delay has passed: with a
                    // delay of 0.2 s it is at half depth at 0.35 s.
                    const double fadeIn = std::min(1.0, (t - s.vibratoDelay) / 0.3);
                    semis += fadeIn * s.vibratoCents / 100.0 * std::sin(kTwoPi * s.vibratoRate * t);
                }
                pitchFactor = std::pow(2.0, semis / 12.0);
                if (s.filter.enabled) {
                    // With 2 octaves on a 1000 Hz cutoff the filter starts at 4000 Hz and is down
                    // to about 1665 Hz after one envDecay.
                    double octaves = s.filter.envOctaves * std::exp(-t / s.filter.envDecay);
                    // Tracking is a power of the distance from middle C: an octave above it, 1
                    // doubles the cutoff, 0.5 raises it by 1.41 and 0 leaves it alone.
                    cutoff = s.filter.cutoff * std::pow(2.0, octaves) *
                             std::pow(baseHz * pitchFactor / kMiddleC, s.filter.keyTrack);
                }
                level = s.amp.At(t, hold);
                // The level at the start of the next block, so that the envelope can be ramped
                // across this one without steps.
                nextLevel = s.amp.At(t + double(kControlBlock) / kSampleRate, hold);
            }
            const double hz = baseHz * pitchFactor * detune;
            double x = 0.0;
            switch (s.kind) {
                case InstrumentKind::Synth:
                    x = osc.Next(s.wave, hz, s.duty, rng);
                    if (s.sub > 0.0) x += s.sub * sub.Next(Wave::Sine, hz * 0.5, 0.5, rng);
                    break;
                case InstrumentKind::Fm: {
                    const double index = s.fmIndexDecay > 0.0 ? s.fmIndex * std::exp(-t / s.fmIndexDecay) : s.fmIndex;
                    // The modulator shifts the carrier's phase and not its frequency, so the index
                    // is a swing in radians.
                    x = std::sin(kTwoPi * carrierPhase + index * std::sin(kTwoPi * modPhase));
                    carrierPhase += hz / kSampleRate;
                    modPhase += hz * s.fmRatio / kSampleRate;
                    // Both phases are wrapped to 0..1, which leaves the sines unchanged and keeps
                    // precision over long notes.
                    carrierPhase -= std::floor(carrierPhase);
                    modPhase -= std::floor(modPhase);
                    break;
                }
                case InstrumentKind::Pluck: {
                    const size_t n = string.size();
                    // The delay is shorter than the buffer, so one added length brings a negative
                    // position back into range. The fractional part is interpolated below, since
                    // whole frames would put high notes out of tune.
                    double readPos = double(writePos) - delay;
                    while (readPos < 0.0) readPos += double(n);
                    const size_t a = static_cast<size_t>(readPos) % n;
                    const double frac = readPos - std::floor(readPos);
                    const double y = string[a] * (1.0 - frac) + string[(a + 1) % n] * frac;
                    // Averaging with the previous output is the string's damping: it weakens high
                    // partials more than low ones on each trip.
                    const double fed = 0.5 * (y + lastOut) * loopGain;
                    lastOut = y;
                    string[writePos] = fed;
                    writePos = (writePos + 1) % n;
                    x = y;
                    break;
                }
            }
            // Breath joins before the filter and the drive, so both shape it, whatever the
            // instrument kind.
            if (s.noise > 0.0) x += s.noise * breath.Next(Wave::Noise, 0.0, 0.0, rng);
            if (s.filter.enabled) x = filter.Process(x, cutoff, s.filter.q, s.filter.mode);
            // Clipping comes before the envelope, so the distortion does not thin out as the note
            // fades.
            x = SoftClip(x, s.drive);
            const double blend = double(i % kControlBlock) / kControlBlock;
            const double amp = level + (nextLevel - level) * blend;
            // Voices at unrelated phases add in power, so the square root keeps the loudness
            // roughly steady as unison grows.
            out[i] += static_cast<float>(x * amp * gain / std::sqrt(double(voices)));
        }
    }
    return out;
}

// Sets the balance of the kit. Fields not set for a drum keep the DrumPatch defaults, such as a
// reverb of 0.1 for the hats and the shaker.
DrumPatch DefaultDrum(DrumKind kind) {
    DrumPatch d;
    switch (kind) {
        case DrumKind::Kick: d.reverb = 0.0; break;
        case DrumKind::Snare: d.gainDb = -3.0; d.reverb = 0.25; break;
        case DrumKind::Clap: d.gainDb = -4.0; d.reverb = 0.3; d.pan = -0.1; break;
        case DrumKind::Hat: d.gainDb = -11.0; d.pan = 0.25; break;
        case DrumKind::OpenHat: d.gainDb = -13.0; d.pan = 0.25; break;
        case DrumKind::Shaker: d.gainDb = -14.0; d.pan = -0.3; break;
        case DrumKind::Tom: d.gainDb = -3.0; d.pan = -0.2; d.reverb = 0.2; break;
        case DrumKind::HighTom: d.gainDb = -3.0; d.pan = 0.2; d.reverb = 0.2; break;
        case DrumKind::Conga: d.gainDb = -5.0; d.pan = 0.35; d.reverb = 0.15; break;
        case DrumKind::Crash: d.gainDb = -12.0; d.pan = -0.15; d.reverb = 0.2; break;
        case DrumKind::Rim: d.gainDb = -8.0; d.pan = 0.1; d.reverb = 0.2; break;
    }
    return d;
}

// Starts from the drum's own defaults, so a recipe states just what it changes.
DrumPatch ParseDrum(const RecipeNode& node, DrumKind kind) {
    node.ExpectObject({"tune", "decay", "gain_db", "pan", "reverb"});
    DrumPatch d = DefaultDrum(kind);
    d.tune = node.Number("tune", d.tune, 0.1, 10.0);
    d.decay = node.Number("decay", d.decay, 0.05, 10.0);
    d.gainDb = node.Number("gain_db", d.gainDb, -60.0, 24.0);
    d.pan = node.Number("pan", d.pan, -1.0, 1.0);
    d.reverb = node.Number("reverb", d.reverb, 0.0, 2.0);
    return d;
}

// Tune scales the pitched parts and some of the noise filters; decay scales the main envelope and
// the buffer together.
Mono RenderDrum(DrumKind kind, const DrumPatch& d, double velocity, Rng& rng) {
    // Metallic partials of a cymbal: six square waves at inharmonic ratios.
    static constexpr double kMetal[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double seconds = 0.3;
    switch (kind) {
        case DrumKind::Kick: seconds = 0.55; break;
        case DrumKind::Snare: seconds = 0.4; break;
        case DrumKind::Clap: seconds = 0.45; break;
        case DrumKind::Hat: seconds = 0.15; break;
        case DrumKind::OpenHat: seconds = 0.7; break;
        case DrumKind::Shaker: seconds = 0.25; break;
        case DrumKind::Tom:
        case DrumKind::HighTom: seconds = 0.7; break;
        case DrumKind::Conga: seconds = 0.5; break;
        case DrumKind::Crash: seconds = 3.0; break;
        case DrumKind::Rim: seconds = 0.12; break;
    }
    // Stretching the buffer with the decay cuts the envelope at the same depth each time: a kick
    // at decay 2 lasts 1.1 s with a time constant of 0.6 s.
    const size_t frames = SecondsToFrames(seconds * d.decay);
    Mono out(frames, 0.0f);
    Oscillator tone, tone2, noise;
    Oscillator metal[6];
    for (auto& m : metal) m.SetPhase(rng.Uniform());
    Svf f1, f2;
    double phase = 0.0;
    const double tune = d.tune, decay = d.decay;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kSampleRate;
        // A few milliseconds of fade at the end keep every hit click-free.
        const double tailFade = std::min(1.0, double(frames - i) / (0.004 * kSampleRate));
        double x = 0.0;
        // Moves all six oscillators on by a frame, so it may be called just once per frame.
        auto metallic = [&](double scale) {
            double sum = 0.0;
            for (int k = 0; k < 6; ++k) sum += metal[k].Next(Wave::Square, kMetal[k] * scale * tune, 0.5, rng);
            return sum / 6.0;
        };
        switch (kind) {
            case DrumKind::Kick: {
                // The pitch drops from 163 Hz towards 48 Hz and passes about 90 Hz after 32 ms.
                const double hz = tune * (48.0 + 115.0 * std::exp(-t / 0.032));
                // The phase is summed frame by frame because the frequency moves; multiplying it
                // by t would give the wrong sweep.
                phase += hz / kSampleRate;
                const double body = std::sin(kTwoPi * phase) * std::exp(-t / (0.3 * decay));
                const double click = f1.Process(noise.Next(Wave::Noise, 0, 0, rng), 3000.0, 0.7, FilterMode::Highpass) *
                                     std::exp(-t / 0.0025) * 0.35;
                x = std::tanh(1.6 * (body + click)) * 0.95;
                break;
            }
            case DrumKind::Snare: {
                const double body = (0.6 * tone.Next(Wave::Sine, 185.0 * tune, 0, rng) +
                                     0.4 * tone2.Next(Wave::Sine, 330.0 * tune, 0, rng)) *
                                    std::exp(-t / 0.06);
                const double hiss = f1.Process(noise.Next(Wave::Noise, 0, 0, rng), 1500.0 * tune, 0.6, FilterMode::Highpass) *
                                    std::exp(-t / (0.13 * decay));
                x = 0.55 * body + 0.75 * hiss;
                break;
            }
            case DrumKind::Clap: {
                double env = 0.0;
                // Bursts start at 0, 11 and 22 ms, like several hands. At 15 ms the second one is
                // 4 ms old and has fallen to 0.37. Taking the maximum lets the longer tail take
                // over at 22 ms without a jump in level.
                for (int b = 0; b < 3; ++b) {
                    const double tb = t - b * 0.011;
                    if (tb >= 0.0 && tb < 0.011) env = std::max(env, std::exp(-tb / 0.004));
                }
                if (t >= 0.022) env = std::max(env, std::exp(-(t - 0.022) / (0.11 * decay)));
                x = f1.Process(noise.Next(Wave::Noise, 0, 0, rng), 1150.0 * tune, 1.3, FilterMode::Bandpass) * env * 1.8;
                break;
            }
            case DrumKind::Hat:
            case DrumKind::OpenHat: {
                // Closed and open hats share one sound and differ in decay and buffer length.
                const double length = kind == DrumKind::Hat ? 0.03 : 0.22;
                const double src = 0.6 * metallic(2.0) + 0.5 * noise.Next(Wave::Noise, 0, 0, rng);
                x = f1.Process(src, 7500.0, 0.8, FilterMode::Highpass) * std::exp(-t / (length * decay));
                // A rise of 0.8 ms softens the very start of the hit.
                x *= std::min(1.0, t / 0.0008);
                break;
            }
            case DrumKind::Shaker: {
                // The level climbs evenly for 14 ms and then decays, which gives a swish instead
                // of a strike.
                const double env = std::min(1.0, t / 0.014) * std::exp(-std::max(0.0, t - 0.014) / (0.045 * decay));
                x = f1.Process(noise.Next(Wave::Noise, 0, 0, rng), 5200.0 * tune, 1.4, FilterMode::Bandpass) * env * 1.6;
                break;
            }
            case DrumKind::Tom:
            case DrumKind::HighTom: {
                const double base = kind == DrumKind::Tom ? 98.0 : 147.0;
                // A tom starts 45 percent sharp and settles: the low one falls from about 142 Hz
                // to 98 Hz.
                const double hz = tune * base * (1.0 + 0.45 * std::exp(-t / 0.045));
                phase += hz / kSampleRate;
                x = std::sin(kTwoPi * phase) * std::exp(-t / (0.2 * decay));
                x += 0.2 * f1.Process(noise.Next(Wave::Noise, 0, 0, rng), 900, 0.8, FilterMode::Bandpass) *
                     std::exp(-t / 0.01);
                break;
            }
            case DrumKind::Conga: {
                const double hz = tune * 240.0 * (1.0 + 0.12 * std::exp(-t / 0.02));
                phase += hz / kSampleRate;
                // The phase must stay unwrapped here: 2.1 is not a whole number, so wrapping at 1
                // would make the second partial jump.
                x = (0.8 * std::sin(kTwoPi * phase) + 0.2 * std::sin(kTwoPi * 2.1 * phase)) * std::exp(-t / (0.11 * decay));
                x += 0.3 * f1.Process(noise.Next(Wave::Noise, 0, 0, rng), 2500, 1.0, FilterMode::Bandpass) *
                     std::exp(-t / 0.004);
                break;
            }
            case DrumKind::Crash: {
                const double src = 0.5 * metallic(2.6) + 0.7 * noise.Next(Wave::Noise, 0, 0, rng);
                // Two decays whose weights add up to 1: a splash gone within a fraction of a
                // second, and a long wash that follows the decay setting.
                x = f1.Process(src, 4200.0, 0.7, FilterMode::Highpass) *
                    (0.35 * std::exp(-t / 0.05) + 0.65 * std::exp(-t / (0.9 * decay)));
                // A second filter object, because each one carries its own state from frame to
                // frame.
                x = f2.Process(x, 12000.0, 0.7, FilterMode::Lowpass);
                break;
            }
            case DrumKind::Rim: {
                x = (0.6 * tone.Next(Wave::Sine, 1650.0 * tune, 0, rng) + 0.5 * tone2.Next(Wave::Triangle, 820.0 * tune, 0, rng)) *
                    std::exp(-t / (0.012 * decay));
                x += 0.3 * f1.Process(noise.Next(Wave::Noise, 0, 0, rng), 3000, 1.5, FilterMode::Bandpass) *
                     std::exp(-t / 0.003);
                break;
            }
        }
        out[i] = static_cast<float>(x * tailFade * velocity * DbToGain(d.gainDb));
    }
    return out;
}

}  // namespace murkwell::synth
