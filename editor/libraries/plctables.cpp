/*
 * Fills the PLC type library from the type file and then from the driver packages, and reads the
 * communication defaults where the build has them. Slots are handed out in parse order, so the
 * type file goes first.
 */
#include "editor/libraries/plctables.h"

#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/buildprofile.h"
#include "formats/driverpackage.h"
#include "formats/plctypefile.h"
#include "platform/base/paths.h"

void LoadPlcTables(CPLCTypeLIB& lib, CPLCDefault& defaults, const CString& programDir) {
    auto inProgramDir = [&](const char* name) { return CString(hmi::JoinPath(programDir.view(), name)); };
    lib.ParseTypeText(0, inProgramDir(hmi::plctype::kFileName), nullptr, 0, 0);
    lib.ScanDriverFiles(inProgramDir(hmi::pds::kFolder));
    lib.LoadDriverFiles();
    // The older build has no communication defaults.
    if (hmi::Build().libraries.commDefaults) defaults.ReadDefaultFile(inProgramDir("PLCDefault.dat"));
}
