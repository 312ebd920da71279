// SPDX-License-Identifier: GPL-3.0-or-later
// The map's paint box and the check list of bodies: the two widgets of the window that
// behave differently from Qt's own.
#pragma once

#include <QImage>
#include <QListWidget>
#include <QRegion>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;

namespace velmoran {

// The map's paint box. It shows the last picture handed to it with one drawImage, at
// the picture's own size in logical pixels (scaled without smoothing on a screen with
// a device pixel ratio above 1). When the system asks for a paint and no fresh picture
// of the box's size is waiting, it asks for one first through paint().
class PaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit PaintBox(QWidget* parent = nullptr);

  // Takes the picture, composed at this box's logical size, and shows it. When the
  // picture on show has cache key changedFrom (not 0), the new one differs from it only
  // in changed (logical pixels), and only that part of the screen is painted again.
  void CopyPicture(QImage picture, const QRegion& changed = QRegion(), qint64 changedFrom = 0);
  // The picture on show: the last one composed without error.
  const QImage& Picture() const { return picture_; }

 signals:
  void paint();  // the box needs painting; a handler answers with CopyPicture

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  bool pictureFresh_ = false;  // handed over since the last paint, not yet shown
  bool painting_ = false;      // inside paintEvent: a picture handed over now is shown now
  QRegion changedWhilePainting_;  // where a picture handed over inside paintEvent differs from the last
};

// The check list of bodies. userClicked() comes once for each mouse click on an entry
// (whether or not it changes the tick) and for each tick changed from the keyboard.
class CheckListBox : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kFramePixels = 2;  // on each side, around the entries

  explicit CheckListBox(QWidget* parent = nullptr);

 signals:
  void userClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool releasing_ = false;  // a tick changed by this release is reported by its click
};

}  // namespace velmoran
