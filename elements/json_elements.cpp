// SPDX-License-Identifier: GPL-3.0-or-later
// Element files in JSON. A small scanner walks the document's outer structure (strings,
// brackets, commas) once and hands each record, in place, to simdjson's on-demand parser.
#include "json_elements.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>
#include <vector>

#include "field_values.h"
#include "orbital/conic_motion.h"

namespace elements {
namespace {

namespace od = simdjson::ondemand;

constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();
constexpr long double kMjdZeroJd = 2400000.5L;  // d  Julian Day of MJD 0.0
constexpr std::size_t kQuotedBytes = 24;        // bytes of a bad value quoted in a reason
constexpr std::size_t kMaxDepth = simdjson::DEFAULT_MAX_DEPTH;  // nesting the scanner follows
constexpr std::size_t kFirstCapacity = 64 * 1024;               // bytes the parser starts with
static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);

// ---- Values and reasons -------------------------------------------------------------

std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedBytes) return "„" + std::string(text) + "“";
  std::size_t cut = kQuotedBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
  return "„" + std::string(text.substr(0, cut)) + "…“";
}

// The value as a number, NaN when none is given (null, absent, empty); false with the
// reason when it is something else.
bool ReadNumber(const FieldValue& value, std::string_view what, double& number,
                std::string& reason) {
  number = kNotGiven;
  if (value.form == FieldValue::Form::Other) {
    reason = std::string(what) + " ist keine Zahl";
    return false;
  }
  const std::string_view text = Trimmed(value.text);
  if (value.form == FieldValue::Form::None || text.empty()) return true;
  if (const auto n = NumberOf(text)) {
    number = *n;
    return true;
  }
  reason = std::string(what) + " " + Quoted(text) + " ist keine Zahl";
  return false;
}

// A year, month or day of month: a whole number ("1986", 1986 or 1986.0).
bool ReadWhole(const FieldValue& value, std::string_view what, std::optional<std::int64_t>& whole,
               std::string& reason) {
  constexpr double kLargest = 1e9;  // beyond any calendar the files use, and within int
  double number = kNotGiven;
  whole.reset();
  if (!ReadNumber(value, what, number, reason)) return false;
  if (std::isnan(number)) return true;
  if (number != std::trunc(number) || std::fabs(number) > kLargest) {
    reason = std::string(what) + " " + Quoted(Trimmed(value.text)) + " ist keine ganze Zahl";
    return false;
  }
  whole = std::int64_t(number);
  return true;
}

// The elements a record gives, NaN where it gives none.
struct ElementNumbers {
  double e = kNotGiven;             // eccentricity
  double q = kNotGiven;             // perihelion distance, AU
  double a = kNotGiven;             // semi-major axis, AU (negative for a hyperbola at JPL)
  double i = kNotGiven;             // inclination, degrees
  double node = kNotGiven;          // longitude of the ascending node, degrees
  double w = kNotGiven;             // argument of perihelion, degrees
  double perihelionJd = kNotGiven;  // T, Julian Day (TT)
  double meanAnomaly = kNotGiven;   // M at the epoch, degrees
  double epochJd = kNotGiven;       // epoch of M, Julian Day (TT)
};

// The conic, or why the numbers make none. q and T where T is given (q from a(1 − e)
// where only a is), a and M at the epoch otherwise (a from q/(1 − e) where only q is).
std::string ConicOf(const ElementNumbers& x, orbital::ConicElements& conic) {
  if (std::isnan(x.e)) return "Exzentrizität fehlt";
  if (std::isnan(x.i)) return "Neigung fehlt";
  if (std::isnan(x.node)) return "Länge des aufsteigenden Knotens fehlt";
  if (std::isnan(x.w)) return "Argument des Perihels fehlt";
  if (std::isnan(x.q) && std::isnan(x.a)) return "Periheldistanz fehlt";
  if (!std::isnan(x.perihelionJd)) {
    double q = x.q;
    if (std::isnan(q)) {
      q = double(x.a * (1.0L - x.e));
      if (!(q > 0))
        return "große Halbachse " + GermanNumber(x.a) + " AE passt nicht zur Exzentrizität " +
               GermanNumber(x.e);
    }
    conic = {q, x.e, x.i, x.node, x.w, x.perihelionJd};
  } else if (!std::isnan(x.meanAnomaly)) {
    const double a = !std::isnan(x.a) ? x.a : double(x.q / (1.0L - x.e));
    if (std::isnan(x.epochJd)) return "Epoche fehlt";
    if (!(x.e < 1))
      return "Exzentrizität " + GermanNumber(x.e) + " ist keine Ellipse, die mittlere Anomalie "
             "gibt kein Periheldatum";
    if (!(a > 0)) return "große Halbachse " + GermanNumber(a) + " AE ist nicht positiv";
    conic = orbital::ConicFromMeanAnomaly(a, x.e, x.i, x.node, x.w, x.meanAnomaly, x.epochJd);
  } else {
    return "Periheldatum fehlt";
  }
  return ConicProblem(conic);
}

// "1P/Halley", "C/2021 S4 (Tsuchinshan)", "73P-B/Schwassmann-Wachmann", "2I/Borisov":
// a number or none, a comet's letter, a fragment or none, then "/".
bool IsCometDesignation(std::string_view name) {
  std::size_t k = 0;
  while (k < name.size() && name[k] >= '0' && name[k] <= '9') ++k;
  if (k == name.size() || std::string_view("PCDXIA").find(name[k]) == std::string_view::npos)
    return false;
  ++k;
  if (k < name.size() && name[k] == '-') {
    ++k;
    while (k < name.size() && name[k] >= 'A' && name[k] <= 'Z') ++k;
  }
  return k < name.size() && name[k] == '/';
}

// ---- The SBDB's fields ----------------------------------------------------------------

struct SbdbName {
  std::string_view name;
  SbdbField field;
};
constexpr SbdbName kSbdbNames[] = {
    // name         field
    {"full_name", SbdbField::FullName},
    {"pdes", SbdbField::PrimaryDesignation},
    {"kind", SbdbField::Kind},
    {"e", SbdbField::E},
    {"q", SbdbField::Q},
    {"a", SbdbField::A},
    {"i", SbdbField::I},
    {"om", SbdbField::Om},
    {"w", SbdbField::W},
    {"tp", SbdbField::Tp},
    {"ma", SbdbField::Ma},
    {"epoch", SbdbField::Epoch},
    {"epoch_mjd", SbdbField::EpochMjd},
    {"epoch.mjd", SbdbField::EpochMjd},
    {"H", SbdbField::H},
    {"M1", SbdbField::M1},
};

// The numbers of an SBDB row: field, its German name, where it goes.
struct SbdbNumber {
  SbdbField field;
  const char* what;
  double ElementNumbers::*member;
};
constexpr SbdbNumber kSbdbNumbers[] = {
    {SbdbField::E, "Exzentrizität", &ElementNumbers::e},
    {SbdbField::Q, "Periheldistanz", &ElementNumbers::q},
    {SbdbField::A, "große Halbachse", &ElementNumbers::a},
    {SbdbField::I, "Neigung", &ElementNumbers::i},
    {SbdbField::Om, "Länge des aufsteigenden Knotens", &ElementNumbers::node},
    {SbdbField::W, "Argument des Perihels", &ElementNumbers::w},
    {SbdbField::Tp, "Periheldatum", &ElementNumbers::perihelionJd},
    {SbdbField::Ma, "mittlere Anomalie", &ElementNumbers::meanAnomaly},
    {SbdbField::Epoch, "Epoche", &ElementNumbers::epochJd},
};

bool Has(const std::array<bool, kSbdbFields>& present, SbdbField field) {
  return present[std::size_t(field)];
}
const FieldValue& Of(const std::array<FieldValue, kSbdbFields>& values, SbdbField field) {
  return values[std::size_t(field)];
}

// ---- The MPC's keys -------------------------------------------------------------------

enum class MpcKey : std::uint8_t {
  E, Q, A, I, Node, Peri, M, Epoch, Tp, H,
  Number, Name, PrincipalDesignation, DesignationAndName,
  PerihelionYear, PerihelionMonth, PerihelionDay, EpochYear, EpochMonth, EpochDay,
  Count
};
constexpr std::size_t kMpcKeys = std::size_t(MpcKey::Count);
using MpcValues = std::array<FieldValue, kMpcKeys>;

// key, what it holds, its German name for a reason
struct MpcName {
  std::string_view key;
  MpcKey role;
  const char* what;
};
constexpr MpcName kMpcNames[] = {
    {"e", MpcKey::E, "Exzentrizität"},
    {"Perihelion_dist", MpcKey::Q, "Periheldistanz"},
    {"a", MpcKey::A, "große Halbachse"},
    {"i", MpcKey::I, "Neigung"},
    {"Node", MpcKey::Node, "Länge des aufsteigenden Knotens"},
    {"Peri", MpcKey::Peri, "Argument des Perihels"},
    {"M", MpcKey::M, "mittlere Anomalie"},
    {"Epoch", MpcKey::Epoch, "Epoche"},
    {"Tp", MpcKey::Tp, "Periheldatum"},
    {"H", MpcKey::H, "absolute Helligkeit"},
    {"Number", MpcKey::Number, "Nummer"},
    {"Name", MpcKey::Name, "Name"},
    {"Principal_desig", MpcKey::PrincipalDesignation, "Bezeichnung"},
    {"Designation_and_name", MpcKey::DesignationAndName, "Bezeichnung"},
    {"Year_of_perihelion", MpcKey::PerihelionYear, "Jahr des Perihels"},
    {"Month_of_perihelion", MpcKey::PerihelionMonth, "Monat des Perihels"},
    {"Day_of_perihelion", MpcKey::PerihelionDay, "Tag des Perihels"},
    {"Epoch_year", MpcKey::EpochYear, "Jahr der Epoche"},
    {"Epoch_month", MpcKey::EpochMonth, "Monat der Epoche"},
    {"Epoch_day", MpcKey::EpochDay, "Tag der Epoche"},
};

const MpcName* MpcNameOf(std::string_view key) {
  for (const MpcName& name : kMpcNames)
    if (name.key == key) return &name;
  return nullptr;
}
const MpcName& MpcNameOf(MpcKey role) {
  for (const MpcName& name : kMpcNames)
    if (name.role == role) return name;
  return kMpcNames[0];
}
const FieldValue& Of(const MpcValues& values, MpcKey key) { return values[std::size_t(key)]; }
bool Given(const FieldValue& value) {
  return value.form == FieldValue::Form::Other || !Trimmed(value.text).empty();
}
bool ReadMpcNumber(const MpcValues& values, MpcKey key, double& number, std::string& reason) {
  return ReadNumber(Of(values, key), MpcNameOf(key).what, number, reason);
}

// A calendar day from three keys: NaN when none of them is given.
bool ReadMpcDay(const MpcValues& values, MpcKey yearKey, std::string_view what, double& jd,
                std::string& reason) {
  const MpcKey monthKey = MpcKey(std::size_t(yearKey) + 1), dayKey = MpcKey(std::size_t(yearKey) + 2);
  jd = kNotGiven;
  std::optional<std::int64_t> year, month;
  double day = kNotGiven;
  if (!ReadWhole(Of(values, yearKey), MpcNameOf(yearKey).what, year, reason) ||
      !ReadWhole(Of(values, monthKey), MpcNameOf(monthKey).what, month, reason) ||
      !ReadMpcNumber(values, dayKey, day, reason))
    return false;
  if (!year && !month && std::isnan(day)) return true;
  if (!year || !month || std::isnan(day)) {
    reason = std::string(what) + " ist unvollständig";
    return false;
  }
  const auto found = *month >= 1 && *month <= 12
                         ? JulianDayOfCalendarDay(*year, int(*month), day)
                         : std::nullopt;
  if (!found) {
    reason = std::string(what) + " gibt es nicht";
    return false;
  }
  jd = *found;
  return true;
}

// The body of an object of CometEls.json or mpcorb_extended.json, or why it gives none.
std::string MpcBodyOf(const MpcValues& values, Body& body, std::string& name) {
  std::string reason;
  ElementNumbers x;
  double h = kNotGiven;
  if (!ReadMpcNumber(values, MpcKey::E, x.e, reason) ||
      !ReadMpcNumber(values, MpcKey::Q, x.q, reason) ||
      !ReadMpcNumber(values, MpcKey::I, x.i, reason) ||
      !ReadMpcNumber(values, MpcKey::Node, x.node, reason) ||
      !ReadMpcNumber(values, MpcKey::Peri, x.w, reason) ||
      !ReadMpcNumber(values, MpcKey::H, h, reason))
    return reason;
  const bool comet = Given(Of(values, MpcKey::DesignationAndName)) ||
                     Given(Of(values, MpcKey::PerihelionYear));
  name.clear();
  if (comet) {
    if (!ReadMpcDay(values, MpcKey::PerihelionYear, "Periheldatum", x.perihelionJd, reason) ||
        !ReadMpcDay(values, MpcKey::EpochYear, "Epoche", x.epochJd, reason))
      return reason;
    name = Trimmed(Of(values, MpcKey::DesignationAndName).text);
  } else {
    if (!ReadMpcNumber(values, MpcKey::A, x.a, reason) ||
        !ReadMpcNumber(values, MpcKey::M, x.meanAnomaly, reason) ||
        !ReadMpcNumber(values, MpcKey::Epoch, x.epochJd, reason) ||
        !ReadMpcNumber(values, MpcKey::Tp, x.perihelionJd, reason))
      return reason;
    // The MPC's readable designation: "(433) Eros", "(3708) 1974 FV1", "2019 AB".
    const std::string_view number = Trimmed(Of(values, MpcKey::Number).text);
    const std::string_view given = Trimmed(Of(values, MpcKey::Name).text);
    const std::string_view designation = Trimmed(Of(values, MpcKey::PrincipalDesignation).text);
    if (!number.empty()) {
      const bool bare = number.find_first_not_of("0123456789") == std::string_view::npos;
      if (bare) name += '(';
      name += number;
      if (bare) name += ')';
      const std::string_view after = !given.empty() ? given : designation;
      if (!after.empty()) (name += ' ') += after;
    } else {
      name = !designation.empty() ? designation : given;
    }
  }
  if (name.empty()) return "Bezeichnung fehlt";
  reason = ConicOf(x, body.conic);
  if (!reason.empty()) return reason;
  body.name = name;
  body.kind = comet ? BodyKind::Comet : BodyKind::MinorPlanet;
  body.absoluteMagnitude = h;
  body.epochJd = x.epochJd;
  return {};
}

// ---- The scanner --------------------------------------------------------------------

// Where reading stopped and why.
struct Fault {
  enum class Kind : std::uint8_t { None, Syntax, Depth, Memory, Size };
  Kind kind = Kind::None;
  const char* at = nullptr;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDelimiter(char c) {
  return IsSpace(c) || c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '"';
}

// The document's structure: where strings, lists and objects end. Their content is left to
// simdjson, which reads each record.
class Scanner {
 public:
  explicit Scanner(const char* end) : end_(end) {}

  const char* SkipSpace(const char* p) const {
    while (p < end_ && IsSpace(*p)) ++p;
    return p;
  }
  bool At(const char* p, char c) const { return p < end_ && *p == c; }

  // After the string that opens at p, or nullptr.
  const char* StringEnd(const char* p) {
    for (++p; p < end_; ++p) {
      if (*p == '"') return p + 1;
      if (*p == '\\' && ++p == end_) break;
    }
    return Fail(Fault::Kind::Syntax, end_);
  }

  // After the value that starts at p, or nullptr.
  const char* ValueEnd(const char* p) {
    if (p >= end_) return Fail(Fault::Kind::Syntax, p);
    if (*p == '"') return StringEnd(p);
    if (*p != '{' && *p != '[') {
      const char* q = p;
      while (q < end_ && !IsDelimiter(*q)) ++q;
      return q == p ? Fail(Fault::Kind::Syntax, p) : q;
    }
    std::array<std::uint64_t, kMaxDepth / 64> braces{};  // bit set: that level opened with '{'
    std::size_t depth = 0;
    for (; p < end_; ++p) {
      const char c = *p;
      if (c == '"') {
        p = StringEnd(p);
        if (!p) return nullptr;
        --p;
      } else if (c == '{' || c == '[') {
        if (depth == kMaxDepth) return Fail(Fault::Kind::Depth, p);
        const std::uint64_t bit = std::uint64_t(1) << (depth % 64);
        braces[depth / 64] = c == '{' ? braces[depth / 64] | bit : braces[depth / 64] & ~bit;
        ++depth;
      } else if (c == '}' || c == ']') {
        if (depth == 0) return Fail(Fault::Kind::Syntax, p);
        --depth;
        const bool brace = (braces[depth / 64] >> (depth % 64)) & 1;
        if (brace != (c == '}')) return Fail(Fault::Kind::Syntax, p);
        if (depth == 0) return p + 1;
      }
    }
    return Fail(Fault::Kind::Syntax, end_);
  }

  const char* Fail(Fault::Kind kind, const char* at) {
    fault = {kind, at};
    return nullptr;
  }

  Fault fault;

 private:
  const char* end_;
};

// ---- The reader ---------------------------------------------------------------------

class JsonReader {
 public:
  JsonReader(const char* begin, std::size_t size, const char* readableEnd, ElementSet& set,
             ReadReport& report)
      : begin_(begin), end_(begin + size), readableEnd_(readableEnd), set_(set), report_(report),
        scan_(begin + size) {}

  void Read() {
    const char* p = begin_;
    if (end_ - p >= 3 && std::string_view(p, 3) == "\xEF\xBB\xBF") p += 3;
    p = scan_.SkipSpace(p);
    const char* after = nullptr;
    if (scan_.At(p, '[')) {
      after = ForEachElement(p, [this](const char* start, const char* stop) {
        return MpcRecord(start, stop);
      });
    } else if (scan_.At(p, '{')) {
      after = SbdbDocument(p);
    } else if (p == end_ || *p == ']' || *p == '}' || !scan_.ValueEnd(p)) {
      scan_.Fail(Fault::Kind::Syntax, p);
    } else {  // a string, number, true, false or null
      report_.Refuse("Die Datei ist weder eine SBDB-Abfrage noch eine MPC-Liste");
      return;
    }
    if (after) {
      after = scan_.SkipSpace(after);
      if (after == end_) return;
      scan_.Fail(Fault::Kind::Syntax, after);
    }
    RefuseForFault();
  }

 private:
  using Kind = Fault::Kind;

  void RefuseForFault() {
    const Fault& fault = scan_.fault;
    const std::string byte = " (Byte " + std::to_string(fault.at - begin_ + 1) + ")";
    switch (fault.kind) {
      case Kind::None: return;  // refused already, with its own reason
      case Kind::Syntax: report_.Refuse("Die Datei ist kein gültiges JSON" + byte); return;
      case Kind::Depth: report_.Refuse("Die Datei ist zu tief verschachtelt" + byte); return;
      case Kind::Memory: report_.Refuse("Für die Datei reicht der Speicher nicht"); return;
      case Kind::Size: report_.Refuse("Ein Eintrag der Datei ist größer als 4 GB" + byte); return;
    }
  }

  // Records simdjson's fault, at the place its iterator stopped where it knows one.
  bool Failed(simdjson::error_code error, const char* fallback, od::document* doc = nullptr) {
    const char* at = fallback;
    if (doc && doc->current_location().get(at) != simdjson::SUCCESS) at = fallback;
    const Kind kind = error == simdjson::MEMALLOC  ? Kind::Memory
                      : error == simdjson::CAPACITY ? Kind::Size
                      : error == simdjson::DEPTH_ERROR ? Kind::Depth
                                                       : Kind::Syntax;
    scan_.Fail(kind, at);
    return false;
  }

  // The value from start to stop as a document of its own, read where it lies.
  simdjson::error_code Open(const char* start, const char* stop, od::document& doc) {
    const std::size_t length = std::size_t(stop - start);
    if (length > parser_.capacity()) {
      std::size_t capacity = std::max({length, 2 * parser_.capacity(), kFirstCapacity});
      if (capacity > simdjson::SIMDJSON_MAXSIZE_BYTES) capacity = length;
      if (const auto error = parser_.allocate(capacity)) return error;
    }
    return parser_.iterate(start, length, std::size_t(readableEnd_ - start)).get(doc);
  }

  static simdjson::error_code ReadValue(od::value& value, FieldValue& out) {
    od::json_type type;
    if (const auto error = value.type().get(type)) return error;
    switch (type) {
      case od::json_type::string:
        out.form = FieldValue::Form::Text;
        return value.get_string().get(out.text);
      case od::json_type::number: {  // the token as written, read as text is read
        std::string_view token = value.raw_json_token();
        while (!token.empty() && IsSpace(token.back())) token.remove_suffix(1);
        out = {FieldValue::Form::Text, token};
        return simdjson::SUCCESS;
      }
      case od::json_type::null: {
        bool null = false;
        if (const auto error = value.is_null().get(null)) return error;
        out = {};
        return null ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
      }
      default:
        out = {FieldValue::Form::Other, {}};
        return simdjson::SUCCESS;
    }
  }

  // Calls onElement(start, stop) for each element of the list that opens at p; after the
  // list, or nullptr where reading stopped.
  template <class OnElement>
  const char* ForEachElement(const char* p, OnElement onElement) {
    p = scan_.SkipSpace(p + 1);
    if (scan_.At(p, ']')) return p + 1;
    for (;;) {
      const char* stop = scan_.ValueEnd(p);
      if (!stop || !onElement(p, stop)) return nullptr;
      p = scan_.SkipSpace(stop);
      if (scan_.At(p, ']')) return p + 1;
      if (!scan_.At(p, ',')) return scan_.Fail(Kind::Syntax, p);
      p = scan_.SkipSpace(p + 1);
    }
  }

  void Keep(const std::string& reason, const Body& body) {
    if (reason.empty())
      set_.Add(body);
    else
      report_.SkipRecord(record_, reason);
  }

  bool MpcRecord(const char* start, const char* stop) {
    ++record_;
    report_.Read();
    od::document doc;
    if (const auto error = Open(start, stop, doc)) return Failed(error, start);
    od::json_type type;
    if (const auto error = doc.type().get(type)) return Failed(error, start, &doc);
    if (type != od::json_type::object) {
      report_.SkipRecord(record_, "ist kein Objekt");
      return true;
    }
    od::object object;
    if (const auto error = doc.get_object().get(object)) return Failed(error, start, &doc);
    MpcValues values{};
    for (auto entry : object) {
      od::field field;
      std::string_view key;
      if (auto error = std::move(entry).get(field)) return Failed(error, start, &doc);
      if (auto error = field.unescaped_key().get(key)) return Failed(error, start, &doc);
      const MpcName* name = MpcNameOf(key);
      if (!name) continue;
      if (auto error = ReadValue(field.value(), values[std::size_t(name->role)]))
        return Failed(error, start, &doc);
    }
    Body body;
    Keep(MpcBodyOf(values, body, name_), body);
    return true;
  }

  // {"signature": ..., "count": ..., "fields": [...], "data": [[...], ...]} in any order.
  const char* SbdbDocument(const char* p) {
    const char* data = nullptr;  // "data" met before "fields"
    bool haveFields = false;
    p = scan_.SkipSpace(p + 1);
    if (scan_.At(p, '}')) {
      ++p;
    } else {
      for (;;) {
        if (!scan_.At(p, '"')) return scan_.Fail(Kind::Syntax, p);
        const char* keyEnd = scan_.StringEnd(p);
        if (!keyEnd) return nullptr;
        const std::string_view key(p + 1, std::size_t(keyEnd - p - 2));  // ours need no escapes
        p = scan_.SkipSpace(keyEnd);
        if (!scan_.At(p, ':')) return scan_.Fail(Kind::Syntax, p);
        p = scan_.SkipSpace(p + 1);
        const char* stop = nullptr;
        if (key == "fields") {
          stop = scan_.ValueEnd(p);
          if (!stop || !ReadFields(p, stop)) return nullptr;
          haveFields = true;
        } else if (key == "data" && scan_.At(p, '[') && haveFields) {
          stop = SbdbRows(p);
        } else {
          if (key == "data") data = p;
          stop = scan_.ValueEnd(p);
        }
        if (!stop) return nullptr;
        p = scan_.SkipSpace(stop);
        if (scan_.At(p, '}')) {
          ++p;
          break;
        }
        if (!scan_.At(p, ',')) return scan_.Fail(Kind::Syntax, p);
        p = scan_.SkipSpace(p + 1);
      }
    }
    if (!haveFields) {
      report_.Refuse("Die Datei ist weder eine SBDB-Abfrage noch eine MPC-Liste: ihr fehlen "
                     "die Felder („fields“)");
      return nullptr;
    }
    if (data && !SbdbRows(data)) return nullptr;
    return p;
  }

  const char* SbdbRows(const char* p) {
    if (!scan_.At(p, '[')) {
      report_.Refuse("Die SBDB-Abfrage hat keine Liste „data“");
      return nullptr;
    }
    return ForEachElement(p, [this](const char* start, const char* stop) {
      return SbdbRow(start, stop);
    });
  }

  // The names of "fields": which value of a row is which element.
  bool ReadFields(const char* start, const char* stop) {
    od::document doc;
    if (const auto error = Open(start, stop, doc)) return Failed(error, start);
    od::array names;
    if (doc.get_array().get(names) != simdjson::SUCCESS) {
      report_.Refuse("Die Felder der SBDB-Abfrage („fields“) sind keine Liste");
      return false;
    }
    std::array<bool, kSbdbFields> present{};
    columns_.clear();
    for (auto entry : names) {
      od::value value;
      if (auto error = std::move(entry).get(value)) return Failed(error, start, &doc);
      FieldValue name;
      if (auto error = ReadValue(value, name)) return Failed(error, start, &doc);
      const auto field = SbdbFieldOf(name.form == FieldValue::Form::Text ? name.text : "");
      columns_.push_back(field);
      if (field) present[std::size_t(*field)] = true;
    }
    const std::string problem = SbdbHeadProblem(present);
    if (!problem.empty()) {
      report_.Refuse("Die SBDB-Abfrage gibt keine Bahnen: " + problem);
      return false;
    }
    return true;
  }

  bool SbdbRow(const char* start, const char* stop) {
    ++record_;
    report_.Read();
    od::document doc;
    if (const auto error = Open(start, stop, doc)) return Failed(error, start);
    od::json_type type;
    if (const auto error = doc.type().get(type)) return Failed(error, start, &doc);
    if (type != od::json_type::array) {
      report_.SkipRecord(record_, "ist keine Liste von Werten");
      return true;
    }
    od::array row;
    if (const auto error = doc.get_array().get(row)) return Failed(error, start, &doc);
    std::array<FieldValue, kSbdbFields> values{};
    std::size_t count = 0;
    for (auto entry : row) {
      od::value value;
      if (auto error = std::move(entry).get(value)) return Failed(error, start, &doc);
      if (count < columns_.size() && columns_[count]) {
        if (auto error = ReadValue(value, values[std::size_t(*columns_[count])]))
          return Failed(error, start, &doc);
      }
      ++count;
    }
    if (count != columns_.size()) {
      report_.SkipRecord(record_, "hat " + std::to_string(count) +
                                      (count == 1 ? " Wert" : " Werte") + ", der Kopf nennt " +
                                      std::to_string(columns_.size()) + " Felder");
      return true;
    }
    Body body;
    Keep(SbdbBodyOf(values, body), body);
    return true;
  }

  const char* begin_;
  const char* end_;
  const char* readableEnd_;  // the padding simdjson may read ends here
  ElementSet& set_;
  ReadReport& report_;
  Scanner scan_;
  od::parser parser_;
  std::vector<std::optional<SbdbField>> columns_;  // of the SBDB's rows, by position
  std::string name_;                                // the name being built, reused
  std::uint64_t record_ = 0;
};

}  // namespace

std::optional<SbdbField> SbdbFieldOf(std::string_view name) {
  name = Trimmed(name);
  for (const SbdbName& known : kSbdbNames)
    if (known.name == name) return known.field;
  return std::nullopt;
}

std::string SbdbHeadProblem(const std::array<bool, kSbdbFields>& present) {
  using F = SbdbField;
  if (!Has(present, F::FullName) && !Has(present, F::PrimaryDesignation))
    return "Feld „full_name“ fehlt im Kopf";
  for (const auto& [field, name] : {std::pair{F::E, "e"}, std::pair{F::I, "i"},
                                    std::pair{F::Om, "om"}, std::pair{F::W, "w"}})
    if (!Has(present, field)) return std::string("Feld „") + name + "“ fehlt im Kopf";
  const bool distance = Has(present, F::Q) || Has(present, F::A);
  const bool epoch = Has(present, F::Epoch) || Has(present, F::EpochMjd);
  if (!distance) return "Feld „q“ oder „a“ fehlt im Kopf";
  if (Has(present, F::Tp) || (Has(present, F::Ma) && epoch)) return {};
  if (!Has(present, F::Ma)) return "Feld „tp“ oder „ma“ fehlt im Kopf";
  return "Feld „epoch“ fehlt im Kopf";
}

std::string SbdbBodyOf(const std::array<FieldValue, kSbdbFields>& values, Body& body) {
  using F = SbdbField;
  std::string reason;
  ElementNumbers x;
  for (const SbdbNumber& number : kSbdbNumbers)
    if (!ReadNumber(Of(values, number.field), number.what, x.*number.member, reason)) return reason;
  double epochMjd = kNotGiven, h = kNotGiven, m1 = kNotGiven;
  if (!ReadNumber(Of(values, F::EpochMjd), "Epoche", epochMjd, reason) ||
      !ReadNumber(Of(values, F::H), "absolute Helligkeit", h, reason) ||
      !ReadNumber(Of(values, F::M1), "Gesamthelligkeit", m1, reason))
    return reason;
  if (std::isnan(x.epochJd) && !std::isnan(epochMjd)) x.epochJd = double(epochMjd + kMjdZeroJd);

  const FieldValue& fullName = Of(values, F::FullName);
  std::string_view name = Trimmed(fullName.text);
  if (name.empty()) name = Trimmed(Of(values, F::PrimaryDesignation).text);
  if (name.empty()) return "Name fehlt";

  reason = ConicOf(x, body.conic);
  if (!reason.empty()) return reason;
  const std::string_view kind = Trimmed(Of(values, F::Kind).text);
  const bool comet = !kind.empty() ? kind.front() == 'c' : IsCometDesignation(name);
  body.name = name;
  body.kind = comet ? BodyKind::Comet : BodyKind::MinorPlanet;
  body.absoluteMagnitude = !std::isnan(h) ? h : m1;
  body.epochJd = x.epochJd;
  return {};
}

void ReadJsonElements(const std::string& text, ElementSet& set, ReadReport& report) {
  try {
    if (text.capacity() >= text.size() + kJsonPadding) {
      JsonReader(text.data(), text.size(), text.data() + text.capacity(), set, report).Read();
    } else {
      const simdjson::padded_string copy(text);
      JsonReader(copy.data(), copy.size(), copy.data() + copy.size() + simdjson::SIMDJSON_PADDING,
                 set, report)
          .Read();
    }
  } catch (const std::bad_alloc&) {
    report.Refuse("Für die Datei reicht der Speicher nicht");
  } catch (const std::exception& error) {
    report.Refuse(std::string("Die Datei ließ sich nicht lesen: ") + error.what());
  }
}

}  // namespace elements
