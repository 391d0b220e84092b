#pragma once
// Lays its children out in cells: rows filled left to right (Horizontal) or columns filled top to
// bottom (Vertical), maxPerLine to a line (0: one line), cellWidth x cellHeight apart. Children
// keep their z. Inactive children are skipped and leave no gap when hideInactive.
//
// The pivot places the block of cell centres: (0, 1), the default, puts the first cell's centre
// on the grid's origin with the rest going right and down; (0.5, 0.5) centres the block on it.
//
// It lays out when it starts, when Reposition() is called, and on the next frame after
// repositionNow is set.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/EnumBounds.h"

namespace murkwell {

class Grid final : public ComponentOf<Grid> {
 public:
  static constexpr const char* kTypeName = "Grid";
  enum class Arrangement : std::int32_t { Horizontal = 0, Vertical = 1 };
  friend constexpr EnumBounds<Arrangement> FieldBounds(Arrangement) { return {Arrangement::Horizontal, Arrangement::Vertical}; }

  // --- authored fields ---------------------------------------------------------------------
  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 200;
  float cellHeight = 200;
  std::int32_t maxPerLine = 0;
  bool hideInactive = true;
  bool sortByName = false;
  Vector2 pivot{0, 1};
  bool repositionNow = false;

  Event<> onReposition;

  void Reposition();

  void Start() override;
  void Update() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
