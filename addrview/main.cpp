// Adlon, the PLC address viewer.
#include "addrview/adlondialog.h"

namespace {
hmi::adlon::CAddressViewerApp theApp;
}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
