// What the speed work must not change: cached world values follow every way a transform can
// change, a run nobody watches still takes the screenshots it asks for, and the frame profile
// counts what it says it counts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/Collider2D.h"
#include "platform/FrameProfile.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// The world pose worked out from the local values up the chain, with no cache involved.
Matrix4x4 Uncached(const Transform& t) {
  Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), Quaternion::Euler(t.localEulerAnglesRaw()), t.localScale());
  // The parent's matrix goes on the left, so a point is first placed by the local values and then
  // by each ancestor in turn; the recursion ends at the object without a parent.
  return t.parent() ? Uncached(*t.parent()) * local : local;
}

// Compares the whole matrix and then position() on its own, so a stale value behind either reading
// shows up.
void ExpectSamePose(const Transform& t) {
  Matrix4x4 want = Uncached(t);
  Matrix4x4 got = t.localToWorldMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(got.At(r, c), want.At(r, c)) << "row " << r << " col " << c;
  Vector3 p = want.MultiplyPoint({0, 0, 0});
  EXPECT_NEAR(t.position().x, p.x, 1e-5);
  EXPECT_NEAR(t.position().y, p.y, 1e-5);
}

struct Change {
  const char* what;
  std::function<void(Transform& top, Transform& middle, Transform& leaf, Transform& other)> apply;
};

// Hears its object's trigger enters (a pair counts when someone listens to it).
class EnterListener : public ComponentOf<EnterListener> {
 public:
  static constexpr const char* kTypeName = "FrameCostEnterListener";
  void OnTriggerEnter2D(Collider2D&) override {}
};

}  // namespace

TEST(CachedTransform, AGrandchildFollowsEveryKindOfChangeAboveIt) {
  const Change changes[] = {
      {"the top moves", [](Transform& top, Transform&, Transform&, Transform&) { top.SetLocalPosition({3, -2, 0}); }},
      {"the middle turns", [](Transform&, Transform& mid, Transform&, Transform&) { mid.Rotate({0, 0, 30}); }},
      {"the top grows", [](Transform& top, Transform&, Transform&, Transform&) { top.SetLocalScale({2, 0.5f, 1}); }},
      {"the middle's world rotation is set",
       [](Transform&, Transform& mid, Transform&, Transform&) { mid.SetRotation(Quaternion::Euler({0, 0, -45})); }},
      {"the leaf is put in world space",
       [](Transform&, Transform&, Transform& leaf, Transform&) { leaf.SetPosition({-1, 4, 0}); }},
      {"the middle moves under another parent",
       [](Transform&, Transform& mid, Transform&, Transform& other) { mid.SetParent(&other, false); }},
      {"the middle moves, then the leaf is put in world space (the middle's inverse is fresh)",
       [](Transform&, Transform& mid, Transform& leaf, Transform&) {
         // The order matters: the first placement happens while the middle still has its old pose,
         // so the second has to convert through a middle that has moved since.
         leaf.SetPosition({-1, 4, 0});
         mid.SetLocalPosition({5, 1, 0});
         leaf.SetPosition({2, 2, 0});
       }},
      {"the middle moves up to the scene's root",
       [](Transform&, Transform& mid, Transform&, Transform&) { mid.SetParent(nullptr, false); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // A new world for each change, so every case starts from the same poses and none inherits the
    // effects of the one before.
    Harness h;
    Transform& top = h.Create("top").transform();
    Transform& other = h.Create("other").transform();
    // Far from the top and turned a quarter, so a pose left over from the old parent cannot match
    // the new one by chance.
    other.SetLocalPosition({10, 10, 0});
    other.SetLocalEulerAngles({0, 0, 90});
    Transform& mid = h.Create("middle", &top).transform();
    Transform& leaf = h.Create("leaf", &mid).transform();
    top.SetLocalEulerAngles({0, 0, 10});
    mid.SetLocalPosition({1, 0, 0});
    // With the top turned 10 degrees at the origin, the leaf's offset (1, 2) lands at about (0.64,
    // 2.14); after the case that moves the top to (3, -2), it must read about (3.64, 0.14).
    leaf.SetLocalPosition({0, 2, 0});
    ExpectSamePose(leaf);  // read once, so the change below has a cache to make stale
    change.apply(top, mid, leaf, other);
    // The leaf is checked before the middle, so its reading has to cope with the change by itself,
    // not with a middle that an earlier check has already brought up to date.
    ExpectSamePose(leaf);
    ExpectSamePose(mid);
  }
}

TEST(CachedTransform, ACopyStandsWhereItsTemplateSaysUnderItsNewParent) {
  Harness h;
  GameObject& original = h.Create("fish");
  original.transform().SetLocalPosition({2, 0, 0});
  // The result is dropped on purpose: reading it gives the original a cached world position of (2,
  // 0), which would be wrong for a copy standing at (2, 5).
  original.transform().position();
  Transform& parent = h.Create("school").transform();
  parent.SetLocalPosition({0, 5, 0});
  GameObject& copy = Instantiate(original, &parent);
  EXPECT_NEAR(copy.transform().position().x, 2, 1e-6);
  EXPECT_NEAR(copy.transform().position().y, 5, 1e-6);
  // The copy's position has just been read, so this move also tests that the new parent makes the
  // copy's own cached value stale.
  parent.Translate({1, 0, 0});
  EXPECT_NEAR(copy.transform().position().x, 3, 1e-6);
}

TEST(CachedTransform, AnObjectReadWhileDetachedFollowsTheParentItIsPutUnder) {
  Harness h;
  Transform& parent = h.Create("school").transform();
  parent.SetLocalPosition({0, 5, 0});
  std::unique_ptr<GameObject> loose = GameObject::CreateDetached("fish");
  loose->transform().SetLocalPosition({2, 0, 0});
  EXPECT_NEAR(loose->transform().position().y, 0, 1e-6);  // cached with no parent
  // Ownership moves to the engine and loose is left empty, so from here on the object is reached
  // through the returned reference. Its local (2, 0) under a parent at (0, 5) must give (2, 5),
  // not the (2, 0) read before.
  GameObject& fish = h.engine().Adopt(std::move(loose), &parent);
  EXPECT_NEAR(fish.transform().position().x, 2, 1e-6);
  EXPECT_NEAR(fish.transform().position().y, 5, 1e-6);
}

TEST(UnseenDrawing, BuildsNothingButStillTakesTheScreenshotItIsAskedFor) {
  Harness h;
  // Set before the first step, so no frame is drawn in full before the empty frame is checked.
  h.renderer()->skipUnseenDrawing = true;
  GameObject& cam = h.Create("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>();
  Sprite s;
  s.name = "Test/Unseen";
  s.width = s.height = 100;
  h.Create("sprite").AddComponent<SpriteRenderer>().SetSprite(&SpriteAtlas::Add(s));
  h.Step();
  EXPECT_TRUE(h.renderer()->lastFrame().empty());

  // The process id keeps test runs going on at the same time from writing to, or removing, each
  // other's file.
  auto file = std::filesystem::temp_directory_path() / ("murkwell_unseen_" + std::to_string(::getpid()) + ".png");
  bool written = false;
  // The callback writes to a local by reference, so it has to run before the test returns; the
  // check after the next step demands that it has.
  Screenshot::Capture(file, [&](bool ok) { written = ok; });
  h.Step();
  EXPECT_TRUE(written);
  EXPECT_EQ(h.renderer()->lastFrame().size(), 1u) << "the frame with the screenshot is drawn";
  std::filesystem::remove(file);
}

TEST(FrameProfile, CountsFramesPairsAndObjectsAndSumsItsPhases) {
  Harness h(0.02f);  // one fixed step a frame
  GameObject& a = h.Create("a");
  a.AddComponent<CircleCollider2D>().radius = 1;
  a.AddComponent<EnterListener>();
  GameObject& b = h.Create("b");
  b.AddComponent<CircleCollider2D>().radius = 1;
  // The centres are 0.5 apart and the radii add up to 2, so the circles overlap and make the one
  // pair expected below.
  b.transform().SetLocalPosition({0.5f, 0, 0});
  // Has no collider, which keeps the object count (3) different from the collider count (2), so
  // mixing up the two would fail.
  h.Create("bystander");
  FrameProfile profile;
  profile.Attach(h.engine());
  h.Step(12);
  profile.Detach();
  h.Step(3);  // not counted once detached

  EXPECT_EQ(profile.frames(), 12);
  EXPECT_EQ(profile.peakObjects(), 3);
  EXPECT_EQ(profile.peakColliders(), 2);
  EXPECT_EQ(profile.peakPairs(), 1);
  double phases = 0;
  // Means can be added up here because each phase is averaged over the same frames as the total.
  // The tolerance is a thousandth of the total, plus a small fixed part for frames so short that
  // rounding would outweigh it.
  for (int i = 0; i < FrameProfile::kPhases; ++i) phases += profile.Phase(static_cast<FramePhase>(i)).mean;
  EXPECT_NEAR(phases, profile.Total().mean, 1e-3 * profile.Total().mean + 1e-6) << "every moment of a frame is in one phase";
  EXPECT_LE(profile.Logic().mean, profile.Total().mean);

  // parse throws on malformed text, so this line also fails the test if the profile's output is
  // not valid JSON.
  nlohmann::json line = nlohmann::json::parse(profile.Json());
  EXPECT_EQ(line["profile"]["frames"], 12);
  EXPECT_EQ(line["profile"]["pairs"], 1);
  EXPECT_TRUE(line["profile"]["triggers"].contains("p99"));
  EXPECT_NE(profile.Table().find("triggers"), std::string::npos);
}
