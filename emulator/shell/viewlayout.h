// Where the panel screen lies in the emulator's window, and the texts the
// window shows: screen classes, bezel pictures and offsets, the point
// mapping from the window to the panel, the title, the view mode and the
// launcher's command for a boot-ROM update.
#pragma once

#include <optional>
#include <string>

#include "platform/base/geometry.h"
#include "platform/base/types.h"

namespace hmi::shell {

// Screen classes: 0 a 640 x 480 panel, 1 a 320 x 240 one, 3 a 480 x 272 one
// (either orientation); 2 for any other size.
inline constexpr INT kScreenClass640 = 0;
inline constexpr INT kScreenClass320 = 1;
inline constexpr INT kScreenClassOther = 2;
inline constexpr INT kScreenClass480 = 3;
INT ScreenClassOf(INT width, INT height);

// The plain window's panel area: 641 x 481 client pixels; a 320 x 240 panel
// sits at (160, 120) in it.
inline constexpr INT kPlainClientWidth = 641;
inline constexpr INT kPlainClientHeight = 481;
inline constexpr INT kSmallPanelX = 160;
inline constexpr INT kSmallPanelY = 120;

// The bezel picture of a screen class ("HX70.bmp", "HX72p.bmp"...); empty
// for a class without one.
std::string BezelPictureName(INT screenClass, bool portrait);
// Where the screen starts inside a bezel picture (halves toward zero);
// none when the picture is narrower or lower than the screen, which would
// then stand outside it.
std::optional<CPoint> BezelOffsets(INT pictureWidth, INT pictureHeight, INT screenWidth, INT screenHeight);

// Where the panel's (0, 0) lies in the view's client area.
CPoint PanelOrigin(bool bezel, INT screenClass, CPoint bezelOffset);
// A client point as a panel point.
inline CPoint PanelPoint(CPoint client, bool bezel, INT screenClass, CPoint bezelOffset) {
  const CPoint origin = PanelOrigin(bezel, screenClass, bezelOffset);
  return CPoint(client.x - origin.x, client.y - origin.y);
}

// 0 full screen on a 640 x 480 desktop or in bezel mode, 1 a desktop 800
// pixels wide, 2 other desktops.
INT ViewModeOf(bool bezel, INT desktopWidth, INT desktopHeight);

// The plain window's title: the program title, the object file and the
// port and link (COM 1 and COM 2 only).
std::string PlainWindowTitle(const char* programTitle, const char* objectFile, INT portIndex, BYTE linkMode);

// The launcher's command that updates the boot ROM of a panel model (0 to 4);
// empty for another model.
std::string BootRomUpdateCommand(DWORD modelIndex);

// The display name of an internal object type ("Bitlamp"...); empty for
// types without one.
const char* ObjectTypeDisplayName(INT type);

}  // namespace hmi::shell
