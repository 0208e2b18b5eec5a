/*
 * Keeps the panel's local, recipe and served memories as byte arrays and does their range checks
 * and byte-order conversion. The local and served areas come from a pool in LocalMemoryReset and
 * ServedMemoryInit, while the recipe cells are a static array that RecipeMemoryLoad fills. Values
 * are stored low byte first after Ordered16 or Ordered32 has applied the project's byte order; the
 * Peek, Poke, Fetch and Store forms leave that step out. Other kernel code comes in by these
 * functions, by addresses and views of the raw bytes, or through the service table that
 * InstallPanelMemory fills.
 */
#include "emulator/kernel/panelmemory.h"

#include <cstring>

#include "emulator/kernel/kernelfiles.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/screenmanager.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

namespace {

constexpr INT kGeneralPool = 1;
constexpr DWORD kPanelOrder = 0;

// Read anew at each access, so a change of the flag takes effect at once but leaves what is
// already stored as it is.
const DWORD* s_pByteOrder = &kPanelOrder;

BYTE* s_pLocalBits = nullptr;
BYTE* s_pLocalWords = nullptr;
BYTE s_abRecipe[kRecipeMemorySize];
BYTE* s_pServedBits = nullptr;
INT s_nServedBitBytes = 0;
BYTE* s_pServedWords = nullptr;
INT s_nServedWordCount = 0;

bool Reversed() { return *s_pByteOrder == 1; }

WORD Swap16(WORD v) { return WORD((v >> 8) | (v << 8)); }
// 0x11223344 becomes 0x44332211, so in the reversed order LocalWriteDword lays down the bytes 11
// 22 33 44, and the word at n then reads as 0x1122.
DWORD Swap32(DWORD v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
WORD Ordered16(WORD v) { return Reversed() ? Swap16(v) : v; }
DWORD Ordered32(DWORD v) { return Reversed() ? Swap32(v) : v; }

// Compares with size - count instead of adding to n, so a huge n cannot overflow. A double word at
// 9999 of 10000 words fails, since 9999 > 10000 - 2.
bool InRange(INT n, INT count, INT size) { return n >= 0 && count >= 0 && n <= size - count; }

WORD GetLe16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
void PutLe16(BYTE* p, WORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}

// Four BCD digits, high nibble first; nibbles above 9 count as they are.
INT BcdValue(WORD v) {
  return 1000 * ((v >> 12) & 0xF) + 100 * ((v >> 8) & 0xF) + 10 * ((v >> 4) & 0xF) + (v & 0xF);
}

// Copies whole bytes from `n` into a word area, swapping each 16-bit pair in
// the reversed byte order; stops at the area's end.
void WriteWordBytes(BYTE* area, INT words, INT n, const BYTE* data, INT length) {
  if (!area || !data || n < 0 || n >= words || length <= 0) return;
  const INT room = (words - n) * 2;
  if (length > room) length = room;
  BYTE* at = area + n * 2;
  if (!Reversed()) {
    std::memcpy(at, data, size_t(length));
    return;
  }
  INT i = 0;
  for (; i + 1 < length; i += 2) {
    at[i] = data[i + 1];
    at[i + 1] = data[i];
  }
  if (i < length) at[i] = data[i];
}

void SetBitIn(BYTE* area, INT bytes, INT n, INT value) {
  if (!area || n < 0 || n >= bytes * 8) return;
  // Bits count from the lowest of each byte: bit 9017 is bit 1 of byte 1127.
  BYTE& cell = area[n / 8];
  const BYTE mask = BYTE(1u << (n % 8));
  cell = value ? BYTE(cell | mask) : BYTE(cell & ~mask);
}

BYTE* Cell(INT n) { return InRange(n, 1, kRecipeWordCount) ? s_abRecipe + size_t(n) * kRecipeCellSize : nullptr; }

}  // namespace

// The pointer is kept, not the value, so the flag must outlive the use of the memories; null goes
// back to the panel's own order.
void SetMemoryByteOrderFlag(const DWORD* flag) { s_pByteOrder = flag ? flag : &kPanelOrder; }

// ---- Local memory ------------------------------------------------------------

void LocalMemoryReset() {
  // Both areas are cleared before the presets, which would be lost otherwise. The presets go
  // through the checked setters, so they do nothing for an area that could not be allocated.
  s_pLocalBits = PoolAlloc(kGeneralPool, kLocalBitBytes);
  s_pLocalWords = PoolAlloc(kGeneralPool, kLocalWordCount * 2);
  if (s_pLocalBits) std::memset(s_pLocalBits, 0, kLocalBitBytes);
  if (s_pLocalWords) std::memset(s_pLocalWords, 0, kLocalWordCount * 2);
  for (INT bit = 9000; bit <= 9009; ++bit) LocalSetBit(bit, 1);
  LocalSetBit(9090, 0);
  for (INT bit = 9100; bit <= 9355; ++bit) LocalSetBit(bit, 1);
  LocalSetBit(9020, 1);
  LocalSetBit(9030, 1);
  // Stored in the byte order in force at this moment; a flag changed afterwards would make 127
  // read as 0x7F00.
  LocalWriteWord(9008, 127);
  LocalWriteWord(9130, 0);
  w_stScreenManager.w_bLanguage = 0;
  PrintHoldReset();
}

BYTE* LocalBitByteAddress(SHORT byteOffset) {
  return s_pLocalBits && InRange(byteOffset, 1, kLocalBitBytes) ? s_pLocalBits + byteOffset : nullptr;
}

WORD* LocalWordAddress(SHORT n) {
  return s_pLocalWords && InRange(n, 1, kLocalWordCount) ? reinterpret_cast<WORD*>(s_pLocalWords) + n : nullptr;
}

void LocalWriteBytes(INT n, const BYTE* data, INT length) {
  WriteWordBytes(s_pLocalWords, kLocalWordCount, n, data, length);
}

// Changes the bit alone; the effect of a system-reserved address comes from SystemAddressWrite,
// which is a separate call.
void LocalSetBit(INT n, INT value) { SetBitIn(s_pLocalBits, kLocalBitBytes, n, value != 0); }

INT LocalGetBit(INT n) {
  if (!s_pLocalBits || !InRange(n, 1, kLocalBitCount)) return 0;
  return (s_pLocalBits[n / 8] >> (n % 8)) & 1;
}

WORD LocalPeekWord(INT n) {
  return s_pLocalWords && InRange(n, 1, kLocalWordCount) ? GetLe16(s_pLocalWords + n * 2) : 0;
}

void LocalPokeWord(INT n, INT value) {
  if (s_pLocalWords && InRange(n, 1, kLocalWordCount)) PutLe16(s_pLocalWords + n * 2, WORD(value));
}

WORD LocalReadWord(INT n) { return Ordered16(LocalPeekWord(n)); }

INT LocalReadWordBcd(INT n) { return BcdValue(LocalReadWord(n)); }

void LocalWriteWord(INT n, INT value) { LocalPokeWord(n, Ordered16(WORD(value))); }

void LocalWriteDword(INT n, DWORD value) {
  // Both words must fit, so a double word is never half written.
  if (!s_pLocalWords || !InRange(n, 2, kLocalWordCount)) return;
  const DWORD stored = Ordered32(value);
  PutLe16(s_pLocalWords + n * 2, WORD(stored));
  PutLe16(s_pLocalWords + n * 2 + 2, WORD(stored >> 16));
}

DWORD LocalReadDword(INT n) {
  if (!s_pLocalWords || !InRange(n, 2, kLocalWordCount)) return 0;
  return Ordered32(GetLe16(s_pLocalWords + n * 2) | (DWORD(GetLe16(s_pLocalWords + n * 2 + 2)) << 16));
}

// ---- Recipe memory -----------------------------------------------------------

void RecipeMemoryLoad() {
  size_t got = 0;
  // The rewind makes the read start at cell 0 wherever the file was left. Without a file, got
  // stays 0 and the whole memory is cleared below.
  if (std::FILE* file = GetRecipeFile()) {
    std::rewind(file);
    got = std::fread(s_abRecipe, 1, sizeof s_abRecipe, file);
  }
  // The cell the file's end cuts is cleared whole, like every cell after it.
  const size_t keep = got / kRecipeCellSize * kRecipeCellSize;
  std::memset(s_abRecipe + keep, 0, sizeof s_abRecipe - keep);
}

BYTE* RecipeMemoryBytes() { return s_abRecipe; }

void RecipeStoreWord(INT n, INT value) {
  BYTE* cell = Cell(n);
  if (!cell) return;
  // The high byte goes in twice, followed by a sign fill: 0x8123 is kept as 23 81 81 FF.
  // RecipeFetchWord builds the word from bytes 0 and 2, so a change of layout here needs one
  // there.
  const BYTE high = BYTE(value >> 8);
  cell[0] = BYTE(value);
  cell[1] = high;
  cell[2] = high;
  cell[3] = (high & 0x80) ? 0xFF : 0x00;
}

WORD RecipeFetchWord(INT n) {
  const BYTE* cell = Cell(n);
  return cell ? WORD(cell[0] | (cell[2] << 8)) : 0;
}

void RecipeStoreDword(INT n, DWORD value) {
  if (!InRange(n, 2, kRecipeWordCount)) return;
  RecipeStoreWord(n, INT(value & 0xFFFF));
  RecipeStoreWord(n + 1, INT(value >> 16));
}

DWORD RecipeFetchDword(INT n) {
  if (!InRange(n, 2, kRecipeWordCount)) return 0;
  return RecipeFetchWord(n) | (DWORD(RecipeFetchWord(n + 1)) << 16);
}

void RecipeWriteWord(INT n, INT value) { RecipeStoreWord(n, Ordered16(WORD(value))); }
WORD RecipeReadWord(INT n) { return Ordered16(RecipeFetchWord(n)); }
void RecipeWriteDword(INT n, DWORD value) { RecipeStoreDword(n, Ordered32(value)); }
DWORD RecipeReadDword(INT n) { return Ordered32(RecipeFetchDword(n)); }
INT RecipeReadWordBcd(INT n) { return BcdValue(RecipeReadWord(n)); }

void RecipeSetBit(INT n, INT bit, INT value) {
  if (!Cell(n)) return;
  // A word holds 16 bits: bits 16 to 31 of the mask fall outside it.
  const DWORD mask = 1u << (DWORD(bit) % 32);
  // Read and written through the byte order, so bit 0 is the lowest bit of the value in either
  // order.
  DWORD word = RecipeReadWord(n);
  // Only the lowest bit of value decides, so 2 clears the bit where LocalSetBit would set it.
  word = (value & 1) ? (word | mask) : (word & ~mask);
  RecipeWriteWord(n, INT(word & 0xFFFF));
}

// ---- Served memory -----------------------------------------------------------

void ServedMemoryInit() {
  s_nServedBitBytes = SystemParameterWord(sp::kServedBits) / 8;
  s_nServedWordCount = SystemParameterWord(sp::kServedWords);
  s_pServedBits = s_nServedBitBytes ? PoolAlloc(kGeneralPool, s_nServedBitBytes) : nullptr;
  s_pServedWords = s_nServedWordCount ? PoolAlloc(kGeneralPool, s_nServedWordCount * 2) : nullptr;
  // A failed allocation sets the size to 0 as well, so size and pointer agree for the range checks
  // and MemoryWords.
  if (!s_pServedBits) s_nServedBitBytes = 0;
  if (!s_pServedWords) s_nServedWordCount = 0;
  if (s_pServedBits) std::memset(s_pServedBits, 0, size_t(s_nServedBitBytes));
  if (s_pServedWords) std::memset(s_pServedWords, 0, size_t(s_nServedWordCount) * 2);
}

BYTE* ServedBitByteAddress(INT byteOffset) {
  return s_pServedBits && InRange(byteOffset, 1, s_nServedBitBytes) ? s_pServedBits + byteOffset : nullptr;
}

WORD* ServedWordAddress(INT n) {
  return s_pServedWords && InRange(n, 1, s_nServedWordCount) ? reinterpret_cast<WORD*>(s_pServedWords) + n
                                                              : nullptr;
}

void ServedWriteWords(INT n, const BYTE* data, INT length) {
  WriteWordBytes(s_pServedWords, s_nServedWordCount, n, data, length);
}

void ServedSetBit(INT n, INT value) { SetBitIn(s_pServedBits, s_nServedBitBytes, n, value != 0); }

// ---- Views and installation --------------------------------------------------

std::span<WORD> MemoryWords(MemoryArea area) {
  auto words = [](BYTE* bytes, INT count) {
    return bytes ? std::span<WORD>(reinterpret_cast<WORD*>(bytes), size_t(count)) : std::span<WORD>{};
  };
  switch (area) {
    case MemoryArea::LocalBits: return words(s_pLocalBits, kLocalBitBytes / 2);
    case MemoryArea::LocalWords: return words(s_pLocalWords, kLocalWordCount);
    case MemoryArea::ServedBits: return words(s_pServedBits, s_nServedBitBytes / 2);
    case MemoryArea::ServedWords: return words(s_pServedWords, s_nServedWordCount);
    case MemoryArea::Recipe: break;
  }
  return {};
}

// The table gets functions, which look the areas up at each call, so it can be filled before the
// areas exist. The read lambdas widen WORD to INT: 0xFFFF comes back as 65535, not -1.
void InstallPanelMemory() {
  KernelServices& s = g_stKernelServices;
  s.pfnLocalWriteWord = [](INT n, INT value) { LocalWriteWord(n, value); };
  s.pfnLocalWriteBit = [](INT n, INT value) { LocalSetBit(n, value); };
  s.pfnLocalReadWord = [](INT n) { return INT(LocalReadWord(n)); };
  s.pfnLocalWriteDword = LocalWriteDword;
  s.pfnLocalPokeWord = LocalPokeWord;
  s.pfnRecipeReadWord = [](INT n) { return INT(RecipeReadWord(n)); };
  s.pfnRecipeWriteWord = RecipeWriteWord;
  s.pfnRecipeReadDword = RecipeReadDword;
  s.pfnRecipeWriteDword = RecipeWriteDword;
  s.pfnRecipeFetchWord = RecipeFetchWord;
  s.pfnRecipeStoreWord = RecipeStoreWord;
  s.pfnMemoryWords = MemoryWords;
  s.pfnSystemAddressWrite = SystemAddressWrite;
}
