// Template and control ids of the Decompiling dialog, shared by the dialog
// code and its template in resources/Kaldor70.
#pragma once

enum DecompileIds {
    IDD_DECOMPILE = 282,
    IDC_DECOMPILE_OBJECT_PATH = 1224,
    IDC_DECOMPILE_LIST = 1438,
    IDC_DECOMPILE_OBJECT_BROWSE = 1478,
    IDC_DECOMPILE_PROJECT_BROWSE = 1483,
    IDC_DECOMPILE_RUN = 1506,
    IDC_DECOMPILE_PROGRESS = 1507,
    IDC_DECOMPILE_STOP = 1508,
    IDC_DECOMPILE_PROJECT_PATH = 1522,
};
