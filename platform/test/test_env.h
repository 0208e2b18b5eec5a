// The per-process test environment the test main prepares: a temporary root
// (no '-' in its path, which the system's command lines cannot carry) holding
// the Windows directory, the registry store and the serial port devices.
#pragma once

#include <string>

namespace hmi::test {

// The temporary root of this test process, created by the test main.
const std::string& TempRoot();

// A fresh, empty folder below the temporary root.
std::string MakeTempDir(const std::string& name);

// Writes bytes to a file below the temporary root and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);

// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The source tree (for fixtures under tests/fixtures).
std::string SourceDir();

// Prepares the environment variables; called once by the test main.
void SetUpTestEnvironment();
void TearDownTestEnvironment();

}  // namespace hmi::test
