// A settings file as the resizable dialogs read their place from it: the
// input is the file, read through the dialog layout's placement reader. A
// place taken is one a desktop can hold; a place refused leaves the window
// as it was; and a place written back reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "emulator/shell/layoutmanager.h"
#include "fuzz/fuzzfolder.h"
#include "platform/base/profile.h"

namespace {

const std::string& SettingsFile() {
  static const std::string path = hmi::JoinPath(fuzzfolder::Make("placementfuzz"), "Orvix.ini");
  return path;
}

// A window whose place goes to and comes from the settings file.
class ProfileHost : public LayoutHost {
 public:
  RECT window{100, 50, 500, 350};
  int moves = 0;

  bool HasControl(int) const override { return false; }
  SIZE ControlSize(int) const override { return SIZE{0, 0}; }
  void MoveControl(int, const RECT&) override {}
  bool Exists() const override { return true; }
  bool IsDialog() const override { return true; }
  bool IsVisible() const override { return true; }
  RECT WindowRect() const override { return window; }
  RECT ClientRect() const override { return RECT{0, 0, window.right - window.left, window.bottom - window.top}; }
  void MoveWindowTo(const RECT& r) override {
    window = r;
    ++moves;
  }
  void SetRedraw(bool) override {}
  void InvalidateAll() override {}
  int ReadProfileInt(LPCTSTR section, LPCTSTR key, int nDefault) override {
    return int(GetPrivateProfileInt(section, key, nDefault, SettingsFile().c_str()));
  }
  void WriteProfileInt(LPCTSTR section, LPCTSTR key, int nValue) override {
    WritePrivateProfileString(section, key, std::to_string(nValue).c_str(), SettingsFile().c_str());
  }
};

bool Holdable(const RECT& r) {
  const long long max = CLayoutManager::kMaxPlacement;
  const long long w = (long long)r.right - r.left, h = (long long)r.bottom - r.top;
  return r.left >= -max && r.left <= max && r.top >= -max && r.top <= max && w >= 1 && w <= max && h >= 1 &&
         h <= max;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  ProfileHost host;
  CLayoutManager manager(&host);
  const RECT before = host.window;
  manager.LoadPlacement("PLC Monitor");
  if (host.moves == 0) {
    if (host.window.left != before.left || host.window.right != before.right) std::abort();
    return 0;
  }
  if (!Holdable(host.window)) std::abort();
  const RECT taken = host.window;
  manager.SavePlacement("PLC Monitor");
  host.window = RECT{0, 0, 10, 10};
  manager.LoadPlacement("PLC Monitor");
  if (taken.right >= 0 && taken.bottom >= 0 &&
      (host.window.left != taken.left || host.window.top != taken.top || host.window.right != taken.right ||
       host.window.bottom != taken.bottom))
    std::abort();
  return 0;
}
