#include "platform/ui/dialogtemplate.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "platform/base/nocase.h"
#include "platform/base/resourcelibrary.h"
#include "platform/gdi/fontsubstitution.h"

namespace hmi::ui {

namespace {
std::vector<const DlgTemplate*>& Templates() {
  static std::vector<const DlgTemplate*> templates;
  return templates;
}
}  // namespace

void RegisterDialogTemplate(const DlgTemplate* tmpl) { Templates().push_back(tmpl); }

const DlgTemplate* FindDialogTemplate(UINT id) {
  if (const void* tmpl = FindInResourceLibrary(ResourceKind::Dialog, id)) return static_cast<const DlgTemplate*>(tmpl);
  for (const DlgTemplate* t : Templates())
    if (t->id == id) return t;
  return nullptr;
}

const std::vector<const DlgTemplate*>& AllDialogTemplates() { return Templates(); }

namespace {
constexpr const char* kSystemDialogFace = "MS Sans Serif";
constexpr int kSystemDialogPoints = 8;

std::pair<std::string, int> FaceOf(const DlgTemplate* tmpl) {
  if (!tmpl || !tmpl->fontFace || !*tmpl->fontFace) return {kSystemDialogFace, kSystemDialogPoints};
  return {tmpl->fontFace, tmpl->fontPoints > 0 ? tmpl->fontPoints : kSystemDialogPoints};
}

bool CanMeasure() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// MulDiv: rounded half away from zero.
int Scale(int value, int numerator, int denominator) {
  return int(std::lround(double(value) * numerator / denominator));
}
}  // namespace

QFont DialogFont(const DlgTemplate* tmpl) {
  const auto [face, points] = FaceOf(tmpl);
  QFont font(hmi::gdi::SubstituteFace(face.c_str(), 0));
  // The system font is a bold face. MS Sans Serif is narrower than its
  // stand-in: Liberation Sans at 90 % width measures as it does (the 52
  // letters 300 pixels at 8 points, base units 6 wide); Arial's stand-in is
  // metric-compatible as it stands.
  font.setBold(hmi::EqualNoCase(face, "System"));
  if (hmi::EqualNoCase(face, "MS Sans Serif") || hmi::EqualNoCase(face, "Microsoft Sans Serif") ||
      hmi::EqualNoCase(face, "MS Shell Dlg"))
    font.setStretch(90);
  // Points, not pixels: on a desktop of larger fonts the text grows, and the
  // base units measured from it with it.
  font.setPointSizeF(points);
  return font;
}

DialogBaseUnits BaseUnitsOf(const DlgTemplate* tmpl) {
  if (!CanMeasure()) return {};
  static std::map<std::pair<std::string, int>, DialogBaseUnits> measured;
  const auto key = FaceOf(tmpl);
  auto it = measured.find(key);
  if (it != measured.end()) return it->second;
  const QFontMetricsF metrics(DialogFont(tmpl));
  // The original's rule: the width of the 52 letters, per 26, halved and rounded.
  const int letters = int(std::lround(metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))));
  DialogBaseUnits units{(letters / 26 + 1) / 2, int(std::lround(metrics.ascent() + metrics.descent()))};
  if (units.cx <= 0 || units.cy <= 0) units = {};
  return measured.emplace(key, units).first->second;
}

int DluToPixelX(int x, const DlgTemplate* tmpl) { return Scale(x, BaseUnitsOf(tmpl).cx, 4); }

int DluToPixelY(int y, const DlgTemplate* tmpl) { return Scale(y, BaseUnitsOf(tmpl).cy, 8); }

RECT DluToPixels(const DlgItem& item, const DlgTemplate* tmpl) {
  int left = DluToPixelX(item.x, tmpl), top = DluToPixelY(item.y, tmpl);
  return RECT{left, top, left + DluToPixelX(item.cx, tmpl), top + DluToPixelY(item.cy, tmpl)};
}

}  // namespace hmi::ui
