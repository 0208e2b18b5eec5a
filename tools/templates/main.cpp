// maketemplates OUTDIR PLCTYPEFILE PLCDEFAULTFILE: writes the template
// projects into OUTDIR.
#include <cstdio>

#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/modelclasses.h"
#include "platform/base/wholefile.h"
#include "tools/templates/templatebuilder.h"

namespace {
// 16 MiB, the size limit handed to ReadWholeFile for the defaults file.
constexpr size_t kMaxDefaultsBytes = 16u << 20;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: maketemplates OUTDIR PLCTYPEFILE PLCDEFAULTFILE\n");
        return 2;
    }
    RegisterModelClasses();
    CPLCTypeLIB plcTypes;
    plcTypes.ParseTypeText(0, argv[2], nullptr, 0, 0);
    // The parse call's result is not looked at; the type count tells whether it found anything. At
    // least one type is required because the templates take the type at index 0.
    if (plcTypes.m_plcCount == 0) {
        std::fprintf(stderr, "maketemplates: no PLC type in %s\n", argv[2]);
        return 1;
    }
    // A template without its type's link settings would be a quiet fault.
    const hmi::FileBytes defaults = hmi::ReadWholeFile(argv[3], kMaxDefaultsBytes);
    if (defaults.status != hmi::FileBytes::kRead) {
        std::fprintf(stderr, "maketemplates: cannot read %s\n", argv[3]);
        return 1;
    }
    CPLCDefault commDefaults;
    commDefaults.ParseDefaultText(defaults.bytes);
    // Both inputs have been read by now, so a bad one ends the program before any template is
    // written. WriteTemplateProjects reports its own failures, so just the status is set here.
    return hmi::WriteTemplateProjects(argv[1], plcTypes, commDefaults) ? 0 : 1;
}
