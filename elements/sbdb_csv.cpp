// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV of JPL's SBDB query tool: RFC 4180 rows read in place, a quoted field with
// doubled quotes unescaped into one buffer that every row reuses.
#include <cstring>
#include <vector>

#include "field_values.h"
#include "json_elements.h"

namespace elements {
namespace {

// The names LooksLikeSbdbCsv counts: the fields of an element query.
constexpr std::string_view kElementNames[] = {"e",  "q",  "a",  "i",     "om",
                                              "w",  "tp", "ma", "epoch", "full_name"};

// One field of a row: in the text, or in the row's buffer where quotes were doubled.
struct FieldSpan {
  std::size_t begin = 0;
  std::size_t length = 0;
  bool unescaped = false;
};

enum class RowFault { None, OpenQuote, TextAfterQuote };

class CsvRows {
 public:
  explicit CsvRows(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") position_ = 3;
  }

  bool AtEnd() const { return position_ >= text_.size(); }
  std::uint64_t Line() const { return line_; }  // of the row Next reads next, 1-based

  // Reads the next row's fields; the position then stands after its line end.
  RowFault Next() {
    fields_.clear();
    buffer_.clear();
    const std::size_t size = text_.size();
    std::size_t p = position_;
    for (;;) {
      FieldSpan field{p, 0, false};
      if (p < size && text_[p] == '"') {
        std::size_t start = ++p;
        const std::size_t bufferStart = buffer_.size();
        bool doubled = false;
        for (;;) {
          const std::size_t quote = text_.find('"', p);
          if (quote == std::string_view::npos) {
            position_ = size;
            return RowFault::OpenQuote;
          }
          line_ += CountLineFeeds(p, quote);
          if (quote + 1 < size && text_[quote + 1] == '"') {  // "" is one quote
            buffer_.append(text_, start, quote + 1 - start);
            p = start = quote + 2;
            doubled = true;
            continue;
          }
          if (doubled) {
            buffer_.append(text_, start, quote - start);
            field = {bufferStart, buffer_.size() - bufferStart, true};
          } else {
            field = {start, quote - start, false};
          }
          p = quote + 1;
          break;
        }
        if (p < size && text_[p] != ',' && text_[p] != '\n' && text_[p] != '\r') {
          position_ = SkipToLineEnd(p);
          return RowFault::TextAfterQuote;
        }
      } else {
        while (p < size && text_[p] != ',' && text_[p] != '\n' && text_[p] != '\r') ++p;
        field.length = p - field.begin;
      }
      fields_.push_back(field);
      if (p < size && text_[p] == ',') {
        ++p;
        continue;
      }
      position_ = AfterLineEnd(p);
      return RowFault::None;
    }
  }

  std::size_t Count() const { return fields_.size(); }
  std::string_view Field(std::size_t k) const {
    const FieldSpan& f = fields_[k];
    return (f.unescaped ? std::string_view(buffer_) : text_).substr(f.begin, f.length);
  }
  // A row with nothing but spaces on its line.
  bool Blank() const { return fields_.size() == 1 && Trimmed(Field(0)).empty(); }

 private:
  std::uint64_t CountLineFeeds(std::size_t from, std::size_t to) const {
    std::uint64_t n = 0;
    for (std::size_t k = from; k < to; ++k) n += text_[k] == '\n';
    return n;
  }
  std::size_t AfterLineEnd(std::size_t p) {
    if (p < text_.size() && text_[p] == '\r') ++p;
    if (p < text_.size() && text_[p] == '\n') ++p;
    ++line_;
    return p;
  }
  std::size_t SkipToLineEnd(std::size_t p) {
    while (p < text_.size() && text_[p] != '\n' && text_[p] != '\r') ++p;
    return AfterLineEnd(p);
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::uint64_t line_ = 1;
  std::vector<FieldSpan> fields_;
  std::string buffer_;
};

bool IsFieldName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          c == '_' || c == '.'))
      return false;
  return true;
}

}  // namespace

bool LooksLikeSbdbCsv(std::string_view firstLine) {
  if (firstLine.substr(0, 3) == "\xEF\xBB\xBF") firstLine.remove_prefix(3);
  firstLine = firstLine.substr(0, firstLine.find_first_of("\r\n"));
  int elementNames = 0, names = 0;
  while (true) {
    const std::size_t comma = firstLine.find(',');
    std::string_view name = Trimmed(firstLine.substr(0, comma));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
      name = name.substr(1, name.size() - 2);
    if (!IsFieldName(name)) return false;
    ++names;
    for (const std::string_view known : kElementNames) elementNames += name == known;
    if (comma == std::string_view::npos) break;
    firstLine.remove_prefix(comma + 1);
  }
  return names >= 2 && elementNames >= 2;
}

void ReadSbdbCsv(std::string_view text, ElementSet& set, ReadReport& report) {
  CsvRows rows(text);
  if (rows.AtEnd() || rows.Next() != RowFault::None) {
    report.Refuse("Die SBDB-Tabelle hat keine lesbare Kopfzeile");
    return;
  }
  std::vector<std::optional<SbdbField>> columns(rows.Count());
  std::array<bool, kSbdbFields> present{};
  for (std::size_t k = 0; k < rows.Count(); ++k) {
    columns[k] = SbdbFieldOf(rows.Field(k));
    if (columns[k]) present[std::size_t(*columns[k])] = true;
  }
  if (const std::string problem = SbdbHeadProblem(present); !problem.empty()) {
    report.Refuse("Die SBDB-Tabelle gibt keine Bahnen: " + problem);
    return;
  }
  while (!rows.AtEnd()) {
    const std::uint64_t line = rows.Line();
    const RowFault fault = rows.Next();
    if (fault == RowFault::None && rows.Blank()) continue;
    report.Read();
    if (fault == RowFault::OpenQuote) {
      report.Skip(line, "Anführungszeichen wird nicht geschlossen");
      return;
    }
    if (fault == RowFault::TextAfterQuote) {
      report.Skip(line, "Text nach dem schließenden Anführungszeichen");
      continue;
    }
    if (rows.Count() != columns.size()) {
      report.Skip(line, "hat " + std::to_string(rows.Count()) +
                            (rows.Count() == 1 ? " Feld" : " Felder") + ", der Kopf nennt " +
                            std::to_string(columns.size()));
      continue;
    }
    std::array<FieldValue, kSbdbFields> values{};
    for (std::size_t k = 0; k < columns.size(); ++k)
      if (columns[k]) values[std::size_t(*columns[k])] = {FieldValue::Form::Text, rows.Field(k)};
    Body body;
    if (const std::string reason = SbdbBodyOf(values, body); !reason.empty())
      report.Skip(line, reason);
    else
      set.Add(body);
  }
}

}  // namespace elements
