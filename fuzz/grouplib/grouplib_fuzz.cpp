// Group library files (*.glb) over arbitrary bytes. A library that loads
// stores and loads again to the same bytes, and every group of it is drawn
// scaled into a preview cell as the Group Library dialog draws it: a
// rectangle the file holds (any 32-bit values) is either sound, and small, or
// draws nothing.
#include <QImage>

#include "editor/libraries/grouplib.h"
#include "editor/model/editorcontext.h"
#include "fuzz/libraryfiles/libraryfuzz.h"
#include "fuzz/objectpainting/paintingsetup.h"
#include "platform/gdi/cdc.h"

namespace {

char g_documentOwner;

void DrawEveryGroup(const uint8_t* data, size_t size) {
    static CGroupLIB* library = new CGroupLIB;
    library->ClearLibrary(0);
    const std::string path = fuzzlib::TempPath("draw.glb");
    fuzzlib::WriteFile(path, data, size);
    if (library->SerializeLibrary(CString(path.c_str()), 0, 0) == 1) {
        library->BuildLibraryMaps(0, ProjectLibraryNames{});
        QImage image(72, 60, QImage::Format_RGB32);
        image.fill(0);
        CDC dc(&image);
        g_context.m_zoom = 1;
        for (BYTE g = 0; g < CGroupLIB::kGroups; ++g) {
            const CRect r = library->GetGroupRect(0, g);
            if (library->IsGroupRectSound(0, g) && (r.Width() > 640 || r.Height() > 640)) std::abort();
            library->DrawGroup(&dc, 4, 4, 68, 52, 0, g);
        }
    }
    std::filesystem::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = fuzzpaint::SetUpPainting(&g_documentOwner);
    (void)ready;
    fuzzlib::RoundTrip<CGroupLIB>(data, size, "glb");
    DrawEveryGroup(data, size);
    return 0;
}
