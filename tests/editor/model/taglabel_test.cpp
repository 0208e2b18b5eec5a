// Tag and label records, their lists and the library files that hold them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/labelobject.h"
#include "editor/model/modelclasses.h"
#include "editor/model/namedrecords.h"
#include "editor/model/recordlibrary.h"
#include "editor/model/tagobject.h"
#include "object_records.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/test/runtime_classes.h"
#include "platform/test/test_env.h"

using objtest::Bytes;

namespace {

// The classes are registered first because loading creates objects from the class names in the
// archive. A CObList holds bare pointers and does not delete what they point to, so TearDown frees
// the records; lists local to a test must be passed to DeleteRecords by that test.
class TagLabelTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterModelClasses(); }
    void TearDown() override {
        hmi::DeleteRecords(tags);
        hmi::DeleteRecords(labels);
    }
    CObList tags;
    CObList labels;
};

// Returns the bytes of a stored list, which the tests compare with hand-built ones or feed back to
// LoadList. Storing needs no expected class, hence the null.
std::vector<BYTE> StoreList(CObList& list) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        hmi::SerializeRecords(list, ar, nullptr);
        // The archive buffers its output. Without closing it first, the length and the bytes read
        // below could miss the end of the data.
        ar.Close();
    }
    std::vector<BYTE> bytes(size_t(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Loads into `list`; the archive's cause, or 0 when it read.
int LoadList(CObList& list, std::vector<BYTE> bytes, const CRuntimeClass* cls) {
    // The file works on the memory of bytes, which is why the parameter is a copy: it is writable,
    // outlives the archive and leaves the caller's data alone.
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        hmi::SerializeRecords(list, ar, cls);
    } catch (CException* e) {
        // Exceptions arrive by pointer and the catcher has to delete them, so the cause is copied
        // out before Delete. -1 marks an exception of another kind and cannot be mistaken for a
        // successful load.
        auto* archive = dynamic_cast<CArchiveException*>(e);
        int cause = archive ? archive->m_cause : -1;
        e->Delete();
        return cause;
    }
    return 0;
}

// Collects the names in list order. An object that is not a tag is taken to be a label without a
// check, so lists passed here may hold just these two types.
std::vector<std::string> Names(const CObList& list) {
    std::vector<std::string> names;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CObject* o = list.GetNext(pos);
        if (auto* tag = dynamic_cast<const CTagObject*>(o)) names.emplace_back(tag->m_name);
        else names.emplace_back(static_cast<const CLabelObject*>(o)->m_name);
    }
    return names;
}

TEST_F(TagLabelTest, ClassNamesResolve) { EXPECT_TRUE(hmi::test::ClassesResolve({"CTagObject", "CLabelObject"})); }

TEST_F(TagLabelTest, TagListBytes) {
    tags.AddTail(new CTagObject("Motor", CTagObject::kWordMode, 8, "100"));
    tags.AddTail(new CTagObject("Lamp", CTagObject::kBitMode, 0, "7"));
    Bytes want;
    // The count comes first, then 0xFFFF announces a class not seen before, followed by its schema
    // 1, the length 10 of its name and the name itself. The fields of a tag follow in the order
    // name, mode, device, address.
    want.u16(2).u16(0xFFFF).u16(1).u16(10);
    for (char c : std::string("CTagObject")) want.u8(BYTE(c));
    want.str("Motor").u8(1).u8(8).str("100");
    // The class is number 1, the first tag number 2: the second tag names class 1.
    want.u16(0x8001).str("Lamp").u8(0).u8(0).str("7");
    EXPECT_EQ(StoreList(tags), want.b);

    CObList back;
    ASSERT_EQ(LoadList(back, want.b, RUNTIME_CLASS(CTagObject)), 0);
    EXPECT_EQ(Names(back), (std::vector<std::string>{"Motor", "Lamp"}));
    auto* motor = static_cast<CTagObject*>(back.GetHead());
    EXPECT_EQ(motor->m_mode, 1);
    EXPECT_EQ(motor->m_device, 8);
    EXPECT_EQ(motor->m_address, "100");
    // These records belong to a local list that TearDown does not know about.
    hmi::DeleteRecords(back);
}

// The texts are stored with the state index running fastest, a0 a1 b0 b1, right after the name and
// the state count. Four rows of two states make eight strings; the slots of unused states are not
// written and read back as empty.
TEST_F(TagLabelTest, LabelRecordBytesHoldOnlyTheUsedStates) {
    auto* label = new CLabelObject("Valve", 2);
    for (int l = 0; l < 4; ++l)
        for (int s = 0; s < 2; ++s) label->Text(l, s) = CString(char('a' + l)) + CString(char('0' + s));
    labels.AddTail(label);
    Bytes want;
    want.u16(1).u16(0xFFFF).u16(1).u16(12);
    for (char c : std::string("CLabelObject")) want.u8(BYTE(c));
    want.str("Valve").u8(2).str("a0").str("a1").str("b0").str("b1").str("c0").str("c1").str("d0").str("d1");
    EXPECT_EQ(StoreList(labels), want.b);

    CObList back;
    ASSERT_EQ(LoadList(back, want.b, RUNTIME_CLASS(CLabelObject)), 0);
    auto* read = static_cast<CLabelObject*>(back.GetHead());
    EXPECT_EQ(read->m_stateCount, 2);
    EXPECT_EQ(read->Text(2, 1), "c1");
    EXPECT_EQ(read->Text(0, 2), "");
    hmi::DeleteRecords(back);
}

// A record with 33 states has to be read in full, 4 * 33 = 132 strings, while the 33rd of each row
// is thrown away. If it were left in the archive, Text(1, 0) would become "surplus" and the byte
// after the list would be misread.
TEST_F(TagLabelTest, StoredStateCountAboveThirtyTwoKeepsThirtyTwo) {
    Bytes record;
    record.u16(1).u16(0xFFFF).u16(1).u16(12);
    for (char c : std::string("CLabelObject")) record.u8(BYTE(c));
    record.str("Big").u8(33);
    for (int l = 0; l < 4; ++l)
        for (int s = 0; s < 33; ++s) record.str(s == 32 ? "surplus" : (std::to_string(l) + "/" + std::to_string(s)).c_str());
    record.u8(0x5A);  // what follows the list stays in place
    // The archive is opened here and not through LoadList, because the test goes on reading from
    // it after the list.
    CMemFile file(record.b.data(), UINT(record.b.size()));
    CArchive ar(&file, CArchive::load);
    CObList back;
    hmi::SerializeRecords(back, ar, RUNTIME_CLASS(CLabelObject));
    BYTE next = 0;
    ar >> next;
    EXPECT_EQ(next, 0x5A);
    auto* read = static_cast<CLabelObject*>(back.GetHead());
    EXPECT_EQ(read->m_stateCount, 32);
    EXPECT_EQ(read->Text(3, 31), "3/31");
    EXPECT_EQ(read->Text(1, 0), "1/0");
    hmi::DeleteRecords(back);
}

// Loading is all or nothing. With the final byte cut off, record A is still complete in the data,
// yet it must not appear in the list, which already holds a record of its own.
TEST_F(TagLabelTest, FailedLoadLeavesTheListAsItWas) {
    tags.AddTail(new CTagObject("Kept", 0, 0, "1"));
    CObList source;
    source.AddTail(new CTagObject("A", 0, 0, "1"));
    source.AddTail(new CTagObject("B", 0, 0, "2"));
    std::vector<BYTE> bytes = StoreList(source);
    hmi::DeleteRecords(source);

    std::vector<BYTE> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(LoadList(tags, cut, RUNTIME_CLASS(CTagObject)), CArchiveException::endOfFile);
    EXPECT_EQ(Names(tags), std::vector<std::string>{"Kept"});
    // A label where tags are expected is refused.
    EXPECT_EQ(LoadList(tags, bytes, RUNTIME_CLASS(CLabelObject)), CArchiveException::badClass);
    EXPECT_EQ(Names(tags), std::vector<std::string>{"Kept"});
    // A null entry is no record.
    EXPECT_EQ(LoadList(tags, Bytes().u16(1).u16(0).b, RUNTIME_CLASS(CTagObject)), CArchiveException::badIndex);
    // A good load appends.
    EXPECT_EQ(LoadList(tags, bytes, RUNTIME_CLASS(CTagObject)), 0);
    EXPECT_EQ(Names(tags), (std::vector<std::string>{"Kept", "A", "B"}));
}

// The comparison ignores case, and a record goes behind those with an equal name: Alpha, alpha and
// ALPHA stay in the order they came in. FindByExactName does respect case, so it returns the
// middle one, at index 2, for "alpha" and null for "ALPHa".
TEST_F(TagLabelTest, InsertByNameSortsWithoutCaseAndKeepsArrivalOrder) {
    for (const char* name : {"beta", "Alpha", "alpha", "ALPHA", "Gamma", "a"})
        hmi::InsertByName(tags, new CTagObject(name, 0, 0, "0"));
    EXPECT_EQ(Names(tags), (std::vector<std::string>{"a", "Alpha", "alpha", "ALPHA", "beta", "Gamma"}));
    for (const char* name : {"Zeta", "alpha"}) hmi::InsertByName(labels, new CLabelObject(name, 1));
    EXPECT_EQ(Names(labels), (std::vector<std::string>{"alpha", "Zeta"}));

    EXPECT_EQ(hmi::FindByExactName<CTagObject>(tags, "alpha"), tags.GetAt(tags.FindIndex(2)));
    EXPECT_EQ(hmi::FindByExactName<CTagObject>(tags, "ALPHa"), nullptr);
    EXPECT_EQ(hmi::IndexOfRecord(tags, tags.GetTail()), 5);
    // A pointer that is not in the list, here null, gives -1.
    EXPECT_EQ(hmi::IndexOfRecord(tags, nullptr), -1);
}

TEST_F(TagLabelTest, LibraryFileRoundTripAndReplace) {
    const std::string dir = hmi::test::MakeTempDir("taglib");
    const CString path = (dir + "/plant.tgl").c_str();
    tags.AddTail(new CTagObject("Pump", 1, 8, "12"));
    tags.AddTail(new CTagObject("Fan", 0, 0, "3"));
    ASSERT_TRUE(hmi::WriteRecordLibrary(path, tags));
    // Equal sizes mean that the library file is the serialized list alone, with no header or
    // trailer around it.
    EXPECT_EQ(hmi::test::ReadFileBytes(static_cast<LPCTSTR>(path)).size(), StoreList(tags).size());

    CObList read;
    ASSERT_TRUE(hmi::ReadRecordLibrary(path, RUNTIME_CLASS(CTagObject), read));
    EXPECT_EQ(Names(read), (std::vector<std::string>{"Pump", "Fan"}));
    hmi::DeleteRecords(read);

    // Rewriting replaces the file whole and leaves no temporary file beside it.
    hmi::DeleteRecords(tags);
    // The records were deleted above and the list was emptied with them, so the second write holds
    // a single tag and none of the old ones.
    tags.AddTail(new CTagObject("Only", 0, 0, "1"));
    ASSERT_TRUE(hmi::WriteRecordLibrary(path, tags));
    ASSERT_TRUE(hmi::ReadRecordLibrary(path, RUNTIME_CLASS(CTagObject), read));
    EXPECT_EQ(Names(read), std::vector<std::string>{"Only"});
    // Reading appends to the list, so it has to be emptied between reads or old and new names
    // would mix.
    hmi::DeleteRecords(read);
    EXPECT_EQ(hmi::FindFiles(dir + "/*").size(), 1u);
}

TEST_F(TagLabelTest, MissingOrDamagedLibraryFiles) {
    const std::string dir = hmi::test::MakeTempDir("badlib");
    CObList read;
    // A missing file is an ordinary false. A file that exists but cannot be read as labels throws
    // instead, and the cases below insist on that difference.
    EXPECT_FALSE(hmi::ReadRecordLibrary((dir + "/none.lbl").c_str(), RUNTIME_CLASS(CLabelObject), read));

    labels.AddTail(new CLabelObject("One", 1));
    labels.AddTail(new CLabelObject("Two", 3));
    const std::vector<BYTE> good = StoreList(labels);
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // The cases fail at different depths: before the count, inside the last label, right after a
    // count of 3 with nothing behind it, and at the class of the first record. The list t is local
    // to its lambda, so its record is freed there.
    std::vector<Case> cases = {
        {"empty", {}},
        {"cut in the last record", std::vector<BYTE>(good.begin(), good.end() - 2)},
        {"count above the records", Bytes().u16(3).b},
        {"tags in a label file", [] {
             CObList t;
             t.AddTail(new CTagObject("x", 0, 0, "1"));
             auto b = StoreList(t);
             hmi::DeleteRecords(t);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The string is built from a range and not from a C string, because the data may contain
        // zero bytes that would end it early.
        const std::string path = hmi::test::WriteTempFile("badlib/bad.lbl", std::string(c.bytes.begin(), c.bytes.end()));
        bool threw = false;
        try {
            hmi::ReadRecordLibrary(path.c_str(), RUNTIME_CLASS(CLabelObject), read);
        } catch (CException* e) {
            threw = true;
            e->Delete();
        }
        EXPECT_TRUE(threw);
        // The list is shared by the cases, so a record left behind by a failed read would show
        // here.
        EXPECT_TRUE(read.IsEmpty());
    }
}

// The writer does not create the missing folders. It reports the failure through its result; an
// exception would fail the test.
TEST_F(TagLabelTest, WriteIntoMissingFolderFails) {
    const std::string dir = hmi::test::MakeTempDir("nowrite");
    labels.AddTail(new CLabelObject("One", 1));
    EXPECT_FALSE(hmi::WriteRecordLibrary((dir + "/missing/folder/x.lbl").c_str(), labels));
}

}  // namespace
