#include "ui/AuthoredStages.h"

#include <algorithm>

#include "core/CommonDefine.h"
#include "core/Names.h"
#include "platform/Engine.h"

namespace murkwell {

int AuthoredStages::Last() {
  // Asked on a button touch or a screen start, never per frame: a file look-up per stage is fine.
  const Engine& engine = Engine::Current();
  int last = 0;
  while (last < CommonDefine::Max_Stage && engine.HasScene(SceneName::GAME(last + 1))) ++last;
  return last;
}

int AuthoredStages::Clamp(int stage) { return std::clamp(stage, 1, std::max(1, Last())); }

}  // namespace murkwell
