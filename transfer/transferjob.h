// What a job does once the panel's information block is in: the block's
// rules (a panel without a project, or with a driver area not on a block
// boundary, takes only a complete download), the password question of
// uploads, the window title, and the plan made from the job's files: the
// object file, the driver binary named by the PLC type file in the working
// directory, or the recipe file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/panelinfoblock.h"
#include "transfer/transfercommandline.h"
#include "transfer/transferplan.h"

namespace hmi::transfer {

inline constexpr char kPlcTypeFile[] = "PLCType.plb";

struct JobPlan {
  std::optional<TransferPlan> plan;  // nothing: idle (information only) or refused
  std::string error;                 // refused with this message
  std::vector<std::string> notices;  // messages shown before the plan goes on
  bool askPassword = false;          // an upload from a panel that asks for the password
  std::string title;
};

// Applies the block's rules to line (complete download) and plans the job.
// The block gets the new layout of a project download.
JobPlan PlanJob(TransferCommandLine& line, panel::PanelInfoBlock& info);

// The driver of a complete download: the file name chosen for the PLC type
// id and the panel type, read from the working directory.
struct DriverLoad {
  std::optional<std::vector<BYTE>> driver;
  std::string fileName;
  std::string error;
  std::vector<std::string> notices;
};
DriverLoad LoadDriverBin(int plcId, int panelType, const std::string& commandLineName);

}  // namespace hmi::transfer
