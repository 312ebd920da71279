// SPDX-License-Identifier: GPL-3.0-or-later
#include "read_elements.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "field_values.h"
#include "gzip_stream.h"
#include "json_elements.h"
#include "mpc_lines.h"

namespace elements {
namespace {

constexpr std::size_t kSampleBytes = 64 * 1024;          // text looked at to tell the format
constexpr std::size_t kLongestLine = 64 * 1024;          // bytes; a longer line is left out
constexpr std::size_t kHeaderLines = 100;                // lines in which a header may end
constexpr std::size_t kPieceBytes = 4 * 1024 * 1024;     // input handed on at a time
constexpr std::size_t kLargestDocument = std::size_t(3) << 30;  // bytes of JSON or CSV kept whole
constexpr std::size_t kLineBytesPerBody = 200;           // about one MPCORB line
constexpr std::size_t kNameBytesPerBody = 14;            // about "(123456) Abcdef"
constexpr std::size_t kSplitBytes = 16 * 1024 * 1024;    // lines in memory above this are read on two threads
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kNoElements = "enthält keine Bahnelemente";

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

bool IsHeaderRule(std::string_view line) {
  line = Trimmed(line);
  return line.size() >= 5 && line.find_first_not_of('-') == std::string_view::npos;
}

// Decoded text in, bodies out: tells the format from the first bytes, then reads the MPC's
// lines as they come, or keeps a JSON or CSV document whole until its end.
class TextReader {
 public:
  TextReader(ElementSet& set, ReadReport& report, std::uint64_t textBytesHint)
      : set_(set), report_(report), hint_(textBytesHint) {}

  bool ReadsLines() const { return mode_ == Mode::Lines && !report_.Refused(); }

  // Whether every line a header may hold has been read.
  bool PastHeader() const { return lineNumber_ > skipUpTo_; }
  std::uint64_t Lines() const { return lineNumber_; }  // read so far

  MpcLineFormat Format() const { return format_; }

  // Reads lines that follow those of a reader past its header, in the format it has told,
  // numbering them from 1.
  void ContinueAfter(MpcLineFormat format) {
    mode_ = Mode::Lines;
    format_ = format;
    set_.Reserve(std::size_t(hint_ / kLineBytesPerBody) + 16, std::size_t(hint_ / kLineBytesPerBody) * kNameBytesPerBody + 256);
  }

  void Take(std::string_view text) {
    if (report_.Refused()) return;
    switch (mode_) {
      case Mode::Sniffing:
        sample_.append(text);
        if (sample_.size() >= kSampleBytes) Decide();
        break;
      case Mode::Lines: TakeLines(text); break;
      case Mode::Json:
      case Mode::Csv:
        if (sample_.size() + text.size() > kLargestDocument) {
          report_.Refuse("ist zu groß, um es als Ganzes zu lesen");
          sample_ = std::string();
          return;
        }
        sample_.append(text);
        break;
    }
  }

  void Finish() {
    if (report_.Refused()) return;
    if (mode_ == Mode::Sniffing) Decide();
    if (report_.Refused()) return;
    switch (mode_) {
      case Mode::Sniffing: break;
      case Mode::Lines:
        if (!carry_.empty() || droppingLongLine_) Line(carry_);
        carry_.clear();
        break;
      case Mode::Json:
        sample_.reserve(sample_.size() + kJsonPadding);
        ReadJsonElements(sample_, set_, report_);
        break;
      case Mode::Csv: ReadSbdbCsv(sample_, set_, report_); break;
    }
    sample_ = std::string();
  }

 private:
  enum class Mode { Sniffing, Lines, Json, Csv };

  void Decide() {
    if (std::string_view(sample_).starts_with(kByteOrderMark)) sample_.erase(0, kByteOrderMark.size());
    const std::size_t first = sample_.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (sample_[first] == '{' || sample_[first] == '[')) {
      mode_ = Mode::Json;
      return;
    }
    const std::string_view firstLine = std::string_view(sample_).substr(0, sample_.find('\n'));
    if (LooksLikeSbdbCsv(WithoutLineEnd(firstLine))) {
      mode_ = Mode::Csv;
      return;
    }
    // MPC lines: a header (MPCORB.DAT's) ends with a rule of dashes; the format is that of
    // the first line after it that has the shape of one.
    std::string_view rest = sample_;
    std::size_t lineIndex = 0, headerEnd = 0;
    std::optional<std::size_t> firstBody;
    while (!rest.empty() && lineIndex < kHeaderLines * 10) {
      const std::size_t end = rest.find('\n');
      const bool whole = end != std::string_view::npos;
      const std::string_view line = WithoutLineEnd(rest.substr(0, end));
      rest = whole ? rest.substr(end + 1) : std::string_view();
      ++lineIndex;
      if (!whole && !finished_) break;  // the sample's last line may be cut
      if (lineIndex <= kHeaderLines && IsHeaderRule(line)) {
        headerEnd = lineIndex;
        firstBody.reset();
        continue;
      }
      if (!firstBody && !line.empty()) {
        if (const std::optional<MpcLineFormat> format = MpcLineFormatOf(line)) {
          format_ = *format;
          firstBody = lineIndex;
          if (lineIndex > kHeaderLines) break;
        }
      }
    }
    if (!firstBody) {
      report_.Refuse(kNoElements);
      return;
    }
    // Lines before the first body that no header rule closes are read, and reported.
    skipUpTo_ = headerEnd;
    mode_ = Mode::Lines;
    set_.Reserve(std::size_t(hint_ / kLineBytesPerBody) + 16, std::size_t(hint_ / kLineBytesPerBody) * kNameBytesPerBody + 256);
    std::string sample = std::move(sample_);
    sample_ = std::string();
    TakeLines(sample);
  }

  void TakeLines(std::string_view text) {
    if (!carry_.empty() || droppingLongLine_) {
      const std::size_t end = text.find('\n');
      if (end == std::string_view::npos) {
        Carry(text);
        return;
      }
      Carry(text.substr(0, end));
      Line(carry_);
      carry_.clear();
      droppingLongLine_ = false;
      text.remove_prefix(end + 1);
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
      const char* newline = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
      if (newline == nullptr) break;
      Line(std::string_view(p, std::size_t(newline - p)));
      p = newline + 1;
    }
    Carry(std::string_view(p, std::size_t(end - p)));
  }

  void Carry(std::string_view part) {
    if (droppingLongLine_) return;
    if (carry_.size() + part.size() > kLongestLine) {
      droppingLongLine_ = true;
      carry_.clear();
      return;
    }
    carry_.append(part);
  }

  void Line(std::string_view raw) {
    ++lineNumber_;
    if (droppingLongLine_ || raw.size() > kLongestLine) {
      report_.Read();
      report_.Skip(lineNumber_, "Zeile zu lang");
      return;
    }
    const std::string_view line = WithoutLineEnd(raw);
    if (line.empty() || lineNumber_ <= skipUpTo_) return;
    if (format_ == MpcLineFormat::MinorPlanet) {
      ReadMinorPlanetLine(line, lineNumber_, set_, report_, cache_);
    } else {
      ReadCometLine(line, lineNumber_, set_, report_);
    }
  }

 public:
  bool finished_ = false;  // set before Finish(): the sample holds the whole text

 private:
  ElementSet& set_;
  ReadReport& report_;
  std::uint64_t hint_;
  Mode mode_ = Mode::Sniffing;
  MpcLineFormat format_ = MpcLineFormat::MinorPlanet;
  std::string sample_;  // the first bytes, then a JSON or CSV document whole
  std::string carry_;   // a line begun in one piece and ended in the next
  bool droppingLongLine_ = false;
  std::uint64_t lineNumber_ = 0;
  std::uint64_t skipUpTo_ = 0;
  MpcLineCache cache_;
};

// Raw bytes in, pieces of text on to the reader, through gzip where the bytes start as gzip.
class Pipeline {
 public:
  Pipeline(ReadResult& result, const ReadOptions& options, std::uint64_t totalBytes, std::uint64_t textBytesHint)
      : result_(result), options_(options), total_(totalBytes),
        reader_(result.set, result.report, textBytesHint) {
    result_.report.onEveryProblem = options.onEveryProblem;
  }

  // false once nothing more is wanted: cancelled, or the gzip stream is damaged.
  bool Feed(std::span<const unsigned char> bytes) {
    if (Cancelled()) return false;
    if (!decided_) {
      gzip_ = StartsAsGzip(bytes);
      decided_ = true;
      if (gzip_) decoder_.emplace();
    }
    if (gzip_) {
      if (!decoder_->Feed(bytes, [this](std::string_view text) { reader_.Take(text); })) {
        result_.report.Refuse(decoder_->Error());
        return false;
      }
    } else {
      reader_.Take(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    done_ += bytes.size();
    if (options_.progress) {
      options_.progress(done_ + (alsoDone_ ? alsoDone_->load(std::memory_order_relaxed) : 0), total_);
    }
    return !result_.report.Refused();
  }

  // The text reader, for a second half read beside this one.
  const TextReader& Reader() const { return reader_; }
  bool ReadsPlainLines() const { return decided_ && !gzip_ && reader_.ReadsLines() && reader_.PastHeader(); }
  void CountAlso(const std::atomic<std::uint64_t>* bytesDone) { alsoDone_ = bytesDone; }

  void Finish() {
    ReadReport& report = result_.report;
    if (Cancelled()) {
      result_.cancelled = true;
      result_.set = ElementSet();
      return;
    }
    if (!report.Refused() && gzip_ && !decoder_->EndedWhole()) {
      report.Refuse("der gzip-Strom ist abgeschnitten");
    }
    if (!report.Refused()) {
      reader_.finished_ = true;
      reader_.Finish();
    }
    if (Cancelled()) {
      result_.cancelled = true;
      result_.set = ElementSet();
      return;
    }
    if (!report.Refused() && result_.set.empty()) report.Refuse(kNoElements);
    if (report.Refused()) {
      result_.set = ElementSet();  // what was read cannot be known to be complete
      return;
    }
    if (result_.set.MemoryBytes() > result_.set.size() * 90 + 4096) result_.set.ShrinkToFit();
  }

 private:
  bool Cancelled() const { return options_.cancel != nullptr && options_.cancel->load(std::memory_order_relaxed); }

  ReadResult& result_;
  const std::atomic<std::uint64_t>* alsoDone_ = nullptr;  // input bytes a second half has read
  const ReadOptions& options_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  TextReader reader_;
  bool decided_ = false;
  bool gzip_ = false;
  std::optional<GzipDecoder> decoder_;
};

// gzip's trailer ends with the text's length modulo 2^32: a good guess for what to reserve.
std::uint64_t TextBytesHint(std::span<const unsigned char> start, std::span<const unsigned char> last4,
                            std::uint64_t totalBytes) {
  if (!StartsAsGzip(start) || last4.size() != 4) return totalBytes;
  return std::uint64_t(last4[0]) | std::uint64_t(last4[1]) << 8 | std::uint64_t(last4[2]) << 16 |
         std::uint64_t(last4[3]) << 24;
}

std::string SystemReason(int error) {
  switch (error) {
    case ENOENT: return "Datei oder Ordner nicht gefunden";
    case EACCES: return "Zugriff verweigert";
    case EISDIR: return "ist ein Ordner";
    case ELOOP: return "zu viele symbolische Verknüpfungen";
    case ENAMETOOLONG: return "Name zu lang";
    case EIO: return "Ein-/Ausgabefehler";
    default: return std::strerror(error);
  }
}

// The text after its first bytes, in runs of about a piece that end at line ends. The
// caller's thread reads them from the front into the result, a second thread from the back
// into a set of its own, until the two meet: a second thread that gets no core delays
// nothing. Each back run keeps where its bodies lie, its report numbered from its first line
// and renumbered when joined, and each problem for onEveryProblem until all before it
// have been handed over.
class BackRuns {
 public:
  BackRuns(std::span<const unsigned char> text, std::size_t start, MpcLineFormat format,
           const ReadOptions& options)
      : text_(text), format_(format), options_(options) {
    // Room for all of the text after start, should the front's thread get no core.
    const std::size_t bodies = (text.size() - start) / kLineBytesPerBody;
    set_.Reserve(bodies + 16, bodies * kNameBytesPerBody + 256);
    for (std::size_t at = start; at < text.size();) {
      starts_.push_back(at);
      const std::size_t nominal = std::min(at + kPieceBytes, text.size());
      const void* lineEnd = std::memchr(text.data() + nominal, '\n', text.size() - nominal);
      at = lineEnd == nullptr ? text.size() : std::size_t(static_cast<const unsigned char*>(lineEnd) - text.data()) + 1;
    }
    starts_.push_back(text.size());
    back_ = starts_.size() - 1;
    if (back_ >= 2) thread_ = std::thread([this] { ReadFromTheBack(); });
  }
  ~BackRuns() {
    if (thread_.joinable()) thread_.join();
  }

  // The next run from the front, empty once the two readers have met.
  std::span<const unsigned char> ClaimFront() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (front_ == back_) return {};
    ++front_;
    return text_.subspan(starts_[front_ - 1], starts_[front_] - starts_[front_ - 1]);
  }

  // Waits for the back runs, then adds what they read to the front's result, whose reader
  // read linesBefore lines.
  void JoinInto(ReadResult& result, std::uint64_t linesBefore) {
    if (thread_.joinable()) thread_.join();
    AppendBodies(result.set);
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {  // claimed last to first
      result.report.TakeLater((*run)->report, linesBefore);
      if (options_.onEveryProblem) {
        for (const Problem& problem : (*run)->heldBack) options_.onEveryProblem(ReadReport::Later(problem, linesBefore));
      }
      linesBefore += (*run)->reader.Lines();
    }
    runs_.clear();
    set_ = ElementSet();
  }

  const std::atomic<std::uint64_t>& BytesDone() const { return bytesDone_; }

 private:
  // One run's lines, its bodies kept in the back thread's one set.
  struct Run {
    explicit Run(ElementSet& set) : reader(set, report, 0), firstBody(set.size()) {}
    ReadReport report;
    TextReader reader;
    std::vector<Problem> heldBack;
    std::size_t firstBody, bodies = 0;
  };

  // The back runs' bodies after the set's, claimed last to first, half of the columns on a
  // second thread: the copy into fresh pages waits for both readers, so both cores share it.
  void AppendBodies(ElementSet& to) const {
    const auto append = [this, &to](ElementSet::ColumnHalf half) {
      for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) to.Append(set_, (*run)->firstBody, (*run)->bodies, half);
    };
    if (runs_.empty()) return;
    std::exception_ptr helperFailed;
    std::thread helper([&] {
      try {
        append(ElementSet::ColumnHalf::Elements);
      } catch (...) {
        helperFailed = std::current_exception();
      }
    });
    try {
      append(ElementSet::ColumnHalf::Rest);
    } catch (...) {
      helper.join();
      throw;
    }
    helper.join();
    if (helperFailed) std::rethrow_exception(helperFailed);
  }

  void ReadFromTheBack() {
    for (;;) {
      if (options_.cancel != nullptr && options_.cancel->load(std::memory_order_relaxed)) return;
      std::size_t begin, end;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (back_ <= std::max<std::size_t>(front_, 1)) return;  // run 0 may begin inside a line: the front's
        --back_;
        begin = starts_[back_], end = starts_[back_ + 1];
      }
      Run& run = *runs_.emplace_back(std::make_unique<Run>(set_));
      if (options_.onEveryProblem) {
        run.report.onEveryProblem = [&run](const Problem& problem) { run.heldBack.push_back(problem); };
      }
      run.reader.ContinueAfter(format_);
      run.reader.Take(std::string_view(reinterpret_cast<const char*>(text_.data()) + begin, end - begin));
      run.reader.finished_ = true;
      run.reader.Finish();
      run.bodies = set_.size() - run.firstBody;
      bytesDone_.fetch_add(end - begin, std::memory_order_relaxed);
    }
  }

  std::span<const unsigned char> text_;
  MpcLineFormat format_;
  const ReadOptions& options_;
  std::vector<std::size_t> starts_;  // run k is [starts_[k], starts_[k + 1])
  std::mutex mutex_;
  std::size_t front_ = 0, back_ = 0;  // the runs front_ .. back_ - 1 are not yet claimed
  ElementSet set_;                          // the bodies of all back runs, the last run's first
  std::vector<std::unique_ptr<Run>> runs_;  // the back thread's, from the last run back
  std::atomic<std::uint64_t> bytesDone_ = 0;
  std::thread thread_;
};

}  // namespace

ReadResult ReadElements(std::span<const unsigned char> bytes, const ReadOptions& options) {
  ReadResult result;
  const std::uint64_t hint =
      TextBytesHint(bytes.first(std::min<std::size_t>(2, bytes.size())),
                    bytes.size() >= 4 ? bytes.last(4) : std::span<const unsigned char>(), bytes.size());
  Pipeline pipeline(result, options, bytes.size(), std::min<std::uint64_t>(hint, std::uint64_t(bytes.size()) * 20));
  // Enough to tell the format and read past any header before the text is shared out.
  constexpr std::size_t kFirstBytes = 2 * kSampleBytes;
  std::size_t at = std::min(kFirstBytes, bytes.size());
  if (pipeline.Feed(bytes.first(at))) {
    // Plain MPC lines, many of them: read from both ends on two threads.
    if (pipeline.ReadsPlainLines() && bytes.size() - at >= kSplitBytes && std::thread::hardware_concurrency() > 1) {
      BackRuns back(bytes, at, pipeline.Reader().Format(), options);
      pipeline.CountAlso(&back.BytesDone());
      for (std::span<const unsigned char> run; !(run = back.ClaimFront()).empty();) {
        if (!pipeline.Feed(run)) break;
      }
      back.JoinInto(result, pipeline.Reader().Lines());
      pipeline.CountAlso(nullptr);
    } else {
      for (; at < bytes.size(); at += kPieceBytes) {
        if (!pipeline.Feed(bytes.subspan(at, std::min(kPieceBytes, bytes.size() - at)))) break;
      }
    }
  }
  pipeline.Finish();
  return result;
}

ReadResult ReadElementFile(const std::string& path, const ReadOptions& options) {
  ReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.report.Refuse("kann nicht geöffnet werden: " + SystemReason(errno));
    return result;
  }
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    result.report.Refuse("kann nicht gelesen werden: " + SystemReason(EISDIR));
    return result;
  }
  const std::uint64_t total = status.st_size > 0 ? std::uint64_t(status.st_size) : 0;
  unsigned char start[2] = {}, last4[4] = {};
  std::uint64_t hint = total;
  if (total >= 6 && ::pread(fd, start, 2, 0) == 2 && ::pread(fd, last4, 4, off_t(total - 4)) == 4) {
    hint = std::min<std::uint64_t>(TextBytesHint(start, last4, total), total * 20);
  }
  Pipeline pipeline(result, options, total, hint);
  std::vector<unsigned char> buffer(kPieceBytes);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      result.report.Refuse("kann nicht gelesen werden: " + SystemReason(errno));
      break;
    }
    if (got == 0) break;
    if (!pipeline.Feed(std::span(buffer.data(), std::size_t(got)))) break;
  }
  ::close(fd);
  pipeline.Finish();
  return result;
}

}  // namespace elements
