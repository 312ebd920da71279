// The main window: the orbit map on the left, the side bar of controls on the right,
// and the handlers that start up, draw, step the simulation and change the scale.
#pragma once

#include <QImage>
#include <QListWidget>
#include <QString>
#include <QWidget>

#include "ui/orbit_map.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

namespace velmoran {

// The window's caption and the application's title.
inline QString ApplicationTitle() { return QStringLiteral("Velmoran"); }

// Pixels per astronomical unit of the map: 60 from start-up, changed by the scale buttons.
extern double MapScale;

// The map's paint box. It shows the last picture handed to it with one drawImage, at
// the picture's own size in logical pixels (scaled without smoothing on a screen with
// a device pixel ratio above 1). When the system asks for a paint and no fresh picture
// of the box's size is waiting, it asks for one first through paint().
class PaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit PaintBox(QWidget* parent = nullptr);

  // Takes the picture, composed at this box's logical size, and shows it.
  void CopyPicture(QImage picture);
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
};

// The check list of bodies. userClicked() comes once for each mouse click on an entry
// (whether or not it changes the tick) and for each tick changed from the keyboard.
class CheckListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit CheckListBox(QWidget* parent = nullptr);

 signals:
  void userClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool releasing_ = false;  // a tick changed by this release is reported by its click
};

// The main window. Components are owned by the window (Qt's parent chain) for its life.
class Tform1 : public QWidget {
  Q_OBJECT

 public:
  explicit Tform1(QWidget* parent = nullptr);  // builds the layout, then runs FormCreate
  ~Tform1() override;

  QWidget* P2 = nullptr;     // white panel filling the window
  QWidget* P3 = nullptr;     // white panel filling P2
  QWidget* kelvo = nullptr;  // black panel filling P3: holds the map and the side bar
  PaintBox* PB1 = nullptr;   // the map: all of kelvo left of P6
  QWidget* P6 = nullptr;     // the side bar, 209 px wide at the right edge
  QLabel* L24 = nullptr;     // "Objekte"
  QLabel* L25 = nullptr;     // "Tag"
  QLabel* L26 = nullptr;     // "Monat"
  QLabel* L27 = nullptr;     // "Jahr"
  QLabel* L28 = nullptr;     // "Maßstab"
  QToolButton* S1 = nullptr;  // enlarge the scale
  QToolButton* S3 = nullptr;  // reduce the scale
  QToolButton* S2 = nullptr;  // reset the scale
  QPushButton* Button2 = nullptr;  // "Simulation" / "Stopp"
  QPushButton* Button1 = nullptr;  // "Darstellung"
  CheckListBox* CL1 = nullptr;     // the bodies, in catalogue order
  QLineEdit* E1 = nullptr;  // day
  QLineEdit* E2 = nullptr;  // month
  QLineEdit* E3 = nullptr;  // year
  QLabel* L29 = nullptr;    // "Δ", beside the days per step
  QMenu* MM1 = nullptr;     // never shown: holds the window-wide shortcuts M1 and M5
  QAction* M1 = nullptr;    // "Ende", Esc: closes the window
  QAction* M5 = nullptr;    // "M", Enter: takes the key and does nothing
  QTimer* Timer1 = nullptr;        // the simulation, 10 ms
  QCheckBox* CheckBox1 = nullptr;  // asteroid and Kuiper belt rings
  QListWidget* liste = nullptr;    // never shown: holds the catalogue's lines
  QSpinBox* Edit1 = nullptr;    // days per step, as shown; the same control as UpDown1
  QSpinBox* UpDown1 = nullptr;  // days per step, −30 to 30, no wrap

  void S7C(QObject* sender);           // closes the window
  void FormCreate(QObject* sender);    // timer off, bodies listed, today's date, scale 60
  void PB1Paint(QObject* sender);      // composes the map and shows it
  void S8C(QObject* sender);           // S1 enlarges, S3 reduces, S2 resets the scale
  void Button2Click(QObject* sender);  // starts or stops the simulation
  void Timer1Timer(QObject* sender);   // one simulation step: the date moves, the map redraws

  // What PB1Paint composes the map from, read afresh from the controls: the date texts,
  // the ticks, the catalogue, MapScale and the decimal separator of the user's locale.
  MapInputs CurrentMapInputs() const;

 protected:
  // Fixed size unless maximised: the user cannot drag the border, but a maximised
  // window gives the map all the room left of the side bar.
  void changeEvent(QEvent* event) override;
};

// The one window of the program.
extern Tform1* form1;

}  // namespace velmoran
