// Checks every registered dialog template: control ids are unique, controls
// lie inside the dialog, and fields do not overlap one another.
#include <gtest/gtest.h>

#include <set>

#include "platform/ui/dialogtemplate.h"
#include "platform/ui/styles.h"

using hmi::ui::CtlKind;
using hmi::ui::DlgItem;

namespace {
// Labels and group frames may enclose or touch fields, and a spin button
// placed on its buddy may lie over it; everything else is a field.
bool IsField(const DlgItem& item) {
  if (item.kind == CtlKind::Static) return false;
  if (item.kind == CtlKind::Spin && (item.style & UDS_AUTOBUDDY) && (item.style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)))
    return false;
  return !(item.kind == CtlKind::Button && (item.style & BS_TYPEMASK) == BS_GROUPBOX);
}

bool Overlap(const DlgItem& a, const DlgItem& b) {
  return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

// A combo box's height is its open list's: only its closed line counts.
DlgItem Footprint(DlgItem item) {
  if (item.kind == CtlKind::ComboBox) item.cy = 12;
  return item;
}
}  // namespace

TEST(DialogTemplates, EveryTemplateIsWellFormed) {
  const auto& all = hmi::ui::AllDialogTemplates();
  ASSERT_FALSE(all.empty());
  std::set<UINT> templateIds;
  for (const hmi::ui::DlgTemplate* t : all) {
    SCOPED_TRACE(t->name);
    EXPECT_TRUE(templateIds.insert(t->id).second) << "template id used twice";
    std::set<int> ids;
    for (std::size_t i = 0; i < t->count; ++i) {
      const DlgItem& item = t->items[i];
      if (item.id != hmi::ui::IDC_STATIC) {
        EXPECT_TRUE(ids.insert(item.id).second) << "control id " << item.id << " twice";
      }
      EXPECT_TRUE(item.x >= 0 && item.y >= 0 && item.x + item.cx <= t->cx && item.y + Footprint(item).cy <= t->cy)
          << "control " << item.id << " outside the dialog";
      for (std::size_t j = i + 1; j < t->count; ++j) {
        const DlgItem& other = t->items[j];
        if (IsField(item) && IsField(other)) {
          EXPECT_FALSE(Overlap(Footprint(item), Footprint(other)))
              << "controls " << item.id << " and " << other.id << " overlap";
        }
      }
    }
  }
}
