// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <utility>

namespace velmoran {

// ---- PaintBox

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
  // The box paints every one of its pixels, so the panel behind it is not filled first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::CopyPicture(QImage picture, const QRegion& changed, qint64 changedFrom) {
  const bool partly = changedFrom != 0 && changedFrom == picture_.cacheKey() && picture.size() == picture_.size();
  const QRegion differs = partly ? changed : QRegion(rect());
  picture_ = std::move(picture);
  if (painting_) {  // paintEvent draws it in a moment, where it paints
    changedWhilePainting_ += differs;
    return;
  }
  pictureFresh_ = true;
  update(differs);
}

void PaintBox::paintEvent(QPaintEvent* event) {
  painting_ = true;
  if (!pictureFresh_ || picture_.size() != size()) emit paint();
  painting_ = false;
  pictureFresh_ = false;
  QPainter painter(this);  // no SmoothPixmapTransform: a scaled picture keeps its pixels
  const QRect pictureRect(QPoint(0, 0), picture_.size());
  for (const QRect& part : event->region()) {
    const QRect shown = part.intersected(pictureRect);
    if (shown.isEmpty()) continue;
    // Within one box the engine copies rows straight; under the paint's clip of many boxes
    // it would go pixel span by span.
    painter.setClipRect(shown);
    painter.drawImage(shown.topLeft(), picture_, shown);
  }
  painter.setClipping(false);
  // Where no picture lies yet (none composed, or the box just grew): the map's black.
  const QRegion uncovered = event->region().subtracted(pictureRect);
  for (const QRect& part : uncovered) painter.fillRect(part, Qt::black);
  // A picture composed just now may differ beyond what this paint covers: that part next.
  const QRegion rest = changedWhilePainting_.subtracted(event->region());
  changedWhilePainting_ = QRegion();
  if (!rest.isEmpty()) {
    pictureFresh_ = true;
    update(rest);
  }
}

// ---- CheckListBox

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) {
  // A frame of two pixels on each side, as the list's height of whole entries counts
  // it: where the style draws a thinner one, the entries start that much further in.
  const int margin = std::max(0, kFramePixels - frameWidth());
  setViewportMargins(margin, margin, margin, margin);
  connect(this, &QListWidget::itemChanged, this, [this] {
    if (!releasing_) emit userClicked();
  });
  connect(this, &QAbstractItemView::clicked, this, &CheckListBox::userClicked);
}

void CheckListBox::mouseReleaseEvent(QMouseEvent* event) {
  releasing_ = true;
  QListWidget::mouseReleaseEvent(event);
  releasing_ = false;
}

}  // namespace velmoran
