/*
 * Places child objects on a regular grid by writing their local positions. Reposition gathers the
 * children that count, sorts them if asked, works out the block's size in cells and its pivot
 * shift, then places each cell and raises onReposition.
 */
#include "platform/ui/Grid.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(Grid);

void Grid::Reposition() {
  std::vector<Transform*> cells;
  Transform& self = transform();
  for (int i = 0; i < self.childCount(); ++i) {
    Transform& child = self.GetChild(i);
    if (child.gameObject().IsDestroyed()) continue;
    if (hideInactive && !child.gameObject().activeSelf()) continue;
    cells.push_back(&child);
  }
  if (sortByName)
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Transform* a, const Transform* b) { return a->name() < b->name(); });

  int n = static_cast<int>(cells.size());
  // An empty grid still gets 1 here, since perLine is a divisor below.
  int perLine = maxPerLine > 0 ? maxPerLine : std::max(n, 1);
  bool rows = arrangement == Arrangement::Horizontal;
  // Cells across and down that the block uses.
  int lines = (n + perLine - 1) / perLine;
  // With 5 cells and 3 per line there are 2 lines: 3 columns by 2 rows when Horizontal, 2 by 3
  // when Vertical.
  int inLine = std::min(n, perLine);
  int cols = rows ? inLine : lines;
  int rowsUsed = rows ? lines : inLine;
  // Measured between cell centres, hence the minus one: 3 columns 200 apart with pivot.x 0.5 shift
  // by -200, giving centres at -200, 0 and 200.
  Vector2 shift{-pivot.x * static_cast<float>(std::max(cols - 1, 0)) * cellWidth,
                (1 - pivot.y) * static_cast<float>(std::max(rowsUsed - 1, 0)) * cellHeight};

  for (int i = 0; i < n; ++i) {
    int along = i % perLine, line = i / perLine;
    int col = rows ? along : line, row = rows ? line : along;
    Vector3 p = cells[i]->localPosition();
    cells[i]->SetLocalPosition({shift.x + static_cast<float>(col) * cellWidth,
                                shift.y - static_cast<float>(row) * cellHeight, p.z});
  }
  onReposition();
}

void Grid::Start() { Reposition(); }

void Grid::Update() {
  if (!repositionNow) return;
  // Cleared first, so a listener of onReposition that sets it again gets another layout next
  // frame.
  repositionNow = false;
  Reposition();
}

void Grid::DeclareFields(FieldVisitor& f) {
  f.Field("arrangement", arrangement);
  f.Field("cellWidth", cellWidth);
  f.Field("cellHeight", cellHeight);
  f.Field("maxPerLine", maxPerLine, Limits::AtLeast(0));
  f.Field("hideInactive", hideInactive);
  f.Field("sortByName", sortByName);
  f.Field("pivot", pivot);
  f.Field("repositionNow", repositionNow);
}

}  // namespace murkwell
