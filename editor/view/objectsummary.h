// The object summary that File > Print prints: a project page with the PLC
// and system parameters, then, window by window, a block of lines per part
// (type, id, position, addresses, libraries and its main settings). The same
// line producer writes a page and counts the pages beforehand, so the count
// always agrees with what is printed.
#pragma once

#include <array>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CBaseObject;
class CKDDoc;

class CObjectSummary {
public:
    static constexpr int kLinesPerPage = 55;
    static constexpr int kWindows = 2000;
    // The system-message window is never printed.
    static constexpr int kSystemMessageWindow = 5;

    explicit CObjectSummary(CKDDoc& doc) : m_doc(doc) {}

    // The project page, one entry a line ("" for a blank line).
    std::vector<CString> ProjectLines() const;
    // A part's lines, its blank line last; drawings give none.
    std::vector<CString> PartLines(CBaseObject& object) const;

    // Windows with objects are printed, except the system-message window.
    bool IsPrinted(int window) const;
    // The summary lines of a window's parts, counted by producing them.
    int WindowLineCount(int window) const;
    // Pages of a printed window: its lines over 55, rounded up, at least one
    // (the heading); 0 for a window that is not printed.
    int WindowPageCount(int window) const;
    // Counts every window's pages for a print job; returns the job's pages,
    // the project page included.
    int CountPages();
    // The window and its page index (from 0) of job page `page` (2 and
    // above), from the counts of CountPages; false past the last page.
    bool FindPage(int page, int& window, int& index) const;

    // "Window <number as the project numbers windows>: <name>" for user
    // windows, "Window Name: <system window name>" for windows 0..9.
    CString WindowHeading(int window) const;
    // The lines of page `index` of a window: every part whose first line
    // falls within the page's 55 lines, each printed whole.
    std::vector<CString> WindowPageLines(int window, int index) const;

private:
    CString AddressText(const CBaseObject& object, int which) const;
    CString LibraryName(BYTE slot, bool bitmap) const;
    CString WindowNumber(int window) const;

    CKDDoc& m_doc;
    std::array<int, kWindows> m_pages{};
};
