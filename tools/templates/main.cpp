// maketemplates OUTDIR PLCTYPEFILE: writes the template projects into OUTDIR.
#include <cstdio>

#include "editor/libraries/plctypelib.h"
#include "editor/model/modelclasses.h"
#include "tools/templates/templatebuilder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: maketemplates OUTDIR PLCTYPEFILE\n");
        return 2;
    }
    RegisterModelClasses();
    CPLCTypeLIB plcTypes;
    plcTypes.ParseTypeText(0, argv[2], nullptr, 0, 0);
    if (plcTypes.m_plcCount == 0) {
        std::fprintf(stderr, "maketemplates: no PLC type in %s\n", argv[2]);
        return 1;
    }
    return hmi::WriteTemplateProjects(argv[1], plcTypes) ? 0 : 1;
}
