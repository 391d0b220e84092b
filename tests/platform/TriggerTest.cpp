// Trigger areas: enter and stay callbacks, areas that follow their transforms, colliders coming
// and going (also from inside callbacks), and the shapes themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// Records the trigger calls its object receives; the hooks let a test act from inside them.
class TriggerProbe : public ComponentOf<TriggerProbe> {
 public:
  static constexpr const char* kTypeName = "TriggerProbe";
  // Counts the fixed steps this object has lived through. Tests measure stays against it: the step
  // that brings the enter brings no stay, so an unbroken contact shows steps - 1 stays.
  void FixedUpdate() override { ++fixedSteps; }
  // The name is stored before the hook runs, because a hook may destroy either object or unload
  // the scene; after it, nothing here is touched again.
  void OnTriggerEnter2D(Collider2D& other) override {
    enters.push_back(other.name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay2D(Collider2D& other) override {
    stays.push_back(other.name());
    if (onStay) onStay(other);
  }
  // Compares by name alone, so objects sharing a name are counted together. The template test uses
  // this to count two copies called "pearl" at once.
  int EntersFrom(const std::string& name) const { return static_cast<int>(std::count(enters.begin(), enters.end(), name)); }
  int StaysFrom(const std::string& name) const { return static_cast<int>(std::count(stays.begin(), stays.end(), name)); }

  int fixedSteps = 0;
  std::vector<std::string> enters, stays;
  std::function<void(Collider2D&)> onEnter, onStay;
};

// Dereferences the lookup unchecked, so the object must already carry a TriggerProbe. Place adds
// one; an object made by Area has none until a test adds it.
TriggerProbe& Probe(GameObject& go) { return *go.GetComponent<TriggerProbe>(); }

// The position is local, so for an object with a parent `at` is relative to that parent.
GameObject& Place(GameObject& go, Vector2 at) {
  go.transform().SetLocalPosition(at);
  go.AddComponent<TriggerProbe>();
  return go;
}

GameObject& Circle(Harness& h, const std::string& name, Vector2 at, float radius, Transform* parent = nullptr) {
  GameObject& go = h.Create(name, parent);
  go.AddComponent<CircleCollider2D>().radius = radius;
  return Place(go, at);
}

GameObject& Box(Harness& h, const std::string& name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
  GameObject& go = h.Create(name, parent);
  go.AddComponent<BoxCollider2D>().size = size;
  return Place(go, at);
}

// The object stays at the origin with no parent, so the points given are also world coordinates.
GameObject& Polygon(Harness& h, const std::string& name, std::vector<Vector2> points) {
  GameObject& go = h.Create(name);
  go.AddComponent<PolygonCollider2D>().points = std::move(points);
  return Place(go, {});
}

GameObject& Edge(Harness& h, const std::string& name, std::vector<Vector2> points) {
  GameObject& go = h.Create(name);
  go.AddComponent<EdgeCollider2D>().points = std::move(points);
  return Place(go, {});
}

// Runs an action once, from its Update.
class Spawner : public ComponentOf<Spawner> {
 public:
  static constexpr const char* kTypeName = "TriggerTestSpawner";
  std::function<void()> action;
  // The exchange empties `action` before the call, so later Updates find nothing to run, and the
  // callable stays alive in the temporary while it executes.
  void Update() override {
    if (action) std::exchange(action, nullptr)();
  }
};

// A U open at the top: arms x in [0,1] and [2,3], floor y in [0,1], the notch between the arms.
const std::vector<Vector2> kU = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

}  // namespace

// Runs the same scene for all four isTrigger combinations, since the flag must make no difference
// to who is told, or how often.
TEST(TriggerTest, EnterOnceThenStayEveryFixedStepWhateverTheTriggerFlags) {
  for (bool triggerA : {false, true}) {
    for (bool triggerB : {false, true}) {
      SCOPED_TRACE(testing::Message() << "isTrigger a=" << triggerA << " b=" << triggerB);
      Harness h;
      GameObject& a = Circle(h, "a", {0, 0}, 0.5f);
      // The circle reaches x = 0.5 and the box spans 0.35 to 0.85, so they overlap by 0.15 without
      // either centre being inside the other's shape.
      GameObject& b = Box(h, "b", {0.6f, 0}, {0.5f, 0.5f});
      GameObject& far = Circle(h, "far", {5, 0}, 0.5f);
      far.AddComponent<BoxCollider2D>();  // overlaps its own circle: an object never meets itself
      a.GetComponent<Collider2D>()->isTrigger = triggerA;
      b.GetComponent<Collider2D>()->isTrigger = triggerB;

      h.Step(30);
      int steps = Probe(a).fixedSteps;
      // A frame need not hold exactly one fixed step, so expected counts come from the probe's own
      // counter. The floor of 10 keeps the stay comparison from passing on a run that hardly
      // stepped.
      ASSERT_GT(steps, 10);
      for (GameObject* side : {&a, &b}) {
        const char* other = side == &a ? "b" : "a";
        EXPECT_EQ(Probe(*side).enters, std::vector<std::string>{other});
        EXPECT_EQ(Probe(*side).StaysFrom(other), steps - 1);  // every step after the enter
      }
      EXPECT_TRUE(Probe(far).enters.empty());
      EXPECT_TRUE(Probe(far).stays.empty());

      // Apart: the stays stop. Back again: a second enter.
      b.transform().SetLocalPosition({3, 0});
      // The first ten frames let the separation reach the physics; the count is read only then,
      // and ten more frames must leave it unchanged.
      h.Step(10);
      int staysApart = Probe(a).StaysFrom("b");
      h.Step(10);
      EXPECT_EQ(Probe(a).StaysFrom("b"), staysApart);
      EXPECT_EQ(Probe(a).EntersFrom("b"), 1);
      b.transform().SetLocalPosition({0.6f, 0});
      int stepsBefore = Probe(a).fixedSteps;
      // Stops as soon as a fixed step has run, so the enter expected below has to come from that
      // step and cannot arrive late unnoticed.
      ASSERT_TRUE(h.StepUntil([&] { return Probe(a).fixedSteps > stepsBefore; }, 1.0f));
      EXPECT_EQ(Probe(a).EntersFrom("b"), 2);  // on the very next fixed step
      EXPECT_EQ(Probe(b).EntersFrom("a"), 2);
    }
  }
}

TEST(TriggerTest, ColliderAddedInUpdateJoinsAtTheNextFixedStep) {
  Harness h;
  GameObject& a = Circle(h, "a", {0, 0}, 0.5f);
  h.Step(3);
  // Made during the frame's Update, after this frame's fixed steps.
  Harness* harness = &h;
  // The new circle's centre is 0.5 from a's and the radii add up to 1, so the two overlap from the
  // moment it exists. Any delay in the enter is then due to timing, not to distance.
  h.Create("spawner").AddComponent<Spawner>().action = [harness] { Circle(*harness, "late", {0.5f, 0}, 0.5f); };
  h.Step();
  EXPECT_TRUE(Probe(a).enters.empty());
  // Taken after the frame that spawned the circle, so the wait ends at the first fixed step that
  // can know about it.
  int before = Probe(a).fixedSteps;
  ASSERT_TRUE(h.StepUntil([&] { return Probe(a).fixedSteps > before; }, 1.0f));
  EXPECT_EQ(Probe(a).enters, std::vector<std::string>{"late"});
}

// In each case only the parent is changed, and the child's collider must follow through the
// hierarchy: clear of the target before, touching it after.
TEST(TriggerTest, ChildAreaFollowsItsParentsMoveScaleRotationAndMirror) {
  struct Case {
    const char* name;
    Vector2 childAt;                       // local to the parent
    // Run after the child has been placed under its parent, and before the probes are added.
    std::function<void(GameObject&)> addCollider;
    Vector2 targetAt;
    std::function<void(Transform&)> change;
  };
  // Builds a collider adder for one radius. The inner lambda holds r by value because it outlives
  // the call that made it.
  auto circle = [](float r) { return [r](GameObject& go) { go.AddComponent<CircleCollider2D>().radius = r; }; };
  // The numbers put each target out of reach at first. For "scale grows the circle" the radii sum
  // to 1.0 against a distance of 1.6; tripling the parent makes the radius 1.5 and the sum 2.0.
  // For "rotation turns a long box" the box reaches only y = 0.1 while the target starts at y = 1;
  // turned a quarter, it reaches y = 2.
  const std::vector<Case> cases = {
      {"move", {1, 0}, circle(0.5f), {4, 0}, [](Transform& t) { t.SetPosition({2.5f, 0, 0}); }},
      {"scale grows the circle", {0, 0}, circle(0.5f), {1.6f, 0}, [](Transform& t) { t.SetLocalScale({3, 3, 1}); }},
      {"scale moves the child", {1, 0}, circle(0.2f), {2, 0}, [](Transform& t) { t.SetLocalScale({2, 1, 1}); }},
      {"rotation turns a long box", {0, 0},
       [](GameObject& go) { go.AddComponent<BoxCollider2D>().size = {4, 0.2f}; }, {0, 1.5f},
       [](Transform& t) { t.SetLocalEulerAngles({0, 0, 90}); }},
      {"rotation carries the child round", {2, 0}, circle(0.3f), {0, 2},
       [](Transform& t) { t.SetLocalEulerAngles({0, 0, 90}); }},
      {"negative x scale mirrors", {2, 0}, circle(0.5f), {-2, 0}, [](Transform& t) { t.SetLocalScale({-1, 1, 1}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    GameObject& parent = h.Create("parent");
    GameObject& child = h.Create("child", &parent.transform());
    child.transform().SetLocalPosition(c.childAt);
    c.addCollider(child);
    child.AddComponent<TriggerProbe>();
    parent.AddComponent<TriggerProbe>();
    GameObject& target = Circle(h, "target", c.targetAt, 0.5f);

    h.Step(5);
    // Without this, a case that overlapped from the start would pass without its change having
    // done anything.
    ASSERT_TRUE(Probe(target).enters.empty());
    c.change(parent.transform());
    h.Step(5);
    EXPECT_EQ(Probe(target).enters, std::vector<std::string>{"child"});
    EXPECT_EQ(Probe(child).enters, std::vector<std::string>{"target"});
    EXPECT_TRUE(Probe(parent).enters.empty());  // only the collider's own object is told
  }
}

TEST(TriggerTest, AreaThatKeepsChangingShapeStaysEnteredOnceEvenWithSeveralPiecesTouching) {
  // The concave U is split into pieces and both arms touch the bar across its top: still one pair.
  Harness h;
  GameObject& parent = h.Create("parent");
  GameObject& u = h.Create("u", &parent.transform());
  u.AddComponent<PolygonCollider2D>().points = kU;
  u.AddComponent<TriggerProbe>();
  // The bar spans y 2.8 to 3.2 and x -0.5 to 3.5, so it lies across the tops of both arms, which
  // end at y = 3.
  GameObject& bar = Box(h, "bar", {1.5f, 3}, {4, 0.4f});

  for (int frame = 0; frame < 40; ++frame) {
    // By the last frame s is 1.195 and the turn 1.95 degrees. The arms have grown up through the
    // bar rather than away from it, so contact is never really lost and a second enter could only
    // come from the reshaping.
    float s = 1.0f + 0.005f * frame;  // growing, and turning a little, every frame
    parent.transform().SetLocalScale({s, s, 1});
    parent.transform().SetLocalEulerAngles({0, 0, 0.05f * frame});
    // The field is written directly with no call to announce it, so the new size has to be noticed
    // by the next step itself.
    bar.GetComponent<BoxCollider2D>()->size = {4 + 0.01f * frame, 0.4f};
    h.Step();
  }
  int steps = Probe(u).fixedSteps;
  EXPECT_EQ(Probe(u).enters, std::vector<std::string>{"bar"});
  // Dropping and remaking the pair on a reshape would show here as a missing stay, and above as an
  // extra enter.
  EXPECT_EQ(Probe(u).StaysFrom("bar"), steps - 1);
  EXPECT_EQ(Probe(bar).EntersFrom("u"), 1);
  EXPECT_EQ(Probe(bar).StaysFrom("u"), steps - 1);
  EXPECT_EQ(Physics2D::For(h.engine()).touchingPairCount(), 1);
}

// Three ways of switching the area off must act alike: contacts end at once, and switching back on
// counts as a new meeting.
TEST(TriggerTest, TurningAColliderOffEndsItsContactsAndTurningItOnEntersAgain) {
  struct Way {
    const char* name;
    std::function<void(GameObject&, bool)> set;  // the area's object, on or off
  };
  const std::vector<Way> ways = {
      {"collider enabled", [](GameObject& go, bool on) { go.GetComponent<Collider2D>()->SetEnabled(on); }},
      {"object active", [](GameObject& go, bool on) { go.SetActive(on); }},
      {"parent active", [](GameObject& go, bool on) { go.transform().parent()->gameObject().SetActive(on); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Harness h;
    GameObject& holder = h.Create("holder");
    // The area hangs under a holder so that the "parent active" case has a parent to switch; the
    // other two ways leave the holder alone.
    GameObject& area = Circle(h, "area", {0, 0}, 0.5f, &holder.transform());
    GameObject& other = Circle(h, "other", {0.5f, 0}, 0.5f);
    h.Step(10);
    ASSERT_EQ(Probe(other).EntersFrom("area"), 1);

    way.set(area, false);
    // Read after switching off but before any step, so a single call delivered in the following
    // ten frames breaks the comparison.
    int stays = Probe(other).StaysFrom("area");
    // The area's own side is counted too. With only its collider disabled the object and its probe
    // stay active, so silence there must come from the contact having ended.
    int areaCalls = static_cast<int>(Probe(area).enters.size() + Probe(area).stays.size());
    h.Step(10);
    EXPECT_EQ(Probe(other).StaysFrom("area"), stays);
    EXPECT_EQ(static_cast<int>(Probe(area).enters.size() + Probe(area).stays.size()), areaCalls);
    // A collider that is off reports no attached object, and a point query at its very centre
    // answers false.
    EXPECT_EQ(area.GetComponent<Collider2D>()->attachedObject(), nullptr);
    EXPECT_FALSE(area.GetComponent<Collider2D>()->OverlapPoint({0, 0}));

    way.set(area, true);
    h.Step(10);
    // The second enter shows that the contact was forgotten while the area was off, not merely
    // paused: a remembered pair would have gone on with stays.
    EXPECT_EQ(Probe(other).EntersFrom("area"), 2);
    EXPECT_EQ(Probe(area).EntersFrom("other"), 2);
    EXPECT_EQ(area.GetComponent<Collider2D>()->attachedObject(), &area);
  }
}

TEST(TriggerTest, DestroyedCollidersAndObjectsGetNoFurtherCalls) {
  // Destroying just the collider leaves the object and its probe alive, so the two cases differ in
  // whether a listener remains on the area's side.
  for (bool wholeObject : {false, true}) {
    SCOPED_TRACE(wholeObject ? "object destroyed" : "collider destroyed");
    Harness h;
    GameObject& area = Circle(h, "area", {0, 0}, 0.5f);
    GameObject& other = Circle(h, "other", {0.5f, 0}, 0.5f);
    h.Step(10);
    // Taken before the destruction, so not even one closing stay is allowed after it.
    int stays = Probe(other).StaysFrom("area");
    if (wholeObject) {
      Destroy(area);
    } else {
      Destroy(*area.GetComponent<Collider2D>());
    }
    h.Step(10);
    EXPECT_EQ(Probe(other).StaysFrom("area"), stays);
    // The one left is the collider of "other"; the destroyed one must have left the world's count
    // in both cases.
    EXPECT_EQ(Physics2D::For(h.engine()).colliderCount(), 1);
  }
}

// The callback changes the world while the step is still handing out calls. The actor overlaps
// three others, so acting on the partner lets it act 3 times, once for each, while removing itself
// or the whole scene stops it after 1.
TEST(TriggerTest, CallbacksMayDestroyOrSwitchOffEitherSide) {
  struct Case {
    const char* name;
    std::function<void(GameObject& self, Collider2D& other)> act;
    int acts;          // calls the actor gets before it has nobody left to hear about
    bool actorLives;
    bool othersLive;
  };
  const std::vector<Case> cases = {
      {"destroy the other object", [](GameObject&, Collider2D& o) { Destroy(o.gameObject()); }, 3, true, false},
      {"destroy its own object", [](GameObject& self, Collider2D&) { Destroy(self); }, 1, false, true},
      {"disable the other collider", [](GameObject&, Collider2D& o) { o.SetEnabled(false); }, 3, true, true},
      {"disable its own collider",
       [](GameObject& self, Collider2D&) { self.GetComponent<Collider2D>()->SetEnabled(false); }, 1, true, true},
      {"deactivate the other object", [](GameObject&, Collider2D& o) { o.gameObject().SetActive(false); }, 3, true, true},
      {"unload everything at once", [](GameObject&, Collider2D&) { Engine::Current().LoadSceneNow("Empty"); }, 1,
       false, false},
  };
  for (const Case& c : cases) {
    for (bool onStay : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (onStay ? " on stay" : " on enter"));
      Harness h;
      // Registered up front because the unload case loads this scene by name from inside a
      // callback. Its builder adds nothing, so no object replaces the old ones.
      h.engine().RegisterScene("Empty", [](Scene&) {});
      // Four areas all overlapping each other; the actor acts on every call it gets.
      Ref<GameObject> actor = &Circle(h, "actor", {0, 0}, 1);
      // Held as Refs because their truth value is what later tells whether each object still
      // lives; a plain reference could not be asked after destruction.
      std::vector<Ref<GameObject>> others;
      // The centres lie at x 0, 0.2 and 0.4 with y 0.3, and all radii are 1, so all four circles
      // overlap each other by a wide margin.
      for (int i = 0; i < 3; ++i) others.emplace_back(Circle(h, "o" + std::to_string(i), {0.2f * i, 0.3f}, 1));
      int acts = 0;
      // A plain pointer, used only inside `act`. It is valid there because `act` runs from the
      // actor's own probe while that probe is being called.
      GameObject* self = actor.get();
      auto act = [&](Collider2D& other) {
        ++acts;
        c.act(*self, other);
      };
      (onStay ? Probe(*actor).onStay : Probe(*actor).onEnter) = act;

      h.Step(20);
      EXPECT_EQ(acts, c.acts);
      EXPECT_EQ(static_cast<bool>(actor), c.actorLives);
      // How much each survivor had heard from the actor by now depends on the case, so it is
      // recorded rather than compared with a fixed number.
      std::vector<int> heardFromActor;
      for (auto& other : others) {
        EXPECT_EQ(static_cast<bool>(other), c.othersLive);
        if (other) heardFromActor.push_back(Probe(*other).StaysFrom("actor") + Probe(*other).EntersFrom("actor"));
      }
      // Once the actor has acted, its contacts are over: nobody hears from it again.
      h.Step(10);
      EXPECT_EQ(acts, c.acts);
      // The index moves on only for living objects, matching how the list was filled. It lines up
      // because the same objects are alive in both loops.
      std::size_t k = 0;
      for (auto& other : others) {
        if (other) {
          EXPECT_EQ(Probe(*other).StaysFrom("actor") + Probe(*other).EntersFrom("actor"), heardFromActor[k++]);
        }
      }
    }
  }
}

// Each circle is placed so that the answer turns on the outline itself, with one edge-against-box
// and one edge-against-edge case among them.
TEST(TriggerTest, EdgeAndPolygonShapesOverlapWhereTheirOutlinesAre) {
  struct Case {
    const char* name;
    std::function<GameObject&(Harness&)> make;  // the shape "s" (and maybe a partner)
    Vector2 circleAt;
    float radius;
    const char* touches;  // what "s" is told about, or nullptr
  };
  // An open line of two segments, from (0, 0) to (2, 0) to (2, 2); nothing joins the last point
  // back to the first.
  const std::vector<Vector2> corner = {{0, 0}, {2, 0}, {2, 2}};
  // In "edge has no inside" the centre is 0.8 from both segments with radius 0.5, yet only about
  // 0.28 from the line that would close the corner, so treating the edge as closed would fail. In
  // "polygon notch is outside" the arms are 0.5 away and the radius is 0.3, which a convex hull of
  // the U would wrongly catch.
  const std::vector<Case> cases = {
      {"edge crossed", [&](Harness& h) -> GameObject& { return Edge(h, "s", corner); }, {1, 0.3f}, 0.5f, "circle"},
      {"edge second segment", [&](Harness& h) -> GameObject& { return Edge(h, "s", corner); }, {2.2f, 1.5f}, 0.3f, "circle"},
      {"edge has no inside", [&](Harness& h) -> GameObject& { return Edge(h, "s", corner); }, {1.2f, 0.8f}, 0.5f, nullptr},
      {"edge through a box",
       [&](Harness& h) -> GameObject& {
         // Both ends lie far outside the box, and the line at y = 0.1 passes through its span of
         // -0.15 to 0.15. The overlap must come from the segment's middle.
         GameObject& go = Edge(h, "s", {{-3, 0.1f}, {3, 0.1f}});
         Box(h, "box", {0, 0}, {0.3f, 0.3f});
         return go;
       },
       {0, -5}, 0.1f, "box"},
      {"polygon arm", [&](Harness& h) -> GameObject& { return Polygon(h, "s", kU); }, {0.5f, 2.5f}, 0.2f, "circle"},
      {"polygon floor from outside", [&](Harness& h) -> GameObject& { return Polygon(h, "s", kU); }, {1.5f, -0.3f}, 0.4f, "circle"},
      {"polygon notch is outside", [&](Harness& h) -> GameObject& { return Polygon(h, "s", kU); }, {1.5f, 2.2f}, 0.3f, nullptr},
      {"polygon clockwise", [&](Harness& h) -> GameObject& {
         return Polygon(h, "s", std::vector<Vector2>(kU.rbegin(), kU.rend()));
       }, {2.5f, 2.5f}, 0.2f, "circle"},
      {"edges never touch edges", [&](Harness& h) -> GameObject& {
         // The two edges cross at the origin, yet "s" must hear nothing; the circle at (10, 10) is
         // out of reach.
         GameObject& go = Edge(h, "s", {{-1, 0}, {1, 0}});
         Edge(h, "cross", {{0, -1}, {0, 1}});
         return go;
       }, {10, 10}, 0.1f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    GameObject& shape = c.make(h);
    Circle(h, "circle", c.circleAt, c.radius);
    h.Step(5);
    // Stays empty when `touches` is null. Comparing the whole list also catches a second enter or
    // an unexpected partner.
    std::vector<std::string> expected;
    if (c.touches) expected.push_back(c.touches);
    EXPECT_EQ(Probe(shape).enters, expected);
  }
}

// The queries are asked with no step in between, so each move, turn, scale or destruction must
// show in the very next answer.
TEST(TriggerTest, PointAndCircleQueriesAndBoundsReadTheTransformAsItIsNow) {
  Harness h;
  GameObject& u = Polygon(h, "u", kU);
  GameObject& edge = Edge(h, "edge", {{-5, -5}, {-3, -5}});
  GameObject& box = Box(h, "box", {10, 0}, {2, 1});
  GameObject& off = Circle(h, "off", {0.5f, 0.5f}, 0.2f);
  // This circle covers (0.5, 0.5), where the U's floor lies as well. If a disabled collider still
  // counted, the single-point query below could return it.
  off.GetComponent<Collider2D>()->SetEnabled(false);
  Physics2D& physics = Physics2D::For(h.engine());

  // No step needed: queries work from the transforms.
  EXPECT_TRUE(u.GetComponent<Collider2D>()->OverlapPoint({0.5f, 2}));
  EXPECT_FALSE(u.GetComponent<Collider2D>()->OverlapPoint({1.5f, 2}));
  // The point lies exactly on the segment, but an edge encloses no area and so contains no point.
  EXPECT_FALSE(edge.GetComponent<Collider2D>()->OverlapPoint({-4, -5}));
  EXPECT_EQ(physics.OverlapPoint({0.5f, 0.5f}), u.GetComponent<Collider2D>());  // the disabled one doesn't count
  EXPECT_EQ(physics.OverlapPoint({1.5f, 2}), nullptr);

  // The box turned a quarter and doubled: 2 wide, 4 tall around (10, 0).
  box.transform().SetLocalEulerAngles({0, 0, 90});
  box.transform().SetLocalScale({2, 2, 1});
  Bounds b = box.GetComponent<Collider2D>()->bounds();
  EXPECT_NEAR(b.center.x, 10, 1e-4);
  EXPECT_NEAR(b.size().x, 2, 1e-4);
  EXPECT_NEAR(b.size().y, 4, 1e-4);
  // The box now covers x 9 to 11 and y -2 to 2. Both points would answer the other way if the turn
  // were ignored: the unturned 4 by 2 box ends at y = 1, below 1.8, and at x = 12, beyond 11.5.
  EXPECT_TRUE(box.GetComponent<Collider2D>()->OverlapPoint({10.5f, 1.8f}));
  EXPECT_FALSE(box.GetComponent<Collider2D>()->OverlapPoint({11.5f, 0}));

  // Keeps the order of the results, so the comparisons below check the order as well as the
  // members.
  auto names = [](const std::vector<Collider2D*>& found) {
    std::vector<std::string> out;
    for (Collider2D* c : found) out.push_back(c->name());
    return out;
  };
  EXPECT_EQ(names(physics.OverlapCircleAll({-4, -4.5f}, 0.6f)), std::vector<std::string>{"edge"});
  // The centre sits in the notch, 0.5 from either arm: radius 0.4 misses the polygon and 0.6
  // reaches it.
  EXPECT_EQ(names(physics.OverlapCircleAll({1.5f, 2}, 0.4f)), std::vector<std::string>{});
  EXPECT_EQ(names(physics.OverlapCircleAll({1.5f, 2}, 0.6f)), std::vector<std::string>{"u"});
  EXPECT_EQ(names(physics.OverlapCircleAll({8.5f, 0}, 0.6f)), std::vector<std::string>{"box"});
  // Moved here the box covers x -1 to 1 and y -2 to 2, so the point falls inside both shapes. The
  // older object, u, is listed first.
  box.transform().SetLocalPosition({0, 0});
  EXPECT_EQ(names(physics.OverlapPointAll({0.5f, 0.5f})), (std::vector<std::string>{"u", "box"}));
  Destroy(box);
  EXPECT_EQ(names(physics.OverlapPointAll({0.5f, 0.5f})), std::vector<std::string>{"u"});
}

// A shape that cannot be built must be named in one warning, not one for each step, and must not
// take part in contacts.
TEST(TriggerTest, UnusableShapesAreReportedOnceAndOverlapNothing) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> add;
    // Looked for as part of a log line, so a case may give just the reason. Those that give the
    // start too also check that the object's path, 'holder/bad', is printed.
    const char* says;
  };
  // The bow tie's two halves wind in opposite directions, so its signed area comes to 0 just as
  // for the flat polygon. Its expected text therefore checks that the crossing is reported instead
  // of the missing area.
  const std::vector<Case> cases = {
      {"polygon of two points", [](GameObject& go) { go.AddComponent<PolygonCollider2D>().points = {{0, 0}, {1, 0}}; },
       "PolygonCollider2D on 'holder/bad': has 2 points; a polygon needs at least 3"},
      {"flat polygon", [](GameObject& go) { go.AddComponent<PolygonCollider2D>().points = {{0, 0}, {1, 0}, {2, 0}}; },
       "its points enclose no area"},
      {"bow tie", [](GameObject& go) { go.AddComponent<PolygonCollider2D>().points = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}}; },
       "its outline crosses itself"},
      {"edge of one point", [](GameObject& go) { go.AddComponent<EdgeCollider2D>().points = {{0, 0}}; },
       "EdgeCollider2D on 'holder/bad': has 1 point; an edge needs at least 2"},
      {"empty box", [](GameObject& go) { go.AddComponent<BoxCollider2D>().size = {0, 1}; },
       "BoxCollider2D on 'holder/bad': size (0, 1) has no area"},
      {"negative radius", [](GameObject& go) { go.AddComponent<CircleCollider2D>().radius = -1; },
       "radius -1 is not positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    GameObject& holder = h.Create("holder");
    GameObject& bad = h.Create("bad", &holder.transform());
    c.add(bad);
    bad.AddComponent<TriggerProbe>();
    // Large enough to cover the spot where each bad shape would lie, so an empty list of enters is
    // down to the shape and not to distance.
    GameObject& circle = Circle(h, "circle", {0, 0}, 2);
    h.Step(20);
    int warnings = 0;
    for (const LogLine& line : h.log.lines)
      if (line.level == LogLevel::Warning && line.text.find(c.says) != std::string::npos) ++warnings;
    // On failure this prints the last log line as a hint; the empty check is needed because back()
    // on an empty vector is undefined.
    EXPECT_EQ(warnings, 1) << (h.log.lines.empty() ? "" : h.log.lines.back().text);
    EXPECT_TRUE(Probe(circle).enters.empty());
    EXPECT_TRUE(Probe(bad).enters.empty());
  }
}

TEST(TriggerTest, CopiesOfATemplateHaveTheirOwnAreas) {
  Harness h;
  // A detached object belongs to no scene, so its collider must stay out of the world: it has no
  // attached object and is left out of the count at the end.
  std::unique_ptr<GameObject> original = GameObject::CreateDetached("pearl");
  original->AddComponent<CircleCollider2D>().radius = 0.7f;
  original->GetComponent<CircleCollider2D>()->isTrigger = true;
  GameObject& target = Circle(h, "target", {0, 0}, 0.5f);

  GameObject& first = h.engine().Instantiate(*original, Vector3{1, 0, 0}, Quaternion::Identity());
  // Copied from the first copy rather than the template, so a collider already in the world is
  // cloned too, and its link to the world must not come along. At x = 1 and x = -1 each copy
  // touches the target, 1 being less than 0.7 + 0.5.
  GameObject& second = h.engine().Instantiate(first, Vector3{-1, 0, 0}, Quaternion::Identity());
  h.Step(5);
  EXPECT_EQ(Probe(target).EntersFrom("pearl"), 2);
  for (GameObject* copy : {&first, &second}) {
    auto* c = copy->GetComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(c->radius, 0.7f);
    EXPECT_TRUE(c->isTrigger);
    EXPECT_EQ(c->attachedObject(), copy);
  }
  EXPECT_EQ(original->GetComponent<Collider2D>()->attachedObject(), nullptr);
  // The target and the two copies.
  EXPECT_EQ(Physics2D::For(h.engine()).colliderCount(), 3);
}

namespace {

// Writes "receiver<other" for every call of one kind into a log shared by all its objects.
class CallLog : public ComponentOf<CallLog> {
 public:
  static constexpr const char* kTypeName = "TriggerTestCallLog";
  // Must be set before the first call arrives, since the handlers use it unchecked. The log it
  // points to belongs to the test.
  std::vector<std::string>* log = nullptr;
  bool stays = false;  // log stays instead of enters
  void OnTriggerEnter2D(Collider2D& other) override {
    if (!stays) log->push_back(name() + "<" + other.name());
  }
  void OnTriggerStay2D(Collider2D& other) override {
    if (stays) log->push_back(name() + "<" + other.name());
  }
};

// Hears the enters of partners tagged "Fish" only.
class FishWatcher : public ComponentOf<FishWatcher> {
 public:
  static constexpr const char* kTypeName = "TriggerTestFishWatcher";
  std::vector<std::string> enters;
  // The tag filter lives here alone: the handler below records whatever reaches it, so an untagged
  // name in `enters` means the filter was not applied.
  TriggerInterest triggerInterest() const override { return TriggerInterest::OnEnter({"Fish"}); }
  void OnTriggerEnter2D(Collider2D& other) override { enters.push_back(other.name()); }
};

// Handles stays and nothing else.
class StayOnly : public ComponentOf<StayOnly> {
 public:
  static constexpr const char* kTypeName = "TriggerTestStayOnly";
  int stays = 0;
  // It declares no interest of its own; the tests check that handling stays alone makes it want
  // stays from any tag and no enters.
  void OnTriggerStay2D(Collider2D&) override { ++stays; }
};

// A bare circle area with no listener, so that each test decides who hears what. Nothing is told
// about it until a handler is added.
GameObject& Area(Harness& h, const std::string& name, Vector2 at, float radius) {
  GameObject& go = h.Create(name);
  go.AddComponent<CircleCollider2D>().radius = radius;
  go.transform().SetLocalPosition(at);
  return go;
}

}  // namespace

TEST(TriggerTest, CallsWithinAStepGoInJoiningOrderWhateverElseTouches) {
  // "hub" joins first and touches a, b, c; "x" touches only b. Which extras exist, and where
  // they sit, must not change the order in which the hub's own pairs are told.
  struct Case {
    const char* name;
    bool withX;
    Vector2 cAt;
  };
  // The hub is 0.8 from a, b and c, within the radii's sum of 1, while those three are at least
  // 1.13 apart. The "x" area is 0.8 from b but 1.6 from the hub, so it adds exactly one pair.
  for (const Case& c : {Case{"plain", false, {0, -0.8f}}, Case{"with x", true, {0, -0.8f}},
                        Case{"c placed first in space", true, {-0.8f, 0}}}) {
    for (bool stays : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (stays ? ", stays" : ", enters"));
      Harness h;
      std::vector<std::string> log;
      // Gives the object a logger writing to the shared log, so the order of calls across objects
      // can be read from one list.
      auto logged = [&](GameObject& go) -> GameObject& {
        auto& l = go.AddComponent<CallLog>();
        l.log = &log;
        l.stays = stays;
        return go;
      };
      logged(Area(h, "hub", {0, 0}, 0.5f));
      logged(Area(h, "a", {0.8f, 0}, 0.5f));
      logged(Area(h, "b", {0, 0.8f}, 0.5f));
      logged(Area(h, "c", c.cAt, 0.5f));
      if (c.withX) logged(Area(h, "x", {0, 1.6f}, 0.5f));
      h.Step(5);
      Physics2D& physics = Physics2D::For(h.engine());
      if (stays) {
        // The frames before have logged an unknown number of stays. Clearing them and running one
        // fixed step by hand leaves exactly one step's worth to compare.
        log.clear();
        physics.FixedStep(0.02f);
      }
      // Pairs go by the earlier joiner, then by the later one, and within a pair the earlier
      // joiner is told first. That puts b and x last, since b joined after the hub.
      std::vector<std::string> expected = {"hub<a", "a<hub", "hub<b", "b<hub", "hub<c", "c<hub"};
      if (c.withX) expected.insert(expected.end(), {"b<x", "x<b"});
      EXPECT_EQ(log, expected);
    }
  }
}

TEST(TriggerTest, OnlyPairsAHandlerWantsAreMadeAndOnlyItsSideIsTold) {
  Harness h;
  GameObject& watcher = Area(h, "watcher", {0, 0}, 0.5f);
  FishWatcher& watch = watcher.AddComponent<FishWatcher>();
  GameObject& fish = Area(h, "fish", {0.6f, 0}, 0.5f);
  fish.SetTag("Fish");
  GameObject& rock = Area(h, "rock", {-0.6f, 0}, 0.5f);  // untagged, hears everything
  rock.AddComponent<TriggerProbe>();
  GameObject& plain = Area(h, "plain", {0, 0.9f}, 0.5f);  // untagged, handles nothing
  GameObject& lone = Area(h, "lone", {0, 1.8f}, 0.5f);    // touches only plain
  Physics2D& physics = Physics2D::For(h.engine());

  // Four pairs of circles really overlap: watcher with fish, rock and plain, and plain with lone.
  // Fish and plain are about 1.08 apart, just over the sum of 1.
  h.Step(5);
  EXPECT_EQ(watch.enters, std::vector<std::string>{"fish"});
  EXPECT_EQ(Probe(rock).enters, std::vector<std::string>{"watcher"});  // rock wants all; watcher not told
  // watcher-fish and rock-watcher; plain-lone and plain-watcher have nobody listening.
  EXPECT_EQ(physics.touchingPairCount(), 2);

  // A listener that comes later hears its partners enter at the next step.
  StayOnly& stay = lone.AddComponent<StayOnly>();
  h.Step(10);
  EXPECT_GT(stay.stays, 0);
  // The new pair is plain and lone. It was overlapping all along, but is made only now that one
  // side listens.
  EXPECT_EQ(physics.touchingPairCount(), 3);

  // A tag that changes is read again: the plain area is now something the watcher wants.
  plain.SetTag("Fish");
  h.Step(10);
  EXPECT_EQ(watch.enters, (std::vector<std::string>{"fish", "plain"}));

  // Leaving the world takes the pairs with it.
  fish.SetActive(false);
  // This ends two pairs, with the watcher and with lone. With fish gone too, only rock and watcher
  // remain.
  plain.SetActive(false);
  h.Step();
  EXPECT_EQ(physics.touchingPairCount(), 1);
}

TEST(TriggerTest, AClassHearsOnlyTheCallsItHandles) {
  Harness h;
  GameObject& a = Area(h, "a", {0, 0}, 0.5f);
  StayOnly& stay = a.AddComponent<StayOnly>();
  GameObject& b = Area(h, "b", {0.6f, 0}, 0.5f);
  std::vector<std::string> log;
  b.AddComponent<CallLog>().log = &log;  // logs enters
  h.Step(5);
  EXPECT_GT(stay.stays, 0);
  EXPECT_EQ(log, std::vector<std::string>{"b<a"});
  // Neither a list of tags nor the any-tag flag is set, which is how having no interest in a kind
  // of call is expressed.
  EXPECT_TRUE(stay.triggerInterest().enter.tags.empty() && !stay.triggerInterest().enter.anyTag);
  EXPECT_TRUE(stay.triggerInterest().stay.anyTag);
  // The collider handles no trigger calls itself, and the StayOnly sitting on the same object must
  // not change its answer.
  EXPECT_FALSE(a.GetComponent<CircleCollider2D>()->triggerInterest().enter.anyTag);
  EXPECT_TRUE(Probe(Circle(h, "p", {9, 9}, 0.1f)).triggerInterest().enter.anyTag);
}

TEST(TriggerTest, AShapeIsKnownUnchangedUntilAnyOfItsFieldsChanges) {
  Harness h;
  GameObject& go = h.Create("shapes");
  auto& box = go.AddComponent<BoxCollider2D>();
  auto& circle = go.AddComponent<CircleCollider2D>();
  auto& polygon = go.AddComponent<PolygonCollider2D>();
  auto& edge = go.AddComponent<EdgeCollider2D>();
  struct Case {
    const char* name;
    Collider2D* collider;
    std::function<void()> change;
  };
  // The changes build up on the same four colliders, which is harmless because each case takes a
  // fresh `before`. They reach single coordinates and points in place, as well as the number of
  // points.
  const std::vector<Case> cases = {
      {"box size", &box, [&] { box.size.y += 0.5f; }},
      {"box offset", &box, [&] { box.offset.x += 0.5f; }},
      {"circle radius", &circle, [&] { circle.radius *= 2; }},
      {"circle offset", &circle, [&] { circle.offset.y -= 1; }},
      {"polygon point", &polygon, [&] { polygon.points[2].x += 0.1f; }},
      {"polygon point added", &polygon, [&] { polygon.points.push_back({0, 2}); }},
      {"edge offset", &edge, [&] { edge.offset.x = 3; }},
      {"edge point dropped", &edge, [&] { edge.points.pop_back(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColliderShape before;
    // The shape has to be a copy of the values: if it shared the collider's points, an edit in
    // place would change both and the comparison after the change would still match.
    c.collider->GetShape(before);
    EXPECT_TRUE(c.collider->ShapeIs(before));
    c.change();
    EXPECT_FALSE(c.collider->ShapeIs(before));
    ColliderShape after;
    c.collider->GetShape(after);
    EXPECT_TRUE(c.collider->ShapeIs(after));
  }
  ColliderShape boxShape, circleShape;
  box.GetShape(boxShape);
  circle.GetShape(circleShape);
  // Shapes of different kinds must never match, whatever their fields hold.
  EXPECT_FALSE(circle.ShapeIs(boxShape));
  EXPECT_FALSE(polygon.ShapeIs(circleShape));
}

TEST(TriggerTest, PairsMatchAPlainTestOfEveryPairWhileACrowdSpreadsAndGathers) {
  // Circles wander over a region that widens a hundredfold and closes again, so the binning
  // changes its cells and its span under them; one circle is larger than the widest cells allow
  // and some change tag or leave and come back on the way. Every step, each area must have been
  // told of exactly the partners a plain distance test finds (a pair within a hair of touching
  // may go either way) and each partner must have entered exactly when it began to touch.
  Harness h;
  Physics2D& physics = Physics2D::For(h.engine());
  constexpr int kAreas = 70;
  struct Walker {
    GameObject* go;
    float radius;
    Vector2 at, velocity;
    bool watcher;  // hears only "Fish" (on enter), or everything
  };
  std::vector<Walker> areas;
  std::vector<Vector2> unit;
  unsigned seed = 12345;
  auto next = [&seed] {
    // A small fixed generator, so each run walks the same paths. Unsigned arithmetic wraps by
    // definition, so the overflow is intended; the lowest bits are dropped as they repeat soonest,
    // and the result runs from 0 to 1 inclusive.
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
  };
  for (int i = 0; i < kAreas; ++i) {
    // Radii run from 0.3 to 0.7, except for the first area's 12.
    float radius = i == 0 ? 12.0f : 0.3f + 0.4f * next();
    GameObject& go = Area(h, "a" + std::to_string(i), {}, radius);
    bool watcher = i % 5 == 4;
    if (watcher) {
      go.AddComponent<FishWatcher>();
    } else {
      go.AddComponent<TriggerProbe>();
    }
    if (i % 3 == 1) go.SetTag("Fish");
    // Comes second and so wins where both match: area 10 is tagged "Fish" by the line above and
    // ends up as "Player".
    if (i % 7 == 3) go.SetTag("Player");
    areas.push_back(Walker{&go, radius, {}, {}, watcher});
    // Positions are kept in an unscaled square from -4 to 4 and multiplied by the spread on each
    // step. The braces evaluate their two draws left to right, which keeps the sequence fixed.
    unit.push_back({next() * 8 - 4, next() * 8 - 4});
    areas.back().velocity = {next() * 0.04f - 0.02f, next() * 0.04f - 0.02f};
  }
  // Enters and stays are joined into one list, so a partner that brought both in the same step
  // appears twice and is caught as told twice.
  auto heard = [](const Walker& a) -> std::vector<std::string> {
    if (a.watcher) return a.go->GetComponent<FishWatcher>()->enters;
    std::vector<std::string> all = a.go->GetComponent<TriggerProbe>()->enters;
    const auto& stays = a.go->GetComponent<TriggerProbe>()->stays;
    all.insert(all.end(), stays.begin(), stays.end());
    return all;
  };
  auto clearHeard = [](Walker& a) {
    if (a.watcher) {
      a.go->GetComponent<FishWatcher>()->enters.clear();
    } else {
      a.go->GetComponent<TriggerProbe>()->enters.clear();
      a.go->GetComponent<TriggerProbe>()->stays.clear();
    }
  };
  std::vector<std::vector<char>> touchedBefore(kAreas, std::vector<char>(kAreas, 0));
  int checkedPairs = 0;
  for (int step = 0; step < 240; ++step) {
    // The spread runs 1 -> 100 -> 1 over the steps.
    float t = static_cast<float>(step) / 239.0f;
    // The exponent climbs from 0 to nearly 1 and falls back. Step 0 gives 100^0 = 1, step 119
    // gives about 98, and step 239 gives 1 again.
    float spread = std::pow(100.0f, 1 - std::fabs(2 * t - 1));
    for (int i = 0; i < kAreas; ++i) {
      Walker& a = areas[static_cast<std::size_t>(i)];
      unit[static_cast<std::size_t>(i)] += a.velocity;
      a.at = unit[static_cast<std::size_t>(i)] * spread;
      a.go->transform().SetLocalPosition(a.at);
      // Cleared before the step, so what is heard afterwards belongs to that step alone.
      clearHeard(a);
    }
    if (step == 60) areas[2].go->SetTag("Fish");
    if (step == 80) areas[1].go->SetTag("Untagged");
    // Away from step 100 up to step 129; the tag changes above fall while the crowd is still
    // spreading out.
    if (step == 100) areas[5].go->SetActive(false);
    if (step == 130) areas[5].go->SetActive(true);
    // Calls the physics directly instead of stepping the harness, so each move is followed by
    // exactly one fixed step.
    physics.FixedStep(0.02f);

    std::vector<std::vector<char>> touchedNow(kAreas, std::vector<char>(kAreas, 0));
    for (int i = 0; i < kAreas; ++i) {
      const Walker& a = areas[static_cast<std::size_t>(i)];
      std::vector<std::string> got = heard(a);
      // Sorting puts repeated names side by side for the check below, and the binary search
      // further down depends on it.
      std::sort(got.begin(), got.end());
      EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << a.go->name() << " told twice, step " << step;
      for (int j = 0; j < kAreas; ++j) {
        if (i == j) continue;
        const Walker& b = areas[static_cast<std::size_t>(j)];
        // A pair with an inactive side is left as not touching, so when the area comes back a
        // contact counts as newly begun.
        if (!a.go->activeInHierarchy() || !b.go->activeInHierarchy()) continue;
        float gap = (a.at - b.at).Magnitude() - (a.radius + b.radius);
        bool touches = gap < 0;
        // Stored before the closeness check below can skip the pair, so the next step has a value
        // to compare with even for pairs too close to judge.
        touchedNow[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = touches;
        bool enters = touches && !touchedBefore[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        // A watcher hears just the step on which a Fish begins to touch. A probe hears an enter or
        // a stay on each touching step, so for it touching is enough.
        bool wanted = a.watcher ? b.go->tag() == "Fish" && enters : touches;
        bool told = std::binary_search(got.begin(), got.end(), b.go->name());
        // The margin grows with the spread, from 0.001 at 1 to about 0.1 at the widest, because
        // larger coordinates carry larger rounding errors.
        if (std::fabs(gap) < 1e-3f * spread) continue;  // too close to call by a plain test
        if (touches) ++checkedPairs;
        // The loops visit each pair from both sides, so who is told is checked for either listener
        // separately.
        EXPECT_EQ(told, wanted) << a.go->name() << " and " << b.go->name() << ", step " << step << ", gap " << gap;
      }
    }
    touchedBefore = std::move(touchedNow);
  }
  EXPECT_GT(checkedPairs, 1000);  // the crowd did meet
}
