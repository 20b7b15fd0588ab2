// The hand-in comment's text, the record's hash, and the marker reader that
// finds the comment without reading the image data.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/error.h"
#include "data/handin_record.h"
#include "data/jpeg_markers.h"
#include "data/trigger_record.h"
#include "data_test_util.h"

namespace quorvane {
namespace {

using datatest::Jpeg;
using datatest::kImage;
using datatest::kJfif;
using datatest::kScanHeader;
using datatest::kTables;
using datatest::MakeFolder;
using datatest::Segment;
using datatest::TempFolder;
using datatest::WriteBytes;

// A source over bytes that counts what was taken and in how many reads; a
// positive limit gives at most that many bytes a read, as a pipe may.
struct CountingSource {
  std::string bytes;
  // 0 means no cap, so a read is bounded only by the buffer and the bytes left.
  std::size_t limit = 0;
  std::size_t taken = 0;
  int reads = 0;
  // The returned function holds this, so the CountingSource must stay alive and in place while it
  // is used. Once everything is taken it returns 0, the end of the input, and that call still
  // counts as a read.
  ByteSource Source() {
    return [this](void* buffer, std::size_t size) {
      std::size_t n = std::min(size, bytes.size() - taken);
      if (limit) n = std::min(n, limit);
      std::memcpy(buffer, bytes.data() + taken, n);
      taken += n;
      ++reads;
      return n;
    };
  }
};

TEST(JpegMarkers, StopsAtTheStartOfScan) {
  CountingSource in{Jpeg("program=Quorvane\n")};
  const JpegMarkers found = ScanJpegMarkers(in.Source());
  EXPECT_TRUE(found.isJpeg);
  EXPECT_TRUE(found.reachedImage);
  ASSERT_EQ(found.comments.size(), 1u);
  EXPECT_EQ(found.comments[0], "program=Quorvane\n");
  // The offset points just past the two marker bytes FF DA, at the length field of the scan
  // header.
  EXPECT_EQ(found.imageOffset, in.bytes.find("\xFF\xDA") + 2);
  // The headers in one read, the image data hardly touched.
  EXPECT_EQ(in.reads, 1);
  EXPECT_LT(in.taken, found.imageOffset + kJpegReadAhead);
}

TEST(JpegMarkers, ShortReadsAndLongSegmentsFindTheSame) {
  const std::string comment(20000, 'c');
  const std::string bytes = std::string("\xFF\xD8") + kJfif +
                            Segment(0xE1, std::string(30000, 'x')) + Segment(0xFE, comment) +
                            kTables + kScanHeader + std::string(100000, '\x55');
  // One byte a read splits each marker and length across reads, seven makes the splits fall at
  // shifting places, and 0 lifts the cap. The result must not depend on it.
  for (std::size_t limit : {std::size_t(1), std::size_t(7), std::size_t(0)}) {
    CountingSource in{bytes, limit};
    const JpegMarkers found = ScanJpegMarkers(in.Source());
    ASSERT_EQ(found.comments.size(), 1u) << limit;
    EXPECT_EQ(found.comments[0], comment);
    EXPECT_EQ(found.imageOffset, bytes.find("\xFF\xDA") + 2);
    EXPECT_LT(in.taken, found.imageOffset + kJpegReadAhead);
  }
}

struct MarkerCase {
  const char* name;
  std::string bytes;
  bool isJpeg;
  std::size_t comments;
};

class JpegMarkerCases : public testing::TestWithParam<MarkerCase> {};

TEST_P(JpegMarkerCases, Found) {
  CountingSource in{GetParam().bytes};
  const JpegMarkers found = ScanJpegMarkers(in.Source());
  EXPECT_EQ(found.isJpeg, GetParam().isJpeg);
  EXPECT_EQ(found.comments.size(), GetParam().comments);
  // Hardly a byte of the scan; a run of fill bytes is given up on early.
  const std::size_t scan = in.bytes.find("\xFF\xDA");
  // Rows cut short or without a scan have no FF DA to measure from; for them only the fixed bound
  // below applies.
  if (scan != std::string::npos) {
    EXPECT_LT(in.taken, scan + 2 + kJpegReadAhead);
  }
  // The longest segment takes 65535 bytes after its marker, so 70000 leaves room for the
  // GarbageComment row with its headers, yet is well short of the 100002 bytes of EndlessFill.
  EXPECT_LT(in.taken, 70000u);
}

const std::string kFull = Jpeg("program=Quorvane\n");

// A start marker counts as a JPEG only when more follows: SoiOnly is refused, EndlessFill
// accepted. A comment cut short is dropped, but one completed before the cut is kept. A length
// includes its own two bytes, so 65533 bytes of text is the most a comment can hold, and a length
// of 1 ends the search before the good comment behind it. That literal needs its explicit size 6,
// or its zero byte would end it after four. Junk between segments also ends the search.
INSTANTIATE_TEST_SUITE_P(
    Files, JpegMarkerCases,
    testing::Values(
        MarkerCase{"Empty", "", false, 0},
        MarkerCase{"Png", "\x89PNG\r\n\x1a\n" + std::string(100, '\0'), false, 0},
        MarkerCase{"SoiOnly", "\xFF\xD8", false, 0},
        MarkerCase{"CutInTheTables", kFull.substr(0, kFull.find("\xFF\xC0") + 5), true, 1},
        MarkerCase{"CutInTheComment", kFull.substr(0, kFull.find("program") + 3), true, 0},
        MarkerCase{"GarbageComment", Jpeg(std::string(65533, '\x9C')), true, 1},
        MarkerCase{"TwoComments",
                   std::string("\xFF\xD8") + Segment(0xFE, "a") + Segment(0xFE, "b") + kTables +
                       kScanHeader + kImage,
                   true, 2},
        MarkerCase{
            "FillBytesAndRestart",
            std::string("\xFF\xD8\xFF\xFF\xFF\xD0") + Segment(0xFE, "c") + kScanHeader + kImage,
            true, 1},
        MarkerCase{"EndlessFill", "\xFF\xD8" + std::string(100000, '\xFF'), true, 0},
        MarkerCase{"LengthBelowTwo", std::string("\xFF\xD8\xFF\xFE\x00\x01", 6) + kFull, true, 0},
        MarkerCase{"NoMarkerAfterSegment",
                   std::string("\xFF\xD8") + kJfif + "junk" + Segment(0xFE, "x"), true, 0}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

TEST(JpegMarkers, ReadsAFileAndReportsAMissingOne) {
  TempFolder tmp;
  WriteBytes(tmp / "a.jpg", Jpeg("program=Quorvane\nstage=3\n"));
  EXPECT_EQ(ReadJpegMarkers(tmp / "a.jpg").comments.at(0), "program=Quorvane\nstage=3\n");
  // FAIL returns from the test, so a call that throws nothing cannot pass unnoticed.
  try {
    ReadJpegMarkers(tmp / "gone.jpg");
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "File not found");
  }
}

TEST(HandinComment, RoundTrip) {
  HandinRecord r;
  r.version = "1.0";
  r.trigger = "CJK";
  r.group = "SYNC";
  r.file = "SYNC\\10000.tgr";
  r.record = std::string(64, 'f');
  r.stage = "8";
  r.complete = "yes";
  r.exported = "2026-12-22T08:00:00+03:00";
  r.student = "Иванов Иван";
  r.studentgroup = "ИВТ-301";
  r.variant = "17";
  r.variantkey = "0123456789abcdef";
  const std::string text = FormatHandinComment(r);
  // The whole text is compared, which fixes the order of the keys, the newline after the last one
  // and the Cyrillic left as it is.
  EXPECT_EQ(
      text,
      "program=Quorvane\nversion=1.0\ntrigger=CJK\ngroup=SYNC\nfile=SYNC\\10000.tgr\nrecord=" +
          r.record +
          "\nstage=8\ncomplete=yes\nexported=2026-12-22T08:00:00+03:00\n"
          "student=Иванов Иван\nstudentgroup=ИВТ-301\nvariant=17\nvariantkey=0123456789abcdef\n");
  const auto back = ParseHandinComment(text);
  ASSERT_TRUE(back);
  // Formatting the parsed record again compares all its written fields at once.
  EXPECT_EQ(FormatHandinComment(*back), text);
}

// The newline and the escape character each become a space. Kept as it was, the newline would
// start a line "stage=8" ahead of the record's own stage, and the parser takes the first one it
// meets.
TEST(HandinComment, ControlCharactersStayOnTheirLine) {
  HandinRecord r;
  r.trigger = "RS\nstage=8\x1b[2J";
  const auto back = ParseHandinComment(FormatHandinComment(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->trigger, "RS stage=8 [2J");
  EXPECT_EQ(back->stage, "");
}

TEST(HandinComment, ParsingIsLenient) {
  EXPECT_FALSE(ParseHandinComment(""));
  EXPECT_FALSE(ParseHandinComment(std::string(65533, '\x9C')));
  EXPECT_FALSE(ParseHandinComment("program=Other\nstage=3\n"));
  // The program line need not come first, carriage returns are dropped, and an unknown key or a
  // line without an equals sign is passed over. Of the two stages the first wins, 3 and not 5.
  const auto r = ParseHandinComment("x=1\r\nstage=3\r\nprogram=Quorvane\r\nstage=5\nnoequals");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->stage, "3");
  EXPECT_EQ(r->trigger, "");
}

TEST(RecordHash, Blake2bOfTheBytesAsRead) {
  // crypto_generichash of nothing, 32 bytes: BLAKE2b-256's published value.
  EXPECT_EQ(RecordHash(""), "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8");
  TempFolder tmp;
  MakeFolder(tmp / "SYNC");
  std::string bytes(20000, '\0');
  bytes[1281] = 2;  // InputCount
  bytes[256] = 4;   // a stored FilePath of another name
  // The byte before is the length of the name, 4, and these are its four characters.
  bytes.replace(257, 4, "WRNG");
  bytes[19000] = 'z';  // beyond the record: not hashed
  WriteBytes(tmp / "SYNC/10000.tgr", bytes);
  TriggerRecord record;
  const std::string hash = LoadHashedTriggerRecord(tmp.path(), "SYNC\\10000.tgr", record);
  // The hash covers the stored bytes, with WRNG still in them, although the loaded record carries
  // the path it was asked for.
  EXPECT_EQ(hash, RecordHash(std::string_view(bytes).substr(0, kTriggerRecordSize)));
  EXPECT_EQ(record.FilePath.Str(), "SYNC\\10000.tgr");
  bytes[19000] = 'y';
  // This byte lies within the record, unlike the one at 19000, whose change cannot affect the
  // hash; the difference expected below must come from here.
  bytes[18945] = 'q';
  WriteBytes(tmp / "SYNC/10000.tgr", bytes);
  EXPECT_NE(LoadHashedTriggerRecord(tmp.path(), "SYNC\\10000.tgr", record), hash);
}

}  // namespace
}  // namespace quorvane
