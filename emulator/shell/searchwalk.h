// What the Search dialog finds: every object of the project's windows, also
// windows that are not open, by part kind or by the PLC addresses it reads
// or writes. The windows are built from their definitions in the inspection
// pool and the window table is left as it was.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "emulator/objects/monitorsupport.h"
#include "platform/base/types.h"

struct ObjectRecord;

namespace hmi::shell {

// One result line with the window and object index it names.
struct SearchHit {
  std::string sText;
  INT nWindow = 0;
  INT nIndex = 0;
};

// The part list of the dialog, in order: its names and part kinds (0 all).
struct PartChoice {
  const char* pszName;
  INT nKind;
};
inline constexpr size_t kPartChoiceCount = 35;
const std::array<PartChoice, kPartChoiceCount>& SearchPartChoices();

// The part kind an object counts as: alarm displays, alarm bars and event
// displays share their types and tell themselves apart by their variant, as
// do alarm scans and event logs; -1 for none of them.
INT SearchPartKind(INT type, BYTE variant);
// The name a result line gives a part kind, or null (no line).
const char* SearchLineName(INT kind);

// Calls visit for every object of the searched windows: from the highest
// window number down to 0, of the numbers below 10 only 0, 1, 4 and 6. A
// window the inspection pool cannot hold is skipped, its table entry put
// back. visit answers false to stop. Kernel lock held.
void WalkSearchWindows(const std::function<bool(INT window, INT index, ObjectRecord* record)>& visit);

// Part search: kind 0 is every part that has a line name. Kernel lock held.
std::vector<SearchHit> SearchParts(INT kind);
// Address search with the filled condition (its texts are the walk's own).
// Kernel lock held.
std::vector<SearchHit> SearchAddresses(SearchRecord condition);

}  // namespace hmi::shell
