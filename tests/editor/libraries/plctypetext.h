// Small PLC type texts for the library tests, built from quoted fields.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "editor/libraries/plctypelib.h"

namespace plctest {

using Fields = std::vector<std::string>;

// One row of a block: kind, name, code, radix, maximum "9999", "0", format, "0", "0".
Fields Row(const std::string& kind, const std::string& name, const std::string& code, const std::string& radix = "D",
           const std::string& format = "W");

// `"a","b",...` without a line end.
std::string Quoted(const Fields& fields);

// One block: the header line ended by ';', one row per line, ';' on the last.
std::string Block(const Fields& header, const std::vector<Fields>& rows);

// Blocks separated by empty lines, then "End".
std::string File(const std::vector<std::string>& blocks);

// Parses `text` as package text (source 1) into `lib`.
void ParseText(CPLCTypeLIB& lib, const std::string& text, DWORD driverFlag = 0);

}  // namespace plctest
