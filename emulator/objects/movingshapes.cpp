/*
 * Handles two display objects whose rectangle follows PLC data, one shifted from a home place and
 * the other put on points of a list. Arriving words go to asData, where the first is the state and
 * the next ones give the place. The word event erases the old place, changes rect and leaves the
 * drawing to Mover, a short-lived view that lets both record types share one set of drawing and
 * event code. Other events go straight to Mover::Common. The home place has to be stored at window
 * opening, before the first move.
 */
#include "emulator/objects/movingshapes.h"

#include <span>

#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/raster.h"
#include "emulator/objects/displayrecords.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"
#include "platform/base/bytes.h"

namespace {

constexpr INT kTypeMovingShape = 17;
constexpr INT kTypeAnimation = 18;

MovingShapeRecord& MoverOf(ObjectRecord* object) { return *reinterpret_cast<MovingShapeRecord*>(object); }
AnimationRecord& AnimationOf(ObjectRecord* object) { return *reinterpret_cast<AnimationRecord*>(object); }

// Print content codes of these objects: 1 shape and label, 2 picture and
// label, 3 and 4 everything, any other the label only.
BYTE MoverPrintParts(LPARAM code) {
  switch (code) {
    case 1: return kPartShape | kPartLabel;
    case 2: return kPartBitmap | kPartLabel;
    case 3:
    case 4: return kPartAll;
    default: return kPartLabel;
  }
}

// What both objects share: a rectangle that moves, a state with its
// pictures and a valid flag.
struct Mover {
  ObjectRecord* head;
  ObjectRect& rect;
  PlcAddressRef& address;
  const StatePictureIds& ids;
  // state, states and shown are copied when the view is made, while rect and address refer to the
  // record. A view therefore has to be built after asData or bHidden has changed.
  INT state;
  INT states;
  bool shown;

  // The range test keeps a state sent by the PLC from choosing a picture outside the set: with
  // four states, 0 to 3 draw and -1 or 4 do not.
  bool Drawable() const { return address.bFlag && shown && state >= 0 && state < states; }

  // The overlay is drawn even when the picture is not, so an object with no value or a state out
  // of range still gets it.
  void Draw(INT window, INT index, BYTE parts) const {
    if (Drawable()) DrawStatePicture(window, rect, ids, state, parts);
    ObjectOverlay(kOverlayWord, 0, window, index, head, &address, rect);
  }

  // Steps 3 and 4 of a move: the drawing at the new place by the redraw
  // mode, then every piece of the union of both places marked dirty.
  void Show(INT window, INT index, const ObjectRect& old, LPARAM data) const {
    switch (w_stScreenManager.w_bObjectDrawMode) {
      case 0:
        ClipToObject(window, rect);
        Draw(window, index, kPartAll);
        break;
      case 1:
        RedrawObjectArea(window, index, data);
        break;
      default:
        break;
    }
    // The array takes five pieces, and the loop bound holds to that even if a larger count is
    // reported.
    KernelRect pieces[5];
    const INT n = SubtractRect(pieces, ToKernelRect(rect), ToKernelRect(old));
    for (INT i = 0; i < n && i < 5; ++i)
      InvalidateArea(window, pieces[i].nLeft, pieces[i].nTop, pieces[i].nRight, pieces[i].nBottom);
  }

  // The events both handle alike; false for the data event and any other.
  bool Common(INT window, INT index, INT event, LPARAM data) const {
    switch (event) {
      case OE_REDRAW:
        if (Drawable()) Draw(window, index, kPartAll);
        return true;
      case OE_PAGE_CHANGE:
        if (!Drawable()) return true;
        ClipToObject(window, rect);
        Draw(window, index, kPartAll);
        return true;
      case OE_PRINT_OBJECT_TEXT:
        if (!Drawable()) return true;
        ClipPrintWindow(rect);
        Draw(kPrintWindow, index, MoverPrintParts(data));
        return true;
      case kEventDataReady:
        // Clears the caller's INT while no value has come and otherwise leaves it alone, so one
        // INT can be passed to several objects.
        if (!address.bFlag && data) *reinterpret_cast<INT*>(data) = 0;
        return true;
      default:
        return false;
    }
  }
};

Mover MoverView(MovingShapeRecord& m) {
  return {&m.head, m.rect, m.address, m.ids, m.asData[0], m.cStates, true};
}

Mover MoverView(AnimationRecord& a) {
  return {&a.head, a.rect, a.address, a.ids, a.asData[0], a.bStates, a.bHidden == 0};
}

// The offset of a scaled mode; nothing moves over an empty input range.
bool ScaledOffset(const MovingShapeRecord& m, INT* offset) {
  const INT lo = m.sInputMin, hi = m.sInputMax;
  if (hi == lo) return false;
  INT v = m.asData[1];
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  // With inputs 0 to 200, positions 10 to 110 and a value of 50, travel is 100 and the offset is
  // 100 * 50 / 200 = 25. The offset counts from the home place, so sPositionMin itself is not
  // added. The product is formed in 64 bits so that wide ranges do not overflow.
  const LONGLONG travel = LONGLONG(m.sPositionMax) - m.sPositionMin;
  *offset = SHORT(INT(travel * (v - lo) / (hi - lo)));
  return true;
}

void MoveShape(INT window, INT index, MovingShapeRecord& m, LPARAM data) {
  // Set before Show, because Drawable refuses an object whose flag is clear.
  m.address.bFlag = 1;
  const ObjectRect old = m.rect;
  // The erase comes while rect still holds the old place; old keeps that place for the dirty
  // areas.
  EraseObject(window, index);
  const INT a = m.asData[1];
  const INT b = m.asData[2];
  const ObjectRect& home = m.home;
  // Offsets are added to home and not to the current rect, so moves do not add up. With a home
  // left of 100, offsets of 20 and then 30 give 120 and then 130.
  auto horizontal = [&](INT d) { m.rect.nLeft = home.nLeft + d, m.rect.nRight = home.nRight + d; };
  auto vertical = [&](INT d) { m.rect.nTop = home.nTop + d, m.rect.nBottom = home.nBottom + d; };
  INT d = 0;
  switch (m.bMode) {
    case 0: horizontal(a); break;
    case 1: vertical(a); break;
    case 2: horizontal(a); vertical(b); break;
    // With an empty input range rect stays where it is, and the shape is drawn there again.
    case 3: if (ScaledOffset(m, &d)) horizontal(d); break;
    case 4: if (ScaledOffset(m, &d)) vertical(d); break;
    case 5: if (ScaledOffset(m, &d)) horizontal(-d); break;
    case 6: if (ScaledOffset(m, &d)) vertical(-d); break;
    default: break;
  }
  MoverView(m).Show(window, index, old, data);
}

// Entry p of a point list, when the list has it stored.
bool ListPoint(WORD item, INT p, INT* x, INT* y) {
  if (!g_stKernelServices.pfnGetResourceItem || p < 0) return false;
  const std::span<const BYTE> list = g_stKernelServices.pfnGetResourceItem(item);
  // Byte 1 holds the number of points, and each point takes four bytes after a two-byte head.
  // Entry 2 thus needs 14 bytes, with x at offset 10 and y at 12. A list shorter than its count
  // says is refused for the entries it lacks.
  if (list.size() < 2 || p >= list[1] || size_t(2 + 4 * (p + 1)) > list.size()) return false;
  *x = SHORT(hmi::GetLE16(list.data() + 2 + 4 * p));
  *y = SHORT(hmi::GetLE16(list.data() + 4 + 4 * p));
  return true;
}

void MoveAnimation(INT window, INT index, AnimationRecord& a, LPARAM data) {
  a.address.bFlag = 1;
  INT x = 0, y = 0;
  if (!ListPoint(a.wPositionList, a.asData[1], &x, &y)) {
    // Outside the list: erased where it stands and not drawn again.
    a.bHidden = 1;
    // bHidden is already set here, so a redraw that reaches this object finds it not drawable.
    if (w_stScreenManager.w_bObjectDrawMode == 0) {
      EraseObject(window, index);
      ClipToObject(window, a.rect);
      ObjectOverlay(kOverlayWord, 0, window, index, &a.head, &a.address, a.rect);
    } else if (w_stScreenManager.w_bObjectDrawMode == 1) {
      RedrawObjectArea(window, index, data);
    }
    InvalidateArea(window, a.rect.nLeft, a.rect.nTop, a.rect.nRight, a.rect.nBottom);
    return;
  }
  // Cleared before MoverView copies it, or Show would draw the overlay without the picture.
  a.bHidden = 0;
  const ObjectRect old = a.rect;
  EraseObject(window, index);
  // The point is the new top left corner and the size is carried over: a rectangle of 40 by 20
  // sent to (100, 50) ends at (140, 70).
  a.rect = {x, y, x + (old.nRight - old.nLeft), y + (old.nBottom - old.nTop)};
  MoverView(a).Show(window, index, old, data);
}

}  // namespace

INT MovingShapeHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  MovingShapeRecord& m = MoverOf(object);
  if (event == OE_DRAW_PLC_WORD) MoveShape(window, index, m, data);
  else MoverView(m).Common(window, index, event, data);
  return 1;
}

INT AnimationHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 1;
  AnimationRecord& a = AnimationOf(object);
  if (event == OE_DRAW_PLC_WORD) MoveAnimation(window, index, a, data);
  else MoverView(a).Common(window, index, event, data);
  return 1;
}

namespace {

void OpenMovingShape(INT, INT, ObjectRecord* object, const BYTE*, INT) {
  MovingShapeRecord& m = MoverOf(object);
  // Later moves start from this copy. The state of -1 set next fails Drawable until a real state
  // has been stored.
  m.home = m.rect;
  m.asData[0] = -1;
}

BOOL MovingShapeFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  // There is a single PLC address, so a second set of arrival fields is refused.
  if (second) return FALSE;
  MovingShapeRecord& m = MoverOf(object);
  SetArrivalFields(fields, m.address.bQualifier, &m.address.bFlag, m.asData, sizeof m.asData);
  return TRUE;
}

BOOL AnimationFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  AnimationRecord& a = AnimationOf(object);
  SetArrivalFields(fields, a.address.bQualifier, &a.address.bFlag, a.asData, sizeof a.asData);
  return TRUE;
}

}  // namespace

void InstallMovingShapes() {
  ObjectHandlerTable[kTypeMovingShape] = MovingShapeHandler;
  ObjectHandlerTable[kTypeAnimation] = AnimationHandler;
  ObjectOpenInitTable[kTypeMovingShape] = OpenMovingShape;
  ObjectArrivalFieldsTable[kTypeMovingShape] = MovingShapeFields;
  ObjectArrivalFieldsTable[kTypeAnimation] = AnimationFields;
  ObjectRecordSizeTable[kTypeMovingShape] = INT(sizeof(MovingShapeRecord));
  ObjectRecordSizeTable[kTypeAnimation] = INT(sizeof(AnimationRecord));
}
