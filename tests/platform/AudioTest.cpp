// Audio players on the headless backend: what a play records, when a clip ends, pausing, music
// hand-over, and what a missing or broken sound file does.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Trace.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudio.h"
#include "platform/data/AssetPaths.h"
#include "platform/testing/Harness.h"

namespace murkwell {
namespace {

namespace fs = std::filesystem;

// Writes the low `bytes` bytes of the value, lowest first, whatever the byte order of the machine:
// 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00. At most 4, as shifting a 32-bit value further is
// undefined.
void PutLE(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A silent 16-bit PCM WAV of the given length.
void WriteWav(const fs::path& file, double seconds, int frequency = 44100, int channels = 1) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  // The added half rounds to the nearest frame, so a product that lands just under a whole number
  // doesn't lose one: 0.25 s at 44100 is 11025 frames, 22050 bytes in mono.
  auto frames = static_cast<std::uint32_t>(seconds * frequency + 0.5);
  std::uint32_t dataBytes = frames * channels * 2;
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data header make 36, plus the samples.
  PutLE(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);
  PutLE(out, channels, 2);
  PutLE(out, frequency, 4);
  // Bytes per second, then bytes per frame, then bits per sample. They must agree with the rate
  // and channels above: 22050 Hz stereo gives 88200, 4 and 16.
  PutLE(out, frequency * channels * 2, 4);
  PutLE(out, channels * 2, 2);
  PutLE(out, 16, 2);
  out.write("data", 4);
  PutLE(out, dataBytes, 4);
  out << std::string(dataBytes, '\0');
}

// The two Ogg pages the length is read from: the Vorbis identification page and a last page
// carrying the final sample position.
void WriteOggShape(const fs::path& file, int frequency, int channels, std::uint64_t lastSample) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  // Writes one page with a single segment, whose length has to fit one byte and stay below 255,
  // the value that means the packet goes on. The bodies used here are 30 and 40 bytes.
  auto page = [&](std::uint64_t granule, const std::string& body) {
    out.write("OggS", 4);
    out.put(0);
    out.put(0);
    // The 64-bit position goes out as two halves, low one first, because PutLE takes 32 bits.
    PutLE(out, static_cast<std::uint32_t>(granule), 4);
    PutLE(out, static_cast<std::uint32_t>(granule >> 32), 4);
    PutLE(out, 0x1234, 4);  // serial
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);  // checksum: not looked at
    out.put(1);
    out.put(static_cast<char>(body.size()));
    out << body;
  };
  std::string id = std::string("\x01vorbis", 7) + std::string(4, '\0');
  id += static_cast<char>(channels);
  for (int i = 0; i < 4; ++i) id += static_cast<char>((frequency >> (8 * i)) & 0xFF);
  id += std::string(14, '\0');
  page(0, id);
  // The length comes from this position over the rate, 44100 * 32 / 44100 = 32 s, so the body can
  // be filler.
  page(lastSample, std::string(40, 'x'));
}

// Gives each test its own temporary folder as the generated directory and points the assets
// directory at a folder that doesn't exist, so the sounds a test finds are those it wrote itself.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "murkwell-audio-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so root_ may only be taken from the string
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    SetGeneratedDir(root_);
    SetAssetsDir(root_ / "no-assets");
  }
  void TearDown() override {
    SetGeneratedDir({});
    SetAssetsDir({});
    fs::remove_all(root_);
  }

  // Writes a silent WAV and loads it the way the game does, by resource path without the
  // extension. The last part of the path is the name that later shows up in the trace.
  std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds) {
    WriteWav(root_ / "Audios" / (name + ".wav"), seconds);
    return Audio::LoadClip("Audios/" + name);
  }

  template <class Player>
  Player& MakePlayer(Harness& h) {
    // Waking is kept from starting a sound, so the trace holds only what a test plays itself. The
    // harness owns the player: the reference is good only while `h` lives.
    auto& player = h.Create("Speaker").AddComponent<Player>();
    player.SetPlayOnAwake(false);
    return player;
  }

  fs::path root_;
};

TEST_F(AudioTest, APlayIsRecordedWithItsNameLoopFlagAndTime) {
  Harness h;
  auto& source = MakePlayer<AudioSource>(h);
  source.SetClip(Clip("SE_Eat_Small", 0.25));
  h.Step(15);
  source.Play();
  // Set after the first play, whose record must still say false: the flag is noted at the moment
  // of playing. 15 frames at 60 a second are 0.25 s, 18 are 0.3 s.
  source.SetLoop(true);
  h.Step(3);
  source.Play();

  auto sounds = Trace::Recorded("sound");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["name"], "SE_Eat_Small");
  EXPECT_EQ(sounds[0]["loop"], false);
  EXPECT_DOUBLE_EQ(sounds[0]["t"].get<double>(), 0.25);
  EXPECT_EQ(sounds[0]["frame"], 15);
  EXPECT_EQ(sounds[1]["loop"], true);
  EXPECT_EQ(sounds[1]["frame"], 18);

  auto* headless = dynamic_cast<HeadlessAudio*>(&Audio::Backend());
  ASSERT_NE(headless, nullptr);
  ASSERT_EQ(headless->plays().size(), 2u);
  EXPECT_EQ(headless->plays()[1].name, "SE_Eat_Small");
  EXPECT_TRUE(headless->plays()[1].loop);
  EXPECT_NEAR(headless->plays()[1].time, 0.3, 1e-6);
}

TEST_F(AudioTest, IsPlayingTurnsFalseWhenTheClipRunsOut) {
  struct Case {
    float pitch;
    bool loop;
    int lastPlayingFrame;  // 0.5 s clip at 60 frames a second
  };
  // A 0.5 s clip lasts 30 frames at pitch 1, 15 at pitch 2 and 60 at pitch 0.5, and is over on the
  // last of them, hence one less in each row. The looped case runs 600 frames, twenty times the
  // clip's length.
  const Case cases[] = {{1.0f, false, 29}, {2.0f, false, 14}, {0.5f, false, 59}, {1.0f, true, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch) + (c.loop ? " looped" : ""));
    Harness h;
    auto& source = MakePlayer<AudioSource>(h);
    source.SetClip(Clip("SE_Clear", 0.5));
    source.SetPitch(c.pitch);
    source.SetLoop(c.loop);
    source.Play();
    h.Step(c.lastPlayingFrame);
    EXPECT_TRUE(source.isPlaying());
    if (c.loop) continue;
    h.Step(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(source.isPaused());
  }
}

TEST_F(AudioTest, PausedTimeDoesNotUseUpTheClip) {
  Harness h;
  auto& source = MakePlayer<AudioSource>(h);
  source.SetClip(Clip("SE_Shrink", 0.5));
  source.Play();
  h.Step(12);  // 0.2 s played
  source.Pause();
  // Two seconds, four times the clip's length: if paused time counted, the clip would be long
  // over. After resuming, 12 + 17 = 29 frames are still inside its 30.
  h.Step(120);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  source.Resume();
  h.Step(17);  // 0.483 s played
  EXPECT_TRUE(source.isPlaying());
  h.Step(1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, StopTracesOnlyWhatWasSounding) {
  Harness h;
  auto& source = MakePlayer<AudioSource>(h);
  source.SetClip(Clip("SE_FuryStart", 0.5));
  source.SetLoop(true);
  source.Play();
  source.PlayOneShot(Clip("SE_FuryEnd", 0.1));
  EXPECT_TRUE(source.isPlaying());
  // No frame has passed since the one-shot began, so both sounds are still on and one call ends
  // both. The second call must add no record.
  source.Stop();
  source.Stop();
  EXPECT_FALSE(source.isPlaying());

  auto stops = Trace::Recorded("sound");
  std::vector<std::string> stopped;
  for (const auto& r : stops)
    if (r.contains("stop")) stopped.push_back(r["name"]);
  EXPECT_EQ(stopped, (std::vector<std::string>{"SE_FuryStart", "SE_FuryEnd"}));

  // A clip that already ran out is not "stopped".
  source.SetLoop(false);
  source.Play();
  // 40 frames are 0.67 s, past the end of the 0.5 s clip. The trace is then emptied so that the
  // earlier plays and stops don't count.
  h.Step(40);
  Trace::ClearRecorded();
  source.Stop();
  EXPECT_TRUE(Trace::Recorded("sound").empty());
}

TEST_F(AudioTest, ANewTrackEndsTheMusicBeforeIt) {
  Harness h;
  auto& title = MakePlayer<MusicPlayer>(h);
  auto& stage = MakePlayer<MusicPlayer>(h);
  title.SetClip(Clip("Music_1", 30));
  stage.SetClip(Clip("Music_3", 30));
  title.Play();
  h.Step(5);
  // Starting the second track silences the first without a stop record: the trace goes straight
  // from one name to the next.
  stage.Play();
  EXPECT_FALSE(title.isPlaying());
  EXPECT_TRUE(stage.isPlaying());
  stage.Pause();
  stage.Pause();  // already paused: nothing more happens
  EXPECT_TRUE(stage.isPaused());
  stage.Resume();
  stage.Stop();
  title.Stop();  // ended already: not traced

  std::vector<std::string> seen;
  // Time, frame and kind are dropped so that each record can be compared as exact JSON text, in
  // order.
  for (const auto& r : Trace::Recorded("music")) {
    TraceRecord fields = r;
    fields.erase("t");
    fields.erase("frame");
    fields.erase("kind");
    seen.push_back(fields.dump());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{R"({"name":"Music_1"})", R"({"name":"Music_3"})", R"({"pause":true})",
                                            R"({"resume":true})", R"({"stop":true})"}));
}

TEST_F(AudioTest, DisablingOrCopyingAPlayerDoesNotCarrySoundAlong) {
  Harness h;
  auto& source = MakePlayer<AudioSource>(h);
  source.SetClip(Clip("SE_WaterFlow", 2.0));
  source.SetLoop(true);
  source.SetVolume(0.4f);
  source.Play();

  // Copied while the original is sounding: clip, volume and loop flag come along, the running
  // sound does not.
  auto* copy = Instantiate(source.gameObject()).GetComponent<AudioSource>();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isPlaying());
  EXPECT_EQ(copy->clip(), source.clip());
  EXPECT_FLOAT_EQ(copy->volume(), 0.4f);
  EXPECT_TRUE(copy->loop());

  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, AnAuthoredClipPlaysWhenThePlayerWakes) {
  Clip("SE_PlayPopup", 0.3);
  Harness h;
  auto& go = h.Create("Popup");
  // Inactive while the component is added, so that it wakes only at SetActive(true), when its clip
  // path is already filled in.
  go.SetActive(false);
  auto& source = go.AddComponent<AudioSource>();
  // Fills the clip field through the component's own field declaration, by name, in place of
  // SetClip. Other fields keep their defaults, play on awake among them.
  struct SetPath final : FieldWalker {
    void Value(const char* name, ResourcePath& v) override {
      if (std::string(name) == "clip") v.path = "Audios/SE_PlayPopup";
    }
  } setPath;
  source.DeclareFields(setPath);
  go.SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  ASSERT_EQ(Trace::Recorded("sound").size(), 1u);
  EXPECT_EQ(Trace::Recorded("sound")[0]["name"], "SE_PlayPopup");
}

TEST_F(AudioTest, AMissingClipWarnsOnceAndPlaysNothing) {
  Harness h;
  EXPECT_EQ(Audio::LoadClip("Audios/SE_Fail"), nullptr);
  EXPECT_EQ(Audio::LoadClip("Audios/SE_Fail"), nullptr);
  int warnings = 0;
  for (const auto& line : h.log.lines)
    if (line.level == LogLevel::Warning && line.text.find("\"Audios/SE_Fail\"") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);

  auto& source = MakePlayer<AudioSource>(h);
  source.SetClip(Audio::LoadClip("Audios/SE_Fail"));
  source.Play();
  source.PlayOneShot(nullptr);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(Trace::Recorded("sound").empty());
}

TEST_F(AudioTest, ABrokenSoundFileIsNamedInTheWarning) {
  fs::create_directories(root_ / "Audios");
  // The extension is right but the content isn't, so the file is found and then refused, with its
  // full name in the warning.
  std::ofstream(root_ / "Audios" / "SE_Mermaid.wav") << "not a sound at all";
  Harness h;
  EXPECT_EQ(Audio::LoadClip("Audios/SE_Mermaid"), nullptr);
  EXPECT_TRUE(h.log.Contains("SE_Mermaid.wav is not a WAV or Ogg Vorbis file", LogLevel::Warning));
  EXPECT_EQ(Audio::LoadClip("../Audios/SE_Mermaid"), nullptr);
  EXPECT_TRUE(h.log.Contains("\"../Audios/SE_Mermaid\" is not a usable resource path", LogLevel::Warning));
}

TEST_F(AudioTest, HeadersGiveLengthRateAndChannels) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> write;
    double length;           // < 0: refused
    const char* problem;     // part of the refusal
  };
  // Content decides, not the extension. The cut file is given an explicit length of 16 because its
  // text holds zero bytes, which would otherwise end it after "RIFF\x10".
  const Case cases[] = {
      {"mono.wav", [](const fs::path& f) { WriteWav(f, 0.25); }, 0.25, ""},
      {"stereo.wav", [](const fs::path& f) { WriteWav(f, 1.5, 22050, 2); }, 1.5, ""},
      {"music.ogg", [](const fs::path& f) { WriteOggShape(f, 44100, 2, 44100 * 32); }, 32.0, ""},
      {"cut.wav",
       [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string("RIFF\x10\0\0\0WAVEfmt ", 16); }, -1,
       "no usable WAV format chunk"},
      {"text.ogg", [](const fs::path& f) { std::ofstream(f) << "hello"; }, -1, "is not a WAV or Ogg Vorbis file"},
      {"empty.wav", [](const fs::path& f) { std::ofstream{f}; }, -1, "too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = root_ / c.name;
    c.write(file);
    std::string problem;
    auto info = ProbeAudioFile(file, problem);
    if (c.length < 0) {
      EXPECT_FALSE(info);
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
      continue;
    }
    ASSERT_TRUE(info) << problem;
    EXPECT_NEAR(info->length, c.length, 1e-4);
  }
  std::string problem;
  // Reads the file the loop above wrote, so it has to come after it.
  EXPECT_EQ(ProbeAudioFile(root_ / "stereo.wav", problem)->channels, 2);
  EXPECT_EQ(ProbeAudioFile(root_ / "stereo.wav", problem)->frequency, 22050);
}

}  // namespace
}  // namespace murkwell
