/*
 * Runs the alarm scan, the event history and the three kinds of display against a simulated PLC
 * link. Entries in window 0 watch bits or words; a test changes those with Watch, which answers
 * the window's reads and pumps the kernel, and then looks at the active list, the history ring or
 * the pixels. Alarms live only in the active list, while events enter the ring and pass through
 * occurred, acknowledged and recovered. The displays also need their scroll word to arrive and,
 * for the bar, ticks to pass, so the order of Watch, AnswerReads and Ticks matters throughout. The
 * later tests check that displays register and unregister with the windows that hold them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "emulator/kernel/alarmhistory.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/kernel/textrender.h"
#include "emulator/objects/alarmdisplays.h"
#include "emulator/objects/windowservices.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "tests/emulator/objects/plcobjectfixture.h"

namespace {

namespace sp = hmi::sysparam;

constexpr DWORD kWatched = 500;   // bit i of this word drives entry i
constexpr DWORD kScroll = 600;
constexpr DWORD kCodeWord = 700;
constexpr DWORD kArea = 1000;     // recipe word of the persisted history
constexpr BYTE kAckColour = 70;
constexpr BYTE kRecoveredColour = 71;
constexpr BYTE kSelectColour = 72;

// An entry of window 0: "AS" alarm or "EL" event on bit `bit` of the watched word.
std::pair<std::string, std::vector<BYTE>> Entry(bool event, BYTE bit, BYTE flags, WORD text, WORD code = 0,
                                                SHORT reference = 0) {
  // The two record kinds share their first seven bytes. An event is longer, with reference, code
  // and text at 8, 10 and 12; an alarm has its text at 8.
  std::vector<BYTE> body(event ? 14 : 10, 0);
  body[0] = kPlc;
  body[1] = (flags & kAlarmFlagWordMode) ? 1 : bit;
  // A word-mode entry has a word of its own after the watched one, so `bit` selects a word: entry
  // 2 reads kWatched + 3. Other entries share kWatched and differ in the bit number stored in byte
  // 1.
  hmi::PutLE32(&body[2], (flags & kAlarmFlagWordMode) ? kWatched + 1 + bit : kWatched);
  body[6] = flags;
  if (event) {
    hmi::PutLE16(&body[8], WORD(reference));
    hmi::PutLE16(&body[10], code);
    hmi::PutLE16(&body[12], text);
  } else {
    hmi::PutLE16(&body[8], text);
  }
  return {event ? "EL" : "AS", body};
}

std::vector<BYTE> List(WORD l, WORD t, WORD r, WORD b, BYTE lines, bool events, BYTE format = 0, BYTE options = 0,
                       BYTE spacing = 0) {
  // Both list kinds take their first line from kScroll. The bytes from 16 on exist only in the
  // longer event body, so they are written only for events.
  std::vector<BYTE> body = PlcBody(events ? 30 : 16, l, t, r, b, 1, kScroll);
  body[14] = lines;
  if (events) {
    PutAddress(body, 16, kPlc, 1, kCodeWord);
    body[22] = spacing;
    body[23] = kAckColour;
    body[24] = kRecoveredColour;
    body[25] = format;
    body[26] = options;
    body[27] = kSelectColour;
  }
  return body;
}

std::vector<BYTE> AlarmBar(WORD l, WORD t, WORD r, WORD b) { return RectBody(10, l, t, r, b); }

// The three kinds of display, each at a place of its own in a 320 x 240
// window: one place in the window that holds it, another in the common
// window, so that every display of a panel can be looked at alone.
enum class Shows { kAlarms, kEvents, kBar };

// No two of the six rectangles overlap, and all of them avoid the point (300, 170) that
// WindowBlank samples as background. A display moved over that point would make the blank checks
// compare against its own pixels.
ObjectRect PlaceOf(Shows kind, bool common) {
  const INT top = common ? 100 : 10;
  switch (kind) {
    case Shows::kAlarms: return {10, top, 150, top + 50};
    case Shows::kEvents: return {160, top, 310, top + 50};
    case Shows::kBar: return common ? ObjectRect{160, 210, 319, 229} : ObjectRect{0, 210, 159, 229};
  }
  return {};
}

std::pair<std::string, std::vector<BYTE>> DisplayRecord(Shows kind, bool common) {
  const ObjectRect r = PlaceOf(kind, common);
  const WORD l = WORD(r.nLeft), t = WORD(r.nTop), rt = WORD(r.nRight), b = WORD(r.nBottom);
  switch (kind) {
    case Shows::kAlarms: return {"AL", List(l, t, rt, b, 3, false)};
    case Shows::kEvents: return {"ED", List(l, t, rt, b, 3, true)};
    case Shows::kBar: return {"AB", AlarmBar(l, t, rt, b)};
  }
  return {};
}

const char* NameOf(Shows kind) {
  switch (kind) {
    case Shows::kAlarms: return "alarm display";
    case Shows::kEvents: return "event display";
    case Shows::kBar: return "alarm bar";
  }
  return "";
}

class AlarmsTest : public PlcObjectFixture {
 protected:
  using Records = std::vector<std::pair<std::string, std::vector<BYTE>>>;

  // Window 0 holds `entries`; text item i reads "Ai".
  void StartAlarms(const Records& entries, const Records& shown = {},
                   const std::function<void(ObjectFileBuilder&)>& more = {}) {
    Start(shown, [&](ObjectFileBuilder& b) {
      auto& zero = b.AddWindow(0, 320, 240);
      for (const auto& [tag, body] : entries) zero.Add(tag.c_str(), body);
      for (size_t i = 0; i < entries.size(); ++i) b.AddTextItem(hmi::objfile::kItemStateText, {"A" + std::to_string(i)});
      b.SetParam8(sp::kAlarmClockSource, 0);
      b.SetParam8(sp::kBuzzer, 1);
      b.AddFont(1, 256);   // F2: the texts' font style 1
      if (more) more(b);
    });
    SetClock(2026, 3, 14, 8, 5, 9);
  }
  // The time source 0 words 9010-9015, in BCD.
  static void SetClock(INT year, INT month, INT day, INT hour, INT minute, INT second) {
    // Packs four decimal digits into four nibbles: 2026 becomes 0x2026 and 14 becomes 0x14.
    auto bcd = [](INT v) { return ((v / 1000) % 10) << 12 | ((v / 100) % 10) << 8 | ((v / 10) % 10) << 4 | v % 10; };
    LocalWriteWord(9015, bcd(year));
    LocalWriteWord(9014, bcd(month));
    LocalWriteWord(9013, bcd(day));
    LocalWriteWord(9012, bcd(hour));
    LocalWriteWord(9011, bcd(minute));
    LocalWriteWord(9010, bcd(second));
  }
  // Sets the watched word and lets window 0 and the base window read it.
  void Watch(WORD bits, std::vector<WORD> words = {}, bool base = true) {
    link.plc[{kPlc, INT(kWatched)}] = bits;
    for (size_t i = 0; i < words.size(); ++i) link.plc[{kPlc, INT(kWatched + 1 + i)}] = words[i];
    link.AnswerReads(0);
    Pump();
    if (base) AnswerReads();
  }
  // `index` has to be that of an alarm or event entry, because the object is reinterpreted as a
  // scan record without a check.
  static AlarmScanRecord& Scan(INT index) {
    return *reinterpret_cast<AlarmScanRecord*>(GetWindowObject(kWindowZero, index));
  }
  // The ring from the newest: {object index, sequence, state}.
  static std::vector<std::tuple<INT, INT, INT>> Ring() {
    std::vector<std::tuple<INT, INT, INT>> out;
    // Entry 0 is the newest, so the sequence numbers fall along the result. In the expected tuples
    // state 0 is occurred and 2 is recovered.
    for (INT k = 0; k < g_stAlarmHistory.nCount; ++k) {
      const AlarmHistory* e = AlarmHistoryEntry(k);
      out.emplace_back(e->wIndex, INT(e->dwSequence), e->bState);
    }
    return out;
  }
  static std::vector<INT> Active() {
    std::vector<INT> out;
    for (AlarmScanRecord* a = g_stAlarmHistory.pActiveHead; a; a = a->pNext) out.push_back(a->wOwnIndex);
    return out;
  }
  static void SaveRecipeFile() {
    // The stream is closed when the function returns, so the whole file is on disk before a test
    // calls Restart and starts again from it.
    std::ofstream out("Orvix.rcp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(RecipeMemoryBytes()), kRecipeMemorySize);
  }
  // The pixels of a window's buffer over a rectangle, row by row; the
  // common window draws into the base window's buffer.
  static std::vector<BYTE> WindowPixels(INT window, const ObjectRect& r) {
    if (window == GetCommonPage() && IsCommonPageEnabled()) window = GetBaseWindow();
    INT width = 0;
    const BYTE* pixels = GetWindowPixels(window, &width);
    // Both edges of the rectangle are included. A window without pixels reads as all zeros and
    // therefore counts as blank, so only a check for something shown proves that a buffer exists.
    std::vector<BYTE> out;
    for (INT y = r.nTop; y <= r.nBottom; ++y)
      for (INT x = r.nLeft; x <= r.nRight; ++x) out.push_back(pixels ? pixels[y * width + x] : 0);
    return out;
  }
  // Whether the rectangle shows nothing but the background of the buffer
  // (its point (300, 170), where no display lies).
  static bool WindowBlank(INT window, const ObjectRect& r) {
    const BYTE background = WindowPixels(window, {300, 170, 300, 170})[0];
    for (BYTE pixel : WindowPixels(window, r))
      if (pixel != background) return false;
    return true;
  }
  // Entry 0 an alarm on bit 0, entry 1 an event on bit 1 of the watched word.
  static Records AlarmAndEvent() { return {Entry(false, 0, 1, 0), Entry(true, 1, 1, 1)}; }

  // `common` selects the place within the buffer, and `window` selects whose buffer is read.
  struct Placed {
    INT window;
    Shows kind;
    bool common;
  };
  // Every display of `shown` follows the scan while its window stays up: the
  // alarm and the event appear, then the alarm goes and the event shows as
  // recovered. The scroll words have arrived; only window 0 is read after.
  void ExpectDisplaysFollowTheScan(const std::vector<Placed>& shown) {
    Ticks(30);   // the bars have started
    for (const Placed& p : shown)
      ASSERT_TRUE(WindowBlank(p.window, PlaceOf(p.kind, p.common))) << NameOf(p.kind) << " starts empty";
    // Bits 0 and 1 raise the alarm and the event together, so each kind of display has something
    // to show. Ten ticks give the bar time to bring its text in from the right edge.
    Watch(0x3, {}, false);
    Ticks(10);
    std::vector<std::vector<BYTE>> occurred;
    for (const Placed& p : shown) {
      EXPECT_FALSE(WindowBlank(p.window, PlaceOf(p.kind, p.common)))
          << NameOf(p.kind) << " of window " << p.window << " shows the occurrence";
      // The picture is kept because a recovered event stays listed. Its line can only be told from
      // the earlier one by a change, whereas alarm lists and bars have to become blank.
      occurred.push_back(WindowPixels(p.window, PlaceOf(p.kind, p.common)));
    }
    Watch(0x0, {}, false);
    // At 8 pixels a tick a bar 160 pixels wide needs 20 ticks to cross, so 60 leave ample time for
    // the text to run out.
    Ticks(60);
    for (size_t i = 0; i < shown.size(); ++i) {
      const Placed& p = shown[i];
      if (p.kind == Shows::kEvents)
        EXPECT_NE(WindowPixels(p.window, PlaceOf(p.kind, p.common)), occurred[i])
            << NameOf(p.kind) << " of window " << p.window << " shows the recovery";
      else
        EXPECT_TRUE(WindowBlank(p.window, PlaceOf(p.kind, p.common)))
            << NameOf(p.kind) << " of window " << p.window << " lets the alarm go";
    }
  }
  static void Persist(ObjectFileBuilder& b, BYTE signature) {
    b.SetParam8(sp::kAlarmHistoryKept, 1);
    b.SetParam32(sp::kAlarmHistoryRecipeWord, kArea);
    // The 24 signature bytes count up from `signature`, so projects started with 1 and 9 differ in
    // each byte.
    for (DWORD i = 0; i < 24; ++i) b.SetParam8(sp::kSignature + i, BYTE(signature + i));
  }
};

using T = std::tuple<INT, INT, INT>;

TEST_F(AlarmsTest, BitEntriesFollowTheirTriggerLevel) {
  // Flag bit 0 is the trigger level: entry 0 is active while its bit is on, entry 1 while its bit
  // is off. The value 1 therefore raises both, and entry 1, scanned last, heads the list.
  StartAlarms({Entry(false, 0, 1, 0), Entry(false, 1, 0, 1)});
  Watch(0x0002);   // bit 0 off, bit 1 on: neither alarm
  EXPECT_EQ(Active(), (std::vector<INT>{}));
  Watch(0x0001);
  EXPECT_EQ(Active(), (std::vector<INT>{1, 0})) << "newest first";
  Watch(0x0003);
  EXPECT_EQ(Active(), (std::vector<INT>{0}));
  Watch(0x0002);
  EXPECT_EQ(Active(), (std::vector<INT>{}));
  EXPECT_EQ(g_stAlarmHistory.nCount, 0) << "alarms never enter the ring";
  EXPECT_EQ(AlarmCategoryCount(0), 2);
}

TEST_F(AlarmsTest, WordEventsCompareWithTheirReference) {
  // The flags choose the comparison: 0x10 is greater than, neither bit is less than, and 0x20 is
  // equal. Against the references 100, 5 and 7, the values 100, 5 and 6 trigger nothing, while
  // 101, 4 and 7 trigger all three.
  StartAlarms({Entry(true, 0, kAlarmFlagWordMode | 0x10, 0, 0, 100), Entry(true, 1, kAlarmFlagWordMode, 1, 0, 5),
               Entry(true, 2, kAlarmFlagWordMode | 0x20, 2, 0, 7)});
  Watch(0, {100, 5, 6});
  EXPECT_EQ(g_stAlarmHistory.nCount, 0);
  Watch(0, {101, 4, 7});
  EXPECT_EQ(Ring(), (std::vector<T>{{2, 2, 0}, {1, 1, 0}, {0, 0, 0}}));
  // Entry 2 recovers at 8 because it asks for equality, and entry 0 at its reference 100. Entry 1
  // still reads 4 and stays occurred.
  Watch(0, {100, 4, 8});
  EXPECT_EQ(Ring(), (std::vector<T>{{2, 2, 2}, {1, 1, 0}, {0, 0, 2}}));
}

TEST_F(AlarmsTest, FullRingKeepsTheNewestAndRecoveryStampsTheNewestOnly) {
  StartAlarms({Entry(true, 0, 1, 0), Entry(true, 1, 1, 1), Entry(true, 2, 1, 2), Entry(true, 3, 1, 3)});
  SetSystemParameterWord(sp::kAlarmHistorySize, 3);
  // The start has already set up the history, so it is initialized again to take the size of
  // three.
  AlarmHistoryInit(OE_SYSTEM_INITIAL);
  for (WORD bits : {0x1, 0x3, 0x7, 0xF}) Watch(bits);
  // The fourth event pushes out the oldest, number 0. Sequence numbers keep rising instead of
  // following the slot.
  EXPECT_EQ(Ring(), (std::vector<T>{{3, 3, 0}, {2, 2, 0}, {1, 1, 0}}));
  Watch(0x0);
  Watch(0x1);
  // Entry 0 had lost its slot, so its recovery leaves no trace in the ring. Its next occurrence is
  // a new entry with sequence 4, which in turn pushes out entry 1.
  EXPECT_EQ(Ring(), (std::vector<T>{{0, 4, 0}, {3, 3, 2}, {2, 2, 2}}));
  SetClock(2026, 3, 14, 9, 10, 0);
  Watch(0x0);
  const AlarmHistory& newest = *AlarmHistoryEntry(0);
  EXPECT_EQ(newest.bState, kAlarmRecovered);
  EXPECT_EQ(newest.stRecovered.bHour, 9);
  // Recovery at 09:10:00 fills its own stamp and leaves the time of occurrence at 08:05:09.
  EXPECT_EQ(newest.stOccurred.wYear, 2026);
  EXPECT_EQ(newest.stOccurred.bSecond, 9);
}

TEST_F(AlarmsTest, PersistedHistorySurvivesARestartOfTheSameProject) {
  const Records entries = {Entry(true, 0, 1, 0), Entry(true, 1, 1, 1), Entry(false, 2, 1, 2)};
  StartAlarms(entries, {}, [](ObjectFileBuilder& b) { Persist(b, 1); });
  Watch(0x1);
  Watch(0x3);
  Watch(0x1);   // entry 1 recovers
  // Word 16 of the area holds the number of stored entries. The slots follow from word 30, 20
  // words each.
  EXPECT_EQ(RecipeReadWord(kArea + 16), 2);
  EXPECT_EQ(RecipeReadWord(kArea + 14), 20);
  // Damage: a persisted slot that names the alarm (category 0) entry 2.
  const INT third = kArea + 30 + 2 * 20;
  for (INT i = 0; i < 20; ++i) RecipeStoreWord(third + i, RecipeFetchWord(kArea + 30 + i));
  RecipeStoreWord(third + 15, 2);   // bytes 30-31: the object index
  RecipeWriteWord(kArea + 16, 3);
  SaveRecipeFile();

  Restart();
  StartAlarms(entries, {}, [](ObjectFileBuilder& b) { Persist(b, 1); });
  EXPECT_EQ(Ring(), (std::vector<T>{{1, 1, 2}, {0, 0, 0}})) << "the alarm's slot is not restored";
  EXPECT_EQ(AlarmHistoryEntry(0)->stOccurred.bMinute, 5);
  EXPECT_EQ(LocalReadWord(9057), 20);
  EXPECT_EQ(Active(), (std::vector<INT>{})) << "nothing switched on at start-up";
  // Bits 1 and 2 raise event 1 and alarm 2. Only the event enters the ring, and its number
  // continues after the restored 0 and 1.
  Watch(0x6);
  EXPECT_EQ(std::get<1>(Ring()[0]), 2) << "the next sequence number";
  SaveRecipeFile();

  Restart();
  StartAlarms(entries, {}, [](ObjectFileBuilder& b) { Persist(b, 9); });
  EXPECT_EQ(g_stAlarmHistory.nCount, 0) << "another project's history is discarded";
  EXPECT_EQ(RecipeReadWord(kArea + 16), 0);
  EXPECT_EQ(RecipeReadWord(kArea + 13), 5);
  // The header now carries the new signature: the bytes 9, 10, 11 and 12 read as one little-endian
  // value.
  EXPECT_EQ(RecipeReadDword(kArea), 0x0C0B0A09u);
}

TEST_F(AlarmsTest, PersistedHeaderOutsideRecipeMemoryIsLeftAlone) {
  StartAlarms({Entry(true, 0, 1, 0)}, {}, [](ObjectFileBuilder& b) {
    Persist(b, 1);
    // The slots begin 30 words into the area, so a header starting here would run up to word
    // 65559. Persistence is switched off, and the ring goes on working in memory alone.
    b.SetParam32(sp::kAlarmHistoryRecipeWord, 65530);
  });
  EXPECT_EQ(g_stAlarmHistory.bPersist, 0);
  Watch(0x1);
  EXPECT_EQ(g_stAlarmHistory.nCount, 1);
}

TEST_F(AlarmsTest, WritingBit9090ClearsTheHistory) {
  StartAlarms({Entry(true, 0, 1, 0), Entry(true, 1, 1, 1)}, {{"ED", List(10, 10, 300, 200, 5, true)}},
              [](ObjectFileBuilder& b) { Persist(b, 1); });
  // The display draws no line before its scroll word has arrived, so the base window's reads are
  // answered before the events are raised.
  AnswerReads();
  Watch(0x3);
  EXPECT_FALSE(Blank(10, 10, 300, 200));
  const BYTE on = 1;
  // Writing the bit requests the clearing. The results are read after the pump, by which time the
  // bit has reset itself to 0.
  g_stKernelServices.pfnSystemAddressWrite(0, 9090, &on);
  Pump();
  EXPECT_EQ(g_stAlarmHistory.nCount, 0);
  EXPECT_EQ(g_stAlarmHistory.nSequence, 0);
  EXPECT_EQ(RecipeReadWord(kArea + 16), 0);
  EXPECT_EQ(LocalGetBit(9090), 0);
  EXPECT_TRUE(Blank(10, 10, 300, 200)) << "the display redraws empty";
  EXPECT_EQ(Scan(0).bActive, 1) << "active flags are kept";
}

TEST_F(AlarmsTest, EventLinePrefixFollowsTheFormat) {
  AlarmHistory e;
  e.dwSequence = 12;
  e.stOccurred = {2026, 3, 14, 8, 5, 9};
  e.stRecovered = {2026, 3, 14, 9, 10, 0};
  e.bState = kAlarmRecovered;
  EXPECT_EQ(EventLinePrefix(e, 0x52, 0x06), "12 2026/03/14 08:05:09 09:10:00 ");
  e.bState = kAlarmOccurred;
  // An event that has not recovered gets blanks as wide as the missing time and its separator.
  // Both prefixes are 32 characters long, so the text after them starts in the same column.
  EXPECT_EQ(EventLinePrefix(e, 0x52, 0x06), "12 2026/03/14 08:05:09          ");
  // This format writes the time as day, hour and minute: 14:08:05 is the 14th at 08:05, not a time
  // with seconds.
  EXPECT_EQ(EventLinePrefix(e, 0x31, 0x02), "03/14 14:08:05          ");
  EXPECT_EQ(EventLinePrefix(e, 0xB1, 0x00), "08:05       ");
  e.bState = kAlarmAcknowledged;
  e.bAcknowledgeSet = 1;
  e.stAcknowledged = {2026, 3, 14, 8, 6, 0};
  // Here only the time of acknowledgement is asked for, so neither the occurrence nor the recovery
  // leaves a blank field.
  EXPECT_EQ(EventLinePrefix(e, 0x20, 0x00), "08:06:00 ");
}

TEST_F(AlarmsTest, TouchAcknowledgesOnceAndWritesTheEventCode) {
  StartAlarms({Entry(true, 0, 1, 0, 41), Entry(true, 1, 1, 1, 42)}, {{"ED", List(10, 10, 300, 200, 5, true, 0, 0, 2)}});
  Touch(20, 12);
  EXPECT_FALSE(host.tones.empty()) << "rejected before the code word has been read back";
  EXPECT_TRUE(link.queued.empty());
  AnswerReads();
  Watch(0x1);
  Watch(0x3);   // entry 1 is the newest, line 0
  const INT h = ResourceTextHeight(0) + 4;
  SetClock(2026, 3, 14, 8, 7, 0);
  Touch(20, 10 + h + 1);   // line 1: entry 0
  const AlarmHistory& e = *AlarmHistoryEntry(1);
  EXPECT_EQ(e.bState, kAlarmAcknowledged);
  EXPECT_EQ(e.stAcknowledged.bMinute, 7);
  ASSERT_EQ(link.queued.size(), 1u);
  EXPECT_EQ(link.WrittenWord(0), 41);
  EXPECT_EQ(link.queued[0].stRequest.nAddress, INT(kCodeWord));
  SetClock(2026, 3, 14, 8, 9, 0);
  Touch(20, 10 + h + 1);
  EXPECT_EQ(e.stAcknowledged.bMinute, 7) << "a second touch changes nothing in the entry";
  // The code is written again at each touch, even though the acknowledgement time stays as it was.
  EXPECT_EQ(link.queued.size(), 2u);
  // The selection follows its entry when a new event pushes the list down.
  EXPECT_EQ(Pixels(10, 10 + h, 10, 10 + h)[0], kSelectColour);
  Watch(0x1);   // entry 1 recovers
  Watch(0x3);   // and occurs again: a new line 0
  EXPECT_EQ(Pixels(10, 10 + 2 * h, 10, 10 + 2 * h)[0], kSelectColour);
}

TEST_F(AlarmsTest, AlarmDisplayStartsAtTheScrollWord) {
  Records entries;
  for (BYTE i = 0; i < 8; ++i) entries.push_back(Entry(false, i, 1, i));
  StartAlarms(entries, {{"AL", List(10, 10, 300, 200, 5, false)}});
  // All eight alarms rise in one scan, in index order, so the newest is 7 and the list runs down
  // to 0. A scroll value of 5 skips 7 to 3.
  Watch(0xFF, {}, false);
  EXPECT_TRUE(Blank(10, 10, 300, 200)) << "no line before the scroll word";
  link.plc[{kPlc, INT(kScroll)}] = 5;
  AnswerReads();
  // From the sixth newest on: entries 2, 1 and 0, three lines.
  const INT h = ResourceTextHeight(0);
  EXPECT_FALSE(Blank(10, 10 + 2 * h, 300, 10 + 3 * h - 1));
  EXPECT_TRUE(Blank(10, 10 + 3 * h, 300, 200));
}

TEST_F(AlarmsTest, AlarmBarRunsTheActiveAlarmsThroughItsLine) {
  StartAlarms({Entry(false, 0, 1, 0), Entry(false, 1, 1, 1)}, {{"AB", AlarmBar(0, 210, 159, 229)}},
              [](ObjectFileBuilder& b) {
                b.SetParam8(sp::kAlarmBarStep, 8);
                b.SetParam8(sp::kAlarmBarPeriod, 1);
              });
  Ticks(30);
  EXPECT_TRUE(Blank(0, 210, 159, 229)) << "no alarm: nothing shown";
  Watch(0x1, {}, false);
  Ticks(2);
  EXPECT_TRUE(Blank(0, 210, 159, 229)) << "the alarm waits behind the growing gap";
  Ticks(3);
  // The five ticks so far move the row 40 pixels at most, so the text can have reached only the
  // right end of the 160-pixel bar.
  EXPECT_FALSE(Blank(136, 210, 159, 229)) << "it enters from the right edge";
  EXPECT_TRUE(Blank(0, 210, 127, 229));
  Watch(0x3, {}, false);
  Ticks(40);
  // A and B follow each other without a gap once the row is full.
  for (INT i = 0; i < 40; ++i) {
    Ticks(1);
    // The bar is checked in five blocks of 32 pixels. A blank block at any of the 40 ticks would
    // mean a gap between the texts or before a text comes round again.
    for (INT x = 0; x + 31 < 160; x += 32) ASSERT_FALSE(Blank(x, 210, x + 31, 229)) << "tick " << i << " x " << x;
  }
  Watch(0x0, {}, false);
  Ticks(60);
  EXPECT_TRUE(Blank(0, 210, 159, 229)) << "recovered alarms scroll out and do not come round again";
}

// Displays sharing a window: each registers at the window's load, before the
// window counts as open, and each follows the scan while the window is up.
TEST_F(AlarmsTest, EveryDisplayOfAWindowFollowsTheScan) {
  enum class Holder { kBase, kPopup, kCommonFirst, kCommonAfter };
  const std::vector<std::vector<Shows>> sets = {
      {Shows::kAlarms}, {Shows::kEvents}, {Shows::kBar},
      {Shows::kAlarms, Shows::kEvents}, {Shows::kEvents, Shows::kBar}, {Shows::kBar, Shows::kAlarms},
      {Shows::kAlarms, Shows::kEvents, Shows::kBar}, {Shows::kBar, Shows::kEvents, Shows::kAlarms}};
  constexpr INT kPopup = 11, kCommon = 6;
  for (Holder holder : {Holder::kBase, Holder::kPopup, Holder::kCommonFirst, Holder::kCommonAfter}) {
    for (size_t s = 0; s < sets.size(); ++s) {
      const bool common = holder == Holder::kCommonFirst || holder == Holder::kCommonAfter;
      // The common window's display: each kind in turn.
      const Shows commonKind = Shows(s % 3);
      SCOPED_TRACE("holder " + std::to_string(INT(holder)) + ", set " + std::to_string(s));
      const INT own = holder == Holder::kPopup ? kPopup : kBase;
      Records records;
      std::vector<Placed> shown;
      for (Shows kind : sets[s]) {
        records.push_back(DisplayRecord(kind, false));
        shown.push_back({own, kind, false});
      }
      if (common) shown.push_back({kCommon, commonKind, true});
      Restart();
      // For a pop-up the base window stays empty and the same records go into window 11 instead,
      // so the pixels checked can only come from the pop-up.
      StartAlarms(AlarmAndEvent(), holder == Holder::kPopup ? Records{} : records, [&](ObjectFileBuilder& b) {
        b.SetParam8(sp::kAlarmBarStep, 8);
        b.SetParam8(sp::kAlarmBarPeriod, 1);
        b.SetParam8(sp::kCommonWindowAbove, holder == Holder::kCommonAfter ? 1 : 0);
        if (holder == Holder::kPopup) {
          auto& popup = b.AddWindow(kPopup, 320, 240);
          for (const auto& [tag, body] : records) popup.Add(tag.c_str(), body);
        }
        if (common) {
          const auto [tag, body] = DisplayRecord(commonKind, true);
          b.AddWindow(kCommon, 320, 240).Add(tag.c_str(), body);
        }
      });
      if (holder == Holder::kPopup) ASSERT_EQ(OpenPopupWindow(0, kBase, kPopup, 0), 1);
      // The lists draw nothing until their scroll words arrive, so the reads of each possible
      // holder are answered before the common check begins.
      for (INT window : {kBase, kPopup, kCommon}) link.AnswerReads(window);
      Pump();
      ExpectDisplaysFollowTheScan(shown);
    }
  }
}

// Every way a window holding displays goes gives their nodes back: more
// windows with displays than the display table has room for, brought up one
// after the other, each register their displays, which follow the scan.
TEST_F(AlarmsTest, WindowsThatGoGiveTheirDisplaysBack) {
  constexpr DWORD kWord = 100;
  // Two displays a window make more nodes in total than the table has slots: with 16 slots, for
  // instance, 9 windows register 18. If a closed window kept its nodes, a later one would find no
  // room.
  constexpr INT kFirst = 20, kWindows = kAlarmDisplaySlots / 2 + 1;
  const Records displays = {DisplayRecord(Shows::kAlarms, false), DisplayRecord(Shows::kEvents, false)};
  auto holding = [&](ObjectFileBuilder& b) {
    for (INT n = kFirst; n < kFirst + kWindows; ++n) {
      auto& w = b.AddWindow(n, 320, 240);
      for (const auto& [tag, body] : displays) w.Add(tag.c_str(), body);
    }
  };
  // An embedded-window object over the whole base window on `word`.
  auto embedding = [](const char* tag, BYTE qualifier, DWORD word, WORD window) {
    std::vector<BYTE> body = PlcBody(16, 0, 0, 319, 239, qualifier, word);
    hmi::PutLE16(&body[14], window);
    return std::make_pair(std::string(tag), body);
  };
  Records direct;
  // Sixteen windows share a word: i = 17 uses bit 1 of word 101. These words lie well away from
  // kWatched, so switching windows never raises an entry.
  for (INT i = 0; i < kWindows; ++i) direct.push_back(embedding("WC", BYTE(i % 16), kWord + i / 16, WORD(kFirst + i)));
  auto setWord = [&](DWORD word, WORD value) {
    link.plc[{kPlc, INT(word)}] = value;
    AnswerReads();
  };
  auto nodesOf = [](INT window) {
    return std::count_if(std::begin(g_stAlarmHistory.aDisplays), std::end(g_stAlarmHistory.aDisplays),
                         [&](const AlarmDisplayNode& node) { return node.nWindow == window; });
  };
  // One way of replacing windows. The loop below calls `away` for the previous window and then
  // `up` for the next, so a road whose `up` already displaces the old window leaves `away` empty.
  struct Road {
    const char* name;
    Records base;
    std::function<void(ObjectFileBuilder&)> more;
    std::function<INT(INT window)> up;      // brings `window` up; 1 when done
    std::function<void(INT window)> away;   // nothing where the next window's coming takes it away
  };
  const Road roads[] = {
      {"pop-up closed", {}, holding, [](INT w) { return OpenPopupWindow(0, kBase, w, 0); },
       [](INT w) { ClosePopupWindow(w, 0, 0); }},
      {"base window changed", {}, holding, [](INT w) { return ChangeBaseWindow(GetBaseWindow(), w, 0, 0, 0, 3); },
       [](INT) {}},
      {"indirect window replaced", {embedding("WP", 1, kWord, 0)}, holding,
       [&](INT w) {
         setWord(kWord, WORD(w));
         return INT(IsWindowOpen(w));
       },
       [](INT) {}},
      {"indirect window removed", {embedding("WP", 1, kWord, 0)}, holding,
       [&](INT w) {
         setWord(kWord, WORD(w));
         return INT(IsWindowOpen(w));
       },
       [&](INT) { setWord(kWord, 5); }},
      {"direct window hidden", direct, holding,
       [&](INT w) {
         const INT i = w - kFirst;
         // Setting a single bit also clears that of the previous window in the same word. At i =
         // 16 the next word begins, and only `away` clears the last bit of the word before.
         setWord(kWord + i / 16, WORD(1u << (i % 16)));
         return INT(IsWindowOpen(w));
       },
       [&](INT w) { setWord(kWord + (w - kFirst) / 16, 0); }},
      {"fast-select window changed", {},
       [&](ObjectFileBuilder& b) {
         b.SetParam8(sp::kTaskBar, 1);
         b.AddWindow(2, 60, 20);
         b.AddWindow(4, 320, 240);
         holding(b);
       },
       [](INT w) { return ChangeFastSelectWindow(3, kBase, w); }, [](INT) {}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    Restart();
    StartAlarms(AlarmAndEvent(), road.base, road.more);
    for (INT w = kFirst; w < kFirst + kWindows; ++w) {
      if (w > kFirst) road.away(w - 1);
      ASSERT_EQ(road.up(w), 1) << "window " << w;
      ASSERT_EQ(nodesOf(w), 2) << "window " << w;
      // The first window has no predecessor whose nodes could be checked.
      if (w == kFirst) continue;
      ASSERT_FALSE(IsWindowOpen(w - 1));
      ASSERT_EQ(nodesOf(w - 1), 0) << "window " << w - 1 << " went: its displays are unregistered";
    }
    const INT last = kFirst + kWindows - 1;
    link.AnswerReads(last);
    Pump();
    // Registering is not enough: the last window, reached only after slots have been reused, also
    // has to be fed by the scan.
    ExpectDisplaysFollowTheScan({{last, Shows::kAlarms, false}, {last, Shows::kEvents, false}});
  }
}

}  // namespace
