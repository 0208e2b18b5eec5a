// makegrouplibs OUTDIR: writes the shipped group libraries into OUTDIR.
#include <cstdio>

#include "editor/model/modelclasses.h"
#include "tools/grouplibs/keypadlibrary.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makegrouplibs OUTDIR\n");
        return 2;
    }
    RegisterModelClasses();
    // The library name is a bare base name, so the separator and suffix are added here: OUTDIR
    // "out" gives "out/Keypad.glb". The folder itself is not created here.
    const CString path = CString(argv[1]) + "/" + hmi::kKeypadLibraryName + ".glb";
    if (!hmi::WriteKeypadLibrary(path)) {
        std::fprintf(stderr, "makegrouplibs: cannot write %s\n", path.GetString());
        return 1;
    }
    return 0;
}
