/*
 * Keeps periodic PLC samples in a ring and draws them as trend or XY curves over a display
 * object's rectangle. A timer event sends a read request, the arriving words land in the sampler's
 * last-value buffer, StoreSample copies them into the ring, and the associated display is redrawn.
 * Display objects hold no samples: they hand their events to the sampler they name, with their own
 * record as data. DrawnSamples then picks the part of the ring to show. OpenSampler must size the
 * ring before the load event allocates it.
 */
#include "emulator/objects/trends.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/raster.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/displayrecords.h"
#include "emulator/objects/monitorsupport.h"
#include "emulator/objects/objecttables.h"
#include "emulator/objects/stateobjects.h"
#include "platform/base/bytes.h"

namespace {

constexpr INT kTypeTrendSampler = 22;
constexpr INT kTypeTrendDisplay = 23;
constexpr INT kTypeXySampler = 47;
constexpr INT kTypeXyDisplay = 48;
constexpr INT kSamplePool = 1;
constexpr INT kPoolAlignment = 4;
constexpr BYTE kChannelCountMask = 0x7F;
constexpr BYTE kChannelBcdFlag = 0x80;
constexpr BYTE kModeTrigger = 1;
constexpr BYTE kModeClearOnTrigger = 0x10;
constexpr BYTE kRightAligned = 0x01;
constexpr INT kXyWords = 2;
// A channel the table does not describe.
constexpr BYTE kDefaultColour = 255;
constexpr BYTE kDefaultWidth = 255;
constexpr SHORT kDefaultMaximum = 400;
constexpr INT kTrendEntrySize = 6;
constexpr INT kXyEntrySize = 10;

SamplerRecord& AsSampler(ObjectRecord* object) { return *reinterpret_cast<SamplerRecord*>(object); }
PlotDisplayRecord& AsPlotDisplay(ObjectRecord* object) { return *reinterpret_cast<PlotDisplayRecord*>(object); }

bool IsXy(const SamplerRecord& s) { return s.head.wType == kTypeXySampler; }
BYTE ModeKind(const SamplerRecord& s) { return s.bMode & 0x0F; }
bool TriggerMode(const SamplerRecord& s) { return ModeKind(s) == kModeTrigger; }
// Words one sample holds: one per trend channel, a pair for an XY plot.
INT SampleWords(const SamplerRecord& s) { return IsXy(s) ? kXyWords : s.bChannelCount; }

// The sampler a display names, when it is one of the display's kind.
ObjectRecord* SamplerObject(const PlotDisplayRecord& display) {
  ObjectRecord* sampler = GetWindowObject(kWindowOne, display.bSamplerIndex);
  if (!sampler) return nullptr;
  const INT want = display.head.wType == kTypeXyDisplay ? kTypeXySampler : kTypeTrendSampler;
  return sampler->wType == want ? sampler : nullptr;
}

// The display a sampler is associated with, while its window is open.
PlotDisplayRecord* AssociatedDisplay(const SamplerRecord& s) {
  // bAssociated alone is not enough: the window must be open before its object is looked up, and
  // the type check rejects an index held by another kind of object.
  if (!s.bAssociated || !IsWindowOpen(s.nDisplayWindow)) return nullptr;
  ObjectRecord* object = GetWindowObject(s.nDisplayWindow, s.nDisplayIndex);
  if (!object || (object->wType != kTypeTrendDisplay && object->wType != kTypeXyDisplay)) return nullptr;
  return &AsPlotDisplay(object);
}

// ---- Which samples are drawn -----------------------------------------------------

struct Span {
  INT first = 0;   // ring slot of the first sample drawn
  INT count = 0;   // k
  INT steps = 0;   // b: x steps before the first sample
};

// Picks the ring samples to draw: n is how far back from the write slot the first one lies, k how
// many are drawn, b how many x steps stay empty before them. P is one screen of samples, S the
// stored count, L the ring length. The scroll-back d is held to the pages beyond the first, so 3
// pages of 10 allow 0 to 20.
Span DrawnSamples(SamplerRecord& s, const PlotDisplayRecord& display) {
  const INT P = s.bPerScreen, S = s.nStored, L = s.nLength;
  const INT pages = std::max<INT>(s.bPages, 1);
  const INT d = pages == 1 ? 0 : std::clamp<INT>(display.sOffsetWord, 0, (pages - 1) * P);
  INT n = 0, k = 0, b = 0;
  if (!TriggerMode(s)) {
    n = S, k = S;
  } else if (!IsXy(s) && (display.bOptions & kRightAligned)) {
    // The drawn part ends d samples before the newest and sits against the right edge. With P 10,
    // S 6 and d 3, n is 13, so b becomes 7 and n 6, and k is 3: the three oldest samples take
    // steps 7 to 9.
    n = d + P;
    if (n > S) b = n - S, n = S;
    k = P - b;
  } else {
    // State 0 lasts until more than a screen is stored, 1 while the ring still grows, 2 once it is
    // full. Tested in this order, one call can go from 0 straight to 2.
    if (s.bFillState == 0 && S > P) s.bFillState = 1;
    if (s.bFillState == 1 && S >= L) s.bFillState = 2;
    const INT sc = s.nScrolled;
    switch (s.bFillState) {
      case 0: n = S, b = d, k = S; break;
      // Past the first screen, nScrolled samples have left the left edge. With P 10, S 14 and 4
      // scrolled, d 2 gives n 12 and k 10, slots 2 to 11; d 6 gives n 14, b 2 and k 8, slots 0 to
      // 7 from step 2.
      case 1: {
        if (sc > d) n = S - sc + d, b = 0;
        else n = S, b = d - sc;
        const INT t = S > P - d + sc ? 0 : P - S - d + sc;
        k = P - t - b;
        break;
      }
      default: n = d + P, b = 0, k = P; break;
    }
  }
  Span span;
  if (L <= 0 || S <= 0) return span;
  // Never more samples than the ring holds, never a slot outside it.
  span.count = std::clamp(k, 0, S);
  span.steps = b;
  // While the ring fills, the write slot equals S, so n up to S cannot go below 0. In a full ring
  // S equals L and the addition wraps: L 30, write slot 4 and n 15 give -11, then slot 19.
  INT first = s.nWriteIndex - n;
  if (first < 0) first += S;
  span.first = ((first % L) + L) % L;
  return span;
}

// ---- Curves -------------------------------------------------------------------

struct Channel {
  BYTE colour = kDefaultColour;
  BYTE width = kDefaultWidth;
  SHORT lo[2] = {0, 0};                              // trend: lo[0]; XY: x, y
  SHORT hi[2] = {kDefaultMaximum, kDefaultMaximum};
};

// Byte 1 of the item is the channel count and the entries follow a two-byte header: trend entry 2
// starts at 14 and needs an item of at least 20 bytes. An entry not wholly inside the item leaves
// the defaults, which still draw over 0 to 400.
Channel ChannelEntry(WORD table, INT c, bool xy) {
  Channel channel;
  if (!g_stKernelServices.pfnGetResourceItem) return channel;
  const std::span<const BYTE> item = g_stKernelServices.pfnGetResourceItem(table);
  const INT size = xy ? kXyEntrySize : kTrendEntrySize;
  if (item.size() < 2 || c >= item[1] || size_t(2 + size * (c + 1)) > item.size()) return channel;
  const BYTE* e = item.data() + 2 + size * c;
  channel.colour = e[0];
  channel.width = e[1];
  channel.lo[0] = SHORT(hmi::GetLE16(e + 2));
  channel.hi[0] = SHORT(hmi::GetLE16(e + 4));
  if (xy) {
    channel.lo[1] = SHORT(hmi::GetLE16(e + 6));
    channel.hi[1] = SHORT(hmi::GetLE16(e + 8));
  }
  return channel;
}

void Line(INT window, const Channel& channel, INT x1, INT y1, INT x2, INT y2) {
  PrimitiveRecord line = MakePrimitive(PRIM_LINE, x1, y1, x2, y2);
  line.bLineColour = channel.colour;
  line.bWidth = channel.width;
  line.bStyle = 0;
  DrawPrimitive(window, &line, OE_TREND_DRAW, 0);
}

// Maps lo to 0 and hi to span, multiplying in 64 bits against overflow. The callers make sure that
// lo and hi differ. A reversed range works too: v 100, lo 400, hi 0 and span 200 give -60000 /
// -400 = 150.
INT Scale(INT v, INT lo, INT hi, INT span) { return INT(LONGLONG(v - lo) * span / (hi - lo)); }

void DrawTrendCurves(INT window, const SamplerRecord& s, const PlotDisplayRecord& display, const Span& span) {
  const ObjectRect& r = display.rect;
  const INT rows = GetScreenHeight();
  for (INT c = 0; c < s.bChannelCount; ++c) {
    const Channel channel = ChannelEntry(display.wChannelTable, c, false);
    if (channel.hi[0] == channel.lo[0]) continue;   // no scale to draw by
    // Each channel owns a run of nLength words, as StoreSample writes them: with length 30, slot 4
    // of channel 2 is word 64.
    const SHORT* ring = s.pSamples + LONGLONG(c) * s.nLength;
    INT px = 0, py = 0;
    for (INT i = 0; i < span.count; ++i) {
      const INT v = ring[(span.first + i) % s.nLength];
      const INT x = r.nLeft + s.bXStep * (span.steps + i);
      INT y = r.nBottom - Scale(v, channel.lo[0], channel.hi[0], r.nBottom - r.nTop);
      if (i > 0) y = std::clamp(y, std::min(r.nTop, r.nBottom), std::max(r.nTop, r.nBottom));
      y = std::clamp(y, 0, std::max(rows - 1, 0));
      if (i > 0) Line(window, channel, px, py, x, y);
      px = x, py = y;
    }
  }
}

void DrawXyCurve(INT window, const SamplerRecord& s, const PlotDisplayRecord& display, const Span& span) {
  const ObjectRect& r = display.rect;
  const Channel channel = ChannelEntry(display.wChannelTable, 0, true);
  if (channel.hi[0] == channel.lo[0] || channel.hi[1] == channel.lo[1]) return;
  const INT columns = std::max(GetScreenWidth() - 1, 0), rows = std::max(GetScreenHeight() - 1, 0);
  INT px = 0, py = 0;
  for (INT i = 0; i < span.count; ++i) {
    const SHORT* pair = s.pSamples + 2 * ((span.first + i) % s.nLength);
    INT x = r.nLeft + Scale(pair[0], channel.lo[0], channel.hi[0], r.nRight - r.nLeft);
    INT y = r.nBottom - Scale(pair[1], channel.lo[1], channel.hi[1], r.nBottom - r.nTop);
    x = std::clamp(std::clamp(x, std::min(r.nLeft, r.nRight), std::max(r.nLeft, r.nRight)), 0, columns);
    y = std::clamp(std::clamp(y, std::min(r.nTop, r.nBottom), std::max(r.nTop, r.nBottom)), 0, rows);
    if (i > 0) Line(window, channel, px, py, x, y);
    px = x, py = y;
  }
}

// The overlays come after the curves and are drawn even when there is no ring. Clipping is left to
// the caller.
void DrawPlot(INT window, INT index, SamplerRecord& s, PlotDisplayRecord& display) {
  if (s.pSamples && s.nLength > 0) {
    const Span span = DrawnSamples(s, display);
    if (IsXy(s)) DrawXyCurve(window, s, display, span);
    else DrawTrendCurves(window, s, display, span);
  }
  ObjectOverlay(kOverlayWord, 0, window, index, &display.head, &s.channels, display.rect);
  if (TriggerMode(s)) {
    ObjectOverlay(kOverlayWord, 1, window, index, &display.head, &display.offset, display.rect);
    ObjectOverlay(kOverlayBit, 1, window, index, &display.head, &s.trigger, display.rect);
  }
}

// Redraws the display by the redraw mode; `dirty` marks its rectangle after.
void RedrawDisplay(SamplerRecord& s, PlotDisplayRecord& display, bool dirty) {
  const INT window = s.nDisplayWindow, index = s.nDisplayIndex;
  const ObjectRect& r = display.rect;
  // Mode 0 draws at once and has to erase first, since the curves are bare lines and the old ones
  // would stay. Mode 1 marks the area dirty whatever the caller asked.
  switch (w_stScreenManager.w_bObjectDrawMode) {
    case 0:
      EraseObject(window, index);
      ClipToObject(window, r);
      DrawPlot(window, index, s, display);
      break;
    case 1:
      RedrawObjectArea(window, index, 0);
      dirty = true;
      break;
    default:
      break;
  }
  if (dirty) InvalidateArea(window, r.nLeft, r.nTop, r.nRight, r.nBottom);
}

// ---- Sampling ------------------------------------------------------------------

void TakeRing(SamplerRecord& s) {
  // Three channels of 30 samples take 180 bytes for the ring and 6 for the last values. If either
  // allocation fails both pointers become null, so users never meet a half-allocated pair.
  const INT words = SampleWords(s);
  if (words <= 0 || s.nLength <= 0) return;
  s.pSamples = reinterpret_cast<SHORT*>(PoolAllocAligned(kSamplePool, words * s.nLength * 2, kPoolAlignment));
  s.pLastValues = reinterpret_cast<SHORT*>(PoolAllocAligned(kSamplePool, words * 2, kPoolAlignment));
  if (!s.pSamples || !s.pLastValues) s.pSamples = nullptr, s.pLastValues = nullptr;
}

// Writes one sample at the same slot for each channel, so a single index serves all curves. Once
// the ring is full, the oldest sample is overwritten.
void StoreSample(SamplerRecord& s) {
  if (!s.pSamples || !s.pLastValues || s.nLength <= 0) return;
  const INT W = std::clamp(s.nWriteIndex, 0, s.nLength - 1);
  if (IsXy(s)) {
    s.pSamples[2 * W] = s.pLastValues[0];
    s.pSamples[2 * W + 1] = s.pLastValues[1];
  } else {
    for (INT c = 0; c < s.bChannelCount; ++c) s.pSamples[LONGLONG(c) * s.nLength + W] = s.pLastValues[c];
  }
  s.nWriteIndex = W + 1 == s.nLength ? 0 : W + 1;
  // nScrolled counts the samples past the first screen and stops when the ring is full: 10 per
  // screen and length 30 end at 20.
  if (s.nStored < s.nLength) {
    ++s.nStored;
    if (s.nStored > s.bPerScreen) ++s.nScrolled;
  }
}

void ClearRing(SamplerRecord& s) {
  s.nStored = 0;
  s.nWriteIndex = 0;
  s.nScrolled = 0;
  s.bFillState = 0;
}

bool Printing(INT window) { return w_stScreenManager.w_dwPrintingWindow == window; }

// Serves both sampler types. When a display passes an event on, object is the sampler but window
// and index are the display's. data must be 0 or point to a PlotDisplayRecord.
INT SamplingHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  if (!object) return 0;
  SamplerRecord& s = AsSampler(object);
  // The display record comes as data when a display passes its events on.
  PlotDisplayRecord* caller = data ? reinterpret_cast<PlotDisplayRecord*>(data) : nullptr;
  switch (event) {
    case OE_WINDOW_LOAD:
      TakeRing(s);
      return 1;
    case OE_TIMER:
      // Kind 0 asks for a sample at each timer event, trigger mode only while the trigger bit is
      // 0, other kinds not at all.
      if (ModeKind(s) == 0 || (TriggerMode(s) && s.sTriggerBit == 0)) {
        s.stRead.nWindowPatternId = GetWindowPatternId(s.stRead.nWindow);
        Link().RequestNodeRead(&s.stRead);
      }
      return 1;
    case OE_DRAW_PLC_WORD: {
      // The sample is stored before the display is looked up, so the ring goes on filling while
      // the display is closed or printing.
      StoreSample(s);
      PlotDisplayRecord* display = AssociatedDisplay(s);
      if (display && !Printing(s.nDisplayWindow)) RedrawDisplay(s, *display, true);
      return 1;
    }
    case OE_DRAW_PLC_BIT:
      s.trigger.bFlag = 1;
      // DisplayFields names the cache as the place for the arriving bit. A 1 stops the timer reads
      // and posts an offset event to the display, which hands it back here to repaint, also after
      // the ring was cleared.
      s.sTriggerBit = s.bTriggerCache;
      if (s.nStored > 0 && s.sTriggerBit != 0 && (s.bMode & kModeClearOnTrigger)) ClearRing(s);
      if (s.bAssociated && s.sTriggerBit == 1)
        PostObjectEvent(s.nDisplayWindow, s.nDisplayIndex, OE_DRAW_PLC_WORD_OFFSET, 0);
      return 0;
    case OE_DRAW_PLC_WORD_OFFSET:
      if (PlotDisplayRecord* display = AssociatedDisplay(s)) RedrawDisplay(s, *display, true);
      return 1;
    case OE_ASSOCIATE_APPEAR:
      s.bAssociated = 1;
      s.nDisplayWindow = window;
      s.nDisplayIndex = index;
      return 1;
    case OE_ASSOCIATE_DISAPPEAR:
      s.bAssociated = 0;
      return 1;
    case OE_REDRAW:
      if (!s.channels.bFlag || !caller || !AssociatedDisplay(s)) return 0;
      DrawPlot(window, index, s, *caller);
      return 1;
    case OE_PAGE_CHANGE:
      if (!caller || !AssociatedDisplay(s) || (TriggerMode(s) && !caller->offset.bFlag)) return 0;
      ClipToObject(window, caller->rect);
      DrawPlot(window, index, s, *caller);
      return 1;
    case OE_PRINT_OBJECT_TEXT:
      if (!caller || !AssociatedDisplay(s)) return 0;
      ClipPrintWindow(caller->rect);
      DrawPlot(kPrintWindow, index, s, *caller);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

INT TrendSamplingHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  return SamplingHandler(window, index, object, event, data);
}

INT XyPlotSamplingHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  return SamplingHandler(window, index, object, event, data);
}

namespace {

INT DisplayHandler(INT window, INT index, ObjectRecord* object, INT event) {
  if (!object) return 1;
  PlotDisplayRecord& display = AsPlotDisplay(object);
  ObjectRecord* sampler = SamplerObject(display);
  if (!sampler) return 1;
  if (event == OE_ASSOCIATE_APPEAR) {
    display.pSampler = &AsSampler(sampler);
    display.pTrigger = &AsSampler(sampler).trigger;
  }
  // The sampler's load event allocates its ring. Passing a display's load on unchanged would
  // allocate another and lose the samples, so it goes as a page change, which only draws.
  if (event == OE_WINDOW_LOAD) event = OE_PAGE_CHANGE;
  SamplingHandler(window, index, sampler, event, reinterpret_cast<LPARAM>(&display));
  return 1;
}

}  // namespace

INT TrendDisplayHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM) {
  return DisplayHandler(window, index, object, event);
}

INT XyPlotDisplayHandler(INT window, INT index, ObjectRecord* object, INT event, LPARAM) {
  return DisplayHandler(window, index, object, event);
}

namespace {

// The sampler's fields that follow from its image record, and its one-shot
// read of the channel words.
void OpenSampler(INT window, INT index, ObjectRecord* object, const BYTE*, INT) {
  SamplerRecord& s = AsSampler(object);
  s.bChannelCount = IsXy(s) ? 1 : BYTE(s.channels.bQualifier & kChannelCountMask);
  if (ModeKind(s) == 0) s.bPages = 1;
  // 3 pages of 100 samples make a ring of 300. Kinds above trigger mode get length 0 and so no
  // ring.
  s.nLength = ModeKind(s) <= kModeTrigger ? INT(s.bPages) * s.bPerScreen : 0;
  PlcRequest& r = s.stRead;
  r = PlcRequest{};
  r.nWindow = window;
  r.bKind = 0;
  r.bAccess = 1;
  r.bDeviceType = s.channels.bDeviceType;
  INT address = 0;
  WORD station = s.channels.wStation;
  r.wLink = WORD(Link().DecodePlcAddress(r.bDeviceType, INT(s.channels.dwAddress), &address, &station));
  r.wStation = station;
  r.nAddress = r.nBaseAddress = address;
  r.nCount = std::max(SampleWords(s), 1);
  r.nMonitorItem = -1;
  s.stReadNode = PollAddressNode{};
  s.stReadNode.nAddress = address;
  s.stReadNode.nCount = r.nCount;
  s.stReadNode.nOwner = index;
  // The node lies inside the sampler's record, so the record must stay where it is while the
  // request is in use.
  r.pFirstNode = &s.stReadNode;
  r.nNodeCount = 1;
}

// Has arriving words put straight into pLastValues, from where StoreSample takes them. The
// qualifier's count is replaced by the words one sample holds, 2 for XY, while its top bit is
// kept. Without a buffer the size is 0.
BOOL SamplerFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  if (second) return FALSE;
  SamplerRecord& s = AsSampler(object);
  const BYTE words = BYTE(std::max(SampleWords(s), 0));
  SetArrivalFields(fields, BYTE((s.channels.bQualifier & kChannelBcdFlag) | words), &s.channels.bFlag, nullptr, 0);
  fields->pbBuffer = reinterpret_cast<BYTE*>(s.pLastValues);
  fields->nBufferBytes = s.pLastValues ? words * 2 : 0;
  return TRUE;
}

// The offset word is the display's own; the trigger bit lives in its sampler.
BOOL DisplayFields(ObjectRecord* object, INT second, PlcArrivalFields* fields) {
  PlotDisplayRecord& display = AsPlotDisplay(object);
  if (!second) {
    SetArrivalFields(fields, display.offset.bQualifier, &display.offset.bFlag, &display.sOffsetWord,
                     sizeof display.sOffsetWord);
    return TRUE;
  }
  ObjectRecord* sampler = SamplerObject(display);
  if (!sampler) return FALSE;
  SamplerRecord& s = AsSampler(sampler);
  SetArrivalFields(fields, s.trigger.bQualifier, &s.trigger.bFlag, &s.bTriggerCache, 1);
  return TRUE;
}

}  // namespace

void InstallTrends() {
  ObjectHandlerTable[kTypeTrendSampler] = TrendSamplingHandler;
  ObjectHandlerTable[kTypeXySampler] = XyPlotSamplingHandler;
  ObjectHandlerTable[kTypeTrendDisplay] = TrendDisplayHandler;
  ObjectHandlerTable[kTypeXyDisplay] = XyPlotDisplayHandler;
  for (INT type : {kTypeTrendSampler, kTypeXySampler}) {
    ObjectOpenInitTable[type] = OpenSampler;
    ObjectArrivalFieldsTable[type] = SamplerFields;
    ObjectRecordSizeTable[type] = INT(sizeof(SamplerRecord));
  }
  for (INT type : {kTypeTrendDisplay, kTypeXyDisplay}) {
    ObjectArrivalFieldsTable[type] = DisplayFields;
    ObjectRecordSizeTable[type] = INT(sizeof(PlotDisplayRecord));
  }
}
