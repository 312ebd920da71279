// SPDX-License-Identifier: GPL-3.0-or-later
#include "facts_tooltip.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace velmoran {

FactsToolTip::FactsToolTip(QWidget* box) : QObject(box), box_(box) { box->installEventFilter(this); }

bool FactsToolTip::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_ || event->type() != QEvent::ToolTip) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  if (const std::optional<MarkerToolTip> tip = ToolTipAt(shown_, help->pos())) {
    // The tip stays while the pointer is over the same disc.
    QToolTip::showText(help->globalPos(), tip->text, box_, tip->disc);
  } else {
    QToolTip::hideText();
  }
  return true;
}

}  // namespace velmoran
