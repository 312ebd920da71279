// SPDX-License-Identifier: GPL-3.0-or-later
#include "map_mouse.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QtMath>

#include "map_view.h"

namespace velmoran {

namespace {

// The pixel a position lies in: with a device pixel ratio above 1 positions can fall
// between logical pixels.
QPoint PixelAt(QPointF position) { return {qFloor(position.x()), qFloor(position.y())}; }

}  // namespace

MapMouse::MapMouse(QWidget* box) : QObject(box), box_(box) { box->installEventFilter(this); }

bool MapMouse::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_) return false;
  switch (event->type()) {
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      const int notches = TakeWheelNotches(wheelRemainder_, wheel->angleDelta().y());
      if (notches != 0) emit wheelTurned(PixelAt(wheel->position()), notches);
      return true;  // not passed on to the panels behind the map
    }
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      dragFrom_ = PixelAt(mouse->position());
      box_->setCursor(Qt::ClosedHandCursor);
      return true;
    }
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!dragFrom_) return false;
      if (!(mouse->buttons() & Qt::LeftButton)) {  // released where the box did not see it
        dragFrom_.reset();
        box_->unsetCursor();
        return false;
      }
      const QPoint at = PixelAt(mouse->position());
      const QPoint by = at - *dragFrom_;
      if (by.isNull()) return true;
      dragFrom_ = at;
      emit dragged(by);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      dragFrom_.reset();
      box_->unsetCursor();
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      // The second press of a double-click starts no drag: the hand's tremor until the
      // release must not end the following it begins.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      dragFrom_.reset();
      box_->unsetCursor();
      emit doubleClicked(PixelAt(mouse->position()));
      return true;
    }
    case QEvent::ContextMenu:
      emit menuRequested(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    default:
      return false;
  }
}

}  // namespace velmoran
