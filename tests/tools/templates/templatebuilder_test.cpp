// The template projects: File > New reads the one of the chosen model and
// keeps that model, taking everything else from the template.
#include <gtest/gtest.h>

#include "editor/document/kddoc.h"
#include <iterator>
#include <vector>

#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/modelclasses.h"
#include "platform/test/test_env.h"
#include "tools/templates/templatebuilder.h"

TEST(TemplateProjects, NewProjectsOfEveryModelStartFromTheirTemplate) {
    RegisterModelClasses();
    CPLCTypeLIB plcTypes;
    plcTypes.ParseTypeText(0, (hmi::test::SourceDir() + "/data/PLCType.plb").c_str(), nullptr, 0, 0);
    ASSERT_GT(plcTypes.m_plcCount, 0);
    CPLCDefault commDefaults;
    commDefaults.ReadDefaultFile((hmi::test::SourceDir() + "/data/PLCDefault.dat").c_str());
    const std::string programDir = hmi::test::MakeTempDir("templates");
    const std::string projectDir = hmi::test::MakeTempDir("templates/Project");
    ASSERT_TRUE(hmi::WriteTemplateProjects(projectDir, plcTypes, commDefaults));

    g_context.m_startDir = programDir.c_str();
    g_context.m_plcTypeLib = &plcTypes;
    g_context.m_templateLoading = 1;
    struct Case {
        WORD model, portrait;
        LONG cx, cy;
    } cases[] = {{1, 0, 640, 480}, {2, 1, 480, 640}, {4, 0, 320, 240}, {8, 1, 240, 320},
                 {6, 0, 320, 234}, {6, 1, 234, 320}, {9, 0, 480, 272}, {9, 1, 272, 480}};
    for (const Case& c : cases) {
        g_context.m_currentModelCode = c.model;
        g_context.m_currentPortrait = c.portrait;
        CKDDoc doc;
        EXPECT_EQ(doc.m_modelCode, c.model);
        EXPECT_EQ(g_context.m_currentModelCode, c.model);
        EXPECT_EQ(doc.m_portrait, c.portrait);
        EXPECT_EQ(doc.GetWindowSize(10).cx, c.cx) << c.model;
        EXPECT_EQ(doc.GetWindowSize(10).cy, c.cy) << c.model;
        EXPECT_EQ(doc.m_plcTypeId, plcTypes.GetPLCId(0));
        EXPECT_EQ(doc.m_plcTypeIndex, 0);
        EXPECT_EQ(doc.m_auxTypeIndex, -1);
        EXPECT_EQ(doc.m_reservedMode, 4);
        EXPECT_EQ(doc.GetWindowName(10), "WINDOW_0010");
        EXPECT_EQ(doc.m_windowObjects[10].GetCount(), 1);
        EXPECT_EQ(doc.m_windowObjects[5].GetCount(), 3);
        EXPECT_EQ(doc.WindowExists(5), 1) << "the system messages are compiled";
        // The link settings of the first type (MODBUS RTU), as choosing it on
        // the PLC page gives: 9600 baud, 8 data bits, even parity, one stop
        // bit, PLC station 1.
        const WORD link[] = {doc.m_plcPort,     doc.m_plcBaud,    doc.m_plcDataBits, doc.m_plcParity,
                             doc.m_plcStopBits, doc.m_hmiStation, doc.m_plcStation};
        EXPECT_EQ(std::vector<WORD>(std::begin(link), std::end(link)), (std::vector<WORD>{0, 0, 1, 1, 0, 0, 1}))
            << c.model;
    }
    g_context.m_templateLoading = 0;
    g_context.m_plcTypeLib = nullptr;
}

// A template that cannot be written is told on stderr as the user reads it:
// UTF-8, the path as the file system spells it, no control byte.
TEST(TemplateProjects, AFullDiskIsToldWithThePathAsSpelled) {
    RegisterModelClasses();
    CPLCTypeLIB plcTypes;
    plcTypes.ParseTypeText(0, (hmi::test::SourceDir() + "/data/PLCType.plb").c_str(), nullptr, 0, 0);
    CPLCDefault commDefaults;
    commDefaults.ReadDefaultFile((hmi::test::SourceDir() + "/data/PLCDefault.dat").c_str());
    for (const std::string folder : {"full", "\xD0\xBC\xD0\xBE\xD0\xB9 \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82"}) {
        const std::string projectDir = hmi::test::MakeTempDir("templates_" + folder);
        testing::internal::CaptureStderr();
        bool written = true;
        {
            const hmi::test::ScopedFileSizeLimit full(2048);  // less than a template, more than the message
            written = hmi::WriteTemplateProjects(projectDir, plcTypes, commDefaults);
        }
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(written);
        EXPECT_EQ(told, "maketemplates: Disk full while accessing " + projectDir + "/template70.qpj.\n");
    }
}
