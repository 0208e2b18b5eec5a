// The shell's and the communication's interfaces, installed before KernelInit.
#include <cstdio>
#include <cstdlib>

#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernellink.h"

namespace {

KernelHost* s_pHost = nullptr;
KernelLink* s_pLink = nullptr;

[[noreturn]] void Unbound(const char* what) {
  std::fprintf(stderr, "kernel: no %s installed before the kernel ran\n", what);
  std::abort();
}

}  // namespace

// The pointer is kept as given and never deleted here, so the installer must keep the object alive
// while the kernel runs. Passing null unbinds it, and the next Host() call aborts the program.
void SetKernelHost(KernelHost* host) { s_pHost = host; }
void SetKernelLink(KernelLink* link) { s_pLink = link; }

KernelHost& Host() {
  if (!s_pHost) Unbound("host interface");
  return *s_pHost;
}

KernelLink& Link() {
  if (!s_pLink) Unbound("link interface");
  return *s_pLink;
}
