// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QThreadPool>
#include <QUrl>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "button_pictures.h"
#include "facts_tooltip.h"
#include "canvas/conversions.h"
#include "desktop_hints.h"
#include "element_browser.h"
#include "element_loader.h"
#include "element_store.h"
#include "loaded_state.h"
#include "map/point_plotter.h"
#include "map/catalogue.h"
#include "map_mouse.h"
#include "message_box.h"
#include "orbital/orbital.h"
#include "picture_file.h"
#include "spin_box_style.h"

namespace velmoran {

double MapScale = 60.0;
Tform1* form1 = nullptr;

namespace {

constexpr QSize kClientSize(1057, 679);  // pixels, at 96 dots per inch
constexpr QPoint kScreenPosition(259, 81);
constexpr int kSideBarWidth = 209;     // pixels
constexpr int kListItemHeight = 14;    // pixels, CL1 and liste
constexpr int kSimulationInterval = 10;  // milliseconds between steps
constexpr int kStoreDelayMs = 500;        // milliseconds from a change of the loaded sets to its write
constexpr int kMaxDaysPerStep = 30;
constexpr int kFollowAttempts = 3;       // pictures composed at most to centre a followed body

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kSideBarGrey(240, 240, 240);  // 15790320, the side bar and the check list
const QColor kNavy(0, 0, 128);

// Calls forget whenever the model's rows or their data change, while context lives.
void ForgetOnChange(QAbstractItemModel* model, QObject* context, const std::function<void()>& forget) {
  QObject::connect(model, &QAbstractItemModel::dataChanged, context, forget);
  QObject::connect(model, &QAbstractItemModel::rowsInserted, context, forget);
  QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, forget);
  QObject::connect(model, &QAbstractItemModel::rowsMoved, context, forget);
  QObject::connect(model, &QAbstractItemModel::layoutChanged, context, forget);
  QObject::connect(model, &QAbstractItemModel::modelReset, context, forget);
}

// ---- Building the controls.

// Every entry of a list the same height.
class ItemHeightDelegate final : public QStyledItemDelegate {
 public:
  ItemHeightDelegate(int heightPixels, QObject* parent)
      : QStyledItemDelegate(parent), heightPixels_(heightPixels) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), heightPixels_};
  }

 private:
  int heightPixels_;
};

QFont VerdanaFont(int pixels) {
  QFont font(QStringLiteral("Verdana"));
  font.setStyleHint(QFont::SansSerif);  // DejaVu Sans where Verdana is missing
  font.setPixelSize(pixels);
  return font;
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// A panel without bevel in one colour.
QWidget* NewPanel(QWidget* parent, const QColor& colour) {
  auto* panel = new QWidget(parent);
  SetColour(panel, QPalette::Window, colour);
  panel->setAutoFillBackground(true);
  return panel;
}

// child takes all of parent.
void FillParent(QWidget* parent, QWidget* child) {
  auto* layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(child);
}

QLabel* NewLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QPushButton* NewButton(QWidget* parent, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setAutoDefault(false);
  return button;
}

// A flat speed button: no focus, raised only under the mouse.
QToolButton* NewSpeedButton(QWidget* parent, const QImage& picture) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIcon(QIcon(QPixmap::fromImage(picture)));
  button->setIconSize(picture.size());
  return button;
}

// One component of the window: its name in the layout, where it stands on its parent
// (none for those placed by a layout or never shown) and its German name for
// assistive technology (none for those that need none).
struct ComponentRow {
  QObject* component;
  const char* objectName;
  std::optional<QRect> geometry;  // pixels, on the parent
  QString accessibleName;
};

// ---- Simulation and error reports.

// Button2's caption and its accessible name change together, so a screen reader says
// what the button shows.
void SetSimulationCaption(Tform1& form, const QString& caption) {
  form.Button2->setText(caption);
  form.Button2->setAccessibleName(caption);
}

void StopSimulation(Tform1& form) {
  form.Timer1->stop();
  SetSimulationCaption(form, QStringLiteral("Simulation"));
}

// A repaint that the system asks for never opens a box: the map keeps its last picture.
// A failed simulation step stops the simulation first, so one bad field is reported once.
void ReportFailure(Tform1& form, QObject* sender, const QString& message) {
  if (sender == form.PB1) return;
  if (sender == form.Timer1) StopSimulation(form);
  ReportError(&form, ApplicationTitle(), message);
}

// A field that already shows the text is left alone: it needs no repaint. A field that
// is rewritten keeps its caret and its selection, so that typing into it while the
// simulation runs goes where the user put it: each end keeps its place, clamped to the
// new text, and one that was at the end of the text stays at its end (a whole selection
// stays whole).
void WriteField(QLineEdit& field, const QString& text) {
  if (field.text() == text) return;
  const int oldLength = int(field.text().size()), newLength = int(text.size());
  const auto kept = [&](int position) { return position >= oldLength ? newLength : std::min(position, newLength); };
  const int caret = kept(field.cursorPosition());
  const bool selected = field.hasSelectedText();
  const int start = kept(field.selectionStart());
  const int end = kept(field.selectionEnd());
  const bool caretAtStart = field.cursorPosition() == field.selectionStart();
  field.setText(text);
  if (!selected || start == end) field.setCursorPosition(caret);
  else if (caretAtStart) field.setSelection(end, start - end);  // selected backwards: the caret at its start
  else field.setSelection(start, end - start);
}

// The date field that has the window's keyboard focus while its text is not (yet) an
// integer: the user is typing into it, and a step waits rather than report it.
bool DateFieldBeingTyped(const Tform1& form) {
  const QWidget* focus = form.focusWidget();
  for (const QLineEdit* field : {form.E1, form.E2, form.E3})
    if (focus == field && !StrToInt(field->text())) return true;
  return false;
}

// Today's date of the system clock, without leading zeros: day, month, year.
void WriteToday(Tform1& form) {
  const QDate today = QDate::currentDate();
  form.E1->setText(QString::number(today.day()));
  form.E2->setText(QString::number(today.month()));
  form.E3->setText(QString::number(today.year()));
}

// One day on or back, wrapping at the ends of int instead of overflowing.
int NextDay(int day) { return day == INT_MAX ? INT_MIN : day + 1; }
int PreviousDay(int day) { return day == INT_MIN ? INT_MAX : day - 1; }

}  // namespace

// ---- Tform1

Tform1::Tform1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(ApplicationTitle());
  setFont(VerdanaFont(12));
  resize(kClientSize);
  move(kScreenPosition);

  P2 = NewPanel(this, kWhite);
  FillParent(this, P2);
  P3 = NewPanel(P2, kWhite);
  FillParent(P2, P3);
  kelvo = NewPanel(P3, kBlack);
  FillParent(P3, kelvo);

  PB1 = new PaintBox(kelvo);
  P6 = NewPanel(kelvo, kSideBarGrey);
  P6->setFixedWidth(kSideBarWidth);
  auto* mapAndSideBar = new QHBoxLayout(kelvo);
  mapAndSideBar->setContentsMargins(0, 0, 0, 0);
  mapAndSideBar->setSpacing(0);
  mapAndSideBar->addWidget(PB1, 1);
  mapAndSideBar->addWidget(P6);

  // The side bar; its components are placed by the table below.
  L24 = NewLabel(P6, QStringLiteral("Objekte"));
  QFont boldFont = font();
  boldFont.setBold(true);
  L24->setFont(boldFont);
  SetColour(L24, QPalette::WindowText, kNavy);

  CL1 = new CheckListBox(P6);
  CL1->setItemDelegate(new ItemHeightDelegate(kListItemHeight, CL1));
  CL1->setUniformItemSizes(true);
  ForgetOnChange(CL1->model(), this, [this] { checklistItems_.reset(); });
  SetColour(CL1, QPalette::Base, kSideBarGrey);

  L25 = NewLabel(P6, QStringLiteral("Tag"));
  E1 = new QLineEdit(QStringLiteral("18"), P6);
  L26 = NewLabel(P6, QStringLiteral("Monat"));
  E2 = new QLineEdit(QStringLiteral("2"), P6);
  L27 = NewLabel(P6, QStringLiteral("Jahr"));
  E3 = new QLineEdit(QStringLiteral("2002"), P6);

  L29 = NewLabel(P6, QStringLiteral("\u0394"));  // Greek capital delta
  L29->setFont(VerdanaFont(16));

  // One spin box stands for the edit and its up-down arrows.
  UpDown1 = new QSpinBox(P6);
  UpDown1->setRange(-kMaxDaysPerStep, kMaxDaysPerStep);
  UpDown1->setWrapping(false);
  UpDown1->setValue(1);
  UpDown1->setStyle(new FullHeightSpinBoxStyle(UpDown1));
  Edit1 = UpDown1;

  Button1 = NewButton(P6, QStringLiteral("Darstellung"));
  Button2 = NewButton(P6, QStringLiteral("Simulation"));

  S1 = NewSpeedButton(P6, EnlargePicture());
  S2 = NewSpeedButton(P6, ResetPicture());
  S3 = NewSpeedButton(P6, ReducePicture());
  L28 = NewLabel(P6, QStringLiteral("Ma\u00DFstab"));

  CheckBox1 = new QCheckBox(QStringLiteral("Planetoiden-, Kuiper-G\u00FCrtel"), P6);
  CheckBox1->setFont(VerdanaFont(11));
  CheckBox2 = new QCheckBox(QStringLiteral("Kepler-Bewegung"), P6);
  CheckBox2->setFont(VerdanaFont(11));
  CheckBox2->setToolTip(
      QStringLiteral("Kleink\u00F6rper und Pluto nach der Kepler-Gleichung statt nach mittlerer Bewegung"));

  liste = new QListWidget(P6);
  liste->setItemDelegate(new ItemHeightDelegate(kListItemHeight, liste));
  liste->addItems(BodyCatalogue());
  liste->hide();
  ForgetOnChange(liste->model(), this, [this] { catalogueLines_.reset(); });

  MM1 = new QMenu(this);
  M1 = MM1->addAction(QStringLiteral("Ende"));
  M5 = MM1->addAction(QStringLiteral("M"));
  Timer1 = new QTimer(this);

  PM1 = new QMenu(PB1);
  M6 = PM1->addAction(QStringLiteral("Heute"));
  M7 = PM1->addAction(QStringLiteral("Ansicht zur\u00FCcksetzen"));
  PM1->addSeparator();
  M8 = PM1->addAction(QStringLiteral("Bild kopieren"));
  M9 = PM1->addAction(QStringLiteral("Bild speichern \u2026"));
  PM1->addSeparator();
  M10 = PM1->addAction(QStringLiteral("Bahnelemente laden \u2026"));
  M11 = PM1->addAction(QStringLiteral("Bahnelemente anzeigen \u2026"));
  mapMouse_ = new MapMouse(PB1);
  Button3 = NewButton(P6, QStringLiteral("Bahnelemente \u2026"));

  // Every component: name, place on P6 and German name for assistive technology. A label
  // is named by its text, the delta by what it stands for; the spin box answers to UpDown1.
  const ComponentRow components[] = {
      // component  object name   geometry on the parent    accessible name
      {P2,        "P2",         std::nullopt,             {}},
      {P3,        "P3",         std::nullopt,             {}},
      {kelvo,     "kelvo",      std::nullopt,             {}},
      {PB1,       "PB1",        std::nullopt,             QStringLiteral("Karte des Sonnensystems")},
      {P6,        "P6",         std::nullopt,             {}},
      {L24,       "L24",        QRect(16, 16, 53, 14),    L24->text()},
      {CL1,       "CL1",        QRect(8, 40, 193, 368),   QStringLiteral("Objekte")},  // 26 whole entries
      {L25,       "L25",        QRect(32, 424, 22, 14),   L25->text()},
      {E1,        "E1",         QRect(80, 420, 57, 22),   QStringLiteral("Tag")},
      {L26,       "L26",        QRect(32, 448, 39, 14),   L26->text()},
      {E2,        "E2",         QRect(80, 444, 57, 22),   QStringLiteral("Monat")},
      {L27,       "L27",        QRect(32, 472, 26, 14),   L27->text()},
      {E3,        "E3",         QRect(80, 468, 57, 22),   QStringLiteral("Jahr")},
      {L29,       "L29",        QRect(34, 496, 10, 20),   QStringLiteral("Schrittweite")},
      {UpDown1,   "UpDown1",    QRect(80, 496, 73, 22),   QStringLiteral("Tage je Simulationsschritt")},
      {Button1,   "Button1",    QRect(12, 534, 88, 25),   Button1->text()},
      {Button2,   "Button2",    QRect(108, 534, 88, 25),  Button2->text()},
      {S1,        "S1",         QRect(16, 572, 23, 22),   QStringLiteral("Vergr\u00F6\u00DFern")},
      {S2,        "S2",         QRect(40, 572, 23, 22),   QStringLiteral("Ma\u00DFstab zur\u00FCcksetzen")},
      {S3,        "S3",         QRect(64, 572, 23, 22),   QStringLiteral("Verkleinern")},
      {L28,       "L28",        QRect(96, 576, 53, 14),   L28->text()},
      {CheckBox1, "CheckBox1",  QRect(16, 608, 200, 17),  CheckBox1->text()},
      {CheckBox2, "CheckBox2",  QRect(16, 632, 200, 17),  CheckBox2->text()},
      {Button3,   "Button3",    QRect(16, 652, 185, 22),  QStringLiteral("Bahnelemente laden")},
      {liste,     "liste",      QRect(40, 656, 121, 97),  {}},
      {MM1,       "MM1",        std::nullopt,             {}},
      {M1,        "M1",         std::nullopt,             {}},
      {M5,        "M5",         std::nullopt,             {}},
      {Timer1,    "Timer1",     std::nullopt,             {}},
      {PM1,       "PM1",        std::nullopt,             QStringLiteral("Kartenmen\u00FC")},
      {M6,        "M6",         std::nullopt,             {}},
      {M7,        "M7",         std::nullopt,             {}},
      {M8,        "M8",         std::nullopt,             {}},
      {M9,        "M9",         std::nullopt,             {}},
      {M10,       "M10",        std::nullopt,             {}},
      {M11,       "M11",        std::nullopt,             {}},
  };
  for (const ComponentRow& row : components) {
    row.component->setObjectName(QLatin1StringView(row.objectName));
    auto* widget = qobject_cast<QWidget*>(row.component);
    if (widget == nullptr) continue;
    if (row.geometry) widget->setGeometry(*row.geometry);
    if (!row.accessibleName.isEmpty()) widget->setAccessibleName(row.accessibleName);
  }
  for (QToolButton* speedButton : {S1, S2, S3}) speedButton->setToolTip(speedButton->accessibleName());
  L25->setBuddy(E1);
  L26->setBuddy(E2);
  L27->setBuddy(E3);
  L29->setBuddy(UpDown1);

  // Tab order of the side bar; labels and speed buttons take no focus.
  QWidget::setTabOrder(CL1, E1);
  QWidget::setTabOrder(E1, E2);
  QWidget::setTabOrder(E2, E3);
  QWidget::setTabOrder(E3, Button2);
  QWidget::setTabOrder(Button2, Button1);
  QWidget::setTabOrder(Button1, CheckBox1);
  QWidget::setTabOrder(CheckBox1, liste);
  QWidget::setTabOrder(liste, UpDown1);
  QWidget::setTabOrder(UpDown1, CheckBox2);
  QWidget::setTabOrder(CheckBox2, Button3);
  CL1->setFocus();

  // Hidden menu items as window-wide shortcuts.
  M1->setShortcut(QKeySequence(Qt::Key_Escape));
  M5->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  addAction(M1);
  addAction(M5);
  M10->setShortcut(QKeySequence::Open);  // Ctrl+O anywhere in the window
  M10->setShortcutContext(Qt::WindowShortcut);
  addAction(M10);

  Timer1->setInterval(kSimulationInterval);
  Timer1->setTimerType(Qt::PreciseTimer);

  connect(PB1, &PaintBox::paint, this, [this] { PB1Paint(PB1); });
  connect(Button1, &QPushButton::clicked, this, [this] { PB1Paint(Button1); });
  connect(CL1, &CheckListBox::userClicked, this, [this] {
    checklistItems_.reset();
    PB1Paint(CL1);
  });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { PB1Paint(CheckBox1); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { PB1Paint(CheckBox2); });
  factsToolTip_ = new FactsToolTip(PB1);
  connect(S1, &QToolButton::clicked, this, [this] { S8C(S1); });
  connect(S2, &QToolButton::clicked, this, [this] { S8C(S2); });
  connect(S3, &QToolButton::clicked, this, [this] { S8C(S3); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
  connect(M1, &QAction::triggered, this, [this] { S7C(M1); });
  connect(mapMouse_, &MapMouse::wheelTurned, this, &Tform1::PB1Wheel);
  connect(mapMouse_, &MapMouse::dragged, this, &Tform1::PB1Drag);
  connect(mapMouse_, &MapMouse::doubleClicked, this, &Tform1::PB1DblClick);
  connect(mapMouse_, &MapMouse::menuRequested, PM1, [this](QPoint globalAt) { PM1->popup(globalAt); });
  connect(M6, &QAction::triggered, this, [this] { M6Click(M6); });
  connect(M7, &QAction::triggered, this, [this] { S8C(S2); });
  connect(M8, &QAction::triggered, this, [this] { M8Click(M8); });
  connect(M9, &QAction::triggered, this, [this] { M9Click(M9); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
  connect(M10, &QAction::triggered, this, [this] { Button3Click(M10); });
  connect(M11, &QAction::triggered, this, [this] { M11Click(M11); });

  loadedState_ = new LoadedState(this);
  loader_ = new ElementLoader(this, [this](LoadedSet set) {
    const bool asPoints = set.asPoints;
    loadedState_->AddOrReplace(std::move(set));
    if (asPoints) M11Click(loader_);  // a large set: the browser to pick bodies from
  });
  connect(loadedState_, &LoadedState::Changed, this, [this] {
    PB1Paint(loadedState_);
    if (store_ && storeRestored_) storeDelay_->start();
  });
  storeThread_ = new QThreadPool(this);
  storeThread_->setMaxThreadCount(1);
  storeDelay_ = new QTimer(this);
  storeDelay_->setSingleShot(true);
  storeDelay_->setInterval(kStoreDelayMs);
  connect(storeDelay_, &QTimer::timeout, this, &Tform1::SaveElements);
  setAcceptDrops(true);

  FormCreate(this);
}

Tform1::~Tform1() {
  if (storeDelay_->isActive()) SaveElements();  // the last change is kept too
  if (store_ && browser_ && browser_->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
    std::shared_ptr<ElementStore> store = store_;
    const QByteArray geometry = browser_->SaveGeometry();
    storeThread_->start([store, geometry] { store->SaveBrowserGeometry(geometry); });
  }
  WaitForStore();
  delete browser_;
  if (form1 == this) form1 = nullptr;
}

void Tform1::LoadElementFiles(const QStringList& paths) { loader_->Load(paths); }

void Tform1::Button3Click(QObject*) {
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, QStringLiteral("Bahnelemente laden"), QString(),
      QStringLiteral("Bahnelemente (*.dat *.txt *.json *.csv *.gz);;Alle Dateien (*)"));
  if (!paths.isEmpty()) LoadElementFiles(paths);
}

ElementBrowser* Tform1::Browser() {
  if (browser_ == nullptr) {
    browser_ = new ElementBrowser(loadedState_);
    if (!browserGeometry_.isEmpty()) browser_->RestoreGeometry(browserGeometry_);
  }
  return browser_;
}

void Tform1::M11Click(QObject*) {
  ElementBrowser* browser = Browser();
  browser->show();
  browser->raise();
  browser->activateWindow();
}

void Tform1::UseElementStore(const QString& folder) {
  store_ = std::make_shared<ElementStore>(folder);
  storeRestored_ = false;
  std::shared_ptr<ElementStore> store = store_;
  QPointer<Tform1> self(this);
  storeThread_->start([store, self] {
    auto restored = std::make_shared<ElementStore::Restored>(store->Restore());
    QMetaObject::invokeMethod(qApp, [self, restored] {
      if (!self) return;
      self->storeRestored_ = true;
      self->browserGeometry_ = restored->browserGeometry;
      if (self->browser_ && !self->browserGeometry_.isEmpty()) self->browser_->RestoreGeometry(self->browserGeometry_);
      // Sets loaded meanwhile come after those kept, and replace a kept one of the same path.
      LoadedBodies bodies = std::move(restored->bodies);
      for (const LoadedSet& set : self->loadedState_->Snapshot()->sets) {
        auto same = std::find_if(bodies.sets.begin(), bodies.sets.end(),
                                 [&set](const LoadedSet& kept) { return kept.path == set.path; });
        if (same != bodies.sets.end()) *same = set;
        else bodies.sets.push_back(set);
      }
      if (!bodies.sets.empty()) self->loadedState_->Replace(std::move(bodies));
      if (!restored->problems.isEmpty()) ReportError(self, ApplicationTitle(), restored->problems.join(QStringLiteral("\n")));
    }, Qt::QueuedConnection);
  });
}

void Tform1::SaveElements() {
  storeDelay_->stop();
  if (!store_) return;
  std::shared_ptr<ElementStore> store = store_;
  std::shared_ptr<const LoadedBodies> snapshot = loadedState_->Snapshot();
  storeThread_->start([store, snapshot] {
    QString error;
    if (!store->Save(*snapshot, &error)) qWarning("%s", qPrintable(error));
  });
}

void Tform1::WaitForStore() { storeThread_->waitForDone(); }

void Tform1::dragEnterEvent(QDragEnterEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void Tform1::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  LoadElementFiles(paths);
}

void Tform1::S7C(QObject*) { close(); }

void Tform1::FormCreate(QObject*) {
  Timer1->stop();
  CL1->clear();
  for (const QString& name : CatalogueWalk(BodyCatalogue())) {
    auto* item = new QListWidgetItem(name);  // ticked state set before it joins the list
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    CL1->addItem(item);
  }
  WriteToday(*this);
  MapScale = kDefaultMapScale;
}

MapInputs Tform1::CurrentMapInputs() const {
  MapInputs inputs;
  inputs.width = PB1->width();
  inputs.height = PB1->height();
  inputs.yearText = E3->text();
  inputs.monthText = E2->text();
  inputs.dayText = E1->text();
  inputs.belts = CheckBox1->isChecked();
  if (!checklistItems_) {
    checklistItems_.emplace();
    checklistItems_->reserve(CL1->count());
    for (int i = 0; i < CL1->count(); ++i) {
      const QListWidgetItem* item = CL1->item(i);
      checklistItems_->append({item->text(), item->checkState() == Qt::Checked});
    }
  }
  inputs.items = *checklistItems_;
  if (!catalogueLines_) {
    catalogueLines_.emplace();
    catalogueLines_->reserve(liste->count());
    for (int i = 0; i < liste->count(); ++i) catalogueLines_->append(liste->item(i)->text());
  }
  inputs.catalogue = *catalogueLines_;
  inputs.mapScale = MapScale;
  inputs.decimalSeparator = QLocale().decimalPoint();
  inputs.keplerMotion = CheckBox2->isChecked();
  inputs.panOffset = panOffset_;
  if (!loadedState_->Empty()) inputs.loaded = loadedState_->Snapshot();
  return inputs;
}

void Tform1::PB1Paint(QObject* sender) {
  MapInputs inputs = CurrentMapInputs();
  // The plotter's threads start with the first set shown as points, never before.
  if (!pointPlotter_ && inputs.loaded && std::any_of(inputs.loaded->sets.begin(), inputs.loaded->sets.end(),
                                                     [](const LoadedSet& set) { return set.asPoints; })) {
    QPointer<Tform1> self(this);
    pointPlotter_ = std::make_unique<PointPlotter>(PointPlotter::DefaultThreads(), [self] {
      // A set's points are prepared: on the window's thread, the map again.
      QMetaObject::invokeMethod(qApp, [self] { if (self) self->PB1Paint(self->PB1); }, Qt::QueuedConnection);
    });
  }
  MapPicture picture = ComposeMap(inputs, orbitCache_, pointPlotter_.get());
  if (!picture.ok()) {
    ReportFailure(*this, sender, picture.error);
    return;
  }
  if (followed_) CentreFollowed(inputs, picture);
  factsToolTip_->SetShown({std::move(picture.markers), inputs.items, inputs.catalogue, picture.jd,
                           inputs.decimalSeparator, inputs.loaded});
  PB1->CopyPicture(std::move(picture.image), picture.changed, picture.changedFrom);
}

void Tform1::S8C(QObject* sender) {
  if (sender == S1) MapScale = EnlargedMapScale(MapScale);
  if (sender == S3) MapScale = ReducedMapScale(MapScale);
  if (sender == S2) {
    MapScale = kDefaultMapScale;
    ResetView();
  }
  MapScale = LimitedMapScale(MapScale);
  PB1Paint(sender);
}

void Tform1::Button2Click(QObject*) {
  if (Timer1->isActive()) {
    StopSimulation(*this);
  } else {
    Timer1->start();
    SetSimulationCaption(*this, QStringLiteral("Stopp"));
  }
}

void Tform1::Timer1Timer(QObject* sender) {
  // Half typed ("-", or empty while retyping): the step is skipped, fields untouched and
  // the simulation running; once the focus has left the field, bad text fails as ever.
  if (DateFieldBeingTyped(*this)) return;
  // Fields read in this order, so the first bad one of year, month, day is named.
  const std::optional<std::int32_t> year = StrToInt(E3->text());
  if (!year) return ReportFailure(*this, sender, NotAnIntegerMessage(E3->text()));
  const std::optional<std::int32_t> month = StrToInt(E2->text());
  if (!month) return ReportFailure(*this, sender, NotAnIntegerMessage(E2->text()));
  const std::optional<std::int32_t> day = StrToInt(E1->text());
  if (!day) return ReportFailure(*this, sender, NotAnIntegerMessage(E1->text()));

  int d = *day;
  int m = *month;
  int y = *year;
  const auto daysPerStep = static_cast<std::int16_t>(UpDown1->value());  // −30..30
  for (int i = 0; i < daysPerStep; ++i) {
    d = NextDay(d);
    orbital::RollDate(d, m, y);
  }
  for (int i = 0; i > daysPerStep; --i) {
    d = PreviousDay(d);
    orbital::RollDate(d, m, y);
  }
  WriteField(*E1, QString::number(d));
  WriteField(*E2, QString::number(m));
  WriteField(*E3, QString::number(y));
  PB1Paint(sender);
}

// ---- The mouse on the map and its menu

// Redraws for the mouse on the map go as PB1's own: a date field that holds no number
// keeps the last picture, as a repaint does, and opens no box in the middle of a drag.
void Tform1::PB1Wheel(QPoint at, int notches) {
  const QSize box = PB1->size();
  // While following, the zoom holds the followed body where it stands.
  std::optional<QPoint> pivot;
  if (followed_) pivot = FollowedCentre(factsToolTip_->Shown().markers, *followed_);
  if (!pivot) pivot = followed_ ? BoxCentre(box) : at;
  for (int i = 0; i != notches; i += notches > 0 ? 1 : -1) {
    const double scale = LimitedMapScale(notches > 0 ? EnlargedMapScale(MapScale) : ReducedMapScale(MapScale));
    if (scale == MapScale) break;  // at the cap or the floor nothing moves
    panOffset_ = PanOffsetFor(box, ZoomedCentre(*pivot, ViewCentre(box, panOffset_), MapScale, scale));
    MapScale = scale;
  }
  PB1Paint(PB1);
}

void Tform1::PB1Drag(QPoint by) {
  followed_.reset();
  panOffset_ = PannedBy(panOffset_, by);
  PB1Paint(PB1);
}

void Tform1::PB1DblClick(QPoint at) {
  const std::optional<std::size_t> hit = GrippedMarkerAt(factsToolTip_->Shown().markers, at);
  if (!hit) {
    followed_.reset();
    return;
  }
  followed_ = FollowedMarkerOf(factsToolTip_->Shown().markers, *hit);
  PB1Paint(PB1);
}

void Tform1::M6Click(QObject* sender) {
  WriteToday(*this);
  PB1Paint(sender);
}

void Tform1::M8Click(QObject*) {
  if (!PB1->Picture().isNull()) QGuiApplication::clipboard()->setImage(PB1->Picture());
}

void Tform1::M9Click(QObject*) {
  const QImage picture = PB1->Picture();  // the one on show when the item was chosen
  if (picture.isNull()) return;
  const QString path = AskPicturePath(this, ProposedPictureName(E1->text(), E2->text(), E3->text()));
  if (path.isEmpty()) return;
  const QString failure = SavePicturePng(picture, path);
  if (!failure.isEmpty()) ReportError(this, ApplicationTitle(), failure);
}

void Tform1::ResetView() {
  panOffset_ = {};
  followed_.reset();
}

void Tform1::CentreFollowed(MapInputs& inputs, MapPicture& picture) {
  const QSize box(inputs.width, inputs.height);
  for (int attempt = 0; attempt < kFollowAttempts; ++attempt) {
    const std::optional<QPoint> at = FollowedCentre(picture.markers, *followed_);
    if (!at) {  // no longer ticked
      followed_.reset();
      return;
    }
    const QPoint panOffset = PanBringingToCentre(box, panOffset_, *at);
    if (panOffset == panOffset_) return;
    panOffset_ = panOffset;
    inputs.panOffset = panOffset;
    picture = ComposeMap(inputs, orbitCache_);
  }
}

// ---- Size

void Tform1::showEvent(QShowEvent* event) {
  AskWindowManagerForNoResize(*this);
  QWidget::showEvent(event);
}

void Tform1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  if (event->size() == kClientSize) return;
  // Queued, so that a window state that changes together with the size is known first.
  QMetaObject::invokeMethod(this, [this] {
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) && size() != kClientSize)
      resize(kClientSize);
  }, Qt::QueuedConnection);
}

}  // namespace velmoran
