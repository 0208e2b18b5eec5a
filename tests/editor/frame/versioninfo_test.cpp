// Versions the build stores in the editor and in a resource library, read
// as the start-up reads them; the resource library becomes the source of
// the editor's resources only when its product version is the editor's.
#include <gtest/gtest.h>

#include <string>

#include "editor/frame/kaldorapp.h"
#include "editor/frame/versioninfo.h"
#include "platform/base/bytes.h"
#include "platform/sys/library.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/stringtable.h"

namespace {
std::string Library(const char* folder) { return std::string(RESOURCE_LIBRARY_DIR) + "/" + folder + "/REVizududu271.dll"; }
}  // namespace

TEST(VersionInfo, TheProgramReadsTheVersionItsBuildStored) {
    CVersionInfo own;
    ASSERT_TRUE(own.Read(nullptr));
    EXPECT_EQ(own.GetString("ProductVersion"), HMI_PRODUCT_VERSION);
    EXPECT_EQ(own.GetString("productversion"), HMI_PRODUCT_VERSION) << "keys in any case";
    EXPECT_EQ(own.GetString("CompanyName"), "Arvelon Labs., Inc.");
    EXPECT_EQ(own.GetString("NoSuchKey"), "");
    EXPECT_EQ(own.m_language, 0x0409);
    EXPECT_EQ(own.m_codePage, 1252);
    EXPECT_EQ(hmi::GetLE32(own.m_fixed.data()), 0xFEEF04BDu);
    EXPECT_EQ(hmi::GetLE32(own.m_fixed.data() + 16), (2u << 16) | 7u) << "product version 2.7";
    EXPECT_EQ(hmi::GetLE32(own.m_fixed.data() + 20), 1u << 16) << ".1";

    CVersionInfo absent;
    EXPECT_FALSE(absent.Read("REVizududu271.dll")) << "no such library is loaded";
    EXPECT_FALSE(absent.Read("Kaldor.exe")) << "another program's name";
    EXPECT_EQ(absent.GetString("ProductVersion"), "");
}

TEST(VersionInfo, TheResourceLibraryIsUsedOnlyWithTheEditorsProductVersion) {
    struct Case {
        const char* folder;
        const char* version;  // what the library states
        bool used;
    };
    for (const Case& c : {Case{"other", "0.9.0", false}, Case{"none", "", false}, Case{"match", HMI_PRODUCT_VERSION, true}}) {
        const std::string path = Library(c.folder);
        HMODULE library = LoadLibrary(path.c_str());
        ASSERT_NE(library, nullptr) << path;
        CVersionInfo info;
        EXPECT_EQ(info.Read(path.c_str()), c.version[0] != 0) << c.folder;
        EXPECT_EQ(info.GetString("ProductVersion"), c.version) << c.folder;
        EXPECT_EQ(CKaldor70App::UseResourceLibrary(library, path.c_str()), c.used) << c.folder;
        EXPECT_STREQ(hmi::ui::FindString(ID_FILE_NEW), c.used ? "Neu\nNeu" : "New\nNew") << c.folder;
        // What the library lacks comes from the editor's own tables.
        EXPECT_STREQ(hmi::ui::FindString(ID_FILE_SAVE), "Save\nSave") << c.folder;
    }
    EXPECT_FALSE(CKaldor70App::UseResourceLibrary(nullptr, "REVizududu271.dll")) << "no library: the editor's own";
    EXPECT_STREQ(hmi::ui::FindString(ID_FILE_NEW), "New\nNew");
}
