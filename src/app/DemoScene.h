#pragma once
// "Demo": a small scene built in code that shows the front end at work — the reef backdrop,
// painted fish swimming with their animations, a title label and a button that plays a sound.

namespace murkwell {

class Engine;

// Registers the scene "Demo" with `engine`.
void RegisterDemoScene(Engine& engine);

}  // namespace murkwell
