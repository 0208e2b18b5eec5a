// Template and control ids of the Macro dialog, the macro workspace and the
// PLC API dialog, shared by the dialog code and the templates in
// resources/Kaldor70.
#pragma once

enum MacroDialogIds {
    IDD_MACRO = 131,
    IDC_MACRO_DOWNLOADED = 1014,
    IDC_MACRO_NOT_DOWNLOADED = 1015,
    IDC_MACRO_ADD = 1012,
    IDC_MACRO_DELETE = 1013,
    IDC_MACRO_EDIT = 3,
    IDC_MACRO_COPY = 4,
    IDC_MACRO_PASTE = 5,
    IDC_MACRO_OK = 6,
    IDC_MACRO_HELP = 1541,
};

enum WorkSpaceIds {
    // 130 in the editor's own numbering; the transfer program's upload
    // password dialog holds 130 in the shared template registry.
    IDD_WORKSPACE = 1130,
    IDC_WORKSPACE_NAME = 1003,
    IDC_WORKSPACE_ID = 1005,
    IDC_WORKSPACE_MESSAGES = 1007,
    IDC_WORKSPACE_HELP = 1009,
    IDC_WORKSPACE_PLC_API = 1010,
    IDC_WORKSPACE_COMPILE = 1011,
    IDC_WORKSPACE_EXIT = 1012,
    IDC_WORKSPACE_SOURCE = 1018,
};

// Help contexts of the two dialogs: the dialog help base plus the dialog's
// number in the editor's help (the workspace keeps 130 there).
enum MacroHelpContexts : unsigned {
    kMacroDialogHelpContext = 0x20000 + 131,
    kWorkSpaceHelpContext = 0x20000 + 130,
};

enum PlcApiIds {
    IDD_PLC_API = 135,
    IDC_API_TYPE_NAME = 1003,
    IDC_API_DEVICE_ADDRESS = 1004,
    IDC_API_SIZE = 1005,
    IDC_API_DEVICE = 1027,
    IDC_API_FORMAT = 1028,
    IDC_API_FUNCTION = 1032,
    IDC_API_VARIABLE = 1038,
    IDC_API_ARRAY_ITEM = 1044,
    IDC_API_AUX = 1579,
};

