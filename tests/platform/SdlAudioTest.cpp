// The desktop audio backend on SDL's dummy sound device: the mixer library is opened at run
// time, so a play, a resampled play, a stop and an unreadable file go through every path of it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/sdl/audio/MixerLibrary.h"
#include "platform/sdl/audio/SdlAudio.h"

namespace murkwell {
namespace {

namespace fs = std::filesystem;

TEST(SdlAudio, OpensTheMixerAtRunTimeAndPlaysStopsAndRefuses) {
  std::string error;
  ASSERT_NE(MixerLibrary::Get(error), nullptr) << error;

  fs::path wav = fs::path(MURKWELL_BINARY_DIR) / "generated" / "Audios" / "SE_BurstSpeed.wav";
  if (!fs::exists(wav)) GTEST_SKIP() << wav << " is not synthesised in this build";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto audio = SdlAudio::Open();
  ASSERT_NE(audio, nullptr);

  AudioClip clip("SE_BurstSpeed", "Audios/SE_BurstSpeed", wav, 1.0, 44100, 1);
  VoiceId plain = audio->PlayEffect(clip, /*loop=*/true, 1.0f, 1.0f);
  VoiceId higher = audio->PlayEffect(clip, /*loop=*/true, 0.5f, 1.5f);
  ASSERT_NE(plain, kNoVoice);
  ASSERT_NE(higher, kNoVoice);
  EXPECT_NE(plain, higher);
  EXPECT_TRUE(audio->IsPlaying(plain));
  EXPECT_TRUE(audio->IsPlaying(higher));

  audio->Pause(higher);
  EXPECT_TRUE(audio->IsPaused(higher));
  EXPECT_FALSE(audio->IsPlaying(higher));
  audio->Stop(plain);
  EXPECT_FALSE(audio->IsPlaying(plain));
  EXPECT_TRUE(audio->IsPaused(higher));

  AudioClip broken("Nothing", "Audios/Nothing", fs::path(MURKWELL_BINARY_DIR) / "no-such-sound.wav", 1.0, 44100, 1);
  EXPECT_EQ(audio->PlayEffect(broken, false, 1.0f, 1.0f), kNoVoice);
  EXPECT_EQ(audio->PlayMusic(broken, false, 1.0f), kNoVoice);
}

}  // namespace
}  // namespace murkwell
