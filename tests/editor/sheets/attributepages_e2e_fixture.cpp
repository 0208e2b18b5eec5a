// The project of the attribute pages' run under Xvfb
// (scripts/xvfb_attributepages.sh), and the check of what it compiled and
// of what the panel shows.
//
//   attributepages_e2e_fixture make PROGRAM_DIR WORK_DIR
//     writes WORK_DIR/main.qpj: an empty window 10 on the PLC type with id 4
//   attributepages_e2e_fixture check PROGRAM_DIR WORK_DIR PEN_COLOR
//     decompiles WORK_DIR/main.qob and checks window 10: a dotted rectangle
//     in colour PEN_COLOR, a bit lamp with the state texts "OFF" and "ON", a
//     bar graph growing to the right with alarm limits 20 and 80, zero 0 and
//     span 100; then runs the panel kernel on the object file and checks
//     its screen: the rectangle's outline in its colour, broken by the dots,
//     and, once the parts have their PLC values, the lamp's state 0 text
//     drawn inside the lamp
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "emulator/kernel/kernelhost.h"
#include "tests/editor/e2e/e2efixture.h"
#include "tools/kernelrun/kernelrunner.h"

namespace {

using e2e::Expect;

constexpr BYTE kDottedLine = 2;  // a drawing's pen style for the dotted line cell

int Make(const std::string& programDir, const std::string& work) {
    e2e::Plc plc(programDir);
    CKDDoc doc;
    e2e::Prepare(doc, plc);
    Expect(e2e::Write(doc, work + "/main.qpj"), "main.qpj written");
    return e2e::Result();
}

template <class T>
T* Find(const std::vector<CBaseObject*>& objects, BYTE type) {
    for (CBaseObject* object : objects)
        if (object->m_type == type) return static_cast<T*>(object);
    return nullptr;
}

// The panel's screen after the kernel ran the object file a while.
struct Screen {
    KernelRunReport report;
    BYTE At(int x, int y) const { return report.abScreen[size_t(y) * size_t(report.nScreenWidth) + size_t(x)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < report.nScreenWidth && y < report.nScreenHeight; }
};

void CheckRectangle(const Screen& screen, const CBaseObject& box, BYTE color) {
    int painted = 0, gaps = 0;
    const CRect& r = box.m_rect;
    for (int x = r.left; x <= r.right; ++x) {
        if (!screen.Inside(x, r.top)) continue;
        (screen.At(x, r.top) == color ? painted : gaps)++;
    }
    std::printf("rectangle's top edge: %d pixels in colour %d, %d others\n", painted, color, gaps);
    Expect(painted >= r.Width() / 4, "the panel shows the rectangle's top edge in its colour");
    Expect(gaps > 0, "the rectangle's top edge is dotted on the panel");
}

// The lamp's text on the panel: at one place inside the lamp, the glyphs of
// `text` from the 8 x 16 font `font` (256 glyphs of 16 rows) are in the text
// colour where their bits are set, and the panel is as before the lamp was
// drawn where they are clear.
void CheckLampText(const Screen& before, const Screen& after, const CBaseObject& lamp, BYTE color,
                   const std::string& font, const std::string& text) {
    Expect(font.size() == 4096, "the program directory's ASCFONT.16 is an 8 x 16 font");
    if (font.size() != 4096) return;
    const CRect& r = lamp.m_rect;
    // The glyphs with their top left corner at (x0, y0) on the panel.
    auto shownAt = [&](int x0, int y0) {
        for (size_t c = 0; c < text.size(); ++c) {
            for (int row = 0; row < 16; ++row) {
                const BYTE bits = BYTE(font[size_t(BYTE(text[c])) * 16 + size_t(row)]);
                for (int b = 0; b < 8; ++b) {
                    const int x = x0 + int(c) * 8 + b, y = y0 + row;
                    if (!after.Inside(x, y)) return false;
                    const bool set = (bits & (0x80 >> b)) != 0;
                    if (set ? after.At(x, y) != color : after.At(x, y) != before.At(x, y)) return false;
                }
            }
        }
        return true;
    };
    bool found = false;
    for (int y0 = r.top; y0 + 16 <= r.bottom + 1 && !found; ++y0)
        for (int x0 = r.left; x0 + 8 * int(text.size()) <= r.right + 1 && !found; ++x0) found = shownAt(x0, y0);
    Expect(found, "the panel shows the lamp's state 0 text \"" + text + "\" inside the lamp");
}

int Check(const std::string& programDir, const std::string& work, WORD penColor) {
    e2e::Plc plc(programDir);
    auto decompiled = e2e::DecompileCompiled(plc, work);
    if (!decompiled) return e2e::Result();
    const std::vector<CBaseObject*> objects = e2e::ObjectsOf(decompiled->GetDocument(), 10);
    auto* box = Find<CBaseObject>(objects, hmi::kRectangle);
    auto* lamp = Find<CPartObject>(objects, hmi::kBitLamp);
    auto* bar = Find<CPartObject>(objects, hmi::kBarGraph);
    Expect(box && lamp && bar, "window 10 holds a rectangle, a bit lamp and a bar graph");
    if (!box || !lamp || !bar) return e2e::Result();

    std::printf("rectangle: colour %d style %d width %d\n", box->m_penColor, box->m_penStyle, box->m_penWidth);
    Expect(box->m_penColor == penColor, "the rectangle has the chosen colour");
    Expect(box->m_penStyle == kDottedLine, "the rectangle's line is dotted");
    const CString off = lamp->GetStateText(0, 0), on = lamp->GetStateText(1, 0);
    std::printf("lamp: \"%s\" \"%s\"\n", static_cast<LPCTSTR>(off), static_cast<LPCTSTR>(on));
    Expect(off == "OFF" && on == "ON", "the lamp's state texts are OFF and ON");
    std::printf("bar graph: direction %d limits %d %d zero %d span %d\n", bar->m_format, int(bar->m_limitLow),
                int(bar->m_limitHigh), int(bar->m_scaleLow), int(bar->m_scaleHigh));
    Expect(bar->m_format == 2, "the bar graph grows to the right");
    Expect(bar->m_limitLow == 20 && bar->m_limitHigh == 80, "the bar graph's alarm limits are 20 and 80");
    Expect(bar->m_scaleLow == 0 && bar->m_scaleHigh == 100, "the bar graph's zero and span are 0 and 100");

    // The panel before and after the start window's parts got their PLC
    // values (all zeros: the lamp is off).
    const std::string object = work + "/main.qob";
    const Screen before{RunKernelHeadless(object, 100, kRunModeOffline)};
    const Screen after{RunKernelHeadless(object, 100, kRunModeOffline, true)};
    for (const Screen* screen : {&before, &after}) {
        const KernelRunReport& report = screen->report;
        Expect(report.nScreenWidth > 0 &&
                   report.abScreen.size() == size_t(report.nScreenWidth) * size_t(report.nScreenHeight),
               "the kernel ran the project and has a screen");
        if (report.abScreen.empty()) return e2e::Result();
    }
    CheckRectangle(after, *box, BYTE(penColor));
    std::ifstream in(programDir + "/ASCFONT.16", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CheckLampText(before, after, *lamp, BYTE(lamp->GetTextColor(0)), font, std::string(off));
    return e2e::Result();
}

}  // namespace

int main(int argc, char** argv) {
    e2e::SetProgramName("attributepages_e2e_fixture");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "make" && argc == 4) || (mode == "check" && argc == 5))) {
        std::fprintf(stderr, "usage: %s make PROGRAM_DIR WORK_DIR | check PROGRAM_DIR WORK_DIR PEN_COLOR\n", argv[0]);
        return 2;
    }
    RegisterModelClasses();
    if (mode == "make") return Make(argv[2], argv[3]);
    return Check(argv[2], argv[3], WORD(std::strtoul(argv[4], nullptr, 10)));
}
