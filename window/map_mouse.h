// SPDX-License-Identifier: GPL-3.0-or-later
// What the mouse does on the map, read from the paint box's events and passed on in the
// box's logical pixels (the pixel the pointer is in): the wheel in whole notches, a drag
// with the left button (a closed hand while the button is held), a double-click with
// the left button, and the request for the context menu.
#pragma once

#include <QObject>
#include <QPoint>
#include <optional>

class QEvent;
class QWidget;

namespace velmoran {

class MapMouse : public QObject {
  Q_OBJECT

 public:
  explicit MapMouse(QWidget* box);  // watches box's events; box owns it

 signals:
  void wheelTurned(QPoint at, int notches);  // positive away from the user
  void dragged(QPoint by);                   // pixels since the last signal of the drag
  void doubleClicked(QPoint at);
  void menuRequested(QPoint globalAt);       // screen position for the menu

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* box_;
  int wheelRemainder_ = 0;          // eighths of a degree, not yet a notch
  std::optional<QPoint> dragFrom_;  // the pointer's pixel while the left button is held
};

}  // namespace velmoran
