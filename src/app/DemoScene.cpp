/*
 * Builds a small showcase scene from code and supplies the components that bring it to life.
 * RegisterDemoScene hands BuildDemo to the engine, and BuildDemo creates a world camera with reef
 * and fish, then a UI camera with a title and a button. The swimmers move themselves in Update,
 * while the title and the button register as draw sources and append their items to a draw list in
 * CollectDraws. The button also registers as a pointer target: its pointer handlers change the
 * pressed state and the click count, which the next CollectDraws reads.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/PointerTarget.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawItem.h"
#include "platform/render/Layers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/text/Text.h"

namespace murkwell {
namespace {

// In world units from the centre. The camera in BuildDemo shows 5 units up and down, so a 1334 x
// 750 view reaches 5 * 1334 / 750, about 8.9 units, to each side, and a fish turns some 0.6 units
// past that.
constexpr float kSwimHalfWidth = 9.5f;  // fish turn back a little beyond the view's edge
constexpr Color kInk{0.11f, 0.23f, 0.36f, 1};

// Swims left and right across the view with a gentle bob, turning (with the turn animation) at
// the edges and now and then snapping at nothing (the eat animation).
class DemoSwimmer final : public ComponentOf<DemoSwimmer> {
 public:
  static constexpr const char* kTypeName = "DemoSwimmer";
  // Units per second along x; the sign is the direction, negative for left.
  float speed = 1.5f;
  float bob = 0.15f;
  // Radians added to the bob's sine, so that fish sharing a clock do not rise and sink in step.
  float phase = 0;

  void Start() override {
    animator_ = GetComponent<Animator>();
    renderer_ = GetComponent<SpriteRenderer>();
    // The height the fish was placed at is the middle line of its bob. It is read once, because
    // Update overwrites the y position from then on.
    baseY_ = transform().position().y;
    nextSnap_ = Random::Range(2.0f, 5.0f);
    Face(speed);
  }

  void Update() override {
    Vector3 p = transform().position();
    p.x += speed * Time::deltaTime();
    // Worked out afresh from the clock and baseY_, not added to the last y, so rounding and uneven
    // frames cannot make the fish drift up or down. One bob takes 2 * pi / 1.7, about 3.7 seconds.
    p.y = baseY_ + bob * std::sin(Time::time() * 1.7f + phase);
    transform().SetPosition(p);
    // The sign of speed is checked along with the position so that a fish turns once per edge. One
    // that turned at x = 9.53 may still be beyond 9.5 in the next frame, but its speed is then
    // negative and it keeps swimming inward.
    if ((p.x > kSwimHalfWidth && speed > 0) || (p.x < -kSwimHalfWidth && speed < 0)) {
      speed = -speed;
      Face(speed);
      if (animator_ && animator_->HasState("Turn_01")) animator_->Play("Turn_01");
    }
    nextSnap_ -= Time::deltaTime();
    // The countdown restarts even when the animator has no "Eat_01" state, so such a fish just
    // waits for another 3 to 7 seconds.
    if (nextSnap_ <= 0) {
      nextSnap_ = Random::Range(3.0f, 7.0f);
      if (animator_ && animator_->HasState("Eat_01")) animator_->Play("Eat_01");
    }
  }

 private:
  // The painted fish face right; swimming left mirrors them.
  void Face(float direction) {
    if (renderer_) renderer_->SetFlipX(direction < 0);
  }
  Animator* animator_ = nullptr;
  SpriteRenderer* renderer_ = nullptr;
  float baseY_ = 0;
  float nextSnap_ = 3;
};

// A title on a ribbon, in UI space.
class DemoTitle final : public ComponentOf<DemoTitle>, public DrawSource {
 public:
  static constexpr const char* kTypeName = "DemoTitle";
  std::string text = "Murkwell";

  void OnEnable() override { RegisterDrawSource(); }
  void OnDisable() override { UnregisterDrawSource(); }

  void CollectDraws(DrawList& out) override {
    Matrix4x4 m = transform().localToWorldMatrix();
    Vector2 size = MeasureText(text, 64);
    if (const Sprite* ribbon = SpriteAtlas::Find("UI/Ribbon")) {
      DrawItem back = DrawItem::SpriteAt(ribbon, m);
      back.layer = Layers::kUI;
      // The ribbon grows with the text but keeps a least width of 360: a label 150 wide gives
      // max(360, 310) = 360, one 300 wide gives 460.
      back.size = {std::max(360.0f, size.x + 160), 100};
      back.sliced = true;
      out.Add(std::move(back));
    }
    DrawItem label = DrawItem::TextAt(text, 64, m, Color::White());
    label.layer = Layers::kUI;
    label.sortingOrder = 1;
    out.Add(std::move(label));
  }
};

// A button in UI space: the play sprite with a caption; a click plays "SE_Button".
class DemoButton final : public ComponentOf<DemoButton>, public DrawSource, public PointerTarget {
 public:
  static constexpr const char* kTypeName = "DemoButton";
  std::string caption = "Play a sound";

  // The AudioSource is looked up here once, so it has to be on the object before this component;
  // BuildDemo adds them in that order. Without one, clicks are still counted but make no sound.
  void Awake() override { sound_ = GetComponent<AudioSource>(); }
  void OnEnable() override {
    RegisterDrawSource();
    RegisterPointerTarget();
  }
  void OnDisable() override {
    UnregisterDrawSource();
    UnregisterPointerTarget();
  }

  // Tests against the sprite's full rectangle, not the one shrunk while pressed, so the target
  // does not slip away from a pointer held near its edge. Without a UI camera or the sprite
  // nothing can be hit.
  bool HitTest(const Vector2& screen) const override {
    const Camera* ui = Camera::ui();
    const Sprite* s = SpriteAtlas::TryFind("UI/Button_Play");
    if (!ui || !s) return false;
    return PointerTargets::HitRect(*ui, transform(), s->localRect(), screen);
  }
  int PointerDepth() const override { return 10; }
  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
  void OnPointerClick(const PointerEvent&) override {
    ++clicks_;
    if (sound_) sound_->Play();
  }

  void CollectDraws(DrawList& out) override {
    Matrix4x4 m = transform().localToWorldMatrix();
    float press = pressed_ ? 0.92f : 1.0f;
    if (const Sprite* s = SpriteAtlas::Find("UI/Button_Play")) {
      // The press scale stands to the right of the button's matrix, so it acts in the button's own
      // space and shrinks the sprite about its origin, wherever the button is placed.
      DrawItem button = DrawItem::SpriteAt(s, m * Matrix4x4::TRS({}, Quaternion::Identity(), {press, press, 1}));
      button.layer = Layers::kUI;
      out.Add(std::move(button));
    }
    std::string text = clicks_ ? caption + " (" + std::to_string(clicks_) + ")" : caption;
    // The caption hangs 100 units below the button's origin. It uses the plain matrix without the
    // press scale, so the text keeps its size while the button is held down.
    DrawItem label = DrawItem::TextAt(text, 30, m * Matrix4x4::TRS({0, -100, 0}, Quaternion::Identity(), {1, 1, 1}),
                                      kInk);
    label.layer = Layers::kUI;
    out.Add(std::move(label));
  }

 private:
  AudioSource* sound_ = nullptr;
  bool pressed_ = false;
  int clicks_ = 0;
};

MURKWELL_REGISTER_COMPONENT(DemoSwimmer);
MURKWELL_REGISTER_COMPONENT(DemoTitle);
MURKWELL_REGISTER_COMPONENT(DemoButton);

GameObject& MakeSprite(const std::string& name, const std::string& sprite, Vector3 at, const std::string& layer,
                       int order) {
  GameObject& go = GameObject::Create(name);
  go.transform().SetPosition(at);
  auto& r = go.AddComponent<SpriteRenderer>();
  r.SetSprite(sprite);
  r.SetSortingLayerName(layer);
  r.SetSortingOrder(order);
  return go;
}

// Makes a fish whose look serves as both the object's name and its animation controller. The
// sprite renderer gets no sprite here, unlike in MakeSprite. The speed has to be set before Start
// runs, since Start faces the fish by its sign.
void MakeFish(const std::string& look, Vector3 at, float speed, float phase, int order) {
  GameObject& go = GameObject::Create(look);
  go.transform().SetPosition(at);
  auto& r = go.AddComponent<SpriteRenderer>();
  r.SetSortingOrder(order);
  auto& a = go.AddComponent<Animator>();
  a.controllerName = look;
  a.entryState = "Move_01";
  auto& s = go.AddComponent<DemoSwimmer>();
  s.speed = speed;
  s.phase = phase;
}

void BuildDemo(Scene&) {
  // The world camera, about ten units tall.
  GameObject& cam = GameObject::Create("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0, -10});
  auto& camera = cam.AddComponent<Camera>();
  camera.orthographicSize = 5;
  camera.backgroundColor = {0.04f, 0.2f, 0.34f, 1};

  // The reef: the far layer fills the view, the near one sits along the bottom.
  MakeSprite("Reef Far", "Background/Reef/Far", {0, 0, 5}, "Background", 0);
  MakeSprite("Reef Near", "Background/Reef/Near", {0, -5, 2}, "Background", 1);

  MakeFish("Fish/Player/Normal", {-3, 0.4f, 0}, 2.2f, 0.0f, 5);
  // The two small herring share a speed and start a unit apart; their phases of 1.3 and 2.1 keep
  // them from bobbing as one.
  MakeFish("Fish/Herring/Small", {4, 2.1f, 0}, -1.8f, 1.3f, 2);
  MakeFish("Fish/Herring/Small", {5, 2.6f, 0}, -1.8f, 2.1f, 2);
  MakeFish("Fish/Tuna/Normal", {1, -1.6f, 0}, 1.2f, 0.7f, 3);
  MakeFish("Fish/ButterflyFish/Small", {-6, -0.6f, 0}, -1.4f, 2.9f, 4);
  MakeFish("Fish/Barracuda/Big", {7, 3.4f, 1}, -0.9f, 0.4f, 1);

  // The UI: its own camera over the world, 1334 x 750 units.
  Camera::CreateUICamera();
  GameObject& title = GameObject::Create("Title");
  title.SetLayer(Layers::kUI);
  title.transform().SetPosition({0, 290, 0});
  title.AddComponent<DemoTitle>();

  GameObject& button = GameObject::Create("Sound Button");
  button.SetLayer(Layers::kUI);
  button.transform().SetPosition({480, -230, 0});
  auto& sound = button.AddComponent<AudioSource>();
  sound.SetPlayOnAwake(false);
  sound.SetClip(Audio::LoadClip("Audios/SE_Button"));
  button.AddComponent<DemoButton>();
}

}  // namespace

void RegisterDemoScene(Engine& engine) { engine.RegisterScene("Demo", BuildDemo); }

}  // namespace murkwell
