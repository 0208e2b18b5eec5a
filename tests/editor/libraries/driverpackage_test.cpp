// Driver packages: listing, header fields, reading their PLC type text, and
// the package name of a project's PLC type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/libraries/plctypelib.h"
#include "formats/driverpackage.h"
#include "platform/test/test_env.h"
#include "plctypetext.h"

namespace {

using plctest::Block;

// The size fields are left out because PackageBytes takes them from the three strings. The order
// id, aux, text lets a test write {1, 0, text} and keep the default code and library parts.
struct Package {
    DWORD id = 0;
    DWORD aux = 0;
    std::string text;
    std::string code = "CODE";
    std::string library = "LIBRARY";
};

// Writes the header, then the text, code and library parts with no gap between them. The sizes in
// the header are the lengths of the strings, so a built package is consistent and a test damages
// one by cutting the bytes afterwards.
std::string PackageBytes(const Package& p) {
    hmi::pds::Header h;
    const char label[] = "PDS PACKAGE";
    // sizeof counts the closing zero of the literal, so one is taken off and just the 11
    // characters are copied.
    for (size_t i = 0; i < sizeof label - 1; ++i) h.text[i] = BYTE(label[i]);
    h.plcId = p.id;
    h.auxFlag = p.aux;
    h.marker = hmi::pds::kScrambleMarker;
    h.textSize = DWORD(p.text.size());
    h.codeSize = DWORD(p.code.size());
    h.librarySize = DWORD(p.library.size());
    std::string bytes(hmi::pds::kHeaderSize, '\0');
    hmi::pds::WriteHeader(reinterpret_cast<BYTE*>(bytes.data()), h);
    return bytes + p.text + p.code + p.library;
}

std::string TypeText(int id, const std::string& name) {
    return Block({std::to_string(id), name, "drv.bin"}, {{"W", "PW", "5", "D", "99", "0", "W", "0", "0"}});
}

TEST(DriverPackageFormat, HeaderFieldsAreLittleEndianAtTheirOffsets) {
    Package p{0x01020304, 1, "TEXT"};
    std::string bytes = PackageBytes(p);
    // A header of 44 bytes, TEXT with 4, CODE with 4 and LIBRARY with 7 make 59.
    ASSERT_EQ(bytes.size(), 44u + 4 + 4 + 7);
    const BYTE* b = reinterpret_cast<const BYTE*>(bytes.data());
    EXPECT_EQ(std::string(bytes, 0, 11), "PDS PACKAGE");
    // The id 0x01020304 is stored lowest byte first from offset 16, so offset 16 holds 04 and
    // offset 19 holds 01.
    EXPECT_EQ(b[16], 0x04);
    EXPECT_EQ(b[19], 0x01);
    EXPECT_EQ(std::string(bytes, 24, 4), "SCRL");
    hmi::pds::Header h = hmi::pds::ReadHeader(b);
    EXPECT_EQ(h.plcId, 0x01020304u);
    EXPECT_TRUE(h.IsAuxiliary());
    EXPECT_TRUE(h.IsScrambled());
    EXPECT_EQ(h.textSize, 4u);
    // The code starts after header and text, 44 + 4 = 48, and the library after the 4 bytes of
    // code, at 52.
    EXPECT_EQ(h.CodeOffset(), 48u);
    EXPECT_EQ(h.LibraryOffset(), 52u);
    EXPECT_TRUE(h.FitsIn(bytes.size()));
    EXPECT_FALSE(h.FitsIn(bytes.size() - 1));
    h.librarySize = 0xFFFFFFFF;  // sizes add up without wrapping
    // In 32 bits, 52 + 0xFFFFFFFF would wrap round to 51, which is below the 59 bytes at hand and
    // would pass as fitting.
    EXPECT_FALSE(h.FitsIn(bytes.size()));
}

class DriverPackages : public ::testing::Test {
protected:
    std::string AddPackage(const std::string& file, const std::string& bytes) {
        return hmi::test::WriteTempFile(folder + "/" + file, bytes);
    }
    // Must stay declared before folder, whose initializer uses it. Seed and test name together
    // keep the tests from sharing a folder.
    std::string folderName = "drv" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string folder = hmi::test::MakeTempDir(folderName);
    CPLCTypeLIB lib;
};

// The extension is compared as it is spelled, so the mixed-case C.Pds is passed over although its
// content is a good package. Names are listed without their extension.
TEST_F(DriverPackages, ListsOnlyLowerOrUpperCaseExtensions) {
    AddPackage("A.pds", PackageBytes({1, 0, TypeText(1001, "A")}));
    AddPackage("B.PDS", PackageBytes({2, 0, TypeText(1002, "B")}));
    AddPackage("C.Pds", PackageBytes({3, 0, TypeText(1003, "C")}));
    AddPackage("D.txt", "not a package");
    lib.ScanDriverFiles(CString(folder));
    ASSERT_EQ(lib.m_driverCount, 2);
    EXPECT_EQ(lib.m_driverNames[0], "A");
    EXPECT_EQ(lib.m_driverNames[1], "B");
}

// The 37 types of the file take indexes 0 to 36, so the two packages land on 37 and 38.
TEST_F(DriverPackages, PackageTypesFollowTheFileTypesAndKeepTheirNames) {
    std::vector<std::string> blocks;
    for (int i = 0; i < 37; ++i) blocks.push_back(TypeText(i + 1, "File " + std::to_string(i)));
    plctest::ParseText(lib, plctest::File(blocks));
    AddPackage("Main.pds", PackageBytes({501, 0, TypeText(501, "Modbus RTU Extend V3")}));
    AddPackage("Side.pds", PackageBytes({502, 7, TypeText(502, "Side")}));
    lib.ScanDriverFiles(CString(folder));
    lib.LoadDriverFiles();
    EXPECT_EQ(lib.m_firstDriverIndex, 37);
    EXPECT_EQ(lib.m_plcCount, 39);
    EXPECT_EQ(lib.GetPLCName(37), "MODBUS RTU Extend [PDS V3.00]");
    EXPECT_EQ(lib.m_auxFlags[37], 0);
    EXPECT_EQ(lib.GetPLCName(38), "Side");
    EXPECT_EQ(lib.m_auxFlags[38], 1);  // any nonzero flag marks an auxiliary type
    // With 1 as second argument the search answers for auxiliary types: 502 is found at 38, while
    // 501, whose flag is 0, gives -1 although the type is loaded.
    EXPECT_EQ(lib.FindPLCIndexById(502, 1), 38);
    EXPECT_EQ(lib.FindPLCIndexById(501, 1), -1);

    // The package name comes from the type index in the project. Index 3 lies below
    // m_firstDriverIndex and -1 means no auxiliary type, so both give an empty name further down.
    PlcProjectSettings project;
    project.plcTypeIndex = 37;
    project.auxTypeIndex = 38;
    lib.SetActiveProject(project);
    EXPECT_EQ(lib.GetDriverFileName(), "Main");
    EXPECT_EQ(lib.GetAuxDriverFileName(), "Side");
    project.plcTypeIndex = 3;  // from the PLC type file
    project.auxTypeIndex = -1;
    lib.SetActiveProject(project);
    EXPECT_EQ(lib.GetDriverFileName(), "");
    EXPECT_EQ(lib.GetAuxDriverFileName(), "");
}

TEST_F(DriverPackages, DamagedPackagesAddNothingAndShiftNoName) {
    std::string good = PackageBytes({1, 0, TypeText(601, "Good")});
    AddPackage("A.pds", good.substr(0, 30));                     // header cut short
    AddPackage("B.pds", good.substr(0, good.size() - 1));        // library part cut short
    AddPackage("C.pds", PackageBytes({1, 0, "no block here"}));  // text without a block
    AddPackage("D.pds", good);
    lib.ScanDriverFiles(CString(folder));
    lib.LoadDriverFiles();
    ASSERT_EQ(lib.m_driverCount, 4);
    EXPECT_EQ(lib.m_plcCount, 1);
    EXPECT_EQ(lib.GetPLCName(0), "Good");
    // Slots count the packages that gave a type, not the listed files. D is fourth in the list but
    // the first to load, so slot 0 must name D; counting by list position would name A.
    EXPECT_EQ(lib.GetSlotDriverFileName(0), "D");
    EXPECT_EQ(lib.GetSlotDriverFileName(1), "");
    EXPECT_EQ(lib.GetSlotDriverFileName(-1), "");
    EXPECT_EQ(lib.GetSlotDriverFileName(200), "");
}

TEST_F(DriverPackages, MissingFolderListsNothing) {
    lib.ScanDriverFiles(CString(folder + "/none"));
    lib.LoadDriverFiles();
    EXPECT_EQ(lib.m_driverCount, 0);
    EXPECT_EQ(lib.m_plcCount, 0);
}

}  // namespace
