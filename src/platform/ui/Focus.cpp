#include "platform/ui/Focus.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/input/EventSystem.h"
#include "platform/input/Input.h"
#include "platform/input/PointerTarget.h"
#include "platform/ui/Button.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchArea.h"
#include "platform/ui/Ui.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(FocusDefault);
MURKWELL_REGISTER_COMPONENT(FocusBack);

namespace {

constexpr float kRingWidth = 5;               // UI units of the object the ring is on
constexpr std::int32_t kRingDepth = 900;      // over the control and its label, inside its panel
constexpr float kSideWeight = 2;              // moving: sideways distance counts this much more
constexpr float kStickMove = 0.5f;            // the stick moves the focus once past this
constexpr float kStickRearm = 0.3f;           // and again once back inside this
const Color kRingColor{1.0f, 0.86f, 0.25f, 1};

struct Control {
  TouchArea* area;
  Vector2 screen;  // its middle, in screen pixels
};

// The controls a touch could press now.
std::vector<Control> Reachable() {
  std::vector<Control> out;
  if (!EventSystem::InputAllowed()) return out;
  for (PointerTarget* target : PointerTargets::All()) {
    auto* area = dynamic_cast<TouchArea*>(target);
    if (!area || !area->isActiveAndEnabled()) continue;
    GameObject& go = area->gameObject();
    const Button* button = go.GetComponent<Button>();
    const Toggle* toggle = go.GetComponent<Toggle>();
    const bool pressable = (button && button->isEnabled && button->isActiveAndEnabled()) ||
                           (toggle && toggle->isActiveAndEnabled());
    if (!pressable) continue;
    const Vector2 mid = area->localRect().center();
    const Vector2 screen = Ui::WorldToScreen(area->transform().TransformPoint({mid.x, mid.y, 0}));
    if (PointerTargets::TargetAt(screen) != area) continue;
    out.push_back({area, screen});
  }
  return out;
}

const Control* Find(const std::vector<Control>& controls, const TouchArea* area) {
  for (const Control& c : controls)
    if (c.area == area) return &c;
  return nullptr;
}

// Where the focus starts: the marked control, else the one nearest the middle of the screen.
TouchArea* StartingControl(const std::vector<Control>& controls) {
  TouchArea* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  const Vector2 middle{0.5f * static_cast<float>(Screen::width()), 0.5f * static_cast<float>(Screen::height())};
  for (const Control& c : controls) {
    if (c.area->GetComponent<FocusDefault>()) return c.area;
    const float d = Vector2::Distance(c.screen, middle);
    if (d < bestDistance) bestDistance = d, best = c.area;
  }
  return best;
}

// The nearest control from `from` in the direction `way` (unit), or nullptr.
TouchArea* Toward(const std::vector<Control>& controls, const Control& from, Vector2 way) {
  TouchArea* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Control& c : controls) {
    if (c.area == from.area) continue;
    const Vector2 d = c.screen - from.screen;
    const float along = d.x * way.x + d.y * way.y;
    if (along <= 1) continue;
    const float side = std::fabs(d.x * way.y - d.y * way.x);
    const float score = along + kSideWeight * side;
    if (score < bestScore) bestScore = score, best = c.area;
  }
  return best;
}

// The next control in reading order (top to bottom, then left to right), wrapping.
TouchArea* Next(const std::vector<Control>& controls, const Control& from) {
  auto before = [](const Control& a, const Control& b) {
    if (std::fabs(a.screen.y - b.screen.y) > 1) return a.screen.y > b.screen.y;
    return a.screen.x < b.screen.x;
  };
  const Control* next = nullptr;
  const Control* first = nullptr;
  for (const Control& c : controls) {
    if (!first || before(c, *first)) first = &c;
    if (before(from, c) && (!next || before(c, *next))) next = &c;
  }
  return next ? next->area : first ? first->area : nullptr;
}

void Press(TouchArea& area, Vector2 screen) {
  PointerEvent e;
  e.position = e.pressPosition = screen;
  Ref<TouchArea> alive(&area);
  area.OnPointerDown(e);
  if (alive) alive->OnPointerUp(e);
  if (alive) alive->OnPointerClick(e);
}

}  // namespace

FocusNavigator* FocusNavigator::Current() {
  return Engine::HasCurrent() ? Engine::Current().FindModule<FocusNavigator>() : nullptr;
}

void FocusNavigator::HoldKeys() {
  if (FocusNavigator* n = Current()) n->heldFrame_ = Time::frameCount();
}

GameObject* FocusNavigator::focused() const {
  return focus_ && heldFrame_ != Time::frameCount() ? &focus_->gameObject() : nullptr;
}

GameObject* FocusNavigator::ring() const { return ring_ ? ring_.get() : nullptr; }

void FocusNavigator::Shutdown() {
  focus_ = {};
  ring_ = {};
}

void FocusNavigator::HideRing() {
  if (ring_) Engine::Current().Destroy(*ring_);
  ring_ = {};
}

void FocusNavigator::MoveFocus(TouchArea* to) {
  if (to == focus_.get() && ring_) return;
  HideRing();
  focus_ = Ref<TouchArea>(to);
  if (!to) return;

  // Four bars around the control's touch rectangle, in its own units.
  GameObject& ring = GameObject::Create("FocusRing", &to->transform());
  ring.SetLayer(to->gameObject().layer());
  const Rect r = to->localRect();
  const float w = kRingWidth;
  const struct {
    Vector2 at, size;
  } bars[] = {{{r.center().x, r.y + r.height + w / 2}, {r.width + 2 * w, w}},
              {{r.center().x, r.y - w / 2}, {r.width + 2 * w, w}},
              {{r.x - w / 2, r.center().y}, {w, r.height}},
              {{r.x + r.width + w / 2, r.center().y}, {w, r.height}}};
  for (const auto& bar : bars) {
    GameObject& piece = GameObject::Create("FocusRingBar", &ring.transform());
    piece.SetLayer(ring.layer());
    piece.transform().SetLocalPosition({bar.at.x, bar.at.y, 0});
    auto& rect = piece.AddComponent<ColorRect>();
    rect.SetSize(bar.size);
    rect.color = kRingColor;
    rect.depth = kRingDepth;
  }
  ring_ = Ref<GameObject>(&ring);
}

void FocusNavigator::Animate(float, float) {
  const bool held = heldFrame_ == Time::frameCount();
  if (held) {
    HideRing();
    return;
  }

  // What was asked this frame.
  Vector2 way;
  if (Input::GetKeyDown(Key::Left) || Input::GetButtonDown(GamepadButton::DPadLeft)) way = {-1, 0};
  if (Input::GetKeyDown(Key::Right) || Input::GetButtonDown(GamepadButton::DPadRight)) way = {1, 0};
  if (Input::GetKeyDown(Key::Up) || Input::GetButtonDown(GamepadButton::DPadUp)) way = {0, 1};
  if (Input::GetKeyDown(Key::Down) || Input::GetButtonDown(GamepadButton::DPadDown)) way = {0, -1};
  const Vector2 stick{Input::GetAxis(GamepadAxis::LeftX), Input::GetAxis(GamepadAxis::LeftY)};
  if (stick.Magnitude() < kStickRearm) stickArmed_ = true;
  if (way == Vector2{} && stickArmed_ && stick.Magnitude() > kStickMove) {
    way = std::fabs(stick.x) > std::fabs(stick.y) ? Vector2{stick.x > 0 ? 1.0f : -1.0f, 0}
                                                  : Vector2{0, stick.y > 0 ? 1.0f : -1.0f};
    stickArmed_ = false;
  }
  const bool next = Input::GetKeyDown(Key::Tab);
  const bool press = Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space) ||
                     Input::GetButtonDown(GamepadButton::A);
  const bool back = Input::GetButtonDown(GamepadButton::B);
  const bool asked = way != Vector2{} || next || press || back;
  if (asked) used_ = true;
  if (!used_) return;

  // The ring follows the screen: when its control goes (a popup covers it, a panel closes) it
  // moves to where the screen now starts. A key in that frame only shows where the ring went;
  // Enter presses there.
  const std::vector<Control> controls = Reachable();
  const Control* current = Find(controls, focus_.get());
  if (!current) {
    MoveFocus(StartingControl(controls));
    current = Find(controls, focus_.get());
    way = {};
    if (next) return;
  }
  if (!current) {
    HideRing();
    return;
  }
  if (!ring_) MoveFocus(current->area);  // back after the game held the keys

  if (back) {
    for (const Control& c : controls)
      if (c.area->GetComponent<FocusBack>()) {
        Press(*c.area, c.screen);
        return;
      }
  }
  if (way != Vector2{}) {
    if (TouchArea* to = Toward(controls, *current, way)) MoveFocus(to);
  } else if (next) {
    MoveFocus(Next(controls, *current));
  } else if (press) {
    Press(*current->area, current->screen);
  }
}

}  // namespace murkwell
