// A resource library of the editor for the tests: the File menu's first
// texts in another language.
#include "platform/ui/stringtable.h"

namespace {
const hmi::ui::StringEntry kStrings[] = {
    {57600, "Neu\nNeu"},
    {57601, "Öffnen\nÖffnen"},
};
const hmi::ui::StringTableRegistration kTable(kStrings);
}  // namespace
