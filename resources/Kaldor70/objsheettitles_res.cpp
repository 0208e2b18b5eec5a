#include "editor/sheets/sheetids.h"
#include "platform/ui/stringtable.h"

namespace {
// Tab titles of the label and trend pages of the parts sheet.
const hmi::ui::StringEntry kStrings[] = {
    {IDS_TITLE_LABEL, "Label"}, {IDS_TITLE_TEXT, "Text"},  {IDS_TITLE_FONT, " Font"},
    {IDS_TITLE_TREND, "Trend"}, {IDS_TITLE_PLOT, "Plot"},
};
const hmi::ui::StringTableRegistration kTitles(kStrings);
}  // namespace
