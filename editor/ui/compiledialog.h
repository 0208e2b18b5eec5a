// The Compiling dialog: the one place the editor compiles the active project
// from. It shows the project's and the object file's paths, runs one compile
// when "Compile" is pressed (or at once, in automatic mode) and lists either
// the errors or the size figures of the object file; with the project's
// compressed-object option set it rewrites the fresh file in its compressed
// form.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listbox.h"
#include "platform/ui/progressctrl.h"

class CKDDoc;
class CProjectCompiler;

class CCompileDialog : public CDialog {
public:
    explicit CCompileDialog(CWnd* pParent = nullptr);
    ~CCompileDialog() override;

    // The project path with its file name cut before the name's first
    // ".qpj" in any case, else before the name's last dot; a folder's dot
    // never counts. A name without a dot, or ending ".qob", is kept whole.
    // The compiled file, the file the launch checks and the file given to the
    // launcher are all this base with ".qob".
    static CString BasePath(const CString& projectPath);

    CString m_projectPath;
    CString m_basePath;
    CString m_objectPath;
    // 1: compile as soon as the dialog is open, and close it when there is
    // no error. Set by the caller before the dialog is shown.
    int m_autoCompile = 0;
    // Errors of the last compile, read by the caller after the dialog closed.
    // A showing that could not compile at all (no PLC type, no object file
    // written) leaves a count above 0, so automatic callers stop.
    int m_errorCount = 0;

    // Replaces the plain object file with its compressed form and gives the
    // compiler the figures of the new file. False (with the reason) when the
    // file cannot be read back, compressed or written.
    bool WriteCompressedObjectFile(CProjectCompiler& compiler, CString& error);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCompile();
    void OnTimer(UINT_PTR nIDEvent) override;
    DECLARE_MESSAGE_MAP()

private:
    // The driver binary's size when the project's PLC type has one, else 0.
    DWORD ProgramSize() const;
    void ListErrors(const CProjectCompiler& compiler);

    CListBox m_list;
    CProgressCtrl m_progress;
    // The project open when the dialog opened: the one its paths name.
    const CKDDoc* m_project = nullptr;
};
