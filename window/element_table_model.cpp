// SPDX-License-Identifier: GPL-3.0-or-later
#include "element_table_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "loaded_state.h"
#include "orbital/calendar.h"

namespace velmoran {
namespace {

// Upper-case ASCII to lower case, every other byte as it is.
constexpr std::array<unsigned char, 256> kAsciiFold = [] {
  std::array<unsigned char, 256> fold{};
  for (int b = 0; b < 256; ++b) fold[b] = (b >= 'A' && b <= 'Z') ? (b + ('a' - 'A')) : b;
  return fold;
}();

// The byte at i of a UTF-8 name, folded: ASCII letters, and the second byte of
// U+00C0..U+00DE (after 0xC3, the multiplication sign 0x97 aside) moved to its lower case.
inline unsigned char FoldedByteAt(std::string_view name, std::size_t i) {
  const auto b = static_cast<unsigned char>(name[i]);
  if (b >= 0x80 && b <= 0x9E && b != 0x97 && i > 0 && static_cast<unsigned char>(name[i - 1]) == 0xC3) {
    return b + 0x20;
  }
  return kAsciiFold[b];
}

// The first 16 folded bytes of a name as two big-endian words, zeros after its end: the
// order of the words is the order of CompareNamesFolded wherever they differ, and for a
// name shorter than 16 bytes equal words mean equal names.
constexpr std::size_t kPrefixBytes = 16;
struct NamePrefix {
  std::uint64_t high = 0, low = 0;
  std::uint32_t place = 0;
  bool whole = false;  // the words hold the whole name and a zero after it
};
NamePrefix PrefixOf(std::string_view name, std::uint32_t place) {
  NamePrefix prefix;
  prefix.place = place;
  prefix.whole = name.size() < kPrefixBytes;
  const std::size_t n = std::min(name.size(), kPrefixBytes);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t& word = i < 8 ? prefix.high : prefix.low;
    word |= std::uint64_t(FoldedByteAt(name, i)) << (8 * (7 - i % 8));
  }
  return prefix;
}

// The number a column sorts by; NaN where the cell is empty.
double SortKey(int column, const elements::ElementSet& set, std::size_t i) {
  switch (column) {
    case ElementTableModel::kKind: return double(set.Kind(i));
    case ElementTableModel::kPerihelion: return set.Conic(i).perihelionDistanceAu;
    case ElementTableModel::kSemiMajorAxis: {
      const orbital::ConicElements c = set.Conic(i);
      if (!(c.eccentricity < 1)) return std::nan("");
      return double((long double)c.perihelionDistanceAu / (1.0L - c.eccentricity));
    }
    case ElementTableModel::kEccentricity: return set.Conic(i).eccentricity;
    case ElementTableModel::kInclination: return set.Conic(i).inclinationDegrees;
    case ElementTableModel::kMagnitude: return set.AbsoluteMagnitude(i);
    case ElementTableModel::kEpoch: return set.EpochJd(i);
    default: return std::nan("");
  }
}

struct NumberKey {
  double key = 0;
  std::uint32_t place = 0;
};

}  // namespace

std::string FoldedNeedle(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string_view raw(utf8.constData(), std::size_t(utf8.size()));
  std::string folded(raw.size(), '\0');
  for (std::size_t i = 0; i < raw.size(); ++i) folded[i] = char(FoldedByteAt(raw, i));
  return folded;
}

bool FoldedNameContains(std::string_view name, std::string_view needle) {
  const std::size_t m = needle.size();
  if (name.size() < m) return false;
  // The needle starts on a character, never on a continuation byte: ASCII folding suffices there.
  const auto first = static_cast<unsigned char>(needle[0]);
  const std::size_t last = name.size() - m;
  for (std::size_t p = 0; p <= last; ++p) {
    if (kAsciiFold[static_cast<unsigned char>(name[p])] != first) continue;
    std::size_t j = 1;
    while (j < m && FoldedByteAt(name, p + j) == static_cast<unsigned char>(needle[j])) ++j;
    if (j == m) return true;
  }
  return false;
}

int CompareNamesFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldedByteAt(a, i), y = FoldedByteAt(b, i);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

ElementTableModel::ElementTableModel(LoadedState* state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {
  locale_.setNumberOptions(locale_.numberOptions() | QLocale::OmitGroupSeparator);
  connect(state_, &LoadedState::SetsChanged, this, [this] {
    beginResetModel();
    Rebuild();
    endResetModel();
  });
  connect(state_, &LoadedState::Changed, this, &ElementTableModel::TicksChanged);
  Rebuild();
}

int ElementTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(shown_.size());
}

int ElementTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

ElementTableModel::Place ElementTableModel::PlaceOf(std::uint32_t k) const {
  // firstPlaces_ starts with 0 and ends with the count: the set is the last start <= k.
  const auto next = std::upper_bound(firstPlaces_.begin(), firstPlaces_.end(), k);
  const std::size_t set = std::size_t(next - firstPlaces_.begin()) - 1;
  return {set, k - firstPlaces_[set]};
}

ElementTableModel::Place ElementTableModel::PlaceOfRow(int row) const { return PlaceOf(shown_[std::size_t(row)]); }

QString ElementTableModel::CellText(int column, const elements::ElementSet& set, std::size_t body) const {
  switch (column) {
    case kName: {
      const std::string_view name = set.Name(body);
      return QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    case kKind:
      return set.Kind(body) == elements::BodyKind::Comet ? QStringLiteral("Komet") : QStringLiteral("Kleinplanet");
    case kEpoch: {
      const std::optional<orbital::CalendarDate> date = orbital::CalendarDateOf(set.EpochJd(body));
      if (!date) return {};
      return QStringLiteral("%1.%2.%3").arg(date->day).arg(date->month).arg(qint64(date->year));
    }
    default: break;
  }
  const double value = SortKey(column, set, body);
  if (!std::isfinite(value)) return {};
  switch (column) {
    case kPerihelion:
    case kSemiMajorAxis: return locale_.toString(value, 'g', 6);
    case kEccentricity: return locale_.toString(value, 'f', 6);
    case kInclination: return locale_.toString(value, 'f', 4);
    case kMagnitude: return locale_.toString(value, 'f', 2);
    default: return {};
  }
}

QVariant ElementTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(shown_.size())) return {};
  const Place place = PlaceOfRow(index.row());
  const LoadedSet& set = bodies_->sets[place.set];
  switch (role) {
    case Qt::DisplayRole: return CellText(index.column(), *set.bodies, place.body);
    case Qt::CheckStateRole:
      if (index.column() != kName) return {};
      return (place.body < set.ticked.size() && set.ticked[place.body]) ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleDescriptionRole:
      if (index.column() != kName) return {};
      return QStringLiteral("Häkchen: auf der Karte");
    case Qt::TextAlignmentRole:
      if (index.column() == kName || index.column() == kKind) return {};
      return int(Qt::AlignRight | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant ElementTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  struct Heading {
    const char16_t* text;
    const char16_t* toolTip;
  };
  static constexpr Heading kHeadings[kColumnCount] = {
      // text       tool tip
      {u"Name",     u"Name des Körpers; das Häkchen zeigt ihn auf der Karte"},
      {u"Art",      u"Komet oder Kleinplanet"},
      {u"q (AE)",   u"Periheldistanz, Astronomische Einheiten"},
      {u"a (AE)",   u"Große Halbachse, Astronomische Einheiten; leer für e ≥ 1"},
      {u"e",        u"Numerische Exzentrizität"},
      {u"i (°)",    u"Bahnneigung zur Ekliptik, Grad"},
      {u"H",        u"Absolute Helligkeit, Größenklassen"},
      {u"Epoche",   u"Epoche der Bahnelemente"},
  };
  if (role == Qt::DisplayRole) return QString::fromUtf16(kHeadings[section].text);
  if (role == Qt::ToolTipRole) return QString::fromUtf16(kHeadings[section].toolTip);
  return {};
}

Qt::ItemFlags ElementTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  return index.column() == kName ? flags | Qt::ItemIsUserCheckable : flags;
}

bool ElementTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.column() != kName) return false;
  if (index.row() >= int(shown_.size())) return false;
  const Place place = PlaceOfRow(index.row());
  state_->SetTicked(place.set, place.body, value.toInt() == Qt::Checked);  // comes back as Changed
  return true;
}

void ElementTableModel::ToggleTick(int row) {
  if (row < 0 || row >= int(shown_.size())) return;
  const Place place = PlaceOfRow(row);
  const std::vector<std::uint8_t>& ticked = bodies_->sets[place.set].ticked;
  state_->SetTicked(place.set, place.body, !(place.body < ticked.size() && ticked[place.body]));
}

void ElementTableModel::sort(int column, Qt::SortOrder order) {
  // QTableView::sortByColumn asks twice; the rows only change with the sets, which sort anew.
  if (column < -1 || column >= kColumnCount || (column == sortColumn_ && order == sortOrder_)) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint32_t> placesBefore;
  placesBefore.reserve(std::size_t(before.size()));
  for (const QModelIndex& index : before) placesBefore.push_back(shown_[std::size_t(index.row())]);

  sortColumn_ = column;
  sortOrder_ = order;
  SortOrder();
  ShowMatches();

  if (!before.isEmpty()) {  // the current row and the selection stay with their bodies
    std::vector<int> rowOfPlace(order_.size(), -1);
    for (std::size_t row = 0; row < shown_.size(); ++row) rowOfPlace[shown_[row]] = int(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype n = 0; n < before.size(); ++n) {
      after.push_back(index(rowOfPlace[placesBefore[std::size_t(n)]], before[n].column()));
    }
    changePersistentIndexList(before, after);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ElementTableModel::SortOrder() {
  const std::size_t count = order_.size();
  const bool descending = sortOrder_ == Qt::DescendingOrder;
  if (sortColumn_ < 0) {
    for (std::size_t k = 0; k < count; ++k) order_[k] = std::uint32_t(k);
    return;
  }
  if (sortColumn_ == kName) {
    std::vector<NamePrefix> keys;
    keys.reserve(count);
    std::uint32_t k = 0;
    for (const LoadedSet& set : bodies_->sets) {
      for (std::size_t i = 0; i < set.bodies->size(); ++i, ++k) keys.push_back(PrefixOf(set.bodies->Name(i), k));
    }
    const auto nameOf = [this](std::uint32_t place) {
      const Place p = PlaceOf(place);
      return bodies_->sets[p.set].bodies->Name(p.body);
    };
    // Equal names keep the order of loading, in both directions.
    std::sort(keys.begin(), keys.end(), [&](const NamePrefix& a, const NamePrefix& b) {
      if (a.high != b.high) return descending ? a.high > b.high : a.high < b.high;
      if (a.low != b.low) return descending ? a.low > b.low : a.low < b.low;
      if (!a.whole && !b.whole) {
        const int c = CompareNamesFolded(nameOf(a.place), nameOf(b.place));
        if (c != 0) return descending ? c > 0 : c < 0;
      }
      return a.place < b.place;
    });
    for (std::size_t n = 0; n < count; ++n) order_[n] = keys[n].place;
    return;
  }
  std::vector<NumberKey> keys;
  std::vector<std::uint32_t> empty;  // the places of empty cells: last in either direction
  keys.reserve(count);
  std::uint32_t k = 0;
  for (const LoadedSet& set : bodies_->sets) {
    const elements::ElementSet& columns = *set.bodies;
    // One loop per column, so that the column's choice stays out of the loop.
    const auto gather = [&](auto keyOf) {
      for (std::size_t i = 0; i < columns.size(); ++i, ++k) {
        const double key = keyOf(i);
        if (std::isnan(key)) {
          empty.push_back(k);
        } else {
          keys.push_back({key, k});
        }
      }
    };
    switch (sortColumn_) {
      case kPerihelion: gather([&](std::size_t i) { return columns.PerihelionDistances()[i]; }); break;
      case kEccentricity: gather([&](std::size_t i) { return columns.Eccentricities()[i]; }); break;
      default: gather([&](std::size_t i) { return SortKey(sortColumn_, columns, i); });
    }
  }
  std::sort(keys.begin(), keys.end(), [descending](const NumberKey& a, const NumberKey& b) {
    if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
    return a.place < b.place;
  });
  std::size_t n = 0;
  for (const NumberKey& key : keys) order_[n++] = key.place;
  for (std::uint32_t place : empty) order_[n++] = place;
}

void ElementTableModel::ScanAll() {
  if (needle_.empty()) {
    std::fill(matches_.begin(), matches_.end(), std::uint8_t{1});
  } else {
    std::size_t k = 0;
    for (const LoadedSet& set : bodies_->sets) {
      const elements::ElementSet& names = *set.bodies;
      for (std::size_t i = 0; i < names.size(); ++i, ++k) matches_[k] = FoldedNameContains(names.Name(i), needle_);
    }
  }
  ShowMatches();
}

void ElementTableModel::ShowMatches() {
  if (needle_.empty()) {
    shown_ = order_;
    return;
  }
  shown_.clear();
  for (std::uint32_t place : order_) {
    if (matches_[place]) shown_.push_back(place);
  }
}

void ElementTableModel::SetFilter(const QString& text) {
  if (text == filter_) return;
  std::string needle = FoldedNeedle(text);
  const bool narrowing = !needle_.empty() && needle.find(needle_) != std::string::npos;
  beginResetModel();
  filter_ = text;
  needle_ = std::move(needle);
  if (narrowing) {  // every match of the longer text is a match of the shorter one
    std::size_t k = 0;
    for (const LoadedSet& set : bodies_->sets) {  // in the order of the name buffer, not of the rows
      const elements::ElementSet& names = *set.bodies;
      for (std::size_t i = 0; i < names.size(); ++i, ++k) {
        if (matches_[k]) matches_[k] = FoldedNameContains(names.Name(i), needle_);
      }
    }
    ShowMatches();
  } else {
    ScanAll();
  }
  endResetModel();
}

bool ElementTableModel::SameSets(const LoadedBodies& bodies) const {
  if (bodies.sets.size() + 1 != firstPlaces_.size()) return false;
  for (std::size_t s = 0; s < bodies.sets.size(); ++s) {
    if (bodies.sets[s].bodies != bodies_->sets[s].bodies) return false;
  }
  return true;
}

void ElementTableModel::Rebuild() {
  bodies_ = state_->Snapshot();
  firstPlaces_.assign(1, 0);
  std::size_t count = 0;
  for (const LoadedSet& set : bodies_->sets) {
    count += set.bodies->size();
    firstPlaces_.push_back(std::uint32_t(count));
  }
  order_.resize(count);
  matches_.resize(count);
  SortOrder();
  ScanAll();
}

void ElementTableModel::TicksChanged() {
  const std::shared_ptr<const LoadedBodies> next = state_->Snapshot();
  if (next == bodies_) return;
  if (!SameSets(*next)) {  // not announced by SetsChanged: rebuild all the same
    beginResetModel();
    Rebuild();
    endResetModel();
    return;
  }
  bodies_ = next;
  // The view repaints only the rows it shows.
  if (!shown_.empty()) emit dataChanged(index(0, kName), index(int(shown_.size()) - 1, kName), {Qt::CheckStateRole});
}

}  // namespace velmoran
