/*
 * Compiles the used entries of bitmap and shape libraries and checks the bytes written and the
 * reference numbers handed out. A test marks library entries as used, runs the compiler over the
 * library and then asks the numbering object for each state's reference. Marking has to come
 * first, because it selects what is compiled. References are given out during compilation, so an
 * entry that is skipped or refused keeps 0xFFFF.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/compiler/compilelog.h"
#include "editor/compiler/glyphmaker.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/librarycompiler.h"
#include "editor/compiler/librarynumbers.h"
#include "editor/libraries/bitmaplib.h"
#include "editor/libraries/shapelib.h"
#include "editor/model/dib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/pointobject.h"
#include "platform/base/cmemfile.h"
#include "tests/editor/compiler/compilertestsupport.h"
#include "tests/support/bmpbuilder.h"

using compilertest::Bytes;

namespace {

class LibraryCompilerTest : public ::testing::Test {
protected:
    // No text is compiled in these tests, so the glyph maker gets no renderer. Only slot 1 is
    // given a name, which makes it the one attached slot.
    LibraryCompilerTest()
        : glyphs(faces, nullptr, font16, font24), items(itemFile, glyphs, log, 4, false),
          compiler(numbers, items, log, context) {
        names[1] = "Pictures";
    }

    std::array<CString, 4> faces;
    CMemFile font16, font24, itemFile, out;
    CCompileLog log;
    CGlyphMaker glyphs;
    CItemStream items;
    CLibraryNumbers numbers;
    CEditorContext context;
    CLibraryCompiler compiler;
    CLibraryCompiler::SlotNames names;
};

TEST_F(LibraryCompilerTest, UsedBitmapsOfAttachedSlots) {
    CBitmapLIB library;
    library.m_groupBitmaps[1][3].AddTail(compilertest::MakeDib(3, 2));
    library.m_groupBitmaps[1][3].AddTail(compilertest::MakeDib(3, 2));
    CDIB* packed = compilertest::MakeDib(4, 1);
    // This flag selects the run-length form, which is written under a different tag from the plain
    // bitmaps.
    packed->m_compressed = 1;
    library.m_groupBitmaps[1][5].AddTail(packed);
    library.m_groupBitmaps[2][0].AddTail(compilertest::MakeDib(2, 2));  // slot 2 has no name
    // Marking is out of order and repeated on purpose. Numbers follow the position in the library,
    // so bitmap 3 gets 0 and bitmap 5 gets 1, and the second mark on bitmap 3 adds nothing.
    numbers.MarkUsed(CLibraryNumbers::kBitmaps, 1, 5);
    numbers.MarkUsed(CLibraryNumbers::kBitmaps, 1, 3);
    numbers.MarkUsed(CLibraryNumbers::kBitmaps, 1, 3);
    numbers.MarkUsed(CLibraryNumbers::kBitmaps, 2, 0);
    compiler.CompileBitmaps(library, names, out);
    EXPECT_EQ(numbers.GetCount(CLibraryNumbers::kBitmaps), 2);
    EXPECT_EQ(numbers.GetBitmapRef(1, 3, 0), 0);
    EXPECT_EQ(numbers.GetBitmapRef(1, 5, 0), 1);
    EXPECT_EQ(numbers.GetBitmapRef(2, 0, 0), 0xFFFF);
    // Width and height come first, then the rows. Three pixels are followed by one zero byte, so
    // each row takes four bytes.
    const std::vector<BYTE> state = {3, 0, 2, 0, 8, 0, 1, 1, 1, 0, 2, 2, 2, 0};
    std::vector<BYTE> expected = {'B', 'E', 2, 0};
    expected.insert(expected.end(), state.begin(), state.end());
    expected.insert(expected.end(), state.begin(), state.end());
    // The packed group: one row of four equal bytes.
    expected.insert(expected.end(), {'C', '0', 1, 0, 4, 0, 1, 0, 8, 0, 4, 0, 0, 0, 4, 0, 4, 1});
    EXPECT_EQ(Bytes(out), expected);
    EXPECT_EQ(log.GetErrorCount(), 0);
}

// The first state would fit, but a bitmap is written with all its states or not at all. The
// refused one takes no number, so the next bitmap becomes 0.
TEST_F(LibraryCompilerTest, AnOversizedStateRefusesTheWholeBitmap) {
    CBitmapLIB library;
    library.m_groupBitmaps[1][0].AddTail(compilertest::MakeDib(2, 2));
    library.m_groupBitmaps[1][0].AddTail(compilertest::MakeDib(641, 480));
    library.m_groupBitmaps[1][1].AddTail(compilertest::MakeDib(2, 2));
    numbers.MarkUsed(CLibraryNumbers::kBitmaps, 1, 0);
    numbers.MarkUsed(CLibraryNumbers::kBitmaps, 1, 1);
    compiler.CompileBitmaps(library, names, out);
    ASSERT_EQ(log.GetErrorCount(), 1);
    // The state number in the message counts from 0, so 1 means the second state, the one 641
    // pixels wide.
    EXPECT_EQ(log.GetErrors()[0], "Bitmap overange : Library = Pictures,  Bitmap No. =  0, State No. = 1");
    EXPECT_EQ(numbers.GetBitmapRef(1, 0, 0), 0xFFFF);
    EXPECT_EQ(numbers.GetBitmapRef(1, 1, 0), 0);
    const std::vector<BYTE> bytes = Bytes(out);
    ASSERT_FALSE(bytes.empty());
    // The record has 4 bytes of tag and count, 6 of state header and two rows of two bytes. A row
    // of two pixels needs no fill byte.
    EXPECT_EQ(bytes.size(), 4u + 6 + 4);  // only the second bitmap's record
}

TEST_F(LibraryCompilerTest, ShapeStatesAndTheirVertexItems) {
    CShapeLIB library;
    // The rectangle includes its last column and row, so 100 to 139 is a width of 40 and 50 to 79
    // a height of 30.
    library.SetStateRect(CRect(100, 50, 139, 79), 1, 2, 0);
    auto polygon = std::unique_ptr<CDrawObject>(compilertest::MakeDrawing(hmi::kPolygon, CRect(110, 60, 130, 70)));
    // The vertices are not part of the shape's bytes; they go to the item stream as one item,
    // which is why the stream's count is checked too.
    polygon->m_points.AddTail(new CPointObject(110, 60));
    polygon->m_points.AddTail(new CPointObject(130, 70));
    ASSERT_TRUE(library.AddObjectToState(polygon.get(), 1, 2, 0));
    numbers.MarkUsed(CLibraryNumbers::kShapes, 1, 2);
    compiler.CompileShapes(library, names, out);
    EXPECT_EQ(numbers.GetShapeRef(1, 2, 0), 0);
    // The object's corners are relative to the state's rectangle: (110, 60) becomes (10, 10) and
    // (130, 70) becomes (30, 20).
    const std::vector<BYTE> expected = {'S', 'E', 1, 0, 40, 0, 30, 0, 1, 0,
                                        10, 0, 10, 0, 30, 0, 20, 0, 5, 134, 0xFF, 211, 1, 211, 0, 0};
    EXPECT_EQ(Bytes(out), expected);
    EXPECT_EQ(items.GetCount(), 1);
}

}  // namespace
