// One compile of a project into its object file (same folder and base name,
// extension ".qob"). The run collects glyphs, library items, window records
// and items in temporary files, writes the resource part and the panel image,
// and joins them with the window-name and macro tables. Content problems go
// to the error list and the file is still written; only a file that cannot be
// made, or a font or driver package that cannot be read, stops the run, and
// then no object file is written.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/compiler/bufferedoutputfile.h"
#include "editor/compiler/compilelog.h"
#include "editor/compiler/glyphmaker.h"
#include "editor/compiler/librarynumbers.h"
#include "editor/compiler/objectfilewriter.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

class CAddressConverter;
class CEditorContext;
class CKDDoc;
class CItemStream;
class CPLCTypeLIB;
class CWindowObjectCompiler;

// What the compile takes from the editor rather than from the project: the
// ASCII font files (open for reading; null when not open), the glyph
// renderer of the language fonts, the program directory (driver packages,
// SystemPara.reg), the PLC type library and the editor's character mode.
struct CompileEnvironment {
    std::array<CFile*, 3> asciiFonts{};
    CGlyphMaker::Renderer renderGlyph;
    std::array<CString, CGlyphUsageTable::kLanguageCount> languageFonts;
    CString startDir;
    const CPLCTypeLIB* plcTypes = nullptr;
    WORD characterMode = 1;

    // What the editor context holds: its open fonts, its glyph rendering of
    // the language fonts, its program directory and PLC type library.
    static CompileEnvironment FromContext(CEditorContext& context);
};

class CProjectCompiler : public CObject {
public:
    CProjectCompiler(CKDDoc& doc, CompileEnvironment environment);
    ~CProjectCompiler() override;
    CProjectCompiler(const CProjectCompiler&) = delete;
    CProjectCompiler& operator=(const CProjectCompiler&) = delete;

    // The project file's path; the object file takes its base name.
    void SetProjectPath(const CString& path);
    // Another base name for the object file than the project path without
    // its extension (the Compiling dialog's).
    void SetBasePath(const CString& path) { m_basePath = path; }
    CString GetObjectFilePath() const { return m_basePath + ".qob"; }

    // Told how far the run has come, on a scale of 0 to 2020 (the Compiling
    // dialog's progress bar).
    void SetProgress(std::function<void(int)> progress) { m_progress = std::move(progress); }

    // True when the object file was written (errors may still be listed).
    bool Run();

    void AddError(const CString& text) { m_log.AddError(text); }
    int GetErrorCount() const { return m_log.GetErrorCount(); }
    const CStringArray& GetErrors() const { return m_log.GetErrors(); }
    const hmi::compiler::ObjectFileSizes& GetSizes() const { return m_sizes; }
    // The figures of the compressed file that replaced the plain one.
    void SetCompressedSizes(DWORD objectSize, DWORD librarySize, DWORD totalSize);
    WORD GetCompiledWindowCount() const { return m_compiledWindows; }

private:
    struct TempFiles;

    bool CompileAll();
    // Logs that the object file (or a temporary file beside it) cannot be
    // written, with the system's reason; false.
    bool WriteFailed(const std::string& path);
    void ScanLibraryUsage();
    void CheckWindowReferences();
    bool IsCompiledWindow(int w, int lastWindow) const;
    void CompileWindow(int w);
    void CompileSamplingWindow();
    void WriteWindowHeader(int w, SIZE size, WORD records);
    bool ReadDriverCode(std::optional<std::vector<BYTE>>& plc, std::optional<std::vector<BYTE>>& aux);
    bool WriteResourcePart(CFile& out);
    bool WriteObjectPart(CFile& out, DWORD resourceLength);
    bool AppendMacroSection(CFile& out);
    void ApplySystemParaPatches(BYTE* block);
    std::vector<hmi::compiler::WindowName> NamedWindows() const;
    // A data file of the program directory.
    CString ProgramFile(const CString& name) const;
    CSize PanelSize() const;

    CKDDoc& m_doc;
    CompileEnvironment m_env;
    SHORT m_plcIndex;
    SHORT m_auxIndex;
    bool m_auxUsed = false;
    CString m_projectPath;
    CString m_basePath;

    CCompileLog m_log;
    std::unique_ptr<TempFiles> m_temp;
    std::unique_ptr<CGlyphMaker> m_glyphs;
    std::unique_ptr<CItemStream> m_items;
    std::unique_ptr<CAddressConverter> m_addresses;
    std::unique_ptr<CWindowObjectCompiler> m_objects;
    CLibraryNumbers m_libraries;
    WORD m_compiledWindows = 0;
    hmi::compiler::ObjectFileSizes m_sizes;
    std::function<void(int)> m_progress;
};
