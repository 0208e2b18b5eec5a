/*
 * Exercises CBitmapLIB end to end: bitmaps are written as small .bmp files, imported into a group
 * of a slot, saved to a .blb file and loaded back, often into another slot. The checks cover the
 * exact file bytes, what a load keeps or replaces, and how indexes out of range, unreadable images
 * and damaged files are handled. In SerializeLibrary the second argument is 1 to save and 0 to
 * load, the third is the slot, and a result of 1 means success.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "editor/libraries/bitmaplib.h"
#include "editor/model/archivefile.h"
#include "editor/model/messagereport.h"
#include "editor/model/modelclasses.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/test/test_env.h"
#include "tests/support/bmpbuilder.h"

namespace {

using hmi::test::BmpImage;

class BitmapLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loading creates objects from a class name stored in the file, so the model classes are
        // registered before a test touches an archive.
        RegisterModelClasses();
        // The silent reporter stays installed for the whole test; the one it displaces is kept so
        // that TearDown can put it back.
        m_quiet = hmi::SetMessageReporter([](int, int, const CString&) {});
        m_dir = hmi::test::MakeTempDir("bitmaplib");
    }
    void TearDown() override { hmi::SetMessageReporter(m_quiet); }

    CString Path(const char* name) const { return CString((m_dir + "/" + name).c_str()); }

    // Writes a .bmp of width w (8 bits, grey table) and returns its path.
    CString WriteBmp(const char* name, int w, uint16_t reserved1 = 0) const {
        BmpImage img;
        img.width = w;
        img.height = 2;
        img.bits = 8;
        img.reserved1 = reserved1;
        for (int i = 0; i < 256; ++i) img.colors.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
        // The "bitmaplib/" prefix must match the directory made in SetUp, or Path would point at a
        // file that was never written.
        hmi::test::WriteTempFile(std::string("bitmaplib/") + name, hmi::test::BuildBmp(img));
        return Path(name);
    }

    // Imports the given files into group g of slot l without transparency.
    void Import(CBitmapLIB& lib, BYTE l, BYTE g, const char* name, std::vector<CString> paths) {
        // The four zero arrays run parallel to the paths, one entry per file. The count is passed
        // as a BYTE, so a call can take at most 255 paths.
        std::vector<DWORD> zeros(paths.size(), 0);
        lib.ImportBitmaps(name, BYTE(paths.size()), paths.data(), l, g, zeros.data(), zeros.data(), zeros.data(),
                          zeros.data());
    }

    std::string m_dir;
    // Holds the reporter that was active before SetUp, not the silent one.
    hmi::MessageReporter m_quiet;
};

TEST_F(BitmapLibTest, IndexesOutsideTheSlotsAnswerNeutrally) {
    CBitmapLIB lib;
    // Indexes 80 and 81 report two bitmaps in a group yet hand out none, so a caller must still
    // check GetBitmap for null.
    for (BYTE l : {80, 81}) {
        EXPECT_EQ(lib.GetBitmapCount(l, 0), 2) << int(l);
        EXPECT_EQ(lib.GetBitmapCount(l, 47), 2) << int(l);
        EXPECT_EQ(lib.GetBitmap(l, 0, 0), nullptr) << int(l);
    }
    for (BYTE l : {20, 79, 82, 99, 100, 255}) {
        EXPECT_EQ(lib.GetBitmapCount(l, 0), 0) << int(l);
        EXPECT_EQ(lib.GetBitmap(l, 0, 0), nullptr) << int(l);
        EXPECT_EQ(lib.GetCompressFlag(l, 0), 0) << int(l);
    }
    EXPECT_EQ(lib.GetBitmapCount(0, 48), 0);
    // Saving a slot that does not exist, or saving to an empty path, returns 1 but leaves no bytes
    // on disk and does not mark the library modified.
    EXPECT_EQ(lib.SerializeLibrary(Path("x.blb"), 1, 20), 1);
    EXPECT_EQ(lib.SerializeLibrary(CString(), 1, 0), 1);
    EXPECT_TRUE(hmi::test::ReadFileBytes(m_dir + "/x.blb").empty());
    EXPECT_EQ(lib.m_modified, 0u);
}

TEST_F(BitmapLibTest, EmptyLibraryIs144BytesAndLoadsBack) {
    CBitmapLIB lib;
    ASSERT_EQ(lib.SerializeLibrary(Path("empty.blb"), 1, 3), 1);
    const std::string bytes = hmi::test::ReadFileBytes(m_dir + "/empty.blb");
    // Each of the 48 groups takes 3 bytes when empty, a zero name length and a two-byte zero
    // count: 48 * 3 = 144.
    EXPECT_EQ(bytes, std::string(144, '\0'));
    CBitmapLIB back;
    ASSERT_EQ(back.SerializeLibrary(Path("empty.blb"), 0, 0), 1);
    for (BYTE g = 0; g < 48; ++g) EXPECT_EQ(back.GetBitmapCount(0, g), 0);
    EXPECT_EQ(back.m_modified, 0u);
}

TEST_F(BitmapLibTest, MissingAndZeroLengthFilesAreRefused) {
    CBitmapLIB lib;
    EXPECT_EQ(lib.SerializeLibrary(Path("none.blb"), 0, 0), 0);
    hmi::test::WriteTempFile("bitmaplib/zero.blb", "");
    EXPECT_EQ(lib.SerializeLibrary(Path("zero.blb"), 0, 0), 0);
}

TEST_F(BitmapLibTest, BitmapsAreTaggedOnceByClassThenByNumber) {
    CBitmapLIB lib;
    Import(lib, 2, 0, "pair", {WriteBmp("a.bmp", 4), WriteBmp("b.bmp", 8)});
    Import(lib, 2, 5, "single", {WriteBmp("c.bmp", 3)});
    // Two imports still give 1, so this is a flag and not a count of changes.
    EXPECT_EQ(lib.m_modified, 1u);
    ASSERT_EQ(lib.SerializeLibrary(Path("tags.blb"), 1, 2), 1);
    const std::string bytes = hmi::test::ReadFileBytes(m_dir + "/tags.blb");

    const std::string first = std::string("\x04pair\x02\x00\xFF\xFF\x01\x00\x04\x00" "CDIB" "BM", 16);
    EXPECT_EQ(bytes.substr(0, first.size()), first);
    // 54 + 1024 + 8 bytes of the first image, then the second bitmap's tag.
    const size_t second = 5 + 2 + 10 + 54 + 1024 + 8;
    // Later objects of a known class carry only 0x8000 plus the class's index in the archive, here
    // 1, stored low byte first. Group 5 uses the same short tag because one archive spans all the
    // groups.
    EXPECT_EQ(bytes.substr(second, 4), std::string("\x01\x80" "BM", 4));
    const size_t afterPair = second + 2 + 54 + 1024 + 16;
    // Groups 1..4 are empty (a zero name and a zero count), then group 5.
    EXPECT_EQ(bytes.substr(afterPair, 12), std::string("\0\0\0\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(bytes.substr(afterPair + 12, 12), std::string("\x06single\x01\x00\x01\x80" "BM", 12));

    CBitmapLIB back;
    // The file does not record its slot, so what was saved from slot 2 can be loaded into slot 7.
    ASSERT_EQ(back.SerializeLibrary(Path("tags.blb"), 0, 7), 1);
    EXPECT_EQ(back.GetBitmapCount(7, 0), 2);
    EXPECT_EQ(back.GetBitmapCount(7, 5), 1);
    EXPECT_STREQ(back.GetGroupName(7, 0), "pair");
    EXPECT_EQ(back.GetBitmap(7, 0, 1)->GetDimensions(), CSize(8, 2));
    EXPECT_EQ(back.GetBitmap(7, 0, 2), nullptr);
}

TEST_F(BitmapLibTest, LoadAppendsBitmapsAndReplacesNames) {
    CBitmapLIB lib;
    Import(lib, 0, 1, "file", {WriteBmp("a.bmp", 5)});
    ASSERT_EQ(lib.SerializeLibrary(Path("one.blb"), 1, 0), 1);

    CBitmapLIB target;
    Import(target, 4, 1, "held", {WriteBmp("b.bmp", 9), WriteBmp("c.bmp", 7)});
    target.SetGroupName("other", 4, 2);
    ASSERT_EQ(target.SerializeLibrary(Path("one.blb"), 0, 4), 1);
    EXPECT_EQ(target.GetBitmapCount(4, 1), 3);
    // The loaded bitmap lands behind the two already held, at index 2, recognisable by its width
    // of 5.
    EXPECT_EQ(target.GetBitmap(4, 1, 2)->GetDimensions(), CSize(5, 2));
    EXPECT_STREQ(target.GetGroupName(4, 1), "file");
    // The file stores an empty name for group 2, and that replaces "other" too.
    EXPECT_STREQ(target.GetGroupName(4, 2), "");
}

// A library goes straight into its file: the file holds exactly the bytes its
// archive makes in memory, for a slot many archive buffers long.
TEST_F(BitmapLibTest, ALibraryFileHoldsTheBytesOfItsArchive) {
    CBitmapLIB lib;
    Import(lib, 3, 0, "wide", {WriteBmp("a.bmp", 640), WriteBmp("b.bmp", 639), WriteBmp("c.bmp", 17)});
    Import(lib, 3, 47, "last", {WriteBmp("d.bmp", 640), WriteBmp("e.bmp", 1), WriteBmp("f.bmp", 640)});
    lib.SetGroupName("named but empty", 3, 20);
    lib.SetCompressFlag(3, 47, 1);
    ASSERT_EQ(lib.SerializeLibrary(Path("wide.blb"), 1, 3), 1);

    CMemFile memory;
    CArchive ar(&memory, CArchive::store, hmi::kLibraryArchiveBuffer);
    for (int g = 0; g < CBitmapLIB::kGroups; ++g) {
        // Names sit in one flat array, slot * kGroups + group, while bitmaps are indexed by slot
        // and group. Each name must precede its bitmaps, as in the file.
        ar << lib.m_groupNames[3 * CBitmapLIB::kGroups + g];
        lib.m_groupBitmaps[3][g].Serialize(ar);
    }
    // Closing flushes the archive's buffer; the length read before this would miss the tail.
    ar.Close();
    const size_t length = size_t(memory.GetLength());
    ASSERT_GT(length, size_t(3 * hmi::kLibraryArchiveBuffer));
    // Detach hands over the malloc'd block, so it is released with free. The length has to be
    // taken first, while the file still owns its data.
    std::unique_ptr<BYTE, decltype(&std::free)> bytes(memory.Detach(), &std::free);
    EXPECT_TRUE(hmi::test::ReadFileBytes(m_dir + "/wide.blb") ==
                std::string(reinterpret_cast<const char*>(bytes.get()), length));
}

TEST_F(BitmapLibTest, CompressedFlagLivesInTheFirstBitmap) {
    CBitmapLIB lib;
    Import(lib, 1, 3, "packed", {WriteBmp("a.bmp", 4), WriteBmp("b.bmp", 4, 1)});
    // The second bitmap was written with reserved1 set to 1, but the group answers from its first
    // bitmap, which has 0.
    EXPECT_EQ(lib.GetCompressFlag(1, 3), 0);
    lib.SetCompressFlag(1, 3, 1);
    lib.SetCompressFlag(1, 4, 1);  // empty group: nothing to hold it
    EXPECT_EQ(lib.GetCompressFlag(1, 4), 0);
    ASSERT_EQ(lib.SerializeLibrary(Path("packed.blb"), 1, 1), 1);
    CBitmapLIB back;
    ASSERT_EQ(back.SerializeLibrary(Path("packed.blb"), 0, 1), 1);
    EXPECT_EQ(back.GetCompressFlag(1, 3), 1);
    EXPECT_EQ(back.GetBitmap(1, 3, 1)->m_compressed, 1u);
}

TEST_F(BitmapLibTest, ImportSkipsFilesThatDoNotRead) {
    CBitmapLIB lib;
    hmi::test::WriteTempFile("bitmaplib/junk.bmp", "not a bitmap");
    Import(lib, 0, 0, "three", {WriteBmp("a.bmp", 2), Path("missing.bmp"), WriteBmp("c.bmp", 6)});
    EXPECT_EQ(lib.GetBitmapCount(0, 0), 2);
    // The missing file leaves no gap: the third path becomes index 1.
    EXPECT_EQ(lib.GetBitmap(0, 0, 1)->GetDimensions(), CSize(6, 2));
    // Unlike a load, an import replaces the group's contents. The two earlier bitmaps go and the
    // new name is set even though no file could be read.
    Import(lib, 0, 0, "junk", {Path("junk.bmp")});
    EXPECT_EQ(lib.GetBitmapCount(0, 0), 0);
    EXPECT_STREQ(lib.GetGroupName(0, 0), "junk");
}

TEST_F(BitmapLibTest, ClearingEmptiesNamesAndBitmaps) {
    CBitmapLIB lib;
    Import(lib, 0, 0, "a", {WriteBmp("a.bmp", 2)});
    Import(lib, 0, 9, "b", {WriteBmp("b.bmp", 2)});
    // Reset by hand so that the next check sees only the effect of ClearGroup.
    lib.m_modified = 0;
    lib.ClearGroup(0, 0);
    EXPECT_EQ(lib.GetBitmapCount(0, 0), 0);
    EXPECT_STREQ(lib.GetGroupName(0, 0), "");
    EXPECT_EQ(lib.m_modified, 1u);
    lib.m_modified = 0;
    // Slot 25 is out of range, yet the call still sets the modified flag.
    lib.ClearLibrary(25);
    EXPECT_EQ(lib.m_modified, 1u);
    lib.ClearLibrary(0);
    EXPECT_EQ(lib.GetBitmapCount(0, 9), 0);
}

TEST_F(BitmapLibTest, DamagedFileLeavesTheSlotAsItWas) {
    CBitmapLIB lib;
    Import(lib, 0, 0, "pair", {WriteBmp("a.bmp", 4), WriteBmp("b.bmp", 3)});
    Import(lib, 0, 30, "late", {WriteBmp("c.bmp", 3)});
    ASSERT_EQ(lib.SerializeLibrary(Path("good.blb"), 1, 0), 1);
    const std::string good = hmi::test::ReadFileBytes(m_dir + "/good.blb");

    std::string badClass = good;
    badClass[9 + 5] = 'X';  // "CDIX"
    std::string notBm = good;
    // Offset 17 follows 5 name, 2 count and 10 tag bytes, so this spoils the B of the first
    // image's "BM".
    notBm[17] = 'X';
    // The cuts fall in the first image's header, inside the second image, and in the last empty
    // group's count. The last one matters most: by then groups 0 and 30 have been read in full,
    // and still nothing may reach the slot.
    const std::string cases[] = {good.substr(0, 20), good.substr(0, good.size() / 2), good.substr(0, good.size() - 1),
                                 badClass, notBm};
    for (const std::string& bytes : cases) {
        hmi::test::WriteTempFile("bitmaplib/bad.blb", bytes);
        CBitmapLIB target;
        Import(target, 3, 0, "kept", {WriteBmp("d.bmp", 11)});
        EXPECT_EQ(target.SerializeLibrary(Path("bad.blb"), 0, 3), 0) << bytes.size();
        EXPECT_EQ(target.GetBitmapCount(3, 0), 1);
        EXPECT_EQ(target.GetBitmapCount(3, 30), 0);
        EXPECT_STREQ(target.GetGroupName(3, 0), "kept");
        EXPECT_STREQ(target.GetGroupName(3, 30), "");
    }
}

}  // namespace
