// SPDX-License-Identifier: GPL-3.0-or-later
// The loaded element sets as the window holds them: the one place where sets are added,
// replaced and removed, bodies ticked and sets switched to points. Every change makes a
// new snapshot, which the map, the browser and the store read; a snapshot never changes.
#pragma once

#include <QObject>
#include <cstddef>
#include <memory>

#include "map/loaded_bodies.h"

namespace velmoran {

class LoadedState : public QObject {
  Q_OBJECT

 public:
  explicit LoadedState(QObject* parent = nullptr);

  std::shared_ptr<const LoadedBodies> Snapshot() const { return snapshot_; }
  bool Empty() const { return snapshot_->sets.empty(); }

  // A set from the same absolute path replaces the earlier one in its place; a new one
  // comes last.
  void AddOrReplace(LoadedSet set);
  void Remove(std::size_t set);
  void SetTicked(std::size_t set, std::size_t body, bool ticked);
  void SetAsPoints(std::size_t set, bool asPoints);
  void Replace(LoadedBodies bodies);  // all at once, as the store gives them back

 signals:
  void Changed();      // anything: the map composes again, the store writes
  void SetsChanged();  // a set came, went or was replaced: the browser's rows change

 private:
  std::shared_ptr<const LoadedBodies> snapshot_;
};

}  // namespace velmoran
