#include <gtest/gtest.h>

#include "editor/compiler/bufferedoutputfile.h"
#include "platform/test/test_env.h"

namespace {

TEST(BufferedOutputFile, SmallAndLargeWritesKeepTheirOrder) {
    const std::string path = hmi::test::MakeTempDir("buffered") + "/out.tmp";
    std::string expected;
    {
        CBufferedOutputFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
        for (int i = 0; i < 3000; ++i) {
            const char c = char('a' + i % 26);
            file.Write(&c, 1);
            expected += c;
        }
        const std::string large(5000, 'Z');
        file.Write(large.data(), UINT(large.size()));
        expected += large;
        file.Write("end", 3);
        expected += "end";
        // Length and position count only what was handed over, until a flush.
        file.Flush();
        EXPECT_EQ(file.GetLength(), expected.size());
        file.Write("tail", 4);
        expected += "tail";
        file.Close();
    }
    EXPECT_EQ(hmi::test::ReadFileBytes(path), expected);
    {
        // Bytes still buffered when the file object goes are not lost.
        CBufferedOutputFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
        file.Write("kept", 4);
    }
    EXPECT_EQ(hmi::test::ReadFileBytes(path), "kept");
}

}  // namespace
