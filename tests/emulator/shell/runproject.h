// The one-window project the emulator's tests run, and what compiling it
// needs: the ASCII fonts and PLC tables of a data folder (the source tree's
// data folder, or a program directory, which holds copies of them). The
// tests' fixture and the fixture program of the Xvfb print script share it.
#pragma once

#include <array>
#include <string>

#include "editor/compiler/projectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/drawobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/cfile.h"

namespace hmi::test {

// The fonts and PLC tables a compile reads, with the environment that
// points at them.
struct RunProjectTools {
  std::array<CFile, 3> fonts;
  CompileEnvironment environment;
  CPLCTypeLIB plcTypes;
  CPLCDefault plcDefaults;

  // Opens the fonts and tables of `dataDir`; the object files' folder is
  // `startDir`. The path that could not be opened, or empty.
  std::string Open(const std::string& dataDir, const std::string& startDir) {
    const char* names[3] = {"ASCFONT.8", "ASCFONT.16", "ASCFONT.24"};
    for (size_t f = 0; f < fonts.size(); ++f) {
      const std::string path = dataDir + "/" + names[f];
      if (!fonts[f].Open(path.c_str(), CFile::modeRead)) return path;
      environment.asciiFonts[f] = &fonts[f];
    }
    environment.startDir = CString(startDir.c_str());
    LoadPlcTables(plcTypes, plcDefaults, CString(dataDir.c_str()));
    environment.plcTypes = &plcTypes;
    return {};
  }
};

// Window 10 "Run" of PLC type 4 with a rectangle at (40, 60, 140, 100) in
// colour 9; with `lamp` a bit lamp ("Off"/"On") on coil "17" at
// (200, 20, 300, 60), with `setBit` a set bit ("Set") on the same coil at
// (200, 80, 300, 120).
inline void MakeRunProject(CKDDoc& project, bool lamp, bool setBit) {
  project.m_plcTypeId = 4;
  project.SetWindowExists(10, 1);
  project.SetWindowName(10, "Run");
  auto* rect = new CDrawObject;
  rect->m_type = hmi::kRectangle;
  rect->m_rect = CRect(40, 60, 140, 100);
  rect->m_penColor = 9;
  project.m_windowObjects[10].AddTail(rect);
  auto addPart = [&project](BYTE type, const CRect& at, const char* off, const char* on) {
    auto* part = new CPartObject;
    part->m_type = type;
    part->m_rect = at;
    part->m_hasText = 1;
    part->m_stateCount = 2;
    part->m_stateText[0] = off;
    part->m_stateText[1] = on;
    part->m_fontSize = {1, 1};
    part->m_textColor = {9, 9};
    part->m_addrDevice[0] = 2;  // the PLC's coils
    part->m_addrText[0] = "17";
    part->m_style = 0;
    project.m_windowObjects[10].AddTail(part);
  };
  if (lamp) {
    project.m_plcDataBits = 1;
    project.m_plcStation = 1;  // 8 data bits, as Modbus RTU runs (a pseudo-terminal takes no other)
    addPart(hmi::kBitLamp, CRect(200, 20, 300, 60), "Off", "On");
  }
  // Sets the lamp's coil when touched.
  if (setBit) addPart(hmi::kSetBit, CRect(200, 80, 300, 120), "Set", "Set");
}

}  // namespace hmi::test
