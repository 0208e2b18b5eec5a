// The transfer program's command line: switches -b (rate code), -c (port
// code), -d (driver file), -f (object, recipe or upload file), -k (complete
// download) and -m (mode letter), in either case, each at the line's start or
// after a blank; a value runs to the next " -" or the end of the line and
// keeps its spelling.
#pragma once

#include <string>
#include <string_view>

namespace hmi::transfer {

// Jobs by the -m letter.
enum TransferMode {
  kModeNone = 0,             // '0': only the information block, then "Mode error!"
  kModeProjectDownload = 1,  // '1', 'g', 'h'
  kModeProjectUpload = 2,    // '2'
  kModeRecipeDownload = 3,   // '9'
  kModeRecipeUpload = 4,     // 'a'
  kModeInfo8 = 8,            // '8'
  kModeInfo9 = 9,            // 'c', 'f'
  kModeInfo10 = 10,          // 'd'
  kModeInfo11 = 11,          // 'e'
};

struct TransferCommandLine {
  int mode = kModeNone;
  bool jumpAfterDownload = false;  // 'h': the panel starts its application afterwards
  int baudRate = 9600;
  int port = 1;                    // COM n
  std::string driverName;          // -d
  std::string filePath;            // -f
  bool complete = false;           // -k non-zero
};

struct CommandLineResult {
  bool ok = false;
  std::string error;  // the message shown when the line is refused
  TransferCommandLine line;
};

// The value of a switch ("-b", matching "-B" too): the text after its first
// occurrence at the line's start or after a blank up to the next " -" or the
// end; empty when the switch is missing.
std::string GetSwitchValue(std::string_view line, std::string_view name);

// Reads the line (the whole process command line). The target of an upload
// must be a file that can be written; it is not touched here.
CommandLineResult ParseTransferCommandLine(std::string_view text);

// True when a file can be written at path (a stored path): an existing file
// is opened for writing without being emptied, a missing one is created and
// removed again.
bool CanCreateFile(const std::string& path);

// The window title of a job ("" for the information-only modes).
std::string TransferTitle(const TransferCommandLine& line);

}  // namespace hmi::transfer
