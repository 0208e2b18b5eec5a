// Template and control ids of the Compiling dialog, shared by the dialog code
// and its template in resources/Kaldor70.
#pragma once

enum CompileIds {
    IDD_COMPILE = 209,
    IDC_COMPILE_PROJECT_PATH = 1224,
    IDC_COMPILE_PROGRESS = 1229,
    IDC_COMPILE_OBJECT_PATH = 1232,
    IDC_COMPILE_RUN = 1297,
    IDC_COMPILE_RESULTS = 1521,
};
