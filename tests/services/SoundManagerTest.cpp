/*
 * Tests the sound manager without real audio, using silent clips, headless services and the trace
 * of what was started. The fixture fetches the manager and steps one frame, since the effect pool
 * is empty until then. Its tests count the busy pool entries and compare them with the recorded
 * events. The last test does without the fixture because it needs the state before that first
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/Trace.h"
#include "platform/device/Services.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "platform/testing/TempStore.h"
#include "services/SoundManager.h"

using namespace murkwell;

namespace {

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHeadlessServices(h.engine());
    // No test steps a frame after playing, so these clips cannot run out before they are counted.
    for (const char* name : {"SE_FuryStart", "SE_FuryEnd", "SE_Button", "SE_Eat_Small", "Music_8", "Music_1"})
      assets.AddSilentWav(std::string("Audios/") + name, 2.0);
    sound = SoundManager::Instance();
    h.Step();  // the pool is made on the manager's first frame
    Trace::ClearRecorded();
  }
  int Playing() {
    int n = 0;
    for (auto& p : sound->Pool()) n += p->isPlaying() ? 1 : 0;
    return n;
  }

  // Members are destroyed in reverse order, so the harness goes before the assets and the store it
  // ran on.
  TempStore store;
  TempAssets assets;
  Harness h;
  SoundManager* sound = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, IsCreatedOnceAndKeptAcrossScenes) {
  EXPECT_TRUE(h.log.Contains("[Singleton] An instance of SoundManager is needed in the scene", LogLevel::Info));
  EXPECT_EQ(SoundManager::Instance(), sound);
  EXPECT_EQ(sound->gameObject().scene(), &h.engine().persistentScene());
  EXPECT_EQ(sound->Pool().size(), 15u);
}

TEST_F(SoundManagerTest, TheSixteenthEffectIsDropped) {
  // All sixteen requests fall in one frame, so no pool entry comes free for the last one, and it
  // leaves no trace event either.
  for (int i = 0; i < 16; ++i) sound->PlaySound("SE_Button", false);
  EXPECT_EQ(Playing(), 15);
  EXPECT_EQ(Trace::Recorded("sound").size(), 15u);
}

TEST_F(SoundManagerTest, StopSoundMatchesBySubstring) {
  sound->PlaySound("SE_FuryStart", true);
  sound->PlaySound("SE_FuryStart", false);
  sound->PlaySound("SE_FuryEnd", false);
  sound->PlaySound("SE_Eat_Small", false);
  // Stops both FuryStart entries, whatever their second argument, and leaves FuryEnd and
  // Eat_Small. The shorter SE_Fury then matches FuryEnd too.
  sound->StopSound("SE_FuryStart");
  EXPECT_EQ(Playing(), 2);
  sound->StopSound("SE_Fury");
  EXPECT_EQ(Playing(), 1);
  sound->StopAllSounds();
  EXPECT_EQ(Playing(), 0);
}

TEST_F(SoundManagerTest, MusicFollowsItsSwitch) {
  sound->PlayMusic("Music_8");
  EXPECT_EQ(sound->PlayingMusicName, "Music_8");
  EXPECT_FLOAT_EQ(sound->musicSource->volume(), 0.75f);
  ASSERT_EQ(Trace::Recorded("music").size(), 1u);

  sound->setCanPlayMusic(false);
  sound->PlayMusic("Music_1");
  EXPECT_EQ(sound->PlayingMusicName, "Music_8") << "with the switch off nothing changes";
  sound->PauseMusic();
  EXPECT_FALSE(sound->IsPausedMusic());
  // Unlike playing and pausing, stopping takes effect with the switch off: the name is cleared.
  sound->stopMusic();
  EXPECT_EQ(sound->PlayingMusicName, "");
  sound->SetMusicVolume(2.0f);
  EXPECT_FLOAT_EQ(sound->musicSource->volume(), 0.75f);

  sound->setCanPlayMusic(true);
  sound->PlayMusic("Music_1");
  sound->PauseMusic(true);
  EXPECT_TRUE(sound->IsPausedMusic());
  sound->PauseMusic(false);
  EXPECT_FALSE(sound->IsPausedMusic());
  // A negative volume ends up as 0.
  sound->SetVolumeMusic(-1.0f);
  EXPECT_FLOAT_EQ(sound->musicSource->volume(), 0.0f);
}

TEST_F(SoundManagerTest, SwitchesPersistAndAFreshInstallHasBothOn) {
  EXPECT_TRUE(sound->canPlayMusic());
  EXPECT_TRUE(sound->canPlaySound());
  sound->setCanPlaySound(false);
  store.Reopen();
  EXPECT_FALSE(sound->canPlaySound());
  sound->PlaySound("SE_Button", false);
  EXPECT_EQ(Playing(), 0);
}

TEST_F(SoundManagerTest, AMissingClipPlaysNothing) {
  sound->PlaySound("SE_NoSuchSound", false);
  EXPECT_EQ(Playing(), 0);
  EXPECT_TRUE(Trace::Recorded("sound").empty());
}

TEST(SoundManagerPool, EffectsInTheManagersFirstFrameAreDropped) {
  TempStore store;
  TempAssets assets;
  Harness h;
  InstallHeadlessServices(h.engine());
  assets.AddSilentWav("Audios/SE_Button", 1.0);
  SoundManager* sound = SoundManager::Instance();
  sound->PlaySound("SE_Button", false);
  EXPECT_TRUE(sound->Pool().empty());
  EXPECT_TRUE(Trace::Recorded("sound").empty());
}
