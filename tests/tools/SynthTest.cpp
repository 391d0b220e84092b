// The sound synthesiser as the build uses it: every sound the game names is
// generated, effects are clean 16-bit mono, loops run round without a click,
// and a faulty recipe stops the build with its file and JSON path.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/AudiosName.h"

namespace fs = std::filesystem;

namespace {

// The three paths are built from macros that the build defines, so the tests run the built tool,
// read the recipes from the assets folder and inspect the sounds already generated.
const fs::path kSynth = fs::path(MURKWELL_BINARY_DIR) / "tools" / "synth" / "murkwell_synth";
const fs::path kRecipes = fs::path(MURKWELL_ASSETS_DIR) / "sounds";
const fs::path kAudios = fs::path(MURKWELL_GENERATED_DIR) / "Audios";

// The status stays -1 when the tool could not be started or did not exit normally, so a test that
// expects 0 or 1 fails in those cases too.
struct SynthRun {
    int status = -1;
    std::string output;
};

// The command goes through the shell and args is pasted in as it stands, so callers must quote
// paths themselves, as Scratch::Dir() and Scratch::Out() do. Folding stderr into stdout lets a
// test find a message whichever stream carried it.
SynthRun RunSynth(const std::string& args) {
    const std::string command = "\"" + kSynth.string() + "\" " + args + " 2>&1";
    SynthRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> chunk{};
    // The pipe is read to its end before pclose, because a tool that still had output to write
    // could otherwise block on a full pipe or be cut off.
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.output.append(chunk.data(), n);
    // pclose waits for the child and returns a wait status, not the exit code, so it has to be
    // unpacked. A child ended by a signal counts as -1.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A Wav with zero channels and no samples is what ReadWav returns for a file that is absent or is
// not RIFF/WAVE.
struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;  // interleaved
    // A frame is one sample for each channel, so 882000 stereo samples are 441000 frames. The
    // check for zero channels keeps an unread file from dividing by zero.
    size_t Frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// Reads a little-endian number of up to four bytes. The bytes 44 AC 00 00 (hex) give 68 + 172 *
// 256 = 44100. There is no bounds check here, so the caller must know that at + bytes lies within
// b.
uint32_t Le(const std::vector<unsigned char>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(b[at + size_t(i)]) << (8 * i);
    return v;
}

// Walks the chunk list instead of assuming that the samples start at a fixed offset, so extra
// chunks before or after the data are stepped over.
Wav ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    // A file that cannot be opened reads as empty and ends here as well. 44 bytes is the smallest
    // plain PCM file: 12 of RIFF header, 24 of format chunk and 8 of data chunk header.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return wav;
    for (size_t pos = 12; pos + 8 <= b.size();) {
        const uint32_t size = Le(b, pos + 4, 4);
        if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
            // Offsets count from the start of the chunk: 8 bytes of name and size, a 2-byte format
            // tag, then channels at 10 and rate at 12. Byte rate and block size follow, which puts
            // the bit depth at 22.
            wav.channels = int(Le(b, pos + 10, 2));
            wav.rate = int(Le(b, pos + 12, 4));
            wav.bits = int(Le(b, pos + 22, 2));
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            // The loop stops at the chunk's stated size or at the end of the file, whichever comes
            // first, so a size that is too large does not read past the buffer. An odd last byte
            // is dropped.
            for (size_t i = 0; i + 1 < size && pos + 8 + i + 1 < b.size(); i += 2)
                wav.samples.push_back(static_cast<int16_t>(Le(b, pos + 8 + i, 2)));
        }
        // RIFF chunks are padded to an even length and the size leaves out the pad byte: a chunk
        // of size 5 takes 8 + 5 + 1 = 14 bytes. Without the pad the next chunk name would be read
        // one byte early.
        pos += 8 + size + (size & 1);
    }
    return wav;
}

// Samples are widened to int before abs, so -32768 gives 32768, which does not fit in 16 bits. A
// Wav without samples has peak 0.
int Peak(const Wav& wav) {
    int peak = 0;
    for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// The step from the last frame back to the first, against the 99th percentile
// of the steps between neighbouring frames inside the loop.
std::pair<int, int> SeamAndTypicalStep(const Wav& wav) {
    // Needs at least two frames: with none, frames - 1 wraps round, and with one, there are no
    // steps to take a percentile of.
    const size_t frames = wav.Frames(), ch = size_t(wav.channels);
    auto at = [&](size_t frame, size_t c) { return int(wav.samples[frame * ch + c]); };
    std::vector<int> steps;
    // The seam is the worst of the channels, since a click in one of them is enough to be heard.
    int seam = 0;
    for (size_t c = 0; c < ch; ++c) {
        seam = std::max(seam, std::abs(at(frames - 1, c) - at(0, c)));
        for (size_t i = 1; i < frames; ++i) steps.push_back(std::abs(at(i, c) - at(i - 1, c)));
    }
    // nth_element puts just the wanted element in its sorted place, which is cheaper than a full
    // sort: with 1000 steps that is index 990. Using the 99th percentile instead of the maximum
    // keeps one sharp jump inside the sound from excusing a bad seam.
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
    return {seam, steps[steps.size() * 99 / 100]};
}

// A folder of recipes made for one test, with the shared instrument presets.
class Scratch {
public:
    // The random suffix keeps tests that run at the same time out of each other's folders.
    // Creating "out" also creates its parent, so this must come before the presets are copied in.
    Scratch() {
        std::random_device seed;
        _dir = fs::temp_directory_path() / ("murkwell-synth-" + std::to_string(seed()));
        fs::create_directories(_dir / "out");
        fs::copy_file(kRecipes / "instruments.json", _dir / "instruments.json");
    }
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the whole test program.
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tool is started.
    void Write(const std::string& file, const std::string& text) const { std::ofstream(_dir / file) << text; }
    fs::path Path(const std::string& file) const { return _dir / file; }
    // Dir() and Out() come back in quotes for the command line of RunSynth, whereas Path() and
    // OutPath() are plain paths for file calls in the test.
    std::string Dir() const { return "\"" + _dir.string() + "\""; }
    std::string Out() const { return "\"" + (_dir / "out").string() + "\""; }
    fs::path OutPath(const std::string& file) const { return _dir / "out" / file; }

private:
    fs::path _dir;
};

std::vector<std::string> EveryGameSound() {
    std::vector<std::string> names(murkwell::AudiosName::All.begin(), murkwell::AudiosName::All.end());
    names.push_back("SE_DoubleFrenzy");  // named only by the resource catalogue
    names.push_back("SE_FeedingFrenzy");
    return names;
}

}  // namespace

TEST(SynthOutput, EverySoundOfTheGameIsGeneratedAndClean) {
    for (const std::string& name : EveryGameSound()) {
        SCOPED_TRACE(name);
        if (name.rfind("Music_", 0) == 0) {
            std::ifstream in(kAudios / (name + ".ogg"), std::ios::binary);
            // The buffer starts as zeros, so a file that is absent or too short compares unequal
            // to "OggS" instead of leaving stray bytes to compare.
            char magic[4] = {};
            in.read(magic, 4);
            EXPECT_EQ(std::string(magic, 4), "OggS");
            continue;
        }
        const Wav wav = ReadWav(kAudios / (name + ".wav"));
        // This one is an ASSERT because an unreadable file has zero channels, and the checks below
        // would then only repeat the failure.
        ASSERT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.bits, 16);
        const int peak = Peak(wav);
        // 29500 / 32768 is about 0.90, and 20 * log10(0.90) is about -0.9 dB.
        EXPECT_LT(peak, 29500) << "above -0.9 dBFS: no headroom left";
        EXPECT_GT(peak, 4000) << "far too quiet to have been normalised";
        EXPECT_GT(wav.Frames(), 441u) << "shorter than 10 ms";
    }
}

TEST(SynthOutput, LoopedEffectsRunFromTheirLastSampleIntoTheirFirst) {
    // The effects the game plays looped, and the reel that is written to loop.
    for (const char* name : {"SE_WaterFlow", "SE_FuryStart", "SE_LureReelLoop"}) {
        SCOPED_TRACE(name);
        const Wav wav = ReadWav(kAudios / (std::string(name) + ".wav"));
        // More than one second at 44100 Hz, which also guarantees SeamAndTypicalStep the
        // neighbouring frames it needs.
        ASSERT_GT(wav.Frames(), 44100u);
        const auto [seam, typical] = SeamAndTypicalStep(wav);
        // Played in a loop, the last frame runs straight into the first, so that step may be no
        // larger than the steps the sound makes by itself.
        EXPECT_LE(seam, typical);
    }
}

TEST(SynthTool, MusicIsWholeBarsAndItsTailWrapsOntoTheStart) {
    // Ten bars at 120 beats per minute, a slow pad chord struck at every bar
    // and a long room: the end of the last bar is still ringing at the seam.
    Scratch scratch;
    scratch.Write("Music_1.json", R"({
      "kind": "music", "tempo": 120, "bars": 10, "key": "C major", "chords": ["I", "IV"],
      "instruments": {"pad": {"preset": "warm_pad", "attack": 0.4, "release": 1.5, "reverb": 1.0}},
      "tracks": [{"instrument": "pad", "play": "chords", "octave": 4,
                  "bars": ["x ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~"]}],
      "reverb": {"room": 0.9, "level": 0.6}
    })");
    // Music is otherwise written as Ogg; asking for WAV lets ReadWav get at the samples without a
    // decoder.
    const SynthRun run = RunSynth("--recipes " + scratch.Dir() + " --out " + scratch.Out() + " --only Music_1 --music-as-wav");
    ASSERT_EQ(run.status, 0) << run.output;
    const Wav wav = ReadWav(scratch.OutPath("Music_1.wav"));
    ASSERT_EQ(wav.channels, 2);
    // At 120 beats per minute a bar of four beats lasts 2 s, so ten bars are 20 s or 882000
    // frames. A tail appended after the last bar instead of wrapped would make the file longer.
    EXPECT_EQ(wav.Frames(), 10u * 2u * 44100u);

    const auto [seam, typical] = SeamAndTypicalStep(wav);
    EXPECT_LE(seam, typical);
    // The first chord only starts to swell at frame 0; what sounds there is the
    // last bar's release and the room, brought round from the end.
    double sum = 0.0;
    // The root mean square of the first 10 ms: 441 frames of two interleaved channels, hence 882
    // samples.
    for (size_t i = 0; i < 441 * 2; ++i) sum += double(wav.samples[i]) * wav.samples[i];
    EXPECT_GT(std::sqrt(sum / (441 * 2)), 300.0);
    EXPECT_LT(Peak(wav), 29500);
}

TEST(SynthTool, FaultyRecipeIsReportedWithFileAndPathAndWritesNothing) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // The expected paths count from zero: /layers/0/pitch/1/0 is the time of the second pitch
    // point, 0, which comes after 0.1. Entries that end in a colon pin down the place but leave
    // the wording free. In the last one, 4 bars of 2 s make the 8 s in the message.
    const Case cases[] = {
        {"SE_Button.json", R"({"kind": "effect", "layers": [{"wave": "sqare", "length": 0.1}]})",
         "SE_Button.json: at /layers/0/wave: unknown value \"sqare\""},
        {"SE_Button.json", R"({"kind": "effect", "layers": [{"wave": "sine", "length": 0.1, "pitch": [[0.1, 400], [0, 800]]}]})",
         "SE_Button.json: at /layers/0/pitch/1/0: times must not go backwards"},
        {"SE_Button.json", R"({"kind": "effect", "layers": [{"wave": "sine"}]})", "SE_Button.json: at /layers/0: missing \"length\""},
        {"SE_Button.json", R"({"kind": "effect", "layers": [{"wave": "sine", "length": 0.1, "gain": 3}]})",
         "SE_Button.json: at /layers/0/gain: unknown member"},
        {"SE_Button.json", R"({"kind": "effect", "layers": [)", "SE_Button.json: not valid JSON"},
        {"SE_Button.json", R"({"kind": "music", "tempo": 120, "bars": 16})", "SE_Button.json: at /kind:"},
        {"Music_1.json",
         R"({"kind": "music", "tempo": 120, "bars": 16, "key": "C major", "chords": ["I"],
             "instruments": {"a": {"preset": "harpp"}}, "tracks": []})",
         "Music_1.json: at /instruments/a/preset: unknown preset \"harpp\""},
        {"Music_1.json",
         R"({"kind": "music", "tempo": 120, "bars": 16, "key": "C major", "chords": ["I"],
             "instruments": {"a": {"preset": "harp"}},
             "tracks": [{"instrument": "a", "bars": ["1 . . . . . . . . . . . . . . .", "1 . 3 ."]}]})",
         "Music_1.json: at /tracks/0/bars/1: has 4 steps; a bar here has 16"},
        {"Music_1.json",
         R"({"kind": "music", "tempo": 120, "bars": 16, "key": "C major", "chords": ["I", "IX"],
             "instruments": {}, "tracks": []})",
         "Music_1.json: at /chords/1:"},
        {"Music_1.json",
         R"({"kind": "music", "tempo": 120, "bars": 4, "key": "C major", "chords": ["I"], "instruments": {}, "tracks": []})",
         "Music_1.json: at /bars: 4 bars at 120 beats per minute last 8 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Scratch scratch;
        scratch.Write(c.file, c.text);
        const std::string name = fs::path(c.file).stem().string();
        const std::string out = name.rfind("Music_", 0) == 0 ? name + ".ogg" : name + ".wav";
        // An older output is put in place first, so the test can tell a run that wrote nothing
        // from one that replaced, emptied or deleted the file.
        std::ofstream(scratch.OutPath(out)) << "made by an earlier build";

        const SynthRun run = RunSynth("--recipes " + scratch.Dir() + " --out " + scratch.Out() + " --only " + name);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
        // A deleted file would read as empty text here, so the comparison below catches that as
        // well.
        std::ifstream kept(scratch.OutPath(out));
        std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "made by an earlier build");
    }
}

TEST(SynthTool, CheckNamesEveryMissingRecipe) {
    Scratch scratch;
    for (const std::string& name : EveryGameSound())
        if (name != "SE_Eat_Big" && name != "Music_mermaid")
            fs::copy_file(kRecipes / (name + ".json"), scratch.Path(name + ".json"));
    // The recipe itself is well formed, so its name is the one thing to complain about. Two
    // recipes left out and one unknown name make the 3 problems expected below.
    scratch.Write("SE_Eat_Bigg.json", R"({"kind": "effect", "layers": [{"wave": "sine", "length": 0.1}]})");

    const SynthRun run = RunSynth("--recipes " + scratch.Dir() + " --check");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("SE_Eat_Big.json: missing recipe for effect SE_Eat_Big"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Music_mermaid.json: missing recipe for music Music_mermaid"), std::string::npos);
    EXPECT_NE(run.output.find("SE_Eat_Bigg.json: \"SE_Eat_Bigg\" is not a sound name of the game"), std::string::npos);
    EXPECT_NE(run.output.find("3 problem(s)"), std::string::npos);
}

TEST(SynthTool, TheSmallerSetHasOggEffectsAndLighterMusic) {
    // The set the browser build downloads, against the desktop's, from the same recipes.
    Scratch scratch;
    for (const char* name : {"SE_Mine_Explode", "Music_1"})
        fs::copy_file(kRecipes / (std::string(name) + ".json"), scratch.Path(std::string(name) + ".json"));
    const std::string small = "\"" + scratch.Path("small").string() + "\"";
    const std::string only = " --only SE_Mine_Explode Music_1";
    const SynthRun desktop = RunSynth("--recipes " + scratch.Dir() + " --out " + scratch.Out() + only);
    ASSERT_EQ(desktop.status, 0) << desktop.output;
    const SynthRun run = RunSynth("--recipes " + scratch.Dir() + " --out " + small + only + " --effects-as-ogg --music-quality 0.1");
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_FALSE(fs::exists(scratch.Path("small/SE_Mine_Explode.wav")));
    std::ifstream in(scratch.Path("small/SE_Mine_Explode.ogg"), std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first page holds only the identification header: 27 bytes of page, one of segments.
    ASSERT_GT(b.size(), 44u);
    // After the 28 bytes of page header comes a type byte, so "vorbis" sits at 29 to 34. A 4-byte
    // version follows, then the channel count at 39 and the rate at 40 to 43. The size check above
    // covers these reads.
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OggS");
    EXPECT_EQ(std::string(b.begin() + 29, b.begin() + 35), "vorbis");
    EXPECT_EQ(b[39], 1) << "channels";
    EXPECT_EQ(Le(b, 40, 4), 44100u);
    EXPECT_LT(b.size() * 4, fs::file_size(scratch.OutPath("SE_Mine_Explode.wav")));

    // Whole-number form of "less than three quarters of the desktop file"; the effect above must
    // be under a quarter of its WAV.
    EXPECT_LT(fs::file_size(scratch.Path("small/Music_1.ogg")) * 4, fs::file_size(scratch.OutPath("Music_1.ogg")) * 3);
    // A quality of 2 must be refused; which non-zero status it gives is left open.
    EXPECT_NE(RunSynth("--recipes " + scratch.Dir() + " --out " + small + only + " --music-quality 2").status, 0);
}
