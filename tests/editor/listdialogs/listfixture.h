// What the list dialog tests share: a project over the shipped PLC type file
// (sheettest::ProjectFixture), the lines of an open list dialog, and the
// names of the PLC type's bit and word devices.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listbox.h"
#include "tests/editor/sheets/sheetfixture.h"

namespace listtest {

// The shipped PLC type 0's bit and word devices.
constexpr const char* kBitDevices = "LB|RBI|RB|0x|1x";
constexpr const char* kWordDevices = "LW|RWI|RW|3x|4x|IR|HR";

inline std::vector<std::string> Lines(CDialog& d, int id) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(id));
    std::vector<std::string> out;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString line;
        list->GetText(i, line);
        out.emplace_back(line);
    }
    return out;
}

inline int ListSelection(CDialog& d, int id) { return static_cast<CListBox*>(d.GetDlgItem(id))->GetCurSel(); }

// The objects of a type in window w, in list order.
inline std::vector<CPartObject*> Entries(CKDDoc& doc, BYTE type, int w) {
    std::vector<CPartObject*> out;
    for (POSITION pos = doc.m_windowObjects[size_t(w)].GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(doc.m_windowObjects[size_t(w)].GetNext(pos));
        if (object->m_type == type) out.push_back(static_cast<CPartObject*>(object));
    }
    return out;
}

// The project with the part template in place and language 0.
class ListTest : public ::testing::Test, public sheettest::ProjectFixture {
protected:
    void SetUp() override {
        g_context.m_partTemplate = &m_template;
        g_context.m_currentLanguage = 0;
    }
    void TearDown() override { g_context.m_partTemplate = nullptr; }

    // The name of the n-th device of the kind (0 bit, 1 word) of PLC type 0.
    std::string Name(int kind, int n) const {
        return std::string(
            lib.GetDeviceName(0, lib.FindDeviceIndex(0, lib.GetDeviceCodeByKindIndex(0, WORD(n), BYTE(kind)))));
    }

    CPartObject m_template;
};

}  // namespace listtest
