// The animator: states played from their start, frames at their rate, loops, hand-overs to the
// next state, and states read from the painter's index.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// Drives the Animator frame by frame through the Harness and reads back the state name and the
// sprite its SpriteRenderer shows. Most tests use one small controller built in code, whose
// sprites are first put into the shared SpriteAtlas. The last two write JSON files to a temporary
// folder and load them from there. The atlas and the controller cache are global, so those tests
// clear what they filled once their Harness is gone. At 60 steps a second, a state's rate gives
// the steps per picture: 12 fps means 5.
void AddFrames(const std::string& prefix, int n) {
  for (int i = 0; i < n; ++i) {
    Sprite s;
    s.name = prefix + std::to_string(i);
    s.width = s.height = 10;
    SpriteAtlas::Add(s);
  }
}

// Builds the same names that AddFrames registers, so prefix and count must match between the two
// calls.
std::vector<std::string> Frames(const std::string& prefix, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// Eat: 4 frames at 12 fps, then Move; Move: 2 frames at 6 fps, looping; Die: 3 frames, then rest.
std::shared_ptr<AnimatorController> FishController() {
  AddFrames("Eat_", 4);
  AddFrames("Move_", 2);
  AddFrames("Die_", 3);
  auto c = std::make_shared<AnimatorController>("Test/Fish");
  c->AddState("Move", Frames("Move_", 2), 6, true);
  c->AddState("Eat", Frames("Eat_", 4), 12, false, "Move");
  c->AddState("Die", Frames("Die_", 3), 10, false);
  return c;
}

// Plays a state from its Update in one chosen frame, as game code does.
class PlayOnFrame : public ComponentOf<PlayOnFrame> {
 public:
  static constexpr const char* kTypeName = "TestPlayOnFrame";
  int frame = 0;
  std::string state;
  void Update() override {
    // Acts in the one frame whose number matches, so the test decides exactly when in the run the
    // state is played.
    if (Time::frameCount() == frame) GetComponent<Animator>()->Play(state);
  }
};

// Plain pointers into an object the Harness's scene holds; use them only while that Harness lives.
struct Fish {
  Animator* animator;
  SpriteRenderer* renderer;
  std::string shown() const { return renderer->spriteName(); }
};

Fish MakeFish(Harness& h) {
  GameObject& go = h.Create("Fish");
  auto& r = go.AddComponent<SpriteRenderer>();
  auto& a = go.AddComponent<Animator>();
  // Comes after the renderer has been added, as the first sprite is expected to show without any
  // step.
  a.SetController(FishController());
  return {&a, &r};
}

}  // namespace

TEST(RenderAnimator, StartsInTheEntryStateAndLoopsAtItsRate) {
  Harness h;
  Fish fish = MakeFish(h);
  EXPECT_EQ(fish.animator->currentStateName(), "Move") << "the looping state is the default entry";
  EXPECT_EQ(fish.shown(), "Move_0");
  // 6 fps at 60 frames a second: each picture for 10 frames.
  h.Step(10);
  EXPECT_EQ(fish.shown(), "Move_1");
  h.Step(10);
  EXPECT_EQ(fish.shown(), "Move_0");
  EXPECT_EQ(fish.animator->currentStateName(), "Move");
}

TEST(RenderAnimator, NonLoopingStateHandsOverToItsNextStateAtTheRightFrame) {
  Harness h;
  Fish fish = MakeFish(h);
  auto& eater = fish.animator->gameObject().AddComponent<PlayOnFrame>();
  eater.frame = 4;
  eater.state = "Eat";
  std::vector<std::string> finished;
  fish.animator->stateFinished.Add([&](const std::string& s) { finished.push_back(s); });

  // Played in the Update of frame 4, the state shows its first frame in that frame's drawing and
  // advances from frame 5 on. 4 frames at 12 fps are 5 engine frames each, 20 in all.
  std::map<int, std::string> seen;
  for (int i = 0; i < 30; ++i) {
    h.Step();
    seen[Time::frameCount()] = fish.animator->currentStateName() + "/" + fish.shown();
  }
  // Frame 3 is the last one before Play. Eat then shows picture 0 in frames 4 to 8, 1 in 9 to 13,
  // 2 in 14 to 18 and 3 in 19 to 23.
  EXPECT_EQ(seen[3], "Move/Move_0");
  EXPECT_EQ(seen[4], "Eat/Eat_0");
  EXPECT_EQ(seen[8], "Eat/Eat_0");
  EXPECT_EQ(seen[9], "Eat/Eat_1");
  EXPECT_EQ(seen[23], "Eat/Eat_3");
  EXPECT_EQ(seen[24], "Move/Move_0") << "hands over 20 frames after it was played";
  // Move loops and so never finishes; only Eat is reported, once.
  EXPECT_EQ(finished, std::vector<std::string>{"Eat"});
}

TEST(RenderAnimator, PlayingRestartsAndAStateWithoutNextRestsOnItsLastFrame) {
  Harness h;
  Fish fish = MakeFish(h);
  fish.animator->Play("Eat");
  // 7 steps at 12 fps are 1.4 pictures, so Eat has just passed into its second one.
  h.Step(7);
  EXPECT_EQ(fish.shown(), "Eat_1");
  fish.animator->Play("Eat");
  // Checked without a step in between: Play sets the sprite and the time at once.
  EXPECT_EQ(fish.shown(), "Eat_0") << "played again from its start";
  EXPECT_FLOAT_EQ(fish.animator->stateTime(), 0);

  int finishes = 0;
  fish.animator->stateFinished.Add([&](const std::string&) { ++finishes; });
  fish.animator->Play("Die");
  // Die lasts 3 / 10 s, or 18 steps, so it rests for the other 42, in which a finish raised on
  // every frame would show up in the count.
  h.Step(60);
  EXPECT_EQ(fish.animator->currentStateName(), "Die");
  EXPECT_EQ(fish.shown(), "Die_2");
  EXPECT_EQ(finishes, 1) << "raised once, not every frame it rests";
}

TEST(RenderAnimator, UnknownStateIsLoggedAndChangesNothing) {
  Harness h;
  Fish fish = MakeFish(h);
  fish.animator->Play("Fly");
  // The animator stays in the state it had; a wrong name costs a warning, not the running
  // animation.
  EXPECT_EQ(fish.animator->currentStateName(), "Move");
  EXPECT_TRUE(h.log.Contains("Fly", LogLevel::Warning));
}

TEST(RenderAnimator, StopsWithTheTimeScaleUnlessOnRealTime) {
  Harness h;
  Fish scaled = MakeFish(h);
  Fish real = MakeFish(h);
  real.animator->unscaledTime = true;
  // Scaled time now stands still while the steps go on, so only the animator on unscaled time
  // reaches 10 steps, one picture of Move.
  h.engine().time().timeScale = 0;
  h.Step(10);
  EXPECT_EQ(scaled.shown(), "Move_0");
  EXPECT_EQ(real.shown(), "Move_1");
}

TEST(RenderAnimator, ReadsStatesFromThePaintersIndexByControllerName) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("murkwell_anim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, closed at the end of the statement, so the file is fully written
  // before LoadFolder reads it.
  std::ofstream(dir / "atlas.json") << R"({"pixelsPerUnit": 100, "sprites": {
      "Fish/Test/Small/Move_01_0": {"sheet": "Fish.png", "x": 0, "y": 0, "w": 20, "h": 10, "pivot": [0.5, 0.5], "ppu": 100},
      "Fish/Test/Small/Move_01_1": {"sheet": "Fish.png", "x": 20, "y": 0, "w": 20, "h": 10, "pivot": [0.5, 0.5], "ppu": 100},
      "Fish/Test/Small/Eat_01_0": {"sheet": "Fish.png", "x": 40, "y": 0, "w": 20, "h": 10, "pivot": [0.5, 0.5], "ppu": 100}}})";
  std::ofstream(dir / "animations.json") << R"({"Fish/Test/Small": {
      "Move_01": {"frames": ["Fish/Test/Small/Move_01_0", "Fish/Test/Small/Move_01_1"], "fps": 8, "loop": true},
      "Eat_01": {"frames": ["Fish/Test/Small/Eat_01_0"], "fps": 14, "loop": false, "next": "Move_01"}}})";
  {
    Harness h;
    // Empties the global atlas and cache, so that what is found below can only come from the files
    // just written.
    SpriteAtlas::Clear();
    AnimatorController::ClearCache();
    ASSERT_TRUE(SpriteAtlas::LoadFolder(dir));
    GameObject& go = h.Create("Herring");
    // Kept inactive while it is put together: the animator must not wake before controllerName is
    // set. Activating it then loads the controller and enters its looping state.
    go.SetActive(false);
    go.AddComponent<SpriteRenderer>();
    auto& a = go.AddComponent<Animator>();
    a.controllerName = "Fish/Test/Small";
    go.SetActive(true);
    EXPECT_EQ(a.currentStateName(), "Move_01");
    EXPECT_EQ(go.GetComponent<SpriteRenderer>()->spriteName(), "Fish/Test/Small/Move_01_0");
    ASSERT_NE(a.controller(), nullptr);
    // One picture at 14 fps lasts 1/14 s.
    EXPECT_FLOAT_EQ(a.controller()->Find("Eat_01")->length(), 1.0f / 14);
    EXPECT_EQ(a.controller()->Find("Eat_01")->next, "Move_01");
    EXPECT_EQ(AnimatorController::Load("Fish/Nobody"), nullptr);
    EXPECT_TRUE(h.log.Contains("Fish/Nobody", LogLevel::Warning));
  }
  // Runs after the Harness's scope has closed, so no animator or renderer from the test is left
  // when the shared data goes.
  SpriteAtlas::Clear();
  AnimatorController::ClearCache();
  std::filesystem::remove_all(dir);
}

TEST(RenderAnimator, AFaultyAtlasNamesTheFileAndTheEntryAndKeepsWhatWasKnown) {
  auto dir = std::filesystem::temp_directory_path() / ("murkwell_badatlas_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The sound entry stands before the faulty one, so a loader that added sprites as it read them
  // would leave Good behind.
  std::ofstream(dir / "atlas.json") << R"({"sprites": {"Good": {"sheet": "a.png", "x": 0, "y": 0, "w": 4, "h": 4},
                                                        "Bad": {"sheet": "a.png", "x": 0, "y": 0, "w": "wide", "h": 4}}})";
  {
    Harness h;
    Sprite keep;
    keep.name = "Kept";
    // Added before the failed load, to show that the failure does not wipe what the atlas already
    // held.
    SpriteAtlas::Add(keep);
    EXPECT_FALSE(SpriteAtlas::LoadFolder(dir));
    EXPECT_TRUE(h.log.Contains((dir / "atlas.json").string(), LogLevel::Error));
    EXPECT_TRUE(h.log.Contains("sprites/Bad: 'w' should be a number", LogLevel::Error));
    EXPECT_NE(SpriteAtlas::TryFind("Kept"), nullptr);
    EXPECT_EQ(SpriteAtlas::TryFind("Good"), nullptr) << "a faulty file adds nothing";

    // Opening the file again replaces its contents, so this time the failure is in the JSON
    // itself, not in one entry.
    std::ofstream(dir / "atlas.json") << "{ not json";
    EXPECT_FALSE(SpriteAtlas::LoadFolder(dir));
    EXPECT_TRUE(h.log.Contains("not valid JSON", LogLevel::Error));
  }
  SpriteAtlas::Clear();
  std::filesystem::remove_all(dir);
}
