// Kovani, the suite's launcher.
#include "launcher/launcherapp.h"

namespace {
hmi::launcher::CLauncherApp theApp;
}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
