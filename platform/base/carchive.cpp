/*
 * Moves typed values, texts and object graphs between memory and a CFile through one buffer. The
 * integer and floating-point operators get their bytes from Take when loading and from Reserve
 * when storing, while Read and Write carry blocks of any length and bypass the buffer for large
 * ones. WriteObject and ReadObject sit on top and number classes and objects in the same order on
 * both sides, one through m_storeMap, the other through m_loadArray. Close must be called by
 * whoever wants to see write errors, because the destructor swallows them.
 */
#include "platform/base/carchive.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/bytes.h"
#include "platform/base/textline.h"

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Short numbers end at 0x7FFE: combined with kClassTag that gives 0xFFFE, which still differs from
// kNewClassTag.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// Numbers must stay clear of the class flag and of the big tag.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// Take and Reserve need their whole request to fit the buffer; the largest fixed field is the
// 8-byte double.
constexpr UINT kMinBufferSize = 128;
// Long texts are read in pieces, so a corrupt length costs no more memory
// than the bytes that are really there.
constexpr UINT kTextChunk = 65536;

}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode), m_nBufSize(UINT(std::max(nBufSize, int(kMinBufferSize)))) {
  // A caller's buffer under the minimum is ignored, since m_nBufSize has already been raised to
  // 128 and would run past its end.
  if (lpBuf && nBufSize >= int(kMinBufferSize)) {
    m_pBuf = static_cast<BYTE*>(lpBuf);
  } else {
    m_pOwnBuffer = std::make_unique<BYTE[]>(m_nBufSize);
    m_pBuf = m_pOwnBuffer.get();
  }
  m_loadArray.emplace_back();  // number 0 is the null object
}

CArchive::~CArchive() {
  if (!m_pFile) return;
  if (m_nMode & bNoFlushOnDelete) {
    Abort();
    return;
  }
  // An exception must not leave a destructor, so it is dropped here. It was thrown by pointer and
  // has to be deleted.
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
  }
}

void CArchive::ThrowArchiveException(int cause) const {
  AfxThrowArchiveException(cause, m_pFile ? LPCTSTR(m_pFile->GetFilePath()) : nullptr);
}

CFile* CArchive::GetFile() {
  if (m_pFile) Flush();
  return m_pFile;
}

// After this the file's own position equals the archive's, whichever direction it runs in.
void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsStoring()) {
    if (m_nBufCur) {
      UINT n = m_nBufCur;
      // Cleared before the write, so that a write that throws is not repeated by a later Flush or
      // by the destructor.
      m_nBufCur = 0;
      m_pFile->Write(m_pBuf, n);
    }
  } else {
    // With 4096 bytes read and 100 consumed, the file goes back by 3996.
    if (m_nBufMax > m_nBufCur) m_pFile->Seek(-LONGLONG(m_nBufMax - m_nBufCur), CFile::current);
    m_nBufCur = m_nBufMax = 0;
  }
}

void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

// Drops buffered bytes unwritten and detaches from the file; a loading archive does not move the
// file back either.
void CArchive::Abort() {
  m_nBufCur = m_nBufMax = 0;
  m_pFile = nullptr;
}

// Makes at least nBytesNeeded unread bytes available, or throws. The unread rest moves to the
// front first, so a value that straddles two file reads ends up contiguous. The loop goes on after
// short reads and gives up only when the file returns nothing.
void CArchive::FillBuffer(UINT nBytesNeeded) {
  if (IsStoring()) ThrowArchiveException(CArchiveException::writeOnly);
  if (!m_pFile) ThrowArchiveException(CArchiveException::genericException);
  UINT have = m_nBufMax - m_nBufCur;
  std::memmove(m_pBuf, m_pBuf + m_nBufCur, have);
  m_nBufCur = 0;
  m_nBufMax = have;
  while (m_nBufMax < nBytesNeeded) {
    UINT n = m_pFile->Read(m_pBuf + m_nBufMax, m_nBufSize - m_nBufMax);
    if (n == 0) break;
    m_nBufMax += n;
  }
  if (m_nBufMax < nBytesNeeded) ThrowArchiveException(CArchiveException::endOfFile);
}

const BYTE* CArchive::Take(UINT n) {
  // A storing archive goes to FillBuffer too, where it is refused with writeOnly. The pointer
  // returned below is valid only until the next buffer operation.
  if (m_nBufMax - m_nBufCur < n || IsStoring()) FillBuffer(n);
  const BYTE* p = m_pBuf + m_nBufCur;
  m_nBufCur += n;
  return p;
}

// The bytes count as written as soon as this returns, so the caller must fill all n of them before
// anything else touches the archive.
BYTE* CArchive::Reserve(UINT n) {
  if (IsLoading()) ThrowArchiveException(CArchiveException::readOnly);
  if (!m_pFile) ThrowArchiveException(CArchiveException::genericException);
  if (m_nBufSize - m_nBufCur < n) Flush();
  BYTE* p = m_pBuf + m_nBufCur;
  m_nBufCur += n;
  return p;
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (IsStoring()) ThrowArchiveException(CArchiveException::writeOnly);
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax && m_pFile) {
    if (m_nBufCur == m_nBufMax) {
      // Reached only with an empty buffer, so reading straight from the file cannot overtake bytes
      // still waiting in it.
      if (nMax - done >= m_nBufSize) {  // large blocks bypass the buffer
        UINT n = m_pFile->Read(out + done, nMax - done);
        if (n == 0) break;
        done += n;
        continue;
      }
      m_nBufCur = 0;
      m_nBufMax = m_pFile->Read(m_pBuf, m_nBufSize);
      if (m_nBufMax == 0) break;
    }
    UINT n = std::min(nMax - done, m_nBufMax - m_nBufCur);
    std::memcpy(out + done, m_pBuf + m_nBufCur, n);
    m_nBufCur += n;
    done += n;
  }
  return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (nMax == 0) return;
  if (nMax >= m_nBufSize) {
    // The buffered bytes must reach the file before the large block, or the stream would be out of
    // order. Reserve also checks that a file is still attached, which the direct write below
    // relies on.
    Reserve(0);  // checks the direction
    Flush();
    m_pFile->Write(lpBuf, nMax);
    return;
  }
  std::memcpy(Reserve(nMax), lpBuf, nMax);
}

void CArchive::WriteString(LPCTSTR lpsz) {
  if (lpsz) Write(lpsz, UINT(std::strlen(lpsz)));
}

// A '\r' that no '\n' follows is returned as it is, and the byte read after it is put back for the
// next call.
int CArchive::ReadChar() {
  BYTE c;
  if (Read(&c, 1) == 0) return -1;
  if (c == '\r') {
    BYTE next;
    if (Read(&next, 1) == 1) {
      if (next == '\n') return '\n';
      --m_nBufCur;  // a single byte always comes through the buffer
    }
  }
  return c;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  return hmi::ReadLine([this] { return ReadChar(); }, lpsz, nMax);
}

BOOL CArchive::ReadString(CString& rString) {
  return hmi::ReadLine([this] { return ReadChar(); }, rString);
}

CArchive& CArchive::operator<<(BYTE by) {
  *Reserve(1) = by;
  return *this;
}
CArchive& CArchive::operator<<(WORD w) {
  hmi::PutLE16(Reserve(2), w);
  return *this;
}
CArchive& CArchive::operator<<(DWORD dw) {
  hmi::PutLE32(Reserve(4), dw);
  return *this;
}
CArchive& CArchive::operator<<(LONG l) { return *this << DWORD(l); }
CArchive& CArchive::operator<<(short s) { return *this << WORD(s); }
CArchive& CArchive::operator<<(char ch) { return *this << BYTE(ch); }
CArchive& CArchive::operator<<(float f) { return *this << std::bit_cast<DWORD>(f); }
// The low half goes first, giving eight little-endian bytes: 1.0 is stored as 00 00 00 00 00 00 F0
// 3F.
CArchive& CArchive::operator<<(double d) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  return *this << DWORD(bits) << DWORD(bits >> 32);
}

CArchive& CArchive::operator>>(BYTE& by) {
  by = *Take(1);
  return *this;
}
CArchive& CArchive::operator>>(WORD& w) {
  w = hmi::GetLE16(Take(2));
  return *this;
}
CArchive& CArchive::operator>>(DWORD& dw) {
  dw = hmi::GetLE32(Take(4));
  return *this;
}
CArchive& CArchive::operator>>(LONG& l) {
  l = LONG(hmi::GetLE32(Take(4)));
  return *this;
}
CArchive& CArchive::operator>>(short& s) {
  s = short(hmi::GetLE16(Take(2)));
  return *this;
}
CArchive& CArchive::operator>>(char& ch) {
  ch = char(*Take(1));
  return *this;
}
CArchive& CArchive::operator>>(float& f) {
  f = std::bit_cast<float>(hmi::GetLE32(Take(4)));
  return *this;
}
CArchive& CArchive::operator>>(double& d) {
  const BYTE* p = Take(8);
  d = std::bit_cast<double>(std::uint64_t(hmi::GetLE32(p)) | (std::uint64_t(hmi::GetLE32(p + 4)) << 32));
  return *this;
}

// 0xFFFE still takes two bytes; 0xFFFF takes six, because that WORD is the escape for the long
// form.
void CArchive::WriteCount(DWORD dwCount) {
  if (dwCount < 0xFFFF) {
    *this << WORD(dwCount);
  } else {
    *this << WORD(0xFFFF) << dwCount;
  }
}

DWORD CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD dw;
  *this >> dw;
  return dw;
}

size_t CArchive::StoreMap::Slot(const void* p) const {
  // Fibonacci hashing of the address; the table's size is a power of two.
  const std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
  return size_t(h >> 32) & (m_slots.size() - 1);
}

DWORD CArchive::StoreMap::Find(const void* p) const {
  // An empty table has no slot to probe, and Slot's mask needs a size of at least one.
  if (m_slots.empty()) return 0;
  for (size_t i = Slot(p);; i = (i + 1) & (m_slots.size() - 1)) {
    if (m_slots[i].first == p) return m_slots[i].second;
    if (!m_slots[i].first) return 0;
  }
}

void CArchive::StoreMap::Insert(const void* p, DWORD number) {
  // At most half full, so a probe always ends at a free slot.
  if (2 * (m_count + 1) > m_slots.size()) {
    // The table starts at 64 slots and doubles. It holds 32 entries at that size; the 33rd makes 2
    // * 33 exceed 64 and moves it to 128. Each entry must be placed anew, since its slot depends
    // on the size.
    std::vector<std::pair<const void*, DWORD>> old(std::max<size_t>(64, 2 * m_slots.size()));
    old.swap(m_slots);
    for (const auto& entry : old) {
      if (!entry.first) continue;
      size_t i = Slot(entry.first);
      while (m_slots[i].first) i = (i + 1) & (m_slots.size() - 1);
      m_slots[i] = entry;
    }
  }
  // Does not look for p already being there; callers use Find first.
  size_t i = Slot(p);
  while (m_slots[i].first) i = (i + 1) & (m_slots.size() - 1);
  m_slots[i] = {p, number};
  ++m_count;
}

void CArchive::MapStored(const void* p) {
  if (m_nMapCount >= kMaxMapCount) ThrowArchiveException(CArchiveException::badIndex);
  m_storeMap.Insert(p, m_nMapCount++);
}

// The first use of a class writes its full record and gives it a number; later uses write just
// that number. With one class and two objects the class is 1, the first object 2, the second use
// of the class is tag 0x8001, and the second object is 3.
void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  if (!pClassRef->IsSerializable()) ThrowArchiveException(CArchiveException::badClass);
  if (const DWORD index = m_storeMap.Find(pClassRef)) {
    if (index < kBigObjectTag) {
      *this << WORD(kClassTag | index);
    } else {
      *this << kBigObjectTag << DWORD(kBigClassTag | index);
    }
    return;
  }
  size_t nameLength = std::strlen(pClassRef->m_lpszClassName);
  *this << kNewClassTag << WORD(pClassRef->m_wSchema) << WORD(nameLength);
  Write(pClassRef->m_lpszClassName, UINT(nameLength));
  MapStored(pClassRef);
}

void CArchive::WriteObject(const CObject* pOb) {
  if (!pOb) {
    *this << kNullTag;
    return;
  }
  // The stream could refer back to it, but a reader would then give the
  // object two owners; see ReadObject.
  if (m_storeMap.Find(pOb)) ThrowArchiveException(CArchiveException::badIndex);
  WriteClass(pOb->GetRuntimeClass());
  // Numbered before Serialize, so nested objects get later numbers just as in ReadObject, and an
  // object that contains itself is caught by the check above.
  MapStored(pOb);
  // Storing does not change the object; Serialize serves both directions.
  const_cast<CObject*>(pOb)->Serialize(*this);
}

// Returns the class for a new object, or null with the number in *pObTag when the tag names an
// object or null. A caller that passes no pObTag therefore accepts class tags only.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  WORD wTag;
  *this >> wTag;
  const CRuntimeClass* pClass;
  UINT nSchema;
  if (wTag == kNewClassTag) {
    WORD wSchema, nameLength;
    *this >> wSchema >> nameLength;
    std::string name(nameLength, '\0');
    if (Read(name.data(), nameLength) != nameLength) ThrowArchiveException(CArchiveException::endOfFile);
    // FromName takes a C string, so a name with an embedded zero would be cut short and could
    // match another class; it is refused instead.
    pClass = name.find('\0') == std::string::npos ? CRuntimeClass::FromName(name.c_str()) : nullptr;
    if (!pClass || !pClass->IsSerializable()) ThrowArchiveException(CArchiveException::badClass);
    // A versionable class accepts any stored schema and can ask GetObjectSchema which one it got;
    // other classes need an exact match.
    if (wSchema != (pClass->m_wSchema & ~VERSIONABLE_SCHEMA) && !(pClass->m_wSchema & VERSIONABLE_SCHEMA))
      ThrowArchiveException(CArchiveException::badSchema);
    if (m_loadArray.size() >= kMaxMapCount) ThrowArchiveException(CArchiveException::badIndex);
    m_loadArray.push_back({pClass, wSchema});
    nSchema = wSchema;
  } else {
    DWORD obTag;
    if (wTag == kBigObjectTag) {
      *this >> obTag;
    } else {
      // Widens a short tag to the long layout, so one check serves both: 0x8003 becomes
      // 0x80000003, class number 3.
      obTag = (DWORD(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
    }
    if (!(obTag & kBigClassTag)) {
      // An object's number (or null): only ReadObject can take it.
      if (!pObTag) ThrowArchiveException(CArchiveException::badIndex);
      *pObTag = obTag;
      return nullptr;
    }
    DWORD index = obTag & ~kBigClassTag;
    // An entry without a class is null or an object, so a class tag pointing at it is corrupt.
    if (index >= m_loadArray.size() || !m_loadArray[index].pClass) ThrowArchiveException(CArchiveException::badIndex);
    pClass = m_loadArray[index].pClass;
    nSchema = m_loadArray[index].nSchema;
  }
  if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested)) ThrowArchiveException(CArchiveException::badClass);
  if (pSchema) *pSchema = nSchema;
  return pClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT nSchema = 0;
  DWORD obTag = 0;
  const CRuntimeClass* pClass = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (!pClass) {
    if (obTag == kNullTag) return nullptr;
    // A reference to an object read before. Our files hold every object
    // once; accepting it would give the object a second owner (and a second
    // delete), or make it contain itself.
    ThrowArchiveException(CArchiveException::badIndex);
  }
  if (m_loadArray.size() >= kMaxMapCount) ThrowArchiveException(CArchiveException::badIndex);
  CObject* pOb = pClass->CreateObject();
  if (!pOb) ThrowArchiveException(CArchiveException::badClass);
  // Takes the number before Serialize, matching WriteObject; otherwise class numbers inside nested
  // records would be off by one.
  m_loadArray.push_back({nullptr, 0});  // objects take a number too
  // Serialize may load nested objects that set their own schema, so the outer value is put back on
  // success and on failure.
  UINT nOldSchema = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // Nothing else owns the object yet.
    delete pOb;
    m_nObjectSchema = nOldSchema;
    throw;
  }
  m_nObjectSchema = nOldSchema;
  return pOb;
}

// A length of 254 takes one byte, 255 takes 0xFF and a WORD. From 0xFFFE on the DWORD form is
// used, because the reader treats a WORD of 0xFFFE as the mark of a wide text.
CArchive& operator<<(CArchive& ar, const CString& str) {
  DWORD length = DWORD(str.GetLength());
  if (length < 0xFF) {
    ar << BYTE(length);
  } else if (length < 0xFFFE) {
    ar << BYTE(0xFF) << WORD(length);
  } else {
    ar << BYTE(0xFF) << WORD(0xFFFF) << length;
  }
  ar.Write(LPCTSTR(str), length);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& str) {
  BYTE b;
  ar >> b;
  DWORD length = b;
  if (b == 0xFF) {
    WORD w;
    ar >> w;
    length = w;
    if (w == 0xFFFE) ar.ThrowArchiveException(CArchiveException::genericException);  // a wide text: never ours
    if (w == 0xFFFF) ar >> length;
  }
  std::string text;
  // The text grows only as its bytes arrive, and str is assigned after the last piece, so it keeps
  // its old value when the stream ends early.
  while (text.size() < length) {
    UINT piece = UINT(std::min<size_t>(length - text.size(), kTextChunk));
    size_t at = text.size();
    text.resize(at + piece);
    if (ar.Read(text.data() + at, piece) != piece) ar.ThrowArchiveException(CArchiveException::endOfFile);
  }
  str = CString(std::move(text));
  return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
  ar.WriteObject(pOb);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb) {
  // No class is requested, so any serializable class is accepted; the caller must check the type
  // and owns the result.
  pOb = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}
