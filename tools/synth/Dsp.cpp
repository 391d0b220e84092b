/*
 * Generates, shapes and measures sound. Oscillator makes the raw waves, Curve and Adsr give values
 * over time, Svf filters, and Reverb and Echo return only their wet signal, leaving the mix to the
 * caller. Oscillator, Svf, Reverb and Echo carry state from frame to frame, so each stream needs
 * its own object and its frames in order. MixInto adds voices to a stereo bus; Normalise then
 * takes its gain from LoudestWindowRms and limits whatever still passes the ceiling.
 */
#include "Dsp.h"

#include <algorithm>

namespace murkwell::synth {

namespace {

// Correction for a jump of the waveform at phase 0 (poly-BLEP of order 2).
double Blep(double t, double dt) {
    // In the step after the jump the correction climbs from -1 to 0, and in the step before it
    // from 0 to 1. With dt = 0.01, t = 0.005 gives 0.5 + 0.5 - 0.25 - 1 = -0.25. A dt of 0 reaches
    // neither division.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Comb and allpass lengths of the hall, in frames at 44.1 kHz.
constexpr size_t kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr size_t kAllpassLengths[4] = {556, 441, 341, 225};
constexpr size_t kStereoSpread = 23;
constexpr float kReverbInputGain = 0.015f;

}  // namespace

uint64_t HashName(std::string_view text) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    // The cast keeps bytes above 127 from being sign-extended. RenderEffect seeds its random
    // stream from this value, so changing the arithmetic changes every sound that uses randomness.
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

double Oscillator::Next(Wave wave, double hz, double shape, Rng& rng) {
    // A negative pitch, which deep frequency modulation can ask for, becomes 0 and holds the phase
    // still. The upper limit keeps dt below half a cycle, so the two regions in Blep cannot
    // overlap.
    const double dt = std::clamp(hz / kSampleRate, 0.0, 0.49);
    double out = 0.0;
    switch (wave) {
        case Wave::Sine:
            out = std::sin(kTwoPi * _phase);
            break;
        case Wave::Triangle:
            out = 1.0 - 4.0 * std::abs(_phase - 0.5);
            break;
        case Wave::Saw:
            out = 2.0 * _phase - 1.0 - Blep(_phase, dt);
            break;
        case Wave::Square:
        case Wave::Pulse: {
            const double duty = wave == Wave::Square ? 0.5 : std::clamp(shape, 0.02, 0.98);
            out = _phase < duty ? 1.0 : -1.0;
            out += Blep(_phase, dt);
            // The falling edge sits at phase `duty`; shifting moves it to 0, where Blep expects a
            // jump. With duty 0.25, phase 0.26 becomes 0.01.
            double shifted = _phase + 1.0 - duty;
            shifted -= std::floor(shifted);
            out -= Blep(shifted, dt);
            out -= 2.0 * duty - 1.0;  // keep the average at zero
            break;
        }
        case Wave::Noise:
            out = rng.Bipolar();
            break;
        case Wave::Pink: {
            // Sum of first-order filtered white noise, flat to within a dB.
            const double w = rng.Bipolar();
            _pink[0] = 0.99886 * _pink[0] + w * 0.0555179;
            _pink[1] = 0.99332 * _pink[1] + w * 0.0750759;
            _pink[2] = 0.96900 * _pink[2] + w * 0.1538520;
            _pink[3] = 0.86650 * _pink[3] + w * 0.3104856;
            _pink[4] = 0.55000 * _pink[4] + w * 0.5329522;
            _pink[5] = -0.7616 * _pink[5] - w * 0.0168980;
            out = (_pink[0] + _pink[1] + _pink[2] + _pink[3] + _pink[4] + _pink[5] + _pink[6] + w * 0.5362) * 0.2;
            _pink[6] = w * 0.115926;
            break;
        }
        case Wave::Crackle: {
            // Random sparks, each a few milliseconds of noise: crunch, fizz, crumple.
            const double density = std::max(shape, 1.0);
            // At density 300 the chance per frame is 300 / 44100, about one spark in 147 frames. A
            // new spark replaces what is left of the old one.
            if (rng.Uniform() < density / kSampleRate) _spark = rng.Range(0.3, 1.0) * (rng.Uniform() < 0.5 ? -1 : 1);
            _spark *= 0.9850;  // about 1.5 ms to fall by e
            out = _spark * (0.6 + 0.4 * rng.Bipolar());
            break;
        }
    }
    _phase += dt;
    _phase -= std::floor(_phase);
    return out;
}

// Finds the first point later than t and interpolates from the one before it; the early returns
// guarantee that both exist. Where two inner points share a time, the later one counts from that
// moment, which makes a step.
double Curve::At(double t) const {
    if (_points.empty()) return 0.0;
    if (t <= _points.front().first) return _points.front().second;
    if (t >= _points.back().first) return _points.back().second;
    auto it = std::upper_bound(_points.begin(), _points.end(), t,
                               [](double time, const auto& p) { return time < p.first; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const double span = b.first - a.first;
    const double f = span > 0.0 ? (t - a.first) / span : 1.0;
    // Halfway from 200 to 800 this gives 200 * 4^0.5 = 400, where the straight line gives 500. A
    // ratio needs positive values, so other pairs fall back to the line.
    if (_log && a.second > 0.0 && b.second > 0.0) return a.second * std::pow(b.second / a.second, f);
    return a.second + (b.second - a.second) * f;
}

void Curve::Scale(double factor) {
    for (auto& p : _points) p.second *= factor;
}

double Adsr::At(double t, double hold) const {
    auto held = [this](double u) {
        if (u < attack) return attack > 0.0 ? u / attack : 1.0;
        if (decay <= 0.0) return sustain;
        return sustain + (1.0 - sustain) * std::exp(-5.0 * (u - attack) / decay);
    };
    if (t < 0.0) return 0.0;
    if (t < hold) return held(t);
    if (release <= 0.0) return 0.0;
    const double x = (t - hold) / release;
    // The release starts from the level reached at `hold`, so a note let go during its attack
    // falls from there without a jump.
    if (x >= 1.0) return 0.0;
    // Exponential fall, pinned to reach exactly zero at the end.
    return held(hold) * std::exp(-4.0 * x) * (1.0 - x);
}

double Svf::Process(double x, double cutoffHz, double q, FilterMode mode) {
    // The costly tangent is recomputed only when a setting changes. The raw arguments are compared
    // and stored, not the clamped ones.
    if (cutoffHz != _lastCutoff || q != _lastQ) {
        const double fc = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
        const double g = std::tan(kPi * fc / kSampleRate);
        _k = 1.0 / std::max(q, 0.05);
        _a1 = 1.0 / (1.0 + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
        _lastCutoff = cutoffHz;
        _lastQ = q;
    }
    // Both outputs are solved from the old integrator states, which move on only afterwards. The
    // mode merely picks the mix, so it does not affect the state.
    const double v3 = x - _ic2;
    const double v1 = _a1 * _ic1 + _a2 * v3;
    const double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    _ic1 = 2.0 * v1 - _ic1;
    _ic2 = 2.0 * v2 - _ic2;
    switch (mode) {
        case FilterMode::Lowpass: return v2;
        case FilterMode::Highpass: return x - _k * v1 - v2;
        case FilterMode::Bandpass: return v1;
        case FilterMode::Notch: return x - _k * v1;
    }
    return v2;
}

Reverb::Reverb(double room, double damp, double width) {
    room = std::clamp(room, 0.0, 1.0);
    damp = std::clamp(damp, 0.0, 1.0);
    width = std::clamp(width, 0.0, 1.0);
    // Feedback runs from 0.7 to 0.98 and must stay below 1, or the combs would never die away.
    _feedback = static_cast<float>(0.7 + 0.28 * room);
    _damp = static_cast<float>(0.4 * damp);
    _wet1 = static_cast<float>(0.5 + width * 0.5);
    _wet2 = static_cast<float>((1.0 - width) * 0.5);
    for (int side = 0; side < 2; ++side) {
        const size_t spread = side == 0 ? 0 : kStereoSpread;
        for (int i = 0; i < 8; ++i) _combs[side][i].buffer.assign(kCombLengths[i] + spread, 0.0f);
        for (int i = 0; i < 4; ++i) _allpasses[side][i].buffer.assign(kAllpassLengths[i] + spread, 0.0f);
    }
}

// The delayed frame goes out as it is; only the part fed back passes the one-pole lowpass in
// `store`, so high frequencies fade faster with each trip.
float Reverb::CombStep(Comb& c, float x) const {
    const float out = c.buffer[c.pos];
    c.store = out * (1.0f - _damp) + c.store * _damp;
    c.buffer[c.pos] = x + c.store * _feedback;
    if (++c.pos == c.buffer.size()) c.pos = 0;
    return out;
}

float Reverb::AllpassStep(Allpass& a, float x) {
    const float held = a.buffer[a.pos];
    a.buffer[a.pos] = x + held * 0.5f;
    if (++a.pos == a.buffer.size()) a.pos = 0;
    return held - x;
}

void Reverb::Process(float inL, float inR, float& outL, float& outR) {
    const float input = (inL + inR) * kReverbInputGain;
    float sum[2] = {0.0f, 0.0f};
    for (int side = 0; side < 2; ++side) {
        for (auto& comb : _combs[side]) sum[side] += CombStep(comb, input);
        for (auto& ap : _allpasses[side]) sum[side] = AllpassStep(ap, sum[side]);
    }
    outL = sum[0] * _wet1 + sum[1] * _wet2;
    outR = sum[1] * _wet1 + sum[0] * _wet2;
}

// At least one frame is needed because Process reads before it writes. `_r` can take its size from
// `_l` only because `_l` is declared first.
Echo::Echo(double seconds, double feedback, double toneHz)
    : _l(std::max<size_t>(1, SecondsToFrames(seconds)), 0.0f),
      _r(_l.size(), 0.0f),
      _feedback(std::clamp(feedback, 0.0, 0.95)),
      _toneHz(toneHz) {}

void Echo::Process(float inL, float inR, float& outL, float& outR) {
    // Both lines are read before either is overwritten. With feedback 0.5 and the filters ignored,
    // the repeats come at 1 on the left, 0.5 on the right, then 0.25 on the left.
    const float l = _l[_pos], r = _r[_pos];
    // The dry signal enters on the left; each repeat crosses to the other side.
    _l[_pos] = static_cast<float>((inL + inR) * 0.5f + _feedback * _toneR.Process(r, _toneHz, 0.7, FilterMode::Lowpass));
    _r[_pos] = static_cast<float>(_feedback * _toneL.Process(l, _toneHz, 0.7, FilterMode::Lowpass));
    if (++_pos == _l.size()) _pos = 0;
    outL = l;
    outR = r;
}

void MixInto(Stereo& bus, const Mono& voice, long start, double gainL, double gainR, bool wrap) {
    const long n = static_cast<long>(bus.frames());
    if (n == 0) return;
    const float gl = static_cast<float>(gainL), gr = static_cast<float>(gainR);
    for (size_t i = 0; i < voice.size(); ++i) {
        long idx = start + static_cast<long>(i);
        if (wrap) {
            // The remainder keeps the sign of the dividend: with n = 10, -3 stays -3 and needs n
            // added to become 7. A voice longer than the loop wraps again and adds onto itself.
            idx %= n;
            if (idx < 0) idx += n;
        } else if (idx < 0 || idx >= n) {
            continue;
        }
        bus.left[static_cast<size_t>(idx)] += voice[i] * gl;
        bus.right[static_cast<size_t>(idx)] += voice[i] * gr;
    }
}

double PeakOf(const Stereo& buffer) {
    double peak = 0.0;
    for (size_t i = 0; i < buffer.frames(); ++i)
        peak = std::max({peak, std::abs(double(buffer.left[i])), std::abs(double(buffer.right[i]))});
    return peak;
}

// Slides the window one frame at a time, adding the power that enters and removing the power that
// leaves. A window of 0, or one as long as the sound, measures the whole buffer.
double LoudestWindowRms(const Stereo& buffer, double windowSeconds, bool looped) {
    const size_t n = buffer.frames();
    if (n == 0) return 0.0;
    auto power = [&](size_t i) {
        const double l = buffer.left[i % n], r = buffer.right[i % n];
        return 0.5 * (l * l + r * r);
    };
    size_t window = SecondsToFrames(windowSeconds);
    if (window == 0 || window >= n) {
        double sum = 0.0;
        for (size_t i = 0; i < n; ++i) sum += power(i);
        return std::sqrt(sum / static_cast<double>(n));
    }
    // With n = 10 and a window of 4, a one-shot has starts 0 to 6; a loop has all ten, start 9
    // covering frames 9, 0, 1 and 2.
    const size_t last = looped ? n : n - window + 1;
    double sum = 0.0;
    for (size_t i = 0; i < window; ++i) sum += power(i);
    double best = sum;
    for (size_t start = 1; start < last; ++start) {
        sum += power(start + window - 1) - power(start - 1);
        best = std::max(best, sum);
    }
    return std::sqrt(std::max(best, 0.0) / static_cast<double>(window));
}

double Normalise(Stereo& buffer, const LoudnessTarget& target, bool looped) {
    const size_t n = buffer.frames();
    const double rms = LoudestWindowRms(buffer, target.windowSeconds, looped);
    if (n == 0 || rms <= 1e-9) return 0.0;
    // An RMS of 0.05 and a target of -13 dB give 0.224 / 0.05, a gain of about 4.5. Limiting comes
    // after this, so a heavily limited sound can end below its target.
    const double gain = DbToGain(target.rmsDb) / rms;
    for (size_t i = 0; i < n; ++i) {
        buffer.left[i] = static_cast<float>(buffer.left[i] * gain);
        buffer.right[i] = static_cast<float>(buffer.right[i] * gain);
    }

    const double ceiling = DbToGain(target.ceilingDb);
    if (PeakOf(buffer) <= ceiling) return GainToDb(gain);

    // Gain each frame needs, then the least of it over the next `look` frames.
    const size_t look = std::min<size_t>(n, 132);  // 3 ms
    auto at = [&](long i) -> size_t {
        if (looped) return static_cast<size_t>(((i % long(n)) + long(n)) % long(n));
        return static_cast<size_t>(std::clamp(i, 0L, long(n) - 1));
    };
    std::vector<double> ahead(n, 1.0);
    for (size_t k = 0; k < n; ++k) {
        const double peak = std::max(std::abs(double(buffer.left[k])), std::abs(double(buffer.right[k])));
        if (peak <= ceiling) continue;
        // A peak of 1.2 under a ceiling of 0.9 needs a gain of 0.75. It is written to the peak's
        // own frame and the `look - 1` frames before it, so the gain can fall in time.
        const double need = ceiling / peak;
        for (size_t j = 0; j < look; ++j) {
            const long idx = long(k) - long(j);
            if (!looped && idx < 0) break;
            double& slot = ahead[at(idx)];
            slot = std::min(slot, need);
        }
    }
    // Slow recovery (about 80 ms back to unity), going round twice in a loop.
    const double recover = 1.0 / (0.08 * kSampleRate);
    std::vector<double> held(n, 1.0);
    double level = 1.0;
    // The first pass of a loop only carries the end level round to the start; the second is
    // stored. The level drops at once but rises by 1/3528 a frame, so a dip to 0.5 recovers in
    // 1764 frames, 40 ms.
    for (int pass = looped ? 0 : 1; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            level = std::min(ahead[i], level + recover);
            if (pass == 1) held[i] = level;
        }
    }
    // A running mean over the look-ahead smooths the attack; every frame it
    // covers was looking ahead at this one, so the mean never exceeds the need.
    // Before the start of a one-shot, the first frame's gain stands in.
    auto heldAt = [&](long i) { return looped || i >= 0 ? held[at(i)] : held[0]; };
    double sum = 0.0;
    for (size_t j = 1; j <= look; ++j) sum += heldAt(-long(j));
    for (size_t i = 0; i < n; ++i) {
        // Adding frame i and dropping frame i - look keeps the mean over i and the `look - 1`
        // frames before it.
        sum += held[i] - heldAt(long(i) - long(look));
        const double g = std::min(1.0, sum / double(look));
        // The running sum gathers rounding error, so a last clamp catches any tiny overshoot.
        const auto clampToCeiling = [ceiling](double v) { return static_cast<float>(std::clamp(v, -ceiling, ceiling)); };
        buffer.left[i] = clampToCeiling(buffer.left[i] * g);
        buffer.right[i] = clampToCeiling(buffer.right[i] * g);
    }
    return GainToDb(gain);
}

}  // namespace murkwell::synth
