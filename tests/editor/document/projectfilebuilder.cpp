/*
 * Writes project files for the load tests field by field, without going through CKDDoc, so a test
 * can store values or layouts that the document class would not write itself. Build streams a
 * ProjectFile through an archive into memory: the head, the library names, the windows with their
 * objects, then the closing sections. The Has functions of the ProjectFile decide which optional
 * sections its layout gets. Build uses up the objects it is given, while the parts from
 * VersionGatedParts belong to whoever receives them.
 */
#include "tests/editor/document/projectfilebuilder.h"

#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/ui/document.h"

namespace doctest {

// Changes f as well as reading it: the library lists are resized and the objects and macros are
// deleted, so a second call for the same f writes its windows without objects.
std::string Build(ProjectFile& f) {
    const int savedVersion = g_context.g_projectVersion;
    // Objects are stored while this global holds the file's layout, so it is set before the first
    // write and put back once they are written.
    g_context.g_projectVersion = int(f.Layout());
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        CDocument owner;  // objects write the form they have inside a project
        ar.m_pDocument = &owner;
        ar << f.leadingByte << f.version;
        for (WORD w : f.words) ar << w;
        ar << DWORD(0) << DWORD(0) << DWORD(0);
        ar << f.windowNumbering << WORD(0) << WORD(0) << WORD(0) << WORD(0) << WORD(0) << f.plcTypeId
           << f.externalDriver << WORD(0) << DWORD(0) << WORD(0);
        for (int i = 0; i < 6; ++i) ar << WORD(0);
        ar << WORD(0);
        if (f.HasNetwork()) {
            for (const CString& text : f.network) ar << text;
            ar << f.linkInterface;
        }
        ar << f.portrait << f.auxId;
        for (int i = 0; i < 14; ++i) ar << WORD(i == 0 ? 5 : 0);
        for (int i = 0; i < 43; ++i) ar << WORD(f.reservedMarks && i < 3 ? 13 : 0);
        if (f.reservedMarks) ar << WORD(1);
        // A file holds a fixed number of slots for its layout. Missing entries are written as
        // empty pairs and surplus ones are cut off.
        f.bitmapLibs.resize(size_t(f.Slots()));
        f.shapeLibs.resize(size_t(f.Slots()));
        for (const auto& [spare, name] : f.bitmapLibs) ar << spare << name;
        for (const auto& [spare, name] : f.shapeLibs) ar << spare << name;
        for (int w = 0; w < f.Windows(); ++w) {
            ar << DWORD(f.windowNames.count(w) ? 1 : 0) << f.windowNames[w] << LONG(640) << LONG(480);
            if (f.HasWindowWords()) {
                // Starts as five zeros, so a window without its own entry still writes all five
                // words and the next field stays in place.
                std::array<WORD, 5> params{};
                if (f.windowParams.count(w)) params = f.windowParams[w];
                for (WORD p : params) ar << p;
            }
            std::vector<CObject*>& objects = f.objects[w];
            ar.WriteCount(DWORD(objects.size()));
            for (CObject* object : objects) ar << object;
        }
        for (int i = 0; i < 256; ++i) ar << DWORD(0);
        ar << WORD(128) << WORD(135);
        if (f.HasFonts()) ar << f.fonts;
        if (f.HasMacros()) {
            ar.WriteCount(DWORD(f.macros.size()));
            for (CObject* macro : f.macros) ar << macro;
        }
        if (f.HasLists()) ar << WORD(0) << WORD(0);
        // Ends the writing before the objects are deleted and before the length of mem is taken.
        ar.Close();
    }
    for (auto& [w, objects] : f.objects)
        for (CObject* object : objects) delete object;
    f.objects.clear();
    for (CObject* macro : f.macros) delete macro;
    f.macros.clear();
    g_context.g_projectVersion = savedVersion;
    // Taken before Detach, which removes the buffer from mem. From then on the buffer belongs to
    // this function, which copies it and releases it with free.
    const ULONGLONG length = mem.GetLength();
    BYTE* bytes = mem.Detach();
    std::string result(reinterpret_cast<const char*>(bytes), size_t(length));
    free(bytes);
    return result;
}

// Returns new parts that the caller must delete or pass on, for instance to ProjectFile::objects,
// where Build deletes them.
std::vector<CPartObject*> VersionGatedParts() {
    std::vector<CPartObject*> parts;
    const BYTE types[] = {hmi::kBitLamp,     hmi::kNumericInput, hmi::kBarGraph, hmi::kMovingShape,
                          hmi::kTrendDisplay, hmi::kXYPlot,       hmi::kEventLog};
    for (BYTE type : types) {
        auto* part = new CPartObject;
        part->m_type = type;
        part->m_description = "d";
        // Address entries 0 and 2 are filled and 1 is left as constructed, so a reader that mixes
        // up the entries gives a visible difference.
        part->m_addrText[0] = "100";
        part->m_addrText[2] = "300";
        part->m_addrDevice[2] = 3;
        part->m_addrWords[2] = 2;
        part->m_paramA = 7;
        part->m_paramB = 9;
        part->m_style = 2;
        part->m_valueA = 0x1234;
        part->m_format = 1;
        part->m_formatB = 1;
        part->m_digits = 5;
        part->m_decimals = 1;
        // The limits and scales all differ, so two of them swapped or read from the wrong place
        // cannot go unnoticed.
        part->m_limitLow = 11;
        part->m_limitHigh = 0x7FFF;
        part->m_scaleLow = 13;
        part->m_scaleHigh = 0x6FFF;
        part->m_keyFunction = 1;
        part->m_option = 4;
        part->m_channelA.Set(0, 5);
        part->m_channelD.Set(15, 6);
        part->m_rect = CRect(10, 20, 110, 80);
        parts.push_back(part);
    }
    return parts;
}

}  // namespace doctest
