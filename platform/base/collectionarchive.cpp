// The collections in the archive: a count (CArchive::WriteCount), then the
// elements in order. Loading a list appends to it; loading an array replaces it.
#include <algorithm>
#include <climits>

#include "platform/base/carchive.h"
#include "platform/base/carray.h"
#include "platform/base/clist.h"

namespace {

// Arrays grow by this many elements at a time while they load, so a corrupt
// count costs no more memory than the stream really holds.
constexpr DWORD kLoadPiece = 65536;

template <class Array>
void SerializeArray(Array& array, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(DWORD(array.GetSize()));
    for (int i = 0; i < array.GetSize(); ++i) ar << array[i];
    return;
  }
  DWORD count = ar.ReadCount();
  if (count > DWORD(INT_MAX)) ar.ThrowArchiveException(CArchiveException::badIndex);
  array.RemoveAll();
  while (DWORD(array.GetSize()) < count) {
    int first = array.GetSize();
    int end = first + int(std::min(count - DWORD(first), kLoadPiece));
    array.SetSize(end);
    for (int i = first; i < end; ++i) ar >> array[i];
  }
}

}  // namespace

void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(DWORD(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos;) ar << GetNext(pos);
    return;
  }
  for (DWORD n = ar.ReadCount(); n > 0; --n) {
    CObject* pOb;
    ar >> pOb;
    AddTail(pOb);
  }
}

void CByteArray::Serialize(CArchive& ar) { SerializeArray(*this, ar); }
void CWordArray::Serialize(CArchive& ar) { SerializeArray(*this, ar); }
void CDWordArray::Serialize(CArchive& ar) { SerializeArray(*this, ar); }
void CStringArray::Serialize(CArchive& ar) { SerializeArray(*this, ar); }
