// SPDX-License-Identifier: GPL-3.0-or-later
#include "read_elements.h"

#include <gtest/gtest.h>

#include "gzip_for_tests.h"
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <vector>

namespace elements {
namespace {

// A line with each text starting at its 1-based column, as the MPC's column tables say.
std::string Columns(std::initializer_list<std::pair<int, std::string_view>> fields) {
  std::string line;
  for (const auto& [column, text] : fields) {
    if (line.size() < std::size_t(column - 1)) line.resize(std::size_t(column - 1), ' ');
    line.replace(std::size_t(column - 1), text.size(), text);
  }
  return line;
}

// Minor planets as MPCORB.DAT writes them (elements of late 2024, epoch K2555).
const std::string kCeres = Columns({{1, "00001"}, {9, " 3.34"}, {15, " 0.15"}, {21, "K2555"}, {27, "188.70269"},
                                    {38, " 73.27343"}, {49, " 80.25221"}, {60, " 10.58780"}, {71, "0.0794013"},
                                    {81, " 0.21424651"}, {93, "  2.7660512"}, {106, "0"}, {108, "E2024-V47"},
                                    {118, " 7330"}, {124, "125"}, {128, "1801-2024"}, {138, "0.80"}, {143, "M-v"},
                                    {147, "30k"}, {151, "MPCLINUX"}, {162, "4000"}, {167, "(1) Ceres"},
                                    {195, "20241101"}});
const std::string kEros = Columns({{1, "00433"}, {9, "10.38"}, {15, " 0.46"}, {21, "K2555"}, {27, "310.55432"},
                                   {38, "178.92975"}, {49, "304.27008"}, {60, " 10.82847"}, {71, "0.2228359"},
                                   {81, " 0.55984490"}, {93, "  1.4579206"}, {106, "0"}, {108, "E2024-V47"},
                                   {118, "10180"}, {124, " 60"}, {128, "1893-2024"}, {138, "0.29"}, {143, "M-v"},
                                   {147, "3Ek"}, {151, "MPCLINUX"}, {162, "4804"}, {167, "(433) Eros"},
                                   {195, "20241103"}});
// Eros with its eccentricity left blank.
const std::string kNoEccentricity = Columns({{1, "00434"}, {9, "12.42"}, {15, " 0.15"}, {21, "K2555"},
                                             {27, "102.87760"}, {38, "188.80140"}, {49, "272.81040"},
                                             {60, " 22.58800"}, {81, " 0.31640000"}, {93, "  2.1966000"},
                                             {167, "(434) Hungaria"}});

const std::string kHeader =
    "MINOR PLANET CENTER ORBIT DATABASE (MPCORB)\n"
    "\n"
    "This file contains published orbital elements for all numbered and unnumbered\n"
    "multi-opposition minor planets for which it is possible to produce reasonably\n"
    "determinate orbits.\n"
    "\n"
    "Des'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n           a        Reference #Obs #Opp    Arc    rms  Perturbers   Computer\n"
    "----------------------------------------------------------------------------------------------------------------------------------------------------------------------\n";

std::span<const unsigned char> BytesOf(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}


std::vector<std::string> NamesOf(const ElementSet& set) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < set.size(); ++i) names.emplace_back(set.Name(i));
  return names;
}

const std::string kMpcorb = kHeader + "\n" + kCeres + "\n" + kNoEccentricity + "\n\n" + kEros + "\n";
const std::vector<std::string> kMpcorbNames = {"(1) Ceres", "(433) Eros"};

TEST(ReadElements, ReadsMpcorbPastItsHeaderAndBlankLinesAndReportsTheBadLine) {
  const ReadResult result = ReadElements(BytesOf(kMpcorb));
  ASSERT_FALSE(result.report.Refused()) << result.report.Refusal();
  EXPECT_EQ(NamesOf(result.set), kMpcorbNames);
  EXPECT_EQ(result.report.Records(), 3u);
  EXPECT_EQ(result.report.Skipped(), 1u);
  ASSERT_EQ(result.report.FirstProblems().size(), 1u);
  EXPECT_EQ(result.report.FirstProblems()[0].number, 11u);
  EXPECT_TRUE(result.report.FirstProblems()[0].text.starts_with("Zeile 11: ")) << result.report.FirstProblems()[0].text;
  EXPECT_NEAR(result.set.Conic(0).perihelionDistanceAu, 2.7660512 * (1 - 0.0794013), 1e-12);
}

// The same bodies whatever the line ends, a byte-order mark, trailing spaces, a missing
// last line end, or gzip around the text.
TEST(ReadElements, ReadsEveryWritingOfTheSameTextAlike) {
  auto crlf = [](std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) text.insert(at, "\r");
    return text;
  };
  auto trailingSpaces = [](std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 4)) text.insert(at, "   ");
    return text;
  };
  std::string twoMembers = GzipOf(kMpcorb.substr(0, 1000));
  twoMembers += GzipOf(kMpcorb.substr(1000));
  struct Row {
    const char* name;
    std::string bytes;
  } const rows[] = {
      {"LF", kMpcorb},
      {"CRLF", crlf(kMpcorb)},
      {"byte-order mark", "\xEF\xBB\xBF" + kMpcorb},
      {"trailing spaces", trailingSpaces(kMpcorb)},
      {"no last line end", kMpcorb.substr(0, kMpcorb.size() - 1)},
      {"no header", kCeres + "\n" + kEros},
      {"gzip", GzipOf(kMpcorb)},
      {"gzip of CRLF with a byte-order mark", GzipOf("\xEF\xBB\xBF" + crlf(kMpcorb))},
      {"gzip in two members", twoMembers},
      {"gzip padded with zero bytes", GzipOf(kMpcorb) + std::string(16, '\0')},
  };
  for (const Row& row : rows) {
    const ReadResult result = ReadElements(BytesOf(row.bytes));
    EXPECT_FALSE(result.report.Refused()) << row.name << ": " << result.report.Refusal();
    EXPECT_EQ(NamesOf(result.set), kMpcorbNames) << row.name;
    if (result.set.size() == 2) {
      EXPECT_EQ(result.set.Conic(1).eccentricity, 0.2228359) << row.name;
      EXPECT_EQ(result.set.AbsoluteMagnitude(1), 10.38f) << row.name;
    }
  }
}

// What was decoded from a cut or damaged stream cannot be known to be complete: nothing is kept.
TEST(ReadElements, RefusesACutOrDamagedGzipStreamWhole) {
  const std::string whole = GzipOf(kMpcorb);
  std::string flipped = whole;
  flipped[whole.size() / 2] = char(flipped[whole.size() / 2] ^ 0x55);
  std::string badLength = whole;
  badLength[whole.size() - 1] = char(badLength[whole.size() - 1] ^ 1);
  struct Row {
    const char* name;
    std::string bytes;
  } const rows[] = {
      {"only the magic", whole.substr(0, 2)},
      {"cut in the header", whole.substr(0, 7)},
      {"cut in the data", whole.substr(0, whole.size() / 2)},
      {"cut before the trailer", whole.substr(0, whole.size() - 8)},
      {"cut in the trailer", whole.substr(0, whole.size() - 1)},
      {"a byte flipped in the data", flipped},
      {"the length in the trailer wrong", badLength},
      {"another member cut short", whole + whole.substr(0, 30)},
      {"garbage after the member", whole + "garbage"},
  };
  for (const Row& row : rows) {
    const ReadResult result = ReadElements(BytesOf(row.bytes));
    EXPECT_TRUE(result.report.Refused()) << row.name;
    EXPECT_TRUE(result.set.empty()) << row.name;
    EXPECT_TRUE(result.report.Refusal().find("gzip") != std::string::npos) << row.name << ": " << result.report.Refusal();
  }
}

TEST(ReadElements, SaysOnceThatAFileHoldsNoElements) {
  std::string binary(5000, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = char((i * 2654435761u) >> 13);
  struct Row {
    const char* name;
    std::string bytes;
  } const rows[] = {
      {"empty", ""},
      {"blank lines", "\n\n  \r\n\n"},
      {"binary", binary},
      {"prose", "Dies ist keine Datei mit Bahnelementen.\nNur Text.\n"},
      {"only MPCORB's header", kHeader},
      {"gzip of nothing", GzipOf("")},
  };
  for (const Row& row : rows) {
    const ReadResult result = ReadElements(BytesOf(row.bytes));
    EXPECT_EQ(result.report.Refusal(), "enthält keine Bahnelemente") << row.name;
    EXPECT_TRUE(result.set.empty()) << row.name;
  }
}

// Over 4 MiB, so that lines cross the pieces the text is read in; one line of 100 000 bytes
// among them is left out as too long.
TEST(ReadElements, ReadsLinesAcrossPiecesAndLeavesOutOneTooLong) {
  std::string text;
  constexpr int kLines = 25000;
  for (int i = 0; i < kLines; ++i) {
    text += i % 2 ? kEros : kCeres;
    text += i == 12345 ? "\n" + std::string(100000, 'x') + "\n" : "\n";
  }
  for (const std::string& bytes : {text, GzipOf(text)}) {
    const ReadResult result = ReadElements(BytesOf(bytes));
    ASSERT_EQ(result.set.size(), std::size_t(kLines));
    EXPECT_EQ(result.set.Name(kLines - 1), "(433) Eros");
    ASSERT_EQ(result.report.Skipped(), 1u);
    EXPECT_EQ(result.report.FirstProblems()[0].text, "Zeile 12347: Zeile zu lang");
    EXPECT_LT(result.set.MemoryBytes(), result.set.size() * 100);
  }
}

// Over 20 MiB of plain lines are read from both ends on two threads: the set, the report
// and every problem in its order come out as from one thread (the gzip is read on one).
// Bad lines lie on both sides of the middle, more of them after it than the report keeps;
// a line too long holds the middle byte.
TEST(ReadElements, ReadsFromBothEndsAsFromOne) {
  constexpr int kLines = 110000;
  std::string text = kHeader;
  for (int i = 0; i < kLines; ++i) {
    const bool bad = i == 7 || i == 30000 || i == 54000 || (i >= 80000 && i % 1000 == 0);
    text += bad ? kNoEccentricity : i % 2 ? kEros : kCeres;
    text += "\n";
  }
  text += kCeres;  // no line end after the last
  // The halves split at a line end near the middle of what follows the first 4 MiB.
  const std::string tooLong = std::string(std::size_t(100000), 'x') + "\n";
  const std::size_t middle = ((std::size_t(4) << 20) + text.size() + tooLong.size()) / 2;
  const std::size_t longLineAt = text.rfind('\n', middle - tooLong.size() / 2) + 1;
  text.insert(longLineAt, tooLong);
  const std::uint64_t longLineNumber = std::uint64_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(longLineAt), '\n')) + 1;
  const std::string gzip = GzipOf(text);
  std::vector<Problem> everyPlain, everyGzip;
  ReadOptions plainOptions, gzipOptions;
  plainOptions.onEveryProblem = [&](const Problem& p) { everyPlain.push_back(p); };
  gzipOptions.onEveryProblem = [&](const Problem& p) { everyGzip.push_back(p); };
  const ReadResult plain = ReadElements(BytesOf(text), plainOptions);
  const ReadResult one = ReadElements(BytesOf(gzip), gzipOptions);

  ASSERT_EQ(plain.set.size(), one.set.size());
  EXPECT_EQ(one.set.size(), std::size_t(kLines - 33 + 1));
  for (std::size_t i = 0; i < one.set.size(); ++i) {
    const Body a = plain.set.At(i), b = one.set.At(i);
    ASSERT_EQ(a.name, b.name) << i;
    ASSERT_EQ(a.conic.perihelionDistanceAu, b.conic.perihelionDistanceAu) << i;
    ASSERT_EQ(a.conic.perihelionJd, b.conic.perihelionJd) << i;
    ASSERT_EQ(a.conic.perihelionArgumentDegrees, b.conic.perihelionArgumentDegrees) << i;
    ASSERT_EQ(a.epochJd, b.epochJd) << i;
    ASSERT_EQ(a.absoluteMagnitude, b.absoluteMagnitude) << i;
  }
  EXPECT_EQ(plain.report.Records(), one.report.Records());
  EXPECT_EQ(plain.report.Skipped(), one.report.Skipped());
  EXPECT_EQ(one.report.Skipped(), 34u);
  const auto texts = [](const std::vector<Problem>& problems) {
    std::vector<std::string> all;
    for (const Problem& p : problems) all.push_back(std::to_string(p.number) + " " + p.text);
    return all;
  };
  EXPECT_EQ(texts(plain.report.FirstProblems()), texts(one.report.FirstProblems()));
  EXPECT_EQ(texts(everyPlain), texts(everyGzip));
  ASSERT_EQ(everyPlain.size(), 34u);
  EXPECT_EQ(everyPlain[3].text, "Zeile " + std::to_string(longLineNumber) + ": Zeile zu lang");
  EXPECT_EQ(everyPlain.back().text, "Zeile " + std::to_string(8 + 109000 + 1 + 1) + ": Exzentrizität fehlt");
  EXPECT_LT(plain.set.MemoryBytes(), plain.set.size() * 100);

  std::atomic<bool> cancel = false;
  ReadOptions cancelling;
  cancelling.cancel = &cancel;
  cancelling.progress = [&](std::uint64_t, std::uint64_t) { cancel = true; };
  const ReadResult cancelled = ReadElements(BytesOf(text), cancelling);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(cancelled.set.empty());
}

class ElementFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("velmoran-elements-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::filesystem::path folder_;
};

TEST_F(ElementFiles, ReadAsTheirBytesWithProgressWhateverTheirNames) {
  const std::string gzip = GzipOf(kMpcorb);
  for (const auto& [name, bytes] : {std::pair{"MPCORB.DAT", kMpcorb}, std::pair{"elements.json", gzip},
                                   std::pair{"ohne-endung", gzip}}) {
    std::uint64_t lastDone = 0, lastTotal = 0;
    ReadOptions options;
    options.progress = [&](std::uint64_t done, std::uint64_t total) { lastDone = done, lastTotal = total; };
    const ReadResult result = ReadElementFile(Write(name, bytes), options);
    EXPECT_EQ(NamesOf(result.set), kMpcorbNames) << name;
    EXPECT_EQ(lastDone, bytes.size()) << name;
    EXPECT_EQ(lastTotal, bytes.size()) << name;
  }
}

TEST_F(ElementFiles, ThatCannotBeReadNameTheSystemsReason) {
  EXPECT_EQ(ReadElementFile((folder_ / "fehlt.dat").string()).report.Refusal(),
            "kann nicht geöffnet werden: Datei oder Ordner nicht gefunden");
  EXPECT_EQ(ReadElementFile(folder_.string()).report.Refusal(), "kann nicht gelesen werden: ist ein Ordner");
}

TEST_F(ElementFiles, CancelledLeaveNothing) {
  std::atomic<bool> cancel = false;
  ReadOptions options;
  options.cancel = &cancel;
  options.progress = [&](std::uint64_t, std::uint64_t) { cancel = true; };
  std::string text;
  for (int i = 0; i < 30000; ++i) text += kCeres + "\n";
  const ReadResult result = ReadElementFile(Write("gross.dat", text), options);
  EXPECT_TRUE(result.cancelled);
  EXPECT_TRUE(result.set.empty());
}

}  // namespace
}  // namespace elements
