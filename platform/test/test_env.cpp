/*
 * Builds a private temporary root for the process, points the program's environment variables into
 * it, and puts the process back to a recorded state between cases. SetUpTestEnvironment must run
 * first, because the file helpers and RestoreStartState work below the root it creates.
 * RecordStartState comes after it, so the recorded variables include the ones set here and a later
 * restore keeps them. The scoped guards change process-wide state (working folder, file size
 * limit) and undo it in their destructors.
 */
#include "platform/test/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace hmi::test {

namespace {
std::string g_root;
std::string g_startDir;
std::map<std::string, std::string> g_startEnvironment;

// Splits at the first '=' only, so "A=b=c" gives A the value "b=c"; an entry without '=' is left
// out.
std::map<std::string, std::string> CurrentEnvironment() {
  std::map<std::string, std::string> vars;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos) vars[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return vars;
}

// The folders the environment points at, below the temporary root.
void MakeRootFolders() {
  fs::create_directories(g_root + "/windows");
  fs::create_directories(g_root + "/registry");
}
}  // namespace

const std::string& TempRoot() { return g_root; }

std::string MakeTempDir(const std::string& name) {
  fs::path dir = fs::path(g_root) / name;
  // Clears what an earlier call with the same name left, so the folder starts empty.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  fs::path path = fs::path(g_root) / name;
  // Lets name carry subfolders, such as "a/b.txt", that do not exist yet.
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
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/hmitestXXXXXX";  // mkdtemp uses letters and digits only
  if (!mkdtemp(tmpl)) throw std::runtime_error("cannot create the test root");
  g_root = tmpl;
  MakeRootFolders();
  setenv("HMI_WINDIR", (g_root + "/windows").c_str(), 1);
  setenv("HMI_REGISTRY", (g_root + "/registry").c_str(), 1);
  // Only the variables are set, HMI_COM1 to <root>/com1 and so on up to 16; no device is created
  // here.
  for (int n = 1; n <= 16; ++n) {
    std::string var = "HMI_COM" + std::to_string(n);
    setenv(var.c_str(), (g_root + "/com" + std::to_string(n)).c_str(), 1);
  }
  setenv("HMI_ACP", "1252", 1);
  setenv("HMI_LANGID", "1033", 1);
  // A test whose own windows go on a real display (an Xvfb script's) names
  // the platform in HMI_TEST_QPA; every other test draws offscreen.
  const char* platform = std::getenv("HMI_TEST_QPA");
  setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);
}

void TearDownTestEnvironment() {
  if (!g_root.empty()) {
    // With an error code, a folder that cannot be removed does not throw at the end of the run.
    std::error_code ec;
    fs::remove_all(g_root, ec);
  }
}

ScopedWorkDir::ScopedWorkDir(const std::string& name) {
  std::error_code ec;
  old_ = fs::current_path(ec).string();
  EXPECT_FALSE(ec) << ec.message();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running case there is no test info, so the folder is then called "work".
  path_ = MakeTempDir(!name.empty() ? name : test ? test->name() : "work");
  fs::current_path(path_, ec);
  EXPECT_FALSE(ec) << path_ << ": " << ec.message();
}

ScopedWorkDir::~ScopedWorkDir() {
  std::error_code ec;
  fs::current_path(old_, ec);
  EXPECT_FALSE(ec) << old_ << ": " << ec.message();
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
  // Past the limit the kernel also sends SIGXFSZ, which would end the process.
  oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  oldLimit_ = limit.rlim_cur;
  // Only the soft limit changes. The hard limit stays, so the destructor may raise the soft one
  // again without privileges.
  limit.rlim_cur = bytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit limit{};
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  limit.rlim_cur = oldLimit_;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::signal(SIGXFSZ, oldSignal_);
}

std::string PathUnderAFile(const std::string& folder, const std::string& name) {
  const std::string file = folder + "/notafolder";
  std::ofstream(file) << "a file, not a folder";
  return file + "/" + name;
}

void RecordStartState() {
  g_startDir = fs::current_path().string();
  g_startEnvironment = CurrentEnvironment();
}

void RestoreStartState() {
  // The loop walks a copy, so unsetenv can change the real environment meanwhile.
  for (const auto& [name, value] : CurrentEnvironment()) {
    if (!g_startEnvironment.count(name)) unsetenv(name.c_str());
  }
  for (const auto& [name, value] : g_startEnvironment) {
    const char* now = std::getenv(name.c_str());
    if (!now || value != now) setenv(name.c_str(), value.c_str(), 1);
  }
  std::error_code ec;
  // Leaves any folder below the root before the loop empties it. The root itself stays, so
  // TempRoot keeps its meaning.
  fs::current_path(g_startDir, ec);
  for (const auto& entry : fs::directory_iterator(g_root, ec)) fs::remove_all(entry.path(), ec);
  MakeRootFolders();
}

}  // namespace hmi::test
