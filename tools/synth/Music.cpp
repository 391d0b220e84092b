/*
 * Reads a looping tune from a recipe and renders it to stereo. ParseMusic checks timing, key and
 * chords first, because the tracks and drum bars that follow are measured against them.
 * RenderMusic walks the steps, renders each note or hit to mono and mixes it into a dry buffer and
 * two effect sends, all as long as the loop. Echo, reverb, low cut and loudness then follow in
 * that order, each working on the result of those before it. One random generator serves the whole
 * tune, so a change to an early track also alters the small variations in later ones.
 */
#include "Music.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace murkwell::synth {

namespace {

// The error text in ParseMusic spells out both limits as 20 to 70 s, so it has to change along
// with them.
constexpr double kShortestLoop = 20.0;  // seconds
constexpr double kLongestLoop = 70.0;  // long enough for a tune and its answer

// Splits on runs of whitespace, so extra spaces used to line up steps do no harm. Blank text gives
// an empty list.
std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// One token per step, no more and no fewer. RenderMusic relies on this when it indexes a track's
// bar by step.
std::vector<std::string> BarTokens(const RecipeNode& node, int steps) {
    auto tokens = Tokens(node.String());
    if (static_cast<int>(tokens.size()) != steps)
        node.Fail("has " + std::to_string(tokens.size()) + " steps; a bar here has " + std::to_string(steps));
    return tokens;
}

// "5'!" -> ("5'", 1.2): an accent or a ghost mark at the end changes the velocity.
std::pair<std::string_view, double> SplitAccent(std::string_view token) {
    double factor = 1.0;
    // Just the last character is looked at: 5'! gives 5' and 1.25, and 5? gives 5 and 0.6.
    if (!token.empty() && token.back() == '!') factor = 1.25, token.remove_suffix(1);
    else if (!token.empty() && token.back() == '?') factor = 0.6, token.remove_suffix(1);
    // The view points into the caller's string, which must outlive it.
    return {token, factor};
}

// A drum that is not named keeps an empty line, and a named one has exactly one character per
// step. The names are looked up by DrumKind position, so hits can be indexed by the enum.
DrumBar ParseDrumBar(const RecipeNode& node, int steps) {
    node.ExpectObject({"kick", "snare", "clap", "hat", "open_hat", "shaker", "tom", "high_tom", "conga", "crash", "rim"});
    DrumBar bar;
    for (size_t d = 0; d < kDrumCount; ++d) {
        if (!node.Has(kDrumNames[d])) continue;
        const RecipeNode line = node[kDrumNames[d]];
        for (const std::string& t : BarTokens(line, steps)) {
            if (t.size() != 1 || std::string_view("xXo.").find(t[0]) == std::string_view::npos)
                line.Fail("unknown drum step \"" + t + "\" (x hit, X accent, o soft, . rest)");
            bar.hits[d].push_back(t[0]);
        }
    }
    return bar;
}

// The pitch of every chord tone, each put in the octave around `center` so
// that consecutive chords move as little as possible.
std::vector<double> Voicing(const Chord& chord, const Key& key, double center) {
    std::vector<double> out;
    for (int iv : chord.intervals) {
        // The remainder of a negative number is negative in C++, so 12 is added before the second
        // one: -1 becomes 11.
        const int pc = ((key.tonic + chord.root + iv) % 12 + 12) % 12;
        double p = pc;
        while (p < center - 6.0) p += 12.0;
        while (p >= center + 6.0) p -= 12.0;
        out.push_back(p);
    }
    // The chord tones now lie from center - 6 up to, but not including, center + 6. Around 66, a G
    // major chord becomes 62, 67 and 71.
    std::sort(out.begin(), out.end());
    return out;
}

struct PanGains {
    double left, right;
};

PanGains Pan(double pan) {
    const double theta = (pan + 1.0) * kPi / 4.0;
    return {std::cos(theta) * std::sqrt(2.0), std::sin(theta) * std::sqrt(2.0)};
}

}  // namespace

// The order of the sections matters: bars and meter set the step counts, the key is needed to read
// chords and melodies, and the instruments must exist before tracks name them.
MusicRecipe ParseMusic(const RecipeNode& root, const std::string& name, const PresetBook& presets) {
    root.ExpectObject({"kind", "about", "tempo", "meter", "steps_per_beat", "swing", "bars", "key", "chords",
                       "instruments", "tracks", "drums", "reverb", "echo", "humanize", "seed"});
    MusicRecipe r;
    r.name = name;
    r.tempo = root["tempo"].Number(40.0, 240.0);
    r.meter = root.Integer("meter", 4, 2, 12);
    r.stepsPerBeat = root.Integer("steps_per_beat", 4, 1, 8);
    r.swing = root.Number("swing", 0.0, 0.0, 0.7);
    (void)root["bars"];  // required
    r.bars = root.Integer("bars", 0, 1, 256);
    // Needs tempo, meter and bars to be set already. For example, 16 bars of 4 beats at 120 beats
    // per minute last 32 s and pass.
    if (r.Seconds() < kShortestLoop || r.Seconds() > kLongestLoop) {
        std::ostringstream msg;
        msg << r.bars << " bars at " << r.tempo << " beats per minute last " << r.Seconds()
            << " s; a loop should last 20 to 70 s";
        root["bars"].Fail(msg.str());
    }
    // The limit in seconds for the random shift of a note's start.
    r.humanize = root.Number("humanize", r.humanize, 0.0, 0.05);
    r.seed = static_cast<uint64_t>(root.Integer("seed", 0, 0, 1 << 30));

    std::string error;
    const RecipeNode keyNode = root["key"];
    auto key = ParseKey(keyNode.String(), error);
    if (!key) keyNode.Fail(error);
    r.key = *key;

    const RecipeNode chords = root["chords"];
    if (!chords.IsArray() || chords.Size() == 0) chords.Fail("expected a list of bars of chords, like [\"i\", \"VI\", \"III VII\"]");
    for (const RecipeNode& bar : chords.Elements()) {
        std::vector<Chord> inBar;
        for (const std::string& t : Tokens(bar.String())) {
            auto chord = ParseRoman(t, r.key, error);
            if (!chord) bar.Fail(error);
            inBar.push_back(*chord);
        }
        if (inBar.empty()) bar.Fail("a bar needs at least one chord");
        // Chords share a bar in equal slots of whole steps: a bar of 16 steps takes 1, 2, 4, 8 or
        // 16 of them, while 3 would leave a remainder. The chord lookup in RenderMusic depends on
        // this.
        if (r.StepsPerBar() % static_cast<int>(inBar.size()) != 0)
            bar.Fail("its " + std::to_string(inBar.size()) + " chords do not split a bar of " +
                     std::to_string(r.StepsPerBar()) + " steps evenly");
        r.chords.push_back(std::move(inBar));
    }

    std::map<std::string, InstrumentPatch> instruments;
    for (const auto& [label, node] : root["instruments"].Members()) instruments[label] = ParseInstrument(node, presets);

    const RecipeNode tracks = root["tracks"];
    for (const RecipeNode& t : tracks.Elements()) {
        t.ExpectObject({"instrument", "play", "octave", "bars", "from", "to", "velocity", "gate"});
        MusicTrack track;
        track.label = t["instrument"].String();
        auto it = instruments.find(track.label);
        if (it == instruments.end()) t["instrument"].Fail("no instrument \"" + track.label + "\" in /instruments");
        // Each track gets its own copy of the patch, so the map of instruments is not needed after
        // parsing.
        track.instrument = it->second;
        track.play = t.Choice("play", {"melody", "chords"}, 0) == 0 ? MusicTrack::Play::Melody : MusicTrack::Play::Chords;
        track.octave = t.Integer("octave", 4, 0, 8);
        track.from = t.Integer("from", 0, 0, r.bars - 1);
        // The end bar is exclusive and lies at least one past the start, so a track plays for one
        // bar or more.
        track.to = t.Integer("to", r.bars, track.from + 1, r.bars);
        track.velocity = t.Number("velocity", track.velocity, 0.0, 2.0);
        track.gate = t.Number("gate", track.gate, 0.05, 1.0);
        const RecipeNode bars = t["bars"];
        // An empty list has to be refused, because RenderMusic takes the bar number modulo its
        // length.
        if (!bars.IsArray() || bars.Size() == 0) bars.Fail("expected a list of one or more bars");
        for (const RecipeNode& bar : bars.Elements()) {
            auto tokens = BarTokens(bar, r.StepsPerBar());
            // Every token must mean something now, not fail silently at render time.
            Chord probe{0, {0, 4, 7, 10}};
            for (const std::string& tok : tokens) {
                if (tok == "." || tok == "~") continue;
                auto [core, accent] = SplitAccent(tok);
                (void)accent;
                // The melody test uses the same key and the same stripped token as RenderMusic,
                // which then reads the parsed degree without checking it again.
                const bool ok = track.play == MusicTrack::Play::Melody
                                    ? ParseDegree(core, r.key).has_value()
                                    : (core == "x" || ParseChordTone(core, probe).has_value());
                if (!ok)
                    bar.Fail("unknown step \"" + tok + "\" (" +
                             (track.play == MusicTrack::Play::Melody
                                  ? std::string("a scale degree 1-7 with ' or , for octaves, . rest, ~ hold")
                                  : std::string("x chord, 1 3 5 7 8 9 chord tones with ' or , for octaves, . rest, ~ hold")) +
                             ")");
            }
            track.bars.push_back(std::move(tokens));
        }
        r.tracks.push_back(std::move(track));
    }

    if (root.Has("drums")) {
        const RecipeNode drums = root["drums"];
        drums.ExpectObject({"kit", "bars", "fill", "from", "to"});
        // The whole kit gets its defaults first, so the kit section may name just the drums it
        // changes.
        for (size_t d = 0; d < kDrumCount; ++d) r.kit[d] = DefaultDrum(static_cast<DrumKind>(d));
        if (drums.Has("kit")) {
            for (const auto& [drumName, node] : drums["kit"].Members()) {
                size_t d = 0;
                while (d < kDrumCount && drumName != kDrumNames[d]) ++d;
                // The search ran past the last name, so the drum is unknown; going on would index
                // outside the kit.
                if (d == kDrumCount) node.Fail("unknown drum \"" + drumName + "\"");
                r.kit[d] = ParseDrum(node, static_cast<DrumKind>(d));
            }
        }
        for (const RecipeNode& bar : drums["bars"].Elements()) r.drumBars.push_back(ParseDrumBar(bar, r.StepsPerBar()));
        // An empty list of drum bars is how RenderMusic recognises a tune without drums, so a
        // drums section must supply one.
        if (r.drumBars.empty()) drums["bars"].Fail("expected at least one bar");
        if (drums.Has("fill")) {
            const RecipeNode fill = drums["fill"];
            fill.ExpectObject({"every", "bar"});
            r.hasFill = true;
            // At least 1, since RenderMusic divides by it to find the fill bars.
            r.fillEvery = fill.Integer("every", 4, 1, 64);
            r.fill = ParseDrumBar(fill["bar"], r.StepsPerBar());
        }
        r.drumsFrom = drums.Integer("from", 0, 0, r.bars - 1);
        r.drumsTo = drums.Integer("to", r.bars, r.drumsFrom + 1, r.bars);
    }

    if (root.Has("reverb")) {
        const RecipeNode v = root["reverb"];
        v.ExpectObject({"room", "damp", "width", "level"});
        r.reverbRoom = v.Number("room", r.reverbRoom, 0.0, 1.0);
        r.reverbDamp = v.Number("damp", r.reverbDamp, 0.0, 1.0);
        r.reverbWidth = v.Number("width", r.reverbWidth, 0.0, 1.0);
        r.reverbLevel = v.Number("level", r.reverbLevel, 0.0, 2.0);
    }
    if (root.Has("echo")) {
        const RecipeNode e = root["echo"];
        e.ExpectObject({"beats", "feedback", "level"});
        r.echoBeats = e.Number("beats", r.echoBeats, 0.0625, 4.0);
        // Kept below 1 so that each repeat is weaker than the last and the echo dies away.
        r.echoFeedback = e.Number("feedback", r.echoFeedback, 0.0, 0.9);
        r.echoLevel = e.Number("level", r.echoLevel, 0.0, 2.0);
    }
    return r;
}

// Expects a recipe that ParseMusic has checked: chord lists are not empty, bars have the right
// number of steps and melody tokens are readable.
Stereo RenderMusic(const MusicRecipe& r) {
    // The name and the seed together fix the random sequence. With seed 0 the product is 0 and the
    // name alone decides.
    Rng rng(HashName(r.name) ^ (r.seed * 0x9E3779B97F4A7C15ull));
    const size_t frames = r.Frames();
    const int stepsPerBar = r.StepsPerBar();
    const int totalSteps = r.bars * stepsPerBar;
    const double stepSeconds = r.SecondsPerStep();
    Stereo dry(frames), reverbSend(frames), echoSend(frames);

    // Frame of a step: swing pushes every second step late.
    auto stepFrame = [&](int step, double jitter) {
        double t = step * stepSeconds;
        // Swing is a share of one step: at 0.5 with steps of 0.125 s, step 1 moves from 0.125 s to
        // 0.1875 s.
        if (step % 2 == 1) t += r.swing * stepSeconds;
        // A negative jitter on step 0 gives a start before frame 0, which is why the result is
        // signed.
        return long(std::llround((t + jitter) * kSampleRate));
    };
    auto place = [&](const Mono& voice, long start, double pan, double reverb, double echo) {
        const PanGains g = Pan(pan);
        MixInto(dry, voice, start, g.left, g.right, true);
        // The sends use the panned gains, so a voice feeds the effects from its own side.
        if (reverb > 0.0) MixInto(reverbSend, voice, start, g.left * reverb, g.right * reverb, true);
        if (echo > 0.0) MixInto(echoSend, voice, start, g.left * echo, g.right * echo, true);
    };
    auto chordAt = [&](int step) -> const Chord& {
        // The chord list repeats when it has fewer bars than the tune.
        const auto& inBar = r.chords[size_t(step / stepsPerBar) % r.chords.size()];
        // With two chords in 16 steps, step 7 gives 7 * 2 / 16 = 0 and step 8 gives 1, so the
        // change falls on the half bar.
        const int slot = (step % stepsPerBar) * int(inBar.size()) / stepsPerBar;
        return inBar[size_t(slot)];
    };

    for (const MusicTrack& track : r.tracks) {
        // The track's steps laid end to end over the bars it plays in.
        std::vector<const std::string*> steps(size_t(totalSteps), nullptr);
        for (int bar = track.from; bar < std::min(track.to, r.bars); ++bar) {
            // Counted from the track's own first bar, so its pattern begins at the beginning
            // wherever it enters. Bars outside its range keep null pointers and stay silent.
            const auto& tokens = track.bars[size_t(bar - track.from) % track.bars.size()];
            for (int s = 0; s < stepsPerBar; ++s) steps[size_t(bar * stepsPerBar + s)] = &tokens[size_t(s)];
        }
        // The MIDI number of the tonic in the track's octave: octave 4 with tonic 0 gives 60.
        const double base = 12.0 * (track.octave + 1) + r.key.tonic;
        for (int s = 0; s < totalSteps; ++s) {
            const std::string* tok = steps[size_t(s)];
            // A hold mark reached here was either counted into an earlier note already or has no
            // note to extend.
            if (!tok || *tok == "." || *tok == "~") continue;
            // Counts the step itself and the hold marks after it, across bar lines too. It stops
            // at the end of the loop, so a hold on step 0 does not extend the last note.
            int held = 1;
            while (s + held < totalSteps && steps[size_t(s + held)] && *steps[size_t(s + held)] == "~") ++held;
            auto [core, accent] = SplitAccent(*tok);
            std::vector<double> pitches;
            const Chord& chord = chordAt(s);
            if (track.play == MusicTrack::Play::Melody) {
                pitches.push_back(base + *ParseDegree(core, r.key));
            } else if (core == "x") {
                // The centre lies six semitones above the octave's C, so octave 4 places the chord
                // on notes 60 to 71.
                pitches = Voicing(chord, r.key, 12.0 * (track.octave + 1) + 6.0);
            } else {
                const int rootPc = ((r.key.tonic + chord.root) % 12 + 12) % 12;
                // Single chord tones are built upwards from the root, so they can rise above the
                // octave, unlike the folded full chord.
                pitches.push_back(12.0 * (track.octave + 1) + rootPc + *ParseChordTone(core, chord));
            }
            // The gate shortens the held time: three steps of 0.125 s at 0.8 give 0.3 s. The
            // release comes on top of that.
            const double hold = held * stepSeconds * track.gate;
            const double velocity = std::clamp(track.velocity * accent * (1.0 + 0.06 * rng.Bipolar()), 0.0, 2.0);
            const long start = stepFrame(s, r.humanize * rng.Bipolar());
            for (double p : pitches) {
                // A chord's notes are spread a few milliseconds, like fingers.
                const long spread = pitches.size() > 1 ? long(rng.Uniform() * 0.006 * kSampleRate) : 0;
                // Dividing by the square root keeps a chord about as loud as a single note; with
                // four notes, each gets half the velocity.
                Mono voice = RenderNote(track.instrument, p, velocity / std::sqrt(double(pitches.size())), hold, rng);
                place(voice, start + spread, track.instrument.pan, track.instrument.reverb, track.instrument.echo);
            }
        }
    }

    if (!r.drumBars.empty()) {
        for (int bar = r.drumsFrom; bar < std::min(r.drumsTo, r.bars); ++bar) {
            // The fill takes the last bar of each group: every 4 bars from bar 0 means bars 3, 7
            // and 11. It replaces the pattern bar that would have played there, and the pattern
            // does not wait for it.
            const bool fillHere = r.hasFill && (bar - r.drumsFrom + 1) % r.fillEvery == 0;
            const DrumBar& pattern = fillHere ? r.fill : r.drumBars[size_t(bar - r.drumsFrom) % r.drumBars.size()];
            for (size_t d = 0; d < kDrumCount; ++d) {
                const auto& hits = pattern.hits[d];
                for (int s = 0; s < int(hits.size()); ++s) {
                    const char h = hits[size_t(s)];
                    if (h == '.') continue;
                    const double velocity = (h == 'X' ? 1.2 : h == 'o' ? 0.55 : 0.95) * (1.0 + 0.08 * rng.Bipolar());
                    const DrumPatch& patch = r.kit[d];
                    Mono voice = RenderDrum(static_cast<DrumKind>(d), patch, velocity, rng);
                    // The kick stays on the grid to hold the beat, though swing still moves it.
                    // The other drums wander by half as much as the notes.
                    const double jitter = d == size_t(DrumKind::Kick) ? 0.0 : r.humanize * 0.5 * rng.Bipolar();
                    // Drums can go to the reverb but never to the echo send.
                    place(voice, stepFrame(bar * stepsPerBar + s, jitter), patch.pan, patch.reverb, 0.0);
                }
            }
        }
    }

    // The room and the echo, both run round the loop so their tails cross the seam.
    if (r.echoLevel > 0.0) {
        // The echo time follows the tempo: 0.75 beats at 120 beats per minute is 0.375 s.
        Echo echo(r.echoBeats * 60.0 / r.tempo, r.echoFeedback, 4500.0);
        ProcessAround(echoSend, true, [&](float& l, float& rr) { echo.Process(l, rr, l, rr); });
        for (size_t i = 0; i < frames; ++i) {
            dry.left[i] += float(r.echoLevel) * echoSend.left[i];
            dry.right[i] += float(r.echoLevel) * echoSend.right[i];
            // Part of the echo goes on into the reverb, so the echo has to be finished before the
            // reverb runs. This share does not depend on the echo level.
            reverbSend.left[i] += 0.3f * echoSend.left[i];
            reverbSend.right[i] += 0.3f * echoSend.right[i];
        }
    }
    if (r.reverbLevel > 0.0) {
        Reverb reverb(r.reverbRoom, r.reverbDamp, r.reverbWidth);
        ProcessAround(reverbSend, true, [&](float& l, float& rr) { reverb.Process(l, rr, l, rr); });
        for (size_t i = 0; i < frames; ++i) {
            dry.left[i] += float(r.reverbLevel) * reverbSend.left[i];
            dry.right[i] += float(r.reverbLevel) * reverbSend.right[i];
        }
    }

    // Clear out rumble below the bass.
    Svf lowCutL, lowCutR;
    // The low cut comes after the mix and before the loudness step, so rumble is not counted in
    // the level. Left and right need a filter each, because the state carries over between frames.
    ProcessAround(dry, true, [&](float& l, float& rr) {
        l = float(lowCutL.Process(l, 28.0, 0.7, FilterMode::Highpass));
        rr = float(lowCutR.Process(rr, 28.0, 0.7, FilterMode::Highpass));
    });

    LoudnessTarget target;
    target.rmsDb = -16.0;
    target.windowSeconds = 0.0;  // the whole loop
    // Comes last, since anything added after it would move the loop off its loudness target.
    Normalise(dry, target, true);
    return dry;
}

}  // namespace murkwell::synth
