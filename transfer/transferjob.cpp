/*
 * Builds the JobPlan that the dialog carries out: the title, the password question, the notices,
 * and either a plan or an error. PlanJob applies the information block's rules to the command
 * line, then chooses the planner by mode. A complete project download also takes its driver from
 * LoadDriverBin. Failures travel back as text and no message is shown here.
 */
#include "transfer/transferjob.h"

#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace hmi::transfer {
namespace {

// Larger files than any panel memory holds are not read.
constexpr size_t kMaxFileBytes = 64u << 20;

FileBytes ReadFile(const std::string& path) { return ReadWholeFile(ResolvePath(path), kMaxFileBytes); }

// Fills in only plan and error; the title, notices and password question already in job are kept.
JobPlan WithPlan(JobPlan job, PlanResult result) {
  job.plan = std::move(result.plan);
  job.error = std::move(result.error);
  return job;
}

JobPlan PlanDownload(TransferCommandLine& line, panel::PanelInfoBlock& info, JobPlan job) {
  const FileBytes file = ReadFile(line.filePath);
  if (file.status != FileBytes::kRead) {
    job.error = "Can't open QOB file, the file name is " + hmi::PathInText(line.filePath);
    return job;
  }
  const std::optional<ObjectFileParts> parts = SplitObjectFile(file.bytes);
  if (!parts) {
    job.error = "The QOB file is damaged: " + hmi::PathInText(line.filePath);
    return job;
  }
  std::vector<BYTE> driver;
  if (line.complete) {
    DriverLoad load = LoadDriverBin(parts->PlcTypeId(), info.PanelType(), line.driverName);
    // Taken over before the driver is checked, so the notices are shown even when the load fails.
    job.notices = std::move(load.notices);
    if (!load.driver) {
      job.error = load.error;
      return job;
    }
    driver = std::move(*load.driver);
  }
  return WithPlan(std::move(job), PlanProjectDownload(info, line.complete, *parts, driver));
}

}  // namespace

DriverLoad LoadDriverBin(int plcId, int panelType, const std::string& commandLineName) {
  DriverLoad load;
  std::string named;
  // Only the low 16 bits decide: 0x10005 counts as 5 and is looked up in the type file, while 1000
  // is not.
  if ((plcId & 0xFFFF) < 1000) {
    const FileBytes types = ReadFile(kPlcTypeFile);
    // Not fatal: named stays empty and ChooseDriverFile works from the other inputs.
    if (types.status != FileBytes::kRead)
      load.notices.push_back("Can't open PLCType file");
    else
      named = DriverNameFromPlcTypes(types.bytes, plcId);
  }
  load.fileName = ChooseDriverFile(plcId, panelType, named, commandLineName);
  // An empty name counts as a missing file and takes the same error path, without a read being
  // tried.
  const FileBytes file = load.fileName.empty() ? FileBytes{FileBytes::kMissing, {}} : ReadFile(load.fileName);
  if (file.status != FileBytes::kRead) {
    load.error = "Can't open Bin file!" + hmi::PathInText(load.fileName);
    return load;
  }
  load.driver = DriverBytes(file.bytes);
  if (!load.driver) load.error = "The Bin file holds no driver: " + hmi::PathInText(load.fileName);
  return load;
}

JobPlan PlanJob(TransferCommandLine& line, panel::PanelInfoBlock& info) {
  JobPlan job;
  // Has to precede the title and PlanDownload, which both read line.complete: a partial download
  // is then titled and planned as complete.
  if (info.NeedsCompleteDownload()) line.complete = true;
  job.askPassword =
      info.UploadNeedsPassword() && (line.mode == kModeProjectUpload || line.mode == kModeRecipeUpload);
  job.title = TransferTitle(line);
  switch (line.mode) {
    case kModeProjectDownload: return PlanDownload(line, info, std::move(job));
    case kModeProjectUpload: return WithPlan(std::move(job), PlanProjectUpload(info));
    case kModeRecipeDownload: {
      const FileBytes file = ReadFile(line.filePath);
      if (file.status != FileBytes::kRead) {
        job.error = "Can't load Recipe file!";
        return job;
      }
      return WithPlan(std::move(job), PlanRecipeDownload(info.PanelType(),
                                                         std::vector<BYTE>(file.bytes.begin(), file.bytes.end())));
    }
    case kModeRecipeUpload: return WithPlan(std::move(job), PlanRecipeUpload(info.PanelType()));
    // Neither plan nor error is set, which the dialog takes as a sign to stay idle.
    case kModeInfo8:
    case kModeInfo9:
    case kModeInfo10:
    case kModeInfo11: return job;
    // Mode '0' passes the command line parser and is refused only here.
    default: job.error = "Mode error!"; return job;
  }
}

}  // namespace hmi::transfer
