/*
 * Turns the process command line into a checked TransferCommandLine, or into the message to show
 * when it is refused. ParseTransferCommandLine looks up each switch separately through
 * GetSwitchValue, so their order on the line does not matter. It checks rate, port and mode in
 * that order, and the first that fails decides the message. Upload targets are tried out with
 * CanCreateFile at this stage, before the port is opened.
 */
#include "transfer/transfercommandline.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/base/paths.h"
#include "platform/sys/commandline.h"

namespace hmi::transfer {
namespace {

// Leading blanks, an optional sign, then decimal digits up to the first other
// character; digits is false when there are none.
long DecimalValue(std::string_view text, bool* digits) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  *digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    *digits = true;
    // From nine significant digits on, further ones are dropped, so value cannot overflow:
    // 1234567890 gives 123456789, still far outside the rate and port ranges.
    if (value < 100000000) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

CommandLineResult Refuse(const char* message) {
  CommandLineResult result;
  result.error = message;
  return result;
}

}  // namespace

std::string GetSwitchValue(std::string_view line, std::string_view name) {
  if (name.size() != 2 || name[0] != '-') return {};
  const char small = char(std::tolower(static_cast<unsigned char>(name[1])));
  const char capital = char(std::toupper(static_cast<unsigned char>(name[1])));
  // A switch begins the line or follows a blank; a dash inside a word (a
  // folder "line-k0") begins none, and the value keeps its spelling.
  for (size_t at = line.find('-'); at != std::string_view::npos; at = line.find('-', at + 1)) {
    if (at > 0 && line[at - 1] != ' ') continue;
    // The first match is final: a repeat of the switch further along the line is ignored.
    if (at + 1 < line.size() && (line[at + 1] == small || line[at + 1] == capital))
      return std::string(hmi::sys::SwitchValue(line, at + 2));
  }
  return {};
}

bool CanCreateFile(const std::string& path) {
  if (path.empty()) return false;
  const std::string resolved = ResolvePath(path);
  // O_EXCL lets this open succeed only if it created the file itself, so the unlink below cannot
  // remove a file that was there before.
  int fd = ::open(resolved.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(resolved.c_str());
    return true;
  }
  // Only an existing file deserves the second try; a missing folder, for one, ends here.
  if (errno != EEXIST) return false;
  // Without O_TRUNC the old content survives, and O_NONBLOCK keeps the open from waiting when the
  // path is a pipe without a reader.
  fd = ::open(resolved.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

CommandLineResult ParseTransferCommandLine(std::string_view text) {
  std::string line(text);
  if (!line.empty() && line[0] == ' ') line.erase(0, 1);
  TransferCommandLine out;

  static const int kRates[] = {9600, 19200, 38400, 57600, 115200};
  bool digits = false;
  // A missing -b has no digits and reads as 0, which selects 9600; code 3 selects 57600.
  const long rate = DecimalValue(GetSwitchValue(line, "-b"), &digits);
  if (rate < 0 || rate > 4) return Refuse("Set baud rate failed!");
  out.baudRate = kRates[rate];

  const std::string portText = GetSwitchValue(line, "-c");
  // The code is one below the COM number: 2 gives COM3, and a missing switch gives 0 + 1, so COM1.
  const long port = DecimalValue(portText, &digits) + 1;
  // Port codes run from 0 (COM1) to 8 (COM9); a value without digits names none.
  if (port < 1 || port > 9 || (!portText.empty() && !digits)) return Refuse("Set commuication port failed!");
  out.port = int(port);

  out.driverName = GetSwitchValue(line, "-d");
  out.filePath = GetSwitchValue(line, "-f");
  out.complete = DecimalValue(GetSwitchValue(line, "-k"), &digits) != 0;

  const std::string mode = GetSwitchValue(line, "-m");
  // Only the first character of the value counts, and its case matters, unlike that of the switch
  // letter: "h" is a mode, "H" is refused.
  switch (mode.empty() ? '\0' : mode[0]) {
    case 'h':
      out.jumpAfterDownload = true;
      [[fallthrough]];
    case '1':
    case 'g':
      out.mode = kModeProjectDownload;
      if (out.filePath.empty()) return Refuse("Can't open QOB file");
      break;
    case '2':
      out.mode = kModeProjectUpload;
      // CanCreateFile is false for an empty path, so an upload without -f is refused here too.
      if (!CanCreateFile(out.filePath)) return Refuse("Can't create QOB file!");
      break;
    case '9':
      out.mode = kModeRecipeDownload;
      if (out.filePath.empty()) return Refuse("Not specify RCP file");
      break;
    case 'a':
      out.mode = kModeRecipeUpload;
      if (!CanCreateFile(out.filePath)) return Refuse("Can't create recipe file!");
      break;
    case '8': out.mode = kModeInfo8; break;
    case 'c':
    case 'f': out.mode = kModeInfo9; break;
    case 'd': out.mode = kModeInfo10; break;
    case 'e': out.mode = kModeInfo11; break;
    case '0': out.mode = kModeNone; break;
    default: return Refuse("Mode error");
  }
  CommandLineResult result;
  result.ok = true;
  result.line = std::move(out);
  return result;
}

std::string TransferTitle(const TransferCommandLine& line) {
  const std::string method = line.complete ? "complete" : "partial";
  const std::string port = "COM" + std::to_string(line.port);
  // The title is code-page text naming the file as the file system spells it.
  const std::string path = PathInText(line.filePath);
  switch (line.mode) {
    case kModeProjectDownload: return "Lumo Download (" + method + " project) - " + path + " - " + port;
    case kModeProjectUpload: return "Lumo Upload project - " + path + " -" + port;
    case kModeRecipeDownload: return "Lumo Download (" + method + " recipe) - " + path + " - " + port;
    case kModeRecipeUpload: return "Lumo Upload (" + method + " recipe) - " + path + " - " + port;
    default: return {};
  }
}

}  // namespace hmi::transfer
