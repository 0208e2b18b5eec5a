// Loading the object file at kernel init: the whole file is read into memory
// and kept for the run; a compressed panel image is expanded into a pool block;
// the system parameters are copied out. The file is outside input: every
// length and offset is checked against what was read, and a file that does not
// hold what its head promises is a bad image (system message 10007, kernel
// halted, nothing loaded).
#pragma once

#include "platform/base/types.h"

// System message of a bad image: parameter 1 for the file's framing and
// resource part, 0 for windows, records, items and macros.
inline constexpr INT kBadImageMessage = 10007;

// Largest object file the loader reads; the panel has far less memory.
inline constexpr DWORD kMaxObjectFileSize = 256u << 20;

// Reads the document's project file. False when it cannot be read (after the
// "Open... Error" message box) or is a bad image; the kernel then stays idle.
bool LoadProjectFile();

// Finds the resource part and the panel image of a loaded file, expanding a
// compressed image. False on a bad image.
bool CheckImageHeader(const BYTE* file, DWORD length);

// Expands the compressed panel image of a file whose head has been checked.
bool DecompressImage(const BYTE* file, DWORD length);

const BYTE* GetImageBase();
DWORD GetImageLength();
