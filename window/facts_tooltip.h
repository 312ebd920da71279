// SPDX-License-Identifier: GPL-3.0-or-later
// The map's tool tip: the facts of the body whose marker lies under the resting pointer,
// answered from the picture on show.
#pragma once

#include <QObject>
#include <utility>

#include "map/body_facts.h"

class QEvent;
class QWidget;

namespace velmoran {

// An event filter on the paint box that answers its tool-tip events. The box shows its
// picture at (0, 0) at the picture's size, so box and picture pixels coincide.
class FactsToolTip : public QObject {
  Q_OBJECT

 public:
  explicit FactsToolTip(QWidget* box);  // watches box, which owns it

  // The picture now on show, as far as its facts need it.
  void SetShown(ShownMap shown) { shown_ = std::move(shown); }
  const ShownMap& Shown() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* box_;
  ShownMap shown_;
};

}  // namespace velmoran
