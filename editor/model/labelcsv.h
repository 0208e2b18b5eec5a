// The label list as CSV: one record per label, the name and then, for each
// state, the texts of the four languages. The state count is not written; a
// read derives it from the last non-empty field.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/clist.h"

namespace hmi {

// The CSV text of a list of CLabelObjects. Texts lose their carriage
// returns, so a line break travels as a line feed inside quotes.
std::string FormatLabelCsv(const CObList& labels);

// Appends a new CLabelObject per record of `text` to `labels`, in file order.
// The state count is (n + 2) / 4 for n fields up to the last non-empty one
// (all of them when every field is empty), at least 1 and at most 32.
// Answers the line on which a quote opened that the text never closes (every
// later line was read into that field), 0 when every quote was closed.
size_t ParseLabelCsv(std::string_view text, CObList& labels);

}  // namespace hmi
