// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the orbit map on the left, the side bar of controls on the right,
// and the handlers that start up, draw, step the simulation and change the scale.
#pragma once

#include <QListWidget>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "map/orbit_cache.h"
#include "map/picture.h"
#include "map_view.h"
#include "widgets.h"

class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QThreadPool;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QSpinBox;
class QTimer;
class QToolButton;

namespace velmoran {

class ElementBrowser;
class ElementLoader;
class ElementStore;
class FactsToolTip;
class LoadedState;
class MapMouse;
class PointPlotter;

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
  QMenu* PM1 = nullptr;     // the map's context menu, opened by a right click on it
  QAction* M6 = nullptr;    // "Heute": today's date in the fields
  QAction* M7 = nullptr;    // "Ansicht zurücksetzen": as S2
  QAction* M8 = nullptr;    // "Bild kopieren": the picture to the clipboard
  QAction* M9 = nullptr;    // "Bild speichern …": the picture as a PNG file
  QPushButton* Button3 = nullptr;  // "Bahnelemente …": opens element files
  QAction* M10 = nullptr;   // "Bahnelemente laden …", Ctrl+O: opens element files
  QAction* M11 = nullptr;   // "Bahnelemente anzeigen …": the browser of the loaded bodies

  void S7C(QObject* sender);           // closes the window
  void FormCreate(QObject* sender);    // timer off, bodies listed, today's date, scale 60
  void PB1Paint(QObject* sender);      // composes the map and shows it
  void S8C(QObject* sender);           // S1 enlarges, S3 reduces, S2 resets the scale
  void Button2Click(QObject* sender);  // starts or stops the simulation
  void Timer1Timer(QObject* sender);   // one simulation step: the date moves, the map redraws

  // The mouse on the map (pixels of PB1) and the map's context menu.
  void PB1Wheel(QPoint at, int notches);  // a notch away zooms as S1, toward as S3, about the pointer
  void PB1Drag(QPoint by);                // the map moves with the pointer; following ends
  void PB1DblClick(QPoint at);            // follows the body whose marker is there, or stops
  void M6Click(QObject* sender);          // today's date into the fields, and a redraw
  void M8Click(QObject* sender);          // the picture on show to the clipboard
  void M9Click(QObject* sender);          // the picture on show saved as a PNG file

  // Element files: read one after another without blocking, then on the map.
  void LoadElementFiles(const QStringList& paths);
  void Button3Click(QObject* sender);  // the file dialog for element files
  void M11Click(QObject* sender);      // shows the browser "Bahnelemente"
  // Keeps the loaded sets in folder from now on, and brings back those kept there before
  // (on a worker thread: the first map is painted without waiting for them).
  void UseElementStore(const QString& folder);
  LoadedState* Loaded() const { return loadedState_; }
  ElementLoader* Loader() const { return loader_; }
  ElementBrowser* Browser();  // made when first asked for
  void WaitForStore();        // the store's reads and writes under way are done

  // What PB1Paint composes the map from, read afresh from the controls: the date texts,
  // the ticks, the catalogue, MapScale, the decimal separator of the user's locale and
  // the view's pan offset.
  MapInputs CurrentMapInputs() const;

 protected:
  // Not maximised, minimised or full screen, the window keeps its size: a resize that a
  // window manager still lets the user make is undone.
  void resizeEvent(QResizeEvent* event) override;
  // Before the window is first mapped: asks the window manager for no resizing.
  void showEvent(QShowEvent* event) override;
  // Element files dropped onto the window are loaded.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ResetView();  // the map's centre back on the box's centre, following ended
  // While following, the picture composed again until the followed marker stands on
  // the box's centre (its offset from the Sun moves by a pixel at most with the centre).
  void CentreFollowed(MapInputs& inputs, MapPicture& picture);

  OrbitCache orbitCache_;  // the orbits of the last pictures, for the next ones
  std::unique_ptr<PointPlotter> pointPlotter_;  // the points' threads and screen points, kept
  // liste's lines, read again only after liste changes: reading its 160 items for each
  // picture costs more than drawing some of the orbits.
  mutable std::optional<QStringList> catalogueLines_;
  // CL1's names and ticks, read again after CL1 changes. A tick repaints before any later
  // slot of the list's model could forget them, so the tick's own report forgets them first.
  mutable std::optional<QList<ChecklistItem>> checklistItems_;
  // The facts under the pointer, and the markers of the picture on show that following
  // looks for too.
  FactsToolTip* factsToolTip_ = nullptr;
  MapMouse* mapMouse_ = nullptr;
  QPoint panOffset_;                         // pixels from PB1's centre to the Sun's
  std::optional<FollowedMarker> followed_;   // the body the view keeps in the middle
  LoadedState* loadedState_ = nullptr;        // the loaded element sets
  ElementLoader* loader_ = nullptr;
  ElementBrowser* browser_ = nullptr;
  std::shared_ptr<ElementStore> store_;       // used on storeThread_ only
  QThreadPool* storeThread_ = nullptr;        // one thread: the store's reads and writes in order
  QTimer* storeDelay_ = nullptr;              // changes in quick succession are written once
  bool storeRestored_ = false;                // no write before what was kept is back
  QByteArray browserGeometry_;                // the browser's size and place as kept
  void SaveElements();
};

// The one window of the program.
extern Tform1* form1;

}  // namespace velmoran
