/*
 * Holds the fixed message texts in one table sorted by id and looks them up by binary search. The
 * order is checked at compile time, because the search depends on it. Pieces that belong to one
 * message have separate ids, and the caller joins them around its numbers and names, so the blanks
 * at their ends are part of the result.
 */
#include "editor/model/messagestrings.h"

#include <algorithm>
#include <iterator>

namespace hmi::messages {
namespace {

// The text points to a string literal, which lives as long as the program, so the pointer
// MessageString hands out stays valid and must not be freed.
struct Entry {
    UINT id;
    LPCSTR text;
};

// Sorted by id. The texts are shown to users as they stand, spelling included.
constexpr Entry kEntries[] = {
    {IDS_MACRO_ID_UNDEFINED, "Macro ID undefined in PLC Control Object : Macro ID  = "},
    {IDS_MACRO_COMPILE_ERROR, "Error : Compiling Macro Command, Macro ID = "},
    {IDS_RUN_ERROR, "Run Error !"},
    {IDS_UNATTACH_LIBRARY, "Do you really want to unattach this library ?"},
    {IDS_OVERWRITE_WINDOW, "Do you want to overwrite window "},
    {IDS_OVERWRITE_WINDOW_END, " ?"},
    {IDS_CANT_FIND, "can't find"},
    {IDS_CANT_FIND_2, "can't find"},
    {IDS_SAVE_BEFORE_COMPILE, "Please save this file before compling !"},
    {IDS_WINDOW_CAN_ONLY, "A window can only "},
    {IDS_GROUPED_OBJECTS, " grouped objects !"},
    {IDS_INVALID_BITMAP, "Invalid bitmap file !"},
    {IDS_NO_24BIT_BITMAP, "Does not Support 24-Bit Bitmap file !\n"},
    {IDS_BITMAP_TOO_LARGE, "Bitmap is overange!"},
    {IDS_COMPILE_AGAIN, "Please compile your project again."},
    {IDS_CREATE_COMPILE_FILES, "Failed to create compile files !"},
    {IDS_DEVICE_TYPE, " : must select correct device type!"},
    {IDS_ADDRESS_LIMIT, " : PLC address is not in the correct limitation !"},
    {IDS_ADDRESS_MISMATCH, " : PLC address is not match between part and address type !"},
    {IDS_PROFILE_RECT, " : Object's ProfileRect is invalid !"},
    {IDS_DESTINATION_WINDOW, " : Destination window undefined !"},
    {IDS_PROJECT_ONLY_HAS, "A project only has "},
    {IDS_SHAPE_LIBRARIES, "shape libraries !"},
    {IDS_PROJECT_ONLY_HAS_2, "A project only has "},
    {IDS_BITMAP_LIBRARIES, "bitmap libraries !"},
    {IDS_INCLUDED_LIBRARIES, "Included libraries are beyond system's support !"},
    {IDS_OVERWRITE_ELEMENT, "Do you want to overwrite this existing element ?"},
    {IDS_MISSING_BITMAP_LIB, "Kaldor can not find this bitmap library"},
    {IDS_UNATTACH_BITMAP_LIB, "Kaldor will unattach this bitmap library!\n\n(Maybe its size is 0!)"},
    {IDS_MISSING_SHAPE_LIB, "Kaldor can not find these shape library"},
    {IDS_UNATTACH_SHAPE_LIB, "Kaldor will unattach these shape library!\n\n(Maybe its size is 0!)"},
    {IDS_IMPORT_LIBRARIES, "You must import these libraries"},
    {IDS_FILE_EXISTS, "This file already exists."},
    {IDS_REPLACE_FILE, "Replace existing file ?"},
    {IDS_DESTINATION_IN_USE, "Desti. project is currently used."},
    {IDS_CLOSE_PROJECT, "Please close this project !"},
    {IDS_WINDOW_NO_RANGE, "Window No. must be between "},
    {IDS_AND, " and "},
    {IDS_RANGE_END, " ! "},
    {IDS_WINDOW_WIDTH_RANGE, "Win. width must be between  "},
    {IDS_WINDOW_HEIGHT_RANGE, "Win. height must be between "},
    {IDS_AND_2, " and "},
    {IDS_RANGE_END_2, " ! "},
    {IDS_TASK_BUTTON_WIDTH_RANGE, "Task Button's width must be between  "},
    {IDS_TASK_BUTTON_HEIGHT_RANGE, "Task Button's height must be between "},
    {IDS_AND_3, " and "},
    {IDS_RANGE_END_3, " ! "},
    {IDS_DELETE_WINDOW, "Do you want to delete window "},
    {IDS_DELETE_WINDOW_END, " ? "},
    {IDS_STRING_LENGTH_RANGE, "This string's length must be between 8 ~ "},
    {IDS_PIXELS, " pixels!"},
    {IDS_STATION_NUMBER, ": PLC station number not in correct limitation !"},
    {IDS_COMPILE_SUCCESS, "Compilation is successful."},
    {IDS_AUX_TYPE_UNDEFINED, "Aux type undefined !"},
};

// An entry added out of order stops the build here; otherwise the binary search could miss ids
// that are in the table. Equal neighbours pass this check, and the lookup would then find the
// first of them.
static_assert(std::is_sorted(std::begin(kEntries), std::end(kEntries),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

}  // namespace

// Gives null for an id that is not in the table, so callers must test the result before using it
// as text.
LPCSTR MessageString(UINT id) {
    auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), id,
                               [](const Entry& e, UINT key) { return e.id < key; });
    // lower_bound stops at the first id not less than the key, which need not be the key itself.
    // With ids 10, 20 and 30, key 20 stops at 20 and matches, key 25 stops at 30 and gives null,
    // and key 40 reaches the end, which must be tested before the entry is read.
    return it != std::end(kEntries) && it->id == id ? it->text : nullptr;
}

}  // namespace hmi::messages
