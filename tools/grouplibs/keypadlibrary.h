// The group library the suite ships: ready-made groups an engineer places
// beside the inputs of a new project, such as the numeric keypad whose
// function keys feed a numeric input its digits.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CGroupLIB;

namespace hmi {

// The library's file base name in the program directory's Library folder.
inline constexpr const char* kKeypadLibraryName = "Keypad";
// The included shape library the keys are drawn with.
inline constexpr const char* kKeypadShapeLibrary = "SYS_Button";

// One key of the numeric keypad: its caption and the key code it passes to
// the active input.
struct KeypadKeyCap {
    const char* caption;
    BYTE code;
};
// The keys row by row, four to a row.
inline constexpr KeypadKeyCap kNumericKeypad[] = {
    {"7", '7'}, {"8", '8'}, {"9", '9'}, {"BS", 28},
    {"4", '4'}, {"5", '5'}, {"6", '6'}, {"CLR", 29},
    {"1", '1'}, {"2", '2'}, {"3", '3'}, {"ESC", 31},
    {"0", '0'}, {".", '.'}, {"-", '-'}, {"ENT", 13},
};

// Fills slot l of `lib` with the shipped groups (group 0: "Numeric keypad").
void BuildKeypadLibrary(CGroupLIB& lib, BYTE l);
// Builds the library and writes it to `path`; false when it cannot be written.
bool WriteKeypadLibrary(const CString& path);

}  // namespace hmi
