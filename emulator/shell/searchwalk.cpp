/*
 * Finds objects by building one window after another in the inspection pool and showing their
 * records to a visitor. WalkSearchWindows does the building and puts the window table entry back
 * after each window. SearchParts and SearchAddresses are its two visitors: the first matches the
 * part kind, the second lets DescribeObject fill two texts. Both visit everything and collect hits
 * in walk order, so the highest window comes first.
 */
#include "emulator/shell/searchwalk.h"

#include <cstdio>

#include "emulator/kernel/imagetables.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/objects/objectrecord.h"

namespace hmi::shell {
namespace {

constexpr INT kDescribeSearch = 84;

}  // namespace

const std::array<PartChoice, kPartChoiceCount>& SearchPartChoices() {
  // The kinds have gaps, so a list position is not a kind: TrendDisplay stands at index 22 but has
  // kind 23. Take nKind from the entry.
  static const std::array<PartChoice, kPartChoiceCount> kChoices = {{
      {"All Object", 0},        {"Draw", 1},           {"Shape", 2},
      {"Text", 3},              {"Bitmap", 4},         {"Scale", 5},
      {"Bitlamp", 6},           {"Wordlamp", 7},       {"SetBit", 8},
      {"SetWord", 9},           {"ToggleSwitch", 10},  {"MultiStatus", 11},
      {"FunctionKey", 12},      {"NumericInput", 13},  {"NumericData", 14},
      {"AsciiInput", 15},       {"AsciiData", 16},     {"MovingShape", 17},
      {"Animation", 18},        {"Indirect Window", 19}, {"Direct Window", 20},
      {"AlarmDisplay", 21},     {"TrendDisplay", 23},  {"BarGraph", 24},
      {"Meter", 25},            {"AlarmBar", 26},      {"RecipeTransfer", 27},
      {"EventDisplay", 28},     {"AlarmScan", 29},     {"PLCControl", 30},
      {"EventLog", 31},         {"DataTransfer", 32},  {"NumericInputExtend", 45},
      {"AsciiInputExtend", 46}, {"XyPlotDisplay", 48},
  }};
  return kChoices;
}

// Within a shared group the variant decides, not the type: type 21 with kVariantEvent counts as
// 28, and type 28 with variant 0 counts as 21. The result -1 has no line name, so SearchParts
// drops such an object even when all kinds are asked for.
INT SearchPartKind(INT type, BYTE variant) {
  switch (type) {
    case 21:
    case 26:
    case 28:
      if (variant == kVariantEvent) return 28;
      if (variant == kVariantAlarmBar) return 26;
      return variant == 0 ? 21 : -1;
    case 29:
    case 31:
      if (variant == kVariantEvent) return 31;
      return variant == 0 ? 29 : -1;
    default: return type;
  }
}

const char* SearchLineName(INT kind) {
  switch (kind) {
    case 1: return "Draw";
    case 2: return "Shape";
    case 3: return "Text";
    case 4: return "Bitmap";
    case 5: return "Scale";
    case 6: return "BitLamp";
    case 7: return "WordLamp";
    case 8: return "SetBit";
    case 9: return "SetWord";
    case 10: return "ToggleSwitch";
    case 11: return "MultiStatus";
    case 12: return "FunctionKey";
    case 13: return "NumericInput";
    case 14: return "NumericData";
    case 15: return "ASCIIInput";
    case 16: return "ASCIIDisplay";
    case 17: return "MovingShape";
    case 18: return "Animation";
    case 19: return "IndirectWindow";
    case 20: return "DirectWindow";
    case 21: return "AlarmDisplay";
    case 23: return "TrendDisplay";
    case 24: return "Bargraph";
    case 25: return "Meter";
    case 26: return "AlarmBar";
    case 27: return "RecipeTransfer";
    case 28: return "EventDisplay";
    case 29: return "AlarmScan";
    case 30: return "PLCControl";
    case 31: return "EventLog";
    case 32: return "DataTransfer";
    case 45: return "NumericInputExtend";
    case 46: return "ASCIIInputExtend";
    case 48: return "XyPlotDisplay";
    default: return nullptr;
  }
}

void WalkSearchWindows(const std::function<bool(INT, INT, ObjectRecord*)>& visit) {
  // The cast comes before the subtraction, so an empty table gives -1 and the loop does not run.
  const INT highest = INT(GetWindowTableSize()) - 1;
  bool stop = false;
  for (INT n = highest; n >= 0 && !stop; --n) {
    if (n < kFirstProjectWindow && n != 0 && n != 1 && n != kFastSelectWindowNumber && n != kCommonWindowNumber)
      continue;
    // The entry is kept because the walk looks up its own copy of the window under the same
    // number; an open window gets its record back through StoreWindowRecord below.
    WindowRecord* saved = GetWindowRecord(n);
    // Reusing the pool for each window ends the life of the previous window's records, so a
    // visitor must not keep the ObjectRecord pointer after it returns.
    PoolReset(POOL_INSPECTION);
    if (!GetWindowDefinition(n)) continue;
    // A window the pool cannot hold leaves nothing half-built: its entry
    // goes back and the walk goes on.
    if (OpenWindow(-1, n, POOL_INSPECTION)) {
      const WindowRecord* w = GetWindowRecord(n);
      const INT count = w ? w->dwObjectCount : 0;
      // A stop ends the loops through their conditions rather than by a return, so the table entry
      // is still restored and the pool still reset.
      for (INT i = 0; i < count && !stop; ++i)
        if (ObjectRecord* r = GetWindowObject(n, i)) stop = !visit(n, i, r);
    }
    StoreWindowRecord(n, saved);
  }
  PoolReset(POOL_INSPECTION);
}

std::vector<SearchHit> SearchParts(INT kind) {
  std::vector<SearchHit> hits;
  WalkSearchWindows([&](INT n, INT i, ObjectRecord* r) {
    const INT own = SearchPartKind(r->wType, r->bVariant);
    const char* name = SearchLineName(own);
    if (name && (kind == 0 || kind == own)) {
      char line[64];
      std::snprintf(line, sizeof line, "W(%04d) Ob(%03d) -%s", DisplayWindowNumber(n), i, name);
      // The text shows the number from DisplayWindowNumber, while the hit keeps the table number
      // n, the one the window lookups here take.
      hits.push_back({line, n, i});
    }
    return true;
  });
  return hits;
}

std::vector<SearchHit> SearchAddresses(SearchRecord condition) {
  std::vector<SearchHit> hits;
  std::string first, second;
  // The condition is a copy, so these pointers to local strings do not reach the caller's record.
  condition.pFirst = &first;
  condition.pSecond = &second;
  WalkSearchWindows([&](INT n, INT i, ObjectRecord*) {
    // Both texts are reused, so a leftover from the object before would be reported again for this
    // one.
    first.clear();
    second.clear();
    DescribeObject(n, i, kDescribeSearch, &condition);
    if (!first.empty()) hits.push_back({first, n, i});
    // One object can give two lines, both with the same window and index.
    if (!second.empty()) hits.push_back({second, n, i});
    return true;
  });
  return hits;
}

}  // namespace hmi::shell
