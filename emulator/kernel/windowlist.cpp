// The open-window list: insertion by kind, restacking by anchor and rule,
// moving to a stacking position and raising a window with its children.
#include <algorithm>
#include <new>

#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

// Keeps the open windows in a doubly linked list, topmost first, and mirrors each place in an
// order number that counts from 0 at the bottom. AddOpenWindow finds a place by window kind, and
// RestackOpenWindow then moves the window relative to its parent; MoveWindowToOrder and
// RaiseWindow change places later. The list, its length in w_wScreenWindowNumber and the order
// numbers have to agree, so the moves end in RenumberOpenWindows. Parents also keep a child list,
// whose sequence decides how RaiseWindow stacks the children.
ScreenManager& M() { return w_stScreenManager; }

// The length is left alone, so the caller has to link the node again. The links are cleared so
// that a node without neighbours can simply become the head.
void Unlink(OpenWindowNode* node) {
  if (node->pPrevious) node->pPrevious->pNext = node->pNext;
  else M().w_pOpenWindowList = node->pNext;
  if (node->pNext) node->pNext->pPrevious = node->pPrevious;
  node->pNext = node->pPrevious = nullptr;
}

// Puts `node` just above `below`, or just below `above`.
void LinkAbove(OpenWindowNode* node, OpenWindowNode* below) {
  node->pNext = below;
  node->pPrevious = below->pPrevious;
  if (below->pPrevious) below->pPrevious->pNext = node;
  else M().w_pOpenWindowList = node;
  below->pPrevious = node;
}

// The head pointer needs no update, as a node already stands above.
void LinkBelow(OpenWindowNode* node, OpenWindowNode* above) {
  node->pPrevious = above;
  node->pNext = above->pNext;
  if (above->pNext) above->pNext->pPrevious = node;
  above->pNext = node;
}

OpenWindowNode* NewNode(INT n, INT pool) {
  BYTE* block = PoolAllocAligned(pool, INT(sizeof(OpenWindowNode)), INT(alignof(OpenWindowNode)));
  if (!block) return nullptr;
  OpenWindowNode* node = new (block) OpenWindowNode{};
  node->nWindow = n;
  return node;
}

bool Hidden(INT n) { return GetWindowShowState(n) == kHiddenBoard; }

// Whether the insertion walk puts window n (of kind `kind`) above `node`.
bool InsertsAbove(INT kind, const OpenWindowNode* node) {
  const INT at = node->nWindow;
  if (Hidden(at)) return false;
  // False sends the walk on to the next lower window. A base window therefore ends up under common
  // popups, and only another top-most window goes above a top-most one.
  switch (GetWindowKind(at)) {
    case WK_BASE:
    case WK_POPUP: return true;
    case WK_COMMON_POPUP: return kind != WK_BASE;
    case WK_TOP_MOST: return kind == WK_TOP_MOST;
    default: return false;
  }
}

}  // namespace

OpenWindowNode* FindOpenWindowNode(INT n) {
  for (OpenWindowNode* node = M().w_pOpenWindowList; node; node = node->pNext)
    if (node->nWindow == n) return node;
  return nullptr;
}

OpenWindowNode* OpenWindowNodeAt(INT position) {
  // Position counts from the bottom, as dwOrder does.
  INT place = M().w_wScreenWindowNumber - 1 - position;
  OpenWindowNode* node = M().w_pOpenWindowList;
  if (place < 0) return nullptr;
  while (node && place-- > 0) node = node->pNext;
  return node;
}

INT GetOpenWindows(INT* windows, INT capacity) {
  INT count = 0;
  for (OpenWindowNode* node = M().w_pOpenWindowList; node && count < capacity; node = node->pNext)
    windows[count++] = node->nWindow;
  return count;
}

void RenumberOpenWindows() {
  // The length must already include a newly linked node, otherwise the bottom window would get -1.
  INT order = M().w_wScreenWindowNumber - 1;
  for (OpenWindowNode* node = M().w_pOpenWindowList; node; node = node->pNext) SetWindowOrder(node->nWindow, order--);
}

// Mode 0 links the window and shows it, mode 2 only counts it, and other modes set up its objects
// without touching the list.
BOOL AddOpenWindow(INT n, INT pool, INT mode) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return FALSE;
  if (w->dwKind == WK_COMMON_POPUP) ++M().w_bCommonPopupNumber;
  if (w->dwKind == WK_TOP_MOST) ++M().w_bCommonTopMostWindowNumber;
  if (mode == 2) return TRUE;
  if (mode == 0) {
    OpenWindowNode* node = NewNode(n, pool);
    if (!node) return FALSE;
    KernelLockPlaceholder();
    // The window starts above the highest order and trades places with each window it passes. A
    // popup added over a top-most window at 2, a popup at 1 and a base at 0 starts at 3; the
    // top-most window moves to 3, the new one drops to 2 and links above the old popup.
    w->dwOrder = M().w_wScreenWindowNumber;
    if (!M().w_pOpenWindowList) {
      M().w_pOpenWindowList = node;
    } else {
      for (OpenWindowNode* at = M().w_pOpenWindowList; at; at = at->pNext) {
        if (InsertsAbove(w->dwKind, at)) {
          LinkAbove(node, at);
          break;
        }
        SetWindowOrder(at->nWindow, GetWindowOrder(at->nWindow) + 1);
        --w->dwOrder;
        if (!at->pNext) {
          LinkBelow(node, at);
          w->dwOrder = 0;
          break;
        }
      }
    }
    // Has to grow before the restack, because RenumberOpenWindows counts down from it.
    ++M().w_wScreenWindowNumber;
    KernelLockPlaceholder();
    RestackOpenWindow(0, n);
  }
  // Composition copies the window's buffer, so the objects are set up before the window is
  // invalidated.
  InitWindowObjects(n);
  if (mode == 0 && n != M().w_dwCommonPage) {
    if (w->bShowState == kShown) InvalidateWindow(n);
    RefreshScreen();
  }
  return TRUE;
}

BOOL InsertOpenWindow(INT old, INT n, INT pool) {
  const OpenWindowNode* at = FindOpenWindowNode(old);
  if (!at) return FALSE;
  // The window changes empty old's pool for n before this call, so the new
  // node may be carved where old's node lies and zero it: its neighbours and
  // place are read first.
  OpenWindowNode* const above = at->pPrevious;
  OpenWindowNode* const below = at->pNext;
  const INT order = GetWindowOrder(old);
  OpenWindowNode* node = NewNode(n, pool);
  if (!node) return FALSE;
  KernelLockPlaceholder();
  node->pNext = below;
  node->pPrevious = above;
  if (above) above->pNext = node;
  else M().w_pOpenWindowList = node;
  if (below) below->pPrevious = node;
  // The new window takes over the old one's place and order, so the length and the other orders
  // stay valid without renumbering.
  SetWindowOrder(n, order);
  KernelLockPlaceholder();
  return TRUE;
}

BOOL RestackOpenWindow(INT mode, INT n) {
  const INT parent = GetWindowParent(n);
  // A window without a parent keeps the place its kind gave it, unless mode is 1.
  if (parent == kNoWindow && mode != 1) return FALSE;
  const INT kind = GetWindowKind(n);
  const bool coherent = IsWindowCoherent(n);
  INT anchor = parent;
  INT rule = 1;
  // Rule 0 looks for the anchor itself, rule 1 for a window in the anchor's chain or a child of
  // the common window, rule 2 for the chain alone, and rule 3 for the system message window's
  // chain. A common popup that is not coherent is anchored at the base window instead of its
  // parent.
  if (mode != 0) rule = 3;
  else if (kind == WK_COMMON_POPUP) {
    rule = coherent ? 0 : 1;
    if (!coherent) anchor = M().w_dwBaseWindow;
  } else if (kind == WK_TOP_MOST) rule = 1;
  else if (coherent) rule = 0;
  else rule = SystemParameterByte(sp::kCommonPopupKind) == 0 ? 1 : 2;

  OpenWindowNode* node = FindOpenWindowNode(n);
  if (!node) return FALSE;
  KernelLockPlaceholder();
  // Noted before Unlink clears them: when no window matches, they lead back to the old place.
  OpenWindowNode* wasBelow = node->pNext;
  OpenWindowNode* wasAbove = node->pPrevious;
  // The window leaves the list before the search, so it cannot match itself through its own
  // parent.
  Unlink(node);
  const INT common = M().w_dwCommonPage;
  OpenWindowNode* match = nullptr;
  // The search starts at the top, so the first hit is the highest match and the window lands above
  // it.
  for (OpenWindowNode* at = M().w_pOpenWindowList; at && !match; at = at->pNext) {
    const INT v = at->nWindow;
    bool hit = false;
    switch (rule) {
      case 0: hit = v == anchor; break;
      case 1: hit = IsWindowInChain(v, anchor) || (common != kNoWindow && GetWindowParent(v) == common); break;
      case 2: hit = IsWindowInChain(v, anchor); break;
      default: hit = IsWindowInChain(v, kSystemMessageWindow); break;
    }
    if (hit) match = at;
  }
  if (match) LinkAbove(node, match);
  else if (wasBelow) LinkAbove(node, wasBelow);
  else if (wasAbove) LinkBelow(node, wasAbove);
  else M().w_pOpenWindowList = node;
  KernelLockPlaceholder();
  RenumberOpenWindows();
  return TRUE;
}

BOOL MoveWindowToOrder(INT n, INT position) {
  OpenWindowNode* node = FindOpenWindowNode(n);
  const INT count = M().w_wScreenWindowNumber;
  if (!node || position < 0 || position >= count) return FALSE;
  // Already in place counts as success and repaints nothing.
  if (GetWindowOrder(n) == position) return TRUE;
  KernelLockPlaceholder();
  Unlink(node);
  if (position == count - 1 || !M().w_pOpenWindowList) {
    if (M().w_pOpenWindowList) LinkAbove(node, M().w_pOpenWindowList);
    else M().w_pOpenWindowList = node;
  } else {
    // The place from the top in the list without n.
    OpenWindowNode* at = M().w_pOpenWindowList;
    // With five windows and position 1, place is 3: three steps from the head reach the last of
    // the four remaining nodes, and linking above it leaves one window below n.
    for (INT place = count - position - 1; place > 0 && at->pNext; --place) at = at->pNext;
    LinkAbove(node, at);
  }
  KernelLockPlaceholder();
  RenumberOpenWindows();
  InvalidateWindow(n);
  RefreshScreen();
  return TRUE;
}

namespace {

// Re-links n in its parent's child list, so it becomes the first child (the
// last for a coherent one).
void Relink(INT n) {
  const INT parent = GetWindowParent(n);
  if (parent == kNoWindow) return;
  // Removing first frees the slot, so the window can be added again even when the parent's slots
  // were all taken.
  RemoveChildWindow(parent, n);
  AddChildWindow(parent, n);
}

}  // namespace

// Moves a window and its children to the top and returns how many windows moved; `depth` is the
// number of places to leave free above for windows raised earlier.
INT RaiseWindow(INT n, INT relink, INT viaParent, INT depth, INT noMove) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return 0;
  // Recursion goes up the parent chain and down the child lists; both are
  // bounded by the table, so bad data cannot recurse for ever.
  if (depth > INT(GetWindowTableSize())) return 0;
  const INT parent = w->dwParent;
  // A coherent window does not move by itself. The parent is called with noMove 1, so it stays put
  // too and can only pass the raise on to its own parent through viaParent.
  if (IsWindowCoherent(n) && relink) {
    if (parent != kNoWindow) RaiseWindow(parent, 0, viaParent, 0, 1);
    return 0;
  }
  // Relinks the window and its ancestors, so each leads its parent's child list before the
  // children are stacked from it; coherent ones go last.
  if (relink == 1) {
    INT steps = 0;
    for (INT at = n; at != kNoWindow && steps <= INT(GetWindowTableSize()); at = GetWindowParent(at), ++steps)
      Relink(at);
  }
  if (viaParent) {
    const bool commonEnabled = IsCommonPageEnabled() && parent == M().w_dwCommonPage;
    if (parent == kNoWindow) return 0;
    // Climbs until the parent is the base window, the enabled common window or the fast-select
    // window. Raising that ancestor brings n up as one of its descendants.
    if (parent != M().w_dwBaseWindow && !commonEnabled && parent != M().w_dwFastSelectWindow) {
      RaiseWindow(parent, 1, 1, depth, 0);
      return 0;
    }
  }
  // Top-most and system windows hold the highest orders, so a raised window stops just below them.
  const INT limit = M().w_wScreenWindowNumber - M().w_bCommonTopMostWindowNumber - M().w_bSystemWindowNumber;
  const INT p = w->dwOrder;
  // The bottom window stays where it is, and so does one already at or above the limit.
  if (p <= 0 || noMove == 1 || p >= limit) return 0;
  INT top = limit - 1;
  INT moved = 0;
  // The child list may change while children move; walk a copy.
  INT children[kMaxChildWindows];
  INT childCount = 0;
  for (ChildWindowNode* c = w->pFirstChild; c && childCount < kMaxChildWindows; c = c->pNext)
    children[childCount++] = c->nWindow;
  // Children go first and take the higher places. With a limit of 6, depth 0 and two childless
  // children, the first moves to 5, the second to 4 and the window itself to 3; the call returns
  // 3.
  for (INT i = 0; i < childCount; ++i) {
    const INT raised = RaiseWindow(children[i], 0, 0, depth + moved, 0);
    moved += raised;
    top -= raised;
  }
  MoveWindowToOrder(n, top - depth);
  return moved + 1;
}

void AddChildWindow(INT parent, INT n) {
  WindowRecord* p = GetWindowRecord(parent);
  if (!p || !IsWindowOpen(parent)) return;
  ChildWindowNode* slot = nullptr;
  // A slot's index says nothing about its place among the children; only the links do.
  for (ChildWindowNode& c : p->astChildren)
    if (!c.nUsed) {
      slot = &c;
      break;
    }
  // A parent keeps six children; a seventh opens outside the child list.
  if (!slot) return;
  slot->nUsed = 1;
  slot->nWindow = n;
  // Coherent children go to the tail. RaiseWindow gives earlier children higher places, so the
  // tail ends up nearest the parent.
  if (IsWindowCoherent(n)) {
    slot->pNext = nullptr;
    slot->pPrevious = p->pLastChild;
    if (p->pLastChild) p->pLastChild->pNext = slot;
    else p->pFirstChild = slot;
    p->pLastChild = slot;
  } else {
    slot->pPrevious = nullptr;
    slot->pNext = p->pFirstChild;
    if (p->pFirstChild) p->pFirstChild->pPrevious = slot;
    else p->pLastChild = slot;
    p->pFirstChild = slot;
  }
  ++p->dwChildCount;
}

void RemoveChildWindow(INT parent, INT n) {
  WindowRecord* p = GetWindowRecord(parent);
  if (!p) return;
  for (ChildWindowNode* c = p->pFirstChild; c; c = c->pNext) {
    // Only the first entry for n is removed. Clearing the slot frees it for AddChildWindow and
    // also wipes its links, so the walk must end there.
    if (c->nWindow != n) continue;
    if (c->pPrevious) c->pPrevious->pNext = c->pNext;
    else p->pFirstChild = c->pNext;
    if (c->pNext) c->pNext->pPrevious = c->pPrevious;
    else p->pLastChild = c->pPrevious;
    *c = ChildWindowNode{};
    --p->dwChildCount;
    return;
  }
}
