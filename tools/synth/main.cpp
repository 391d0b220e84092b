// murkwell_synth: renders the game's sound effects and music from the recipes
// in assets/sounds into WAV (effects) and Ogg Vorbis (music) files.
//
//   murkwell_synth --recipes assets/sounds --out build/generated/Audios
//   murkwell_synth --recipes assets/sounds --check     (parse everything, render nothing)
//   murkwell_synth --recipes assets/sounds --list      (what each name is and how long)
//   murkwell_synth --recipes assets/sounds --out build/web-audios/Audios --effects-as-ogg --music-quality 0.1
//                                                       (the smaller set a page downloads)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

#include <CLI/CLI.hpp>

#include "AudioFile.h"
#include "Catalogue.h"
#include "Effect.h"
#include "Music.h"

namespace fs = std::filesystem;
using namespace murkwell::synth;

namespace {

// Lives in the recipe folder beside the sounds, so main loads it on its own and leaves it out of
// the list of recipes.
constexpr const char* kPresetFile = "instruments.json";
constexpr double kMusicQuality = 0.5;
// Effects as Ogg Vorbis: short mono sounds, where this quality is still indistinguishable from
// the WAV while a tenth of its size.
constexpr double kEffectQuality = 0.4;

// How the finished sounds are written.
struct Formats {
    bool musicAsWav = false;
    bool effectsAsOgg = false;
    double musicQuality = kMusicQuality;
};

// One parsed sound. Which alternative `body` holds is the only record of its kind, and an
// untouched Recipe holds an effect because that alternative comes first.
struct Recipe {
    std::string name;
    std::string file;
    std::variant<EffectRecipe, MusicRecipe> body;
    bool IsMusic() const { return std::holds_alternative<MusicRecipe>(body); }
};

// What Render reports about one written sound. Worker threads fill these in, and main judges and
// prints them once all workers are done.
struct Outcome {
    std::string name;
    std::string path;
    double seconds = 0.0;
    double peakDb = 0.0;
    double rmsDb = 0.0;
    double seamRank = 0.0;  // how the step from the last frame to the first ranks among all steps
    bool looped = false;
};

// The JSON lives only as long as this call and the nodes point into it, so the parsed recipe must
// not keep a node.
Recipe ParseRecipe(const fs::path& file, const PresetBook& presets) {
    Recipe r;
    r.name = file.stem().string();
    r.file = file.string();
    const nlohmann::json json = RecipeNode::Load(r.file);
    const RecipeNode root(json, r.file);
    if (!root.IsObject()) root.Fail("a recipe is a JSON object");
    // 0 is an effect and 1 is music, following the order of the list.
    const size_t kind = root["kind"].Choice({"effect", "music"});
    // The file name and the "kind" member must agree in both directions. The fault is reported at
    // the member, with the wording chosen by the name.
    if ((kind == 1) != IsMusicName(r.name))
        root["kind"].Fail(IsMusicName(r.name) ? "a \"Music_\" name must be \"music\""
                                              : "only \"Music_\" names can be \"music\"");
    if (kind == 0) r.body = ParseEffect(root, r.name, presets);
    else r.body = ParseMusic(root, r.name, presets);
    return r;
}

// The larger of the two channels' steps from the last frame back to the first, which is the step
// heard each time a loop repeats.
double SeamJump(const Stereo& audio) {
    if (audio.frames() < 2) return 0.0;
    const size_t last = audio.frames() - 1;
    return std::max(std::abs(audio.left[last] - audio.left[0]), std::abs(audio.right[last] - audio.right[0]));
}

// Share of the steps between neighbouring frames inside the sound that are
// smaller than `jump`: a seam that clicks stands out beyond all of them.
double JumpRank(const Stereo& audio, double jump) {
    if (audio.frames() < 2) return 0.0;
    size_t below = 0;
    for (size_t i = 1; i < audio.frames(); ++i) {
        // Measured like SeamJump, as the larger of both channels, so that the two can be compared.
        const double step = std::max(std::abs(audio.left[i] - audio.left[i - 1]), std::abs(audio.right[i] - audio.right[i - 1]));
        // The comparison is strict. With five frames there are four steps: a jump beyond all of
        // them ranks 4 / 4 = 1.0, while one that only equals the largest ranks at most 0.75. In
        // silence nothing is below the jump and the rank is 0.
        if (step < jump) ++below;
    }
    return double(below) / double(audio.frames() - 1);
}

// Runs on several threads at once. It works on its own locals and on a path built from the
// recipe's name, which is unique in main's map, so no two calls write the same file.
Outcome Render(const Recipe& recipe, const fs::path& outDir, const Formats& formats) {
    Outcome o;
    o.name = recipe.name;
    Stereo audio(0);
    int channels = 1;
    if (const auto* effect = std::get_if<EffectRecipe>(&recipe.body)) {
        audio.left = RenderEffect(*effect);
        // An effect is mono. The copy gives the stereo measurements below two equal channels,
        // while the writers are told to write one.
        audio.right = audio.left;
        o.looped = effect->loop;
        o.path = (outDir / (recipe.name + (formats.effectsAsOgg ? ".ogg" : ".wav"))).string();
        if (formats.effectsAsOgg) WriteOgg(o.path, audio, 1, kEffectQuality);
        else WriteWav(o.path, audio, 1);
    } else {
        audio = RenderMusic(std::get<MusicRecipe>(recipe.body));
        channels = 2;
        o.looped = true;
        o.path = (outDir / (recipe.name + (formats.musicAsWav ? ".wav" : ".ogg"))).string();
        if (formats.musicAsWav) WriteWav(o.path, audio, channels);
        else WriteOgg(o.path, audio, channels, formats.musicQuality);
    }
    // Taken from the frames actually rendered, not from the length the recipe asks for.
    o.seconds = double(audio.frames()) / kSampleRate;
    o.peakDb = GainToDb(PeakOf(audio));
    o.rmsDb = GainToDb(LoudestWindowRms(audio, 0.0, o.looped));
    o.seamRank = o.looped ? JumpRank(audio, SeamJump(audio)) : 0.0;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders Murkwell's sound effects and music from their recipes."};
    std::string recipesDir = "assets/sounds";
    std::string outDir;
    std::string stamp;
    std::vector<std::string> only;
    bool list = false, check = false, quiet = false;
    Formats formats;
    // hardware_concurrency may return 0 when the count is unknown, and at least one worker is
    // needed.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("--recipes", recipesDir, "folder of the recipes (*.json)")->check(CLI::ExistingDirectory);
    app.add_option("--out", outDir, "folder the sounds are written to");
    app.add_option("--only", only, "render only these names");
    app.add_option("--jobs", jobs, "sounds rendered at once")->check(CLI::Range(1u, 64u));
    app.add_option("--stamp", stamp, "file touched after a complete, successful run");
    app.add_flag("--list", list, "list every sound name with its recipe");
    app.add_flag("--check", check, "read every recipe and report faults; render nothing");
    app.add_flag("--quiet", quiet, "print only problems and the summary");
    app.add_flag("--music-as-wav", formats.musicAsWav, "write music as stereo WAV instead of Ogg Vorbis (to examine it)");
    app.add_flag("--effects-as-ogg", formats.effectsAsOgg, "write effects as mono Ogg Vorbis instead of WAV (smaller)");
    app.add_option("--music-quality", formats.musicQuality, "the Vorbis quality of the music, -0.1 (smallest) to 1")
        ->check(CLI::Range(-0.1, 1.0));
    // This macro returns from main by itself on a bad command line and on --help.
    CLI11_PARSE(app, argc, argv);
    if (!list && !check && outDir.empty()) {
        std::cerr << "murkwell_synth: give --out (or --check / --list)\n";
        // 2 stands for a wrong call, while 1 below stands for faults in recipes or in the rendered
        // sounds.
        return 2;
    }

    const auto began = std::chrono::steady_clock::now();
    std::vector<std::string> problems;

    // 1. Read the presets and every recipe; collect every fault before giving up.
    PresetBook presets;
    const fs::path presetPath = fs::path(recipesDir) / kPresetFile;
    // A folder without presets is no fault here; the book then stays as constructed.
    if (fs::exists(presetPath)) {
        try {
            presets.Load(presetPath.string());
        } catch (const RecipeError& e) {
            problems.push_back(e.what());
        }
    }
    std::map<std::string, Recipe> recipes;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(recipesDir))
        if (entry.path().extension() == ".json" && entry.path().filename() != kPresetFile) files.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps the order of the messages the same from run
    // to run.
    std::sort(files.begin(), files.end());
    const auto& names = SoundNames();
    const std::set<std::string> known(names.begin(), names.end());
    const std::set<std::string> wanted(only.begin(), only.end());
    for (const std::string& name : wanted)
        if (!known.count(name)) problems.push_back("--only " + name + ": not a sound name of the game");
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        // Tested before the --only filter, so a stray file is reported even when other names were
        // asked for.
        if (!known.count(name)) {
            problems.push_back(file.string() + ": \"" + name + "\" is not a sound name of the game");
            continue;
        }
        // Recipes left out by --only are not parsed, so their faults do not stop the run.
        if (!wanted.empty() && !wanted.count(name)) continue;
        try {
            recipes.emplace(name, ParseRecipe(file, presets));
        } catch (const RecipeError& e) {
            problems.push_back(e.what());
        }
    }
    // Only a run over all sounds demands a recipe for each name of the game.
    if (wanted.empty()) {
        for (const std::string& name : names) {
            if (!fs::exists(fs::path(recipesDir) / (name + ".json")))
                problems.push_back((fs::path(recipesDir) / (name + ".json")).string() + ": missing recipe for " +
                                   (IsMusicName(name) ? "music " : "effect ") + name);
        }
    }

    // Printed before the problems end the run, so a faulty recipe still gets a row. The exit code
    // is then 1 all the same.
    if (list) {
        std::printf("%-18s %-7s %8s  %s\n", "name", "kind", "seconds", "recipe");
        for (const std::string& name : names) {
            auto it = recipes.find(name);
            if (it == recipes.end()) {
                std::printf("%-18s %-7s %8s  %s\n", name.c_str(), IsMusicName(name) ? "music" : "effect", "-",
                            "MISSING or faulty");
                continue;
            }
            double seconds = 0.0;
            std::string detail;
            if (const auto* m = std::get_if<MusicRecipe>(&it->second.body)) {
                // Worked out from the recipe without rendering: 16 bars of 4 beats at tempo 120
                // last 16 * 4 * 60 / 120 = 32 seconds.
                seconds = m->Seconds();
                detail = std::to_string(m->bars) + " bars, " + m->key.name;
            } else {
                const auto& e = std::get<EffectRecipe>(it->second.body);
                seconds = e.length;
                detail = e.loop ? "loop" : "";
            }
            std::printf("%-18s %-7s %8.2f  %s %s\n", name.c_str(), it->second.IsMusic() ? "music" : "effect", seconds,
                        it->second.file.c_str(), detail.c_str());
        }
    }
    for (const std::string& p : problems) std::cerr << "murkwell_synth: " << p << "\n";
    // One fault stops the whole run here, before the output folder is created or any sound is
    // written.
    if (!problems.empty()) {
        std::cerr << "murkwell_synth: " << problems.size() << " problem(s) in the sound recipes\n";
        return 1;
    }
    if (check || list) {
        if (check) std::cout << "murkwell_synth: " << recipes.size() << " recipes read, no problems\n";
        return 0;
    }

    // 2. Render, longest first so the threads finish together.
    fs::create_directories(outDir);
    // The pointers lead into the map, so `recipes` must not change until the workers have been
    // joined.
    std::vector<const Recipe*> queue;
    for (const auto& [name, r] : recipes) queue.push_back(&r);
    // Kind stands in for length: true compares greater than false, which puts music ahead of
    // effects, and the stable sort keeps name order within each group.
    std::stable_sort(queue.begin(), queue.end(), [](const Recipe* a, const Recipe* b) { return a->IsMusic() > b->IsMusic(); });
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<Outcome> outcomes;
    std::vector<std::thread> workers;
    // Never starts more threads than there are sounds, and none for an empty queue.
    for (unsigned w = 0; w < std::min<size_t>(jobs, queue.size()); ++w) {
        workers.emplace_back([&]() {
            // The atomic increment hands each index to exactly one worker. A worker stops when its
            // index falls past the end, so `next` finishes above the queue size.
            for (size_t i; (i = next++) < queue.size();) {
                // An exception leaving a thread function would terminate the program, so a failed
                // sound becomes a problem and the worker goes on to the next one.
                try {
                    Outcome o = Render(*queue[i], outDir, formats);
                    // Taken only after rendering, so the slow work runs in parallel and just the
                    // push into the shared vector is serialised.
                    std::lock_guard<std::mutex> guard(lock);
                    outcomes.push_back(std::move(o));
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> guard(lock);
                    problems.push_back(queue[i]->file + ": " + e.what());
                }
            }
        });
    }
    // After this the main thread is alone again and reads `outcomes` and `problems` without the
    // lock.
    for (auto& w : workers) w.join();

    // Workers finish in no fixed order, so the report is sorted by name.
    std::sort(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) { return a.name < b.name; });
    for (const Outcome& o : outcomes) {
        if (o.peakDb > -0.99) problems.push_back(o.path + ": peak " + std::to_string(o.peakDb) + " dBFS is above the ceiling");
        // JumpRank reaches 1.0 only when the seam step is larger than every step inside the sound.
        if (o.looped && o.seamRank >= 1.0) problems.push_back(o.path + ": the loop clicks where its end meets its start");
        if (!quiet) {
            std::printf("%-18s %6.2f s  peak %6.1f dB  rms %6.1f dB", o.name.c_str(), o.seconds, o.peakDb, o.rmsDb);
            if (o.looped) std::printf("  seam step larger than %.1f%% of steps", 100.0 * o.seamRank);
            std::printf("\n");
        }
    }
    for (const std::string& p : problems) std::cerr << "murkwell_synth: " << p << "\n";
    // The sounds already written stay on disk, but the run counts as failed and the stamp is not
    // touched.
    if (!problems.empty()) return 1;

    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("murkwell_synth: %zu sounds written to %s in %.1f s\n", outcomes.size(), outDir.c_str(), took);
    // Comes last because failing runs, --check and --list all return earlier and so leave the
    // stamp as it was. The temporary stream closes the file at the end of the statement.
    if (!stamp.empty()) std::ofstream(stamp) << outcomes.size() << " sounds\n";
    return 0;
}
