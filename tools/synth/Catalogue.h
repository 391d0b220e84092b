// Every sound the game asks for by name, in the order the game declares them,
// followed by the two frenzy effects that only the resource catalogue names.
#pragma once

#include <string>
#include <vector>

namespace murkwell::synth {

const std::vector<std::string>& SoundNames();

// Music tracks are the names starting with "Music_"; everything else is an effect.
bool IsMusicName(const std::string& name);

}  // namespace murkwell::synth
