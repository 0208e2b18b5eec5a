// Reads an archive the way library and project readers do: a text, an object
// list of a small class hierarchy, arrays, one more object, then bytes taken
// straight from the file before the archive goes on. A small buffer makes the
// archive refill and give back read-ahead often.
#include <cstddef>
#include <cstdint>

#include "platform/base/carchive.h"
#include "platform/base/carray.h"
#include "platform/base/clist.h"
#include "platform/base/cmemfile.h"
#include "tests/platform/base/archive_test_classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterArchiveTestClasses(), true);
  (void)registered;
  CMemFile file(const_cast<BYTE*>(data), UINT(size));
  CArchive ar(&file, CArchive::load, 128);
  CObList list;
  try {
    CString name;
    ar >> name;
    list.Serialize(ar);
    CStringArray texts;
    texts.Serialize(ar);
    CWordArray words;
    words.Serialize(ar);
    delete ar.ReadObject(RUNTIME_CLASS(CTestShape));
    WORD direct;
    ar >> direct;
    BYTE image[64];
    ar.GetFile()->Read(image, direct % sizeof image);
    CByteArray tail;
    tail.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
  }
  while (!list.IsEmpty()) delete list.RemoveHead();
  return 0;
}
