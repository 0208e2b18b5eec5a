/*
 * Works out where the controls of a resizable window go and moves them there through LayoutHost.
 * Minimum and maximum sizes are gathered from the leaves of the tree up to the root; Layout then
 * runs from the root down, each group cutting its rectangle into cells for its children. Relayout
 * first brings a dialog within those limits and then calls DoLayout, which a derived manager
 * overrides to hand the rectangle to its tree. The host has to be set before controls are added,
 * because a control reads its present size when it is made. Width and height share one code path,
 * chosen by an axis number.
 */
#include "emulator/shell/layoutmanager.h"

#include <algorithm>
#include <cstdlib>

namespace {

int RectSize(const RECT& r, int axis) { return axis ? r.bottom - r.top : r.right - r.left; }

// One axis of a rectangle: start and end.
LONG& Start(RECT& r, int axis) { return axis ? r.top : r.left; }
LONG& End(RECT& r, int axis) { return axis ? r.bottom : r.right; }

// A child's share of the layout along the group's direction.
struct Cell {
  int size = 0;
  int min = 0;
  int max = -1;
  // Set when the child got the share it asked for, unclamped; only such a child takes part in
  // evening out a deficit.
  bool free = false;
};

// Takes deficit (or, negative, gives it) from the free children named by
// pick, in proportion to their sizes, pass after pass. A pass that absorbs
// nothing ends the loop: with less room than the children's minima, what is
// left stays a deficit instead of the passes running on for ever.
template <class Pick>
int AbsorbDeficit(std::vector<Cell>& cells, int deficit, int& freeSum, Pick pick, bool untilWhole) {
  // Example: sizes 100 and 300 (freeSum 400) with a deficit of 40 and low minima give up 10 and
  // 30, leaving 90 and 270. A negative deficit makes the shares negative, so the sizes grow.
  while (deficit != 0 && freeSum > 0) {
    int absorbed = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (!pick(i) || !cells[i].free) continue;
      Cell& c = cells[i];
      // A remainder of up to 5 pixels goes whole to one child, since proportional shares could
      // round to nothing: 100 * 3 / 400 is 0.
      bool last = std::abs(deficit) <= 5;
      int share = last ? deficit : int(static_cast<long long>(c.size) * deficit / freeSum);
      if (c.size - share < c.min) {
        absorbed += c.size - c.min;
        freeSum -= c.min;
        c.size = c.min;
      } else {
        c.size -= share;
        absorbed += share;
      }
      if (last || freeSum <= 0) break;
    }
    deficit -= absorbed;
    if (absorbed == 0) break;
    if (untilWhole && deficit == 0) break;
  }
  return deficit;
}

}  // namespace

// --- CLayoutControl ---------------------------------------------------------

CLayoutControl::CLayoutControl(CLayoutManager* manager, UINT flags, int nID, int width, int minWidth, int height,
                               int minHeight)
    : CLayoutNode(manager, flags), m_size{width, height}, m_min{minWidth, minHeight}, m_nID(nID) {
  LayoutHost* host = manager ? manager->Host() : nullptr;
  // Looked up once, here. Without a host or a control the given sizes stay as they are, even a 0
  // or -1, and Layout skips the node.
  m_exists = host && host->HasControl(nID);
  if (m_exists) {
    SIZE now = host->ControlSize(nID);
    int current[2] = {int(now.cx), int(now.cy)};
    for (int axis = 0; axis < 2; ++axis) {
      if (m_size[axis] == 0) m_size[axis] = current[axis];
      if (m_min[axis] == -1) m_min[axis] = current[axis];
    }
  }
}

int CLayoutControl::AxisSize(int axis, int available) const {
  if (IsFixed(axis)) return m_size[axis];
  if (IsPercent(axis)) return int(static_cast<long long>(available) * m_size[axis] / 100);
  return -1;
}

// A fixed control's minimum is its size, so it cannot shrink; any other keeps at least 5 pixels,
// even with a given minimum of 0.
int CLayoutControl::AxisMin(int axis) const { return IsFixed(axis) ? m_size[axis] : std::max(m_min[axis], 5); }

int CLayoutControl::GetWidth(int available) const { return AxisSize(0, available); }
int CLayoutControl::GetHeight(int available) const { return AxisSize(1, available); }
int CLayoutControl::GetMinWidth() const { return AxisMin(0); }
int CLayoutControl::GetMaxWidth() const { return IsFixed(0) ? m_size[0] : -1; }
int CLayoutControl::GetMinHeight() const { return AxisMin(1); }
int CLayoutControl::GetMaxHeight() const { return IsFixed(1) ? m_size[1] : -1; }

void CLayoutControl::Layout(const RECT& cell) {
  LayoutHost* host = m_manager ? m_manager->Host() : nullptr;
  if (!m_exists || !host || !host->HasControl(m_nID)) return;
  RECT r = cell;
  SIZE now = host->ControlSize(m_nID);
  const int current[2] = {int(now.cx), int(now.cy)};
  const UINT fill[2] = {kLayoutFillWidth, kLayoutFillHeight};
  const UINT alignEnd[2] = {kLayoutAlignRight, kLayoutAlignBottom};
  const UINT alignBoth[2] = {kLayoutAlignLeft | kLayoutAlignRight, kLayoutAlignTop | kLayoutAlignBottom};
  for (int axis = 0; axis < 2; ++axis) {
    // Only a fixed control without the fill flag keeps its own size and is aligned in the cell; in
    // all other cases it is stretched over the cell on this axis.
    if (!IsFixed(axis) || (m_flags & fill[axis])) continue;
    // The spare room, not a coordinate. A control of 60 in a cell of 100 has 40 spare: both align
    // flags centre it with a shift of 20, the end flag alone shifts it by 40, and otherwise it
    // stays at the start.
    int left = RectSize(cell, axis) - current[axis];
    End(r, axis) = Start(r, axis) + current[axis];
    int shift = 0;
    if ((m_flags & alignBoth[axis]) == alignBoth[axis])
      shift = left / 2;
    else if (m_flags & alignEnd[axis])
      shift = left;
    Start(r, axis) += shift;
    End(r, axis) += shift;
  }
  host->MoveControl(m_nID, r);
}

// --- CLayoutGroup -----------------------------------------------------------

CLayoutGroup::CLayoutGroup(CLayoutManager* manager, int orientation, int spacing, int margin)
    : CLayoutNode(manager, 0), m_orientation(orientation ? 1 : 0), m_spacing(spacing), m_margin(margin) {}

BOOL CLayoutGroup::AddControl(int nID, UINT flags, int width, int height, int minWidth, int minHeight) {
  // The order changes here: the constructor wants each size followed by its own minimum.
  m_children.push_back(std::make_unique<CLayoutControl>(m_manager, flags, nID, width, minWidth, height, minHeight));
  return TRUE;
}

BOOL CLayoutGroup::AddGroup(std::unique_ptr<CLayoutGroup> group, UINT flags, int size) {
  // A refused group is destroyed on return, as this call already owns it.
  if (!group || group->m_orientation == m_orientation) return FALSE;
  const int axis = m_orientation;
  group->m_flags = flags;
  // With size 0 the minimum is measured now and then kept, so the group needs its children before
  // it is added; later ones would not widen it.
  if (group->IsFixed(axis))
    group->m_size = size != 0 ? size : group->GetMinSize(axis);
  else if (group->IsPercent(axis))
    group->m_size = std::max(size, 5);
  else
    group->m_size = size;
  m_children.push_back(std::move(group));
  return TRUE;
}

int CLayoutGroup::GetWidth(int available) const {
  if (IsPercent(0)) return int(static_cast<long long>(available) * m_size / 100);
  // A group that only shares the rest answers 0 here, where a control answers -1; Layout asks for
  // the size of fixed and percentage children only.
  return IsFixed(0) ? m_size : 0;
}

int CLayoutGroup::GetHeight(int available) const {
  if (IsPercent(1)) return int(static_cast<long long>(available) * m_size / 100);
  return IsFixed(1) ? m_size : 0;
}

int CLayoutGroup::MinAlong(int axis) const {
  const int n = int(m_children.size());
  // Along the group the children add up, across it the largest one counts. Minima of 50 and 30
  // with spacing 4 and margin 6 give 50 + 30 + 4 + 12 = 96 along and 50 + 12 = 62 across.
  if (axis == m_orientation) {
    int sum = 0;
    for (const auto& c : m_children) sum += c->GetMinSize(axis);
    return sum + m_spacing * std::max(n - 1, 0) + 2 * m_margin;
  }
  if (IsFixed(axis) && m_size != 0) return m_size;
  int largest = 0;
  for (const auto& c : m_children) largest = std::max(largest, c->GetMinSize(axis));
  return largest + 2 * m_margin;
}

int CLayoutGroup::MaxAlong(int axis) const {
  const int n = int(m_children.size());
  if (axis != m_orientation && IsFixed(axis) && m_size != 0) return m_size;
  if (n == 0) return -1;
  int total = 0;
  for (const auto& c : m_children) {
    int mx = c->GetMaxSize(axis);
    // One child without an upper bound leaves the whole group unbounded, on either axis.
    if (mx < 0) return -1;
    total = axis == m_orientation ? total + mx : std::max(total, mx);
  }
  if (axis == m_orientation) total += m_spacing * (n - 1);
  return total + 2 * m_margin;
}

void CLayoutGroup::Layout(const RECT& rect) {
  const int axis = m_orientation;
  const int n = int(m_children.size());
  if (n == 0) return;
  RECT across = rect;
  Start(across, 1 - axis) += m_margin;
  End(across, 1 - axis) -= m_margin;
  int free = RectSize(rect, axis) - 2 * m_margin - m_spacing * (n - 1);

  std::vector<Cell> cells(size_t(n), Cell{});
  int flexible = 0;
  for (int i = 0; i < n; ++i) {
    const CLayoutNode& child = *m_children[size_t(i)];
    cells[size_t(i)].min = child.GetMinSize(axis);
    cells[size_t(i)].max = child.GetMaxSize(axis);
    if (child.IsFixed(axis)) {
      cells[size_t(i)].size = child.GetSize(axis, 0);
      // Fixed children are paid first; percentages are taken of what remains, not of the whole
      // rectangle.
      free -= cells[size_t(i)].size;
    } else if (!child.IsPercent(axis)) {
      ++flexible;
    }
  }
  // Never negative, so percentages of an overfull group come out as 0 and the minima take over.
  const int base = std::max(free, 0);
  int left = base;
  int deficit = 0;

  // Gives a child e pixels within its minimum and maximum; what the clamp
  // changes becomes deficit.
  auto place = [&deficit](Cell& c, int e, int& slack, int& freeSum) {
    // With a minimum of 40, a share of 25 becomes 40 and adds 15 to the deficit; with a maximum of
    // 60, a share of 80 becomes 60 and takes 20 off it.
    if (e < c.min) {
      c.size = c.min;
      deficit += c.min - e;
    } else if (c.max < 0 || e <= c.max) {
      c.size = e;
      c.free = true;
      slack += e - c.min;
      freeSum += e;
    } else {
      c.size = c.max;
      deficit += c.max - e;
    }
  };

  int slack = 0, percentFree = 0;
  for (int i = 0; i < n; ++i) {
    const CLayoutNode& child = *m_children[size_t(i)];
    if (child.IsFixed(axis) || !child.IsPercent(axis)) continue;
    int e = child.GetSize(axis, base);
    place(cells[size_t(i)], e, slack, percentFree);
    // Takes off the share asked for, not the clamped size; the difference is already in the
    // deficit.
    left -= e;
  }
  // When the percentage children cannot give up the whole deficit, the flexible children's room
  // pays the excess if it can. With slack 10, deficit 30 and 50 left, left drops to 30 and the
  // deficit to 10.
  if (slack < deficit && left >= deficit - slack) {
    left -= deficit - slack;
    deficit = slack;
  }
  auto isPercent = [this, axis](size_t i) {
    return !m_children[i]->IsFixed(axis) && m_children[i]->IsPercent(axis);
  };
  deficit = AbsorbDeficit(cells, deficit, percentFree, isPercent, false);

  int rest = left, flexibleFree = 0, unusedSlack = 0;
  for (int i = 0; i < n; ++i) {
    const CLayoutNode& child = *m_children[size_t(i)];
    if (child.IsFixed(axis) || child.IsPercent(axis)) continue;
    // Dividing by the children still to come spreads the rounding: 100 pixels for three give 33,
    // 33 and 34.
    int e = i == n - 1 ? rest : rest / flexible;
    --flexible;
    rest -= e;
    place(cells[size_t(i)], e, unusedSlack, flexibleFree);
  }
  if (deficit != 0) {
    auto isFlexible = [this, axis](size_t i) {
      return !m_children[i]->IsFixed(axis) && !m_children[i]->IsPercent(axis);
    };
    // What the flexible children cannot give either is dropped; the cells then run past the end of
    // the rectangle.
    AbsorbDeficit(cells, deficit, flexibleFree, isFlexible, true);
  }

  RECT origin = rect;
  int x = Start(origin, axis) + m_margin;
  for (int i = 0; i < n; ++i) {
    RECT cell = across;
    Start(cell, axis) = x;
    End(cell, axis) = x + cells[size_t(i)].size;
    m_children[size_t(i)]->Layout(cell);
    x += cells[size_t(i)].size + m_spacing;
  }
}

// --- CLayoutManager ---------------------------------------------------------

RECT CLayoutManager::GetLayoutRect() const { return m_host ? m_host->ClientRect() : RECT{}; }

LayoutTrackSizes CLayoutManager::TrackSizes() const {
  LayoutTrackSizes sizes;
  if (!m_root || !m_host) return sizes;
  RECT window = m_host->WindowRect();
  RECT layout = GetLayoutRect();
  // Everything between the outer and the layout rectangle counts as frame. A window of 416 around
  // a layout of 400, with a root minimum of 200 and borders of 5, may not go below 16 + 200 + 10 =
  // 226.
  const int frame[2] = {RectSize(window, 0) - RectSize(layout, 0), RectSize(window, 1) - RectSize(layout, 1)};
  const int border[2] = {m_horzBorder, m_vertBorder};
  int mins[2], maxs[2];
  for (int axis = 0; axis < 2; ++axis) {
    mins[axis] = frame[axis] + m_root->GetMinSize(axis) + 2 * border[axis];
    int rootMax = m_root->GetMaxSize(axis);
    // Raised to the minimum where needed, so the two limits never contradict each other.
    maxs[axis] = rootMax < 0 ? -1 : std::max(frame[axis] + rootMax + 2 * border[axis], mins[axis]);
  }
  sizes.minWidth = mins[0];
  sizes.minHeight = mins[1];
  sizes.maxWidth = maxs[0];
  sizes.maxHeight = maxs[1];
  return sizes;
}

void CLayoutManager::Relayout() {
  if (!m_root || !m_host) return;
  if (m_host->IsDialog()) {
    LayoutTrackSizes track = TrackSizes();
    RECT window = m_host->WindowRect();
    RECT moved = window;
    const int mins[2] = {track.minWidth, track.minHeight};
    const int maxs[2] = {track.maxWidth, track.maxHeight};
    for (int axis = 0; axis < 2; ++axis) {
      int size = RectSize(window, axis);
      if (size < mins[axis]) size = mins[axis];
      if (maxs[axis] >= 0 && size > maxs[axis]) size = maxs[axis];
      // The top left corner stays; only the right and bottom edges move.
      End(moved, axis) = Start(moved, axis) + size;
    }
    if (moved.right != window.right || moved.bottom != window.bottom) m_host->MoveWindowTo(moved);
  }
  // Read after the move above, which may have changed the client area.
  RECT r = GetLayoutRect();
  r.left += m_horzBorder;
  r.right -= m_horzBorder;
  r.top += m_vertBorder;
  r.bottom -= m_vertBorder;
  if (m_host->IsVisible()) {
    m_host->SetRedraw(false);
    DoLayout(r);
    m_host->SetRedraw(true);
  } else {
    DoLayout(r);
  }
  m_host->InvalidateAll();
}

BOOL CLayoutManager::SavePlacement(LPCTSTR section) {
  if (!m_host || !m_host->Exists()) return TRUE;
  RECT r = m_host->WindowRect();
  // An empty window, or one wholly left of or above the origin, is not stored; the earlier values
  // stay in the profile.
  if (r.right >= 0 && r.bottom >= 0 && r.right > r.left && r.bottom > r.top) {
    m_host->WriteProfileInt(section, "PosX", int(r.left));
    m_host->WriteProfileInt(section, "PosY", int(r.top));
    m_host->WriteProfileInt(section, "SizeX", int(r.right - r.left));
    m_host->WriteProfileInt(section, "SizeY", int(r.bottom - r.top));
  }
  return TRUE;
}

BOOL CLayoutManager::LoadPlacement(LPCTSTR section) {
  if (!m_host || !m_host->Exists()) return TRUE;
  RECT r = m_host->WindowRect();
  // The present rectangle supplies the defaults, so a missing key changes nothing.
  const int x = m_host->ReadProfileInt(section, "PosX", int(r.left));
  const int y = m_host->ReadProfileInt(section, "PosY", int(r.top));
  const int w = m_host->ReadProfileInt(section, "SizeX", int(r.right - r.left));
  const int h = m_host->ReadProfileInt(section, "SizeY", int(r.bottom - r.top));
  const auto position = [](int v) { return v >= -kMaxPlacement && v <= kMaxPlacement; };
  const auto size = [](int v) { return v >= 1 && v <= kMaxPlacement; };
  // One bad value rejects all four, and the limits keep x + w and y + h far from overflowing.
  if (!position(x) || !position(y) || !size(w) || !size(h)) return TRUE;
  m_host->MoveWindowTo(RECT{x, y, x + w, y + h});
  return TRUE;
}
