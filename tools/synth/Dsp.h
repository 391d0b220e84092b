// Building blocks of the synthesiser: noise, oscillators, envelopes, filters,
// reverb and delay. Everything runs at one fixed rate and in doubles; buffers
// are floats.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace murkwell::synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Mono = std::vector<float>;

struct Stereo {
    Mono left;
    Mono right;
    explicit Stereo(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
};

inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double GainToDb(double gain) { return 20.0 * std::log10(std::max(gain, 1e-12)); }
inline double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline size_t SecondsToFrames(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<size_t>(std::llround(seconds * kSampleRate));
}

// Small, fast and the same on every machine, so a recipe always renders alike.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed ^ 0x9E3779B97F4A7C15ull) { Next(); }
    uint64_t Next() {
        uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Bipolar() { return Uniform() * 2.0 - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint64_t _state;
};

uint64_t HashName(std::string_view text);

enum class Wave { Sine, Triangle, Square, Saw, Pulse, Noise, Pink, Crackle };

// One oscillator of any shape. Square, saw and pulse are smoothed at their
// jumps (poly-BLEP) so high notes do not fold back into hiss.
class Oscillator {
public:
    void SetPhase(double phase) { _phase = phase - std::floor(phase); }
    // `shape` is the duty cycle for Pulse and the spark density per second for Crackle.
    double Next(Wave wave, double hz, double shape, Rng& rng);

private:
    double _phase = 0.0;
    double _tri = 0.0;
    double _pink[7] = {0, 0, 0, 0, 0, 0, 0};
    double _spark = 0.0;
};

// A curve through (time, value) points, held flat past both ends. With
// `logarithmic` the values are joined along a ratio (for pitch and cutoff).
class Curve {
public:
    Curve() = default;
    explicit Curve(double constant) : _points{{0.0, constant}} {}
    explicit Curve(std::vector<std::pair<double, double>> points, bool logarithmic = false)
        : _points(std::move(points)), _log(logarithmic) {}
    double At(double t) const;
    double EndTime() const { return _points.empty() ? 0.0 : _points.back().first; }
    bool Empty() const { return _points.empty(); }
    void Scale(double factor);

private:
    std::vector<std::pair<double, double>> _points;
    bool _log = false;
};

// Attack / decay / sustain / release. The decay and release fall along an
// exponential that reaches the target in the given time.
struct Adsr {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.1;
    // Level at time t of a note held for `hold` seconds; past hold + release it is 0.
    double At(double t, double hold) const;
    double Length(double hold) const { return hold + release; }
};

enum class FilterMode { Lowpass, Highpass, Bandpass, Notch };

// State-variable filter in trapezoidal form: stays well behaved under fast
// cutoff sweeps, which the effects lean on.
class Svf {
public:
    double Process(double x, double cutoffHz, double q, FilterMode mode);
    void Reset() { _ic1 = _ic2 = 0.0; }

private:
    double _ic1 = 0.0, _ic2 = 0.0;
    double _lastCutoff = -1.0, _lastQ = -1.0;
    double _a1 = 0.0, _a2 = 0.0, _a3 = 0.0, _k = 1.0;
};

// Schroeder-style hall: eight damped combs and four allpasses per side, the
// right side tuned a little apart for width.
class Reverb {
public:
    Reverb(double room, double damp, double width);
    void Process(float inL, float inR, float& outL, float& outR);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t pos = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> buffer;
        size_t pos = 0;
    };
    float CombStep(Comb& c, float x) const;
    static float AllpassStep(Allpass& a, float x);

    Comb _combs[2][8];
    Allpass _allpasses[2][4];
    float _feedback;
    float _damp;
    float _wet1, _wet2;
};

// Stereo echo with cross feedback (ping-pong) and a darkening filter in the loop.
class Echo {
public:
    Echo(double seconds, double feedback, double toneHz);
    void Process(float inL, float inR, float& outL, float& outR);

private:
    std::vector<float> _l, _r;
    size_t _pos = 0;
    double _feedback;
    Svf _toneL, _toneR;
    double _toneHz;
};

// Runs a stateful per-frame process over a loop twice and keeps the second
// pass, so the state at the first frame is the state the last frame leaves:
// reverb tails and filter memories cross the seam as if the loop never ended.
template <typename Step>
void ProcessAround(Stereo& buffer, bool looped, Step step) {
    const size_t n = buffer.frames();
    if (looped) {
        for (size_t i = 0; i < n; ++i) {
            float l = buffer.left[i], r = buffer.right[i];
            step(l, r);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        float l = buffer.left[i], r = buffer.right[i];
        step(l, r);
        buffer.left[i] = l;
        buffer.right[i] = r;
    }
}

// Adds `voice` into `bus` from frame `start` on with a gain per side. In a loop,
// frames past the end wrap onto the beginning.
void MixInto(Stereo& bus, const Mono& voice, long start, double gainL, double gainR, bool wrap);

struct LoudnessTarget {
    double rmsDb = -16.0;     // level the loudest stretch should reach
    double windowSeconds = 0.4;
    double ceilingDb = -1.0;  // no sample goes above this
};

// Brings a finished sound to its target loudness. Peaks that would pass the
// ceiling are caught by a look-ahead limiter (wrapping round in a loop) rather
// than turning the whole sound down. Returns the applied gain in dB.
double Normalise(Stereo& buffer, const LoudnessTarget& target, bool looped);

// Loudness measures used by the normaliser and the checks.
double PeakOf(const Stereo& buffer);
double LoudestWindowRms(const Stereo& buffer, double windowSeconds, bool looped);

}  // namespace murkwell::synth
