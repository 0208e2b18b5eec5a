#include "platform/test/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace hmi::test {

namespace {
std::string g_root;
}

const std::string& TempRoot() { return g_root; }

std::string MakeTempDir(const std::string& name) {
  fs::path dir = fs::path(g_root) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  fs::path path = fs::path(g_root) / name;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return path.string();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string SourceDir() {
  const char* dir = std::getenv("HMI_SOURCE_DIR");
  return dir ? dir : HMI_DEFAULT_SOURCE_DIR;
}

void SetUpTestEnvironment() {
  char tmpl[] = "/tmp/hmitestXXXXXX";  // mkdtemp uses letters and digits only
  if (!mkdtemp(tmpl)) throw std::runtime_error("cannot create the test root");
  g_root = tmpl;
  fs::create_directories(g_root + "/windows");
  fs::create_directories(g_root + "/registry");
  setenv("HMI_WINDIR", (g_root + "/windows").c_str(), 1);
  setenv("HMI_REGISTRY", (g_root + "/registry").c_str(), 1);
  for (int n = 1; n <= 16; ++n) {
    std::string var = "HMI_COM" + std::to_string(n);
    setenv(var.c_str(), (g_root + "/com" + std::to_string(n)).c_str(), 1);
  }
  setenv("HMI_ACP", "1252", 1);
  setenv("HMI_LANGID", "1033", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void TearDownTestEnvironment() {
  if (!g_root.empty()) {
    std::error_code ec;
    fs::remove_all(g_root, ec);
  }
}

}  // namespace hmi::test
