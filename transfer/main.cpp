// Fernloe, the suite's serial transfer program.
#include "transfer/transferapp.h"

namespace {
hmi::transfer::CTransferApp theApp;
}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
