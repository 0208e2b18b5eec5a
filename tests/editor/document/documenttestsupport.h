// What the document tests share: a clean editor context per test and the
// project file in memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/document/kddoc.h"

namespace doctest {

// Resets the editor context to a fresh run whose program directory is a new
// temporary folder, and makes the project's classes known.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program directory of this test (holds Project and Library).
    std::string m_programDir;
};

// The project as CKDDoc::Serialize writes it.
std::string Save(CKDDoc& doc);
// Reads bytes with CKDDoc::Serialize; true when the whole file was read.
bool Load(CKDDoc& doc, const std::string& bytes);
// Reads bytes with CKDDoc::SerializeLoadOnly; true when it read up to the end
// of the file (or, for librariesOnly, anywhere without error).
bool LoadOnly(CKDDoc& doc, const std::string& bytes, BYTE librariesOnly, size_t* consumed = nullptr);

// Little-endian field appenders for expected bytes.
void PutWord(std::string& out, WORD value);
void PutDword(std::string& out, DWORD value);

}  // namespace doctest
