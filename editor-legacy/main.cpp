// Kaldor, the older build of the suite's screen editor: Kaldor70's sources
// with the older build's profile.
#include "editor-legacy/kaldorframe.h"
#include "editor/model/buildprofile.h"

namespace {
CKaldorApp theApp;
}  // namespace

int main(int argc, char** argv) {
    hmi::SelectBuild(hmi::kKaldorProfile);
    return AfxWinMain(argc, argv);
}
