/*
 * Lays out a grid of captioned function keys as one group and saves it as a library file.
 * WriteKeypadLibrary fills slot 0 of a local library through BuildKeypadLibrary, which hands each
 * table entry and its running index to MakeKey for placing and labelling.
 */
#include "tools/grouplibs/keypadlibrary.h"

#include "editor/libraries/grouplib.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"

namespace hmi {

namespace {

constexpr int kKeySide = 40;
constexpr int kKeyPitch = 44;
constexpr int kKeysPerRow = 4;
// The function key action that passes its key code to the active input.
constexpr BYTE kPassKeyCode = 1;
// The 8 x 16 font.
constexpr BYTE kCaptionFont = 1;
constexpr BYTE kCaptionColor = 211;
const RECT kPanelArea = {0, 0, 640, 480};

void MakeKey(CPartObject& key, const KeypadKeyCap& cap, int index) {
    key.m_type = kFunctionKey;
    key.m_stateCount = 2;
    key.m_keyFunction = kPassKeyCode;
    key.m_keyCode = cap.code;
    key.m_shapeNo = 0;
    key.m_fillColor = 127;
    key.m_penColor = 127;
    // Index 6 falls in column 2, row 1: x = 88, y = 44, and the rectangle ends at 127, 83 because
    // its right and bottom edges are inclusive.
    const int x = (index % kKeysPerRow) * kKeyPitch;
    const int y = (index / kKeysPerRow) * kKeyPitch;
    RECT r = {x, y, x + kKeySide - 1, y + kKeySide - 1};
    key.SetObjectRect(r, kPanelArea, FALSE);
    for (int s = 0; s < key.m_stateCount; ++s) {
        key.SetStateText(cap.caption, kCaptionFont, s, 0, kPanelArea, TRUE);
        key.SetTextColor(kCaptionColor, s);
        // Centred on the key, as the editor centres the texts of a part it places.
        const CSize text = key.GetTextExtent(cap.caption, kCaptionFont);
        key.SetTextPos(x + (kKeySide - text.cx) / 2, y + (kKeySide - text.cy) / 2, s, 0);
    }
    key.m_hasText = 1;
}

}  // namespace

void BuildKeypadLibrary(CGroupLIB& lib, BYTE l) {
    lib.ClearLibrary(l);
    lib.SetShapeLibName(kKeypadShapeLibrary, l, 0);
    lib.SetGroupName("Numeric keypad", l, 0);
    // Sixteen caps give 4 rows and a group from 0 to 171 both ways (3 * 44 + 39). The division
    // rounds down, so a cap count that is no multiple of four would put the last keys outside the
    // group.
    constexpr int kRows = int(std::size(kNumericKeypad)) / kKeysPerRow;
    const RECT group = {0, 0, (kKeysPerRow - 1) * kKeyPitch + kKeySide - 1, (kRows - 1) * kKeyPitch + kKeySide - 1};
    int index = 0;
    for (const KeypadKeyCap& cap : kNumericKeypad) {
        CPartObject key;
        MakeKey(key, cap, index++);
        lib.AddObject(&key, group, l, 0, 0, CGroupLIB::kNoLibrary);
    }
}

bool WriteKeypadLibrary(const CString& path) {
    CGroupLIB lib;
    BuildKeypadLibrary(lib, 0);
    return lib.SerializeLibrary(path, 1, 0) == 1;
}

}  // namespace hmi
