// SPDX-License-Identifier: GPL-3.0-or-later
#include "spin_box_style.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionSpinBox>

namespace velmoran {

FullHeightSpinBoxStyle::FullHeightSpinBoxStyle(QObject* parent)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
  setParent(parent);
}

void FullHeightSpinBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                QPainter* painter, const QWidget* widget) const {
  const auto* spinBox = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
  // Every other control, and any base style but Fusion, is passed through unchanged, so only
  // Fusion's spin box frame gets the taller rectangle.
  if (control != CC_SpinBox || !spinBox || baseStyle()->name().compare(u"fusion", Qt::CaseInsensitive) != 0) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // Drawn one pixel taller at each end, Fusion's inset frame lands on the box's edges.
  QStyleOptionSpinBox taller = *spinBox;
  taller.rect.adjust(0, -1, 0, 1);
  QProxyStyle::drawComplexControl(control, &taller, painter, widget);
}

}  // namespace velmoran
