#pragma once
// The first and last enumerator an enumeration may take in an authored file. Declared once, next
// to the enumeration, as a function the field loader finds by the enumeration's type:
//   constexpr EnumBounds<FishSize> FieldBounds(FishSize) { return {FishSize::Small, FishSize::Monster}; }
// (inside a class, for a nested enumeration, as a friend). The values in between are all valid.

namespace murkwell {

template <class E>
struct EnumBounds {
  E first;
  E last;
};

}  // namespace murkwell
