// SPDX-License-Identifier: GPL-3.0-or-later
#include "loaded_state.h"

#include <utility>

namespace velmoran {

LoadedState::LoadedState(QObject* parent) : QObject(parent), snapshot_(std::make_shared<const LoadedBodies>()) {}

void LoadedState::AddOrReplace(LoadedSet set) {
  LoadedBodies next = *snapshot_;
  bool replaced = false;
  for (LoadedSet& existing : next.sets) {
    if (existing.path == set.path) {
      existing = std::move(set);
      replaced = true;
      break;
    }
  }
  if (!replaced) next.sets.push_back(std::move(set));
  snapshot_ = std::make_shared<const LoadedBodies>(std::move(next));
  emit SetsChanged();
  emit Changed();
}

void LoadedState::Remove(std::size_t set) {
  if (set >= snapshot_->sets.size()) return;
  LoadedBodies next = *snapshot_;
  next.sets.erase(next.sets.begin() + std::ptrdiff_t(set));
  snapshot_ = std::make_shared<const LoadedBodies>(std::move(next));
  emit SetsChanged();
  emit Changed();
}

void LoadedState::SetTicked(std::size_t set, std::size_t body, bool ticked) {
  if (set >= snapshot_->sets.size() || body >= snapshot_->sets[set].ticked.size()) return;
  if (bool(snapshot_->sets[set].ticked[body]) == ticked) return;
  LoadedBodies next = *snapshot_;
  next.sets[set].ticked[body] = ticked ? 1 : 0;
  snapshot_ = std::make_shared<const LoadedBodies>(std::move(next));
  emit Changed();
}

void LoadedState::SetAsPoints(std::size_t set, bool asPoints) {
  if (set >= snapshot_->sets.size() || snapshot_->sets[set].asPoints == asPoints) return;
  LoadedBodies next = *snapshot_;
  next.sets[set].asPoints = asPoints;
  snapshot_ = std::make_shared<const LoadedBodies>(std::move(next));
  emit Changed();
}

void LoadedState::Replace(LoadedBodies bodies) {
  snapshot_ = std::make_shared<const LoadedBodies>(std::move(bodies));
  emit SetsChanged();
  emit Changed();
}

}  // namespace velmoran
