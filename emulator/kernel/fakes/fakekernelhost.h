// A shell that records what the kernel asks of it: dirty rectangles, screen
// updates, message boxes, status texts, data changes and debug-file writes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "emulator/kernel/fakes/fakeclock.h"
#include "emulator/kernel/kernelhost.h"
#include "platform/base/paths.h"

class FakeKernelHost : public KernelHost {
 public:
  KernelClock& Clock() override { return clock; }

  BYTE RunMode() override { return runMode; }
  const char* ProjectFileName() override { return projectFileName.c_str(); }
  INT StationOverride() override { return stationOverride; }

  void AddDirtyRect(const KernelRect& rect) override { dirtyRects.push_back(rect); }
  void UpdateScreen() override { ++screenUpdates; }
  void RedrawAll() override { ++fullRedraws; }

  void InitStatusPanes() override { ++statusPaneInits; }
  void InitInfoPanes() override { ++infoPaneInits; }
  void SetInfoText(INT pane, const char* text) override { infoTexts.emplace_back(pane, text); }

  void Beep(DWORD frequency, DWORD milliseconds) override {
    tones.emplace_back(frequency, milliseconds);
    clock.Advance(milliseconds);
  }

  // As the box shows it: a named path as the file system spells it.
  void MessageBox(const char* text) override { messageBoxes.push_back(hmi::ShownText(text)); }

  void PostDataChange(const DataChange& change) override { dataChanges.push_back(change); }
  bool IsMessageCaptureOn() override { return messageCapture; }

  bool IsDebugFileOpen() override { return debugFileOpen; }
  void WriteDebugFile(const char* bytes, size_t count) override { debugFile.append(bytes, count); }

  FakeClock clock;

  // Answers the kernel reads.
  BYTE runMode = kRunModeOffline;
  std::string projectFileName = "flash.rom";
  INT stationOverride = -1;
  bool messageCapture = false;
  bool debugFileOpen = false;

  // What the kernel did.
  std::vector<KernelRect> dirtyRects;
  int screenUpdates = 0;
  int fullRedraws = 0;
  int statusPaneInits = 0;
  int infoPaneInits = 0;
  std::vector<std::pair<INT, std::string>> infoTexts;
  std::vector<std::string> messageBoxes;
  std::vector<std::pair<DWORD, DWORD>> tones;   // {frequency, milliseconds}
  std::vector<DataChange> dataChanges;
  std::string debugFile;
};
