// The shipped keypad library: read back as the editor reads a group library
// file, its one group holds a function key for every key a numeric input
// takes, each passing its own code and captioned inside its own square.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "editor/libraries/grouplib.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/test/test_env.h"
#include "tools/grouplibs/keypadlibrary.h"

TEST(KeypadLibrary, ReadsBackAsOneGroupOfFunctionKeys) {
    RegisterModelClasses();
    const CString path = CString(hmi::test::MakeTempDir("grouplibs").c_str()) + "/Keypad.glb";
    ASSERT_TRUE(hmi::WriteKeypadLibrary(path));

    CGroupLIB lib;
    ASSERT_EQ(lib.SerializeLibrary(path, 0, 3), 1);
    EXPECT_EQ(lib.GetGroupName(3, 0), "Numeric keypad");
    EXPECT_EQ(lib.GetShapeLibName(3, 0), hmi::kKeypadShapeLibrary);
    EXPECT_TRUE(lib.IsGroupEmpty(3, 1));
    const CRect group = lib.GetGroupRect(3, 0);
    EXPECT_EQ(group.TopLeft(), CPoint(0, 0));

    const CObList& keys = lib.m_groupObjects[3][0];
    ASSERT_EQ(keys.GetCount(), int(std::size(hmi::kNumericKeypad)));
    std::set<BYTE> codes;
    std::vector<CRect> placed;
    int index = 0;
    for (POSITION pos = keys.GetHeadPosition(); pos;) {
        auto* key = dynamic_cast<CPartObject*>(keys.GetNext(pos));
        ASSERT_NE(key, nullptr);
        const hmi::KeypadKeyCap& cap = hmi::kNumericKeypad[index++];
        SCOPED_TRACE(cap.caption);
        EXPECT_EQ(key->m_type, hmi::kFunctionKey);
        EXPECT_EQ(key->m_stateCount, 2);
        EXPECT_EQ(key->m_keyFunction, 1);
        EXPECT_EQ(key->m_keyCode, cap.code);
        EXPECT_EQ(key->m_shapeLib, 0) << "drawn with the included button library";
        EXPECT_TRUE(key->m_hasText);
        const CRect r = key->m_rect;
        EXPECT_TRUE(r.left >= group.left && r.right <= group.right && r.top >= group.top && r.bottom <= group.bottom);
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(key->GetStateText(s, 0), cap.caption);
            // Centred: as much room left of the caption as right of it.
            const CPoint text = key->GetTextPos(s, 0, FALSE);
            const CSize extent = key->GetTextExtent(cap.caption, key->GetFontSize(s));
            EXPECT_LE(std::abs((text.x - r.left) - (r.right + 1 - text.x - extent.cx)), 1) << "state " << s;
            EXPECT_LE(std::abs((text.y - r.top) - (r.bottom + 1 - text.y - extent.cy)), 1) << "state " << s;
        }
        for (const CRect& other : placed) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(&r, &other));
        }
        placed.push_back(r);
        codes.insert(key->m_keyCode);
    }
    EXPECT_EQ(codes, (std::set<BYTE>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-', 13, 28, 29, 31}));
}
