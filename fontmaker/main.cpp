// Lettrix, the ASCII font editor.
#include "fontmaker/lettrixframe.h"

namespace {
CLettrixApp theApp;
}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
