/*
 * Draws and removes the outline around a selected object. Select and Release only move the
 * selection between m_current and m_previous; the drawing happens in Step, under the kernel lock.
 * Step turns a selection into a visible object with Resolve, and Redraw paints that object afresh,
 * which also wipes an earlier outline.
 */
#include "emulator/shell/objecthighlight.h"

#include <mutex>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/displayrecords.h"
#include "emulator/objects/objectrecord.h"

namespace hmi::shell {
namespace {

struct Resolved {
  INT window = -1;
  INT index = -1;
  ObjectRecord* record = nullptr;
  bool once = false;  // a trend's sampler: outlined once, not blinking
};

// The visible object a selection stands for: an object of an open window
// (2 and up) itself; in window 1 a trend or plot sampler the display that
// shows it.
Resolved Resolve(INT selection) {
  // A selection that stands for nothing visible leaves record null, which makes Redraw answer
  // false. 0x20005 is object 5 of window 2, if that window is open.
  Resolved r;
  if (selection == kNoSelection) return r;
  const INT window = selection >> 16, index = selection & 0xFFFF;
  if (window >= 2 && IsWindowOpen(window)) {
    r.window = window;
    r.index = index;
  } else if (window == 1) {
    ObjectRecord* sampler = GetWindowObject(1, index);
    if (!sampler || (sampler->wType != 22 && sampler->wType != 47)) return r;
    const auto* s = reinterpret_cast<const SamplerRecord*>(sampler);
    // The sampler itself is not visible, so its display counts only when linked and when its
    // window is open.
    if (s->bAssociated != 1 || !IsWindowOpen(s->nDisplayWindow)) return r;
    r.window = s->nDisplayWindow;
    r.index = s->nDisplayIndex;
    r.once = sampler->wType == 22;
  } else {
    return r;
  }
  r.record = GetWindowObject(r.window, r.index);
  return r;
}

// Erases the object and draws it again; answers its rectangle.
bool Redraw(const Resolved& r, KernelRect& rect) {
  if (!r.record || !GetObjectRect(r.record, &rect)) return false;
  EraseObject(r.window, r.index);
  // Clipping to the object's rectangle keeps the redraw from touching its neighbours; it must be
  // reset before anything else is drawn.
  SetClipRect(r.window, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
  DispatchObjectEvent(ObjectMessage{r.window, r.index, OE_REDRAW, 0});
  ResetClipRect();
  InvalidateArea(r.window, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
  return true;
}

}  // namespace

void ObjectHighlight::Select(INT selection) {
  if (m_current != kNoSelection) m_previous = m_current;
  m_current = selection;
}

void ObjectHighlight::Release() {
  if (m_current != kNoSelection) m_previous = m_current;
  m_current = kNoSelection;
  // The next Step flips this to 0, so it starts from a known phase.
  m_phase = 1;
}

void ObjectHighlight::Step(const std::function<bool(INT)>& before) {
  std::lock_guard lock(KernelLock());
  m_phase = m_phase ? 0 : 1;
  // The old object is restored first, so that where the two overlap the new outline ends on top.
  if (m_previous != kNoSelection) {
    KernelRect rect;
    Redraw(Resolve(m_previous), rect);
    m_previous = kNoSelection;
  }
  if (m_current == kNoSelection) return;
  // Runs with the kernel lock held and before Resolve, so a window it opens already counts as
  // open.
  if (before && !before(m_current >> 16)) {
    m_current = kNoSelection;
    return;
  }
  const Resolved r = Resolve(m_current);
  KernelRect rect;
  if (!Redraw(r, rect)) {
    m_current = kNoSelection;
    return;
  }
  PrimitiveRecord outline = MakePrimitive(PRIM_RECTANGLE, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
  outline.stRect = rect;
  outline.bPattern = 255;
  outline.bStyle = 2;
  outline.bWidth = 1;
  // Phase 1 gives colour 127 and phase 0 gives 128.
  outline.bLineColour = m_phase == 1 ? kOutlineColour : kOutlineBlinkColour;
  DrawPrimitive(r.window, &outline, kDrawPlain, 0);
  InvalidateArea(r.window, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom);
  // Dropped without going to m_previous, so later steps neither blink nor restore it.
  if (r.once) m_current = kNoSelection;
}

}  // namespace hmi::shell
