// The UI toolkit's behaviour under touches and time: buttons, toggles, bound actions, the scroller,
// UI tweens and springs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Scroller.h"
#include "platform/ui/Spring.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchArea.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiTween.h"

using namespace murkwell;

namespace {

// Drives the UI toolkit with simulated touches, mouse moves, wheel steps and fixed frames, then
// checks what the listeners heard and where the widgets ended up. Most tests share a fixture that
// makes the UI camera first, builds touchable rectangles and feeds input to a harness; stepping
// the harness is what turns that input into hits, clicks, scrolling and tweens, so checks on them
// follow a step. Handlers bound by name are tried through a small recording component. The time
// scale is static state shared with every other test, so a test that pauses it sets it back to 1
// before it ends.
enum class TestChoice : std::int32_t { First = 0, Second = 1 };

// A screen controller whose handlers the scene binds by name.
class TestScreen : public ComponentOf<TestScreen> {
 public:
  static constexpr const char* kTypeName = "TestScreen";
  void OptionsTouched() { calls.push_back("options"); }
  // Takes the number stored with the binding: an action entry holding 7 ends up here as "stage 7".
  void SelectStage(int stage) { calls.push_back("stage " + std::to_string(stage)); }
  // The flag is the toggle's new value, not the number stored with the binding: the test below
  // binds 0 and still expects "music on".
  void MusicToggle(bool on) { calls.push_back(on ? "music on" : "music off"); }
  // The stored number arrives as the enum, so 1 becomes Second. It is cast back to int because
  // std::to_string takes no scoped enum.
  void Choose(TestChoice c) { calls.push_back("choice " + std::to_string(static_cast<int>(c))); }
  // One list for all the handlers, so a single comparison checks their order as well as their
  // arguments.
  std::vector<std::string> calls;
};

// Only handlers registered here can be bound by name; an entry naming anything else gives a
// warning and no call, as the NoSuchThing case shows.
MURKWELL_REGISTER_ACTION(TestScreen, OptionsTouched);
MURKWELL_REGISTER_ACTION(TestScreen, SelectStage);
MURKWELL_REGISTER_ACTION(TestScreen, MusicToggle);
MURKWELL_REGISTER_ACTION(TestScreen, Choose);

// Reference screen: UI (x, y) is pixel (667 + x, 375 + y).
Vector2 Px(float x, float y) { return {667 + x, 375 + y}; }

class UiTest : public ::testing::Test {
 protected:
  // Runs before each test body, so the camera is there before the first widget is made or the
  // first touch is sent.
  void SetUp() override { Camera::CreateUICamera(); }

  // A 200 x 80 touchable rectangle centred at UI (x, y).
  GameObject& Touchable(const std::string& name, float x = 0, float y = 0, Transform* parent = nullptr) {
    GameObject& go = h.Create(name, parent);
    // The position is local: x and y are UI coordinates only while no parent moves the object.
    go.transform().SetLocalPosition({x, y, 0});
    // Reaches 100 to either side and 40 up and down from the centre; the touch points in the tests
    // are chosen from these edges.
    go.AddComponent<ColorRect>().SetSize({200, 80});
    go.AddComponent<TouchArea>();
    return go;
  }
  // Presses at `from`, moves through `path` one frame each, lets go (after holding still for a
  // moment when `hold`, so nothing is thrown).
  void Gesture(Vector2 from, const std::vector<Vector2>& path, bool hold = false) {
    // The press gets a frame of its own, so that the first move is seen as a move and not merged
    // with the press. With an empty path this is a plain tap.
    h.TouchBegin(0, from);
    h.Step();
    for (Vector2 p : path) {
      h.TouchMove(0, p);
      h.Step();
    }
    if (hold) h.StepSeconds(0.2f);
    // The release carries no position: it happens wherever the last move left the finger. The step
    // after it delivers the click, so callers can check their counters straight away.
    h.TouchEnd(0);
    h.Step();
  }

  Harness h;
};

}  // namespace

// --- buttons -----------------------------------------------------------------------------------------

TEST_F(UiTest, ButtonClicksOnlyForAPressLetGoOverIt) {
  // The button covers UI x 0..200 and y 10..90. The "away and back" path stays on it throughout,
  // since x 180 is still inside, yet 80 px of travel costs the click for good. The wobble strays
  // under 6 px from the press and still clicks.
  struct Case {
    const char* name;
    Vector2 from;
    std::vector<Vector2> path;
    bool enabled;
    int clicks;
  } cases[] = {
      {"tap", Px(100, 50), {}, true, 1},
      {"wobble inside the slop", Px(100, 50), {Px(105, 53), Px(98, 48)}, true, 1},
      {"dragged away", Px(100, 50), {Px(200, 50), Px(400, 50)}, true, 0},
      {"dragged away and back", Px(100, 50), {Px(180, 50), Px(100, 50)}, true, 0},
      {"pressed elsewhere, let go on it", Px(500, 300), {Px(100, 50)}, true, 0},
      {"disabled", Px(100, 50), {}, false, 0},
  };
  // Each case builds its own button, so no press or hover state carries over from the case before.
  for (const Case& c : cases) {
    GameObject& go = Touchable("Play", 100, 50);
    auto& button = go.AddComponent<Button>();
    button.isEnabled = c.enabled;
    int clicks = 0;
    // The listener refers to the loop's local counter, so the button must be gone before the
    // iteration ends.
    button.onClick.Add([&] { ++clicks; });
    Gesture(c.from, c.path);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    Destroy(go);
    // Destruction is completed by a frame. Without this step the old button would still lie under
    // the next case's touches, at the same place.
    h.Step();
  }
}

TEST_F(UiTest, ButtonTintsItsWidgetForHoverPressAndDisabled) {
  GameObject& go = Touchable("Retry");
  auto& button = go.AddComponent<Button>();
  auto* widget = go.GetComponent<ColorRect>();
  // A red of 0.5 rather than 1 lets the drawn colour tell "tint times colour" apart from "tint
  // alone".
  widget->color = {0.5f, 1, 1, 1};
  h.TouchMove(0, Px(300, 0));  // the mouse, no button held
  h.Step();
  EXPECT_EQ(widget->tint, button.normalColor);
  // Inside the widget's -100..100 by -40..40, where the first point, at x 300, was outside it.
  h.TouchMove(0, Px(50, 10));
  h.Step();
  EXPECT_EQ(widget->tint, button.hoverColor);
  h.TouchBegin(0, Px(0, 0));
  // Two frames, so that the last frame drawn surely comes after the press was handled.
  h.Step(2);
  EXPECT_TRUE(button.isPressed());
  EXPECT_EQ(widget->tint, button.pressedColor);
  // The button's rectangle is the only widget here, so the first drawn item is the one to look at.
  EXPECT_FLOAT_EQ(h.renderer()->lastFrame().front().color.r, 0.5f * button.pressedColor.r)
      << "the tint multiplies the game's own colour";
  h.TouchEnd(0);
  h.Step();
  button.isEnabled = false;
  h.Step();
  EXPECT_EQ(widget->tint, button.disabledColor);
  EXPECT_EQ(widget->color, Color(0.5f, 1, 1, 1)) << "the authored colour is never overwritten";
}

TEST_F(UiTest, ButtonPressScaleShrinksWhileHeldAndComesBackEvenWhilePaused) {
  GameObject& go = Touchable("Dash");
  // Starting from 2 shows that the press scale is relative: held, it is 2 x 0.9 = 1.8, and
  // afterwards it returns to 2, not to 1.
  go.transform().SetLocalScale({2, 2, 1});
  auto& button = go.AddComponent<Button>();
  button.pressScale = 0.9f;
  // Game time stands still from here on, so the shrinking and growing can only finish if they run
  // on unscaled time.
  Time::SetTimeScale(0);
  h.TouchBegin(0, Px(0, 0));
  h.StepSeconds(0.3f);
  EXPECT_NEAR(go.transform().localScale().x, 1.8f, 1e-4f);
  h.TouchEnd(0);
  h.StepSeconds(0.3f);
  EXPECT_NEAR(go.transform().localScale().x, 2.0f, 1e-4f);
  // The time scale outlives this test's objects. The checks above are EXPECTs, which carry on
  // after a failure, so this line is still reached.
  Time::SetTimeScale(1);
}

TEST_F(UiTest, TopWidgetTakesThePressAndTheGameCanAsk) {
  GameObject& back = Touchable("Back");
  back.GetComponent<ColorRect>()->depth = 1;
  // Back covers x -100..100 and Front covers -50..150, so they overlap from -50 to 100. Front has
  // the higher depth and should win there.
  GameObject& front = Touchable("Front", 50, 0);
  front.GetComponent<ColorRect>()->depth = 2;
  int backClicks = 0, frontClicks = 0;
  back.AddComponent<Button>().onClick.Add([&] { ++backClicks; });
  front.AddComponent<Button>().onClick.Add([&] { ++frontClicks; });

  h.TouchBegin(0, Px(20, 0));  // both are under it
  h.Step();
  EXPECT_TRUE(Ui::IsTouchOnWidget(0));
  EXPECT_EQ(Ui::selectedObject(), &front);
  // The hit point is in UI units, not pixels: the touch at pixel 687 reads as 20.
  EXPECT_NEAR(Ui::lastHitPoint().x, 20, 1e-3f);
  EXPECT_NEAR(Ui::lastHitPoint().y, 0, 1e-3f);
  h.TouchEnd(0);
  h.Step();
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);

  // Front keeps its widget, its depth and its button; only its touch area is off. The same click
  // now falls through to Back.
  front.GetComponent<TouchArea>()->SetEnabled(false);  // its collider switched off
  h.Click(Px(20, 0));
  EXPECT_EQ(backClicks, 1);

  h.TouchBegin(0, Px(500, -300));
  h.Step();
  EXPECT_FALSE(Ui::IsTouchOnWidget(0)) << "a touch on open water steers the fish";
  h.TouchEnd(0);
  h.Step();
}

// --- toggles -----------------------------------------------------------------------------------------

TEST_F(UiTest, ToggleFlipsOnClickAndRaisesEachRealChangeOnce) {
  GameObject& go = Touchable("Sound");
  auto& mark = h.Create("Check", &go.transform()).AddComponent<ColorRect>();
  auto& toggle = go.AddComponent<Toggle>();
  // Has to be set before the first step, which is when the toggle takes its starting value.
  toggle.startsOn = true;
  // The checkmark shows the value through its alpha: 1 when on, 0 when off.
  toggle.checkmark = Ref<Widget>(&mark);
  std::vector<bool> changes;
  toggle.onChange.Add([&](bool v) { changes.push_back(v); });
  h.Step();
  EXPECT_TRUE(toggle.value());
  EXPECT_FLOAT_EQ(mark.alpha(), 1);

  h.Click(Px(0, 0));
  EXPECT_FALSE(toggle.value());
  EXPECT_FLOAT_EQ(mark.alpha(), 0);
  toggle.Set(false);  // already off
  h.Click(Px(0, 0));
  EXPECT_TRUE(toggle.value());
  // Just the two clicks are listed. Neither the starting value nor the Set(false) on a toggle
  // already off counts as a change.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));

  // The value does change here, from on to off, but quietly: the list keeps its two entries.
  toggle.Set(false, /*notify=*/false);
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(UiTest, TogglesOfAGroupSwitchEachOtherOff) {
  GameObject& a = Touchable("Joystick", -150, 0);
  GameObject& b = Touchable("Swipe", 150, 0);
  auto& ta = a.AddComponent<Toggle>();
  auto& tb = b.AddComponent<Toggle>();
  // Sharing a group number is all that links the two; neither holds a reference to the other.
  ta.group = tb.group = 1;
  ta.startsOn = true;
  int changesA = 0, changesB = 0;
  ta.onChange.Add([&](bool) { ++changesA; });
  tb.onChange.Add([&](bool) { ++changesB; });
  h.Step();

  h.Click(Px(150, 0));
  EXPECT_FALSE(ta.value());
  EXPECT_TRUE(tb.value());
  // A lone toggle would go off on this second click. In a group it is ignored, and no listener is
  // called, so both counts stay at 1.
  h.Click(Px(150, 0));
  EXPECT_TRUE(tb.value()) << "the chosen one stays on";
  // The toggle that was switched off by its neighbour tells its own listeners too.
  EXPECT_EQ(changesA, 1);
  EXPECT_EQ(changesB, 1);
}

// --- actions bound by name ---------------------------------------------------------------------------

TEST_F(UiTest, BoundActionsReachTheScreenWithTheirArguments) {
  GameObject& hud = h.Create("Hud");
  auto& screen = hud.AddComponent<TestScreen>();
  GameObject& go = Touchable("Stage7");
  auto& button = go.AddComponent<Button>();
  // The last field is a number handed to the handler. OptionsTouched takes no argument, so its 0
  // goes unused.
  button.onClickActions = {{Ref<GameObject>(&hud), "TestScreen.OptionsTouched", 0},
                           {Ref<GameObject>(&hud), "TestScreen.SelectStage", 7},
                           {Ref<GameObject>(&hud), "TestScreen.Choose", 1}};
  // Button and toggle sit on the same object, so one click sets off both.
  auto& toggle = go.AddComponent<Toggle>();
  toggle.onChangeActions = {{Ref<GameObject>(&hud), "TestScreen.MusicToggle", 0}};
  h.Click(Px(0, 0));
  // The order is part of the check: the button's three actions as listed, then the toggle's.
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"options", "stage 7", "choice 1", "music on"}));

  // Three ways for a binding to fail: a name that was never registered, a target without the
  // component (the button's own object), and an empty target.
  button.onClickActions = {{Ref<GameObject>(&hud), "TestScreen.NoSuchThing", 0},
                           {Ref<GameObject>(&go), "TestScreen.OptionsTouched", 0}, {{}, "TestScreen.OptionsTouched", 0}};
  // Clicks directly, with no touch and no frame. A failed action does not stop the ones after it,
  // since all three warnings are expected.
  button.Click();
  EXPECT_TRUE(h.log.Contains("'Stage7': action 'TestScreen.NoSuchThing' is not a registered action", LogLevel::Warning));
  EXPECT_TRUE(h.log.Contains("'Stage7': action 'TestScreen.OptionsTouched' finds no TestScreen on 'Stage7'", LogLevel::Warning));
  EXPECT_TRUE(h.log.Contains("'Stage7': action 'TestScreen.OptionsTouched' has no target", LogLevel::Warning));
  // Still the four calls from before: none of the broken bindings reached the screen.
  EXPECT_EQ(screen.calls.size(), 4u);
}

// --- scroller ----------------------------------------------------------------------------------------

namespace {

// A clipped 300 x 200 view at the origin holding `count` 280 x 100 rows (vertical) or 180 x 180
// tiles (horizontal), `step` apart, with the first one at the view's top (or centre).
struct ScrollFixture {
  // Plain pointers that own nothing; they are good for as long as the harness's objects live.
  Scroller* scroller;
  Transform* content;
  std::vector<Transform*> items;
};

// Builds view, content and items as a chain of parents. The scroller moves only the content, so an
// item's local position stays fixed and the content's position is the scroll offset. Callers set
// any further options and then step once before touching the list.
ScrollFixture MakeList(Harness& h, Scroller::Movement movement, int count, float step) {
  GameObject& view = h.Create("View");
  auto& panel = view.AddComponent<Panel>();
  panel.clipping = true;
  panel.clipSize = {300, 200};
  auto& area = view.AddComponent<TouchArea>();
  // Given a size by hand, equal to the clip, because the view has a panel but no rectangle widget.
  area.size = {300, 200};
  GameObject& content = h.Create("Content", &view.transform());
  ScrollFixture f{&view.AddComponent<Scroller>(), &content.transform(), {}};
  f.scroller->content = Ref<Transform>(&content.transform());
  f.scroller->movement = movement;
  bool vertical = movement == Scroller::Movement::Vertical;
  for (int i = 0; i < count; ++i) {
    GameObject& item = h.Create("Item" + std::to_string(i), &content.transform());
    // Row 0 is centred at y 50 and 100 high, so its top meets the view's top at 100. Later rows
    // lie lower, which is why scrolling towards them makes the content's y grow.
    item.transform().SetLocalPosition(vertical ? Vector3{0, 50 - step * i, 0} : Vector3{step * i, 0, 0});
    item.AddComponent<ColorRect>().SetSize(vertical ? Vector2{280, 100} : Vector2{180, 180});
    f.items.push_back(&item.transform());
  }
  return f;
}

}  // namespace

TEST_F(UiTest, ScrollerDragsAlongItsAxisAndSpringsBackFromAnEdge) {
  ScrollFixture f = MakeList(h, Scroller::Movement::Vertical, 5, 100);  // 500 high in a 200 view
  h.Step();
  // Drag up 150 px with a sideways wobble, hold still, let go: no throw, no sideways motion.
  h.TouchBegin(0, Px(0, -50));
  h.Step();
  // Five moves of 30 px up make 150, well inside the 300 that can be scrolled (500 less the view's
  // 200), so no edge plays a part. The sideways drift reaches 35 px.
  for (int i = 1; i <= 5; ++i) {
    h.TouchMove(0, Px(static_cast<float>(i * 7), -50 + 30.0f * i));
    h.Step();
  }
  h.StepSeconds(0.2f);
  h.TouchEnd(0);
  h.StepSeconds(1.0f);
  EXPECT_NEAR(f.content->localPosition().y, 150, 0.01f);
  // Compared exactly: the drift must not leak into x at all, not even slightly.
  EXPECT_EQ(f.content->localPosition().x, 0);

  // Pull down past the top: it follows half as far beyond the edge, then springs back.
  Gesture(Px(0, 0), {Px(0, -100), Px(0, -200), Px(0, -300)});
  float pulled = f.content->localPosition().y;
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -150 + 1) << "resisted past the edge";
  h.StepSeconds(1.5f);
  EXPECT_NEAR(f.content->localPosition().y, 0, 0.01f) << "the first row back against the top";
  // A zero offset means that the content needs no correction to lie within its limits.
  EXPECT_EQ(f.scroller->RestrictOffset(), Vector2());
}

TEST_F(UiTest, ScrollerThrowGlidesOnAndStopsAtTheEnd) {
  ScrollFixture f = MakeList(h, Scroller::Movement::Vertical, 4, 100);  // 400 high: 200 to scroll
  h.Step();
  Gesture(Px(0, -80), {Px(0, -40), Px(0, 0), Px(0, 40)});  // 40 px a frame: 2400 px/s
  float released = f.content->localPosition().y;
  // The finger covers 120 px of the 200 there are to scroll, so there is room left for the throw.
  EXPECT_LT(released, 200);
  h.StepSeconds(0.1f);
  EXPECT_GT(f.content->localPosition().y, released + 20) << "keeps going after the finger lifted";
  h.StepSeconds(3);
  EXPECT_NEAR(f.content->localPosition().y, 200, 0.01f) << "comes to rest with the last row at the bottom";
  // Exactly zero: the scroller comes to a full stop instead of creeping on ever more slowly.
  EXPECT_EQ(f.scroller->velocity(), Vector2());
}

TEST_F(UiTest, ScrollerWheelMovesTheContentTowardsWhatComesNext) {
  ScrollFixture f = MakeList(h, Scroller::Movement::Vertical, 8, 100);
  h.Step();
  h.Scroll({0, -2}, Px(0, 0));  // two steps towards the player
  h.StepSeconds(2);
  // A negative wheel step gives a positive y. The factor is read from the scroller, so its default
  // may change as long as two steps fit in the 600 units that eight rows leave to scroll.
  EXPECT_NEAR(f.content->localPosition().y, 2 * f.scroller->scrollWheelFactor, 1.0f);
}

TEST_F(UiTest, ScrollerCentresOnTheNearestChildWhenLetGo) {
  ScrollFixture f = MakeList(h, Scroller::Movement::Horizontal, 5, 200);
  f.scroller->centerOnChild = true;
  std::vector<Transform*> centred;
  f.scroller->onCenter.Add([&](Transform* t) { centred.push_back(t); });
  h.Step();

  // Drag left by 230 px (holding still at the end): item 1 (at 200) is nearest the centre.
  h.TouchBegin(0, Px(100, 0));
  h.Step();
  // Five moves of 46 px bring the content to -230. Item 1 then stands at 200 - 230 = -30 and item
  // 2 at 170, so item 1 is nearest.
  for (int i = 1; i <= 5; ++i) {
    h.TouchMove(0, Px(100 - 46.0f * i, 0));
    h.Step();
  }
  h.StepSeconds(0.2f);
  h.TouchEnd(0);
  h.Step();
  // The choice is announced one frame after letting go, before the content has arrived. ASSERT,
  // because the next line indexes the list.
  ASSERT_EQ(centred.size(), 1u);
  EXPECT_EQ(centred[0], f.items[1]);
  h.StepSeconds(2);
  // The content's x is the negative of the centred item's own x: 200 for item 1, 600 for item 3,
  // 800 for item 4.
  EXPECT_NEAR(f.content->localPosition().x, -200, 0.01f);

  f.scroller->CenterOn(*f.items[3]);
  h.StepSeconds(2);
  EXPECT_NEAR(f.content->localPosition().x, -600, 0.01f);
  EXPECT_EQ(f.scroller->centeredChild(), f.items[3]);

  // With centring on, a wheel step counts children instead of distance, so it goes from item 3 to
  // item 4 whatever the wheel factor is.
  h.Scroll({0, -1}, Px(0, 0));  // one wheel step: the next child
  h.StepSeconds(2);
  EXPECT_EQ(f.scroller->centeredChild(), f.items[4]);
  EXPECT_NEAR(f.content->localPosition().x, -800, 0.01f);
}

TEST_F(UiTest, DraggingAButtonInsideAScrollerScrollsInsteadOfClicking) {
  ScrollFixture f = MakeList(h, Scroller::Movement::Vertical, 5, 100);
  // Rows 1 (y -100..0, in view) and 2 (y -200..-100, below the view's bottom edge) are buttons.
  int clicks[2] = {0, 0};
  for (int i : {1, 2}) {
    GameObject& row = f.items[i]->gameObject();
    row.GetComponent<ColorRect>()->depth = 1;
    // The row now takes the press itself, in place of the view behind it, and the drag must still
    // reach the scroller.
    row.AddComponent<TouchArea>();
    // The loop variable is captured by value since it changes; rows 1 and 2 count in slots 0 and
    // 1.
    row.AddComponent<Button>().onClick.Add([&clicks, i] { ++clicks[i - 1]; });
  }
  h.Step();

  h.Click(Px(0, -120));  // on row 2, but clipped away
  EXPECT_EQ(clicks[1], 0);

  // Holding before the release leaves no speed, so the content rests at exactly the 100 px
  // dragged, which the clicks below rely on.
  Gesture(Px(0, -50), {Px(0, -10), Px(0, 30), Px(0, 50)}, /*hold=*/true);  // row 1, up 100
  EXPECT_EQ(clicks[0], 0) << "a drag is no click";
  EXPECT_NEAR(f.content->localPosition().y, 100, 0.01f);

  // Everything has moved up by 100: row 2 now covers y -100..0 and row 1 covers 0..100.
  h.Click(Px(0, -50));  // row 2 has come into view
  h.Click(Px(0, 50));
  EXPECT_EQ(clicks[1], 1);
  EXPECT_EQ(clicks[0], 1);
}

// --- tweens ------------------------------------------------------------------------------------------

TEST_F(UiTest, PingPongAlphaTweenComesBackAfterTwoDurationsEvenWhilePaused) {
  GameObject& go = h.Create("Warning");
  auto& rect = go.AddComponent<ColorRect>();
  auto& tween = go.AddComponent<AlphaTween>();
  tween.from = 1;
  tween.to = 0;
  tween.duration = 0.5f;
  tween.style = TweenStyle::PingPong;
  // A linear ease makes the halfway value exactly 0.5, so it can be checked.
  tween.ease = Ease::Linear;
  std::vector<int> finishedAt;
  tween.onFinished.Add([&] { finishedAt.push_back(Time::frameCount()); });
  Time::SetTimeScale(0);  // the pause menu is open: UI tweens still run
  int start = Time::frameCount();

  // Frames are 1/60 s long: 15 of them are 0.25 s, half of one duration.
  h.Step(15);
  EXPECT_NEAR(rect.alpha(), 0.5f, 1e-4f);
  h.Step(15);
  EXPECT_NEAR(rect.alpha(), 0.0f, 1e-6f);
  h.Step(30);
  EXPECT_NEAR(rect.alpha(), 1.0f, 1e-6f) << "back at its start after two durations";
  // The finish is raised at the end of every leg, so it comes once at the far end and once back at
  // the start.
  EXPECT_EQ(finishedAt, (std::vector<int>{start + 30, start + 60}));
  Time::SetTimeScale(1);
}

TEST_F(UiTest, TweenStylesDelayAndDirection) {
  GameObject& go = h.Create("Letter");
  auto& tween = go.AddComponent<PositionTween>();
  tween.from = {0, 0, 0};
  tween.to = {0, 20, 0};
  tween.duration = 0.5f;
  tween.delay = 0.25f;
  tween.ease = Ease::Linear;
  // Puts the tween on game time, which the pause at the end of this test depends on.
  tween.ignoreTimeScale = false;
  int finished = 0;
  tween.onFinished.Add([&] { ++finished; });

  h.Step(15);  // the delay
  EXPECT_EQ(go.transform().localPosition().y, 0);
  h.Step(30);
  EXPECT_NEAR(go.transform().localPosition().y, 20, 1e-4f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(tween.enabled()) << "a Once tween stops when done";

  // The delay is not waited out again: 15 frames already bring it from 20 back to 10.
  tween.PlayReverse();
  h.Step(15);
  EXPECT_NEAR(go.transform().localPosition().y, 10, 1e-4f) << "reverse goes on from where it was";
  tween.style = TweenStyle::Loop;
  tween.PlayForward();
  // From 10, 15 frames reach 20, the loop jumps to 0, and 15 more reach 10. The wrap is the second
  // finish; the reverse run was cut short and added none.
  h.Step(30);
  EXPECT_NEAR(go.transform().localPosition().y, 10, 1e-4f) << "a loop starts over";
  EXPECT_EQ(finished, 2);

  // Writes the starting value at once, without waiting for a frame.
  tween.ResetToBeginning();
  EXPECT_EQ(go.transform().localPosition().y, 0);
  Time::SetTimeScale(0);
  h.Step(60);
  EXPECT_EQ(go.transform().localPosition().y, 0) << "on game time it waits out the pause";
  Time::SetTimeScale(1);
}

TEST_F(UiTest, BeginStartsFromTheCurrentValue) {
  GameObject& go = h.Create("Popup");
  auto& panel = go.AddComponent<Panel>();
  panel.alpha = 0.2f;
  // Only duration and target are passed. The ease is set after Begin but before the first step, so
  // it holds for the whole fade.
  AlphaTween& fade = AlphaTween::Begin(go, 0.25f, 1);
  fade.ease = Ease::Linear;
  int done = 0;
  fade.onFinished.Add([&] { ++done; });
  h.StepSeconds(0.25f);
  EXPECT_FLOAT_EQ(panel.alpha, 1);
  EXPECT_EQ(done, 1);

  go.transform().SetLocalScale({2, 2, 2});
  ScaleTween::Begin(go, 0.2f, {1, 1, 1});
  h.StepSeconds(0.2f);
  EXPECT_EQ(go.transform().localScale(), Vector3(1, 1, 1));
}

// --- springs -----------------------------------------------------------------------------------------

TEST(Spring, LerpClosesItsShareOfTheGapPerMillisecond) {
  // 1/60 s is 16.7 ms, rounded to 17 steps. Strength 10 closes 10/1000 of the remaining gap in
  // each, leaving 0.99 to the 17th.
  EXPECT_NEAR(SpringFactor(10, 1.0f / 60), 1 - std::pow(0.99, 17), 1e-6);  // about 0.157
  EXPECT_NEAR(SpringFactor(10, 1.0f / 60), 0.157f, 0.001f);
  EXPECT_NEAR(SpringFactor(10, 5.0f), SpringFactor(10, 1.0f), 1e-6) << "a stall counts as one second";
  // Strength 2000 would close twice the gap per millisecond; the share is capped at 1, so nothing
  // overshoots.
  EXPECT_EQ(SpringFactor(2000, 0.01f), 1.0f);
  EXPECT_EQ(SpringFactor(10, 0), 0.0f);
  // Whole milliseconds: two 10 ms frames go as far as one 20 ms frame.
  float twice = SpringLerp(SpringLerp(0.0f, 100.0f, 13, 0.01f), 100.0f, 13, 0.01f);
  EXPECT_NEAR(twice, SpringLerp(0.0f, 100.0f, 13, 0.02f), 1e-3f);
  EXPECT_EQ(SpringLerp(Vector3{0, 0, 0}, Vector3{10, 20, 0}, 1000, 0.001f), Vector3(10, 20, 0));
}

TEST(Spring, DampenGlidesTheSameDistanceAtAnyFrameRate) {
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    Vector2 v{500, -200};
    Vector2 travelled;
    // Each call returns the distance for one frame and slows v in place, so the sum over five
    // seconds is the whole glide.
    for (int i = 0; i < static_cast<int>(fps * 5); ++i) travelled += SpringDampen(v, 9, 1 / fps);
    float expected = 500 * SpringGlideTime(9);
    EXPECT_NEAR(travelled.x, expected, expected * 0.01f) << fps;
    // The tolerance is taken from x, because the expected y is negative and would give a negative
    // tolerance.
    EXPECT_NEAR(travelled.y, -200 * SpringGlideTime(9), expected * 0.01f) << fps;
    EXPECT_LT(v.Magnitude(), 0.1f) << fps;
  }
}

TEST_F(UiTest, SpringPositionArrivesAndSaysSo) {
  GameObject& knob = h.Create("Knob");
  knob.transform().SetLocalPosition({80, -60, 0});
  auto& spring = SpringPosition::Begin(knob, {0, 0, 0}, 10);
  int done = 0;
  spring.onFinished.Add([&] { ++done; });
  h.Step();
  // After one frame of 17 steps about 0.843 of the gap remains, so x is near 67.4.
  EXPECT_NEAR(knob.transform().localPosition().x, 80 * std::pow(0.99, 17), 1e-3);
  h.StepSeconds(3);
  // Closing a share of the gap again and again never quite closes it; the exact comparison checks
  // that the spring finally lands on its target.
  EXPECT_EQ(knob.transform().localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(spring.enabled());
}
