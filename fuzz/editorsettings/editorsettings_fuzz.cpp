// The editor's settings as its profile stores them: the input gives values
// for the keys the editor reads (records of key byte, type byte, length byte
// and bytes), they are stored in a profile store of the fuzzer's own, and
// the editor loads them and uses them as it does at start-up: colours as
// palette indexes, grid spacings, the model list folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "platform/base/bytes.h"
#include "platform/base/locations.h"
#include "platform/base/paths.h"
#include "platform/base/profilestore.h"
#include "platform/base/registryfile.h"
#include "fuzz/fuzzfolder.h"

namespace {

const char* const kKeys[] = {
    "CustomizedColor0", "CustomizedColor7", "CustomizedColor15", "GroupLIB0", "GroupLIB9", "Persian",
    "Language Mode", "IsIDDisplayed", "GridXSpacing", "GridYSpacing", "IsGridDisplayed", "IsGridSnaped",
    "IsFixObject", "TextTracking", "ShapeColorIndex", "BitmapColorIndex", "LastFileName",
    "IsUseFunckeyToMakeShapeLibrary", "IsJumpToApplicationMode", "AutoSave", "DecompileQOBFileName",
    "DecompileQPJFileName", "Multiplier"};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

const std::string& Folder() {
    static const std::string folder = [] {
        std::string folder = fuzzfolder::Make("editorsettings");
        setenv("HMI_REGISTRY", folder.c_str(), 1);
        return folder;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (hmi::SetMessageReporter([](int, int, const CString&) {}), true);
    (void)quiet;
    const std::string& folder = Folder();
    static CProfileStore profile("Kaldor70");
    profile.SetRegistryKey("Arvelon Labs., Inc. Kaldor 70");
    hmi::RegistryFile file;
    const bool older = size > 0 && (data[0] & 1);
    for (size_t at = 1; at + 3 <= size;) {
        const char* key = kKeys[data[at] % kKeyCount];
        const BYTE type = data[at + 1] % 3;
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const uint8_t* bytes = data + at + 3;
        at += 3 + length;
        hmi::RegistryFile::Value value;
        value.type = type == 0 ? hmi::RegistryFile::Type::kNumber
                     : type == 1 ? hmi::RegistryFile::Type::kString
                                 : hmi::RegistryFile::Type::kBinary;
        value.number = length >= 4 ? hmi::GetLE32(bytes) : length ? bytes[0] : 0;
        value.bytes.assign(reinterpret_cast<const char*>(bytes), length);
        file.Set(older ? "Kaldor" : "Kaldor262", key, value);
    }
    const std::string path = profile.FilePath();
    hmi::MakeDirectories(hmi::PathDirectory(path));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file.Text();
    }

    CEditorContext context;
    context.m_olderBuild = older ? 1 : 0;
    context.m_startDir = CString(folder.c_str());
    context.LoadSettings(profile);
    unsigned sum = 0;
    for (WORD color : context.m_customColors) sum += context.PaletteColor(color);
    sum += context.PaletteColor(context.m_shapeLibBackColor) + context.PaletteColor(context.m_bitmapLibBackColor);
    sum += unsigned(context.m_lastFileName.GetLength());
    volatile unsigned keep = sum;
    (void)keep;
    return 0;
}
