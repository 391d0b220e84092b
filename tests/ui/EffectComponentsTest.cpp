/*
 * Checks two small timed components, one that removes its object after a delay and one that swaps
 * sprites at an interval, by stepping a headless engine frame by frame. The fixtures write a JSON
 * template into temporary assets, clear the loaded resources and instantiate the template, so the
 * authored fields pass through the real loader. Timing is checked by looking just before and just
 * after the expected moment, or by recording the sequence of sprites shown. Any sprite that a
 * template names must be registered in the atlas first, which SetUp does for frames 0 to 5.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Time.h"
#include "platform/data/Resources.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"
#include "ui/AutoDestroy.h"
#include "ui/FrameByFrame.h"

using namespace murkwell;

namespace {

// --- AutoDestroy -------------------------------------------------------------------------------------

// An object from a template whose AutoDestroy waits `delay` seconds.
class AutoDestroyTest : public ::testing::Test {
 protected:
  GameObject& Make(float delay) {
    assets.AddFile("templates/Test/Fading.json", R"({"components": [{"type": "AutoDestroy", "_delayTime": )" +
                                                     std::to_string(delay) + "}]}");
    // Make reuses the same template path, so what was loaded before is cleared; otherwise a second
    // call could get the earlier template with its old fields.
    Resources::Clear();
    return Instantiate(*Resources::Load("Test/Fading"));
  }
  TempAssets assets;
  Harness h;
};

TEST_F(AutoDestroyTest, TheObjectGoesAfterItsDelayFromStart) {
  // A Ref turns false once its object is destroyed, so it can still be asked afterwards; a plain
  // reference would dangle.
  Ref<GameObject> object = &Make(0.5f);
  // 0.48 s and then 0.52 s bracket the delay of 0.5 s without depending on the exact frame.
  h.StepSeconds(0.48f);
  EXPECT_TRUE(object);
  h.StepSeconds(0.04f);
  EXPECT_FALSE(object);
}

TEST(AutoDestroyDefaults, WaitsOneAndAHalfSeconds) {
  Harness h;
  GameObject& object = h.Create("Burst");
  // Added directly and not from a template, so the delay keeps its built-in value; the looks at
  // 1.48 s and 1.52 s bracket it.
  object.AddComponent<AutoDestroy>();
  Ref<GameObject> ref = &object;
  h.StepSeconds(1.48f);
  EXPECT_TRUE(ref);
  h.StepSeconds(0.04f);
  EXPECT_FALSE(ref);
}

TEST_F(AutoDestroyTest, SwitchingItOffRemovesTheObjectAtOnce) {
  // Ten seconds cannot run out within the two frames stepped here, so a removal must come from the
  // switching off. One object has its component disabled, the other is deactivated as a whole.
  GameObject& disabled = Make(10);
  GameObject& hidden = Make(10);
  h.Step();
  Ref<GameObject> a = &disabled, b = &hidden;
  disabled.GetComponent<AutoDestroy>()->SetEnabled(false);
  hidden.SetActive(false);
  h.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
}

// --- FrameByFrame ------------------------------------------------------------------------------------

// Frame sprites "Test/Frame_<n>" for n in 0..5 (a sprite with no pixels is enough to be shown),
// and an animated object made from a template so the authored fields go through the loader.
class FrameByFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 0; n <= 5; ++n) {
      Sprite s;
      s.name = "Test/Frame_" + std::to_string(n);
      SpriteAtlas::Add(s);
    }
  }
  // The fields are pasted into the JSON object after its type, so they must be comma-separated
  // members with no trailing comma.
  GameObject& Make(const std::string& fields) {
    assets.AddFile("templates/Test/Anim.json",
                   R"({"components": [{"type": "SpriteRenderer", "sprite": "Test/Frame_0"},)"
                   R"( {"type": "FrameByFrame", )" + fields + "}]}");
    Resources::Clear();
    return Instantiate(*Resources::Load("Test/Anim"));
  }
  // The sprites shown, one entry per change, over `seconds`; "-" for no sprite.
  std::vector<std::string> Shown(GameObject& object, float seconds) {
    auto* renderer = object.GetComponent<SpriteRenderer>();
    std::vector<std::string> out;
    const Sprite* last = renderer->sprite();
    // Adding 0.5 rounds to the nearest whole frame, so a quotient that falls just short of a whole
    // number does not lose a frame.
    const int frames = static_cast<int>(seconds / h.frameTime() + 0.5f);
    for (int i = 0; i < frames; ++i) {
      h.Step();
      const Sprite* now = renderer->sprite();
      // The starting sprite is not listed, and a tick that sets the same sprite again leaves no
      // entry.
      if (now != last) out.push_back(now ? now->name.substr(std::string("Test/").size()) : "-");
      last = now;
    }
    return out;
  }
  TempAssets assets;
  Harness h;
};

using Frames = std::vector<std::string>;

TEST_F(FrameByFrameTest, IndexModeSkipsAFramePerTickAndWrapsToTheFirst) {
  GameObject& object = Make(R"("_stringFormat": "Test/Frame_{0}", "_from": 0, "_to": 5, "_interval": 0.1)");
  // With the default extra step of 1: from + 1, from + 3, from + 5, then round again.
  EXPECT_EQ(Shown(object, 0.65f), (Frames{"Frame_1", "Frame_3", "Frame_5", "Frame_1", "Frame_3", "Frame_5"}));
}

TEST_F(FrameByFrameTest, IndexModeTicksOnTheFixedStepAtItsInterval) {
  // With no extra step the index moves by one per tick: it is still 0 at 0.05 s, and the ticks up
  // to 0.55 s bring it to 5.
  GameObject& object = Make(R"("_stringFormat": "Test/Frame_{0}", "_from": 0, "_to": 5, "_stepIndex": 0, "_interval": 0.1)");
  auto* animation = object.GetComponent<FrameByFrame>();
  h.StepSeconds(0.05f);
  EXPECT_EQ(animation->CurrentIndex(), 0);
  // One frame every 0.1 s of fixed steps: five by 0.55 s.
  h.StepSeconds(0.5f);
  EXPECT_EQ(animation->CurrentIndex(), 5);
}

TEST_F(FrameByFrameTest, AFrameNumberWithNoSpriteShowsNothing) {
  GameObject& object = Make(R"("_stringFormat": "Test/Frame_{0}", "_from": 2, "_to": 6, "_stepIndex": 1, "_interval": 0.1)");
  // 3, 5, then 7: no such sprite; past the last frame it wraps to 2 and shows 3 again.
  EXPECT_EQ(Shown(object, 0.65f), (Frames{"Frame_3", "Frame_5", "-", "Frame_3", "Frame_5", "-"}));
}

TEST_F(FrameByFrameTest, ListModeLoopsOrStopsOnTheLastSprite) {
  struct Case {
    const char* loop;
    Frames shown;
  };
  // The renderer starts on Frame_0, so the first change is to Frame_1. Six ticks fit into 0.65 s:
  // the loop goes round twice, while the other case stops changing after two.
  const Case cases[] = {
      {"true", {"Frame_1", "Frame_2", "Frame_0", "Frame_1", "Frame_2", "Frame_0"}},
      {"false", {"Frame_1", "Frame_2"}},
  };
  for (const Case& c : cases) {
    GameObject& object = Make(std::string(R"("_isUsingIndex": false, "_interval": 0.1, "_loop": )") + c.loop +
                              R"(, "_listSprite": ["Test/Frame_0", "Test/Frame_1", "Test/Frame_2"])");
    EXPECT_EQ(Shown(object, 0.65f), c.shown) << "loop " << c.loop;
  }
}

TEST_F(FrameByFrameTest, AnEmptyListShowsNothingAndSaysSo) {
  GameObject& object = Make(R"("_isUsingIndex": false, "_interval": 0.1, "_listSprite": [])");
  // Empty here means that no change was seen: the renderer keeps the Frame_0 its template gave it.
  EXPECT_TRUE(Shown(object, 0.5f).empty());
  EXPECT_TRUE(h.log.Contains("has no sprites in its list", LogLevel::Warning));
}

TEST_F(FrameByFrameTest, NothingMovesWhileTheGameIsPaused) {
  GameObject& object = Make(R"("_stringFormat": "Test/Frame_{0}", "_from": 0, "_to": 5, "_interval": 0.1)");
  // Frames are still stepped with a time scale of 0, but game time stands still, so no interval
  // can pass.
  Time::SetTimeScale(0);
  EXPECT_TRUE(Shown(object, 0.5f).empty());
}

}  // namespace
