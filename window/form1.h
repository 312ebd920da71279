// The main window: the orbit map on the left, the side bar of controls on the right,
// and the handlers that start up, draw, step the simulation and change the scale.
#pragma once

#include <QListWidget>
#include <QString>
#include <QWidget>

#include "map/orbit_cache.h"
#include "map/picture.h"
#include "widgets.h"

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

class FactsToolTip;

// The window's caption and the application's title.
inline QString ApplicationTitle() { return QStringLiteral("Velmoran"); }

// Pixels per astronomical unit of the map: 60 from start-up, changed by the scale buttons.
extern double MapScale;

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
  QCheckBox* CheckBox2 = nullptr;  // Pluto and the small bodies by Kepler's equation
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

 private:
  OrbitCache orbitCache_;  // the orbits of the last pictures, for the next ones
  FactsToolTip* factsToolTip_ = nullptr;  // the facts under the pointer, from the picture on show
};

// The one window of the program.
extern Tform1* form1;

}  // namespace velmoran
