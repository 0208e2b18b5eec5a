// Orvix, the panel emulator.
#include "emulator/shell/orvixapp.h"

namespace {
hmi::shell::COrvixApp theApp;
}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
