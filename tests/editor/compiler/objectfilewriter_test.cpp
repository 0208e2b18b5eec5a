/*
 * Checks the byte layout that WriteObjectFile produces from a 3-byte resource and a 5-byte image.
 * Write builds the inputs in memory files and returns the output with its sizes; one test compares
 * a whole file, the other walks the macro table by offset.
 */
#include <gtest/gtest.h>

#include "editor/compiler/objectfilewriter.h"
#include "platform/base/bytes.h"
#include "platform/base/cmemfile.h"
#include "tests/editor/compiler/compilertestsupport.h"

using compilertest::Bytes;
using namespace hmi::compiler;

namespace {

struct Written {
    std::vector<BYTE> bytes;
    ObjectFileSizes sizes;
};

Written Write(const std::vector<WindowName>& windows, const std::vector<MacroSource>& macros) {
    CMemFile resource, image, out;
    resource.Write("RRR", 3);
    image.Write("IIIII", 5);
    Written w;
    CString error;
    EXPECT_TRUE(WriteObjectFile(out, resource, image, windows, macros, w.sizes, error));
    w.bytes = Bytes(out);
    return w;
}

TEST(ObjectFileWriter, WindowNamesWithoutMacros) {
    const Written w = Write({{4, "Four"}, {10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
                            {{1, 0, "Hidden", "x = 1"}});  // not marked: no table
    // The second length, 69, counts everything after the resource: image 5, table head 8, two
    // 24-byte entries, closing 8.
    std::vector<BYTE> expected = {3, 0, 0, 0, 5 + 8 + 48 + 8, 0, 0, 0, 'R', 'R', 'R', 'I', 'I', 'I', 'I', 'I',
                                  'W', 'I', 'N', 'A', 'M', 'E', 2, 0, 4, 0, 'F', 'o', 'u', 'r'};
    expected.resize(expected.size() + 18, 0);
    expected.insert(expected.end(), {10, 0});
    const std::string name = "ABCDEFGHIJKLMNOPQRST";  // 20 characters kept
    expected.insert(expected.end(), name.begin(), name.end());
    // Two zeros fill the name to 22 bytes; then come the window table's offset, 8 + 3 + 5 = 16,
    // and 0 for no macro table.
    expected.insert(expected.end(), {0, 0, 16, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(w.bytes, expected);
    EXPECT_EQ(w.sizes.totalSize, w.bytes.size());
    EXPECT_EQ(w.sizes.librarySize, 11u);
    EXPECT_EQ(w.sizes.macroTableSize, 0u);
}

TEST(ObjectFileWriter, MacroTable) {
    const std::string longName(30, 'm');
    const Written w = Write({}, {{7, 1, "Go", "a\tb\r\n\x80"}, {8, 0, "Off", "skipped"}, {9, 1, CString(longName), ""}});
    const std::vector<BYTE>& b = w.bytes;
    const DWORD table = hmi::GetLE32(&b[b.size() - 4]);
    EXPECT_EQ(hmi::GetLE32(&b[b.size() - 8]), 16u);
    // Fatal on mismatch, because the later indexes are computed from table.
    ASSERT_EQ(table, 16u + 8);
    EXPECT_EQ(std::string(b.begin() + table, b.begin() + table + 7), "MACROID");
    EXPECT_EQ(hmi::GetLE16(&b[table + 7]), 2);
    size_t at = table + 9;
    EXPECT_EQ(std::string(b.begin() + long(at), b.begin() + long(at) + 3), std::string("Go\0", 3));
    at += 25;
    EXPECT_EQ(hmi::GetLE32(&b[at]), 7u);
    EXPECT_EQ(b[at + 4], 1);
    // Six bytes in, six bytes out: the tab and \x80 become spaces, while the line break stays.
    EXPECT_EQ(hmi::GetLE32(&b[at + 5]), 6u);
    EXPECT_EQ(std::string(b.begin() + long(at) + 9, b.begin() + long(at) + 15), "a b\r\n ");
    at += 15;
    // A 25-character name has no terminating zero.
    EXPECT_EQ(std::string(b.begin() + long(at), b.begin() + long(at) + 25), longName.substr(0, 25));
    EXPECT_EQ(hmi::GetLE32(&b[at + 25]), 9u);
    at += 34;
    // Zero bytes pad the table to a multiple of 8.
    const size_t tableLength = at - table;
    // Here 9 + 40 + 34 = 83 bytes round up to 88.
    const size_t padded = (tableLength + 7) / 8 * 8;
    EXPECT_EQ(b.size() - 8, table + padded);
    EXPECT_EQ(w.sizes.macroTableSize, padded + 4);
    EXPECT_EQ(hmi::GetLE32(&b[4]), b.size() - 8 - 3);
}

}  // namespace
