// Replays fuzz inputs through LLVMFuzzerTestOneInput without libFuzzer, so the
// seed corpora run as ordinary tests under g++ and the sanitizers.
//
// --ms-per-kb=<n> bounds each input's processor time to one second plus n ms
// per KB of input, so an input whose cost grows faster than its size (a
// reader that searches its whole list for every entry) fails the replay.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

constexpr double kFixedMs = 1000;
double g_msPerKb = 0;  // 0: no bound

double ProcessorMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

bool RunOne(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double start = ProcessorMs();
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const double used = ProcessorMs() - start;
  const double bound = kFixedMs + g_msPerKb * double(bytes.size()) / 1024;
  if (g_msPerKb > 0 && used > bound) {
    std::fprintf(stderr, "%s: %zu bytes took %.0f ms of processor time, more than %.0f ms\n", path.c_str(),
                 bytes.size(), used, bound);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 0, slow = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--ms-per-kb=", 12) == 0) {
      g_msPerKb = std::atof(argv[i] + 12);
      continue;
    }
    fs::path arg(argv[i]);
    if (fs::is_directory(arg)) {
      for (const auto& entry : fs::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) ++count, slow += !RunOne(entry.path());
    } else if (fs::exists(arg)) {
      ++count, slow += !RunOne(arg);
    } else {
      std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
      return 2;
    }
  }
  if (count == 0) {
    std::fprintf(stderr, "empty corpus\n");
    return 2;
  }
  std::printf("replayed %d inputs\n", count);
  return slow == 0 ? 0 : 1;
}
