#pragma once
// Waits of the tests that drive a program on a virtual X display (run by the
// scripts/xvfb_*.sh scripts): each wait says what it waits for on stderr as
// it starts, gives up at the scripts' deadline of a wait (HMI_XVFB_DEADLINE,
// else the default CTest names, else 120 s) counted from its own start, and
// when it gives up keeps a picture of the screen in the artifacts folder and
// says where.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace hmi::test {

inline int XvfbDeadlineSeconds() {
  for (const char* name : {"HMI_XVFB_DEADLINE", "HMI_XVFB_DEADLINE_DEFAULT"}) {
    const char* text = std::getenv(name);
    if (!text || !*text) continue;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    if (*end == '\0' && seconds > 0 && seconds <= 86400) return int(seconds);
  }
  return 120;
}

// Tries `condition` until it holds or the deadline has passed, `pause`
// between tries. On giving up the screen goes to `artifacts`/failed-<n>.xwd
// (when `artifacts` is given) and the wait is named on stderr.
inline bool AwaitOnDisplay(const std::string& what, const std::function<bool()>& condition,
                           const std::string& artifacts = {},
                           std::chrono::milliseconds pause = std::chrono::milliseconds(200)) {
  static int failures = 0;
  const int seconds = XvfbDeadlineSeconds();
  std::fprintf(stderr, "  waits for %s (at most %d s)\n", what.c_str(), seconds);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  do {
    if (condition()) return true;
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
  } while (std::chrono::steady_clock::now() < end);
  std::string picture;
  if (!artifacts.empty()) {
    picture = artifacts + "/failed-" + std::to_string(++failures) + ".xwd";
    if (std::system(("timeout 60 xwd -root -silent -out '" + picture + "'").c_str()) != 0) picture.clear();
  }
  std::fprintf(stderr, "  gave up waiting for %s after %d s%s%s\n", what.c_str(), seconds,
               picture.empty() ? "" : "; the screen then: ", picture.c_str());
  return false;
}

}  // namespace hmi::test
