/*
 * Turns an effect recipe into finished mono audio. ParseEffect reads the settings and makes each
 * layer a ToneLayer, NotesLayer or DrumLayer; RenderEffect renders the layers into voices, mixes
 * them on a stereo bus, adds echo and reverb, folds the result to mono, trims and fades a
 * one-shot, and normalises last. One random stream, seeded from the name and seed, runs through
 * all voices in layer order, so adding or reordering layers can change the random parts of those
 * that follow. Loops take no fade or trim: their overhang goes back over the start instead.
 */
#include "Effect.h"

#include <algorithm>

#include "Theory.h"

namespace murkwell::synth {

namespace {

constexpr double kLongestEffect = 20.0;  // seconds
constexpr double kLoopCrossfade = 0.5;   // seconds, at most a quarter of the loop
constexpr double kEndFade = 0.01;
constexpr double kTailFloorDb = -60.0;  // where an effect without a set length ends

// The position in this list is cast straight to Wave, so the order must match the enum.
const std::initializer_list<const char*> kWaveNames = {"sine", "triangle", "square", "saw", "pulse",
                                                       "noise", "pink", "crackle"};

// A number, or a list of [time, value] points with rising times.
Curve ParseCurve(const RecipeNode& node, bool logarithmic, double lo, double hi) {
    // A single number becomes a constant curve, for which the logarithmic flag has no meaning.
    if (node.IsNumber()) return Curve(node.Number(lo, hi));
    if (!node.IsArray() || node.Size() == 0) node.Fail("expected a number or a list of [time, value] points");
    std::vector<std::pair<double, double>> points;
    for (const RecipeNode& p : node.Elements()) {
        if (!p.IsArray() || p.Size() != 2) p.Fail("expected a [time, value] pair");
        const double t = p[0].Number(0.0, kLongestEffect);
        // Curve::At searches by time and needs the points in order. Equal times pass, and give a
        // sudden step in the value.
        if (!points.empty() && t < points.back().first) p[0].Fail("times must not go backwards");
        points.emplace_back(t, p[1].Number(lo, hi));
    }
    return Curve(std::move(points), logarithmic);
}

// A pitch given in Hz, as a note name, or as a curve of either.
Curve ParsePitch(const RecipeNode& node) {
    auto hz = [](const RecipeNode& v) {
        if (v.IsString()) {
            // The code after this check reads the note number, so it relies on Fail not returning.
            // Note number 72 gives 440 * 2^(3/12), about 523.25 Hz.
            auto midi = ParseNoteName(v.String());
            if (!midi) v.Fail("\"" + v.String() + "\" is not a note name (like C5, F#4, Bb3)");
            return MidiToHz(*midi);
        }
        return v.Number(1.0, 20000.0);
    };
    if (!node.IsArray()) return Curve(hz(node));
    std::vector<std::pair<double, double>> points;
    if (node.Size() == 0) node.Fail("expected at least one [time, pitch] point");
    for (const RecipeNode& p : node.Elements()) {
        if (!p.IsArray() || p.Size() != 2) p.Fail("expected a [time, pitch] pair");
        const double t = p[0].Number(0.0, kLongestEffect);
        if (!points.empty() && t < points.back().first) p[0].Fail("times must not go backwards");
        points.emplace_back(t, hz(p[1]));
    }
    // Joined by ratio, a slide covers equal musical intervals in equal times: from 220 to 880 Hz
    // in one second it passes 440 at the half.
    return Curve(std::move(points), true);
}

// The envelope passed in supplies the defaults, so a recipe can change one stage and keep the
// rest.
Adsr ParseAdsr(const RecipeNode& node, Adsr a) {
    node.ExpectObject({"attack", "decay", "sustain", "release"});
    a.attack = node.Number("attack", a.attack, 0.0, kLongestEffect);
    a.decay = node.Number("decay", a.decay, 0.0, kLongestEffect);
    a.sustain = node.Number("sustain", a.sustain, 0.0, 1.0);
    a.release = node.Number("release", a.release, 0.0, kLongestEffect);
    return a;
}

ToneLayer ParseTone(const RecipeNode& node) {
    node.ExpectObject({"type", "wave", "duty", "density", "start", "length", "pitch", "amp", "filter", "vibrato",
                       "fm", "drive", "gain_db", "repeat"});
    ToneLayer l;
    l.wave = static_cast<Wave>(node.Choice("wave", kWaveNames, 0));
    // One field serves two waves: the duty cycle for a pulse, sparks per second for a crackle.
    // Oscillator::Next reads it by wave type.
    if (l.wave == Wave::Pulse) l.shape = node.Number("duty", 0.5, 0.02, 0.98);
    if (l.wave == Wave::Crackle) l.shape = node.Number("density", 300.0, 1.0, 20000.0);
    l.start = node.Number("start", 0.0, 0.0, kLongestEffect);
    l.length = node["length"].Number(0.001, kLongestEffect);
    if (node.Has("pitch")) l.pitch = ParsePitch(node["pitch"]);
    if (node.Has("amp")) {
        const RecipeNode amp = node["amp"];
        // An object sets the envelope; a number or point list replaces it altogether, and
        // RenderTone then ignores `adsr`.
        if (amp.IsObject()) {
            l.adsr = ParseAdsr(amp, l.adsr);
        } else {
            l.useAdsr = false;
            l.amp = ParseCurve(amp, false, 0.0, 4.0);
        }
    }
    if (node.Has("filter")) {
        const RecipeNode f = node["filter"];
        f.ExpectObject({"type", "cutoff", "q"});
        l.filtered = true;
        // As with the waves, this list has to keep the order of FilterMode.
        l.filterMode = static_cast<FilterMode>(f.Choice("type", {"lowpass", "highpass", "bandpass", "notch"}, 0));
        l.cutoff = ParseCurve(f["cutoff"], true, 20.0, 20000.0);
        l.q = f.Number("q", l.q, 0.1, 30.0);
    }
    if (node.Has("vibrato")) {
        const RecipeNode v = node["vibrato"];
        v.ExpectObject({"rate", "depth"});
        l.vibratoRate = v.Number("rate", 6.0, 0.1, 80.0);
        l.vibratoCents = v.Number("depth", 30.0, 0.0, 2400.0);
    }
    if (node.Has("fm")) {
        const RecipeNode f = node["fm"];
        f.ExpectObject({"ratio", "index"});
        l.fm = true;
        l.fmRatio = f.Number("ratio", 1.0, 0.01, 32.0);
        // Without an index the modulation depth is a constant 1.
        l.fmIndex = f.Has("index") ? ParseCurve(f["index"], false, 0.0, 50.0) : Curve(1.0);
    }
    l.drive = node.Number("drive", 0.0, 0.0, 10.0);
    l.gainDb = node.Number("gain_db", 0.0, -60.0, 24.0);
    if (node.Has("repeat")) {
        const RecipeNode r = node["repeat"];
        r.ExpectObject({"count", "interval", "pitch_step", "gain_step_db", "jitter", "pitch_jitter"});
        // The count includes the first sounding, so a `repeat` block without a count plays the
        // layer twice.
        l.repeat = r.Integer("count", 2, 1, 64);
        l.interval = r.Number("interval", l.interval, 0.0, kLongestEffect);
        l.pitchStep = r.Number("pitch_step", 0.0, -24.0, 24.0);
        l.gainStepDb = r.Number("gain_step_db", 0.0, -24.0, 24.0);
        l.jitter = r.Number("jitter", 0.0, 0.0, 1.0);
        l.pitchJitter = r.Number("pitch_jitter", 0.0, 0.0, 12.0);
    }
    return l;
}

NotesLayer ParseNotes(const RecipeNode& node, const PresetBook& presets) {
    node.ExpectObject({"type", "instrument", "notes", "start", "transpose"});
    NotesLayer l;
    l.instrument = ParseInstrument(node["instrument"], presets);
    const double start = node.Number("start", 0.0, 0.0, kLongestEffect);
    const double transpose = node.Number("transpose", 0.0, -48.0, 48.0);
    for (const RecipeNode& n : node["notes"].Elements()) {
        if (!n.IsArray() || n.Size() < 3 || n.Size() > 4) n.Fail("a note is [time, pitch, length] or [time, pitch, length, velocity]");
        NoteEvent e;
        // The layer's start and transpose are worked into each event here, so RenderEffect can
        // place and pitch the notes without knowing either.
        e.time = start + n[0].Number(0.0, kLongestEffect);
        const std::string pitch = n[1].String();
        auto midi = ParseNoteName(pitch);
        if (!midi) n[1].Fail("\"" + pitch + "\" is not a note name (like C5, F#4, Bb3)");
        e.midi = *midi + transpose;
        e.length = n[2].Number(0.001, kLongestEffect);
        if (n.Size() == 4) e.velocity = n[3].Number(0.0, 2.0);
        l.notes.push_back(e);
    }
    return l;
}

DrumLayer ParseDrumLayer(const RecipeNode& node) {
    node.ExpectObject({"type", "drum", "start", "velocity", "tune", "decay", "gain_db", "pan", "reverb"});
    DrumLayer l;
    // The index is cast to DrumKind, so these names must stay in that enum's order.
    l.kind = static_cast<DrumKind>(node["drum"].Choice({"kick", "snare", "clap", "hat", "open_hat", "shaker", "tom",
                                                        "high_tom", "conga", "crash", "rim"}));
    l.start = node.Number("start", 0.0, 0.0, kLongestEffect);
    l.velocity = node.Number("velocity", 1.0, 0.0, 2.0);
    // The default patch must be in place before the next lines, which overwrite its tune, decay
    // and gain even when the recipe leaves them out.
    l.patch = DefaultDrum(l.kind);
    l.patch.tune = node.Number("tune", 1.0, 0.1, 10.0);
    l.patch.decay = node.Number("decay", 1.0, 0.05, 10.0);
    l.patch.gainDb = node.Number("gain_db", 0.0, -60.0, 24.0);
    return l;
}

// Renders one pass of a tone layer from its own time 0.
Mono RenderTone(const ToneLayer& l, double pitchShift, Rng& rng) {
    const size_t frames = SecondsToFrames(l.length);
    Mono out(frames, 0.0f);
    Oscillator osc, mod;
    // Sine and triangle start at a fixed phase and draw nothing from the random stream; the other
    // waves draw their starting phase, which also shifts what later voices draw.
    osc.SetPhase(l.wave == Wave::Sine || l.wave == Wave::Triangle ? 0.0 : rng.Uniform());
    Svf filter;
    // The release is taken out of the layer's length, not added to it: 0.5 s with a 0.1 s release
    // holds for 0.4 s and reaches zero as the buffer ends.
    const double hold = std::max(0.0, l.length - l.adsr.release);
    const double shift = std::pow(2.0, pitchShift / 12.0);
    double modPhase = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kSampleRate;
        double hz = l.pitch.At(t) * shift;
        // Depth is in cents either way. At 440 Hz, 30 cents swings between about 432.4 and 447.7
        // Hz.
        if (l.vibratoCents > 0.0) hz *= std::pow(2.0, l.vibratoCents / 1200.0 * std::sin(kTwoPi * l.vibratoRate * t));
        double x;
        if (l.fm) {
            // Frequency modulation: the modulator bends the carrier's frequency.
            const double m = std::sin(kTwoPi * modPhase);
            modPhase += hz * l.fmRatio / kSampleRate;
            modPhase -= std::floor(modPhase);
            // The swing is the index times the modulator's frequency: 200 Hz with ratio 2 and
            // index 1.5 moves by 600 Hz each way. Where that goes below zero, Oscillator::Next
            // holds the phase still. Adding up modPhase frame by frame keeps the modulator
            // continuous while the pitch moves.
            x = osc.Next(l.wave, hz * (1.0 + l.fmIndex.At(t) * l.fmRatio * m), l.shape, rng);
        } else {
            x = osc.Next(l.wave, hz, l.shape, rng);
        }
        if (l.filtered) x = filter.Process(x, l.cutoff.At(t), l.q, l.filterMode);
        // Dividing by the curve's value at 1 keeps full scale at full scale while quiet parts come
        // up: with drive 1, an input of 0.2 becomes about 0.76.
        if (l.drive > 0.0) x = std::tanh(x * (1.0 + 4.0 * l.drive)) / std::tanh(1.0 + 4.0 * l.drive);
        const double amp = l.useAdsr ? l.adsr.At(t, hold) : l.amp.At(t);
        out[i] = static_cast<float>(x * amp);
    }
    return out;
}

}  // namespace

EffectRecipe ParseEffect(const RecipeNode& root, const std::string& name, const PresetBook& presets) {
    root.ExpectObject({"kind", "about", "length", "loop", "gain_db", "reverb", "echo", "seed", "layers"});
    EffectRecipe r;
    r.name = name;
    r.loop = root.Bool("loop", false);
    // A loop has to state its length. For a one-shot, 0 means that RenderEffect finds the end from
    // the voices and their tail.
    r.length = r.loop ? root["length"].Number(0.2, kLongestEffect) : root.Number("length", 0.0, 0.0, kLongestEffect);
    r.gainDb = root.Number("gain_db", 0.0, -30.0, 12.0);
    r.seed = static_cast<uint64_t>(root.Integer("seed", 0, 0, 1 << 30));
    if (root.Has("reverb")) {
        const RecipeNode v = root["reverb"];
        v.ExpectObject({"mix", "room", "damp"});
        r.reverbMix = v.Number("mix", 0.2, 0.0, 2.0);
        r.reverbRoom = v.Number("room", r.reverbRoom, 0.0, 1.0);
        r.reverbDamp = v.Number("damp", r.reverbDamp, 0.0, 1.0);
    }
    if (root.Has("echo")) {
        const RecipeNode e = root["echo"];
        e.ExpectObject({"mix", "time", "feedback"});
        r.echoMix = e.Number("mix", 0.3, 0.0, 2.0);
        r.echoTime = e.Number("time", r.echoTime, 0.01, 2.0);
        r.echoFeedback = e.Number("feedback", r.echoFeedback, 0.0, 0.9);
    }
    const RecipeNode layers = root["layers"];
    if (!layers.IsArray() || layers.Size() == 0) layers.Fail("an effect needs a list of one or more layers");
    for (const RecipeNode& layer : layers.Elements()) {
        const size_t type = layer.Choice("type", {"tone", "notes", "drum"}, 0);
        if (type == 0) r.layers.emplace_back(ParseTone(layer));
        else if (type == 1) r.layers.emplace_back(ParseNotes(layer, presets));
        else r.layers.emplace_back(ParseDrumLayer(layer));
    }
    return r;
}

namespace {

// Lays the overhang past `frames` back over the start with an equal-power
// crossfade: the last kept frame is then followed by the very frame that came
// after it in the render.
void FoldOverhang(Mono& audio, size_t frames) {
    if (audio.size() <= frames) return;
    const size_t x = audio.size() - frames;
    for (size_t i = 0; i < x; ++i) {
        // The squares of the two weights add up to 1, which keeps the power level across the fade.
        // The overhang must not be longer than `frames`, or the loop would read frames it has
        // already overwritten.
        const double w = (double(i) + 0.5) / double(x);
        audio[i] = static_cast<float>(audio[i] * std::sin(0.5 * kPi * w) + audio[frames + i] * std::cos(0.5 * kPi * w));
    }
    audio.resize(frames);
}

}  // namespace

Mono RenderEffect(const EffectRecipe& r) {
    // The same name and seed always start the same stream, and renaming an effect changes it. A
    // seed of 0 leaves the name's hash as it is.
    Rng rng(HashName(r.name) ^ (r.seed * 0x9E3779B97F4A7C15ull));
    const size_t loopFrames = r.loop ? SecondsToFrames(r.length) : 0;
    const double overhang = std::min(kLoopCrossfade, r.length / 4.0);

    // Each layer's voices, placed at their start times.
    struct Placed {
        Mono audio;
        double start;
        double gain;
    };
    std::vector<Placed> voices;
    for (const EffectLayer& layer : r.layers) {
        if (const auto* tone = std::get_if<ToneLayer>(&layer)) {
            // In a loop, a layer that lasts to the end is made seamless on its
            // own: rendered past the end and folded back over its start.
            const bool continuous = r.loop && tone->start == 0.0 && tone->length >= r.length - 1e-9;
            // Work on a copy, since the tests and steps below still need the recipe's own values.
            // A 4 s loop is rendered for 4.5 s and folded back to 4 s.
            ToneLayer stretched = *tone;
            if (continuous) stretched.length = r.length + overhang;
            for (int k = 0; k < tone->repeat; ++k) {
                // Both random draws are made on each pass even when the jitter is 0, so turning
                // jitter on does not shift the stream for what follows. With a pitch step of 2,
                // the fourth pass (k = 3) sits 6 semitones up.
                const double shift = k * tone->pitchStep + tone->pitchJitter * rng.Bipolar();
                const double start = tone->start + k * tone->interval + tone->jitter * rng.Uniform();
                Mono audio = RenderTone(stretched, shift, rng);
                if (continuous) FoldOverhang(audio, loopFrames);
                voices.push_back({std::move(audio), start, DbToGain(tone->gainDb + k * tone->gainStepDb)});
            }
        } else if (const auto* notes = std::get_if<NotesLayer>(&layer)) {
            for (const NoteEvent& n : notes->notes)
                voices.push_back({RenderNote(notes->instrument, n.midi, n.velocity, n.length, rng), n.time, 1.0});
        } else if (const auto* drum = std::get_if<DrumLayer>(&layer)) {
            voices.push_back({RenderDrum(drum->kind, drum->patch, drum->velocity, rng), drum->start, 1.0});
        }
    }

    double natural = 0.0;
    for (const Placed& v : voices) natural = std::max(natural, v.start + double(v.audio.size()) / kSampleRate);
    // Leaves room for the tails. A voice ending at 0.5 s, with a 0.2 s echo and room 0.5, gives
    // 0.5 + 0.6 + 0.9 = 2 s.
    if (r.echoMix > 0.0) natural += r.echoTime * 3.0;
    if (r.reverbMix > 0.0) natural += 0.3 + 1.2 * r.reverbRoom;
    const size_t frames = r.loop ? loopFrames
                                 : SecondsToFrames(r.length > 0.0 ? r.length : std::min(natural, kLongestEffect));
    // In a loop everything that runs past the end comes round to the start.
    Stereo bus(frames);
    for (const Placed& v : voices) MixInto(bus, v.audio, long(SecondsToFrames(v.start)), v.gain, v.gain, r.loop);

    if (r.echoMix > 0.0 || r.reverbMix > 0.0) {
        // Both must live outside the step: a loop is processed twice, and the second pass needs
        // the tails that the first left in them.
        Echo echo(r.echoTime, r.echoFeedback, 5000.0);
        Reverb reverb(r.reverbRoom, r.reverbDamp, 1.0);
        ProcessAround(bus, r.loop, [&](float& l, float& rr) {
            // Echo goes first, so its repeats pass through the reverb as well.
            if (r.echoMix > 0.0) {
                float el, er;
                echo.Process(l, rr, el, er);
                l += float(r.echoMix) * el;
                rr += float(r.echoMix) * er;
            }
            if (r.reverbMix > 0.0) {
                float vl, vr;
                reverb.Process(l, rr, vl, vr);
                l += float(r.reverbMix) * vl;
                rr += float(r.reverbMix) * vr;
            }
        });
    }

    // Effects are heard in mono.
    Stereo normalised(frames);
    for (size_t i = 0; i < frames; ++i) normalised.left[i] = normalised.right[i] = 0.5f * (bus.left[i] + bus.right[i]);
    if (!r.loop && r.length <= 0.0) {
        // Without a set length, the effect ends where its tail falls 60 dB below its peak.
        const double floor = PeakOf(normalised) * DbToGain(kTailFloorDb);
        // In complete silence the floor is 0 and no frame lies below it, so nothing is trimmed.
        size_t end = frames;
        while (end > 0 && std::abs(normalised.left[end - 1]) < floor) --end;
        // Keeps up to 10 ms past the last frame above the floor, so that the fade below falls
        // mostly on the quiet tail.
        const size_t keep = std::min(frames, end + SecondsToFrames(kEndFade));
        normalised.left.resize(keep);
        normalised.right.resize(keep);
    }
    if (!r.loop) {
        const size_t kept = normalised.frames();
        // The fade counts back from the end: the last frame is multiplied by 0, the one before by
        // 1/441. An effect cut off by a set length gets it too, and so ends without a click.
        const size_t fade = std::min(kept, SecondsToFrames(kEndFade));
        for (size_t i = 0; i < fade; ++i) {
            normalised.left[kept - 1 - i] *= float(double(i) / double(fade));
            normalised.right[kept - 1 - i] = normalised.left[kept - 1 - i];
        }
    }

    LoudnessTarget target;
    target.rmsDb = (r.loop ? -18.0 : -13.0) + r.gainDb;
    // A window of 0 makes LoudestWindowRms measure the whole loop, while a one-shot is judged by
    // its loudest 0.3 s.
    target.windowSeconds = r.loop ? 0.0 : 0.3;
    Normalise(normalised, target, r.loop);
    // Both sides hold the same samples, so one is enough. A member is not moved out on return by
    // itself, hence the explicit move.
    return std::move(normalised.left);
}

}  // namespace murkwell::synth
