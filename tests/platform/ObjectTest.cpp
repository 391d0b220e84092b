// Objects, components and their lifecycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// Writes every lifecycle call into a shared journal as "<name>.<Hook>".
std::vector<std::string> g_journal;

// Test component that journals its hooks under its object's name, so a test can compare whole call
// sequences. Update is counted instead of journalled, which keeps the journal's last entry
// meaningful after many frames.
class Probe : public ComponentOf<Probe> {
 public:
  static constexpr const char* kTypeName = "Probe";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    // Counted before the callback runs, so a callback already sees the current update included.
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // Names the two references for the visitor; the Instantiate test depends on both reaching the
  // copy.
  void DeclareFields(FieldVisitor& f) override {
    f.Field("Partner", partner);
    f.Field("Self", self);
  }
  void Note(const char* hook) { g_journal.push_back(gameObject().name() + "." + hook); }

  int updates = 0;
  std::function<void(Probe&)> onUpdate;
  Ref<GameObject> partner;
  Ref<Probe> self;
};

class Fish : public ComponentOf<Fish> {
 public:
  static constexpr const char* kTypeName = "TestFish";
};
// Naming Fish as the second argument makes Boss a kind of Fish, which the type searches below rely
// on.
class Boss final : public ComponentOf<Boss, Fish> {
 public:
  static constexpr const char* kTypeName = "TestBoss";
};

class ObjectTest : public ::testing::Test {
 protected:
  // The journal is global and outlives a test, so whatever an earlier test left in it has to go
  // first.
  void SetUp() override { g_journal.clear(); }
  Harness h;
};

}  // namespace

TEST_F(ObjectTest, LifecycleRunsInOrderAndStartPrecedesFirstUpdate) {
  auto& go = h.Create("a");
  auto& p = go.AddComponent<Probe>();
  // Awake and OnEnable run inside AddComponent itself; Start waits for the next step.
  EXPECT_EQ(g_journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  EXPECT_EQ(p.updates, 0);
  h.Step();
  EXPECT_EQ(g_journal.back(), "a.Start");
  EXPECT_EQ(p.updates, 1);
  h.Step(2);
  EXPECT_EQ(std::count(g_journal.begin(), g_journal.end(), "a.Start"), 1);
  // One step and then two more make three updates, while Start still stands in the journal once.
  EXPECT_EQ(p.updates, 3);
}

TEST_F(ObjectTest, ActivationCascadesAndAwakeWaitsForFirstActivation) {
  auto& parent = h.Create("parent");
  auto& child = h.Create("child", &parent.transform());
  // Must happen before the probe is added, or its Awake would run at once.
  parent.SetActive(false);
  auto& probe = child.AddComponent<Probe>();
  EXPECT_TRUE(g_journal.empty()) << "no Awake while the parent is inactive";
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  EXPECT_EQ(g_journal, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  parent.SetActive(false);
  parent.SetActive(true);
  // Switching off and on again repeats OnDisable and OnEnable but not Awake, which a component
  // gets once.
  EXPECT_EQ(g_journal, (std::vector<std::string>{"child.Awake", "child.OnEnable", "child.OnDisable", "child.OnEnable"}));

  // Disables the component alone; its object stays active. No step has run before this, so the
  // count of 0 below covers the probe's whole life.
  probe.SetEnabled(false);
  EXPECT_EQ(g_journal.back(), "child.OnDisable");
  h.Step();
  EXPECT_EQ(probe.updates, 0) << "a disabled component gets no Update";
}

TEST_F(ObjectTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
  auto& spawner = h.Create("spawner");
  Probe* spawned = nullptr;
  spawner.AddComponent<Probe>().onUpdate = [&](Probe&) {
    // The check on spawned keeps later frames from creating another object.
    if (!spawned) spawned = &h.Create("spawned").AddComponent<Probe>();
  };
  h.Step();
  ASSERT_NE(spawned, nullptr);
  // The frame that creates the component does not update it; its first update comes with the next
  // step.
  EXPECT_EQ(spawned->updates, 0);
  h.Step();
  EXPECT_EQ(spawned->updates, 1);
  auto start = std::find(g_journal.begin(), g_journal.end(), "spawned.Start");
  EXPECT_NE(start, g_journal.end());
}

TEST_F(ObjectTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsEmpty) {
  auto& go = h.Create("victim");
  auto& child = h.Create("child", &go.transform());
  child.AddComponent<Probe>();
  Ref<GameObject> ref(go);
  Ref<Probe> probeRef(child.GetComponent<Probe>());

  // Starts as true so that the check after the step can only pass if the killer's update really
  // ran.
  bool seenAfterDestroy = true;
  auto& killer = h.Create("killer");
  killer.AddComponent<Probe>().onUpdate = [&](Probe& self) {
    if (!ref) return;
    // Only marks the object: the reference still holds during this update, yet Find already passes
    // it over.
    Destroy(*ref);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    seenAfterDestroy = GameObject::Find("victim") != nullptr;
    self.onUpdate = nullptr;
  };
  h.Step();
  EXPECT_FALSE(seenAfterDestroy) << "Find no longer sees an object marked for destruction";
  EXPECT_FALSE(ref);
  // The probe sits on the child, so this shows that destroying a parent takes its children along.
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(g_journal.back(), "child.OnDestroy");
  EXPECT_NE(std::find(g_journal.begin(), g_journal.end(), "child.OnDisable"), g_journal.end());
}

TEST_F(ObjectTest, FindingRespectsActivationAndBaseTypes) {
  auto& a = h.Create("a");
  a.AddComponent<Boss>();
  auto& hidden = h.Create("hidden");
  hidden.AddComponent<Fish>();
  hidden.SetActive(false);
  auto& inner = h.Create("inner", &a.transform());
  inner.AddComponent<Fish>();
  inner.SetActive(false);

  EXPECT_NE(FindObjectOfType<Fish>(), nullptr);
  // Three objects carry a Fish or a kind of it: a's Boss, hidden's and inner's. The last two are
  // inactive and count only when true is passed.
  EXPECT_EQ(FindObjectsOfType<Fish>().size(), 1u) << "only the boss is active";
  EXPECT_EQ(FindObjectsOfType<Fish>(true).size(), 3u);
  // The search begins at the object itself, so a's own Boss is the one found; with inactive
  // objects included, inner's Fish makes two.
  EXPECT_EQ(a.GetComponentsInChildren<Fish>().size(), 1u);
  EXPECT_EQ(a.GetComponentsInChildren<Fish>(true).size(), 2u);
  EXPECT_EQ(inner.GetComponentInParent<Boss>(), a.GetComponent<Boss>());
  EXPECT_EQ(GameObject::Find("hidden"), nullptr);
  EXPECT_EQ(GameObject::Find("a"), &a);
  // Unlike GameObject::Find, the search through a transform also finds an inactive child.
  EXPECT_EQ(a.transform().Find("inner"), &inner.transform());
}

TEST_F(ObjectTest, InstantiateDeepCopiesAndPointsInnerReferencesAtTheCopy) {
  auto tmpl = GameObject::CreateDetached("Template");
  tmpl->SetTag("Fish");
  tmpl->transform().SetLocalPosition({1, 2, 0});
  auto& probe = tmpl->AddComponent<Probe>();
  // The Mouth hangs under the template, so a reference to it counts as an inner one and must be
  // redirected in each copy.
  auto& mouthTemplate = Engine::Current().Adopt(GameObject::CreateDetached("Mouth"), &tmpl->transform());
  auto& outside = h.Create("outside");
  probe.partner = Ref<GameObject>(mouthTemplate);
  probe.self = Ref<Probe>(probe);
  EXPECT_TRUE(g_journal.empty()) << "a template never wakes";

  auto& parent = h.Create("parent");
  parent.transform().SetPosition({10, 0, 0});
  GameObject& copy = Instantiate(*tmpl, &parent.transform());
  auto* copied = copy.GetComponent<Probe>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copy.tag(), "Fish");
  EXPECT_EQ(copied->partner.get(), &copy.transform().GetChild(0).gameObject());
  EXPECT_EQ(copied->self.get(), copied);
  // The template's local (1, 2, 0) is kept under the parent at x = 10, which gives 11 in the
  // world.
  EXPECT_EQ(copy.transform().position(), (Vector3{11, 2, 0}));
  // Only the copy woke; it bears the template's name, and the Mouth has no Probe to write
  // anything.
  EXPECT_EQ(g_journal, (std::vector<std::string>{"Template.Awake", "Template.OnEnable"}));

  // A reference to something outside the template stays as it is.
  probe.partner = Ref<GameObject>(outside);
  GameObject& second = Instantiate(*tmpl, &parent.transform(), /*keepWorldPosition=*/true);
  EXPECT_EQ(second.GetComponent<Probe>()->partner.get(), &outside);
  // Here the world position is kept instead, so the parent's 10 is not added.
  EXPECT_EQ(second.transform().position(), (Vector3{1, 2, 0}));
}

TEST_F(ObjectTest, PersistentObjectsSurviveASceneLoad) {
  h.engine().RegisterScene("Next", [](Scene&) { GameObject::Create("resident"); });
  auto& keeper = h.Create("keeper");
  keeper.AddComponent<Probe>();
  h.engine().DontDestroyOnLoad(keeper);
  // Held through a Ref, since the object is gone after the load and a plain reference would
  // dangle.
  Ref<GameObject> leaver(h.Create("leaver"));
  h.engine().LoadScene("Next");
  h.Step();
  EXPECT_FALSE(leaver);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_NE(GameObject::Find("resident"), nullptr);
  EXPECT_EQ(h.engine().activeScene().name(), "Next");
}

TEST(Transform, WorldValuesComposeParentScaleAndRotation) {
  Harness h;
  auto& parent = h.Create("parent");
  parent.transform().SetPosition({2, 0, 0});
  parent.transform().SetLocalScale({2, 2, 1});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  auto& child = h.Create("child", &parent.transform());
  child.transform().SetLocalPosition({1, 0, 0});
  child.transform().SetLocalEulerAngles({0, 0, 30});

  Vector3 p = child.transform().position();
  EXPECT_NEAR(p.x, 2, 1e-5);
  // The child's (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by the
  // parent's (2, 0) to (2, 2).
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(child.transform().eulerAngles().z, 120, 1e-3);
  EXPECT_NEAR(child.transform().lossyScale().x, 2, 1e-6);

  // Re-parenting keeps the world pose.
  child.transform().SetParent(nullptr);
  EXPECT_NEAR(child.transform().position().y, 2, 1e-5);
  EXPECT_NEAR(child.transform().localEulerAngles().z, 120, 1e-3);
  EXPECT_NEAR(child.transform().localScale().x, 2, 1e-5);

  // Setting a world position under a rotated, scaled parent lands there.
  child.transform().SetParent(&parent.transform(), false);
  // The setter has to undo the parent: (-3, 5) less (2, 0) is (-5, 5), turned back by 90 degrees
  // (5, 5), halved (2.5, 2.5) as the local position.
  child.transform().SetPosition({-3, 5, 0});
  EXPECT_NEAR(child.transform().position().x, -3, 1e-5);
  EXPECT_NEAR(child.transform().position().y, 5, 1e-5);
}

TEST(Transform, EulerAnglesKeepXAndYAndReadBackInRange) {
  Harness h;
  auto& go = h.Create();
  go.transform().SetEulerAngles({0, 180, -90});
  Vector3 e = go.transform().eulerAngles();
  // The same turn could be read back as (180, 0, 90); the test asks for the form that was set,
  // with -90 brought into range as 270.
  EXPECT_NEAR(e.y, 180, 1e-3);
  EXPECT_NEAR(e.z, 270, 1e-3);
  go.transform().SetLocalEulerAngles({0, 0, 450});
  EXPECT_NEAR(go.transform().localEulerAngles().z, 90, 1e-4);
}
