/*
 * Compiles an open project into its object file. Run opens the temporary files and builds the
 * helpers that fill them; CompileAll then compiles the libraries and the windows in number order,
 * joins the resource part and the panel image and moves the result into place. The helpers share
 * the library numbers, the item stream and the log, so usage is scanned before the libraries, and
 * glyph and item counts are read only after the last window. Missing windows, oversized windows
 * and failed macros are logged without stopping the compile, while write and driver errors end it.
 */
#include "editor/compiler/projectcompiler.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/compiler/addressconverter.h"
#include "editor/compiler/bufferedoutputfile.h"
#include "editor/compiler/itemstream.h"
#include "editor/compiler/librarycompiler.h"
#include "editor/compiler/plctypemacrolookup.h"
#include "editor/compiler/resourcepart.h"
#include "editor/compiler/systemparameterblock.h"
#include "editor/compiler/systemparapatches.h"
#include "editor/compiler/windowobjectcompiler.h"
#include "editor/document/kddoc.h"
#include "editor/document/systemmessages.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/baseobject.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "formats/driverpackage.h"
#include "formats/objectfile.h"
#include "platform/base/bytes.h"
#include "platform/base/codepage.h"
#include "platform/base/falsewarnings.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;
using namespace hmi;

namespace {

constexpr int kWindows = CKDDoc::kWindows;
constexpr size_t kMaxPatchFile = 1 << 20;
// Message codes of the compiler's checks.
constexpr int kWindowTooLarge = -51;
constexpr int kWindowMissing = -35;
constexpr int kMacroFailed = -39;


// The editing view's zoom scales object geometry; the compile needs panel pixels.
class ZoomAtOne {
public:
    // The zoom lives in the global editor context, so it is put back by the destructor, which
    // covers the early returns and exceptions in Run as well.
    ZoomAtOne() : m_saved(g_context.m_zoom) { g_context.m_zoom = 1; }
    ~ZoomAtOne() { g_context.m_zoom = m_saved; }

private:
    int m_saved;
};

}  // namespace

// The run's temporary files: unique names in the project's folder, removed
// whatever the outcome.
struct CProjectCompiler::TempFiles {
    // The order must match the name prefixes in Run, which are indexed by these values; kCount
    // also sizes the file array.
    enum { kFont16, kFont24, kBitmap, kShape, kObject, kItems, kCount };

    explicit TempFiles(std::string folder) : m_folder(std::move(folder)) {}
    ~TempFiles() {
        // The files are let go before their names are removed, since an open file cannot be
        // deleted on Windows.
        for (CBufferedOutputFile& f : files) f.Abort();
        for (const std::string& path : m_paths) std::remove(path.c_str());
    }

    // A new empty file open for reading and writing; false when it cannot be made.
    bool Open(CFile& file, const char* prefix) {
        const std::string path = CreateTempFile(m_folder, prefix);
        if (path.empty()) return false;
        // Noted before the open, so that a file which was made but cannot be opened is still
        // removed.
        m_paths.push_back(path);
        return file.Open(path.c_str(), CFile::modeReadWrite);
    }
    // A name for a file to be made later, removed with the others.
    std::string Name(const char* prefix) {
        std::string path = CreateTempFile(m_folder, prefix);
        if (!path.empty()) m_paths.push_back(path);
        return path;
    }
    // Hands a finished file over to its final name, with the mode an
    // ordinary create (or the file it replaces) would give it.
    bool Keep(const std::string& path, const std::string& target) {
        // A file leaves the removal list only once it has been moved; after a failed move the
        // destructor still deletes it.
        if (!hmi::MoveIntoPlace(path, target)) return false;
        std::erase(m_paths, path);
        return true;
    }

    std::array<CBufferedOutputFile, kCount> files;

private:
    std::string m_folder;
    std::vector<std::string> m_paths;
};

CompileEnvironment CompileEnvironment::FromContext(CEditorContext& context) {
    CompileEnvironment environment;
    if (context.m_asciiFontsOpen)
        environment.asciiFonts = {&context.m_asciiFont8, &context.m_asciiFont16, &context.m_asciiFont24};
    // The function keeps a reference to the context, which therefore has to outlive the
    // environment and the compiler that takes it over.
    environment.renderGlyph = [&context](const CString& text, BYTE* out, int height, BYTE bold, BYTE italic,
                                         int language) {
        context.RenderGlyphBitmap(text, out, height, bold, italic, language, 1);
    };
    environment.languageFonts = context.m_languageFonts;
    environment.startDir = context.m_startDir;
    environment.plcTypes = context.m_plcTypeLib;
    environment.characterMode = context.m_characterMode;
    return environment;
}

// When the build profile has no auxiliary PLC, the auxiliary index is -1 whatever the document
// says.
CProjectCompiler::CProjectCompiler(CKDDoc& doc, CompileEnvironment environment)
    : m_doc(doc), m_env(std::move(environment)), m_plcIndex(doc.m_plcTypeIndex),
      m_auxIndex(Build().compiler.auxiliaryPlc ? doc.m_auxTypeIndex : SHORT(-1)) {}

// Defined here because the unique_ptr to TempFiles needs the complete type to delete it, and that
// type exists only in this source file.
CProjectCompiler::~CProjectCompiler() = default;

void CProjectCompiler::SetProjectPath(const CString& path) {
    m_projectPath = path;
    const std::string text = path.str();
    const std::string extension = PathExtension(text);
    m_basePath = CString(text.substr(0, text.size() - extension.size()));
}

// Replaces three of the figures that WriteObjectFile fills in during Run, so it has to be called
// afterwards; the resource length and macro table size stay as they were.
void CProjectCompiler::SetCompressedSizes(DWORD objectSize, DWORD librarySize, DWORD totalSize) {
    m_sizes.objectSize = objectSize;
    m_sizes.librarySize = librarySize;
    m_sizes.totalSize = totalSize;
}

bool CProjectCompiler::Run() {
    ZoomAtOne zoom;
    std::string folder = PathDirectory(m_projectPath.str());
    // A project path without a folder part means the current directory.
    HMI_LITERAL_JOIN(if (folder.empty()) folder = ".";)
    m_temp = std::make_unique<TempFiles>(folder);
    static constexpr const char* kPrefixes[TempFiles::kCount] = {"CFont16", "CFont24", "Bitmap",
                                                                 "Shape",   "Object",  "HContent"};
    const std::string target = ResolvePath(GetObjectFilePath().str());
    for (int i = 0; i < TempFiles::kCount; ++i)
        if (!m_temp->Open(m_temp->files[size_t(i)], kPrefixes[i])) return WriteFailed(target);
    // The helpers are built in order of need: the glyph maker takes the two font files, the item
    // stream takes the glyph maker, and the object compiler takes the item stream and the address
    // converter. All files are open by now.
    m_glyphs = std::make_unique<CGlyphMaker>(m_env.languageFonts, m_env.renderGlyph,
                                             m_temp->files[TempFiles::kFont16], m_temp->files[TempFiles::kFont24]);
    m_items = std::make_unique<CItemStream>(m_temp->files[TempFiles::kItems], *m_glyphs, m_log, m_doc.m_languageCount,
                                            m_env.characterMode == 4);
    m_addresses = std::make_unique<CAddressConverter>(m_doc.m_tagList, m_env.plcTypes, m_plcIndex, m_auxIndex, m_log);
    CWindowObjectCompiler::Project project;
    // The range test comes first, so the document is never asked about a number beyond its
    // windows.
    project.windowExists = [this](WORD w) { return w < kWindows && m_doc.WindowExists(w) != 0; };
    project.macros = &m_doc.m_macroList;
    m_objects = std::make_unique<CWindowObjectCompiler>(*m_items, m_libraries, *m_addresses, m_log, project);
    bool ok = false;
    try {
        ok = CompileAll();
    } catch (CException* e) {
        // Exceptions thrown by file operations end up here. The catcher owns the exception and
        // must delete it; the zeroed buffer reads as an empty text if no message is supplied. `ok`
        // is still false.
        char text[256] = {};
        e->GetErrorMessage(text, sizeof text);
        m_log.AddError(CString("Compile stopped: ") + text);
        e->Delete();
    }
    // Deletes the temporary files. The glyph maker, item stream and object compiler were given
    // these files and must not be used for output after this.
    m_temp.reset();
    return ok;
}

bool CProjectCompiler::CompileAll() {
    // Goes first because the library compile below works with the usage marks this sets in
    // m_libraries.
    ScanLibraryUsage();
    CLibraryCompiler libraries(m_libraries, *m_items, m_log, g_context);
    libraries.CompileBitmaps(m_doc.m_bitmapLib, m_doc.m_bitmapLibNames, m_temp->files[TempFiles::kBitmap]);
    libraries.CompileShapes(m_doc.m_shapeLib, m_doc.m_shapeLibNames, m_temp->files[TempFiles::kShape]);
    CheckWindowReferences();
    // Stays -1 in a project without windows, and then IsCompiledWindow fills no gaps.
    int lastWindow = -1;
    for (int w = 0; w < kWindows; ++w)
        if (m_doc.WindowExists(w)) lastWindow = w;
    // Display records name their sampling records, so the sampling window's
    // order is fixed before window 0 is compiled.
    m_objects->PlanSampling(m_doc.m_windowObjects.data(), kWindows);
    constexpr int kProgressStep = 40;
    constexpr int kLibraryProgress = 20;
    if (m_progress) m_progress(CLibraryNumbers::kSlots - 1);
    for (int w = 0; w < kWindows; ++w) {
        if (IsCompiledWindow(w, lastWindow)) CompileWindow(w);
        // Reports once in 40 windows: 59 after window 39, 99 after window 79 and 2019 after window
        // 1999 of 2000.
        if (m_progress && w % kProgressStep == kProgressStep - 1) m_progress(w + kLibraryProgress);
    }
    // Messages from here on concern the whole project and should not be tied to the last window
    // compiled.
    m_log.SetCurrentWindow(-1);
    // Known only when every window's addresses have been converted. It decides whether
    // ReadDriverCode loads a second driver and whether the auxiliary PLC id is stamped.
    m_auxUsed = m_addresses->AuxiliaryUsed();

    // As locals these are closed before Run removes the temporary names.
    CBufferedOutputFile resource, image, objectFile;
    const std::string target = ResolvePath(GetObjectFilePath().str());
    if (!m_temp->Open(resource, "Resource")) return WriteFailed(target);
    if (!WriteResourcePart(resource)) return false;
    // The output is buffered, so it is flushed before its length goes into the object part's size
    // stamp.
    resource.Flush();
    if (!m_temp->Open(image, "Image")) return WriteFailed(target);
    if (!WriteObjectPart(image, DWORD(resource.GetLength()))) return false;
    image.Flush();
    // The object file is built under a temporary name and takes the target's place only when
    // complete, so a failed compile leaves an earlier object file as it was.
    const std::string written = m_temp->Name("Qob");
    if (written.empty() || !objectFile.Open(written.c_str(), CFile::modeCreate | CFile::modeReadWrite))
        return WriteFailed(target);
    CString error;
    if (!compiler::WriteObjectFile(objectFile, resource, image, NamedWindows(),
                                   CMacroManager::CopyDocumentMacros(m_doc.m_macroList), m_sizes, error)) {
        m_log.AddError(error);
        return false;
    }
    // Writes out what is still buffered and releases the file before it is moved.
    objectFile.Close();
    return m_temp->Keep(written, target) || WriteFailed(target);
}

bool CProjectCompiler::WriteFailed(const std::string& path) {
    // Taken before the string and log calls, which could change errno. A value of 0 leaves the
    // reason out. The result is a constant false, so callers can return it directly.
    const int error = errno;
    m_log.AddError(CString("Cannot write ") + path.c_str() + (error ? CString(": ") + std::strerror(error) : CString()));
    return false;
}

void CProjectCompiler::ScanLibraryUsage() {
    for (const CObList& objects : m_doc.m_windowObjects) {
        for (POSITION pos = objects.GetHeadPosition(); pos;) {
            const auto* object = static_cast<const CBaseObject*>(objects.GetNext(pos));
            // Object types up to kFirstPartType mark nothing. For the others the bitmap is found
            // in the base object, but the shape only in a CPartObject, hence the cast below.
            if (!object || object->m_type <= kFirstPartType) continue;
            m_libraries.MarkUsed(CLibraryNumbers::kBitmaps, object->m_bitmapLib, object->m_bitmapNo);
            if (const auto* part = dynamic_cast<const CPartObject*>(object))
                m_libraries.MarkUsed(CLibraryNumbers::kShapes, part->m_shapeLib, part->m_shapeNo);
        }
    }
}

// Only writes messages: a reference to a window that does not exist is reported, and the compile
// goes on with the number as stored.
void CProjectCompiler::CheckWindowReferences() {
    for (int i = 0; i < kWindows; ++i) {
        const CString window = "Window " + g_context.WindowNoToString(i);
        for (int u = 0; u < CKDDoc::kUnderlayWindows; ++u) {
            // Number 0 means that no underlay is set, so it is not looked up.
            const WORD under = m_doc.GetUnderlayWindow(i, u);
            if (under != 0 && !m_doc.WindowExists(under))
                m_log.AddMessage(kWindowMissing, window + " : Window Setting<" + "Overlay Window" + ">");
        }
        const CObList& objects = m_doc.m_windowObjects[size_t(i)];
        for (POSITION pos = objects.GetHeadPosition(); pos;) {
            const auto* key = dynamic_cast<const CPartObject*>(objects.GetNext(pos));
            if (!key || key->m_type != kFunctionKey) continue;
            const BYTE f = key->m_keyFunction;
            // The window number is checked for these four key functions only, and 0 is passed
            // over.
            if ((f == 0 || f == 5 || f == 7 || f == 8) && key->m_windowNo != 0 && !m_doc.WindowExists(key->m_windowNo))
                m_log.AddMessage(kWindowMissing, window + " : Part<" + "FK" + "_" +
                                                     CEditorContext::LongToString(LONG(key->m_objectId)) + ">");
        }
    }
}

// With windows 10 and 15 defined and 15 the last, 11 to 14 are compiled as well, but an undefined
// window 7 is not. Window 1 always passes here; CompileSamplingWindow decides whether it gets a
// header.
bool CProjectCompiler::IsCompiledWindow(int w, int lastWindow) const {
    // From 10 on, every number up to the last window gets a header. The
    // system messages' window is compiled whenever it holds them: projects
    // were stored without that window defined, and the panel then shows its
    // own texts instead of the project's.
    return w == 1 || m_doc.WindowExists(w) || (w >= 10 && w < lastWindow) ||
           (w == hmi::kSystemMessageWindow && hmi::CountSystemMessages(m_doc.m_windowObjects[size_t(w)]) > 0);
}

// Model codes not listed count as 640 x 480. Portrait swaps the sides, so code 9 gives 272 x 480.
CSize CProjectCompiler::PanelSize() const {
    CSize size(640, 480);
    switch (m_doc.m_modelCode) {
        case 3: case 4: case 5: size = CSize(320, 240); break;
        case 6: size = CSize(320, 234); break;
        case 9: size = CSize(480, 272); break;
        default: break;
    }
    if (m_doc.m_portrait == 1) std::swap(size.cx, size.cy);
    return size;
}

void CProjectCompiler::CompileWindow(int w) {
    m_log.SetCurrentWindow(w);
    if (w == 1) {
        CompileSamplingWindow();
        return;
    }
    CObList& objects = m_doc.m_windowObjects[size_t(w)];
    // Takes the object out of the project for good. The selection is cleared before the delete, so
    // the document keeps no pointer to a freed object. The object compiler gets the same function,
    // so compiling a window can change the document.
    auto remove = [this, w, &objects](POSITION pos, CBaseObject* object) {
        objects.RemoveAt(pos);
        if (m_doc.m_selectedObjects[size_t(w)] == object) m_doc.m_selectedObjects[size_t(w)] = nullptr;
        delete object;
    };
    // Polygons too small to draw leave the project.
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        // GetNext moves `pos` on before the object is removed, so the walk continues from a
        // position that is still valid.
        const POSITION at = pos;
        auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
        if (object && object->m_type == kPolygon && (object->m_rect.Width() < 3 || object->m_rect.Height() < 3))
            remove(at, object);
    }
    const SIZE size = m_doc.GetWindowSize(w);
    // Windows 0, 2, 5 and 6, and numbers that get a header without being defined, are not measured
    // against the panel. A window that is too large is logged and still compiled.
    const bool sizeChecked = w != 0 && w != 2 && w != 5 && w != 6 && m_doc.WindowExists(w);
    const CSize panel = PanelSize();
    if (sizeChecked && (size.cx > panel.cx || size.cy > panel.cy))
        m_log.AddMessage(kWindowTooLarge, CEditorContext::LongToString(w));

    // The records are compiled into memory first, because the header written ahead of them holds
    // their count.
    const CWindowObjectCompiler::Records records =
        m_objects->CompileWindowObjects(objects, CSize(size.cx, size.cy), m_doc.m_partLayout, remove);
    WriteWindowHeader(w, size, records.count);
    CFile& out = m_temp->files[TempFiles::kObject];
    if (!records.bytes.empty()) out.Write(records.bytes.data(), UINT(records.bytes.size()));
}

void CProjectCompiler::WriteWindowHeader(int w, SIZE size, WORD records) {
    BYTE header[of::kWindowHeaderSize];
    PutLE16(header, of::kTagWindow);
    // The kDef offsets count from behind the tag, not from the start of the header.
    BYTE* def = header + of::kWindowTagSize;
    PutLE16(def + of::kDefNumber, WORD(w));
    PutLE16(def + of::kDefWidth, WORD(size.cx));
    PutLE16(def + of::kDefHeight, WORD(size.cy));
    PutLE16(def + of::kDefObjectCount, records);
    for (int u = 0; u < CKDDoc::kUnderlayWindows; ++u) PutLE16(def + of::kDefUnderlay + 2 * u, m_doc.GetUnderlayWindow(w, u));
    PutLE16(def + of::kDefParams, m_doc.m_windowParams[3][size_t(w)]);
    PutLE16(def + of::kDefParams + 2, m_doc.m_windowParams[4][size_t(w)]);
    m_temp->files[TempFiles::kObject].Write(header, sizeof header);
    // Counts headers rather than defined windows; WriteObjectPart stores the number in front of
    // the window data.
    ++m_compiledWindows;
}

void CProjectCompiler::CompileSamplingWindow() {
    // Window 1 gets a header only when it has records: data transfer items,
    // or trend displays and XY plots anywhere in the project.
    const SIZE size = m_doc.GetWindowSize(1);
    const CWindowObjectCompiler::Records records =
        m_objects->CompileSamplingWindow(m_doc.m_windowObjects.data(), kWindows, CSize(size.cx, size.cy));
    // Nothing has been written at this point, so an empty window 1 stays out of m_compiledWindows
    // too.
    if (records.count == 0) return;
    WriteWindowHeader(1, size, records.count);
    m_temp->files[TempFiles::kObject].Write(records.bytes.data(), UINT(records.bytes.size()));
}

// A driver that is not needed leaves its optional unset and is no error; one that is needed but
// has no name or cannot be read fails the compile. The main driver depends on the document's flag,
// the auxiliary one on m_auxUsed.
bool CProjectCompiler::ReadDriverCode(std::optional<std::vector<BYTE>>& plc, std::optional<std::vector<BYTE>>& aux) {
    auto packagePath = [this](const CString& name) {
        return ProgramFile(CString(pds::kFolder) + "\\" + name + pds::kExtension);
    };
    CString error;
    if (m_doc.m_externalDriver) {
        // Without a PLC type library the name is empty, which ends in the same error as an
        // undefined driver.
        const CString name = m_env.plcTypes ? m_env.plcTypes->GetSlotDriverFileName(m_plcIndex) : CString();
        std::vector<BYTE> code;
        if (name.IsEmpty() || !compiler::ReadDriverCode(packagePath(name), code, error)) {
            m_log.AddError(name.IsEmpty() ? CString("PLC driver package undefined") : error);
            return false;
        }
        plc = std::move(code);
    }
    if (m_auxUsed) {
        const CString name = m_env.plcTypes ? m_env.plcTypes->GetSlotDriverFileName(m_auxIndex) : CString();
        if (name.IsEmpty()) {
            m_log.AddError("Aux. type undefined");
            return false;
        }
        std::vector<BYTE> code;
        if (!compiler::ReadDriverCode(packagePath(name), code, error)) {
            m_log.AddError(error);
            return false;
        }
        aux = std::move(code);
    }
    return true;
}

bool CProjectCompiler::WriteResourcePart(CFile& out) {
    compiler::ResourcePartInput input;
    if (!ReadDriverCode(input.plcDriver, input.auxDriver)) return false;
    GetLocalTime(&input.stamp);
    input.asciiFonts = m_env.asciiFonts;
    // Each file goes in with its count. The counts are final only after all windows are compiled,
    // since their texts can still add glyphs.
    input.glyphs16 = {&m_temp->files[TempFiles::kFont16], m_glyphs->GetCount16()};
    input.glyphs24 = {&m_temp->files[TempFiles::kFont24], m_glyphs->GetCount24()};
    input.bitmaps = {&m_temp->files[TempFiles::kBitmap], m_libraries.GetCount(CLibraryNumbers::kBitmaps)};
    input.shapes = {&m_temp->files[TempFiles::kShape], m_libraries.GetCount(CLibraryNumbers::kShapes)};
    input.characters = m_glyphs.get();
    CString error;
    if (!compiler::WriteResourcePart(out, input, error)) {
        m_log.AddError(error);
        return false;
    }
    return true;
}

void CProjectCompiler::ApplySystemParaPatches(BYTE* block) {
    const std::string path = ResolvePath(ProgramFile(CSystemParaPatches::kFileName).str());
    const FileBytes file = ReadWholeFile(path, kMaxPatchFile);
    // With any other status the block stays as the first pass left it, and no message is logged.
    if (file.status != FileBytes::kRead) return;
    std::vector<CString> refused;
    CSystemParaPatches::Apply(CSystemParaPatches::Parse(file.bytes), block, sp::kBlockSize, refused);
    // Refused patches are reported one by one but do not fail the compile.
    for (const CString& text : refused) m_log.AddError(text);
}

// The parameter block is written twice: once to hold its place at the start, and again over itself
// when the image size and the time stamps are known. Patches are applied between the passes, so a
// field set by the second pass wins over a patch.
bool CProjectCompiler::WriteObjectPart(CFile& out, DWORD resourceLength) {
    compiler::SystemParameterBlock block{};
    compiler::WriteFirstPass(block, m_doc, m_env.characterMode);
    ApplySystemParaPatches(block.data());
    out.Write(block.data(), UINT(block.size()));

    CFile& objects = m_temp->files[TempFiles::kObject];
    CFile& items = m_temp->files[TempFiles::kItems];
    // Buffered window data must be in the file before its length is measured.
    objects.Flush();
    const ULONGLONG windowLength = objects.GetLength();
    if (windowLength > 0xFFFFFFFFull) {
        m_log.AddError("The window data are larger than 4 GB");
        return false;
    }
    BYTE head[of::kMarkerSize + 6];
    std::copy_n(of::kWindowMarker, of::kMarkerSize, head);
    PutLE32(head + of::kMarkerSize, DWORD(windowLength));
    PutLE16(head + of::kMarkerSize + 4, m_compiledWindows);
    out.Write(head, sizeof head);
    CopyWholeFile(objects, out);
    // The buffer is used again for the item head, which has no length field: only the marker and
    // the 2-byte count are written.
    std::copy_n(of::kItemMarker, of::kMarkerSize, head);
    PutLE16(head + of::kMarkerSize, m_items->GetCount());
    out.Write(head, of::kMarkerSize + 2);
    if (m_items->GetCount()) CopyWholeFile(items, out);

    compiler::BlockStamps stamps;
    // The title is the file's name as the file system spells it; the object
    // file keeps code-page text, '?' for a letter the code page cannot hold.
    stamps.title = hmi::FromUtf8(m_doc.GetTitle().view()).c_str();
    out.Flush();
    // Measured before the macro section is appended, so that section is not included. With a head
    // of 8 bytes, a resource part of 1000 and 5000 bytes written here, the stamp is 6008.
    stamps.imageSize = DWORD(of::kPlainHeadSize + resourceLength + out.GetLength());
    GetLocalTime(&stamps.localDate);
    GetSystemTime(&stamps.utcTime);
    if (m_auxUsed && m_env.plcTypes) stamps.auxPlcId = m_env.plcTypes->GetPLCId(WORD(m_auxIndex));
    compiler::WriteSecondPass(block, m_doc, stamps);
    out.Seek(0, CFile::begin);
    out.Write(block.data(), UINT(block.size()));
    out.Flush();
    // Rewriting the block left the position just behind it; without this the macro section would
    // overwrite the window data.
    out.SeekToEnd();
    return AppendMacroSection(out);
}

bool CProjectCompiler::AppendMacroSection(CFile& out) {
    CBufferedOutputFile section;
    if (!m_temp->Open(section, "Macro")) {
        m_log.AddError("The macro section's temporary file cannot be made");
        return false;
    }
    CMacroManager& macros = m_doc.m_macroManager;
    std::unique_ptr<CPLCTypeMacroLookup> lookup;
    if (m_env.plcTypes) {
        // The macro manager gets a bare pointer to this local object, so it is lent only for the
        // one call that writes the section.
        lookup = std::make_unique<CPLCTypeMacroLookup>(*m_env.plcTypes);
        MacroPlcSettings settings;
        settings.plcTypeIndex = m_plcIndex;
        settings.auxTypeIndex = m_auxIndex;
        settings.multiStation = m_doc.m_addressMode != 0;
        settings.plcStation = m_doc.m_plcStation;
        macros.SetPlcLookup(lookup.get(), settings);
    }
    macros.WriteMacroSection(m_doc.m_macroList, section);
    // Must happen before `lookup` goes out of scope, as the manager belongs to the document and
    // outlives this function.
    macros.SetPlcLookup(nullptr, MacroPlcSettings{});
    for (int i = 0; i < CMacroManager::kFailureSlots; ++i) {
        // An id of -1 marks an unused slot. Failed macros are only logged, and the section is
        // still appended.
        if (macros.m_failedIds[size_t(i)] == -1) continue;
        m_log.AddMessage(kMacroFailed, CEditorContext::IntToString(macros.m_failedIds[size_t(i)]) + " (\"" +
                                           macros.m_failedNames[size_t(i)] + "\")");
    }
    CopyWholeFile(section, out);
    section.Abort();
    return true;
}

CString CProjectCompiler::ProgramFile(const CString& name) const {
    // A driver's file name is code-page text (the PLC type library's).
    return hmi::PathFromStore(name.view(), m_env.startDir.view()).c_str();
}

// Lists windows 4, 6 and those from 10 on, if they exist, in ascending order; a defined window 5
// is left out. WriteObjectFile turns the list into the window-name table.
std::vector<compiler::WindowName> CProjectCompiler::NamedWindows() const {
    std::vector<compiler::WindowName> windows;
    for (int w = 0; w < kWindows; ++w)
        if ((w == 4 || w == 6 || w >= 10) && m_doc.WindowExists(w))
            windows.push_back(compiler::WindowName{WORD(w), m_doc.GetWindowName(w)});
    return windows;
}
