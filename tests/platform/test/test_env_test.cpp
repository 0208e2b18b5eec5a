/*
 * Checks that the test environment points outside locations into a private temporary root and that
 * files written there read back unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/test/test_env.h"

using namespace hmi::test;

TEST(TestEnvironment, OutsideLocationsPointIntoPrivateRoot) {
  const std::string& root = TempRoot();
  ASSERT_FALSE(root.empty());
  EXPECT_EQ(root.find('-'), std::string::npos);  // command lines cannot carry '-'
  for (const char* var : {"HMI_WINDIR", "HMI_REGISTRY", "HMI_COM1", "HMI_COM16"}) {
    const char* value = std::getenv(var);
    ASSERT_NE(value, nullptr) << var;
    // Searching backwards from position 0 can match only there, so this tests for a prefix.
    EXPECT_EQ(std::string(value).rfind(root, 0), 0u) << var;
  }
  EXPECT_TRUE(std::filesystem::is_directory(std::getenv("HMI_WINDIR")));
  EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "offscreen");
}

TEST(TestEnvironment, TempFilesRoundTrip) {
  // The explicit length keeps the bytes after the embedded zero.
  std::string bytes("a\0b\xff", 4);
  std::string path = WriteTempFile("sub/file.bin", bytes);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  EXPECT_TRUE(std::filesystem::exists(SourceDir() + "/CMakeLists.txt"));
}
