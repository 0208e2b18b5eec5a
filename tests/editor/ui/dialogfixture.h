// What the tag and label dialog tests share: an open project with a small PLC
// type, scripted file dialogs and list box contents.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "platform/test/uiscript.h"

class CDialog;
class CPartObject;

namespace uitest {

class ProjectFixture {
public:
    ProjectFixture();
    ~ProjectFixture();

    // Appends a part of `type` with id `id` to window `w`; address `i` bound to `tag`.
    CPartObject& AddPart(int w, BYTE type, DWORD id, int i, const char* tag);

    CPLCTypeLIB lib;
    std::unique_ptr<CKDDoc> doc;
};

// Answers the next file dialogs with these paths, in order; every answer must be used.
class FileAnswers {
public:
    explicit FileAnswers(std::vector<std::string> paths);
    ~FileAnswers();

private:
    std::deque<std::string> m_paths;
};

// The lines of a dialog's list box.
std::vector<std::string> ListLines(CDialog& dialog, int id);
int ListSelection(CDialog& dialog, int id);
// The names of a list of tags or labels.
std::vector<std::string> Names(const CObList& list);
// The CSV imports' question about a quote opened on `line` of `path` that
// the file never closes.
std::string OpenQuoteQuestion(const std::string& path, int line);

}  // namespace uitest
