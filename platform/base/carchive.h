// The archive stream that project and library files are made of: integers
// little-endian at their declared width, length-prefixed 8-bit texts, counts,
// and objects tagged with their class so they can be created again on load.
//
// Object tags: 0 is a null object; 0xFFFF starts a class record (schema WORD,
// name length WORD, name) before the first object of a class; 0x8000 | n names
// the known class n for a further object; n alone refers back to object n.
// Classes and objects share one numbering from 1. Numbers of 0x7FFF and above
// are written as 0x7FFF and a DWORD (with 0x80000000 set for a class).
//
// Every read of the loading side is checked: a stream that ends early or holds
// an impossible tag, index, class or schema throws CArchiveException*.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/carchiveexception.h"
#include "platform/base/cfile.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"

class CDocument;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  // lpBuf: an optional buffer of nBufSize bytes owned by the caller.
  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // A storing archive still open writes out its buffer (errors are dropped
  // here: call Close to see them).
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsBufferEmpty() const { return m_nBufCur == m_nBufMax; }

  // The file, positioned where the archive stands: a storing archive writes
  // out its buffer first, a loading one gives back what it read ahead. A record
  // may then move bytes through the file directly; the archive goes on from
  // the file's position after them.
  CFile* GetFile();
  // Writes out the buffer (storing) or moves the file back to the archive's
  // position and empties the buffer (loading).
  void Flush();
  void Close();
  void Abort();

  // Raw bytes. Read gives fewer than nMax bytes only at the end of the stream.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Text without a length: Write writes the bytes; ReadString reads a line
  // ("\r\n" or "\n" ends it), keeping "\n" in the buffer form.
  void WriteString(LPCTSTR lpsz);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  BOOL ReadString(CString& rString);

  // Counts: a WORD below 0xFFFF, else 0xFFFF and a DWORD.
  void WriteCount(DWORD dwCount);
  DWORD ReadCount();

  void WriteObject(const CObject* pOb);
  // pClassRefRequested, when given, is the class the object must be derived
  // from. The caller owns the object; it is deleted when its record fails.
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  void WriteClass(const CRuntimeClass* pClassRef);
  const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                                 DWORD* pObTag = nullptr);

  // The schema stored for the object being loaded (for versionable classes).
  UINT GetObjectSchema() const { return m_nObjectSchema; }
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  CArchive& operator<<(BYTE by);
  CArchive& operator<<(WORD w);
  CArchive& operator<<(DWORD dw);
  CArchive& operator<<(LONG l);  // also int
  CArchive& operator<<(short s);
  CArchive& operator<<(char ch);
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator>>(BYTE& by);
  CArchive& operator>>(WORD& w);
  CArchive& operator>>(DWORD& dw);
  CArchive& operator>>(LONG& l);
  CArchive& operator>>(short& s);
  CArchive& operator>>(char& ch);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);

  // Throws CArchiveException* with the cause and the file's name.
  [[noreturn]] void ThrowArchiveException(int cause) const;

  // The document whose file this is; null for library files and other
  // stand-alone streams (object records look at it).
  CDocument* m_pDocument = nullptr;

 private:
  // The next byte, "\r\n" folded into '\n'; -1 at the end.
  int ReadChar();
  void FillBuffer(UINT nBytesNeeded);
  // The next n bytes (n <= buffer size) from the buffer, or endOfFile.
  const BYTE* Take(UINT n);
  // Room for n bytes (n <= buffer size) in the buffer.
  BYTE* Reserve(UINT n);
  void MapStored(const void* p);

  // What a number stands for on load: a class and its stored schema, or
  // (pClass null) an object.
  struct Loaded {
    const CRuntimeClass* pClass = nullptr;
    UINT nSchema = 0;
  };

  CFile* m_pFile;
  UINT m_nMode;
  std::unique_ptr<BYTE[]> m_pOwnBuffer;
  BYTE* m_pBuf;
  UINT m_nBufSize;
  UINT m_nBufCur = 0;  // next byte to read or write
  UINT m_nBufMax = 0;  // end of the bytes read (loading)
  UINT m_nObjectSchema = UINT(-1);
  // The numbers of the classes and objects stored so far, by address, in
  // one open-addressed table: storing many objects allocates nothing per
  // object.
  class StoreMap {
   public:
    // p's number, or 0 when p was not stored (numbers start at 1).
    DWORD Find(const void* p) const;
    void Insert(const void* p, DWORD number);

   private:
    size_t Slot(const void* p) const;
    std::vector<std::pair<const void*, DWORD>> m_slots;
    size_t m_count = 0;
  };

  DWORD m_nMapCount = 1;
  StoreMap m_storeMap;
  std::vector<Loaded> m_loadArray;
};

CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator>>(CArchive& ar, CString& str);
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);
