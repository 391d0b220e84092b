// FindObjectsOfType keeps its answers between changes of the scene graph. Each case below changes
// the world one way after the answers were kept, and the next answer must be exactly what a fresh
// walk over the objects finds (same components, same order): a change that slipped past would
// hand back components that are hidden, in the wrong order, or already freed.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

class Fin : public ComponentOf<Fin> {
 public:
  static constexpr const char* kTypeName = "TestFin";
};
class BigFin final : public ComponentOf<BigFin, Fin> {
 public:
  static constexpr const char* kTypeName = "TestBigFin";
};


// The world every case starts from:
//   a [Fin]           a1 [Fin, BigFin] under a
//   b [BigFin] (inactive)
//   c                 c1 [Fin] under c
struct World {
  Harness h;
  GameObject* a = nullptr;
  GameObject* a1 = nullptr;
  GameObject* b = nullptr;
  GameObject* c = nullptr;
  GameObject* c1 = nullptr;

  World() {
    h.engine().RegisterScene("Extra", [](Scene&) {
      GameObject::Create("x").AddComponent<Fin>();
      GameObject::Create("y").AddComponent<BigFin>();
    });
    a = &h.Create("a");
    a->AddComponent<Fin>();
    a1 = &h.Create("a1", &a->transform());
    a1->AddComponent<Fin>();
    a1->AddComponent<BigFin>();
    b = &h.Create("b");
    b->AddComponent<BigFin>();
    b->SetActive(false);
    c = &h.Create("c");
    c1 = &h.Create("c1", &c->transform());
    c1->AddComponent<Fin>();
    h.Step();
  }
};

struct Change {
  const char* what;
  std::function<void(World&)> apply;
};

class FindCacheTest : public ::testing::TestWithParam<Change> {};

TEST_P(FindCacheTest, KeptAnswerMatchesAFreshWalkAfterTheChange) {
  World w;
  Engine& engine = w.h.engine();
  // Keep answers for both types, both ways.
  const auto finsBefore = engine.FindObjectsOfType<Fin>(false);
  const auto allFinsBefore = engine.FindObjectsOfType<Fin>(true);
  engine.FindObjectsOfType<BigFin>(false);
  engine.FindObjectsOfType<BigFin>(true);
  ASSERT_EQ(finsBefore, WalkedComponents<Fin>(false));
  ASSERT_EQ(allFinsBefore, WalkedComponents<Fin>(true));

  GetParam().apply(w);

  for (bool includeInactive : {false, true}) {
    SCOPED_TRACE(includeInactive ? "inactive included" : "active only");
    const auto fins = WalkedComponents<Fin>(includeInactive);
    EXPECT_EQ(engine.FindObjectsOfType<Fin>(includeInactive), fins);
    EXPECT_EQ(engine.FindObjectOfType<Fin>(includeInactive), fins.empty() ? nullptr : fins.front());
    const auto bigFins = WalkedComponents<BigFin>(includeInactive);
    EXPECT_EQ(engine.FindObjectsOfType<BigFin>(includeInactive), bigFins);
    EXPECT_EQ(engine.FindObjectOfType<BigFin>(includeInactive), bigFins.empty() ? nullptr : bigFins.front());
  }
  // Each case changes what is found; otherwise it would prove nothing.
  EXPECT_TRUE(WalkedComponents<Fin>(false) != finsBefore || WalkedComponents<Fin>(true) != allFinsBefore) << GetParam().what;
}

const Change kChanges[] = {
    {"object created", [](World& w) { w.h.Create("d").AddComponent<Fin>(); }},
    {"component added", [](World& w) { w.c->AddComponent<Fin>(); }},
    {"component marked for destruction", [](World& w) { Destroy(*w.a->GetComponent<Fin>()); }},
    {"component removed at the frame's end",
     [](World& w) {
       Destroy(*w.a1->GetComponent<Fin>());
       w.h.Step();
     }},
    {"object marked for destruction", [](World& w) { Destroy(*w.a); }},
    {"object removed at the frame's end",
     [](World& w) {
       Destroy(*w.a);
       w.h.Step();
     }},
    {"object destroyed after a delay",
     [](World& w) {
       w.h.engine().Destroy(*w.c1, 0.05f);
       w.h.StepSeconds(0.1f);
     }},
    {"parent deactivated", [](World& w) { w.a->SetActive(false); }},
    {"object activated", [](World& w) { w.b->SetActive(true); }},
    {"moved under an inactive parent", [](World& w) { w.c1->transform().SetParent(&w.b->transform()); }},
    {"moved to the roots", [](World& w) { w.a1->transform().SetParent(nullptr); }},
    {"sibling order", [](World& w) { w.c->transform().SetAsFirstSibling(); }},
    {"child sibling order",
     [](World& w) {
       w.h.Create("a2", &w.a->transform()).AddComponent<Fin>();
       w.h.engine().FindObjectsOfType<Fin>(true);
       w.a1->transform().SetAsLastSibling();
     }},
    {"instantiated", [](World& w) { Instantiate(*w.a); }},
    {"adopted from a detached copy",
     [](World& w) { w.h.engine().Adopt(w.h.engine().CloneDetached(*w.c), nullptr); }},
    {"scene loaded additively", [](World& w) { w.h.engine().LoadSceneNow("Extra", LoadSceneMode::Additive); }},
    {"scene loaded in place of the others",
     [](World& w) {
       w.h.engine().LoadScene("Extra");
       w.h.Step();
     }},
    {"scene unloaded", [](World& w) { w.h.engine().UnloadScene(w.h.engine().activeScene()); }},
    {"kept across loads", [](World& w) { w.h.engine().DontDestroyOnLoad(*w.a); }},
    {"changed inside a frame",
     [](World& w) {
       // The answer is kept during the frame, then the frame changes the graph.
       w.h.engine().FindObjectsOfType<Fin>();
       Destroy(*w.c1);
       w.a->SetActive(false);
       w.h.Step();
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, FindCacheTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// A lookup made while an object is being switched off (from an OnDisable on it) already misses
// everything under it, though the children hear their own OnDisable only afterwards.
class Watcher : public ComponentOf<Watcher> {
 public:
  static constexpr const char* kTypeName = "TestWatcher";
  void OnDisable() override {
    kept = Engine::Current().FindObjectsOfType<Fin>();
    walked = WalkedComponents<Fin>(false);
  }
  std::vector<Fin*> kept, walked;
};

TEST(FindCache, ALookupFromOnDisableMissesTheHiddenChildren) {
  World w;
  Watcher& watcher = w.a->AddComponent<Watcher>();
  w.h.engine().FindObjectsOfType<Fin>();
  w.a->SetActive(false);
  EXPECT_EQ(watcher.walked, WalkedComponents<Fin>(false));  // a and a1 already gone from the walk
  EXPECT_EQ(watcher.kept, watcher.walked);
}

// FindWithTag keeps its answer per tag; after each change it is what a walk finds first.
struct TagChange {
  const char* what;
  std::function<void(World&)> apply;
};

class FindWithTagTest : public ::testing::TestWithParam<TagChange> {};

TEST_P(FindWithTagTest, KeptAnswerMatchesAFreshWalk) {
  World w;
  w.a1->SetTag("Player");
  w.c1->SetTag("Player");
  w.b->SetTag("Player");  // inactive: never found
  ASSERT_EQ(GameObject::FindWithTag("Player"), w.a1);
  ASSERT_EQ(GameObject::FindWithTag("Untagged"), w.a);
  GetParam().apply(w);
  for (const char* tag : {"Player", "Untagged"}) {
    GameObject* first = nullptr;
    w.h.engine().ForEachObject(false, [&](GameObject& go) {
      if (!first && go.CompareTag(tag)) first = &go;
    });
    EXPECT_EQ(GameObject::FindWithTag(tag), first) << tag << " after: " << GetParam().what;
  }
}

const TagChange kTagChanges[] = {
    {"tag taken away", [](World& w) { w.a1->SetTag("Untagged"); }},
    {"tag given earlier in the walk", [](World& w) { w.a->SetTag("Player"); }},
    {"found object hidden", [](World& w) { w.a->SetActive(false); }},
    {"found object destroyed",
     [](World& w) {
       Destroy(*w.a1);
       w.h.Step();
     }},
    {"inactive tagged object shown first", [](World& w) {
       w.b->SetActive(true);
       w.b->transform().SetAsFirstSibling();
     }},
    {"tagged object made", [](World& w) { w.h.Create("p").SetTag("Player"); }},
    {"order changed", [](World& w) { w.c->transform().SetAsFirstSibling(); }},
};

INSTANTIATE_TEST_SUITE_P(Changes, FindWithTagTest, ::testing::ValuesIn(kTagChanges),
                         [](const ::testing::TestParamInfo<TagChange>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// Two engines alive at once keep their own answers.
TEST(FindCache, EachEngineKeepsItsOwnAnswers) {
  Harness outer;
  outer.Create("o").AddComponent<Fin>();
  Fin* outerFin = outer.engine().FindObjectOfType<Fin>();
  ASSERT_NE(outerFin, nullptr);
  {
    Harness inner;
    EXPECT_EQ(inner.engine().FindObjectOfType<Fin>(), nullptr);
    inner.Create("i").AddComponent<Fin>();
    EXPECT_NE(inner.engine().FindObjectOfType<Fin>(), outerFin);
  }
  EXPECT_EQ(outer.engine().FindObjectsOfType<Fin>(), (std::vector<Fin*>{outerFin}));
}

// The remembered casts answer as dynamic_cast does, the first time a class is met and after.
TEST(FindCache, ComponentCastAnswersAsDynamicCast) {
  Harness h;
  GameObject& go = h.Create("go");
  std::vector<Component*> components{&go.AddComponent<Fin>(), &go.AddComponent<BigFin>(), &go.transform()};
  for (int pass = 0; pass < 2; ++pass) {
    for (Component* c : components) {
      SCOPED_TRACE(std::string(c->TypeName()) + (pass ? ", remembered" : ", first"));
      EXPECT_EQ(ComponentCast<Fin>(c), dynamic_cast<Fin*>(c));
      EXPECT_EQ(ComponentCast<BigFin>(c), dynamic_cast<BigFin*>(c));
      EXPECT_EQ(ComponentCast<Transform>(c), dynamic_cast<Transform*>(c));
    }
  }
}

}  // namespace
