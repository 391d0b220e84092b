/*
 * Exercises three ways to reach a lone component through a static Instance(). Keeper is created on
 * demand, StageBoss is only found and otherwise reported as an error, and LoadingScreen is built
 * from a template when one exists. Each test makes its own Harness, whose log serves as evidence
 * alongside the returned pointers.
 */
#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "platform/TypeRegistry.h"
#include "platform/data/Resources.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempAssets.h"

using namespace murkwell;

namespace {

class Keeper : public ComponentOf<Keeper, Singleton<Keeper>> {
 public:
  static constexpr const char* kTypeName = "Keeper";
};

class StageBoss : public ComponentOf<StageBoss, SingletonBehaviour<StageBoss>> {
 public:
  static constexpr const char* kTypeName = "StageBoss";
  void Init() override { ++inits; }
  int inits = 0;
};

class LoadingScreen : public ComponentOf<LoadingScreen, BehaviourConfig<LoadingScreen>> {
 public:
  static constexpr const char* kTypeName = "LoadingScreen";
};
// Lets the template JSON below name this component by its type string; the other two are added
// only from code.
MURKWELL_REGISTER_COMPONENT(LoadingScreen);

}  // namespace

TEST(Singleton, FirstAccessCreatesAPersistentObjectAndLogsOnce) {
  Harness h;
  Keeper* first = Keeper::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "Keeper");
  EXPECT_EQ(first->gameObject().scene(), &h.engine().persistentScene());
  EXPECT_TRUE(h.log.Contains("[Singleton] An instance of Keeper is needed in the scene, so 'Keeper", LogLevel::Info));
  // Contains would still match the first access's line, so an unchanged count is what proves the
  // second one silent.
  std::size_t lines = h.log.lines.size();
  EXPECT_EQ(Keeper::Instance(), first);
  EXPECT_EQ(h.log.lines.size(), lines) << "a second access logs nothing";

  h.engine().Destroy(first->gameObject());
  h.Step();
  EXPECT_TRUE(h.log.Contains("Destroyed singleton: Keeper"));
  Keeper* again = Keeper::Instance();
  EXPECT_NE(again, nullptr) << "a later access makes a new one";
}

TEST(Singleton, TwoExistingObjectsWarnAndOneIsUsed) {
  Harness h;
  h.Create("a").AddComponent<Keeper>();
  h.Create("b").AddComponent<Keeper>();
  EXPECT_NE(Keeper::Instance(), nullptr);
  EXPECT_TRUE(h.log.Contains("there should never be more than 1 singleton!", LogLevel::Warning));
}

TEST(SingletonBehaviour, FoundOncePerSceneInitialisedOnceAndMissingIsLogged) {
  {
    // The inner scope ends this engine and its log before the populated case starts.
    Harness h;
    EXPECT_EQ(StageBoss::Instance(), nullptr);
    EXPECT_TRUE(h.log.Contains("StageBoss is nothing", LogLevel::Error));
  }
  Harness h;
  auto& boss = h.Create("boss").AddComponent<StageBoss>();
  EXPECT_EQ(StageBoss::Instance(), &boss);
  EXPECT_EQ(StageBoss::Instance(), &boss);
  EXPECT_EQ(boss.inits, 1);
  h.Create("extra").AddComponent<StageBoss>();
  // No Instance() call follows the second AddComponent, so adding the duplicate is itself enough
  // to log the error.
  EXPECT_TRUE(h.log.Contains("StageBoss is duplicated", LogLevel::Error));
}

TEST(BehaviourConfig, FoundByNameOrMadeFromItsTemplate) {
  TempAssets assets;
  Harness h;
  EXPECT_EQ(LoadingScreen::Instance(), nullptr);
  EXPECT_TRUE(h.log.Contains("Resources/AutoInstantiate/LoadingScreen cannot found ", LogLevel::Error));

  assets.AddFile("templates/AutoInstantiate/LoadingScreen.json",
                 R"({"name": "Loader", "components": [{"type": "LoadingScreen"}]})");
  // The lookup above failed before the file existed; clearing makes the next one start afresh.
  Resources::Clear();
  LoadingScreen* made = LoadingScreen::Instance();
  ASSERT_NE(made, nullptr);
  // The template says "Loader", so the made object takes the type's name instead.
  EXPECT_EQ(made->gameObject().name(), "LoadingScreen");
  EXPECT_EQ(made->gameObject().scene(), &h.engine().persistentScene());
}
