// Opening and closing windows: the record and object records built from the
// window definition, the pixel buffer and frame, loading the objects, closing,
// placing and moving, the message board's hiding and return, and the read
// buffers of a window's poll ranges.
#include <algorithm>
#include <cstring>
#include <new>

#include "emulator/kernel/drawstate.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/whiteboard.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;

// One hook per object type, called by BuildObjects after a record of that type has been filled
// from the definition. The 49 entries cover types 0 to 48, and a null entry means that the type
// needs no further setup.
ObjectOpenInit ObjectOpenInitTable[49];

namespace {

constexpr const char* kInvalidWindowText = "InValid Window Number ?";
constexpr INT kDefaultObjectRecordSize = 256;
constexpr INT kSpareObjectSlots = 20;
constexpr INT kHiddenBoardPosition = 10000;
constexpr INT kPrintWindowPosition = 2000;
// Left edge given to a clipped child that lies wholly outside its parent: the area keeps its full
// size but sits left of the screen.
constexpr INT kOffScreenLeft = -2000;
constexpr INT kAskEvent = 71;
// CloseWindow raises the depth before it compares, so the twelfth nested call is the first that no
// longer sends close events to its objects.
constexpr INT kCloseDepthLimit = 12;
constexpr BYTE kScreenColour = 128;
constexpr BYTE kPrintBackground = 130;

constexpr SHORT kTypeTrend = 23;
constexpr SHORT kTypeXyPlot = 48;
constexpr SHORT kTypePrintServer = 41;
constexpr SHORT kTypeMacroWindow = 43;
constexpr SHORT kTypeCommentRecord = 44;
constexpr SHORT kTypeSetBit = 8;
constexpr SHORT kTypeSetWord = 9;
constexpr SHORT kTypeToggle = 10;
constexpr SHORT kTypeMultistate = 11;
constexpr SHORT kTypeNumericInput = 13;
constexpr SHORT kTypeAsciiInput = 15;
constexpr SHORT kTypeAlarmDisplay = 21;
constexpr SHORT kTypePlcControl = 30;
constexpr SHORT kTypeNumericInputExtend = 45;
constexpr SHORT kTypeAsciiInputExtend = 46;
constexpr BYTE kPlcControlBaseListener = 5;
constexpr DWORD kPlcControlKind = 6;
// Top bit of a poll node's owner. It marks the object's second address, and the other 31 bits are
// the object index: 0x80000005 is the second address of object 5.
constexpr DWORD kSecondAddress = 0x80000000u;

ScreenManager& M() { return w_stScreenManager; }

// Frame rings by style: the colour offsets d[1..N].
struct FrameRings {
  INT nCount;
  // Subtracted from the frame colour. DrawWindowFrame reads the list forwards for the dark sides
  // and backwards for the light sides, so one list serves both.
  BYTE abOffset[16];
};

const FrameRings* RingsFor(INT style) {
  static const FrameRings kStyle12 = {4, {6, 4, 2, 0}};
  static const FrameRings kStyle3 = {6, {7, 5, 4, 3, 1, 0}};
  static const FrameRings kStyle4 = {8, {7, 6, 5, 4, 3, 2, 1, 0}};
  static const FrameRings kStyle5 = {10, {7, 7, 6, 5, 4, 4, 3, 2, 1, 0}};
  static const FrameRings kStyle6 = {12, {7, 7, 6, 6, 5, 5, 4, 4, 3, 2, 1, 0}};
  static const FrameRings kStyle7 = {14, {7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 0}};
  static const FrameRings kStyle8 = {16, {7, 7, 6, 6, 5, 5, 4, 4, 4, 3, 3, 2, 2, 1, 1, 0}};
  static const FrameRings kStyle11 = {2, {7, 0}};
  switch (style) {
    case 1: case 2: return &kStyle12;
    case 3: return &kStyle3;
    case 4: return &kStyle4;
    case 5: return &kStyle5;
    case 6: return &kStyle6;
    case 7: return &kStyle7;
    case 8: return &kStyle8;
    case 11: return &kStyle11;
    default: return nullptr;  // other styles draw no frame
  }
}

// A solid rectangle into the window's own buffer, clipped to it.
void FillBufferRect(const WindowRecord& w, INT l, INT t, INT r, INT b, BYTE colour) {
  if (!w.pPixels) return;
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, w.dwWidth - 1);
  b = std::min(b, w.dwHeight - 1);
  for (INT y = t; y <= b && l <= r; ++y) std::memset(w.pPixels + LONGLONG(y) * w.dwWidth + l, colour, size_t(r - l + 1));
}

// Runs from inside BuildObjects and so overwrites the defaults that PlaceByNumber set earlier. The
// attribute record of a referenced window lands here too; the window's own definition is built
// last, so its frame, colours and pattern win.
void ApplyAttributes(WindowRecord& w, INT n, const BYTE* body) {
  if (n == kTaskBarWindow || n == M().w_dwCommonPage) return;
  if (n >= kFirstProjectWindow) {
    // The cast to SHORT keeps the sign: a stored 0xFFF6 becomes -10, not 65526. Windows numbered
    // below kFirstProjectWindow keep the position they got from PlaceByNumber.
    w.dwX = w.dwDefinedX = SHORT(hmi::GetLE16(body + 0));
    w.dwY = w.dwDefinedY = SHORT(hmi::GetLE16(body + 2));
  }
  w.bFrameStyle = body[4];
  w.bFrameColor = body[5];
  w.bBackColor = body[6];
  w.bPattern = body[7];
  w.bPatternColor = body[8];
  w.bStyle = body[of::kWindowAttributeStyle];
  // A window clipped to its parent must also move with it, so clipping switches tracking on.
  // ForEachTrackingChild tests only the tracking bit.
  if (w.bStyle & kStyleClipping) {
    w.bClipToParent = 1;
    w.bStyle |= kStyleTracking;
  }
}

// Gives position, size and colours by window number. The task bar's size is read from its stored
// record and counts as 0 while there is none, so the task bar has to be opened before the windows
// that are laid out beside or above it.
void PlaceByNumber(WindowRecord& w, INT n) {
  const INT W = GetScreenWidth();
  const INT H = GetScreenHeight();
  const BYTE side = SystemParameterByte(sp::kTaskBarSide);
  const BYTE bar = SystemParameterByte(sp::kTaskBarColour);
  const WindowRecord* taskBar = GetWindowRecord(kTaskBarWindow);
  const INT barWidth = taskBar ? taskBar->dwWidth : 0;
  const INT barHeight = taskBar ? taskBar->dwHeight : 0;
  auto fullClip = [&w] { w.rcClip = {0, 0, w.dwWidth - 1, w.dwHeight - 1}; };
  if (n == kTaskBarWindow) {
    w.dwX = side == 0 ? 0 : W - w.dwWidth;
    w.dwY = H - w.dwHeight;
    fullClip();
    w.bFrameColor = 240;
    w.bBackColor = BYTE(bar - 4);
  } else if (n == kTaskButtonWindow) {
    // With side 0, a screen 640 wide and a bar 40 wide, this window starts at x 40 and is 600
    // wide. With the bar on the other side it starts at 0 with the same width.
    w.dwX = side == 0 ? barWidth : 0;
    w.dwY = taskBar ? taskBar->dwY : 0;
    w.dwWidth = std::min(W - barWidth, W);
    w.dwHeight = barHeight;
    fullClip();
    w.bFrameColor = bar;
    w.bBackColor = BYTE(bar - 4);
  } else if (n == M().w_dwFastSelectWindow && n != 0) {
    // Starts just outside the screen on the task bar's side: a window 100 wide gets x -100 for
    // side 0, otherwise x W. Its bottom edge rests on the top of the bar.
    w.dwX = side == 0 ? -w.dwWidth : W;
    w.dwY = H - w.dwHeight - barHeight;
    fullClip();
    w.bFrameStyle = 1;
    w.bFrameColor = 10;
  } else if (n == kSystemMessageWindow) {
    w.bFrameStyle = 4;
    w.bFrameColor = 127;
    w.dwX = W;
    w.dwY = 0;
    w.bBackColor = kScreenColour;
    w.bPattern = 1;
    w.bPatternColor = 63;
  } else if (n == M().w_dwCommonPage) {
    w.dwWidth = W;
    w.dwHeight = H;
    w.dwHalfWidth = W / 2;
    w.dwHalfHeight = H / 2;
    fullClip();
  } else if (n == kPrintWindow) {
    w.dwX = w.dwY = kPrintWindowPosition;
    w.dwWidth = W;
    w.dwHeight = H;
    w.bBackColor = kPrintBackground;
    fullClip();
    w.bPattern = 255;
    w.bFrameColor = BYTE(n * 16);
  } else {
    // The casts to BYTE wrap: window 20 gives 320, stored as 64. For the pattern colour, window 10
    // gives 319, stored as 63. These values stand unless an attribute record replaces them.
    w.bFrameColor = BYTE(n * 16);
    w.bBackColor = kScreenColour;
    w.bPatternColor = BYTE(n * 32 - 1);
  }
}

// The object records of one definition, appended from `index` on.
void BuildObjects(WindowRecord& w, INT n, const BYTE* def, INT pool, INT* index, INT capacity) {
  const KernelServices& s = g_stKernelServices;
  const WORD count = hmi::GetLE16(def + of::kDefObjectCount);
  const BYTE* at = def + of::kDefRecords;
  // The image parser walked these records with the same sizes when it loaded
  // the image, so the walk stays inside the definition.
  for (WORD r = 0; r < count; ++r) {
    const WORD tag = hmi::GetLE16(at);
    at += 2;
    const of::ObjectRecordKind* kind = of::FindObjectRecordKind(tag);
    if (!kind) {
      ++*index;  // takes an index, builds nothing, consumes only the tag
      continue;
    }
    const BYTE* body = at;
    at += kind->wBodySize;
    if (tag == of::kTagWindowAttributes) {
      ApplyAttributes(w, n, body);
      // An attribute record sets up the window and takes no object index.
      continue;
    }
    SHORT type = kind->nType;
    // These two tags get their type here and not from the table of record kinds.
    if (tag == of::Tag('X', 'Y')) type = kTypeXyPlot;
    else if (tag == of::Tag('0', 'Z')) type = kTypePrintServer;
    // The index is taken before the skip below. Macro and comment records therefore leave a null
    // slot, and the objects after them keep their numbers; whoever walks the slots has to expect
    // null.
    const INT i = (*index)++;
    if (type == kTypeMacroWindow || type == kTypeCommentRecord || i >= capacity) continue;
    const INT size = s.pfnObjectRecordSize ? s.pfnObjectRecordSize(type) : kDefaultObjectRecordSize;
    // At least 4 bytes, because even without an init hook the type word is written at the start.
    // The block is cleared so that fields the hook does not set read as zero.
    BYTE* block = PoolAllocAligned(pool, std::max(size, 4), 8);
    if (!block) return;
    std::memset(block, 0, size_t(std::max(size, 4)));
    ObjectRecord* object = reinterpret_cast<ObjectRecord*>(block);
    if (s.pfnInitObjectFromImage) s.pfnInitObjectFromImage(object, tag, type, body);
    else hmi::PutLE16(block, WORD(type));
    w.ppObjects[i] = object;
    // One past the highest filled slot, not the number of objects. With slots 0, 1 and 3 filled
    // and 2 skipped it is 4; if slot 2 were the last record, it would stay 2.
    w.dwObjectCount = std::max(w.dwObjectCount, i + 1);
    if (type == kTypePlcControl && body[kPlcControlKind] == kPlcControlBaseListener) M().w_dwBaseWindowListener = i;
    if (type >= 0 && type < kObjectTypeCount && ObjectOpenInitTable[type])
      ObjectOpenInitTable[type](n, i, object, body, pool);
  }
}

// Counts records, including attribute records that take no index, so it is an upper bound for the
// slots a definition needs. An undefined window counts as 0.
INT OwnObjectCount(INT n) {
  const BYTE* def = GetWindowDefinition(n);
  return def ? hmi::GetLE16(def + of::kDefObjectCount) : 0;
}

// The object count is read again on each round, because a handler may change the window while the
// loop runs. Null slots and types beyond the handler range are passed over. With `commPass`, a
// pending communication message is processed before each object, so that a long load does not hold
// communication up.
void SendEachObject(INT n, INT event, LPARAM data, bool commPass) {
  for (INT i = 0; i < GetWindowObjectCount(n); ++i) {
    ObjectRecord* object = GetWindowObject(n, i);
    if (!object || GetObjectRecordType(object) >= kObjectTypeCount) continue;
    if (commPass) ProcessPendingCommMessage();
    SendObjectEvent(n, i, event, data);
  }
}

// Moves n to (x, y) and repairs what it uncovers; the new place is the caller's.
void MoveTo(INT n, INT x, INT y) {
  WindowRecord* w = GetWindowRecord(n);
  const KernelRect old = GetWindowScreenRect(n);
  w->dwX = x;
  w->dwY = y;
  UpdateWindowScreenArea(n);
  // Every part of the old place that the new area leaves uncovered.
  KernelRect covered;
  KernelRect pieces[4];
  // The piece count sits above the lowest bit of the result, hence the shift: a result of 5 means
  // 2 pieces.
  const INT count = IntersectAndSplitRect(&covered, pieces, old, w->rcScreenArea) >> 1;
  for (INT i = 0; i < count; ++i) AddDirtyRect(n, pieces[i]);
  RefreshScreen();
}

// The child numbers are copied first, because the callback moves windows and may change the child
// list under the loop. At most kMaxChildWindows are taken, and a child that is not open ends the
// walk.
template <typename Each>
void ForEachTrackingChild(INT n, Each each) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return;
  INT children[kMaxChildWindows];
  INT count = 0;
  for (ChildWindowNode* c = w->pFirstChild; c && count < kMaxChildWindows; c = c->pNext) children[count++] = c->nWindow;
  for (INT i = 0; i < count; ++i) {
    if (!IsWindowOpen(children[i])) return;
    const WindowRecord* child = GetWindowRecord(children[i]);
    if (child && (child->bStyle & kStyleTracking)) each(children[i]);
  }
}

}  // namespace

// Builds the record completely before storing it, so the open hooks called from BuildObjects run
// while the window is not yet registered under its number. No pixel buffer exists afterwards;
// AllocWindowBuffer provides it. FALSE means that there is no definition, or no room for the
// record or its slot table.
BOOL OpenWindow(INT parent, INT n, INT pool) {
  const BYTE* def = GetWindowDefinition(n);
  if (!def) {
    Host().MessageBox(kInvalidWindowText);
    return FALSE;
  }
  BYTE* block = PoolAllocAligned(pool, INT(sizeof(WindowRecord)), INT(alignof(WindowRecord)));
  if (!block) return FALSE;
  WindowRecord& w = *new (block) WindowRecord{};
  w.dwNumber = hmi::GetLE16(def + of::kDefNumber);
  w.dwWidth = hmi::GetLE16(def + of::kDefWidth);
  w.dwHeight = hmi::GetLE16(def + of::kDefHeight);
  if (SystemParameterByte(sp::kPortrait) == 1) w.dwWidth = std::min(w.dwWidth, GetScreenWidth());
  w.dwParent = parent;
  w.dwPool = pool;

  if (n == GetMessageBoardWindow()) w.pWhiteboard = NewWhiteboardRecord(pool);
  // The defaults by number must come before BuildObjects, whose attribute record then overrides
  // them.
  PlaceByNumber(w, n);

  w.dwTaskButton = -1;
  w.dwPatternId = M().w_dwWindowPatternId++;
  // Room for the window's own records, those of the three referenced windows and the spare slots.
  // With 30 own records and references holding 10, 5 and none, that is 30 + 20 + 15 = 65.
  INT capacity = OwnObjectCount(n) + kSpareObjectSlots;
  for (INT r = 0; r < 3; ++r) {
    w.wReferenced[r] = SHORT(hmi::GetLE16(def + of::kDefUnderlay + 2 * r));
    capacity += OwnObjectCount(w.wReferenced[r]);
  }
  w.ppObjects = reinterpret_cast<ObjectRecord**>(
      PoolAllocAligned(pool, INT(sizeof(ObjectRecord*)) * capacity, INT(alignof(ObjectRecord*))));
  if (!w.ppObjects) return FALSE;
  std::memset(w.ppObjects, 0, sizeof(ObjectRecord*) * size_t(capacity));

  // The referenced windows' records come first; one the image does not
  // define is skipped.
  INT index = 0;
  for (INT r = 0; r < 3; ++r) {
    const INT referenced = w.wReferenced[r];
    if (referenced == 0) continue;
    // The records are built into this window under its own number `n`, so the objects of a
    // referenced window belong to the window being opened. A reference of 0 means none.
    if (const BYTE* refDef = GetWindowDefinition(referenced)) BuildObjects(w, n, refDef, pool, &index, capacity);
  }
  BuildObjects(w, n, def, pool, &index, capacity);

  StoreWindowRecord(n, &w);
  AddChildWindow(parent, n);
  // The style is known only once the attribute records have been read. CloseWindow tests the same
  // bit to count down again.
  if (w.bStyle & kStyleMonopoly) MonopolyCountUp(parent);
  return TRUE;
}

// Needs the stored record from OpenWindow. One byte is reserved per pixel, so 800 by 480 takes
// 384000 bytes. The product is formed in 64 bits and refused if it does not fit an INT.
BOOL AllocWindowBuffer(INT n, INT pool, BOOL screenSized) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return FALSE;
  const INT width = screenSized ? GetScreenWidth() : w->dwWidth;
  const INT height = screenSized ? GetScreenHeight() : w->dwHeight;
  w->dwHalfWidth = width / 2;
  w->dwHalfHeight = height / 2;
  const LONGLONG bytes = LONGLONG(std::max(width, 0)) * std::max(height, 0);
  if (bytes > 0x7FFFFFFF) return FALSE;
  // An empty window still asks for one byte, so a size of 0 is not taken for a failed allocation.
  w->pPixels = PoolAlloc(pool, INT(std::max<LONGLONG>(bytes, 1)));
  if (!w->pPixels) return FALSE;
  // DrawWindowFrame also sets rcClip and the screen area, so both are in place before the window
  // is cleared.
  DrawWindowFrame(n, n);
  ClearWindow(n);
  return TRUE;
}

// Paints the rings from the outside inwards and sets the clip rectangle to what they leave. The
// print window draws into its own buffer with its own style and colour, but takes size and clip
// from `source`, the window being printed.
void DrawWindowFrame(INT n, INT source) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return;
  const WindowRecord* src = n == kPrintWindow ? GetWindowRecord(source) : w;
  if (!src) src = w;
  const INT width = src->dwWidth;
  const INT height = src->dwHeight;
  const FrameRings* rings = RingsFor(w->bFrameStyle);
  if (!rings) {
    w->rcClip = n == kPrintWindow ? src->rcClip : KernelRect{0, 0, w->dwWidth - 1, w->dwHeight - 1};
  } else {
    const INT N = rings->nCount;
    const BYTE C = w->bFrameColor;
    for (INT k = 0; k < N; ++k) {
      // With style 3 and colour 100, the outermost ring is 100 on the light sides and 93 on the
      // dark ones; the innermost of the 6 rings has them the other way round.
      const BYTE light = BYTE(C - rings->abOffset[N - k - 1]);
      const BYTE dark = BYTE(C - rings->abOffset[k]);
      const INT r = width - 1 - k;
      const INT b = height - 1 - k;
      FillBufferRect(*w, k, k, r, k, light);         // top
      FillBufferRect(*w, k, k, k, b, light);         // left
      // Painted after top and left, so the top right and bottom left corner pixels take the dark
      // colour.
      FillBufferRect(*w, r, k, r, b, dark);          // right
      FillBufferRect(*w, k, b, r, b, dark);          // bottom
    }
    // The inside of N rings, edges inclusive: a width of 200 with 6 rings leaves columns 6 to 193.
    w->rcClip = n == kPrintWindow ? src->rcClip : KernelRect{N, N, width - N - 1, height - N - 1};
  }
  UpdateWindowScreenArea(n);
}

// Has to run again after a change of position, size or parent, since rcScreenArea is a stored
// result. A window that is not clipped, or whose parent has no record, gets its whole screen
// rectangle.
void UpdateWindowScreenArea(INT n) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return;
  const KernelRect own = GetWindowScreenRect(n);
  if (w->bClipToParent != 1 || w->dwParent == kNoWindow || !GetWindowRecord(w->dwParent)) {
    w->rcScreenArea = own;
    return;
  }
  const KernelRect parent = w->dwParent == M().w_dwCommonPage ? GetWindowScreenRect(w->dwParent)
                                                               : GetWindowVisibleRect(w->dwParent);
  const KernelRect cut = {std::max(own.nLeft, parent.nLeft), std::max(own.nTop, parent.nTop),
                          std::min(own.nRight, parent.nRight), std::min(own.nBottom, parent.nBottom)};
  // No overlap with the parent. A window 100 wide then gets columns -2000 to -1901 instead of an
  // inverted rectangle.
  if (cut.nLeft > cut.nRight || cut.nTop > cut.nBottom)
    w->rcScreenArea = {kOffScreenLeft, 0, w->dwWidth + kOffScreenLeft - 1, w->dwHeight - 1};
  else
    w->rcScreenArea = cut;
}

// The order of the two passes decides which objects lie on top, since later drawing covers earlier
// drawing. With kCommonWindowAbove at 0 the common page goes first and the window's own objects
// are drawn over it.
BOOL LoadWindowObjects(INT n, BOOL withCommon) {
  const bool commonFirst = SystemParameterByte(sp::kCommonWindowAbove) == 0;
  const bool common = withCommon == 1 && M().w_dwCommonPageEnable == 1;
  auto commonPass = [&] {
    if (!common) return;
    M().w_bDrawingCommonPage = 1;
    SendEachObject(M().w_dwCommonPage, OE_WINDOW_LOAD, 0, true);
  };
  if (commonFirst) commonPass();
  SendEachObject(n, OE_WINDOW_LOAD, 0, true);
  if (!commonFirst) commonPass();
  M().w_bDrawingCommonPage = 0;
  return TRUE;
}

void InitWindowObjects(INT n) { SendEachObject(n, OE_WINDOW_INIT, 0, false); }

// Each object gets the address of the flag and objects by writing 0. The first objection ends the
// loop, and a window without objects answers 1.
INT AskWindowObjects(INT n) {
  INT flag = 1;
  for (INT i = 0; i < GetWindowObjectCount(n) && flag; ++i)
    if (GetWindowObject(n, i)) SendObjectEvent(n, i, kAskEvent, reinterpret_cast<LPARAM>(&flag));
  return flag;
}

// Sends the close event while the window is still linked to its parent, then undoes what opening
// counted and takes the window out of the open list. The depth guard lowers the counter again on
// each return path.
BOOL CloseWindow(INT noInvalidate, INT n, INT keepInList) {
  struct DepthGuard {
    DepthGuard() { ++w_stScreenManager.w_dwCloseDepth; }
    ~DepthGuard() { --w_stScreenManager.w_dwCloseDepth; }
  } depth;
  if (M().w_dwCloseDepth < kCloseDepthLimit) {
    for (INT i = 0; i < GetWindowObjectCount(n); ++i) {
      const INT type = GetObjectRecordType(GetWindowObject(n, i));
      if (type == kTypeSetBit || type == kTypeSetWord || type == kTypeToggle)
        SendObjectEvent(n, i, OE_WINDOW_CLOSE, 0);
    }
  }
  WindowRecord* w = GetWindowRecord(n);
  const KernelServices& s = g_stKernelServices;
  // Only for an open window, so a second close does not count monopoly or popup windows down
  // twice.
  if (w && IsWindowOpen(n)) {
    if (s.pfnReleaseTouchCapture) s.pfnReleaseTouchCapture(n);
    RemoveChildWindow(w->dwParent, n);
    if (s.pfnStopWindowTimers) s.pfnStopWindowTimers(n);
    if (w->bStyle & kStyleMonopoly) MonopolyCountDown(w->dwParent);
    if (w->dwKind == WK_COMMON_POPUP && M().w_bCommonPopupNumber > 0) --M().w_bCommonPopupNumber;
    if (w->dwKind == WK_TOP_MOST && M().w_bCommonTopMostWindowNumber > 0) --M().w_bCommonTopMostWindowNumber;
  }
  // Used by MinimizeMessageBoard: the window has left its parent and its timers are stopped, but
  // its place in the open list remains. FALSE tells that it was not removed.
  if (keepInList) return FALSE;
  if (OpenWindowNode* node = FindOpenWindowNode(n)) {
    KernelLockPlaceholder();
    // Closes the gap in the stacking order. With orders 5, 4 and 3 from the head, closing the 4
    // turns the 5 into a 4.
    for (OpenWindowNode* above = node->pPrevious; above; above = above->pPrevious)
      SetWindowOrder(above->nWindow, GetWindowOrder(above->nWindow) - 1);
    if (node->pPrevious) node->pPrevious->pNext = node->pNext;
    else M().w_pOpenWindowList = node->pNext;
    if (node->pNext) node->pNext->pPrevious = node->pPrevious;
    --M().w_wScreenWindowNumber;
    KernelLockPlaceholder();
  }
  if (!noInvalidate && w) {
    // Follows the removal from the list, so the refresh works on the stack without the closed
    // window.
    AddDirtyRect(n, GetWindowScreenRect(n));
    RefreshScreen();
  }
  return TRUE;
}

// Moves a window and then its tracking children. `x` and `y` count only for moving and minimising;
// restoring and following replace them with the saved place or with the parent's position plus the
// offset.
BOOL PlaceWindow(INT n, INT x, INT y, INT mode) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w || !IsWindowOpen(n)) return FALSE;
  switch (mode) {
    case kPlaceMinimize:
      // A second minimise would save the minimised place as the one to return to.
      if (w->bShowState == kMinimized || w->bShowState == kHiddenBoard) return FALSE;
      w->dwRestoreX = w->dwX;
      w->dwRestoreY = w->dwY;
      w->bShowState = kMinimized;
      break;
    case kPlaceRestore:
      x = w->dwRestoreX;
      y = w->dwRestoreY;
      w->bShowState = kShown;
      break;
    case kPlaceFollow:
      // A parent at (100, 50) with an offset of (20, 10) puts the child at (120, 60).
      x = GetWindowX(w->dwParent) + w->dwOffsetX;
      y = GetWindowY(w->dwParent) + w->dwOffsetY;
      break;
    default:
      break;
  }
  MoveTo(n, x, y);
  // The parent has already moved here, so following children read its new position. Minimising and
  // restoring are handed down unchanged, and each child then saves or recalls its own place.
  const INT childMode = mode == kPlaceMove ? kPlaceFollow : mode;
  ForEachTrackingChild(n, [&](INT child) { PlaceWindow(child, x, y, childMode); });
  return TRUE;
}

// Hands the same shift down to the tracking children, so distances between the windows stay as
// they are without using the stored offsets.
BOOL MoveWindowBy(INT n, INT dx, INT dy) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w || !IsWindowOpen(n)) return FALSE;
  MoveTo(n, w->dwX + dx, w->dwY + dy);
  ForEachTrackingChild(n, [&](INT child) { MoveWindowBy(child, dx, dy); });
  return TRUE;
}

// Takes the board off the screen but keeps its record, so RestoreMessageBoard can bring it back
// without opening it again. The state test at the top keeps the system window count from rising
// twice.
void MinimizeMessageBoard(INT n) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w || w->bShowState == kHiddenBoard) return;
  Link().UnregisterWindowReads(n);
  CloseWindow(1, n, 1);
  RestackOpenWindow(1, n);
  // Invalidated before the position changes; afterwards the old place would no longer be known.
  InvalidateWindow(n);
  w->bShowState = kHiddenBoard;
  w->dwX = w->dwY = kHiddenBoardPosition;
  w->rcScreenArea = {kHiddenBoardPosition, kHiddenBoardPosition, kHiddenBoardPosition + w->dwWidth - 1,
                     kHiddenBoardPosition + w->dwHeight - 1};
  SetWindowParent(n, kNoWindow);
  SystemWindowCountUp();
  RefreshScreen();
}

// Counterpart of MinimizeMessageBoard: links the board to a new parent, which also decides its
// kind, and lowers the system window count again.
void RestoreMessageBoard(INT parent, const KernelRect& rect) {
  const INT board = GetMessageBoardWindow();
  WindowRecord* w = GetWindowRecord(board);
  if (!w) return;
  const INT parentKind = GetWindowKind(parent);
  if (parent == M().w_dwCommonPage || parentKind == WK_COMMON_POPUP || parentKind == WK_TOP_MOST)
    w->dwKind = SystemParameterByte(sp::kCommonPopupKind) == 0 ? WK_COMMON_POPUP : WK_TOP_MOST;
  else
    w->dwKind = WK_POPUP;
  AddOpenWindow(board, w->dwPool, 2);
  w->bShowState = kShown;
  // `rect` is relative to the parent. A parent at x 100 and a left edge of 20 give 120, and a
  // board 200 wide then ends at 319.
  const INT x = GetWindowX(parent) + rect.nLeft;
  const INT y = GetWindowY(parent) + rect.nTop;
  SetWindowPosition(board, x, y, x + w->dwWidth - 1, y + w->dwHeight - 1);
  SetWindowParent(board, parent);
  AddChildWindow(parent, board);
  // Needs the new position and parent, both set just above.
  UpdateWindowScreenArea(board);
  RestackOpenWindow(0, board);
  InvalidateWindow(board);
  SystemWindowCountDown();
  RefreshScreen();
  RaiseWindow(board, 1, 1, 0, 0);
}

BOOL NotifyCommonPageChange(INT common, INT newBase) {
  if (M().w_dwCommonPageEnable != 1 || IsWindowUndefined(common)) return TRUE;
  M().w_bDrawingCommonPage = 1;
  // Opens the clip of the new base window to its full rectangle, so the common page's objects are
  // not held inside that window's frame.
  const KernelRect full = GetWindowFullRect(newBase);
  SetClipRect(newBase, full.nLeft, full.nTop, full.nRight, full.nBottom);
  SendEachObject(common, OE_PAGE_CHANGE, 0, false);
  M().w_bDrawingCommonPage = 0;
  return TRUE;
}

// Gives each poll range its read buffer and tells the objects that depend on a range where to find
// it. It needs the built object records, since nodes refer to objects by index.
void AllocPollBuffers(INT n, INT pool) {
  WindowRecord* w = GetWindowRecord(n);
  if (!w) return;
  if (n == kWindowZero || n == kWindowOne) pool = POOL_GENERAL;
  const bool server = SystemParameterByte(sp::kNetworkRole) == 1;
  const KernelServices& s = g_stKernelServices;
  auto walk = [&](PlcRequest* range, INT count) {
    for (INT r = 0; range && r < count; ++r, range = range->pNext) {
      const bool word = range->bAccess != 0;
      // Two bytes per element for bit ranges as well as word ranges, and room for at least one
      // element.
      range->pData = PoolAllocAligned(pool, std::max(range->nCount, 1) * 2, 4);
      if (server) {
        const BYTE t = range->bDeviceType;
        // The replacement codes depend on the access as well as the device type, so a code that is
        // not listed for its access stays unchanged.
        if (word && t == 180) range->bDeviceType = 141;
        else if (word && t == 181) range->bDeviceType = 8;
        else if (!word && t == 160) range->bDeviceType = 140;
        else if (!word && t == 161) range->bDeviceType = 0;
      }
      PollAddressNode* node = range->pFirstNode;
      for (INT k = 0; node && k < std::max(range->nNodeCount, 1); ++k, node = node->pNext) {
        // Must be tested before the mask: -1 has the top bit set and would otherwise pass for a
        // second address.
        if (node->nOwner == -1) continue;
        const bool second = DWORD(node->nOwner) & kSecondAddress;
        const INT index = INT(DWORD(node->nOwner) & ~kSecondAddress);
        ObjectRecord* object = GetWindowObject(n, index);
        const INT type = GetObjectRecordType(object);
        bool link = false;
        // Toggles on bit ranges, and multistate and alarm displays on word ranges, are linked only
        // through their second address; the other listed types through either one.
        if (!word) {
          link = type == kTypeSetBit || type == kTypePlcControl || (type == kTypeToggle && second);
        } else {
          link = type == kTypeSetWord || type == kTypePlcControl || type == kTypeNumericInput ||
                 type == kTypeAsciiInput || type == kTypeNumericInputExtend || type == kTypeAsciiInputExtend ||
                 (type == kTypeMultistate && second) || (type == kTypeAlarmDisplay && second);
        }
        if (link && object && s.pfnLinkPollRange) s.pfnLinkPollRange(object, type, second ? 1 : 0, range, node);
      }
    }
  };
  walk(w->stPoll.pPlcFirst, w->stPoll.nPlcCount);
  walk(w->stPoll.pInternalFirst, w->stPoll.nInternalCount);
}
