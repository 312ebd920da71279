// SPDX-License-Identifier: GPL-3.0-or-later
// The loaded bodies as a table: one row per body over all sets, sorted by a column and
// narrowed by a part of the name. The rows are an index permutation over the snapshot;
// a cell's text is made only when the view asks for it, so 1.5 million rows cost a few
// bytes each.
#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "map/loaded_bodies.h"

namespace velmoran {

class LoadedState;

// The needle of a name filter: UTF-8, folded as FoldedNameContains folds the names.
std::string FoldedNeedle(const QString& text);

// Whether name holds needle, letter case ignored: ASCII letters and the Latin-1 letters
// of U+00C0..U+00DE fold to lower case, every other byte must match exactly.
bool FoldedNameContains(std::string_view name,     // UTF-8
                        std::string_view needle);  // from FoldedNeedle, not empty

// Name against name, letter case ignored as above: < 0, 0 or > 0.
int CompareNamesFolded(std::string_view a, std::string_view b);  // UTF-8 both

class ElementTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column : int { kName, kKind, kPerihelion, kSemiMajorAxis, kEccentricity, kInclination, kMagnitude, kEpoch,
                      kColumnCount };

  // Follows the state: its SetsChanged rebuilds the rows, its Changed refreshes the ticks.
  explicit ElementTableModel(LoadedState* state, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;  // column −1: as loaded

  // Rows whose name holds text, letter case ignored; empty shows all.
  void SetFilter(const QString& text);
  QString Filter() const { return filter_; }
  std::size_t BodyCount() const { return order_.size(); }  // over all sets, shown or not

  struct Place {
    std::size_t set = 0;   // in the snapshot's sets
    std::size_t body = 0;  // in that set
  };
  Place PlaceOfRow(int row) const;
  void ToggleTick(int row);

 private:
  void Rebuild();       // the sets changed: rows anew, sort and filter kept
  void TicksChanged();  // same sets, other ticks or points
  void SortOrder();     // order_ by sortColumn_ / sortOrder_
  void ScanAll();       // matches_ and shown_ from the whole order_
  void ShowMatches();   // shown_ = order_ where matches_
  bool SameSets(const LoadedBodies& bodies) const;
  Place PlaceOf(std::uint32_t k) const;  // k: place among all loaded bodies
  QString CellText(int column, const elements::ElementSet& set, std::size_t body) const;

  LoadedState* state_ = nullptr;
  std::shared_ptr<const LoadedBodies> bodies_;
  std::vector<std::uint32_t> firstPlaces_;  // per set the place of its first body, then the count
  std::vector<std::uint32_t> order_;        // all places, sorted
  std::vector<std::uint8_t> matches_;       // per place: 1 where the name holds the filter
  std::vector<std::uint32_t> shown_;        // the rows: the places of order_ that match
  QString filter_;
  std::string needle_;  // filter_ folded
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  QLocale locale_;  // the user's, without group separators: a table of numbers reads better so
};

}  // namespace velmoran
