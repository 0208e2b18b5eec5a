// The monitors' outline on a chosen object: the selection (window in the
// upper 16 bits, object index in the lower 16, -1 for none) is drawn with a
// rectangle in colour 127 and 128 by turns, and the object it leaves is
// drawn again without it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/types.h"

namespace hmi::shell {

inline constexpr INT kNoSelection = -1;
inline constexpr BYTE kOutlineColour = 127;
inline constexpr BYTE kOutlineBlinkColour = 128;
// The monitors' timer that steps the outline.
inline constexpr std::uintptr_t kHighlightTimer = 0;
inline constexpr UINT kHighlightMs = 200;

inline constexpr INT SelectionOf(INT window, INT index) { return (window << 16) | (index & 0xFFFF); }

class ObjectHighlight {
 public:
  // A new current selection; the old one, when set, is restored at the next
  // step.
  void Select(INT selection);
  // Drops the current selection so that the next step draws it without its
  // outline.
  void Release();
  // One step under the kernel lock: toggles the phase, restores the
  // previous selection, outlines the current one. before runs first with the
  // current selection's window (the Search dialog brings it to the screen)
  // and answers false to drop the selection.
  void Step(const std::function<bool(INT window)>& before = {});

  INT Current() const { return m_current; }
  INT Previous() const { return m_previous; }
  INT Phase() const { return m_phase; }
  void SetPhase(INT phase) { m_phase = phase; }

 private:
  INT m_current = kNoSelection;
  INT m_previous = kNoSelection;
  INT m_phase = 0;
};

}  // namespace hmi::shell
