// Runs the kernel without a shell or a PLC: the recording host and link stand
// in for them, a hand-moved clock advances 1 ms per scan, the screen manager
// and object tables are installed. Later kernel work uses it to see what a
// project image makes the kernel do, and what its screen shows.
#pragma once

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "emulator/kernel/memorypool.h"
#include "platform/base/types.h"

struct KernelRunReport {
  size_t nImageBytes = 0;     // the object file's length; 0 when it could not be read
  BYTE bRunning = 0;
  INT nHalted = 0;
  INT nScans = 0;
  INT nMessagesLeft = 0;
  DWORD adwPoolUsed[kPoolCount] = {};
  DWORD adwPoolSize[kPoolCount] = {};
  std::vector<std::pair<INT, INT>> systemMessages;   // {code, param}
  std::map<std::string, int> linkCalls;
  std::vector<std::string> infoTexts;
  std::vector<std::string> messageBoxes;
  size_t nDirtyRects = 0;
  int nScreenUpdates = 0;
  // The frame buffer after the last scan: palette indices, rows top first.
  INT nScreenWidth = 0;
  INT nScreenHeight = 0;
  std::vector<BYTE> abScreen;
  WORD wPanelModel = 0;
};

// Runs the project of the object file `objectFile`: KernelInit, KernelStart
// and `scans` scans, each under the kernel lock. With `answerReads` the
// start window's objects get, once the kernel started, the arrival of their
// bit and word as a PLC of all zeros sends them (there is no PLC here).
KernelRunReport RunKernelHeadless(const std::string& objectFile, INT scans, BYTE runMode, bool answerReads = false);

void PrintKernelRunReport(const KernelRunReport& report, std::FILE* out);

// The panel palette of a model: four greys for the grey models, else colours.
std::array<COLORREF, 256> PanelPalette(WORD model);
// Writes the report's frame buffer as a PNG in the panel palette; false when
// there is no screen or the file cannot be written.
bool WriteScreenPng(const KernelRunReport& report, const std::string& path);
