// A child for the process tests: writes what it received (working directory,
// command line text, the descriptors above 2 it inherited, each argument),
// each as its length, ':' and the bytes, to the file named by
// $SYS_CHILD_OUT, and exits with its argument count.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/sys/commandline.h"

int main(int argc, char** argv) {
  // Looked at first, before this program opens anything itself.
  std::string inherited;
  for (int fd = 3; fd < 256; ++fd)
    if (fcntl(fd, F_GETFD) != -1) inherited += std::to_string(fd) + " ";
  const char* out = std::getenv("SYS_CHILD_OUT");
  if (!out) return 100;
  std::ofstream file(out, std::ios::binary);
  auto put = [&](const std::string& s) { file << s.size() << ':' << s; };
  char cwd[4096];
  put(getcwd(cwd, sizeof cwd) ? cwd : "?");
  put(GetCommandLine());
  put(inherited);
  for (int i = 1; i < argc; ++i) put(argv[i]);
  return argc - 1;
}
