/*
 * Loads a shared library by Windows-style names, calls one of its functions through the looked-up
 * address, and checks the results of failed lookups and loads.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/base/paths.h"
#include "platform/sys/lasterror.h"
#include "platform/sys/library.h"

TEST(Library, DllNameFindsOurSharedLibraryWithoutRegardToCase) {
  // The tests run in their program directory, where the build puts libSysTestLib.so.
  for (const char* name : {"SysTestLib.dll", "systestlib.DLL", "SYSTESTLIB"}) {
    HMODULE module = LoadLibrary(name);
    ASSERT_NE(module, nullptr) << name << ": " << hmi::sys::LastLibraryError();
    // The address carries no type, so this cast must match the function's real signature.
    auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(module, "SysTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
    EXPECT_TRUE(FreeLibrary(module));
  }
  // A name with a directory gets the same translation from DLL name to shared library.
  std::string folder = hmi::ProgramDirectory() + "/SysTestLib.dll";
  HMODULE module = LoadLibrary(folder.c_str());
  ASSERT_NE(module, nullptr);
  FreeLibrary(module);
}

TEST(Library, MissingLibraryFailsWithNotFound) {
  EXPECT_EQ(LoadLibrary("Absent.dll"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ENOENT));
  EXPECT_EQ(LoadLibrary(""), nullptr);
}
