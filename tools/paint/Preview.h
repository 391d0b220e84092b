// The contact sheet: a sample of painted sprites on a sea-blue background, for looking at the art.
#pragma once

#include <string>
#include <vector>

#include "Atlas.h"

namespace murkwell::paint {

// With all == false only the first frame of each animation is shown.
void WritePreview(const std::string& file, const std::vector<Sprite>& sprites, bool all, double cell,
                  double rowWidth);

}  // namespace murkwell::paint
