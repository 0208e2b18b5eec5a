/*
 * Chooses a font family in two steps: a face name, or the pitch and family byte when the name is
 * empty, gives a Kind, and the Kind gives an ordered list of replacement families. The first of
 * these that Qt reports as installed is used. Known and empty faces therefore query the font
 * database and need a QGuiApplication, while an unlisted name is returned without asking whether
 * it is installed.
 */
#include "platform/gdi/fontsubstitution.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>
#include <string_view>

#include "platform/base/codepage.h"
#include "platform/base/nocase.h"
#include "platform/gdi/gdidefs.h"

namespace hmi::gdi {
namespace {

enum class Kind { Serif, Sans, Mono, Cjk };

struct FaceEntry {
    std::string_view face;
    Kind kind;
};

constexpr std::array kFaces = {
    FaceEntry{"Times New Roman", Kind::Serif}, FaceEntry{"Times", Kind::Serif},
    FaceEntry{"MS Serif", Kind::Serif},        FaceEntry{"Roman", Kind::Serif},
    FaceEntry{"Arial", Kind::Sans},            FaceEntry{"Helvetica", Kind::Sans},
    FaceEntry{"MS Sans Serif", Kind::Sans},    FaceEntry{"Microsoft Sans Serif", Kind::Sans},
    FaceEntry{"MS Shell Dlg", Kind::Sans},     FaceEntry{"MS Shell Dlg 2", Kind::Sans},
    FaceEntry{"Tahoma", Kind::Sans},           FaceEntry{"Verdana", Kind::Sans},
    FaceEntry{"System", Kind::Sans},           FaceEntry{"Segoe UI", Kind::Sans},
    FaceEntry{"Courier New", Kind::Mono},      FaceEntry{"Courier", Kind::Mono},
    FaceEntry{"Fixedsys", Kind::Mono},         FaceEntry{"Terminal", Kind::Mono},
    FaceEntry{"Lucida Console", Kind::Mono},   FaceEntry{"Consolas", Kind::Mono},
    FaceEntry{"SimSun", Kind::Cjk},            FaceEntry{"NSimSun", Kind::Cjk},
    FaceEntry{"SimHei", Kind::Cjk},            FaceEntry{"MingLiU", Kind::Cjk},
    FaceEntry{"PMingLiU", Kind::Cjk},          FaceEntry{"MS Gothic", Kind::Cjk},
    FaceEntry{"MS Mincho", Kind::Cjk},         FaceEntry{"Gulim", Kind::Cjk},
    FaceEntry{"Batang", Kind::Cjk},
};

QStringList Candidates(Kind kind) {
    switch (kind) {
    case Kind::Serif: return {"Liberation Serif", "DejaVu Serif"};
    case Kind::Mono: return {"Liberation Mono", "DejaVu Sans Mono"};
    case Kind::Cjk: return {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC", "DejaVu Sans"};
    // Leaves the switch so that the return below serves Sans and also ends the function for any
    // value outside the enumerators.
    case Kind::Sans: break;
    }
    return {"Liberation Sans", "DejaVu Sans"};
}

QString FirstInstalled(Kind kind) {
    const QStringList installed = QFontDatabase::families();
    const QStringList wanted = Candidates(kind);
    // Walks the wanted list, not the installed one, so the order in Candidates sets the
    // preference.
    for (const QString& family : wanted)
        if (installed.contains(family, Qt::CaseInsensitive)) return family;
    // With no candidate installed the first choice is still returned, so callers get a non-empty
    // name but not necessarily an installed family.
    return wanted.front();
}

}  // namespace

QString SubstituteFace(const char* face, BYTE pitchAndFamily) {
    const std::string_view name = face ? std::string_view(face) : std::string_view();
    if (name.empty()) {
        // The high four bits hold the family and the low four the pitch. Roman is tested first, so
        // 0x11 gives Serif although its pitch is fixed, whereas 0x21 fails both family tests and
        // gives Mono by its pitch.
        if ((pitchAndFamily & 0xF0) == FF_ROMAN) return FirstInstalled(Kind::Serif);
        if ((pitchAndFamily & 0xF0) == FF_MODERN || (pitchAndFamily & 0x0F) == FIXED_PITCH)
            return FirstInstalled(Kind::Mono);
        return FirstInstalled(Kind::Sans);
    }
    // Compares whole names without regard to case, so "ARIAL" matches but "Arial Black" does not.
    for (const auto& entry : kFaces)
        if (hmi::EqualNoCase(entry.face, name)) return FirstInstalled(entry.kind);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

std::vector<std::string> InstalledFontFamilies() {
    std::vector<std::string> out;
    for (const QString& family : QFontDatabase::families()) out.push_back(hmi::FromUtf16(family.toStdU16String()));
    return out;
}

}  // namespace hmi::gdi
