/*
 * Rounds pixel ratios and picture enlargements to whole numbers of at least 1.
 */
#include "platform/ui/pixelscale.h"

#include <algorithm>
#include <cmath>

namespace hmi::ui {

int WholeDeviceScale(double devicePixelRatio) {
  return std::max(1, int(std::lround(devicePixelRatio)));
}

int WholeNumberScale(QSize picture, QSize room) {
  if (picture.isEmpty() || room.isEmpty()) return 1;
  // The tighter direction decides: 320x240 in 1000x500 gives min(3, 2) = 2. Integer division
  // rounds down, so the result fits.
  return std::max(1, std::min(room.width() / picture.width(), room.height() / picture.height()));
}

QImage ScaledByWholeNumber(const QImage& picture, int scale) {
  if (scale <= 1 || picture.isNull()) return picture;
  return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace hmi::ui
