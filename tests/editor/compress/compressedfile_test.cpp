// The compressed-file family: byte-exact coding of small streams, round trips
// across the dictionary's resets, several streams in one file, the plain
// member, and damaged files refused with their reason.
#include "editor/compiler/compressedfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/test/test_env.h"

namespace {

using hmi::test::MakeTempDir;
using hmi::test::ReadFileBytes;
using hmi::test::WriteTempFile;

// Builds the two length fields that precede a stream's code data, low byte first. For "A", coded
// in two bytes, that is 01 00 00 00 02 00 00 00.
std::string Header(DWORD uncompressed, DWORD coded) {
    BYTE h[8];
    hmi::PutLE32(h, uncompressed);
    hmi::PutLE32(h + 4, coded);
    return std::string(reinterpret_cast<const char*>(h), 8);
}

// Writes the streams into a new coded file, each by a fresh object.
void WriteStreams(const std::string& path, const std::vector<std::string>& streams) {
    for (size_t i = 0; i < streams.size(); ++i) {
        std::unique_ptr<CCompressedFile> file(CreateCompressedFile(i == 0 ? "" : path.c_str(), CCompressedFile::kLzw));
        // Creating on the first pass replaces an earlier file at this path, and later passes
        // append behind what is there. With an empty list no file is written.
        ASSERT_TRUE(file->OpenStream(path.c_str(), i == 0 ? CCompressedFile::kCreate : CCompressedFile::kAppend));
        file->WriteData(streams[i].data(), UINT(streams[i].size()));
        file->Close();
        EXPECT_FALSE(file->WriteFailed());
        // Checked after Close, so the count of bytes taken in must outlast the closing of the
        // file.
        EXPECT_EQ(file->m_uncompressedLength, streams[i].size());
    }
}

// Stream n of a file, or the damage that stopped it.
struct StreamResult {
    bool seek = false;
    bool read = false;
    CCompressedFile::Damage damage = CCompressedFile::kIntact;
    std::string bytes;
};

// Uses a fresh object per call, so no decoder state carries over from one stream to the next. If
// the open fails, both flags stay false while damage still reads kIntact, so callers look at the
// flags before the damage.
StreamResult ReadStream(const std::string& path, int n) {
    StreamResult r;
    std::unique_ptr<CCompressedFile> file(CreateCompressedFile(path.c_str(), CCompressedFile::kLzw));
    if (!file->OpenStream(path.c_str(), CCompressedFile::kRead)) return r;
    r.seek = file->SeekStream(n);
    // Taken here as well as after the read, so that a failed seek also reports its reason.
    r.damage = file->GetDamage();
    if (!r.seek) return r;
    r.read = hmi::ReadWholeStream(*file, r.bytes);
    r.damage = file->GetDamage();
    return r;
}

// The seed fixes the sequence, so a failing case can be repeated with the same bytes. An alphabet
// of 4 gives the byte values 0 to 3, which repeat far sooner than the full 256.
std::string RandomBytes(size_t n, unsigned seed, int alphabet = 256) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng() % unsigned(alphabet));
    return s;
}

// Text-like data with long repeats, as project files have.
std::string ProjectLikeBytes(size_t n) {
    std::string s;
    std::mt19937 rng(7);
    while (s.size() < n) {
        s += "WINDOW " + std::to_string(rng() % 2000) + " LAMP LW" + std::to_string(rng() % 100);
        // Runs of 0 to 39 zero bytes stand between the texts.
        s.append(rng() % 40, '\0');
    }
    // The last round usually overshoots, so the tail is cut to give exactly n bytes.
    s.resize(n);
    return s;
}

// Pins the file format byte for byte, which a round trip alone can't do, because a coder and
// decoder changed in the same way would still agree. A file is the 8-byte signature, the 8-byte
// header and the code data, so "A" gives 8 + 8 + 2 = 18 bytes.
TEST(CompressedFile, SmallStreamsCodeToTheExpectedBytes) {
    struct Case {
        const char* name;
        std::string data;
        // The code data without signature or header. The cases pass an explicit length because the
        // first one begins with a zero byte, which would end a C string at once.
        std::string coded;
    } cases[] = {
        // Codes 0 and 256 at 9 bits; the end code's last two bits are not stored.
        {"empty", "", std::string("\x00\x40", 2)},
        // 'A' (65) and 256: 001000001 100000000.
        {"one byte", "A", std::string("\x20\xC0", 2)},
        // 97, 259 (the string being defined), 97, 256:
        // 001100001 100000011 001100001 1000(00000), the last four bits not stored.
        {"run", "aaaa", std::string("\x30\xC0\xCC\x30", 4)},
    };
    const std::string dir = MakeTempDir("small");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".cmp";
        WriteStreams(path, {c.data});
        EXPECT_EQ(ReadFileBytes(path), "**++LZW " + Header(DWORD(c.data.size()), DWORD(c.coded.size())) + c.coded);
        // Reading back matters here too, since the decoder must accept an end code whose last bits
        // are absent from the file.
        const StreamResult r = ReadStream(path, 0);
        EXPECT_TRUE(r.read);
        EXPECT_EQ(r.bytes, c.data);
    }
}

// The inputs are picked to strain the dictionary differently: random bytes hardly repeat and fill
// it with short strings, four letters repeat quickly, and the zeros form one ever longer string.
TEST(CompressedFile, RoundTripsAcrossWideningAndDictionaryResets) {
    struct Case {
        const char* name;
        std::string data;
    } cases[] = {
        {"random 300 KB (many resets)", RandomBytes(300000, 1)},
        {"four-letter alphabet", RandomBytes(200000, 2, 4)},
        {"zeros 2 MB", std::string(2000000, '\0')},
        {"project-like 1 MB", ProjectLikeBytes(1000000)},
    };
    const std::string dir = MakeTempDir("roundtrip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/data.cmp";
        WriteStreams(path, {c.data});
        const StreamResult r = ReadStream(path, 0);
        ASSERT_TRUE(r.read) << hmi::DamageText(r.damage);
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of binary data.
        EXPECT_TRUE(r.bytes == c.data);
    }
}

// One code can stand for many bytes, so with a one-byte buffer the decoder must keep the rest of a
// string, and its place in the code data, for the next call. The stream is read right after
// OpenStream, which therefore starts at stream 0.
TEST(CompressedFile, DecoderGoesOnAcrossCallsOfAnySize) {
    const std::string data = ProjectLikeBytes(100000);
    const std::string path = MakeTempDir("pieces") + "/p.cmp";
    WriteStreams(path, {data});
    for (UINT piece : {1u, 7u, 4096u}) {
        CLzwFile file;
        ASSERT_TRUE(file.OpenStream(path.c_str(), CCompressedFile::kRead));
        std::string got;
        std::vector<char> buffer(piece);
        while (got.size() < data.size()) {
            // The last request is trimmed to what is left: 100000 bytes in pieces of 4096 are 24
            // full pieces and one of 1696.
            const UINT n = file.Read(buffer.data(), UINT(std::min<size_t>(piece, data.size() - got.size())));
            // A decoder that stops early would otherwise keep this loop running for ever; after
            // the break the comparison below fails instead.
            if (n == 0) break;
            got.append(buffer.data(), n);
        }
        EXPECT_TRUE(got == data) << "pieces of " << piece;
    }
}

// The empty stream in the middle still has its own header and number, so stream 2 is found only if
// the seek steps over it properly.
TEST(CompressedFile, StreamsFollowEachOtherAndAreFoundByNumber) {
    const std::string path = MakeTempDir("streams") + "/three.cmp";
    const std::vector<std::string> streams = {ProjectLikeBytes(50000), "", RandomBytes(3000, 3)};
    WriteStreams(path, streams);
    for (int n = 0; n < 3; ++n) {
        const StreamResult r = ReadStream(path, n);
        EXPECT_TRUE(r.seek && r.read) << n;
        EXPECT_TRUE(r.bytes == streams[size_t(n)]) << n;
    }
    // Three streams are numbered 0 to 2, so 3 is the first number past the end.
    EXPECT_FALSE(ReadStream(path, 3).seek);

    // A failed seek keeps the stream being read.
    CLzwFile file;
    ASSERT_TRUE(file.OpenStream(path.c_str(), CCompressedFile::kRead));
    ASSERT_TRUE(file.SeekStream(2));
    EXPECT_FALSE(file.SeekStream(5));
    std::string bytes;
    EXPECT_TRUE(hmi::ReadWholeStream(file, bytes));
    EXPECT_EQ(bytes, streams[2]);
}

TEST(CompressedFile, SignaturesChooseTheCoder) {
    const std::string dir = MakeTempDir("signatures");
    const std::string coded = dir + "/coded.cmp";
    WriteStreams(coded, {"hello hello hello"});
    // Drops the 8-byte signature but keeps header and code data, so the cases differ in nothing
    // but the signature.
    const std::string body = ReadFileBytes(coded).substr(8);
    struct Case {
        const char* signature;
        // What DetectSignature must answer; -1 stands for no known signature.
        int type;
    } cases[] = {{"**++HUFF", 0}, {"**++LZSS", 1}, {"**++LZW ", 2}, {"**++LZX ", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        const std::string path = WriteTempFile("sig.cmp", c.signature + body);
        EXPECT_EQ(CCompressedFile::DetectSignature(path.c_str()), c.type);
        std::unique_ptr<CCompressedFile> file(CreateCompressedFile(path.c_str(), CCompressedFile::kLzw));
        // kLzw is requested each time, yet the unknown signature must not yield a CLzwFile: the
        // content of an existing file outweighs the requested type. The three known signatures all
        // lead to the same class.
        EXPECT_EQ(dynamic_cast<CLzwFile*>(file.get()) != nullptr, c.type >= 0);
        if (c.type >= 0) EXPECT_EQ(ReadStream(path, 0).bytes, "hello hello hello");
    }
    // Seven characters, one short of a full signature, must not match on the part that is there.
    EXPECT_EQ(CCompressedFile::DetectSignature(WriteTempFile("short", "**++LZW").c_str()), -1);
    EXPECT_EQ(CCompressedFile::DetectSignature((dir + "/missing").c_str()), -1);
}

TEST(CompressedFile, PlainMemberMovesBytesUnchanged) {
    const std::string project = RandomBytes(12345, 4);
    const std::string path = WriteTempFile("plain.qpj", project);
    std::unique_ptr<CCompressedFile> file(CreateCompressedFile(path.c_str(), CCompressedFile::kLzw));
    ASSERT_NE(dynamic_cast<CPlainCompressedFile*>(file.get()), nullptr);
    ASSERT_TRUE(file->OpenStream(path.c_str(), CCompressedFile::kRead));
    EXPECT_EQ(file->GetType(), CCompressedFile::kPlain);
    EXPECT_EQ(file->m_uncompressedLength, project.size());
    std::string bytes;
    EXPECT_TRUE(hmi::ReadWholeStream(*file, bytes));
    EXPECT_TRUE(bytes == project);
    // A plain file is a single stream, so there is no stream 1 to seek.
    EXPECT_FALSE(file->SeekStream(1));
    file->Close();

    const std::string copy = MakeTempDir("plaincopy") + "/copy.qpj";
    CPlainCompressedFile out;
    ASSERT_TRUE(out.OpenStream(copy.c_str(), CCompressedFile::kCreate));
    out.WriteData(project.data(), 100);
    // The second call continues where the first ended, and the length adds up over both: 100 +
    // 12245 = 12345.
    out.WriteData(project.data() + 100, UINT(project.size() - 100));
    EXPECT_EQ(out.m_uncompressedLength, project.size());
    out.Close();
    EXPECT_TRUE(ReadFileBytes(copy) == project);
}

// The same object goes through four refused opens, and the checks at the end rely on it still
// being closed. Append needs an existing file, and create doesn't make missing folders.
TEST(CompressedFile, OpenRefusesUnknownModesAndMissingFiles) {
    const std::string dir = MakeTempDir("open");
    CLzwFile file;
    EXPECT_FALSE(file.OpenStream((dir + "/x.cmp").c_str(), 2));
    EXPECT_FALSE(file.OpenStream((dir + "/missing.cmp").c_str(), CCompressedFile::kRead));
    EXPECT_FALSE(file.OpenStream((dir + "/missing.cmp").c_str(), CCompressedFile::kAppend));
    EXPECT_FALSE(file.OpenStream((dir + "/no/such/dir.cmp").c_str(), CCompressedFile::kCreate));
    // Nothing moves on a file not open for that direction.
    char c = 0;
    EXPECT_EQ(file.ReadBytes(&c, 1), 0u);
    file.WriteData("abc", 3);
    EXPECT_EQ(file.m_uncompressedLength, 0u);
}

TEST(CompressedFile, DamagedFilesAreRefusedWithTheirReason) {
    const std::string dir = MakeTempDir("damaged");
    const std::string good = dir + "/good.cmp";
    const std::string data = ProjectLikeBytes(20000);
    WriteStreams(good, {data, "second stream"});
    const std::string whole = ReadFileBytes(good);
    // The coded length of stream 0 lies at offset 12, behind 8 bytes of signature and 4 of
    // uncompressed length. Its code data starts at 16, and the header of stream 1 follows at 16 +
    // coded0.
    const DWORD coded0 = hmi::GetLE32(reinterpret_cast<const BYTE*>(whole.data()) + 12);
    const std::string stream1 = whole.substr(16 + coded0);

    // Replaces the first header and keeps everything behind it, so that the lengths are the one
    // thing wrong with the file.
    auto withHeader0 = [&](DWORD uncompressed, DWORD coded) {
        return "**++LZW " + Header(uncompressed, coded) + whole.substr(16);
    };
    // Code data by hand: 9-bit codes packed most significant bit first.
    auto codes = [](std::initializer_list<int> list) {
        std::string out;
        int acc = 0, bits = 0;
        for (int code : list) {
            for (int b = 8; b >= 0; --b) {
                acc = (acc << 1) | ((code >> b) & 1);
                if (++bits == 8) {
                    out += char(acc);
                    acc = bits = 0;
                }
            }
        }
        // Moves the leftover bits to the top of a last byte and fills up with zeros. Unlike the
        // coder in the small-stream cases, this stores the partial byte.
        if (bits) out += char(acc << (8 - bits));
        return out;
    };
    // A whole file with one stream whose coded length is true, leaving the codes or the
    // uncompressed length to be wrong.
    auto coded = [&](DWORD uncompressed, const std::string& c) {
        return "**++LZW " + Header(uncompressed, DWORD(c.size())) + c;
    };

    // The reason matters as much as the refusal. After a lone 65 the highest code in reach is 259,
    // so 300 is kBadCode; {65, 66} yields the two promised bytes but lacks the end code, hence
    // kTruncated; with an end code after two of five bytes it is kBadLength.
    struct Case {
        const char* name;
        std::string file;
        CCompressedFile::Damage damage;
    } cases[] = {
        {"cut inside the code data", whole.substr(0, 16 + coded0 / 2), CCompressedFile::kTruncated},
        {"cut inside the header", whole.substr(0, 12), CCompressedFile::kTruncated},
        {"coded length past the end", withHeader0(DWORD(data.size()), DWORD(whole.size())), CCompressedFile::kTruncated},
        {"coded length short of the end code", withHeader0(DWORD(data.size()), coded0 - 3),
         CCompressedFile::kTruncated},
        {"header says one byte more", withHeader0(DWORD(data.size() + 1), coded0), CCompressedFile::kBadLength},
        {"header says one byte less", withHeader0(DWORD(data.size() - 1), coded0), CCompressedFile::kBadLength},
        {"code beyond the dictionary", coded(3, codes({65, 300, 256})), CCompressedFile::kBadCode},
        {"control code where a byte must start", coded(1, codes({257, 65, 256})), CCompressedFile::kBadCode},
        {"reset then a string code", coded(2, codes({65, 258, 259, 256})), CCompressedFile::kBadCode},
        {"no end code", coded(2, codes({65, 66})), CCompressedFile::kTruncated},
        {"end code early", coded(5, codes({65, 66, 256})), CCompressedFile::kBadLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteTempFile("bad.cmp", c.file);
        const StreamResult r = ReadStream(path, 0);
        EXPECT_FALSE(r.read);
        EXPECT_EQ(r.damage, c.damage) << hmi::DamageText(r.damage);
    }

    // Widening past 15 bits: six 257s are allowed, the seventh is not.
    {
        std::string bits;
        int acc = 0, n = 0, width = 9;
        // Packs like the lambda above, but at the current width, which the loop below raises.
        auto put = [&](int code) {
            for (int b = width - 1; b >= 0; --b) {
                acc = (acc << 1) | ((code >> b) & 1);
                if (++n == 8) {
                    bits += char(acc);
                    acc = n = 0;
                }
            }
        };
        put(65);
        // The 257 is written at the old width and the width grows afterwards. The first takes 9
        // bits and the sixth 14, leading to 15; the seventh, written at 15, asks for 16.
        for (int i = 0; i < 7; ++i) put(257), ++width;
        put(256);
        if (n) bits += char(acc << (8 - n));
        const StreamResult r = ReadStream(WriteTempFile("wide.cmp", coded(1, bits)), 0);
        EXPECT_FALSE(r.read);
        EXPECT_EQ(r.damage, CCompressedFile::kBadCode);
    }

    // A damaged first stream does not hide a sound second one.
    std::string firstCut = whole;
    // Spoils two bytes in the middle of the code data and leaves the headers alone, so stream 1 is
    // still found at its place although stream 0 no longer decodes.
    firstCut[16 + coded0 / 2] = char(0xFF);
    firstCut[16 + coded0 / 2 + 1] = char(0xFF);
    const std::string path = WriteTempFile("bad0.cmp", firstCut);
    EXPECT_FALSE(ReadStream(path, 0).read);
    const StreamResult second = ReadStream(path, 1);
    EXPECT_TRUE(second.read);
    EXPECT_EQ(second.bytes, "second stream");
    // A stream whose data runs past the end hides the streams after it.
    EXPECT_FALSE(ReadStream(WriteTempFile("cut.cmp", withHeader0(DWORD(data.size()), DWORD(whole.size()))), 1).seek);
    (void)stream1;
}

}  // namespace
