// quorvane-trigger handins --report: the page read back as a browser would
// read its tags, every hand-in a row, everything a file holds escaped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_test_util.h"

namespace quorvane {
namespace {

// Writes piles of JPEG hand-ins, runs the tool on them and reads back the HTML page it makes.
// Comment builds the record text that goes into a picture, Run starts the tool, and Read walks the
// page once, keeping a stack of open tags and collecting the table cells into a Page. Read stops
// at the first broken tag, so a test has to check Page::problem before it relies on the rows.
const std::string kTool = QUORVANE_TOOL_PATH;

// When Read gives up early, rows, svgs and tags hold just what came before the problem.
struct Page {
  std::vector<std::vector<std::string>> rows;  // the table body's cells, text unescaped
  int svgs = 0;
  std::vector<std::string> tags;  // every opening tag's name
  std::string problem;            // "" when the tags nest and every entity is known
};

// Turns the five known entities back into characters, so "&lt;b&gt;" becomes "<b>". Anything else
// after an "&" is dropped from the result and noted in problem, which is how a name written
// without escaping shows up.
std::string Unescaped(const std::string& text, std::string& problem) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '&') {
      out += text[k];
      continue;
    }
    const std::size_t end = text.find(';', k);
    // With no ";" ahead the entity is the bare "&", which matches nothing known and so is
    // reported.
    const std::string entity = text.substr(k, end == std::string::npos ? 1 : end - k + 1);
    const std::pair<const char*, char> known[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    bool found = false;
    for (const auto& [name, c] : known)
      if (entity == name) out += c, found = true;
    if (!found) problem = "unknown entity " + entity;
    // One less than the entity's length, because the loop's own ++k takes the last step.
    k += entity.size() - 1;
  }
  return out;
}

// Tags must nest; void and self-closed ones need no end. Text must hold no
// stray "<" or ">" (a name from a file would show as one).
Page Read(const std::string& html) {
  Page page;
  std::vector<std::string> open;
  std::string text;
  bool inBody = false, inCell = false;
  for (std::size_t k = 0; k < html.size();) {
    // Whole tags are jumped over below, so a ">" met here stands in text and was not escaped.
    if (html[k] == '>') {
      page.problem = "a stray > at " + std::to_string(k);
      return page;
    }
    if (html[k] != '<') {
      if (inCell) text += html[k];
      ++k;
      continue;
    }
    const std::size_t end = html.find('>', k);
    if (end == std::string::npos) {
      page.problem = "a tag without its end";
      return page;
    }
    std::string tag = html.substr(k + 1, end - k - 1);
    k = end + 1;
    // The doctype has no closing tag and must stay off the stack.
    if (tag.starts_with("!")) continue;
    if (tag.find('<') != std::string::npos) {
      page.problem = "a < inside a tag: " + tag;
      return page;
    }
    const bool closing = tag.starts_with("/");
    const bool selfClosed = tag.ends_with("/");
    std::string name = tag.substr(closing ? 1 : 0);
    // Cuts attributes and a closing slash away: "td class=x" gives "td" and "br/" gives "br". The
    // leading slash of an end tag is already gone, or the name would come out empty.
    name = name.substr(0, name.find_first_of(" /"));
    if (closing) {
      if (open.empty() || open.back() != name) {
        page.problem = "</" + name + "> closes " + (open.empty() ? "nothing" : open.back());
        return page;
      }
      open.pop_back();
      if (name == "tbody") inBody = false;
      if (name == "td") {
        inCell = false;
        // The cell joins the newest row, so this relies on td standing inside a tr of the tbody.
        // Unescaping waits until the cell ends, when the entities in it are complete.
        page.rows.back().push_back(Unescaped(text, page.problem));
      }
      continue;
    }
    page.tags.push_back(name);
    if (name == "svg") ++page.svgs;
    // These have no end tag; pushed on the stack, they would make the next end tag look misplaced.
    if (name == "meta" || selfClosed) continue;
    open.push_back(name);
    if (name == "tbody") inBody = true;
    // Rows outside the tbody open no entry, so the header line is not counted among the hand-ins.
    if (name == "tr" && inBody) page.rows.emplace_back();
    if (name == "td") inCell = true, text.clear();
  }
  if (!open.empty()) page.problem = "<" + open.back() + "> not closed";
  return page;
}

class ToolReport : public testing::Test {
 protected:
  datatest::TempFolder m_tmp;
  datatest::ChildRun Run(std::vector<std::string> arguments) {
    return datatest::RunProgram(kTool, std::move(arguments), m_tmp.path(), "", [this] {
      setenv("HOME", m_tmp.path().c_str(), 1);
      // POSIX counts this offset westwards, so UTC-3 means +03:00 and the exported time
      // 08:00:00+03:00 is shown with its hour unchanged.
      setenv("TZ", "UTC-3", 1);  // export times read three hours east
    });
  }
};

// The trigger goes in raw, so a test can put markup into it. The last argument is appended after
// the fixed lines and may hold any further "key=value" lines, the student's name included.
std::string Comment(const std::string& trigger, const std::string& stage,
                    const std::string& tally = "") {
  return "program=Quorvane\nversion=1.0\ntrigger=" + trigger +
         "\ngroup=ASYNC\nfile=ASYNC\\10000.tgr\nrecord=x\nstage=" + stage +
         "\ncomplete=no\nexported=2026-12-22T08:00:00+03:00\n" + tally;
}

TEST_F(ToolReport, EveryHandinARowEscapedAndTheChartsDrawn) {
  datatest::MakeFolder(m_tmp / "pile");
  const std::string pile = m_tmp / "pile";
  // The seconds add up to 60 + 61 + 5 = 126, shown as 2:06 in the row checked below.
  datatest::WriteBytes(pile + "/a.jpg",
                       datatest::Jpeg(Comment("<b>&\"RS'</b>", "3",
                                              "attempts=2 3 1 0 0 0 0\nerrors=4 5 0 0 0 0 0\n"
                                              "seconds=60 61 5 0 0 0 0\n")));
  datatest::WriteBytes(pile + "/b <&>.jpg", datatest::Jpeg(Comment("T", "8")));
  datatest::WriteBytes(pile + "/c.jpg", "not a picture: in a folder, only counted");
  datatest::WriteBytes(pile + "/d.jpg", datatest::Jpeg(Comment("JK", "example")));
  // Named hand-ins come first, by student, whatever their files are called.
  datatest::WriteBytes(pile + "/e.jpg", datatest::Jpeg(Comment("\xD0\x92"
                                                               "5",
                                                               "2",
                                                               "student=Яковлев <Я>\n"
                                                               "studentgroup=ИВТ-1\nvariant=5\n")));
  // The two bytes are the Cyrillic letter В in UTF-8. The literal is split after them because a
  // hex escape takes in every hex digit that follows, the 7 included.
  datatest::WriteBytes(pile + "/f.jpg", datatest::Jpeg(Comment("\xD0\x92"
                                                               "7",
                                                               "4",
                                                               "student=Аникин\n"
                                                               "studentgroup=ИВТ-2\nvariant=7\n")));
  datatest::WriteBytes(m_tmp / "zz.jpg", "not a picture, named: a row");
  const std::string report = m_tmp / "report.html";
  const datatest::ChildRun run = Run({"handins", pile, m_tmp / "zz.jpg", "--report", report});
  ASSERT_EQ(run.status, 0) << run.err;
  // Seven files were given but c.jpg, met in a folder and no JPEG, gets no row; zz.jpg is no JPEG
  // either but was named, so it counts.
  EXPECT_EQ(run.out, report + ": report of 6 hand-ins written\n");
  const std::string html = datatest::ReadBytes(report);

  const Page page = Read(html);
  ASSERT_EQ(page.problem, "") << html;
  ASSERT_EQ(page.rows.size(), 6u);
  // Student, group, file, trigger, variant, the trigger's group, stage, attempts,
  // errors, time, exported.
  EXPECT_EQ(page.rows[0][0], "Аникин");
  // Аникин stands before Яковлев although f.jpg follows e.jpg, so the order comes from the name
  // and not from the path. The hand-ins without a student follow in path order.
  EXPECT_EQ(page.rows[0][1], "ИВТ-2");
  EXPECT_EQ(page.rows[0][2], pile + "/f.jpg");
  EXPECT_EQ(page.rows[0][4], "7");
  EXPECT_EQ(page.rows[1][0], "Яковлев <Я>");
  EXPECT_EQ(page.rows[1][2], pile + "/e.jpg");
  EXPECT_EQ(page.rows[2], (std::vector<std::string>{"", "", pile + "/a.jpg", "<b>&\"RS'</b>", "",
                                                    "ASYNC", "3", "2 3 1 0 0 0 0", "4 5 0 0 0 0 0",
                                                    "2:06", "2026-12-22 08:00:00 +03:00"}));
  EXPECT_EQ(page.rows[3][2], pile + "/b <&>.jpg");
  EXPECT_EQ(page.rows[3][6], "8");
  EXPECT_EQ(page.rows[3][7], "");  // an older hand-in: no attempts
  EXPECT_EQ(page.rows[4][6], "example");
  EXPECT_EQ(page.rows[5][6], "not a JPEG");
  EXPECT_EQ(page.svgs, 2);
  // Self-contained: no script, nothing fetched, printed on A4, in Russian.
  for (const std::string& tag : page.tags) {
    EXPECT_NE(tag, "script");
    EXPECT_NE(tag, "link");
    EXPECT_NE(tag, "img");
  }
  // This also rules out a namespace address on the svg tags, which inline SVG in HTML does not
  // need.
  EXPECT_EQ(html.find("http"), std::string::npos);
  EXPECT_EQ(html.find("url("), std::string::npos);
  EXPECT_NE(html.find("size:A4"), std::string::npos);
  EXPECT_NE(html.find("<html lang=\"ru\">"), std::string::npos);
  EXPECT_NE(html.find("Попытки по этапам"), std::string::npos);
  EXPECT_NE(html.find("Сколько дошли до этапа"), std::string::npos);
}

TEST_F(ToolReport, TenThousandHandins) {
  datatest::MakeFolder(m_tmp / "many");
  const std::string jpeg =
      datatest::Jpeg(Comment("RS", "5", "attempts=1 2 3 4 5 0 0\nerrors=0 1 2 3 4 0 0\n"));
  for (int k = 0; k < 10000; ++k) {
    char name[32];
    // Five digits with leading zeros make the order by name the same as the order by number, so
    // the last row must be 09999.jpg.
    std::snprintf(name, sizeof name, "/%05d.jpg", k);
    datatest::WriteBytes(m_tmp / "many" + name, jpeg);
  }
  const std::string report = m_tmp / "many.html";
  const datatest::ChildRun run = Run({"handins", m_tmp / "many", "--report", report});
  ASSERT_EQ(run.status, 0) << run.err;
  const Page page = Read(datatest::ReadBytes(report));
  ASSERT_EQ(page.problem, "");
  ASSERT_EQ(page.rows.size(), 10000u);
  EXPECT_EQ(page.rows[9999][2], m_tmp / "many/09999.jpg");
}

}  // namespace
}  // namespace quorvane
