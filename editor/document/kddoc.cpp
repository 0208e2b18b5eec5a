/*
 * Builds a new project, fills it from a template when asked, and frees everything it owns at the
 * end. The constructor takes model, language count and orientation from the editor context, lays
 * down a default project and then lets the template load over it. Window sizes and the template's
 * file name both follow from model and orientation, so those must be set first.
 */
#include "editor/document/kddoc.h"

#include <utility>

#include "editor/compiler/macroobject.h"
#include "editor/document/systemmessages.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "editor/model/namedrecords.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cexception.h"
#include "platform/base/cfile.h"

// Registers the class with the framework's serialization under schema number 1, which is separate
// from the project's own format version.
IMPLEMENT_SERIAL(CKDDoc, CDocument, 1)

namespace {

// Templates are read through a buffer of this size, as every project was.
constexpr int kTemplateBufferSize = 3200;
constexpr int kFirstWindow = 10;

}  // namespace

CKDDoc::CKDDoc() {
    m_modelCode = g_context.m_currentModelCode;
    m_languageCount = g_context.m_defaultLanguageCount;
    m_portrait = g_context.m_currentPortrait;
    m_reservedWords.fill(0);
    // Runs before the template, so a project without a readable template file is still complete.
    BuildDefaultProject();
    if (g_context.m_templateLoading) LoadTemplate();
    // Set after the template is read, so the built-in library names hold whatever the file
    // contained.
    m_builtinShapeLibCount = 2;
    m_builtinShapeLibNames[0] = "SYS_Button";
    m_builtinShapeLibNames[1] = "SYS_Shape";
    g_context.m_restoreOpenWindows = 1;
    m_paramSlotWord = 0;
}

CKDDoc::~CKDDoc() {
    // A project built for Compress, Window Copy or the decompiler ends the
    // quiet mode its reader ran in.
    if (g_context.m_quietLoad) g_context.m_quietLoad = 0;
    DeleteWindowObjects();
    DeleteMacros();
    DeleteLabelsAndTags();
    for (int n = 0; n < kLibrarySlots; ++n) {
        UnattachBitmapLib(n);
        UnattachShapeLib(n);
    }
    // The pending points are in no window's list, so they are freed separately.
    hmi::DeleteRecords(m_pendingPoints);
}

void CKDDoc::BuildDefaultProject() {
    m_formatVersion = SavedFormatVersion();
    // The context keeps a copy of the version, and it has to agree with the document being built.
    g_context.g_projectVersion = int(m_formatVersion);

    auto* attributes = new CPartObject;
    attributes->m_type = hmi::kWindowAttribute;
    attributes->m_penColor = 127;
    attributes->m_fillColor = 128;
    attributes->m_fillPattern = 1;
    attributes->m_filled = 1;
    // The list owns the object from here on; DeleteWindowObjects frees it.
    m_windowObjects[kFirstWindow].AddTail(attributes);

    for (int i = 0; i < hmi::kSystemMessageCount; ++i)
        m_windowObjects[hmi::kSystemMessageWindow].AddTail(hmi::NewSystemMessageObject(i));

    // Every window gets the panel's size, including those that do not exist yet.
    m_windowSizes.fill(ScreenSizeOf(m_modelCode, m_portrait));
    m_windowExists[kFirstWindow] = 1;
    // Defined, so that the compiler takes the project's own message texts.
    m_windowExists[hmi::kSystemMessageWindow] = 1;
    m_windowNames[kFirstWindow] = "WINDOW_00" + CEditorContext::WindowNoToStringFor(m_windowNumbering, kFirstWindow);
    g_context.m_nextViewWindow = kFirstWindow;
    m_currentTool = 0;
}

void CKDDoc::LoadTemplate() {
    // For model 6 in portrait the path ends in \Project\template76tp.qpj, unless the build has
    // only two template families.
    const CString path = g_context.m_startDir + "\\Project" + TemplateFileOf(m_modelCode, m_portrait);
    CFile file;
    // A template that cannot be opened is no error; the default project stays as built.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return;
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kTemplateBufferSize);
        // Set before Serialize, so that code reading from the archive can reach this document.
        ar.m_pDocument = this;
        Serialize(ar);
    } catch (CException* e) {
        // A damaged template still gives a usable project: what it held up
        // to the damage, with the system messages every project needs.
        e->Delete();
        AddMissingSystemMessages();
    }
}

void CKDDoc::DeleteWindowObjects() {
    for (CObList& list : m_windowObjects) hmi::DeleteRecords(list);
    // The selections point into the lists just emptied and would otherwise dangle.
    m_selectedObjects.fill(nullptr);
}

void CKDDoc::DeleteMacros() {
    hmi::DeleteRecords(m_macroList);
}

void CKDDoc::DeleteLabelsAndTags() {
    hmi::DeleteRecords(m_labelList);
    hmi::DeleteRecords(m_tagList);
}

SIZE CKDDoc::ScreenSizeOf(WORD modelCode, WORD portrait) {
    // Models not listed below get 320 x 240. The swap comes last and applies to all: model 9 gives
    // 480 x 272, or 272 x 480 in portrait.
    SIZE size{320, 240};
    if (modelCode <= 2)
        size = SIZE{640, 480};
    else if (modelCode == 6)
        size = SIZE{320, 234};
    else if (modelCode == 9)
        size = SIZE{480, 272};
    if (portrait == 1) std::swap(size.cx, size.cy);
    return size;
}

CString CKDDoc::TemplateFileOf(WORD modelCode, WORD portrait) {
    // The older build knows the 70 and 72 families only.
    const bool allFamilies = !hmi::Build().project.twoTemplateFamilies;
    // Also the fallback: with two template families, models 6 and 9 end up here.
    CString stem = "\\template72";
    if (modelCode <= 2)
        stem = "\\template70";
    else if (allFamilies && modelCode == 6)
        stem = "\\template76t";
    else if (allFamilies && modelCode == 9)
        stem = "\\template75";
    return stem + (portrait == 1 ? "p.qpj" : ".qpj");
}
