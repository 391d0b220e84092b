#pragma once
// The short sea-life facts shown while the stage-select screen waits. The list is built once, on
// first use, in a fixed order; some facts appear more than once on purpose so that a random pick
// shows them more often.

#include <string>
#include <vector>

namespace murkwell {

// All 102 facts, in their fixed order. Built on the first call; later calls return the same list.
const std::vector<std::string>& FunFactTexts();

}  // namespace murkwell
