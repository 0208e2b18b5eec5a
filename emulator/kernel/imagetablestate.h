// The tables behind imagetables.h, shared by the parser that fills them and
// the accessors that read them. Nothing else includes this header.
#pragma once

#include "emulator/kernel/imagetables.h"
#include "platform/base/types.h"

struct ImageTables {
  const BYTE* apbSection[RS_COUNT] = {};
  DWORD adwSectionCount[RS_COUNT] = {};

  // The tables have a slot per entry the section head counts; entries the
  // walk skipped stay empty.
  const BYTE** ppbBitmaps = nullptr;
  BYTE* pbBitmapKinds = nullptr;
  DWORD dwBitmapTableSize = 0;
  const BYTE** ppbShapes = nullptr;
  DWORD dwShapeTableSize = 0;

  WORD wDriverKind = 1;
  const BYTE* pbPlcDriver = nullptr;
  DWORD dwPlcDriverLength = 0;
  const BYTE* pbAuxDriver = nullptr;
  DWORD dwAuxDriverLength = 0;
  bool bAuxLimitScaled = false;
  INT nAuxReplyLimit = 0;

  DWORD dwWindowTableSize = 0;
  const BYTE** ppbWindowDefs = nullptr;
  BYTE** ppbWindowRecords = nullptr;
  BYTE* pbWindowStyles = nullptr;

  DWORD dwItemCount = 0;
  const BYTE** ppbItems = nullptr;

  const BYTE* pbMacroSection = nullptr;
  DWORD dwMacroSectionLength = 0;
  DWORD dwMacroCount = 0;
  MacroEntry* pMacros = nullptr;
};

extern ImageTables g_stImageTables;
