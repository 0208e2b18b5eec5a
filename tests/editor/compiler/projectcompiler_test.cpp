// Whole compiles of small projects: the object file byte by byte, the
// system-parameter block, SystemPara.reg, repeatability and a load of the
// result by the panel kernel.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <lzo/lzo1x.h>

#include <set>

#include "editor/compiler/compressedobjectfile.h"
#include "editor/compiler/macroobject.h"
#include "editor/compiler/objectfiletables.h"
#include "editor/libraries/plctypelib.h"
#include "editor/compiler/projectcompiler.h"
#include "editor/compiler/projectdecompiler.h"
#include "editor/compiler/systemparameterblock.h"
#include "editor/document/kddoc.h"
#include "editor/model/buildprofile.h"
#include "editor/model/dib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/modelclasses.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "formats/objectfile.h"
#include "formats/systemparameters.h"
#include "platform/base/bytes.h"
#include "platform/base/carchive.h"
#include "platform/base/cfile.h"
#include "platform/base/cmemfile.h"
#include "platform/base/ctime.h"
#include "platform/base/paths.h"
#include "platform/test/test_env.h"
#include "tests/editor/compiler/compilertestsupport.h"
#include "tests/support/bmpbuilder.h"
#include "tests/support/objectfilebuilder.h"
#include "emulator/kernel/kernelhost.h"
#include "tools/kernelrun/kernelrunner.h"

namespace of = hmi::objfile;
namespace sp = hmi::sysparam;
using compilertest::MakeDrawing;
using compilertest::MakePart;

namespace {

// 2026-12-14 09:30:05.250 UTC, a Monday.
std::int64_t FixedClock() { return 1797240605250; }

// This total must match the lengths SetUp gives the three font files: 2048 + 4096 + 12288 = 18432
// bytes.
constexpr DWORD kFontBytes = 2048 + 4096 + 12288;
// Ten bytes of compile time and section count, an eight-byte header before each of the three
// fonts, then the font data: 10 + 24 + 18432 = 18466.
constexpr DWORD kResourceLength = 10 + 3 * 8 + kFontBytes;

// A reader of what the compile wrote, for the checks below.
struct ObjectFile {
    explicit ObjectFile(std::string b) : bytes(std::move(b)) {}
    // The offset is not checked against the size, so callers first assert that the compile gave a
    // file.
    const BYTE* At(size_t offset) const { return reinterpret_cast<const BYTE*>(bytes.data()) + offset; }
    WORD U16(size_t offset) const { return hmi::GetLE16(At(offset)); }
    DWORD U32(size_t offset) const { return hmi::GetLE32(At(offset)); }
    // Takes fewer than n bytes at the end of the file, and substr throws when the offset itself
    // lies beyond the end.
    std::string Text(size_t offset, size_t n) const { return bytes.substr(offset, n); }
    // The file opens with two 32-bit lengths, the resource part's and the panel image's, so the
    // image starts after those 8 bytes and the resources. With the three fonts alone that is 8 +
    // 18466 = 18474.
    size_t Image() const { return 8 + U32(0); }
    // The system-parameter block is the first thing in the image, so an offset in the block is
    // also an offset from the image start.
    BYTE Param(DWORD offset) const { return *At(Image() + offset); }
    struct Window {
        size_t header = 0;                 // offset of its "WI" header
        std::vector<std::string> records;  // the tags of its records
    };
    // The compiled windows by number, their records walked by body sizes.
    std::map<WORD, Window> Windows() const {
        std::map<WORD, Window> windows;
        // The parameter block fills the first 512 bytes of the image and the window stream follows
        // it.
        size_t at = Image() + 512;
        // The stream's head is 12 bytes: the tag "WINDOW", a 32-bit length at 6 and a 16-bit
        // window count at 10. The length leaves out the head itself, hence the added 12.
        const size_t end = at + 12 + U32(at + 6);
        const WORD count = U16(at + 10);
        at += 12;
        for (WORD w = 0; w < count; ++w) {
            EXPECT_EQ(Text(at, 2), "WI");
            // The entry is made on first use. A window number that came twice would share one
            // entry, with the records of both in it.
            Window& window = windows[U16(at + 2)];
            window.header = at;
            const WORD records = U16(at + 8);
            at += of::kWindowHeaderSize;
            for (WORD r = 0; r < records; ++r) {
                // Records carry no length of their own. The tag is looked up in the compiler's
                // table of record kinds, and the body size found there is the step to the next
                // record.
                const of::ObjectRecordKind* kind = of::FindObjectRecordKind(U16(at));
                if (!kind) {
                    // Without a body size the walk cannot find the next record, so it gives back
                    // what it has so far. ADD_FAILURE is used because an ASSERT cannot leave a
                    // function that returns a value.
                    ADD_FAILURE() << "unknown record " << Text(at, 2);
                    return windows;
                }
                window.records.push_back(Text(at, 2));
                at += 2 + kind->wBodySize;
            }
        }
        // The body sizes must add up to the declared length exactly. One wrong size in the table
        // would shift the walk and show up here or as an unknown tag.
        EXPECT_EQ(at, end);
        return windows;
    }

    std::string bytes;
};

// Gives a test an empty project, a temporary folder, three made-up font files and a fixed clock. A
// test fills doc, changes environment where it needs to, calls Compile and checks the returned
// bytes, then reads the errors from compiler, which holds the latest run. Environment keeps
// pointers to the fonts and, in derived tests, to the PLC library, so the fixture owns these for
// the whole test.
class ProjectCompilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The compile stamps local time into the file. With the zone set to UTC the expected bytes
        // do not depend on the machine, and tzset makes the C library take up the change.
        setenv("TZ", "UTC", 1);
        tzset();
        // With a clock that stands still, two compiles of one project can be compared byte for
        // byte.
        SetWallClock(FixedClock);
        dir = hmi::test::MakeTempDir("project");
        const char* names[3] = {"ASCFONT.8", "ASCFONT.16", "ASCFONT.24"};
        const size_t lengths[3] = {2048, 4096, 12288};
        for (int f = 0; f < 3; ++f) {
            // Each font is filled with one letter of its own, "a", "b" or "c", so a check of a few
            // bytes shows which font was written at that place.
            const std::string path = hmi::test::WriteTempFile(std::string("project/") + names[f],
                                                              std::string(lengths[f], char('a' + f)));
            ASSERT_TRUE(fonts[size_t(f)].Open(path.c_str(), CFile::modeRead));
            // Environment keeps the address of the open file, not a copy, so the fonts must stay
            // open until the last compile of the test.
            environment.asciiFonts[size_t(f)] = &fonts[size_t(f)];
        }
        environment.startDir = CString(dir);
        environment.renderGlyph = [](const CString&, BYTE* out, int height, BYTE, BYTE, int) { out[0] = BYTE(height); };
        doc = std::make_unique<CKDDoc>();
        doc->SetTitle("demo.qpj");
        doc->m_plcTypeId = 4;
    }
    // The clock is shared by the whole process, so it is given back before the next test.
    void TearDown() override { SetWallClock(nullptr); }

    // Compiles the project; the object file's bytes, empty when none was written.
    std::string Compile(bool expectFile = true) {
        // A new compiler for each call starts with an empty error list. It replaces the former
        // one, so errors of an earlier run must be read before Compile is called again.
        compiler = std::make_unique<CProjectCompiler>(*doc, environment);
        // The object file takes its folder and base name from the project path: demo.qpj gives
        // demo.qob beside it.
        compiler->SetProjectPath(CString(dir + "/demo.qpj"));
        // The check is nonfatal and the file is read either way, so a test that goes on to offsets
        // must assert that the result is not empty. Nothing here removes the demo.qob of an
        // earlier call.
        EXPECT_EQ(compiler->Run(), expectFile);
        return hmi::test::ReadFileBytes(dir + "/demo.qob");
    }

    void AddWindow(int w, const char* name) {
        doc->SetWindowExists(w, 1);
        doc->SetWindowName(w, name);
    }

    std::string dir;
    std::array<CFile, 3> fonts;
    CompileEnvironment environment;
    std::unique_ptr<CKDDoc> doc;
    std::unique_ptr<CProjectCompiler> compiler;
};

// Walks the whole file with a running offset, part by part, so a changed size anywhere moves all
// that follows. Of the two macros the one with flag 0, "idle", must stay out of the tables.
TEST_F(ProjectCompilerTest, SmallProjectByteForByte) {
    AddWindow(11, "Conveyor line number twelve");
    AddWindow(20, "Last");
    // The line runs upwards, from (10, 20) to (110, 5). The rectangle must reach the record as it
    // stands, without being normalized.
    CDrawObject* line = MakeDrawing(hmi::kLine, CRect(10, 20, 110, 5));
    line->m_drawStyle = 2;
    doc->m_windowObjects[11].AddTail(line);
    CPartObject* text = MakePart(hmi::kText, CRect(30, 40, 46, 56));
    text->m_stateText[0] = "Hi";
    text->m_fontSize[0] = 1;
    doc->m_windowObjects[11].AddTail(text);
    doc->m_macroList.AddTail(compilertest::MakeMacro(7, 1, "good", "Macro_Command m()\r\nEnd Macro_Command\r\n"));
    doc->m_macroList.AddTail(compilertest::MakeMacro(9, 0, "idle", "Macro_Command m()\r\nEnd Macro_Command\r\n"));

    const ObjectFile f(Compile());
    ASSERT_FALSE(f.bytes.empty());
    EXPECT_EQ(compiler->GetErrorCount(), 0);
    // The first two words are the lengths of the two parts, and neither counts the 8 bytes they
    // take themselves.
    EXPECT_EQ(f.U32(0), kResourceLength);
    EXPECT_EQ(f.U32(4), f.bytes.size() - 8 - kResourceLength);

    // Resource part: the local compile time, three font sections, nothing else.
    EXPECT_EQ(f.Text(8, 10), std::string("\xEA\x07\x0C\x0E\x09\x1E\x05\x00\x03\x00", 10));
    // The first section header stands at 18: 8 bytes of lengths plus 10 of time and section count.
    // It holds four zero bytes, the tag and a 16-bit word, here 0x0100, and its data starts at 26.
    EXPECT_EQ(f.Text(18, 8), std::string("\0\0\0\0F1\0\x01", 8));
    EXPECT_EQ(f.Text(26, 3), "aaa");
    // The next header follows the data with no gap: 26 + 2048 = 2074, and the third one is at 2074
    // + 8 + 4096 = 6178.
    EXPECT_EQ(f.Text(26 + 2048, 8), std::string("\0\0\0\0F2\0\x01", 8));
    EXPECT_EQ(f.Text(26 + 2048 + 8 + 4096, 8), std::string("\0\0\0\0F3\0\x01", 8));

    // System parameters.
    const size_t image = f.Image();
    EXPECT_EQ(f.U32(image + sp::kFormatVersion), 10u);
    EXPECT_EQ(f.U16(image + sp::kPlcType), 4);
    EXPECT_EQ(f.U16(image + sp::kStartWindow), 10);
    EXPECT_EQ(f.Param(sp::kReplyTimeout), 15);
    EXPECT_EQ(f.Param(sp::kPopupSlots), 2);
    EXPECT_EQ(f.Param(sp::kBuzzer), 0);
    // The title field is 12 bytes padded with zeros and the signature's is 8. "demo.qpj" has
    // exactly 8 characters, so both hold it whole.
    EXPECT_EQ(f.Text(image + sp::kProjectTitle, 12), std::string("demo.qpj\0\0\0\0", 12));
    EXPECT_EQ(f.Text(image + sp::kSignatureTitle, 8), "demo.qpj");
    EXPECT_EQ(f.U16(image + sp::kCompileYear), 2026);
    EXPECT_EQ(f.Param(sp::kCompileMonth), 12);
    EXPECT_EQ(f.Param(sp::kCompileDay), 14);
    // The signature is the clock as eight 16-bit words in the order of a Windows SYSTEMTIME: 2026,
    // 12, weekday 1 for Monday, 14, 9, 30, 5 and 250 milliseconds.
    EXPECT_EQ(f.Text(image + sp::kSignature, 16),
              std::string("\xEA\x07\x0C\0\x01\0\x0E\0\x09\0\x1E\0\x05\0\xFA\0", 16));
    EXPECT_EQ(f.Text(image + sp::kLocalAddress, 16), std::string("0.0.0.0\0\0\0\0\0\0\0\0\0", 16));
    // 0xFFFF in this field means that the project uses no auxiliary PLC.
    EXPECT_EQ(f.U16(image + sp::kAuxPlcType), 0xFFFF);
    EXPECT_EQ(f.Param(sp::kAuxLinkBytes), 5);

    // Window stream: window 5 with the three system messages (their texts are
    // items 0 to 2), windows 10, 11, 12 to 19 (no records) and 20.
    size_t at = image + 512;
    EXPECT_EQ(f.Text(at, 6), "WINDOW");
    const DWORD windowLength = f.U32(at + 6);
    // Twelve windows: number 5 and the eleven from 10 to 20. The numbers 12 to 19 are not defined
    // in the project but are still written, so the run from 10 up has no holes.
    EXPECT_EQ(f.U16(at + 10), 12);
    at += 12;
    const size_t windowsEnd = at + windowLength;
    // A window header is 20 bytes: tag, number, width 640 (0x0280), height 480 (0x01E0), record
    // count and ten more bytes. The three "SM" records are four bytes each, a tag and an item
    // number, which makes 32 in all.
    EXPECT_EQ(f.Text(at, 32), std::string("WI\x05\0\x80\x02\xE0\x01\x03\0", 10) + std::string(10, '\0') +
                                  std::string("SM\0\0SM\x01\0SM\x02\0", 12));
    at += 32;
    EXPECT_EQ(f.Text(at, 20), std::string("WI\x0A\0\x80\x02\xE0\x01\x01\0", 10) + std::string(10, '\0'));
    // Window 10 was given nothing by the test and still has one record, its window attribute: 20 +
    // 12 = 32 bytes.
    EXPECT_EQ(f.Text(at + 20, 12), std::string("WA\0\0\0\0\x01\x7F\x80\x01\xD3\x05", 12));
    at += 32;
    EXPECT_EQ(f.Text(at, 10), std::string("WI\x0B\0\x80\x02\xE0\x01\x02\0", 10));
    // The end point comes before the start point: 110, 5 and then 10, 20, as 16-bit words.
    EXPECT_EQ(f.Text(at + 20, 18), std::string("DW\x6E\0\x05\0\x0A\0\x14\0\0\0\0\0\x01\xD3\xFF\xFF", 18));
    // The text's item number is 3, because items 0 to 2 went to the system messages. Items are
    // numbered through the whole project, not per window.
    EXPECT_EQ(f.Text(at + 38, 4), std::string("TX\x03\0", 4));
    // The header, the 18 bytes of the line and the 4 of the text: 20 + 18 + 4 = 42.
    at += 42;
    // Nine bare headers of 20 bytes. Window 20 is defined but holds nothing, so it looks the same
    // as the filled-in ones.
    for (WORD w = 12; w <= 20; ++w, at += 20) {
        EXPECT_EQ(f.U16(at + 2), w);
        EXPECT_EQ(f.U16(at + 8), 0);
    }
    EXPECT_EQ(at, windowsEnd);

    // Item stream: the system messages' texts at the origin in the current
    // language, then the text at its corner, "Hi" with its zero byte.
    EXPECT_EQ(f.Text(at, 8), std::string("HANDLE\x04\0", 8));
    at += 8;
    for (const std::string text : {"PLC no response", "PLC response error", "System severe error"}) {
        // The width counts 8 pixels a character: 15 characters give 120. The longest text, 19
        // characters, gives 152, so width and length both fit the low byte of their fields. The
        // fixed part of an entry is 17 bytes, so a text of even length needs one zero byte more.
        const char width = char(8 * text.size()), length = char(text.size());
        // Entries keep an even length.
        const std::string item = std::string("HA\x04\x01\0\0\0\0", 8) + width + std::string("\0\x10\0\xD3\x01", 5) +
                                 length + std::string("\0\0", 2) + text + std::string(text.size() % 2 ? 0 : 1, '\0');
        EXPECT_EQ(f.Text(at, item.size()), item);
        at += item.size();
    }
    // The four words after the first four bytes are the text's rectangle: 30, 40, 46, 56. Its size
    // is 17 + 2 + 1 = 20 bytes.
    EXPECT_EQ(f.Text(at, 20), std::string("HA\x04\x01\x1E\0\x28\0\x2E\0\x38\0\xD3\x01\x02\0\0Hi\0", 20));
    at += 20;

    // Macro section, then the tables.
    EXPECT_EQ(f.Text(at, 4), std::string("ME\x01\0", 4));
    // The last eight bytes of the file are two offsets from the start of the file: the window name
    // table, then the macro table.
    const size_t names = f.U32(f.bytes.size() - 8);
    const size_t macros = f.U32(f.bytes.size() - 4);
    // The stored size counts from the start of the file, not of the image. As the image starts at
    // 8 + kResourceLength, the sum equals the offset where the item stream ends and the macro
    // section begins.
    EXPECT_EQ(f.U32(image + sp::kImageSize), 8 + kResourceLength + (at - image));
    // The name table lists windows 10, 11 and 20. The undefined windows 12 to 19 have no entry,
    // and neither has window 5.
    EXPECT_EQ(f.Text(names, 8), std::string("WINAME\x03\0", 8));
    // An entry is 24 bytes: the 16-bit number and 22 bytes of name. Window 10 was given no name by
    // the test and appears as WINDOW_0010.
    EXPECT_EQ(f.Text(names + 8, 24), std::string("\x0A\0WINDOW_0010", 13) + std::string(11, '\0'));
    // Names are cut to 20 characters, so "twelve" is lost and two zero bytes remain at the end of
    // the field.
    EXPECT_EQ(f.Text(names + 32, 24), std::string("\x0B\0Conveyor line number", 22) + std::string(2, '\0'));
    EXPECT_EQ(f.U16(names + 56), 20);
    EXPECT_EQ(macros, names + 8 + 3 * 24);
    // This tag has seven letters, so the head is 9 bytes and the first entry starts at an odd
    // offset. The macro's id follows 25 bytes later, at 34.
    EXPECT_EQ(f.Text(macros, 9), std::string("MACROID\x01\0", 9));
    EXPECT_EQ(f.Text(macros + 9, 5), std::string("good\0", 5));
    EXPECT_EQ(f.U32(macros + 34), 7u);
    // The macro table, measured from its tag to the two closing offsets, is a multiple of 8 bytes
    // long.
    EXPECT_EQ((f.bytes.size() - 8 - macros) % 8, 0u);
}

TEST_F(ProjectCompilerTest, TwoCompilesGiveTheSameBytesAndTheKernelLoadsThem) {
    AddWindow(12, "Second");
    CPartObject* text = MakePart(hmi::kText, CRect(30, 40, 62, 56));
    // Two double-byte characters. The part is 32 pixels wide, which is two glyphs of 16.
    text->m_stateText[0] = "\xA4\x40\xA4\x41";
    text->m_fontSize[0] = 1;
    doc->m_windowObjects[12].AddTail(text);
    environment.characterMode = 0;
    const std::string first = Compile();
    const std::string second = Compile();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // Double-byte text made two 16 x 16 glyphs and a character table.
    const ObjectFile f(first);
    // Offset 16 is the section count: 8 bytes of lengths and then 8 bytes of compile time.
    EXPECT_EQ(f.U16(16), 4);  // three fonts and F4; the character table is not counted
    EXPECT_EQ(f.Param(sp::kDoubleByteText), 1);

    const std::string run = hmi::test::MakeTempDir("kernelrun");
    const std::string saved = hmi::CurrentDirectory();
    // The kernel is given a bare file name, so it runs in a folder of its own, and the former
    // folder is restored right after the run.
    ASSERT_TRUE(hmi::ChangeDirectory(run));
    ASSERT_TRUE(WriteBytes("project.qob", std::vector<BYTE>(first.begin(), first.end())));
    const KernelRunReport report = RunKernelHeadless("project.qob", 3, kRunModeOffline);
    hmi::ChangeDirectory(saved);
    EXPECT_EQ(report.bRunning, 1);
    for (const auto& [code, param] : report.systemMessages) EXPECT_NE(code, 10007);
}

// The object file is readable as any file made under the umask: a new one
// takes 0666 less the umask, a replaced one keeps its mode.
// The panel takes its system message texts from window 5 of the object file:
// it is compiled when defined and, for projects stored before it was, when it
// holds the messages.
TEST_F(ProjectCompilerTest, TheSystemMessageWindowIsCompiledWhenItHoldsTheMessages) {
    struct Case {
        int defined;
        bool messages;
        std::vector<std::string> records;  // empty: window 5 not compiled
    } cases[] = {
        {1, true, {"SM", "SM", "SM"}},
        {0, true, {"SM", "SM", "SM"}},
        {1, false, {}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "defined " << c.defined << ", messages " << c.messages);
        // The cases change the document's own window 5, so each one starts from a new document,
        // which already holds the three messages.
        doc = std::make_unique<CKDDoc>();
        doc->SetTitle("demo.qpj");
        doc->m_plcTypeId = 4;
        doc->SetWindowExists(5, c.defined);
        if (!c.messages) {
            // The list holds plain pointers and does not free them when they are removed, so the
            // objects are deleted here.
            CObList& window5 = doc->m_windowObjects[5];
            while (!window5.IsEmpty()) delete window5.RemoveHead();
        }
        const ObjectFile f(Compile());
        ASSERT_FALSE(f.bytes.empty());
        const auto windows = f.Windows();
        const auto window5 = windows.find(5);
        // A window 5 that is defined but empty is still written, with no records. It is absent
        // from the file just when it is neither defined nor holds the messages.
        if (c.records.empty() && !c.defined) {
            EXPECT_EQ(window5, windows.end());
        } else {
            ASSERT_NE(window5, windows.end());
            EXPECT_EQ(window5->second.records, c.records);
        }
    }
}

TEST_F(ProjectCompilerTest, ObjectFileModeFollowsTheUmask) {
    AddWindow(12, "Second");
    // The umask belongs to the process, so the old one is kept and put back at the end. A new file
    // then gets 0666 without 002, which is 0664.
    const mode_t saved = ::umask(002);
    Compile();
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/demo.qob").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    ::chmod((dir + "/demo.qob").c_str(), 0640);
    // The second compile replaces a file whose mode is now 0640. The mode must be carried over and
    // not made again from the umask, which would give 0664.
    Compile();
    ASSERT_EQ(::stat((dir + "/demo.qob").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::umask(saved);
}

TEST_F(ProjectCompilerTest, SystemParaPatches) {
    // A line holds an offset, a size letter and a value: "B" patches one byte. Reading stops at
    // "End", so the patch of offset 12 after it must have no effect.
    hmi::test::WriteTempFile("project/SystemPara.reg",
                             "; panel\r\n\"11\" \"B\" \"7\";\r\n\"150\" \"D\" \"1\";\r\n\"600\" \"B\" \"1\";\r\n"
                             "\"End\"\r\n\"12\" \"B\" \"9\";\r\n");
    const ObjectFile f(Compile());
    EXPECT_EQ(f.Param(11), 7);
    EXPECT_EQ(f.Param(12), 0);                        // after "End"
    EXPECT_NE(f.U32(f.Image() + 148), 1u);             // written again by the second pass
    // Of the patches before "End" just the one at 600 is refused, because the block ends at 512. A
    // refused patch is reported and the file is still written.
    ASSERT_EQ(compiler->GetErrorCount(), 1);
    EXPECT_EQ(compiler->GetErrors()[0], "SystemPara.reg : offset 600 is outside the system parameters");
}

// Sets up three faults that are reported and do not stop the compile: an underlay window 77 and a
// key's window 88 that do not exist, and a window 30 larger than the 640 x 480 panel.
TEST_F(ProjectCompilerTest, WindowChecksAndDegeneratePolygons) {
    AddWindow(30, "Big");
    doc->SetWindowSize(30, 800, 480);
    doc->SetUnderlayWindow(10, 0, 77);
    CPartObject* key = MakePart(hmi::kFunctionKey, CRect(0, 0, 20, 20));
    key->m_keyFunction = 0;
    key->m_windowNo = 88;
    // The object id gives the part its name in the message, here FK_4.
    key->m_objectId = 4;
    doc->m_windowObjects[10].AddTail(key);
    // Two pixels wide, this polygon is too thin to keep. The compile takes it out of the document
    // itself, not just out of the output.
    doc->m_windowObjects[10].AddTail(MakeDrawing(hmi::kPolygon, CRect(0, 0, 2, 50)));
    doc->m_windowObjects[10].AddTail(MakePart(hmi::kWindowAttribute, CRect()));
    const ObjectFile f(Compile());
    ASSERT_FALSE(f.bytes.empty());
    const CStringArray& errors = compiler->GetErrors();
    ASSERT_EQ(errors.GetSize(), 3);
    CMessageBuilder messages;
    // The order is fixed: the window's own settings, then its parts, then the window size.
    EXPECT_EQ(errors[0], messages.BuildMessage(-35, "Window 10 : Window Setting<Overlay Window>"));
    EXPECT_EQ(errors[1], messages.BuildMessage(-35, "Window 10 : Part<FK_4>"));
    EXPECT_EQ(errors[2], messages.BuildMessage(-51, "30"));
    // The thin polygon left the project: the key and the window attribute stay.
    EXPECT_EQ(doc->m_windowObjects[10].GetCount(), 2);
    const size_t window10 = f.Windows().at(10).header;
    EXPECT_EQ(f.U16(window10 + 2), 10);
    EXPECT_EQ(f.U16(window10 + 8), 2);                  // the records written
    // The reported underlay number 77 is still written to the header as it stands.
    EXPECT_EQ(f.U16(window10 + 10), 77);
}

TEST_F(ProjectCompilerTest, UnreadableFontsAndPackagesWriteNoFile) {
    environment.asciiFonts[1] = nullptr;
    EXPECT_TRUE(Compile(false).empty());
    EXPECT_EQ(compiler->GetErrors()[0], "Font file ASCFONT.16 is not open");
    // The font is put back so that the second run fails for the package name and not for the font
    // again.
    environment.asciiFonts[1] = &fonts[1];
    doc->m_externalDriver = 1;  // no PLC type library, so no package name
    EXPECT_TRUE(Compile(false).empty());
    EXPECT_EQ(compiler->GetErrors()[0], "PLC driver package undefined");
    // Nothing of the run is left behind.
    EXPECT_EQ(hmi::FindFiles(dir + "/*.tmp").size(), 0u);
}

TEST_F(ProjectCompilerTest, AnObjectFileThatCannotBeWrittenIsACompileError) {
    AddWindow(10, "Main");
    // The object file's name taken by a folder: the finished file cannot
    // replace it. A folder that does not exist: not even the temporary files
    // can be made there.
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/demo.qob"));
    for (const std::string base : {dir + "/demo", dir + "/missing/demo"}) {
        // Compile always uses demo.qpj in the fixture's folder, so this test sets up the compiler
        // itself to try two paths.
        compiler = std::make_unique<CProjectCompiler>(*doc, environment);
        compiler->SetProjectPath(CString(base + ".qpj"));
        EXPECT_FALSE(compiler->Run()) << base;
        ASSERT_EQ(compiler->GetErrorCount(), 1) << base;
        // The message ends with a reason that depends on the system, so only its beginning is
        // compared.
        EXPECT_EQ(compiler->GetErrors()[0].Find(CString("Cannot write " + base + ".qob: ")), 0)
            << compiler->GetErrors()[0].str();
    }
    // The failed replacement must leave the folder that holds the name as it was.
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/demo.qob"));
    EXPECT_EQ(hmi::FindFiles(dir + "/*.tmp").size(), 0u);
}

TEST_F(ProjectCompilerTest, LibraryBitmapsAndShapesReachTheResourcePart) {
    CDIB* dib = compilertest::MakeDib(2, 1);
    doc->SetBitmapLibName("Pics", 0);
    // The picture goes into library slot 0, group 4, and the part below names the same pair. A
    // part that names an empty group would not bring this picture into the file.
    doc->m_bitmapLib.m_groupBitmaps[0][4].AddTail(dib);
    CPartObject* bitmap = MakePart(hmi::kBitmap, CRect(0, 0, 20, 20));
    bitmap->m_bitmapLib = 0;
    bitmap->m_bitmapNo = 4;
    doc->m_windowObjects[10].AddTail(bitmap);
    const ObjectFile f(Compile());
    ASSERT_FALSE(f.bytes.empty());
    EXPECT_EQ(f.U16(16), 4);  // three fonts and "BL"
    // The bitmaps follow the last font: 18 + 24 + 18432 = 18474.
    const size_t section = 18 + 3 * 8 + kFontBytes;
    EXPECT_EQ(f.Text(section, 8), std::string("\0\0\0\0BL\x01\0", 8));
    // After the tag come four 16-bit words: one state, width 2, height 1 and 8 bits a pixel. The
    // pixel data follows.
    EXPECT_EQ(f.Text(section + 8, 12), std::string("BE\x01\0\x02\0\x01\0\x08\0\x01\x01", 12));
    // The bitmap part, a static item, comes before the window attribute
    // object and refers to compiled bitmap 0.
    const size_t window10 = f.Windows().at(10).header;
    EXPECT_EQ(f.Text(window10 + 20, 2), "BP");
    // The part named group 4 of the library, but the file numbers the bitmaps it holds from 0, so
    // the record refers to 0.
    EXPECT_EQ(f.U16(window10 + 20 + 12), 0);
}

// A project with one part of every type, compiled against the shipped PLC
// type file; its bytes walked record by record, then run by the kernel in
// the plain and the compressed form.
class EveryPartTest : public ProjectCompilerTest {
protected:
    void SetUp() override {
        // The base fixture makes the document and the environment that the rest of this method
        // fills, so it must run first.
        ProjectCompilerTest::SetUp();
        plcTypes = std::make_unique<CPLCTypeLIB>();
        plcTypes->ParseTypeText(0, CString(hmi::test::SourceDir() + "/data/PLCType.plb"), nullptr, 0, 0);
        environment.plcTypes = plcTypes.get();
        // The document needs the library's slot as well as the type id. The slot depends on the
        // loaded file, so it is looked up and not written as a number.
        doc->m_plcTypeIndex = SHORT(plcTypes->FindPLCIndexById(4, 0));
        doc->SetWindowExists(0, 1);
        AddWindow(10, "Main");
        AddWindow(12, "Trends");
        doc->m_macroList.AddTail(compilertest::MakeMacro(3, 1, "run", "Macro_Command m()\r\nEnd Macro_Command\r\n"));
        // Relies on the part types being numbered without gaps from kText to kXYPlot. A new type
        // in between is taken in by itself, but one after kXYPlot needs a new upper limit.
        for (BYTE type = hmi::kText; type <= hmi::kXYPlot; ++type) {
            CPartObject* part = MakePart(type, CRect(20, 20, 120, 80));
            // With the type as id, the names in compile errors are known beforehand: the bit lamp
            // is BL_13.
            part->m_objectId = type;
            part->m_hasText = 1;
            part->m_stateText[0] = "On";
            int window = 10;
            // These parts belong to the project's own windows 0, 1 and 2 and not to a screen. The
            // trend and the plot go to window 12, to be away from the other parts.
            if (type == hmi::kAlarmScan || type == hmi::kPlcControl || type == hmi::kEventLog) window = 0;
            if (type == hmi::kDataTransfer) window = 1;
            if (type == hmi::kScreenAttributes) window = 2;
            if (type == hmi::kTrendDisplay || type == hmi::kXYPlot) window = 12;
            // The direct window must name a window that exists, or the compile would report an
            // error.
            if (type == hmi::kDirectWindow) part->m_windowNo = 12;
            if (type == hmi::kPlcControl) {
                part->m_style = 7;
                part->m_paramA = 3;
            }
            if (type == hmi::kAnimation) part->m_points.AddTail(new CPointObject(30, 30));
            // As the editor leaves them: a half meter twice as wide as high, a
            // field sized to its mask with its text at the corner.
            if (type == hmi::kMeterDisplay) part->m_rect = CRect(20, 20, 120, 70);
            if (type >= hmi::kNumericInput && type <= hmi::kAsciiDisplay) {
                const bool numeric = type == hmi::kNumericInput || type == hmi::kNumericDisplay;
                part->m_hasText = 0;
                part->SetStateText(numeric ? part->GetNumericMask() : part->GetAsciiMask(), 0, 0, 0,
                                   RECT{0, 0, 640, 480}, TRUE);
                // Has to come after SetStateText, which fits the rectangle to the mask. Read
                // earlier, the corner could be that of the old rectangle.
                part->m_textPos[0] = POINT{part->m_rect.left, part->m_rect.top};
            }
            doc->m_windowObjects[size_t(window)].AddTail(part);
        }
        doc->SetWindowExists(2, 1);
    }

    // The tags of every record of the window stream.
    static std::set<std::string> RecordTags(const ObjectFile& f) {
        std::set<std::string> tags;
        // Being a set, the result shows which record kinds occur, not how often or in which
        // window.
        for (const auto& [number, window] : f.Windows()) tags.insert(window.records.begin(), window.records.end());
        return tags;
    }

    KernelRunReport RunKernel(const std::vector<BYTE>& file) {
        const std::string run = hmi::test::MakeTempDir("kernelrun");
        const std::string saved = hmi::CurrentDirectory();
        // The method returns a value, so these checks are nonfatal and the former folder is
        // restored even when one of them fails.
        EXPECT_TRUE(hmi::ChangeDirectory(run));
        EXPECT_TRUE(WriteBytes("project.qob", file));
        KernelRunReport report = RunKernelHeadless("project.qob", 3, kRunModeOffline);
        hmi::ChangeDirectory(saved);
        return report;
    }

    std::unique_ptr<CPLCTypeLIB> plcTypes;
};

TEST_F(EveryPartTest, CompilesLoadsAndCompresses) {
    const std::string first = Compile();
    ASSERT_FALSE(first.empty());
    // Shows the text of each error, which a bare count would hide. It stands before the next
    // Compile, which replaces the compiler and its error list.
    for (int i = 0; i < compiler->GetErrorCount(); ++i) ADD_FAILURE() << compiler->GetErrors()[i].str();
    EXPECT_EQ(Compile(), first);  // twice, the same bytes

    const ObjectFile f(first);
    const std::set<std::string> expected = {"TX", "BP", "BL", "WL", "SB", "SW", "TS", "MS", "NE", "ND", "AE", "AD",
                                            "FK", "MV", "AN", "WP", "BG", "AL", "AS", "SM", "TD", "SP", "WC", "RT",
                                            "WA", "MD", "RC", "AB", "RP", "ED", "EL", "DF", "XY", "DL", "DX"};
    EXPECT_EQ(RecordTags(f), expected);
    // Window 1 follows window 0: the data transfer item, then the trend's and
    // the plot's sampling records.
    size_t at = f.Image() + 512 + 12;
    EXPECT_EQ(f.U16(at + 2), 0);
    // Steps over window 0: its header of 20 bytes and three records, each a 2-byte tag and a body
    // of 10, 8 and 14 bytes, 58 in all.
    at += 20 + 2 + 10 + 2 + 8 + 2 + 14;  // window 0: "AS", "RC", "EL"
    EXPECT_EQ(f.Text(at, 2), "WI");
    EXPECT_EQ(f.U16(at + 2), 1);
    // Nothing was placed as a trend or plot in window 1. The compile adds their two sampling
    // records there, after the data transfer item.
    EXPECT_EQ(f.U16(at + 8), 3);
    EXPECT_EQ(f.Text(at + 20, 2), "DF");
    EXPECT_EQ(f.Text(at + 38, 2), "DL");
    EXPECT_EQ(f.Text(at + 58, 2), "DX");

    const std::vector<BYTE> plain(first.begin(), first.end());
    KernelRunReport report = RunKernel(plain);
    EXPECT_EQ(report.bRunning, 1);
    for (const auto& [code, param] : report.systemMessages) EXPECT_NE(code, 10007);

    std::vector<BYTE> packed;
    hmi::compiler::CompressedSizes sizes;
    CString error;
    ASSERT_TRUE(hmi::compiler::CompressObjectFile(plain, packed, sizes, error));
    EXPECT_EQ(sizes.totalSize, packed.size());
    // The resource part is stored unpacked, so its size is the same as in the plain file.
    EXPECT_EQ(sizes.librarySize, f.U32(0));
    report = RunKernel(packed);
    EXPECT_EQ(report.bRunning, 1);
    for (const auto& [code, param] : report.systemMessages) EXPECT_NE(code, 10007);

    // The compressed file expands to the plain one.
    const DWORD a = f.U32(0), b = f.U32(4);
    // The packed file has a head of 120 bytes that starts with "CQOB". The plain panel image's
    // length stands at 112 and the packed length at 116.
    ASSERT_EQ(std::string(packed.begin(), packed.begin() + 4), "CQOB");
    EXPECT_EQ(hmi::GetLE32(&packed[112]), b);
    EXPECT_EQ(hmi::GetLE32(&packed[116]), sizes.objectSize);
    std::vector<BYTE> expanded(8 + a + b);
    hmi::PutLE32(&expanded[0], a);
    hmi::PutLE32(&expanded[4], b);
    // The resources and the first 256 bytes of the image are stored as they are. They are copied
    // behind the two length words, and the packed data begins right after them, at 120 + a + 256.
    std::copy_n(packed.begin() + 120, a + 256, expanded.begin() + 8);
    ASSERT_EQ(lzo_init(), LZO_E_OK);
    // On entry this is the room in the output buffer and on return the number of bytes written, so
    // it must be set before the call. The first 256 bytes of the image are not part of it.
    lzo_uint out = b - 256;
    ASSERT_EQ(lzo1x_decompress_safe(&packed[120 + a + 256], packed.size() - 120 - a - 256, &expanded[8 + a + 256],
                                    &out, nullptr),
              LZO_E_OK);
    EXPECT_EQ(out, b - 256);
    EXPECT_EQ(expanded, plain);
}

TEST_F(ProjectCompilerTest, DecompilerReadsTheTablesBack) {
    AddWindow(11, "Conveyor line number twelve");
    AddWindow(6, "Common");
    CPartObject* text = MakePart(hmi::kText, CRect(30, 40, 46, 56));
    text->m_stateText[0] = "Hi";
    doc->m_windowObjects[11].AddTail(text);
    CDrawObject* polygon = MakeDrawing(hmi::kPolygon, CRect(0, 0, 50, 50));
    polygon->m_points.AddTail(new CPointObject(1, 2));
    doc->m_windowObjects[11].AddTail(polygon);
    doc->m_macroList.AddTail(compilertest::MakeMacro(7, 1, "good", "Macro_Command m()\r\nEnd Macro_Command\r\n"));
    const std::string bytes = Compile();
    std::vector<BYTE> file(bytes.begin(), bytes.end());
    namespace dc = hmi::decompiler;
    dc::ObjectFileTables tables;
    ASSERT_TRUE(dc::ReadObjectFileTables(file, tables));
    EXPECT_EQ(tables.imageStart, 8 + kResourceLength);
    EXPECT_EQ(tables.windowNames[11], "Conveyor line number");  // 20 characters kept
    EXPECT_EQ(tables.windowNames[6], "Common");
    // Window 12 is not in the project, so its name stays empty.
    EXPECT_TRUE(tables.windowNames[12].IsEmpty());
    ASSERT_EQ(tables.macros.size(), 1u);
    EXPECT_EQ(tables.macros[0].id, 7);
    EXPECT_EQ(tables.macros[0].downloaded, 1);
    EXPECT_EQ(tables.macros[0].name, "good");
    EXPECT_EQ(tables.macros[0].source, "Macro_Command m()\r\nEnd Macro_Command\r\n");
    // Five items: the three system messages' texts, the text's state texts
    // and the polygon's vertices.
    const std::vector<DWORD> items = dc::IndexItems(file, tables.imageStart, 10000);
    ASSERT_EQ(items.size(), 5u);
    // The index points just past an item's two-byte tag, so the tag is two bytes before it.
    for (DWORD at : items) EXPECT_EQ(bytes.substr(at - 2, 2), "HA");
    // The first byte after the tag tells the kinds apart: 4 for texts, 1 for the polygon's
    // vertices.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(file[items[size_t(i)]], 4);
    EXPECT_EQ(file[items[4]], 1);
    // The last argument limits how many items are indexed.
    EXPECT_EQ(dc::IndexItems(file, tables.imageStart, 1).size(), 1u);

    // A file cut inside its tables keeps what was whole and reads nothing past its end.
    file.resize(file.size() - 12);
    dc::ObjectFileTables cut;
    EXPECT_TRUE(dc::ReadObjectFileTables(file, cut));
    EXPECT_TRUE(cut.macros.empty());
    EXPECT_TRUE(cut.windowNames[11].IsEmpty());
    // Six bytes cannot hold the two length words, and this makes the read fail instead of giving
    // empty tables.
    file.resize(6);
    EXPECT_FALSE(dc::ReadObjectFileTables(file, cut));
    EXPECT_TRUE(dc::IndexItems(file, 0, 10000).empty());
}

TEST_F(ProjectCompilerTest, DecompilerSplitsLibraryBitmapsIntoSlotsOf48) {
    // 100 bitmaps used by parts, a shape beside them.
    doc->SetBitmapLibName("Pics", 0);
    doc->SetBitmapLibName("More", 1);
    doc->SetBitmapLibName("Rest", 2);
    doc->SetWindowExists(10, 1);
    for (int n = 0; n < 100; ++n) {
        // Fills the groups in order: 0 to 47 in slot 0, 48 to 95 in slot 1, 96 to 99 in slot 2.
        // Number 99 gives slot 99 / 48 = 2 and group 99 % 48 = 3.
        const int slot = n / 48, group = n % 48;
        doc->m_bitmapLib.m_groupBitmaps[size_t(slot)][size_t(group)].AddTail(compilertest::MakeDib(2, 1));
        CPartObject* bitmap = MakePart(hmi::kBitmap, CRect(0, 0, 20, 20));
        bitmap->m_bitmapLib = BYTE(slot);
        bitmap->m_bitmapNo = BYTE(group);
        doc->m_windowObjects[10].AddTail(bitmap);
    }
    const std::string bytes = Compile();
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(std::filesystem::create_directories(dir + "/Library"));
    // The start folder is kept in the process-wide context, so the old value is saved here and put
    // back at the end of the test.
    const CString startDir = g_context.m_startDir;
    g_context.m_startDir = CString(dir);
    CProjectDecompiler decompiler(nullptr, 1);
    // The base name of this path, "Demo", becomes the first part of the rebuilt libraries' names.
    decompiler.m_projectPath = "C:\\Work\\Demo.qpj";
    std::vector<int> positions;
    decompiler.m_progress = [&](int p) { positions.push_back(p); };
    EXPECT_TRUE(decompiler.Decompile(std::vector<BYTE>(bytes.begin(), bytes.end())));
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 20, 41}));
    CKDDoc& rebuilt = decompiler.GetDocument();
    EXPECT_EQ(rebuilt.GetBitmapLibName(0), "Demo_0");
    EXPECT_EQ(rebuilt.GetBitmapLibName(2), "Demo_2");
    EXPECT_EQ(rebuilt.GetShapeLibName(0), "");
    // Slot 2 must end with group 3: one picture there and none in group 4.
    EXPECT_EQ(rebuilt.m_bitmapLib.GetBitmapCount(2, 3), 1);
    EXPECT_EQ(rebuilt.m_bitmapLib.GetBitmapCount(2, 4), 0);
    for (const char* name : {"Demo_0.blb", "Demo_1.blb", "Demo_2.blb"})
        EXPECT_TRUE(std::filesystem::exists(dir + "/Library/" + name)) << name;
    // The last part refers to compiled bitmap 99: slot 2, group 3.
    const CBaseObject* last = nullptr;
    // GetNext moves pos on, so the loop has no step of its own.
    for (POSITION pos = rebuilt.m_windowObjects[10].GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(rebuilt.m_windowObjects[10].GetNext(pos));
        if (object->m_type == hmi::kBitmap) last = object;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_bitmapLib, 2);
    EXPECT_EQ(last->m_bitmapNo, 3);

    // A state image deeper than the stored depths is refused, and the run fails.
    std::vector<BYTE> damaged(bytes.begin(), bytes.end());
    const size_t first = bytes.find(std::string("BE\x01\0\x02\0\x01\0\x08\0", 10));
    ASSERT_NE(first, std::string::npos);
    // The depth is the fourth word after the tag, 2 + 3 * 2 = 8 bytes into the record. The 8 there
    // becomes 3.
    damaged[first + 8] = 3;
    CProjectDecompiler again(nullptr, 1);
    again.m_projectPath = "C:\\Work\\Demo.qpj";
    EXPECT_FALSE(again.Decompile(damaged));
    ASSERT_GE(again.m_messages.GetSize(), 1);
    EXPECT_EQ(again.m_messages[0], "Damaged library bitmap : 0");
    g_context.m_startDir = startDir;
    g_context.m_quietLoad = 0;
}

// A packed state image's runs must give exactly its rows; short or surplus
// data is damage, and no picture is made of it.
TEST_F(ProjectCompilerTest, DecompilerTakesPackedBitmapsWhoseRunsGiveExactlyTheirRows) {
    doc->SetBitmapLibName("Pics", 0);
    doc->SetWindowExists(10, 1);
    CDIB* original = compilertest::MakeDib(3, 2);
    doc->m_bitmapLib.m_groupBitmaps[0][0].AddTail(original);
    // The flag for slot 0, group 0 makes the compile write the picture as a packed "C0" record and
    // not as a plain "BE".
    doc->m_bitmapLib.SetCompressFlag(0, 0, 1);
    CPartObject* part = MakePart(hmi::kBitmap, CRect(0, 0, 20, 20));
    part->m_bitmapLib = 0;
    part->m_bitmapNo = 0;
    doc->m_windowObjects[10].AddTail(part);
    const std::string bytes = Compile();
    ASSERT_FALSE(bytes.empty());
    // "C0", one state of 3 x 2 pixels at 8 bits, the u32 length, the first row's u16 length, its first run.
    const size_t record = bytes.find(std::string("C0\x01\0\x03\0\x02\0\x08\0", 10));
    ASSERT_NE(record, std::string::npos);
    // The length stands after the tag and four words, 2 + 8 = 10 bytes on. The first run comes
    // after that 32-bit length and the row's 16-bit length.
    const size_t length = record + 10, firstRun = length + 4 + 2;
    // The run must be longer than 1, so that taking one off in the case below leaves a shorter run
    // and not an empty one.
    ASSERT_GT(BYTE(bytes[firstRun]), 1);

    // The rebuilt library is written where a program folder keeps it.
    ASSERT_TRUE(std::filesystem::create_directories(dir + "/Library"));
    const CString startDir = g_context.m_startDir;
    g_context.m_startDir = CString(dir);
    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> change;
        bool whole;
    } cases[] = {
        {"as compiled", [](std::vector<BYTE>&) {}, true},
        {"no data", [&](std::vector<BYTE>& f) { hmi::PutLE32(&f[length], 0); }, false},
        {"a byte short", [&](std::vector<BYTE>& f) { --f[firstRun]; }, false},
        {"a byte over", [&](std::vector<BYTE>& f) { ++f[firstRun]; }, false},
    };
    for (const Case& c : cases) {
        // Each case damages a copy of its own, so the changes do not add up.
        std::vector<BYTE> file(bytes.begin(), bytes.end());
        c.change(file);
        CProjectDecompiler decompiler(nullptr, 1);
        decompiler.m_projectPath = "C:\\Work\\Demo.qpj";
        EXPECT_EQ(decompiler.Decompile(file), c.whole) << c.what;
        const CDIB* rebuilt = decompiler.GetDocument().m_bitmapLib.GetBitmap(0, 0, 0);
        if (c.whole) {
            ASSERT_NE(rebuilt, nullptr) << c.what;
            // The sizes are asserted first, because std::equal reads as many bytes from the
            // original as the rebuilt picture has.
            ASSERT_EQ(rebuilt->m_imageSize, original->m_imageSize);
            EXPECT_TRUE(std::equal(rebuilt->m_bits, rebuilt->m_bits + rebuilt->m_imageSize, original->m_bits));
        } else {
            EXPECT_EQ(rebuilt, nullptr) << c.what;
            ASSERT_GE(decompiler.m_messages.GetSize(), 1) << c.what;
            EXPECT_EQ(decompiler.m_messages[0], "Damaged library bitmap : 0") << c.what;
        }
    }
    g_context.m_startDir = startDir;
    g_context.m_quietLoad = 0;
}

TEST_F(EveryPartTest, AnAddressThatIsNoNumberOfItsDeviceIsACompileError) {
    CPartObject* lamp = nullptr;
    for (POSITION pos = doc->m_windowObjects[10].GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(doc->m_windowObjects[10].GetNext(pos));
        if (object->m_type == hmi::kBitLamp) lamp = static_cast<CPartObject*>(object);
    }
    ASSERT_NE(lamp, nullptr);
    CMessageBuilder messages;
    // Three ways to be no number: letters with printf directives, which must be taken as plain
    // text, an empty string, and a digit followed by a letter.
    for (const char* text : {"ZZ%s%n", "", "1Z"}) {
        SCOPED_TRACE(text);
        lamp->m_addrText[0] = text;
        // A bad address is reported, but the object file is still written.
        ASSERT_FALSE(Compile().empty());
        ASSERT_EQ(compiler->GetErrorCount(), 1);
        EXPECT_EQ(compiler->GetErrors()[0], messages.BuildMessage(-36, " Window 10 : Part<BL_13>"));
    }
}

TEST_F(EveryPartTest, DecompiledProjectCompilesToTheSameWindows) {
    doc->m_buzzer = 100;
    doc->m_password = 1234;
    doc->m_localIp = "10.0.0.2";
    const std::string first = Compile();
    ASSERT_FALSE(first.empty());
    CProjectDecompiler decompiler(plcTypes.get(), 1);
    ASSERT_TRUE(decompiler.Decompile(std::vector<BYTE>(first.begin(), first.end())));
    EXPECT_EQ(decompiler.m_messages.GetSize(), 0);
    CKDDoc& rebuilt = decompiler.GetDocument();
    EXPECT_EQ(rebuilt.GetWindowName(12), "Trends");
    EXPECT_EQ(rebuilt.m_macroList.GetCount(), 1);
    EXPECT_EQ(rebuilt.m_buzzer, 100);
    EXPECT_EQ(rebuilt.m_password, 1234u);
    EXPECT_EQ(rebuilt.m_localIp, "10.0.0.2");
    // The project file turns the PLC type id into the library's slot; here it is given.
    rebuilt.m_plcTypeIndex = doc->m_plcTypeIndex;
    rebuilt.SetTitle("demo.qpj");
    CProjectCompiler again(rebuilt, environment);
    again.SetProjectPath(CString(dir + "/again.qpj"));
    ASSERT_TRUE(again.Run());
    for (int i = 0; i < again.GetErrorCount(); ++i) ADD_FAILURE() << again.GetErrors()[i].str();
    const ObjectFile a(first), b(hmi::test::ReadFileBytes(dir + "/again.qob"));
    // The system parameters, but for the title, image size and stamps of the compile.
    for (DWORD at = 0; at < 512; ++at)
        if ((at < 136 || at > 163) && (at < 180 || at > 203)) EXPECT_EQ(b.Param(at), a.Param(at)) << "offset " << at;
    // The window stream and the item stream, byte for byte; then the tables.
    const size_t fromA = a.Image() + 512, fromB = b.Image() + 512;
    // The item stream starts where the window stream ends: after its 12-byte head and the length
    // stored in it.
    const size_t itemsA = fromA + 12 + a.U32(fromA + 6), itemsB = fromB + 12 + b.U32(fromB + 6);
    EXPECT_EQ(b.bytes.substr(fromB, itemsB - fromB), a.bytes.substr(fromA, itemsA - fromA));
    // The macro section is found by searching for its tag from the items on. This holds as long as
    // no item contains the letters "ME".
    const size_t macroA = a.bytes.find("ME", itemsA), macroB = b.bytes.find("ME", itemsB);
    EXPECT_EQ(b.bytes.substr(itemsB, macroB - itemsB), a.bytes.substr(itemsA, macroA - itemsA));
    const size_t namesA = a.U32(a.bytes.size() - 8), namesB = b.U32(b.bytes.size() - 8);
    // The last eight bytes are offsets and may differ between the files, so b's own are put in.
    // The tables before them must be equal.
    EXPECT_EQ(b.bytes.substr(namesB), a.bytes.substr(namesA).substr(0, b.bytes.size() - namesB - 8) +
                                          b.bytes.substr(b.bytes.size() - 8));
}

TEST(CompileEnvironment, FromTheEditorContext) {
    CEditorContext context;
    context.m_startDir = "/opt/suite";
    context.m_characterMode = 4;
    context.m_languageFonts[2] = "Gothic";
    CompileEnvironment environment = CompileEnvironment::FromContext(context);
    EXPECT_EQ(environment.asciiFonts[0], nullptr);  // fonts not open
    EXPECT_EQ(environment.startDir, "/opt/suite");
    EXPECT_EQ(environment.characterMode, 4);
    EXPECT_EQ(environment.languageFonts[2], "Gothic");
    // The context's font files are handed over only once they are marked as open. The pointers
    // lead into the context, which must therefore outlive the environment.
    context.m_asciiFontsOpen = 1;
    environment = CompileEnvironment::FromContext(context);
    EXPECT_EQ(environment.asciiFonts[1], &context.m_asciiFont16);
    EXPECT_TRUE(environment.renderGlyph);
}

// The block's fields from the project document.
class SystemParameterBlockTest : public ::testing::Test {
protected:
    hmi::compiler::SystemParameterBlock Block(const CString& title = "demo.qpj") {
        // The block starts as all zeros, so a field neither pass writes reads as 0. The passes run
        // in the same order as in a compile, and the second one sets the title.
        hmi::compiler::SystemParameterBlock block{};
        hmi::compiler::WriteFirstPass(block, doc, 1);
        hmi::compiler::BlockStamps stamps;
        stamps.title = title;
        hmi::compiler::WriteSecondPass(block, doc, stamps);
        return block;
    }
    CKDDoc doc;
};

TEST_F(SystemParameterBlockTest, Cases) {
    auto b = Block();
    EXPECT_EQ(hmi::GetLE32(&b[112]), 0u);
    EXPECT_EQ(hmi::GetLE32(&b[116]), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[136]), 12), std::string("demo.qpj\0\0\0\0", 12));
    EXPECT_EQ(hmi::GetLE16(&b[300]), 0xFFFF);
    EXPECT_EQ(hmi::GetLE16(&b[298]), 0);
    doc.m_password = 1234;
    doc.m_portrait = 1;
    doc.m_hmiLinkInterface = 1;
    doc.m_auxTypeIndex = 3;  // chosen, but no address uses it
    // The document is kept between the calls, so the changes add up from here on.
    b = Block("production_line_7.qpj");
    EXPECT_EQ(hmi::GetLE32(&b[112]), 1u);
    EXPECT_EQ(hmi::GetLE32(&b[116]), 1234u);
    // A title that is too long is cut to the field, 12 characters here and 8 in the signature,
    // with no closing zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[136]), 12), "production_l");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[196]), 8), "producti");
    EXPECT_EQ(hmi::GetLE16(&b[298]), 1);
    EXPECT_EQ(hmi::GetLE32(&b[228]), 0u);
    EXPECT_EQ(b[232], 0);  // no panel-to-panel link
    doc.m_multipleHmi = 1;
    // The link byte needs both settings: the interface chosen above was not enough by itself.
    EXPECT_EQ(Block()[232], 1);
    EXPECT_EQ(hmi::GetLE16(&b[300]), 0xFFFF);
}

}  // namespace

namespace {

// The project file of a document as the running build saves it.
std::string SaveProject(CKDDoc& doc) {
    CMemFile mem;
    {
        // The archive lives in a block of its own, so it is closed and gone, with its buffer
        // flushed, before the memory file is read.
        CArchive ar(&mem, CArchive::store);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        ar.Close();
    }
    // Writing leaves the position at the end, so the file is wound back before it is read.
    mem.SeekToBegin();
    std::string bytes(size_t(mem.GetLength()), '\0');
    mem.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

std::unique_ptr<CKDDoc> LoadProject(const std::string& bytes) {
    auto doc = std::make_unique<CKDDoc>();
    // The buffer is declared before the memory file that is built on it, so it is destroyed after
    // it.
    std::vector<BYTE> buffer(bytes.begin(), bytes.end());
    CMemFile mem(buffer.data(), UINT(buffer.size()));
    CArchive ar(&mem, CArchive::load);
    ar.m_pDocument = doc.get();
    doc->Serialize(ar);
    // The title goes into the system parameters, so it must be the same for both builds.
    doc->SetTitle("demo.qpj");
    return doc;
}

}  // namespace

// A project the older build saved (version 35) opens in Kaldor70, and what the
// two builds compile of it differs only where the older build differs.
TEST_F(EveryPartTest, KaldorSavedProjectOpensInKaldor70AndCompilesToTheSameRecords) {
    RegisterModelClasses();
    RegisterCompilerClasses();
    g_context.m_plcTypeLib = plcTypes.get();
    g_context.m_quietLoad = 1;
    // These parts always have two states in the editor, as a read gives them.
    for (CObList& objects : doc->m_windowObjects)
        for (POSITION pos = objects.GetHeadPosition(); pos;) {
            auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
            if (object->m_type == hmi::kSetBit || object->m_type == hmi::kSetWord || object->m_type == hmi::kFunctionKey)
                object->m_stateCount = 2;
        }
    // The chosen build is a process-wide setting that saving, loading and compiling all follow, so
    // it is set before each of the two runs.
    hmi::SelectBuild(hmi::kKaldorProfile);
    const std::string saved = SaveProject(*doc);
    // The document is replaced by its reloaded form. Both builds start from the same saved bytes,
    // so nothing one compile changes in its document can reach the other.
    doc = LoadProject(saved);
    EXPECT_EQ(doc->m_formatVersion, 35u);
    const ObjectFile older(Compile());
    hmi::SelectBuild(hmi::kKaldor70Profile);
    doc = LoadProject(saved);
    EXPECT_EQ(doc->m_formatVersion, 35u);
    SaveProject(*doc);  // Kaldor70 saves before it compiles
    const ObjectFile newer(Compile());
    // The shared context is cleared before the first ASSERT, which could leave the test early.
    g_context.m_quietLoad = 0;
    g_context.m_plcTypeLib = nullptr;
    ASSERT_FALSE(older.bytes.empty());
    ASSERT_FALSE(newer.bytes.empty());

    // The resource parts are the same; the older file ends with the panel image.
    ASSERT_EQ(older.U32(0), newer.U32(0));
    EXPECT_EQ(older.bytes.substr(8, older.U32(0)), newer.bytes.substr(8, newer.U32(0)));
    EXPECT_EQ(older.bytes.size(), older.Image() + older.U32(4));
    // The newer file goes on after the panel image with the macro section and the tables.
    EXPECT_GT(newer.U32(4), older.U32(4));
    // This is a length, not an offset. The newer image is cut to it, so the comparison ends where
    // the older file does.
    const size_t image = older.U32(4);
    EXPECT_EQ(older.U32(older.Image() + sp::kFormatVersion), 35u);
    EXPECT_EQ(older.U32(older.Image() + sp::kFormatVersionCopy), 35u);
    EXPECT_EQ(newer.U32(newer.Image() + sp::kFormatVersion), 10u);
    std::string a = older.bytes.substr(older.Image(), image), b = newer.bytes.substr(newer.Image(), image);
    // The fields that may differ are set to zero in both images: four bytes for each copy of the
    // version and two for the auxiliary type.
    for (DWORD at : {sp::kFormatVersion, sp::kFormatVersionCopy, sp::kAuxPlcType})
        for (DWORD i = 0; i < (at == sp::kAuxPlcType ? 2u : 4u); ++i) a[at + i] = b[at + i] = 0;
    // Compared inside EXPECT_TRUE so that a failure does not print both binary images.
    EXPECT_TRUE(a == b) << "the panel images differ beyond the format version and the auxiliary type";
    // The older build's decompiler finds no tables and numbers the windows.
    hmi::SelectBuild(hmi::kKaldorProfile);
    namespace dc = hmi::decompiler;
    dc::ObjectFileTables tables;
    std::vector<BYTE> file(older.bytes.begin(), older.bytes.end());
    // Reading succeeds although the older format has no tables: names and macros just stay empty.
    ASSERT_TRUE(dc::ReadObjectFileTables(file, tables));
    EXPECT_TRUE(tables.macros.empty());
    EXPECT_TRUE(tables.windowNames[10].IsEmpty());
    hmi::SelectBuild(hmi::kKaldor70Profile);
}
