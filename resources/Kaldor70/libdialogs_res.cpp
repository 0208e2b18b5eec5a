/*
 * Holds the layouts of the library, bitmap import, grid, multi-copy, print, pattern and save
 * dialogs, plus a few strings they can look up by number. Each layout is a constant table followed
 * by a registration object that receives it during static initialisation. The order of that step
 * between source files is unspecified, so static constructors elsewhere cannot count on these
 * entries. Nothing here is visible by name outside, so if the code is put in a static library the
 * linker may leave it out. Repeated cells come from macros that number ids from a common first
 * value.
 */
#include "editor/libdialogs/libdialogids.h"
#include "platform/ui/dialogtemplate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/styles.h"

namespace {
using hmi::ui::CtlKind;
using hmi::ui::DlgItem;
using hmi::ui::IDC_STATIC;

// BS_PUSHBUTTON is zero, so a tab stop alone describes an ordinary push button.
constexpr DWORD kPush = WS_TABSTOP;
// A drop-down list accepts only its own entries, with no free typing. The tables hold no entries,
// so these boxes have to be filled at run time.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// ES_AUTOHSCROLL lets the text grow past the visible width, so the width of a field is no limit on
// its length.
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The box changes its own mark on a click; a handler reads the new state instead of setting it.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// The numbers are the lookup keys, so they have to match those used by callers. The space after
// "State" is part of the string.
const hmi::ui::StringEntry kStrings[] = {
    {10003, "Close"},
    {10206, "Finished"},
    {23134, "State "},
};
// No count or end row is passed, so the length has to come from the array type; a plain pointer
// would lose it. The same holds for the dialog tables.
const hmi::ui::StringTableRegistration kLibStrings(kStrings);

// The id is the first cell id plus k, so a handler gets the cell index back by subtraction. That
// needs the ids after IDC_LIB_CELL_FIRST to stay free for the highest k used, which is 7.
#define CELL(k, x, y, w, h) {CtlKind::Custom, IDC_LIB_CELL_FIRST + (k), nullptr, x, y, w, h, WS_BORDER}
// Uses the same k as the CELL it belongs to, but counts from its own first id. The height is fixed
// at 8 units, one line of text.
#define CELL_TEXT(k, x, y, w) {CtlKind::Static, IDC_LIB_CELL_TEXT_FIRST + (k), "", x, y, w, 8, 0}
// #s turns the argument into the button's label, so STATE_BUTTON(3, ...) gives the label "3" and
// the id first + 3. Pass a plain number: a named constant would show its name as the label.
#define STATE_BUTTON(s, x, y) {CtlKind::Button, IDC_LIB_STATE_BUTTON_FIRST + (s), #s, x, y, 14, 12, kPush}

// Column k shows one bitmap at x = 72 + 74 * k, so k = 2 gives 220. Its cell, name, state count,
// compressed mark and image size all use that x and an id of their own first value plus k, so a
// fifth column would need a free id in all five ranges. Buttons exist for states 0 to 5. The
// scroll bar has its own id, not the IDC_LIB_SCROLL of the other two libraries.
const DlgItem kBitmapLibrary[] = {
    {CtlKind::Static, IDC_STATIC, "Bitmap library  :", 7, 9, 60, 8, 0},
    {CtlKind::ComboBox, IDC_LIB_BITMAP_LIST, nullptr, 70, 7, 100, 120, kList},
    {CtlKind::Static, IDC_STATIC, "State  :", 180, 9, 30, 8, 0},
    {CtlKind::ComboBox, IDC_LIB_STATE, nullptr, 212, 7, 36, 120, kList},
    STATE_BUTTON(0, 256, 7), STATE_BUTTON(1, 272, 7), STATE_BUTTON(2, 288, 7),
    STATE_BUTTON(3, 304, 7), STATE_BUTTON(4, 320, 7), STATE_BUTTON(5, 336, 7),
    {CtlKind::ScrollBar, IDC_LIB_SCROLL_BITMAP, nullptr, 7, 26, 10, 80, SBS_VERT},
    CELL(0, 72, 26, 70, 80), CELL(1, 146, 26, 70, 80), CELL(2, 220, 26, 70, 80), CELL(3, 294, 26, 70, 80),
    {CtlKind::Static, IDC_STATIC, "Bitmap name :", 20, 110, 50, 8, 0},
    CELL_TEXT(0, 72, 110, 70), CELL_TEXT(1, 146, 110, 70), CELL_TEXT(2, 220, 110, 70), CELL_TEXT(3, 294, 110, 70),
    {CtlKind::Static, IDC_STATIC, "Total states :", 20, 122, 50, 8, 0},
    {CtlKind::Static, IDC_LIB_COUNT_FIRST, "0", 72, 122, 70, 8, 0},
    {CtlKind::Static, IDC_LIB_COUNT_FIRST + 1, "0", 146, 122, 70, 8, 0},
    {CtlKind::Static, IDC_LIB_COUNT_FIRST + 2, "0", 220, 122, 70, 8, 0},
    {CtlKind::Static, IDC_LIB_COUNT_FIRST + 3, "0", 294, 122, 70, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Compressed :", 20, 134, 50, 8, 0},
    {CtlKind::Button, IDC_LIB_COMPRESSED_FIRST, "", 72, 133, 12, 10, kCheck},
    {CtlKind::Button, IDC_LIB_COMPRESSED_FIRST + 1, "", 146, 133, 12, 10, kCheck},
    {CtlKind::Button, IDC_LIB_COMPRESSED_FIRST + 2, "", 220, 133, 12, 10, kCheck},
    {CtlKind::Button, IDC_LIB_COMPRESSED_FIRST + 3, "", 294, 133, 12, 10, kCheck},
    {CtlKind::Static, IDC_STATIC, "Image size :", 20, 146, 50, 8, 0},
    {CtlKind::Static, IDC_LIB_IMAGE_SIZE_FIRST, "0", 72, 146, 70, 8, 0},
    {CtlKind::Static, IDC_LIB_IMAGE_SIZE_FIRST + 1, "0", 146, 146, 70, 8, 0},
    {CtlKind::Static, IDC_LIB_IMAGE_SIZE_FIRST + 2, "0", 220, 146, 70, 8, 0},
    {CtlKind::Static, IDC_LIB_IMAGE_SIZE_FIRST + 3, "0", 294, 146, 70, 8, 0},
    {CtlKind::Button, IDC_LIB_SELECT, "Select Lib. ...", 7, 164, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_NEW, "New Lib. ...", 70, 164, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_UNATTACH, "Unattach Lib.", 133, 164, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_ADD_BITMAP, "Add Bitmap ...", 7, 182, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_DELETE_BITMAP, "Delete Bitmap", 70, 182, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_EXPORT_BITMAP, "Export ...", 133, 182, 60, 14, kPush},
    {CtlKind::Static, IDC_STATIC, "Background :", 200, 166, 44, 8, 0},
    {CtlKind::Custom, IDC_BITMAP_BACK_BOX, nullptr, 245, 164, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_BITMAP_BACK_ARROW, "v", 276, 164, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Frame :", 292, 166, 26, 8, 0},
    {CtlKind::Custom, IDC_BITMAP_FRAME_BOX, nullptr, 319, 164, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_BITMAP_FRAME_ARROW, "v", 350, 164, 10, 12, kPush},
    {CtlKind::Button, IDOK, "OK", 250, 182, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 310, 182, 50, 14, kPush},
};
// The height follows from the lowest buttons, 182 + 14 + 7 = 203.
const hmi::ui::DialogTemplateRegistration kBitmapLibraryDlg("IDD_BITMAP_LIBRARY", IDD_BITMAP_LIBRARY,
                                                            "Bitmap Library", 372, 203, kBitmapLibrary);

// Cell k sits at x = 7 + 74 * (k % 4) and y = 40 + 74 * (k / 4), so k = 5 gives 81, 114, with its
// name 62 units lower. State buttons 0 to 17 step by 16, the last at 7 + 16 * 17 = 279. The scroll
// bar runs from 40 to 184, where the second row of names ends. Unattach uses
// IDC_LIB_UNATTACH_SHAPE here, while the bitmap and group dialogs use IDC_LIB_UNATTACH.
const DlgItem kShapeLibrary[] = {
    {CtlKind::Static, IDC_STATIC, "Shape library  :", 7, 9, 60, 8, 0},
    {CtlKind::ComboBox, IDC_LIB_SHAPE_LIST, nullptr, 70, 7, 100, 120, kList},
    {CtlKind::Static, IDC_STATIC, "State :", 180, 9, 30, 8, 0},
    {CtlKind::ComboBox, IDC_LIB_STATE, nullptr, 212, 7, 36, 120, kList},
    STATE_BUTTON(0, 7, 24), STATE_BUTTON(1, 23, 24), STATE_BUTTON(2, 39, 24), STATE_BUTTON(3, 55, 24),
    STATE_BUTTON(4, 71, 24), STATE_BUTTON(5, 87, 24), STATE_BUTTON(6, 103, 24), STATE_BUTTON(7, 119, 24),
    STATE_BUTTON(8, 135, 24), STATE_BUTTON(9, 151, 24), STATE_BUTTON(10, 167, 24), STATE_BUTTON(11, 183, 24),
    STATE_BUTTON(12, 199, 24), STATE_BUTTON(13, 215, 24), STATE_BUTTON(14, 231, 24), STATE_BUTTON(15, 247, 24),
    STATE_BUTTON(16, 263, 24), STATE_BUTTON(17, 279, 24),
    CELL(0, 7, 40, 70, 60), CELL(1, 81, 40, 70, 60), CELL(2, 155, 40, 70, 60), CELL(3, 229, 40, 70, 60),
    CELL_TEXT(0, 7, 102, 70), CELL_TEXT(1, 81, 102, 70), CELL_TEXT(2, 155, 102, 70), CELL_TEXT(3, 229, 102, 70),
    CELL(4, 7, 114, 70, 60), CELL(5, 81, 114, 70, 60), CELL(6, 155, 114, 70, 60), CELL(7, 229, 114, 70, 60),
    CELL_TEXT(4, 7, 176, 70), CELL_TEXT(5, 81, 176, 70), CELL_TEXT(6, 155, 176, 70), CELL_TEXT(7, 229, 176, 70),
    {CtlKind::ScrollBar, IDC_LIB_SCROLL, nullptr, 303, 40, 10, 144, SBS_VERT},
    {CtlKind::Button, IDC_LIB_SELECT, "Select Lib. ...", 320, 40, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_NEW, "New Lib. ...", 320, 58, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_UNATTACH_SHAPE, "Unattach Lib.", 320, 76, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_DELETE_SHAPE, "Delete Shape", 320, 100, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_PLACE, "Place ...", 320, 118, 60, 14, kPush},
    {CtlKind::Button, IDOK, "OK", 320, 152, 60, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "CANCEL", 320, 170, 60, 14, kPush},
    {CtlKind::Static, IDC_STATIC, "Background :", 7, 192, 44, 8, 0},
    {CtlKind::Custom, IDC_SHAPE_BACK_BOX, nullptr, 52, 190, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_SHAPE_BACK_ARROW, "v", 83, 190, 10, 12, kPush},
    {CtlKind::Static, IDC_STATIC, "Frame :", 104, 192, 26, 8, 0},
    {CtlKind::Custom, IDC_SHAPE_FRAME_BOX, nullptr, 131, 190, 30, 12, WS_BORDER},
    {CtlKind::Button, IDC_SHAPE_FRAME_ARROW, "v", 162, 190, 10, 12, kPush},
};
// The right-hand buttons end at 380, which leaves a 7-unit margin in 387.
const hmi::ui::DialogTemplateRegistration kShapeLibraryDlg("IDD_SHAPE_LIBRARY", IDD_SHAPE_LIBRARY, "Shape Library",
                                                           387, 208, kShapeLibrary);

// The grid is that of the shape library moved up by 12 units, so cell 5 is at 81, 102. The shape
// and bitmap combos reuse the ids of the other two dialogs' main lists, but here they stand under
// "Including library". Code shared by the dialogs therefore cannot infer from the id alone which
// role a list has. Close is the only standard button, so there is no OK path to commit anything.
const DlgItem kGroupLibrary[] = {
    {CtlKind::Static, IDC_STATIC, "Library  name :", 7, 9, 60, 8, 0},
    {CtlKind::ComboBox, IDC_LIB_GROUP_LIST, nullptr, 70, 7, 100, 120, kList},
    {CtlKind::Static, IDC_STATIC, "Including library", 180, 2, 120, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Shape :", 180, 12, 26, 8, 0},
    {CtlKind::ComboBox, IDC_LIB_SHAPE_LIST, nullptr, 206, 10, 70, 120, kList},
    {CtlKind::Static, IDC_STATIC, "Bitmap :", 282, 12, 28, 8, 0},
    {CtlKind::ComboBox, IDC_LIB_BITMAP_LIST, nullptr, 310, 10, 70, 120, kList},
    CELL(0, 7, 28, 70, 60), CELL(1, 81, 28, 70, 60), CELL(2, 155, 28, 70, 60), CELL(3, 229, 28, 70, 60),
    CELL_TEXT(0, 7, 90, 70), CELL_TEXT(1, 81, 90, 70), CELL_TEXT(2, 155, 90, 70), CELL_TEXT(3, 229, 90, 70),
    CELL(4, 7, 102, 70, 60), CELL(5, 81, 102, 70, 60), CELL(6, 155, 102, 70, 60), CELL(7, 229, 102, 70, 60),
    CELL_TEXT(4, 7, 164, 70), CELL_TEXT(5, 81, 164, 70), CELL_TEXT(6, 155, 164, 70), CELL_TEXT(7, 229, 164, 70),
    {CtlKind::ScrollBar, IDC_LIB_SCROLL, nullptr, 303, 28, 10, 144, SBS_VERT},
    {CtlKind::Button, IDC_LIB_SELECT, "Select Lib. ...", 320, 28, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_NEW, "New Lib. ...", 320, 46, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_UNATTACH, "Unattach Lib.", 320, 64, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_DELETE_GROUP, "Delete", 320, 88, 60, 14, kPush},
    {CtlKind::Button, IDC_LIB_PLACE, "Place ...", 320, 106, 60, 14, kPush},
    {CtlKind::Button, IDCANCEL, "Close", 320, 158, 60, 14, kPush},
};
// Grid, scroll bar and Close button all end at 172, and 7 more gives 179.
const hmi::ui::DialogTemplateRegistration kGroupLibraryDlg("IDD_GROUP_LIBRARY", IDD_GROUP_LIBRARY, "Group Library",
                                                           387, 179, kGroupLibrary);

// The table sets no length limit and no character filter on the name.
const DlgItem kNewLibrary[] = {
    {CtlKind::Static, IDC_STATIC, "Library name  :", 7, 9, 56, 8, 0},
    {CtlKind::Edit, IDC_NEW_LIBRARY_NAME, nullptr, 66, 7, 90, 12, kEdit},
    {CtlKind::Button, IDOK, "OK", 50, 28, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 106, 28, 50, 14, kPush},
};
// The edit and the Cancel button share the right edge 156, which gives 163 with the margin.
const hmi::ui::DialogTemplateRegistration kNewLibraryDlg("IDD_NEW_LIBRARY", IDD_NEW_LIBRARY, "New Library", 163, 49,
                                                         kNewLibrary);

// IDOK is captioned "Next ", so accepting this dialog reads as a step forward. ES_NUMBER on the
// state count stops typed letters but gives no upper bound and permits an empty field.
const DlgItem kImportBitmap[] = {
    {CtlKind::Static, IDC_STATIC, "Bitmap No. :", 7, 9, 50, 8, 0},
    {CtlKind::ComboBox, IDC_IMPORT_NUMBER, nullptr, 60, 7, 40, 120, kList},
    {CtlKind::Static, IDC_STATIC, "Bitmap name :", 7, 25, 50, 8, 0},
    {CtlKind::Edit, IDC_IMPORT_NAME, nullptr, 60, 23, 60, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Total states :", 7, 41, 50, 8, 0},
    {CtlKind::Edit, IDC_IMPORT_STATES, nullptr, 60, 39, 30, 12, kEdit | ES_NUMBER},
    {CtlKind::Button, IDOK, "Next ", 40, 58, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 96, 58, 50, 14, kPush},
};
// The size is 96 + 50 + 7 = 153 by 58 + 14 + 7 = 79.
const hmi::ui::DialogTemplateRegistration kImportBitmapDlg("IDD_IMPORT_BITMAP", IDD_IMPORT_BITMAP, "Import Bitmap",
                                                           153, 79, kImportBitmap);

// Back has its own id, so it can be told from Cancel, which also leaves the dialog by a button
// other than Next. The figures for width, height, size, colors and the three color parts are
// Static items, so they are output only. The path is an Edit, so it can be typed as well as
// browsed for.
const DlgItem kGetBitmap[] = {
    {CtlKind::Static, IDC_STATIC, "Bitmap file", 7, 7, 60, 8, 0},
    {CtlKind::Edit, IDC_GETBMP_PATH, nullptr, 7, 17, 200, 12, kEdit},
    {CtlKind::Button, IDC_GETBMP_BROWSE, "Browse ...", 212, 16, 50, 14, kPush},
    {CtlKind::Static, IDC_GETBMP_GROUP, "Source bitmap", 7, 36, 255, 8, 0},
    {CtlKind::Static, IDC_GETBMP_PREVIEW, "", 7, 48, 120, 90, WS_BORDER},
    {CtlKind::Static, IDC_STATIC, "Width", 135, 48, 30, 8, 0},
    {CtlKind::Static, IDC_GETBMP_WIDTH, " ", 170, 48, 60, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Height", 135, 60, 30, 8, 0},
    {CtlKind::Static, IDC_GETBMP_HEIGHT, " ", 170, 60, 60, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Size", 135, 72, 30, 8, 0},
    {CtlKind::Static, IDC_GETBMP_SIZE, " ", 170, 72, 60, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Colors", 135, 84, 30, 8, 0},
    {CtlKind::Static, IDC_GETBMP_COLORS, " ", 170, 84, 60, 8, 0},
    {CtlKind::Button, IDC_GETBMP_TRANSPARENT, "Transparent", 135, 100, 60, 10, kCheck},
    {CtlKind::Static, IDC_GETBMP_RED, "0", 135, 114, 20, 8, 0},
    {CtlKind::Static, IDC_GETBMP_GREEN, "0", 160, 114, 20, 8, 0},
    {CtlKind::Static, IDC_GETBMP_BLUE, "0", 185, 114, 20, 8, 0},
    {CtlKind::Custom, IDC_GETBMP_SWATCH, nullptr, 212, 112, 20, 12, WS_BORDER},
    {CtlKind::Button, IDC_GETBMP_BACK, "Back", 100, 146, 50, 14, kPush},
    {CtlKind::Button, IDOK, "Next", 156, 146, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 212, 146, 50, 14, kPush},
};
// Cancel ends at 262 and 160, which with the margins gives 269 by 167.
const hmi::ui::DialogTemplateRegistration kGetBitmapDlg("IDD_GET_BITMAP", IDD_GET_BITMAP, "Get Bitmap Graphics", 269,
                                                        167, kGetBitmap);

// UDS_AUTOBUDDY ties a spin control to the control created just before it, so each Spin row has to
// stay directly after its Edit. UDS_SETBUDDYINT then writes the value into that edit. The limits
// 3-60 appear in the captions alone; the styles set no range, so it has to be applied at run time.
const DlgItem kGridSnap[] = {
    {CtlKind::Static, IDC_STATIC, "X (3-60)", 7, 9, 36, 8, 0},
    {CtlKind::Edit, IDC_GRID_X, nullptr, 46, 7, 30, 12, kEdit | ES_NUMBER},
    {CtlKind::Spin, IDC_GRID_X_SPIN, nullptr, 76, 7, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Static, IDC_STATIC, "Y (3-60)", 7, 25, 36, 8, 0},
    {CtlKind::Edit, IDC_GRID_Y, nullptr, 46, 23, 30, 12, kEdit | ES_NUMBER},
    {CtlKind::Spin, IDC_GRID_Y_SPIN, nullptr, 76, 23, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY},
    {CtlKind::Button, IDC_GRID_DISPLAY, "Display", 100, 7, 50, 10, kCheck},
    {CtlKind::Button, IDC_GRID_SNAP, "Snap", 100, 21, 50, 10, kCheck},
    {CtlKind::Button, IDC_GRID_FIX, "Fix objects", 100, 35, 60, 10, kCheck},
    {CtlKind::Button, IDOK, "OK", 50, 54, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 106, 54, 50, 14, kPush},
};
// The buttons end at 156 and 68, hence 163 by 75.
const hmi::ui::DialogTemplateRegistration kGridSnapDlg("IDD_GRID_SNAP", IDD_GRID_SNAP, "Grid/Snap Settings", 163, 75,
                                                       kGridSnap);

// Takes the whole id, not an offset as CELL does. Place it directly after the Edit it serves,
// since the buddy is found by order.
#define SPIN(id, x, y) {CtlKind::Spin, id, nullptr, x, y, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY}
// There are two separate radio sets. WS_GROUP on Pitch opens the first, WS_GROUP on RGT ends it
// and opens the second, and WS_GROUP on the X edit closes that. Without the one on RGT, choosing
// BTM would clear Pitch or Interval.
const DlgItem kMultiCopy[] = {
    {CtlKind::Button, IDC_MCOPY_PITCH, "Pitch", 14, 10, 50, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_MCOPY_INTERVAL, "Interval", 70, 10, 50, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_MCOPY_RGT, "RGT", 130, 10, 36, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_MCOPY_BTM, "BTM", 170, 10, 36, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Static, IDC_STATIC, "X distance :", 14, 30, 50, 8, 0},
    {CtlKind::Edit, IDC_MCOPY_X, nullptr, 66, 28, 30, 12, kEdit | ES_NUMBER | WS_GROUP},
    SPIN(IDC_MCOPY_X_SPIN, 96, 28),
    {CtlKind::Static, IDC_STATIC, "Y Distance :", 112, 30, 50, 8, 0},
    {CtlKind::Edit, IDC_MCOPY_Y, nullptr, 164, 28, 30, 12, kEdit | ES_NUMBER},
    SPIN(IDC_MCOPY_Y_SPIN, 194, 28),
    {CtlKind::Static, IDC_STATIC, "Quantity X  :", 14, 48, 50, 8, 0},
    {CtlKind::Edit, IDC_MCOPY_QX, nullptr, 66, 46, 30, 12, kEdit | ES_NUMBER},
    SPIN(IDC_MCOPY_QX_SPIN, 96, 46),
    {CtlKind::Static, IDC_STATIC, "Quantity Y :", 112, 48, 50, 8, 0},
    {CtlKind::Edit, IDC_MCOPY_QY, nullptr, 164, 46, 30, 12, kEdit | ES_NUMBER},
    SPIN(IDC_MCOPY_QY_SPIN, 194, 46),
    {CtlKind::Static, IDC_STATIC, "Adjust distance :", 14, 66, 60, 8, 0},
    {CtlKind::ComboBox, IDC_MCOPY_ADJUST, nullptr, 76, 64, 40, 120, kList},
    {CtlKind::Button, IDOK, "OK", 60, 86, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 116, 86, 50, 14, kPush},
};
// The margin is 14 at the sides: the right-hand spin controls end at 204, and 204 + 14 = 218.
const hmi::ui::DialogTemplateRegistration kMultiCopyDlg("IDD_MULTI_COPY", IDD_MULTI_COPY, "Multi. Copy", 218, 107,
                                                        kMultiCopy);

// The six choices have consecutive ids, so id minus IDC_PRINT_MODE_FIRST is a mode from 0 to 5,
// and reordering them changes what a number means. Row i is at y = 7 + 14 * i. In the captions
// "&&" shows as a single ampersand; a lone one would mark an access key.
const DlgItem kPrintAttributes[] = {
    {CtlKind::Button, IDC_PRINT_MODE_FIRST, "Print Text && Meter && Trend", 7, 7, 300, 10,
     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {CtlKind::Button, IDC_PRINT_MODE_FIRST + 1,
     "Print Text && Meter && Trend && All Shape but not including Pattern", 7, 21, 300, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_PRINT_MODE_FIRST + 2, "Print Text && Meter && Trend && All Bitmap", 7, 35, 300, 10,
     BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_PRINT_MODE_FIRST + 3,
     "Print Text && Meter && Trend && All Bitmap &&  All Shape but not including Pattern", 7, 49, 300, 10,
     BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_PRINT_MODE_FIRST + 4, "Print Text && Meter && Trend && All Bitmap &&  All Shape", 7, 63,
     300, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDC_PRINT_MODE_FIRST + 5, "Next page", 7, 77, 300, 10, BS_AUTORADIOBUTTON},
    {CtlKind::Button, IDOK, "OK", 200, 94, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 256, 94, 50, 14, kPush},
};
// The caption is just "Attributes", so tell this dialog from others by its id.
const hmi::ui::DialogTemplateRegistration kPrintAttributesDlg("IDD_PRINT_ATTRIBUTES", IDD_PRINT_ATTRIBUTES,
                                                              "Attributes", 313, 115, kPrintAttributes);

// Lays cells out nine to a row, 24 units wide with a gap of 2. For i = 13 the column is 4 and the
// row 1, which gives x = 111 and y = 33.
#define PATTERN(i) {CtlKind::Custom, IDC_PATTERN_CELL_FIRST + (i), nullptr, \
                    short(7 + ((i) % 9) * 26), short(7 + ((i) / 9) * 26), 24, 24, 0}
// Cells 0 to 26 fill three rows, the last ending at 59 + 24 = 83, just above the buttons at 88. A
// cell 27 would start a fourth row at y = 85 and run into them, so more patterns mean moving the
// buttons and raising the height.
const DlgItem kPatternStyle[] = {
    PATTERN(0), PATTERN(1), PATTERN(2), PATTERN(3), PATTERN(4), PATTERN(5), PATTERN(6), PATTERN(7), PATTERN(8),
    PATTERN(9), PATTERN(10), PATTERN(11), PATTERN(12), PATTERN(13), PATTERN(14), PATTERN(15), PATTERN(16),
    PATTERN(17), PATTERN(18), PATTERN(19), PATTERN(20), PATTERN(21), PATTERN(22), PATTERN(23), PATTERN(24),
    PATTERN(25), PATTERN(26),
    {CtlKind::Button, IDOK, "OK", 130, 88, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 186, 88, 50, 14, kPush},
};
// The width comes from Cancel, 186 + 50 + 7 = 243; the grid itself ends at 239.
const hmi::ui::DialogTemplateRegistration kPatternStyleDlg("IDD_PATTERN_STYLE", IDD_PATTERN_STYLE, "Pattern Style",
                                                           243, 109, kPatternStyle);
// The state number is a Static with its own id, so the program can set it but the user cannot edit
// it. Library and shape number are picked from lists filled at run time.
const DlgItem kSaveToShapeLibrary[] = {
    {CtlKind::Static, IDC_STATIC, "Shape library  :", 7, 9, 56, 8, 0},
    {CtlKind::ComboBox, IDC_SAVE_LIBRARY, nullptr, 66, 7, 90, 120, kList},
    {CtlKind::Static, IDC_STATIC, "Shape no. :", 7, 25, 56, 8, 0},
    {CtlKind::ComboBox, IDC_SAVE_NUMBER, nullptr, 66, 23, 40, 120, kList},
    {CtlKind::Static, IDC_STATIC, "State no. :", 7, 41, 56, 8, 0},
    {CtlKind::Static, IDC_SAVE_STATE, "0", 66, 41, 30, 8, 0},
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 57, 56, 8, 0},
    {CtlKind::Edit, IDC_SAVE_DESCRIPTION, nullptr, 66, 55, 90, 12, kEdit},
    {CtlKind::Static, IDC_SAVE_PREVIEW, "", 164, 7, 100, 80, WS_BORDER},
    {CtlKind::Button, IDOK, "OK", 158, 94, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 214, 94, 50, 14, kPush},
};
// Preview and Cancel share the right edge 264, so moving either affects the width of 271.
const hmi::ui::DialogTemplateRegistration kSaveToShapeLibraryDlg("IDD_SAVE_TO_SHAPE_LIBRARY", IDD_SAVE_TO_SHAPE_LIBRARY,
                                                                 "Save to Library", 271, 115, kSaveToShapeLibrary);

// Shares the description and number ids with the shape version, so common code can serve both, but
// the library list and the preview have ids of their own.
const DlgItem kSaveToGroupLibrary[] = {
    {CtlKind::Static, IDC_STATIC, "Group library  :", 7, 9, 56, 8, 0},
    {CtlKind::ComboBox, IDC_SAVE_GROUP_LIBRARY, nullptr, 66, 7, 90, 120, kList},
    {CtlKind::Static, IDC_STATIC, "Description :", 7, 25, 56, 8, 0},
    {CtlKind::Edit, IDC_SAVE_DESCRIPTION, nullptr, 66, 23, 90, 12, kEdit},
    {CtlKind::Static, IDC_STATIC, "Group No. :", 7, 41, 56, 8, 0},
    {CtlKind::ComboBox, IDC_SAVE_NUMBER, nullptr, 66, 39, 40, 120, kList},
    {CtlKind::Static, IDC_SAVE_GROUP_PREVIEW, "", 164, 7, 100, 80, WS_BORDER},
    {CtlKind::Button, IDOK, "OK", 158, 94, 50, 14, BS_DEFPUSHBUTTON | kPush},
    {CtlKind::Button, IDCANCEL, "Cancel", 214, 94, 50, 14, kPush},
};
// Caption and size match the shape version; the id alone separates the two registrations.
const hmi::ui::DialogTemplateRegistration kSaveToGroupLibraryDlg("IDD_SAVE_TO_GROUP_LIBRARY", IDD_SAVE_TO_GROUP_LIBRARY,
                                                                 "Save to Library", 271, 115, kSaveToGroupLibrary);
}  // namespace
