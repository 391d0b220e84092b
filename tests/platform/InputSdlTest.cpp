// The desktop backend's events reaching Input: mouse, fingers, keys and a close request, with
// positions turned into pixels from the lower-left corner.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/OffscreenWindow.h"

using namespace murkwell;

namespace {

// Feeds made-up SDL events through SDL's own queue and checks what Input and the Engine report
// afterwards. Each test opens an offscreen window, installs the front end on a fresh Engine and
// repeats one cycle: push, PumpEvents, Step, look at Input. The pump comes before the step so that
// a frame sees the events pushed for it. Where no offscreen window can be opened, the tests skip.
void Push(SDL_Event e) { SDL_PushEvent(&e); }

// The state field stays zero for press and release alike, so only the type tells them apart. A
// which of SDL_TOUCH_MOUSEID marks a press that SDL derived from a finger.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// x and y are fractions of the window counted from its upper-left corner, not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

}  // namespace

TEST(InputSdl, WindowEventsBecomeTouchesKeysAndQuit) {
  std::string error;
  auto window = OpenOffscreenWindow(320, 180, error);
  if (!window) GTEST_SKIP() << "no offscreen window here: " << error;
  Log::SetEcho(false);
  Engine engine;
  InstallSdlFrontEnd(engine, *window);
  auto frame = [&] {
    window->PumpEvents(engine);
    engine.Step(1.0f / 60);
  };

  // The mouse: touch 0, y counted from the bottom.
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // 20 down from the top of a window 180 high is 180 - 20 = 160 up from the bottom.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 160}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Push(Mouse(SDL_MOUSEBUTTONUP, 10, 20));
  frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // A finger is a touch of its own; the mouse press the system makes up from it is no second touch.
  Push(Finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 160, 45, SDL_TOUCH_MOUSEID));
  frame();
  int fingers = 0;
  for (const Touch& t : Input::touches())
    if (t.phase == TouchPhase::Began) {
      ++fingers;
      // The finger is numbered 1, not SDL's 777, as 0 belongs to the mouse. Its place is 0.5 * 320
      // = 160 across and (1 - 0.25) * 180 = 135 up.
      EXPECT_EQ(t.fingerId, 1);
      EXPECT_EQ(t.position, (Vector2{160, 135}));
    }
  EXPECT_EQ(fingers, 1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the made-up press still moves the mouse button";
  Push(Finger(SDL_FINGERUP, 777, 0.5f, 0.25f));
  frame();
  // GetTouch takes a place in the list, not a finger id: the finger with id 1 stands at index 0
  // here.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  // Keys: a held key's repeats are not new presses.
  Push(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
  frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, true));
  frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  Push(KeyEvent(SDL_KEYUP, SDLK_SPACE));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // Pumped without a step: the request must be on the engine as soon as the event is handled.
  window->PumpEvents(engine);
  EXPECT_TRUE(engine.quitRequested);
}

TEST(InputSdl, PadEventsAndTheWindowsFocusReachInput) {
  std::string error;
  auto window = OpenOffscreenWindow(320, 180, error);
  if (!window) GTEST_SKIP() << "no offscreen window here: " << error;
  Log::SetEcho(false);
  Engine engine;
  FrontEnd fe = InstallSdlFrontEnd(engine, *window);
  EXPECT_NE(fe.window, nullptr) << "the engine can ask the window for fullscreen";
  auto frame = [&] {
    window->PumpEvents(engine);
    engine.Step(1.0f / 60);
  };

  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  // The same id on the button, axis and removal events ties them to one pad.
  button.cbutton.which = 42;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  Push(button);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.which = 42;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = -32768;  // pushed away from the player
  Push(axis);
  // Push works on a copy, so the event already queued for LeftY is untouched by this reuse.
  axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  axis.caxis.value = 16384;
  Push(axis);
  frame();
  EXPECT_TRUE(Input::GetButtonDown(GamepadButton::Start));
  EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftY), 1.0f) << "y up";
  EXPECT_NEAR(Input::GetAxis(GamepadAxis::RightTrigger), 0.5f, 1e-3f);

  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 42;
  Push(removed);
  frame();
  EXPECT_TRUE(Input::GetButtonUp(GamepadButton::Start)) << "an unplugged pad lets go";
  EXPECT_EQ(Input::gamepadCount(), 0);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = SDL_GetWindowID(window->window());
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Queued ahead of the focus event, so the loss has a press from the same pump to undo.
  Push(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
  Push(focus);
  frame();
  EXPECT_TRUE(Input::focusLost());
  EXPECT_FALSE(Input::GetKey(Key::Right)) << "nothing stays held once the focus is gone";
}
