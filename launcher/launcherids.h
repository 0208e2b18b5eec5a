// Resource and control ids of the launcher's dialog and strings.
#pragma once

namespace hmi::launcher {

enum LauncherIds : unsigned {
  IDD_LAUNCHER = 102,
  IDR_MAINFRAME = 128,  // the program icon

  IDC_START_ONLINE = 1003,
  IDC_DOWNLOAD = 1004,
  IDC_EXIT = 1005,
  IDC_UPLOAD = 1006,
  IDC_JUMP_RDS = 1007,
  IDC_JUMP_TOUCH_ADJUST = 1008,
  IDC_JUMP_APPLICATION = 1010,
  IDC_START_EDITOR = 1012,
  IDC_PORT = 1013,
  IDC_BAUD_RATE = 1014,
  IDC_DOWNLOAD_MODE = 1015,
  IDC_DOWNLOAD_METHOD = 1016,
  IDC_START_OFFLINE = 1017,
  IDC_DIRECT_SIMULATOR = 1018,

  IDS_OPEN_FILE_ERROR = 1,   // "%1" stands for the path
  IDS_PLC_ID_ERROR = 2,
  IDS_REPLACE_FILE = 3,
  IDS_TITLE = 4,
  IDR_KOVANI_ICON = 128,
  IDS_HELP_TOPICS = 57671,
};

}  // namespace hmi::launcher
