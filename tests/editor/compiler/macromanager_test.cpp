// The macro list, the stored macro record and the object file's "ME" section.
#include <gtest/gtest.h>

#include "editor/compiler/macromanager.h"
#include "editor/compiler/macroobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "tests/editor/compiler/compilertestsupport.h"

namespace {

using compilertest::MakeMacro;

// Follows macros from the document's list into the object file's section, through the archive and
// through the manager's records. MacroList owns the macros a test adds and deletes whatever is
// still in it at the end, including objects put there by ApplyToDocument. WriteMacroSection goes
// straight from list to file, while CreateRecords, the record edits and ApplyToDocument form a
// separate path back to the list. Contents reads a finished file back for byte comparison.
struct MacroList : CObList {
    ~MacroList() {
        while (!IsEmpty()) delete RemoveHead();
    }
};

// Rewinds first because writing leaves the position at the end, and reading leaves it there again,
// so a later load from the same file needs its own rewind. An empty file skips the read and gives
// an empty vector.
std::vector<BYTE> Contents(CMemFile& file) {
    std::vector<BYTE> out(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty()) file.Read(out.data(), UINT(out.size()));
    return out;
}

}  // namespace

// The list mixes a macro that compiles, one that uses an undeclared x, and one not marked for
// download.
TEST(MacroSection, OneFailingMacroLeavesNoGapAndIsReported) {
    MacroList list;
    list.AddTail(MakeMacro(7, 1, "good", "Macro_Command m()\r\nEnd Macro_Command\r\n"));
    list.AddTail(MakeMacro(8, 1, "bad", "Macro_Command m()\r\nx = 1\r\nEnd Macro_Command\r\n"));
    list.AddTail(MakeMacro(9, 0, "idle", "Macro_Command m()\r\nEnd Macro_Command\r\n"));
    CMacroManager manager;
    CMemFile file;
    EXPECT_EQ(manager.WriteMacroSection(list, file), 1);
    // Four bytes of tag and count, a 16-byte header and three 16-byte instructions. The count of 1
    // and the absence of bytes for macro 8 show that a failed compile adds nothing to the section.
    const std::vector<BYTE> expected = {
        'M', 'E', 1, 0,                                   // tag, macros written
        7, 0, 0, 0, 0x00, 0x08, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0,  // id, globals, 0x0800, pool, count, entry
        1, 0, 0, 0, 8, 0, 1, 4, 0, 0, 0, 0, 1, 0, 4, 4,   // enter frame of 8
        0, 0, 0, 0, 4, 0, 2, 4, 0, 0, 0, 0, 2, 0, 4, 4,   // leave frame
        31, 0, 0, 0, 0, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0,  // end
    };
    EXPECT_EQ(Contents(file), expected);
    EXPECT_EQ(manager.m_failedIds[0], 8);
    EXPECT_EQ(manager.m_failedNames[0], "bad");
    // -1 ends the list of failures, so the macro that was merely not downloaded is not counted as
    // failed.
    EXPECT_EQ(manager.m_failedIds[1], -1);
    // Writing the section leaves no records behind in the manager.
    EXPECT_EQ(manager.GetRecordCount(), 0);
}

// Only a download value of exactly 1 selects a macro; 2 counts as not downloaded. With nothing
// selected, even the tag and count are left out.
TEST(MacroSection, NothingWhenNoMacroIsDownloaded) {
    MacroList list;
    list.AddTail(MakeMacro(1, 0, "a", "Macro_Command m()\r\nEnd Macro_Command\r\n"));
    list.AddTail(MakeMacro(2, 2, "b", "Macro_Command m()\r\nEnd Macro_Command\r\n"));
    CMacroManager manager;
    CMemFile file;
    EXPECT_EQ(manager.WriteMacroSection(list, file), 0);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(MacroSection, PoolFollowsTheHeader) {
    MacroList list;
    list.AddTail(MakeMacro(3, 1, "w", "int a = 5\nMacro_Command main()\na = a + 1\nEnd Macro_Command\n"));
    CMacroManager manager;
    CMemFile file;
    ASSERT_EQ(manager.WriteMacroSection(list, file), 1);
    const auto bytes = Contents(file);
    // Tag and count, header, a pool of two ints, then seven instructions. The header starts at
    // byte 4 and the pool at 4 + 16 = 20.
    ASSERT_EQ(bytes.size(), 4u + 16 + 8 + 7 * 16);
    EXPECT_EQ(bytes[6], 4);   // global size
    EXPECT_EQ(bytes[10], 8);  // pool length
    EXPECT_EQ(bytes[12], 7);  // instructions
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 20, bytes.begin() + 28), (std::vector<BYTE>{5, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(MacroObject, ArchiveRecordRoundTrips) {
    RegisterCompilerClasses();
    CMacroObject out;
    // A nonzero value here shows that the field is not written through: the record still starts
    // with four zero bytes.
    out.m_reserved = 77;
    out.m_id = 0x1234;
    out.m_downloaded = 1;
    out.m_name = "pump";
    out.m_source = "Macro_Command m()\r\nEnd Macro_Command\r\n";
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        out.Serialize(ar);
        // Closing flushes the archive's buffer, so the file is complete before it is read back.
        ar.Close();
    }
    const auto bytes = Contents(file);
    ASSERT_GE(bytes.size(), 15u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 15),
              (std::vector<BYTE>{0, 0, 0, 0, 0x34, 0x12, 1, 0, 0, 0, 4, 'p', 'u', 'm', 'p'}));
    file.SeekToBegin();
    CMacroObject in;
    {
        CArchive ar(&file, CArchive::load);
        in.Serialize(ar);
    }
    EXPECT_EQ(in.m_id, 0x1234);
    EXPECT_EQ(in.m_downloaded, 1);
    EXPECT_EQ(in.m_name, "pump");
    EXPECT_EQ(in.m_source, out.m_source);
}

TEST(MacroManager, RecordsFromAndBackToTheDocument) {
    MacroList list;
    list.AddTail(MakeMacro(1, 1, "First", "a"));
    list.AddTail(MakeMacro(2, 5, "second", "b"));
    CMacroManager manager;
    manager.CreateRecords(CMacroManager::CopyDocumentMacros(list));
    ASSERT_EQ(manager.GetRecordCount(), 2);
    // A download value other than 1, here 5, becomes 0 in the record.
    EXPECT_EQ(manager.GetRecord(1)->m_downloaded, 0);
    EXPECT_EQ(manager.FindByName("first"), manager.GetRecord(0));
    EXPECT_EQ(manager.FindByName("third"), nullptr);
    EXPECT_FALSE(manager.AddRecord(nullptr));
    auto extra = std::make_unique<MacroRecord>();
    extra->m_name = "third";
    // Wider than 16 bits on purpose: the document's macro keeps the low word, so 0x10003 comes
    // back as 3.
    extra->m_id = 0x10003;
    EXPECT_TRUE(manager.AddRecord(std::move(extra)));
    // Deleting ignores case just as finding does, and an unknown name changes nothing.
    manager.DeleteByName("SECOND");
    manager.DeleteByName("none");
    // The list is brought in line with the records: "second" disappears, "third" is added at the
    // end and the order is kept.
    manager.ApplyToDocument(list);
    ASSERT_EQ(list.GetCount(), 2);
    const auto* first = static_cast<CMacroObject*>(list.GetHead());
    const auto* third = static_cast<CMacroObject*>(list.GetTail());
    EXPECT_EQ(first->m_name, "First");
    EXPECT_EQ(first->m_downloaded, 1);
    EXPECT_EQ(third->m_name, "third");
    EXPECT_EQ(third->m_id, 3);
}
