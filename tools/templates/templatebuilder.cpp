#include "tools/templates/templatebuilder.h"

#include <cstdio>

#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/buildprofile.h"
#include "editor/model/editorcontext.h"
#include "platform/base/carchive.h"
#include "platform/base/cexception.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"

namespace hmi {

namespace {

// One model code of each template family.
constexpr WORD kFamilyModels[] = {0, 3, 6, 9};

// The link settings the PLC page proposes when the type is chosen, so that a
// new project talks to its PLC as it stands.
void TakeCommDefaults(CKDDoc& doc, const CPLCDefault& commDefaults) {
    const size_t r = size_t(commDefaults.FindRecord(doc.m_plcTypeId));
    doc.m_plcPort = commDefaults.m_port[r];
    doc.m_plcBaud = commDefaults.m_baud[r];
    doc.m_plcDataBits = commDefaults.m_dataBits[r];
    doc.m_plcParity = commDefaults.m_parity[r];
    doc.m_plcStopBits = commDefaults.m_stopBits[r];
    doc.m_hmiStation = commDefaults.m_hmiStation[r];
    doc.m_plcStation = commDefaults.m_plcStation[r];
}

bool WriteTemplate(const std::string& folder, const CPLCTypeLIB& plcTypes, const CPLCDefault& commDefaults,
                   WORD modelCode, WORD portrait) {
    g_context.m_currentModelCode = modelCode;
    g_context.m_currentPortrait = portrait;
    CKDDoc doc;
    doc.m_plcTypeId = plcTypes.GetPLCId(0);
    doc.m_plcTypeIndex = 0;
    TakeCommDefaults(doc, commDefaults);
    // Written as held by the store-only writer: the id of no type.
    doc.m_auxTypeIndex = -1;
    // Every family has its file, as Kaldor70 names them.
    SelectBuild(kKaldor70Profile);
    const CString path = JoinPath(folder, CKDDoc::TemplateFileOf(modelCode, portrait).Mid(1).view()).c_str();
    SelectBuild(kKaldorProfile);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
        std::fprintf(stderr, "maketemplates: cannot write %s\n", path.GetString());
        return false;
    }
    try {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        doc.SerializeStoreOnly(ar);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        char text[512];
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        // The message is code-page text with the path marked in it: printed
        // as the user reads it (UTF-8, the path as the file system spells it).
        std::fprintf(stderr, "maketemplates: %s\n", ShownText(text).c_str());
        return false;
    }
    return true;
}

}  // namespace

bool WriteTemplateProjects(const std::string& folder, const CPLCTypeLIB& plcTypes, const CPLCDefault& commDefaults) {
    const int templateLoading = g_context.m_templateLoading;
    const WORD modelCode = g_context.m_currentModelCode;
    const WORD portrait = g_context.m_currentPortrait;
    g_context.m_templateLoading = 0;
    // Both editors read the templates of the one Project folder: they are
    // written in the older build's format (35), which Kaldor70 reads too.
    const BuildProfile& build = Build();
    SelectBuild(kKaldorProfile);
    bool ok = true;
    for (WORD model : kFamilyModels)
        for (WORD mode : {WORD(0), WORD(1)}) ok = ok && WriteTemplate(folder, plcTypes, commDefaults, model, mode);
    SelectBuild(build);
    g_context.m_templateLoading = templateLoading;
    g_context.m_currentModelCode = modelCode;
    g_context.m_currentPortrait = portrait;
    return ok;
}

}  // namespace hmi
