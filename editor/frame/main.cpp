// Kaldor70, the suite's screen editor.
#include "editor/frame/kaldorapp.h"

namespace {
CKaldor70App theApp;
}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
