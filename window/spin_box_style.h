// SPDX-License-Identifier: GPL-3.0-or-later
// The days-per-step spin box with a frame of its whole height, like the date fields
// above it: Qt's Fusion style draws a spin box's frame one pixel inside its top and
// bottom edges, so a 22-pixel box would show a 20-pixel frame.
#pragma once

#include <QProxyStyle>

namespace velmoran {

class FullHeightSpinBoxStyle : public QProxyStyle {
 public:
  // Over a fresh copy of the application's style; owned by parent.
  explicit FullHeightSpinBoxStyle(QObject* parent);

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
};

}  // namespace velmoran
