// The panel's own memories: local memory (10000 bits and 10000 words), recipe
// memory (65536 words in 4-byte cells, kept in the recipe memory file), the
// served memory that two PLC types offer to the PLC side, and the write hook
// that gives the system-reserved local addresses their effect.
//
// Every accessor checks its address: addresses come from object files,
// macros, PLC data and network peers. A read outside an area gives 0, a write
// outside it is dropped, and a multi-word write stops at the area's end.
#pragma once

#include <span>

#include "emulator/kernel/kernelservices.h"
#include "platform/base/types.h"

inline constexpr INT kLocalBitBytes = 1252;      // 626 words: bits 0 to 10015
inline constexpr INT kLocalBitCount = kLocalBitBytes * 8;
inline constexpr INT kLocalWordCount = 10000;
inline constexpr INT kRecipeWordCount = 65536;
inline constexpr INT kRecipeCellSize = 4;
inline constexpr DWORD kRecipeMemorySize = DWORD(kRecipeWordCount) * kRecipeCellSize;

// The project's byte-order flag the memories convert by (1: words and double
// words are kept with their bytes reversed). The communication points it at
// its own flag; until then the memories keep the panel's order.
void SetMemoryByteOrderFlag(const DWORD* flag);

// Local memory.
void LocalMemoryReset();
BYTE* LocalBitByteAddress(SHORT byteOffset);   // null outside the bit area
WORD* LocalWordAddress(SHORT n);               // null outside the word area
void LocalWriteBytes(INT n, const BYTE* data, INT length);
void LocalSetBit(INT n, INT value);
INT LocalGetBit(INT n);
WORD LocalReadWord(INT n);
INT LocalReadWordBcd(INT n);
void LocalWriteWord(INT n, INT value);
void LocalWriteDword(INT n, DWORD value);
DWORD LocalReadDword(INT n);
void LocalPokeWord(INT n, INT value);
WORD LocalPeekWord(INT n);

// Recipe memory. Store and Fetch keep the value as it is; Write and Read
// convert by the project's byte order.
void RecipeMemoryLoad();
BYTE* RecipeMemoryBytes();                     // the 262144 bytes of the cells
void RecipeStoreWord(INT n, INT value);
WORD RecipeFetchWord(INT n);
void RecipeStoreDword(INT n, DWORD value);
DWORD RecipeFetchDword(INT n);
void RecipeWriteWord(INT n, INT value);
WORD RecipeReadWord(INT n);
void RecipeWriteDword(INT n, DWORD value);
DWORD RecipeReadDword(INT n);
INT RecipeReadWordBcd(INT n);
void RecipeSetBit(INT n, INT bit, INT value);

// Served memory (sizes from the system parameters).
void ServedMemoryInit();
BYTE* ServedBitByteAddress(INT byteOffset);
WORD* ServedWordAddress(INT n);
void ServedWriteWords(INT n, const BYTE* data, INT length);
void ServedSetBit(INT n, INT value);

// A memory's words as stored, for the internal-memory request service. The
// recipe memory's cells are not words and are not handed out this way.
std::span<WORD> MemoryWords(MemoryArea area);

// Applies the effect of a write to a system-reserved local address: for a bit
// `data` points at the written value byte, for a word the stored word is read.
void SystemAddressWrite(INT isWord, INT address, const BYTE* data);

// Whether printing is held (local bit 9017 with a printer set).
BOOL IsPrintingHeld();
void PrintHoldReset();

// Fills the memory entries of the kernel services.
void InstallPanelMemory();
