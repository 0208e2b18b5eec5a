/*
 * Pins down the archive's byte format, its limits and its error causes. The format tests compare
 * what StoreToBytes returns with strings put together by hand from LE16, LE32, NewClass and Bytes,
 * or feed such strings to LoadFromBytes, so a mistake made alike in storing and loading still
 * shows. Classes and objects draw their numbers from one running count, and the expected tags
 * depend on it. For failing input, ArchiveCause runs a step and yields the cause to compare. The
 * last tests cover traffic outside the fields: bytes moved through the file itself, raw blocks and
 * lines of text.
 */
#include "platform/base/carchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/test/runtime_classes.h"
#include "platform/test/test_env.h"
#include "tests/platform/base/archive_bytes.h"
#include "tests/platform/base/archive_test_classes.h"

namespace {

using hmi::test::ArchiveCause;
using hmi::test::Bytes;
using hmi::test::LoadFromBytes;
using hmi::test::StoreToBytes;

class Archive : public ::testing::Test {
 protected:
  // Runs before each test in the same process, so the registration has to bear being repeated.
  void SetUp() override { RegisterArchiveTestClasses(); }
};

// Bits above the low 16 drop out. 0x8003 gives the bytes 03 80.
std::string LE16(unsigned v) { return Bytes({int(v & 0xFF), int(v >> 8 & 0xFF)}); }
// The low half goes first: 0x01020304 gives 04 03 02 01.
std::string LE32(unsigned v) { return LE16(v & 0xFFFF) + LE16(v >> 16); }
// Tag of a class at its first use: the marker 0xFFFF, the schema, the name's length and the name
// without a terminator. "CTestDot" takes 2 + 2 + 2 + 8 = 14 bytes.
std::string NewClass(const std::string& name, unsigned schema = 1) {
  return LE16(0xFFFF) + LE16(schema) + LE16(unsigned(name.size())) + name;
}

TEST_F(Archive, NumbersAreLittleEndianAtTheirWidth) {
  std::string bytes = StoreToBytes([](CArchive& ar) {
    // The casts choose the overload and with it the width: LONG(-2) takes four bytes, short(-3)
    // two.
    ar << BYTE(0x12) << WORD(0x3456) << DWORD(0x789ABCDE) << LONG(-2) << short(-3) << 'A' << 1.5f << -2.25;
  });
  // 1.5f is 0x3FC00000 and -2.25 is 0xC002000000000000, both exact, so the bytes can be written
  // down and the values compared with == after loading.
  EXPECT_EQ(bytes, Bytes({0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 'A', 0, 0,
                          0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0x02, 0xC0}));
  LoadFromBytes(bytes, [](CArchive& ar) {
    BYTE b;
    WORD w;
    DWORD dw;
    LONG l;
    short s;
    char c;
    float f;
    double d;
    // Number fields carry no type mark, so the reads must repeat the order and types of the
    // writes.
    ar >> b >> w >> dw >> l >> s >> c >> f >> d;
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(dw, 0x789ABCDEu);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
  });
}

TEST_F(Archive, TextLengthPrefixes) {
  // Up to 254 the length is one byte. From 255 it is 0xFF and a WORD, and from 65534 it is 0xFF,
  // 0xFFFF and a DWORD. 65534 can't use the WORD, because FF FE FF is the wide-text marker that
  // CorruptTextsThrow expects to be refused. 70000 is 0x00011170, hence 70 11 01 00.
  struct Case {
    int length;
    std::string prefix;
  } cases[] = {
      {0, Bytes({0x00})},
      {254, Bytes({0xFE})},
      {255, Bytes({0xFF, 0xFF, 0x00})},
      {65533, Bytes({0xFF, 0xFD, 0xFF})},
      {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    std::string text(size_t(c.length), 'x');
    // Cycling letters reveal a block that was shifted or repeated, which a run of one letter would
    // hide.
    for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
    // The byte after the text shows whether the loader consumed exactly the text's length.
    std::string bytes = StoreToBytes([&](CArchive& ar) { ar << CString(text) << BYTE(0x5A); });
    EXPECT_EQ(bytes, c.prefix + text + "\x5A") << "length " << c.length;
    LoadFromBytes(bytes, [&](CArchive& ar) {
      CString read;
      BYTE after;
      ar >> read >> after;
      EXPECT_EQ(read.GetLength(), c.length);
      EXPECT_TRUE(read == CString(text));
      EXPECT_EQ(after, 0x5A);
    });
  }
}

// Group (class 1, object 2) holding a dot (class 3, object 4), a text
// (class 5, object 6), another dot (object 7) and a null.
std::unique_ptr<CTestGroup> SampleGroup() {
  auto group = std::make_unique<CTestGroup>();
  // The group deletes its children, so these raw pointers need no other owner.
  group->m_children.push_back(new CTestDot(1, -1));
  auto* text = new CTestText;
  text->m_text = "Hi";
  // Two different bytes, so a swapped order would show.
  text->m_flags = 0x0102;
  text->m_scale = 0.5;
  group->m_children.push_back(text);
  group->m_children.push_back(new CTestDot(0x01020304, 7));
  group->m_children.push_back(nullptr);
  return group;
}

std::string SampleGroupBytes() {
  // Each first use of a class spells out its name; the second dot needs only 0x8000 | 3 = 0x8003,
  // as CTestDot holds number 3. The child count is the WORD 4, and the null child counts too,
  // stored as a zero WORD.
  return NewClass("CTestGroup") + LE16(4) +                                 //
         NewClass("CTestDot") + LE32(1) + LE32(0xFFFFFFFF) +                  //
         NewClass("CTestText") + Bytes({2, 'H', 'i', 0x02, 0x01}) +         //
         Bytes({0, 0, 0, 0, 0, 0, 0xE0, 0x3F}) +                            //
         LE16(0x8003) + LE32(0x01020304) + LE32(7) +                        //
         LE16(0);
}

TEST_F(Archive, ObjectsAreTaggedWithTheirClassOnFirstUseAndByNumberLater) {
  auto group = SampleGroup();
  std::string bytes = StoreToBytes([&](CArchive& ar) { ar << group.get(); });
  EXPECT_EQ(bytes, SampleGroupBytes());
}

TEST_F(Archive, RoundTripThroughCreationByClassName) {
  EXPECT_TRUE(hmi::test::ClassesResolve({"CTestDot", "CTestText", "CTestGroup", "CTestVersioned"}));
  LoadFromBytes(SampleGroupBytes(), [](CArchive& ar) {
    // The caller owns what ReadObject returns. The argument is the base class that the object must
    // derive from, so a CTestGroup passes for CTestShape.
    std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CTestShape)));
    ASSERT_NE(read, nullptr);
    // The exact class is settled here, because the static_cast below does not check it.
    ASSERT_EQ(read->GetRuntimeClass(), RUNTIME_CLASS(CTestGroup));
    const auto& children = static_cast<CTestGroup*>(read.get())->m_children;
    ASSERT_EQ(children.size(), 4u);
    ASSERT_TRUE(children[0]->IsKindOf(RUNTIME_CLASS(CTestDot)));
    EXPECT_EQ(static_cast<CTestDot*>(children[0])->m_y, -1);
    ASSERT_TRUE(children[1]->IsKindOf(RUNTIME_CLASS(CTestText)));
    auto* text = static_cast<CTestText*>(children[1]);
    EXPECT_TRUE(text->m_text == "Hi");
    EXPECT_EQ(text->m_flags, 0x0102);
    EXPECT_EQ(text->m_scale, 0.5);
    ASSERT_TRUE(children[2]->IsKindOf(RUNTIME_CLASS(CTestDot)));
    EXPECT_EQ(static_cast<CTestDot*>(children[2])->m_x, 0x01020304);
    EXPECT_EQ(children[3], nullptr);
    EXPECT_TRUE(ar.IsLoading());
    EXPECT_EQ(ar.m_pDocument, nullptr);
  });
}

// n dots make class 1 and objects 2..n+1, so the text class gets number n + 2.
std::string DotsThenTexts(DWORD dots, std::vector<std::unique_ptr<CObject>>& keep) {
  // keep holds each object until storing is over, so no address can come up twice;
  // AnObjectIsWrittenOnlyOnce shows that storing one object again throws. The caller also uses
  // keep as the list of classes to expect.
  return StoreToBytes([&](CArchive& ar) {
    for (DWORD i = 0; i < dots; ++i) {
      keep.push_back(std::make_unique<CTestDot>(LONG(i), 0));
      ar << keep.back().get();
    }
    // The first text introduces its class by name; the second refers to it by number, and that tag
    // is what the caller looks at.
    for (int i = 0; i < 2; ++i) {
      keep.push_back(std::make_unique<CTestText>());
      ar << keep.back().get();
    }
    keep.push_back(std::make_unique<CTestDot>(-5, -6));
    ar << keep.back().get();
  });
}

TEST_F(Archive, ClassNumbersFrom0x7FFFTakeTheLongTag) {
  // A short tag is 0x8000 | number. For 0x7FFF that would be 0xFFFF, the marker of a new class, so
  // this number needs the escape 0x7FFF followed by a DWORD with the top bit set.
  struct Case {
    DWORD dots;
    std::string secondTextTag;
  } cases[] = {
      {0x7FFC, LE16(0xFFFE)},                    // text class 0x7FFE: the last short tag
      {0x7FFD, LE16(0x7FFF) + LE32(0x80007FFF)},  // text class 0x7FFF
  };
  // A dot's body is two LONGs, 8 bytes. The first dot takes 14 + 8 = 22 bytes with its class name,
  // each later one 2 + 8 = 10.
  const size_t firstDot = NewClass("CTestDot").size() + 8, laterDot = 2 + 8;
  // An empty text's body is 11 bytes: a length byte, a WORD of flags and a double.
  const size_t firstText = NewClass("CTestText").size() + 11;
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<CObject>> keep;
    std::string bytes = DotsThenTexts(c.dots, keep);
    // Offset of the second text's tag. With 0x7FFC = 32764 dots it is 22 + 32763 * 10 + 26 =
    // 327678.
    size_t at = firstDot + (c.dots - 1) * laterDot + firstText;
    // Must hold before the lines below, since substr throws when it starts past the end.
    ASSERT_EQ(bytes.size(), at + c.secondTextTag.size() + 11 + laterDot) << c.dots;
    EXPECT_EQ(bytes.substr(at, c.secondTextTag.size()), c.secondTextTag) << c.dots;
    EXPECT_EQ(bytes.substr(bytes.size() - laterDot, 2), LE16(0x8001)) << "a dot is still class 1";

    LoadFromBytes(bytes, [&](CArchive& ar) {
      // The three extra objects are the two texts and the closing dot.
      for (DWORD i = 0; i < c.dots + 3; ++i) {
        std::unique_ptr<CObject> read(ar.ReadObject(nullptr));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetRuntimeClass(), keep[i]->GetRuntimeClass()) << i;
      }
    });
  }
}

TEST_F(Archive, VersionableClassesReadOlderSchemas) {
  CTestVersioned current;
  current.m_value = 9;
  current.m_addedInSchema3 = 4;
  std::string bytes = StoreToBytes([&](CArchive& ar) { ar << &current; });
  // Storing writes the class's own schema, 3, with both fields.
  EXPECT_EQ(bytes, NewClass("CTestVersioned", 3) + LE16(9) + LE16(4));

  // A schema 2 record has one WORD. Asking for m_addedInSchema3 here would run off the end of the
  // bytes and throw.
  LoadFromBytes(NewClass("CTestVersioned", 2) + LE16(7), [](CArchive& ar) {
    std::unique_ptr<CObject> read(ar.ReadObject(nullptr));
    auto* old = static_cast<CTestVersioned*>(read.get());
    EXPECT_EQ(old->m_loadedSchema, 2u);
    EXPECT_EQ(old->m_value, 7);
  });
}

TEST_F(Archive, CorruptStreamsThrowWithTheirCause) {
  // The class takes number 1 and the dot number 2, so the tags 0x8002 and 0x0002 after it both
  // point at the object.
  const std::string dot = NewClass("CTestDot") + LE32(1) + LE32(2);
  // The name with a NUL is built with an explicit length of 10. A comparison that stopped at the
  // NUL would take it for CTestDot, and the eight bytes behind it would then load as a valid body.
  // CTestVersioned is a known class but does not derive from CTestShape, so it fails the reader's
  // class check.
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
  } cases[] = {
      {"unknown class", NewClass("CNoSuchClass") + LE32(0), CArchiveException::badClass},
      {"class not serializable", NewClass("CTestShape"), CArchiveException::badClass},
      {"name with a NUL", NewClass(std::string("CTestDot\0x", 10)) + LE32(0) + LE32(0), CArchiveException::badClass},
      {"other schema", NewClass("CTestDot", 2) + LE32(1) + LE32(2), CArchiveException::badSchema},
      {"class number never given", LE16(0x8005), CArchiveException::badIndex},
      {"class number 0", LE16(0x8000), CArchiveException::badIndex},
      {"long class number never given", LE16(0x7FFF) + LE32(0x80001234), CArchiveException::badIndex},
      {"class number that is an object", dot + LE16(0x8002), CArchiveException::badIndex},
      {"reference to an earlier object", dot + LE16(0x0002), CArchiveException::badIndex},
      {"long reference to an object", dot + LE16(0x7FFF) + LE32(2), CArchiveException::badIndex},
      {"wrong class for the reader", NewClass("CTestVersioned", 3) + LE16(0) + LE16(0), CArchiveException::badClass},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveCause([&] {
                LoadFromBytes(c.bytes, [](CArchive& ar) {
                  // Reads until something throws, because some cases begin with a valid dot and
                  // fail at the second object. The bytes are finite, so the loop ends at the
                  // latest with endOfFile.
                  for (;;) delete ar.ReadObject(RUNTIME_CLASS(CTestShape));
                });
              }),
              c.cause)
        << c.what;
  }
}

TEST_F(Archive, CorruptTextsThrow) {
  // The huge length is only a claim made by the stream: loading has to end with endOfFile once the
  // three characters run out.
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
  } cases[] = {
      {"wide-text marker", Bytes({0xFF, 0xFE, 0xFF, 1, 'a'}), CArchiveException::genericException},
      {"length of 4 GiB with 3 bytes", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}),
       CArchiveException::endOfFile},
      {"short text cut", Bytes({5, 'a', 'b'}), CArchiveException::endOfFile},
      {"empty stream", "", CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveCause([&] {
                LoadFromBytes(c.bytes, [](CArchive& ar) {
                  CString s;
                  ar >> s;
                });
              }),
              c.cause)
        << c.what;
  }
}

TEST_F(Archive, EveryTruncationThrowsEndOfFile) {
  const std::string full = SampleGroupBytes();
  // The sample is 80 bytes long, so the cuts run from 0 to 79 and fall within tags, names, numbers
  // and text alike. The full length is left out because it loads.
  for (size_t length = 0; length < full.size(); ++length) {
    EXPECT_EQ(ArchiveCause([&] {
                // When ReadObject throws, delete gets nothing, so a group half loaded by then is
                // left to the loading side to free.
                LoadFromBytes(full.substr(0, length), [](CArchive& ar) { delete ar.ReadObject(nullptr); });
              }),
              CArchiveException::endOfFile)
        << "cut at " << length;
  }
}

TEST_F(Archive, AnObjectIsWrittenOnlyOnce) {
  CTestDot dot;
  // The archive stores no reference back to an earlier object but throws at the second store,
  // which matches the loader's refusal of such references.
  EXPECT_EQ(ArchiveCause([&] { StoreToBytes([&](CArchive& ar) { ar << &dot << &dot; }); }),
            CArchiveException::badIndex);
}

TEST_F(Archive, UsingTheWrongDirectionThrows) {
  // The stream has bytes to offer, so the direction alone causes the failure.
  EXPECT_EQ(ArchiveCause([] { LoadFromBytes("abc", [](CArchive& ar) { ar << BYTE(1); }); }),
            CArchiveException::readOnly);
  EXPECT_EQ(ArchiveCause([] {
              StoreToBytes([](CArchive& ar) {
                BYTE b;
                ar >> b;
              });
            }),
            CArchiveException::writeOnly);
}

// A record may move bytes through the file itself between archive fields; the
// archive must stand exactly at the file's position around them, also when its
// buffer had read ahead. GetFile alone puts it there; Flush first does no harm.
TEST_F(Archive, RecordsCanMoveBytesThroughTheFileDirectly) {
  // Far larger than the 128-byte archive buffer, so the image cannot fit in what was read ahead.
  std::string image(1000, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = char(i * 7);
  for (bool flushFirst : {true, false}) {
    std::string path = hmi::test::TempRoot() + "/direct.bin";
    {
      CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      CArchive ar(&file, CArchive::store, 128);
      ar << CString("head");
      if (flushFirst) ar.Flush();
      // "head" must already be in the file at this point, or the image would land in front of it.
      ar.GetFile()->Write(image.data(), UINT(image.size()));
      ar << CString("tail") << WORD(0xBEEF);
      // Closing the archive writes out its buffered tail; the block's end then closes the file
      // before it is read back.
      ar.Close();
    }
    std::string bytes = hmi::test::ReadFileBytes(path);
    EXPECT_EQ(bytes, Bytes({4}) + "head" + image + Bytes({4}) + "tail" + LE16(0xBEEF)) << flushFirst;

    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 128);
    CString head, tail;
    WORD w;
    ar >> head;
    if (flushFirst) ar.Flush();
    std::string read(image.size(), '\0');
    // Reading "head" may have pulled the start of the image into the archive's buffer. GetFile has
    // to move the file back to just after "head", or these bytes would be skipped.
    EXPECT_EQ(ar.GetFile()->Read(read.data(), UINT(read.size())), image.size());
    EXPECT_EQ(read, image) << flushFirst;
    ar >> tail >> w;
    EXPECT_TRUE(head == "head");
    EXPECT_TRUE(tail == "tail");
    EXPECT_EQ(w, 0xBEEF);
  }
}

TEST_F(Archive, RawBytesAndLines) {
  std::string big(5000, 'q');
  std::string bytes = StoreToBytes([&](CArchive& ar) {
    // WriteString adds neither a length nor a terminator: these 14 characters are stored as they
    // are.
    ar.WriteString("one\r\ntwo\nthree");
    ar.Write(big.data(), UINT(big.size()));
  });
  EXPECT_EQ(bytes, "one\r\ntwo\nthree" + big);
  // The CString form drops the line end, "\r\n" included, while the buffer form keeps its '\n'. A
  // lone '\r' does not end a line. The last line needs no line end, and only the read after it
  // reports false.
  LoadFromBytes("one\r\ntwo\nlast\rline", [](CArchive& ar) {
    CString line;
    EXPECT_TRUE(ar.ReadString(line));
    EXPECT_TRUE(line == "one");
    char buf[16];
    EXPECT_STREQ(ar.ReadString(buf, sizeof buf), "two\n");
    EXPECT_TRUE(ar.ReadString(line));
    EXPECT_TRUE(line == "last\rline");
    EXPECT_FALSE(ar.ReadString(line));
  });
  LoadFromBytes(big, [&](CArchive& ar) {
    std::string read(big.size() + 10, '\0');
    // A raw read past the end returns the shorter count, 5000 of 5010, where a field would throw.
    EXPECT_EQ(ar.Read(read.data(), UINT(read.size())), big.size());
  });
}

}  // namespace
