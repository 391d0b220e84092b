/*
 * Turns the command line into an Options record, or into an exit status when the program should
 * stop there. ParseCommandLine lets CLI11 check which options go together, then passes the texts
 * of --size, --seed and --tap to parsers of their own. Those parsers are built from small Take
 * helpers that eat a piece off the front of a string_view, so the order of calls is the grammar. A
 * text has to be used up to its last character to count. Refuse words the errors found after CLI11
 * is done.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/CommonDefine.h"

namespace murkwell {

const char* GameVersion();

namespace {

// A tap or size longer than this is not one (and is not worth reading further).
constexpr std::size_t kMaxValueLength = 64;
// Exit status of every command line turned down, by CLI11 or by the checks after it.
constexpr int kRefused = 2;

// A non-negative decimal at the start of `text`: digits, then an optional '.' and digits.
// Advances `text` past it. Nothing when there is none or it is out of range.
std::optional<double> TakeDecimal(std::string_view& text) {
  // No sign is taken, so "-5" fails here and no caller can get a negative number.
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == 0) return std::nullopt;
  if (n < text.size() && text[n] == '.') {
    std::size_t fraction = n + 1;
    while (fraction < text.size() && text[fraction] >= '0' && text[fraction] <= '9') ++fraction;
    // A point needs digits after it: "12." is refused whole rather than read as 12.
    if (fraction == n + 1) return std::nullopt;
    n = fraction;
  }
  double value = 0;
  // The range ends at n, so an exponent is never read: "1e5" gives 1 and leaves "e5" for the
  // caller to stumble on.
  auto [end, error] = std::from_chars(text.data(), text.data() + n, value);
  if (error != std::errc() || end != text.data() + n || !std::isfinite(value)) return std::nullopt;
  text.remove_prefix(n);
  return value;
}

// Leaves text as it was when c isn't next, so a caller can try another character in its place.
bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

std::optional<int> TakeSide(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + n, value);
  // A run of digits too big for an int ends here as an error from from_chars, not as a wrapped
  // value.
  if (n == 0 || error != std::errc() || end != text.data() + n) return std::nullopt;
  text.remove_prefix(n);
  return value;
}

// Returns the status so that a caller can report and leave in one statement. Long input is cut for
// the message.
int Refuse(const char* option, const char* wanted, const std::string& got) {
  std::string shown = got.size() > kMaxValueLength ? got.substr(0, kMaxValueLength) + "..." : got;
  std::fprintf(stderr, "murkwell: %s: expected %s, got '%s'\n", option, wanted, shown.c_str());
  return kRefused;
}

}  // namespace

std::optional<Tap> ParseTap(const std::string& text) {
  if (text.size() > kMaxValueLength) return std::nullopt;
  std::string_view rest = text;
  Tap tap;
  auto x = TakeDecimal(rest);
  if (!x || !Take(rest, ',')) return std::nullopt;
  auto y = TakeDecimal(rest);
  if (!y) return std::nullopt;
  if (Take(rest, '@')) {
    auto at = TakeDecimal(rest);
    if (!at) return std::nullopt;
    tap.at = *at;
  }
  // Anything left over spoils the tap, as in "640,360px" or "1,2@3@4".
  if (!rest.empty()) return std::nullopt;
  // Points far off any screen are refused rather than turned into an infinity.
  if (*x > kMaxScreenSide || *y > kMaxScreenSide) return std::nullopt;
  tap.x = static_cast<float>(*x);
  tap.y = static_cast<float>(*y);
  return tap;
}

// width and height are written only once both sides have passed, so a refused size leaves them
// untouched.
bool ParseSize(const std::string& text, int& width, int& height) {
  if (text.size() > kMaxValueLength) return false;
  std::string_view rest = text;
  auto w = TakeSide(rest);
  if (!w || !(Take(rest, 'x') || Take(rest, 'X'))) return false;
  auto h = TakeSide(rest);
  if (!h || !rest.empty()) return false;
  auto fits = [](int side) { return side >= kMinScreenSide && side <= kMaxScreenSide; };
  if (!fits(*w) || !fits(*h)) return false;
  width = *w;
  height = *h;
  return true;
}

std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  // Digits alone are let through, so signs and spaces are refused; leading zeros are fine and
  // "007" is 7.
  if (text.empty() || text.size() > kMaxValueLength) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // 2^64 itself, 18446744073709551616, is all digits but out of range, and is refused here.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An empty result means carry on with o; a number is the status to exit with, 0 after --help or
// --version. On a refusal o may already be partly filled in.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
  std::string size, seed;
  std::vector<std::string> taps;
  CLI::App cli{"Murkwell: a fish-eat-fish arcade game.", "murkwell"};
  cli.set_version_flag("--version", std::string("murkwell ") + GameVersion());
  cli.add_option("--data-dir", o.dataDir, "Folder for the saved progress and screenshots");
  // default_str only changes what the help shows; without --size the text stays empty and o keeps
  // the width and height it came with.
  cli.add_option("--size", size, "Window (or headless screen) size in pixels, WxH")->default_str("1334x750");
  cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles)");
  cli.add_flag("--headless", o.headless, "No window and no sound device; fixed 1/60 s frames");
  cli.add_flag("--fixed-frames", o.fixedFrames,
               "A window stepped in fixed 1/60 s frames with loads paced by frames, so a windowed run (and its --screenshot) follows a headless run of the same seed");
  cli.add_option("--seed", seed, "Seed of the random generator, 0 to 2^64-1 (a run is repeatable from it)");
  auto* sceneOpt = cli.add_option("--scene", o.scene, "Scene to start in (default: LoadingScene when present, else Demo)");
  auto* secondsOpt = cli.add_option("--seconds", o.seconds, "Quit after this many seconds");
  cli.add_option("--frames", o.frames, "Quit after this many frames")->check(CLI::PositiveNumber)->excludes(secondsOpt);
  cli.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame to FILE on quit");
  cli.add_option("--trace", o.trace, "Write a JSON line for every sound, scene, log line... to FILE");
  cli.add_option("--stage", o.stage, "Play stage N (stored as the current stage) in the game scene")
      ->check(CLI::Range(1, CommonDefine::Max_Stage));
  std::string mode = "normal";
  // needs and excludes look a name up among the options added so far and throw when it isn't
  // there, so --stage has to be added before this one.
  cli.add_option("--mode", mode, "How --stage is played: normal or timeattack")
      ->check(CLI::IsMember({"normal", "timeattack"}))
      ->needs("--stage");
  cli.add_option("--tap", taps, "Tap the screen at X,Y (pixels from the top-left) after SECONDS: X,Y@SECONDS");
  cli.add_option("--sandbox", o.sandbox, "Open a sandbox stage that shows one kind of thing at once: items")
      ->check(CLI::IsMember({"items"}))
      ->excludes(sceneOpt)
      ->excludes("--stage");
  cli.add_flag("--autoplay", o.autoplay,
               "Let the bot play the stage and print its result as one JSON line; without --stage it plays "
               "a run from the title, three stages in each mode, a line per stage");
  cli.add_flag("--profile", o.profile, "Time each phase of every frame; print a table (stderr) and a JSON line at exit");
  auto* recordOpt = cli.add_option("--record", o.record, "Record the seed, the options and every input event to FILE");
  cli.add_option("--replay", o.replay, "Play back a recording made with --record (its options replace the run's)")
      ->excludes(recordOpt)
      ->excludes("--data-dir");
  cli.add_option("--expect-trace", o.expectTrace, "With --replay: compare the trace with FILE; report the first frame that differs")
      ->needs("--replay");
  cli.add_flag("--check-assets", o.checkAssets, "Check every scene, template, data asset and recipe and what they refer to; list every fault");
  cli.add_flag("--stats", o.stats, "Print the play statistics kept on this machine, per stage and mode");
  cli.add_flag("--json", o.statsJson, "With --stats: print them as JSON")->needs("--stats");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version land here too, with a success status.
    int status = cli.exit(e);
    // CLI11 has an error code for each kind of fault; they are all folded into one status.
    return status == 0 ? 0 : kRefused;
  }

  o.timeAttack = mode == "timeattack";
  // --sandbox excludes --scene, so no scene the user asked for is overwritten: "items" opens
  // "Sandbox_items".
  if (!o.sandbox.empty()) o.scene = "Sandbox_" + o.sandbox;
  if (!size.empty() && !ParseSize(size, o.width, o.height))
    return Refuse("--size", "WxH in pixels, each side 16 to 8192 (like 1334x750)", size);
  if (!seed.empty()) {
    o.seed = ParseSeed(seed);
    if (!o.seed) return Refuse("--seed", "a whole number from 0 to 18446744073709551615", seed);
  }
  // Checked here, not by a range check: a NaN passes any comparison-based check and never ends.
  if (o.seconds && !(std::isfinite(*o.seconds) && *o.seconds > 0))
    return Refuse("--seconds", "a number of seconds above 0", std::to_string(*o.seconds));
  // Taps are kept in the order given, not sorted by time, and the first bad one ends the parse.
  for (const std::string& text : taps) {
    auto tap = ParseTap(text);
    if (!tap) return Refuse("--tap", "X,Y or X,Y@SECONDS (pixels and seconds, like 640,360@1.5)", text);
    o.taps.push_back(*tap);
  }
  return std::nullopt;
}

}  // namespace murkwell
