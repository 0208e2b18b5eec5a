// Helpers for byte-exact archive tests: store into memory, load from bytes,
// and the cause of a CArchiveException* thrown by a step.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"

namespace hmi::test {

inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v);
  return s;
}

template <class Write>
std::string StoreToBytes(Write&& write) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar);
  ar.Close();
  size_t length = size_t(file.GetLength());
  BYTE* block = file.Detach();
  std::string bytes(reinterpret_cast<const char*>(block), length);
  std::free(block);
  return bytes;
}

template <class Read>
void LoadFromBytes(const std::string& bytes, Read&& read) {
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

constexpr int kNoException = -1;
constexpr int kOtherException = -2;

// The m_cause of the CArchiveException* that step throws, kNoException when
// it throws nothing.
template <class Step>
int ArchiveCause(Step&& step) {
  try {
    step();
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CException* e) {
    e->Delete();
    return kOtherException;
  }
  return kNoException;
}

}  // namespace hmi::test
