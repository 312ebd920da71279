// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: start-up, layout, keys, the map's wiring,
// the simulation step, the scale buttons, the error reports and maximising.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "map/catalogue.h"
#include "canvas/conversions.h"
#include "window/form1.h"
#include "testing/window_test_support.h"
#include "window/message_box.h"
#include "map/picture.h"

using velmoran::MapScale;
using velmoran::Tform1;

namespace {

// The reports that reached the user, in place of the message box.
struct ReportLog {
  int count = 0;
  QWidget* parent = nullptr;
  QString caption;
  QString message;
  std::function<void()> whileOpen;  // runs while the "box" is open
};
ReportLog reports;

void CountReport(QWidget* parent, const QString& caption, const QString& message) {
  ++reports.count;
  reports.parent = parent;
  reports.caption = caption;
  reports.message = message;
  if (reports.whileOpen) reports.whileOpen();
}

qsizetype CountPixels(const QImage& image, QRgb rgb) {
  qsizetype count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
  return count;
}

// The centre of an entry's tick box in CL1's viewport.
QPoint TickBoxCentre(const velmoran::CheckListBox& list, int row) {
  QStyleOptionViewItem option;
  option.initFrom(list.viewport());
  option.rect = list.visualItemRect(list.item(row));
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list).center();
}

// What Enter must not change.
struct FormState {
  QString day, month, year, caption;
  int step = 0;
  bool running = false, belts = false, kepler = false, visible = false;
  double mapScale = 0.0;
  QList<Qt::CheckState> ticks;
  bool operator==(const FormState&) const = default;
};

FormState StateOf(const Tform1& form) {
  FormState state{form.E1->text(), form.E2->text(), form.E3->text(), form.Button2->text(),
                  form.UpDown1->value(), form.Timer1->isActive(), form.CheckBox1->isChecked(),
                  form.CheckBox2->isChecked(), form.isVisible(), MapScale, {}};
  for (int i = 0; i < form.CL1->count(); ++i) state.ticks.append(form.CL1->item(i)->checkState());
  return state;
}

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    reports = {};
    velmoran::SetErrorReporter(CountReport);
  }
  void cleanup() { velmoran::SetErrorReporter({}); }

  void startUpState();
  void layout_data();
  void layout();
  void looks();
  void speedButtonPictures();
  void escClosesTheWindow_data();
  void escClosesTheWindow();
  void enterChangesNothing_data();
  void enterChangesNothing();
  void button2TogglesTheSimulation();
  void simulationStep_data();
  void simulationStep();
  void scaleButtons_data();
  void scaleButtons();
  void tickingDrawsTheOrbit_data();
  void tickingDrawsTheOrbit();
  void keplerBoxMovesOnlyPlutoAndTheSmallBodies();
  void changedCatalogueLinesReachTheMap();
  void badFieldWhileRunningReportsOnce_data();
  void badFieldWhileRunningReportsOnce();
  void systemRepaintOpensNoBox();
  void userClickThatFailsReportsOnce_data();
  void userClickThatFailsReportsOnce();
  void oneBoxAtATime();
  void defaultReportIsACriticalBox();
  void maximisedWindowWidensTheMap();
};

void Form1Test::startUpState() {
  MapScale = 123.0;  // FormCreate must set it before the first paint
  const QDate before = QDate::currentDate();
  auto form = NewForm();
  const QDate after = QDate::currentDate();

  QVERIFY(MapScale == 60.0);
  QVERIFY(!form->Timer1->isActive());
  QCOMPARE(form->Button2->text(), QStringLiteral("Simulation"));
  QCOMPARE(form->windowTitle(), QStringLiteral("Velmoran"));

  const QStringList& catalogue = velmoran::BodyCatalogue();
  QCOMPARE(form->CL1->count(), 32);
  for (int i = 0; i < form->CL1->count(); ++i) {
    QCOMPARE(form->CL1->item(i)->text(), catalogue[i * velmoran::kLinesPerBody]);
    QCOMPARE(form->CL1->item(i)->checkState(), Qt::Unchecked);
  }
  QCOMPARE(form->CL1->item(0)->text(), QStringLiteral("Merkur"));
  QCOMPARE(form->CL1->item(31)->text(), QStringLiteral("Planetoid 2001 FR85"));
  QCOMPARE(form->liste->count(), 192);
  for (int i = 0; i < form->liste->count(); ++i) QCOMPARE(form->liste->item(i)->text(), catalogue[i]);

  // Today's date without leading zeros (either side of midnight).
  const auto dateFields = QStringList{form->E1->text(), form->E2->text(), form->E3->text()};
  auto fieldsOf = [](QDate d) {
    return QStringList{QString::number(d.day()), QString::number(d.month()), QString::number(d.year())};
  };
  QVERIFY2(dateFields == fieldsOf(before) || dateFields == fieldsOf(after),
           qPrintable(dateFields.join(QLatin1Char('.'))));

  QVERIFY(Show(*form));
  QVERIFY(!form->liste->isVisible());
  QCOMPARE(form->PB1->size(), QSize(848, 679));
  // The first paint: today's map at scale 60, nothing ticked.
  QTRY_VERIFY(!form->PB1->Picture().isNull());
  QVERIFY(MapScale == 60.0);
  // What the window composes from: the controls as they stand, the catalogue unchanged.
  const velmoran::MapInputs inputs = form->CurrentMapInputs();
  QCOMPARE(inputs.width, form->PB1->width());
  QCOMPARE(inputs.height, form->PB1->height());
  QCOMPARE(inputs.dayText, form->E1->text());
  QCOMPARE(inputs.monthText, form->E2->text());
  QCOMPARE(inputs.yearText, form->E3->text());
  QCOMPARE(inputs.belts, false);
  QCOMPARE(inputs.catalogue, velmoran::BodyCatalogue());
  QCOMPARE(inputs.items.size(), qsizetype(32));
  for (int i = 0; i < form->CL1->count(); ++i) {
    QCOMPARE(inputs.items[i].name, form->CL1->item(i)->text());
    QCOMPARE(inputs.items[i].ticked, false);
  }
  QCOMPARE(inputs.mapScale, 60.0);
  QCOMPARE(inputs.decimalSeparator, QLocale().decimalPoint());
  const velmoran::MapPicture expected = ComposedAfresh(*form);
  QVERIFY(expected.ok());
  QCOMPARE(form->PB1->Picture(), expected.image);
  QCOMPARE(reports.count, 0);
}

void Form1Test::layout_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");  // on its parent, pixels
  QTest::addColumn<QString>("text");    // null: not checked here
  auto row = [](const char* name, QRect geometry, const QString& text = {}) {
    QTest::newRow(name) << QString::fromLatin1(name) << geometry << text;
  };
  row("P2", {0, 0, 1057, 679});
  row("P3", {0, 0, 1057, 679});
  row("kelvo", {0, 0, 1057, 679});
  row("PB1", {0, 0, 848, 679});
  row("P6", {848, 0, 209, 679});
  row("L24", {16, 16, 53, 14}, QStringLiteral("Objekte"));
  row("CL1", {8, 40, 193, 368});
  row("L25", {32, 424, 22, 14}, QStringLiteral("Tag"));
  row("E1", {80, 420, 57, 22});
  row("L26", {32, 448, 39, 14}, QStringLiteral("Monat"));
  row("E2", {80, 444, 57, 22});
  row("L27", {32, 472, 26, 14}, QStringLiteral("Jahr"));
  row("E3", {80, 468, 57, 22});
  row("L29", {34, 496, 10, 20}, QStringLiteral("\u0394"));
  row("UpDown1", {80, 496, 73, 22}, QStringLiteral("1"));
  row("Button1", {12, 534, 88, 25}, QStringLiteral("Darstellung"));
  row("Button2", {108, 534, 88, 25}, QStringLiteral("Simulation"));
  row("S1", {16, 572, 23, 22});
  row("S2", {40, 572, 23, 22});
  row("S3", {64, 572, 23, 22});
  row("L28", {96, 576, 53, 14}, QStringLiteral("Ma\u00DFstab"));
  row("CheckBox1", {16, 608, 200, 17}, QStringLiteral("Planetoiden-, Kuiper-G\u00FCrtel"));
  row("CheckBox2", {16, 632, 200, 17}, QStringLiteral("Kepler-Bewegung"));
  row("liste", {40, 656, 121, 97});
}

void Form1Test::layout() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);
  auto form = NewForm();
  QVERIFY(Show(*form));
  QCOMPARE(form->size(), QSize(1057, 679));
  QCOMPARE(form->pos(), QPoint(259, 81));

  const auto* widget = form->findChild<QWidget*>(name);
  QVERIFY(widget);
  QCOMPARE(widget->geometry(), geometry);
  if (text.isNull()) return;
  if (const auto* label = qobject_cast<const QLabel*>(widget)) QCOMPARE(label->text(), text);
  else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) QCOMPARE(button->text(), text);
  else if (const auto* spin = qobject_cast<const QSpinBox*>(widget)) QCOMPARE(spin->text(), text);
  else QFAIL("no text to compare");
}

void Form1Test::looks() {
  auto form = NewForm();
  QVERIFY(Show(*form));
  QCOMPARE(form->font().family(), QStringLiteral("Verdana"));
  QCOMPARE(form->font().pixelSize(), 12);
  QCOMPARE(form->E1->font().pixelSize(), 12);
  QVERIFY(!form->E1->font().bold());
  QVERIFY(form->L24->font().bold());
  QCOMPARE(form->L24->font().pixelSize(), 12);
  QCOMPARE(form->L24->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  QCOMPARE(form->CheckBox1->font().pixelSize(), 11);
  QCOMPARE(form->CheckBox2->font(), form->CheckBox1->font());
  QCOMPARE(form->L29->font().pixelSize(), 16);

  auto fill = [](const QWidget* w) { return w->autoFillBackground() ? w->palette().color(QPalette::Window) : QColor(); };
  QCOMPARE(fill(form->P2), QColor(255, 255, 255));
  QCOMPARE(fill(form->P3), QColor(255, 255, 255));
  QCOMPARE(fill(form->kelvo), QColor(0, 0, 0));
  QCOMPARE(fill(form->P6), QColor(240, 240, 240));
  QCOMPARE(form->CL1->palette().color(QPalette::Base), QColor(240, 240, 240));
  QCOMPARE(form->CL1->visualItemRect(form->CL1->item(0)).height(), 14);
  QVERIFY(!form->CheckBox1->isChecked());
  QVERIFY(!form->CheckBox2->isChecked());

  QCOMPARE(form->UpDown1, form->Edit1);
  QCOMPARE(form->UpDown1->minimum(), -30);
  QCOMPARE(form->UpDown1->maximum(), 30);
  QVERIFY(!form->UpDown1->wrapping());
  QCOMPARE(form->Timer1->interval(), 10);
  QCOMPARE(form->Timer1->timerType(), Qt::PreciseTimer);
  QCOMPARE(form->M1->text(), QStringLiteral("Ende"));
  QCOMPARE(form->M1->shortcut(), QKeySequence(Qt::Key_Escape));
  QCOMPARE(form->M5->text(), QStringLiteral("M"));
  QVERIFY(form->M5->shortcuts().contains(QKeySequence(Qt::Key_Return)));
  QVERIFY(!form->MM1->isVisible());
  // Not resizable by dragging: no equal size limits (window managers would offer no
  // maximising), but a resize while not maximised is undone.
  QVERIFY(form->minimumSize() != form->maximumSize());
  QCOMPARE(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  form->resize(1200, 800);
  QTRY_COMPARE(form->size(), QSize(1057, 679));
  QTRY_COMPARE(form->PB1->size(), QSize(848, 679));
}

void Form1Test::speedButtonPictures() {
  auto form = NewForm();
  struct Spot {
    QToolButton* button;
    QSize size;       // pixels
    QPoint at;        // pixel of the picture
    QRgb rgb;         // its colour
    bool opaque;      // false: transparent, the bottom-left pixel's colour
  };
  const QRgb black = qRgb(0, 0, 0);
  const Spot spots[] = {
      {form->S1, {20, 20}, {0, 19}, 0, false},   // white, bottom-left
      {form->S1, {20, 20}, {10, 10}, 0, false},  // white
      {form->S1, {20, 20}, {1, 1}, black, true},
      {form->S1, {20, 20}, {5, 5}, black, true},
      {form->S1, {20, 20}, {18, 18}, black, true},
      {form->S3, {20, 20}, {0, 19}, 0, false},
      {form->S3, {20, 20}, {1, 1}, black, true},
      {form->S3, {20, 20}, {7, 6}, black, true},
      {form->S3, {20, 20}, {8, 6}, 0, false},
      {form->S2, {16, 16}, {0, 15}, 0, false},   // silver, bottom-left
      {form->S2, {16, 16}, {0, 0}, 0, false},    // silver
      {form->S2, {16, 16}, {8, 4}, qRgb(0, 0, 191), true},
      {form->S2, {16, 16}, {12, 4}, qRgb(128, 128, 128), true},
  };
  for (const Spot& spot : spots) {
    QVERIFY(spot.button->autoRaise());
    QCOMPARE(spot.button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(spot.button->iconSize(), spot.size);
    const QImage picture = spot.button->icon().pixmap(spot.size).toImage();
    QCOMPARE(picture.size(), spot.size);
    const QRgb pixel = picture.pixel(spot.at);
    QCOMPARE(qAlpha(pixel) == 255, spot.opaque);
    if (spot.opaque) QCOMPARE(pixel & 0xFFFFFF, spot.rgb & 0xFFFFFF);
    else QCOMPARE(qAlpha(pixel), 0);
  }
}

void Form1Test::escClosesTheWindow_data() {
  QTest::addColumn<QString>("control");
  for (const char* name : {"E1", "E2", "E3", "UpDown1", "CL1", "Button1", "Button2", "CheckBox1", "CheckBox2"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

void Form1Test::escClosesTheWindow() {
  QFETCH(QString, control);
  auto form = NewForm();
  QVERIFY(Show(*form));
  auto* widget = form->findChild<QWidget*>(control);
  widget->setFocus();
  QTRY_VERIFY(widget->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QVERIFY(!form->isVisible());  // closed; the main window gone, the program ends
}

void Form1Test::enterChangesNothing_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("key");
  for (const char* name : {"E1", "E2", "E3", "UpDown1", "CL1", "Button1", "Button2", "CheckBox1", "CheckBox2"}) {
    QTest::newRow(qPrintable(QStringLiteral("%1 Return").arg(QLatin1StringView(name))))
        << QString::fromLatin1(name) << int(Qt::Key_Return);
    QTest::newRow(qPrintable(QStringLiteral("%1 Enter").arg(QLatin1StringView(name))))
        << QString::fromLatin1(name) << int(Qt::Key_Enter);
  }
}

void Form1Test::enterChangesNothing() {
  QFETCH(QString, control);
  QFETCH(int, key);
  auto form = NewForm();
  QVERIFY(Show(*form));
  form->E1->setText(QStringLiteral("x"));  // a redraw would report it
  form->CL1->setCurrentRow(3);
  auto* widget = form->findChild<QWidget*>(control);
  widget->setFocus();
  QTRY_VERIFY(widget->hasFocus());
  const FormState before = StateOf(*form);
  QSignalSpy taken(form->M5, &QAction::triggered);
  QSignalSpy returnPressed(form->E1, &QLineEdit::returnPressed);

  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  QCOMPARE(taken.count(), 1);
  QCOMPARE(returnPressed.count(), 0);
  QCOMPARE(StateOf(*form), before);
  QCOMPARE(reports.count, 0);
}

void Form1Test::button2TogglesTheSimulation() {
  auto form = NewForm();
  form->Button2->click();
  QCOMPARE(form->Button2->text(), QStringLiteral("Stopp"));
  QVERIFY(form->Timer1->isActive());
  form->Button2->click();
  QCOMPARE(form->Button2->text(), QStringLiteral("Simulation"));
  QVERIFY(!form->Timer1->isActive());
}

void Form1Test::simulationStep_data() {
  QTest::addColumn<QString>("day");
  QTest::addColumn<QString>("month");
  QTest::addColumn<QString>("year");
  QTest::addColumn<int>("step");  // days
  QTest::addColumn<QStringList>("expected");  // day, month, year
  auto row = [](const char* name, const char* d, const char* m, const char* y, int step,
                QStringList expected) {
    QTest::newRow(name) << QString::fromLatin1(d) << QString::fromLatin1(m) << QString::fromLatin1(y)
                        << step << expected;
  };
  row("31.12.2023 +1 into the new year", "31", "12", "2023", 1, {"1", "1", "2024"});
  row("1.3.2024 -1 to the leap day", "1", "3", "2024", -1, {"29", "2", "2024"});
  row("20.2.2023 +30", "20", "2", "2023", 30, {"22", "3", "2023"});
  row("22.3.2023 -30", "22", "3", "2023", -30, {"20", "2", "2023"});
  row("step 0 drops leading zeros", "007", "03", "02024", 0, {"7", "3", "2024"});
  row("month 13 forward to January", "15", "13", "2023", 1, {"16", "1", "2024"});
  row("month 0 forward to 31 December", "10", "0", "2024", 1, {"31", "12", "2023"});
  row("month 0 backward to 31 December", "10", "0", "2024", -1, {"31", "12", "2023"});
  row("day 40 in May forward counts on", "40", "5", "2024", 3, {"43", "5", "2024"});
  row("day 40 in May backward counts down", "40", "5", "2024", -30, {"10", "5", "2024"});
  row("10 May backward through day 0 into April", "10", "5", "2024", -30, {"10", "4", "2024"});
  row("largest day wraps forward", "2147483647", "1", "2024", 1, {"-2147483648", "1", "2024"});
  row("smallest day wraps backward", "-2147483648", "1", "2024", -1, {"2147483647", "1", "2024"});
}

void Form1Test::simulationStep() {
  QFETCH(QString, day);
  QFETCH(QString, month);
  QFETCH(QString, year);
  QFETCH(int, step);
  QFETCH(QStringList, expected);
  auto form = NewForm();
  form->E1->setText(day);
  form->E2->setText(month);
  form->E3->setText(year);
  form->UpDown1->setValue(step);
  QVERIFY(form->PB1->Picture().isNull());

  form->Timer1Timer(form->Timer1);
  QCOMPARE((QStringList{form->E1->text(), form->E2->text(), form->E3->text()}), expected);
  QVERIFY(!form->PB1->Picture().isNull());  // redrawn
  QCOMPARE(reports.count, 0);
}

void Form1Test::scaleButtons_data() {
  QTest::addColumn<QString>("presses");  // "1", "2", "3" for S1, S2, S3, in order
  QTest::addColumn<double>("expected");  // pixels per astronomical unit, exact
  QTest::newRow("S1 twice") << "11" << 120.0;
  QTest::newRow("S1 four times") << "1111" << 240.0;
  QTest::newRow("S1 six times") << "111111" << 480.0;
  QTest::newRow("S1 seven times caps at 500") << "1111111" << 500.0;
  QTest::newRow("S1 eight times stays at 500") << "11111111" << 500.0;
  QTest::newRow("S1 then S3 from 60") << "13" << 60.0;
  QTest::newRow("from 500 S3 twice") << "111111133" << 250.0;
  QTest::newRow("from 500 S3 six times") << "1111111333333" << 62.5;
  QTest::newRow("S2 resets") << "1113332" << 60.0;
  QTest::newRow("S2 at the start") << "2" << 60.0;
  QTest::newRow("S3 twenty times reaches the floor") << QString(20, QLatin1Char('3')) << 60.0 / 1024;
  QTest::newRow("S3 a 21st time stays on the floor") << QString(21, QLatin1Char('3')) << 60.0 / 1024;
  QTest::newRow("S1 from the floor") << QString(30, QLatin1Char('3')) + "11" << 60.0 / 512;
}

void Form1Test::scaleButtons() {
  QFETCH(QString, presses);
  QFETCH(double, expected);
  auto form = NewForm();
  QToolButton* buttons[] = {form->S1, form->S2, form->S3};
  for (QChar press : presses) {
    buttons[press.unicode() - u'1']->click();
    QVERIFY(MapScale <= 500.0);
  }
  // Exactly: multiplying and dividing by the root of 2 in extended precision is exact here.
  QVERIFY2(MapScale == expected, qPrintable(QString::number(MapScale, 'g', 17)));
  QCOMPARE(form->PB1->Picture().size(), form->PB1->size());  // redrawn
  QCOMPARE(reports.count, 0);
}

void Form1Test::tickingDrawsTheOrbit_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<bool>("byMouse");
  QTest::addColumn<QRgb>("colour");  // OrbitColors[row mod 14]
  QTest::newRow("Venus by keyboard") << 1 << false << qRgb(0, 0, 255);
  QTest::newRow("Erde by mouse") << 2 << true << qRgb(255, 0, 0);
  QTest::newRow("Kleinplanet Ceres by mouse") << 8 << true << qRgb(255, 255, 127);
}

void Form1Test::tickingDrawsTheOrbit() {
  QFETCH(int, row);
  QFETCH(bool, byMouse);
  QFETCH(QRgb, colour);
  auto form = NewForm();
  QVERIFY(Show(*form));
  QTRY_VERIFY(!form->PB1->Picture().isNull());
  QCOMPARE(CountPixels(form->PB1->Picture(), colour), 0);

  if (byMouse) {
    QTest::mouseClick(form->CL1->viewport(), Qt::LeftButton, {}, TickBoxCentre(*form->CL1, row));
  } else {
    form->CL1->setFocus();
    form->CL1->setCurrentRow(row);
    QTest::keyClick(form->CL1, Qt::Key_Space);
  }
  QCOMPARE(form->CL1->item(row)->checkState(), Qt::Checked);
  QVERIFY(CountPixels(form->PB1->Picture(), colour) > 0);
  QCOMPARE(form->PB1->Picture(), ComposedAfresh(*form).image);
}

// The window keeps the catalogue's lines between pictures; an edited, added or removed
// line of liste is read again for the next picture.
void Form1Test::changedCatalogueLinesReachTheMap() {
  auto form = NewForm();
  QVERIFY(Show(*form));
  form->CL1->item(0)->setCheckState(Qt::Checked);  // Merkur
  form->PB1Paint(nullptr);
  QCOMPARE(form->CurrentMapInputs().catalogue, velmoran::BodyCatalogue());
  const QImage before = form->PB1->Picture();

  form->liste->item(2)->setText(QStringLiteral("0.8"));  // Merkur's semi-major axis, AU
  QStringList edited = velmoran::BodyCatalogue();
  edited[2] = QStringLiteral("0.8");
  QCOMPARE(form->CurrentMapInputs().catalogue, edited);
  form->PB1Paint(nullptr);
  QVERIFY(form->PB1->Picture() != before);
  velmoran::OrbitCache fresh;
  QCOMPARE(form->PB1->Picture(), velmoran::ComposeMap(form->CurrentMapInputs(), fresh).image);

  form->liste->addItem(QStringLiteral("Nachtrag"));
  edited.append(QStringLiteral("Nachtrag"));
  QCOMPARE(form->CurrentMapInputs().catalogue, edited);
  delete form->liste->takeItem(0);
  edited.removeFirst();
  QCOMPARE(form->CurrentMapInputs().catalogue, edited);
}

// 1 January 2025 at scale 60: Encke stands at (646, 436) by mean motion (the whole-map
// table) and at (635, 446) by Kepler's equation (ν = 172.875°, 3.9358 AU, worked with
// Python as in the map's tests); Erde stays at (413, 281) either way.
void Form1Test::keplerBoxMovesOnlyPlutoAndTheSmallBodies() {
  auto form = NewForm();
  form->E1->setText(QStringLiteral("1"));
  form->E2->setText(QStringLiteral("1"));
  form->E3->setText(QStringLiteral("2025"));
  constexpr int kErde = 2, kEncke = 15;
  for (int row : {kErde, kEncke}) form->CL1->item(row)->setCheckState(Qt::Checked);
  QVERIFY(Show(*form));
  QVERIFY(!form->CheckBox2->isChecked());
  const QImage mean = form->PB1->Picture();
  QCOMPARE(mean, ComposedAfresh(*form).image);
  const QRgb encke = velmoran::ToRgb(velmoran::OrbitColors[kEncke % 14]);
  const QRgb erde = velmoran::ToRgb(velmoran::OrbitColors[kErde]);
  auto disc = [](const QImage& image, QPoint centre, QRgb rgb) {
    for (int y = centre.y() - 2; y <= centre.y() + 2; ++y)
      for (int x = centre.x() - 2; x <= centre.x() + 2; ++x)
        if (image.pixel(x, y) != rgb) return false;
    return true;
  };
  QVERIFY(disc(mean, {646, 436}, encke));
  QVERIFY(disc(mean, {413, 281}, erde));

  QTest::mouseClick(form->CheckBox2, Qt::LeftButton);  // redraws at once
  QVERIFY(form->CheckBox2->isChecked());
  QVERIFY(form->CurrentMapInputs().keplerMotion);
  const QImage kepler = form->PB1->Picture();
  QCOMPARE(kepler, ComposedAfresh(*form).image);
  QVERIFY(!disc(kepler, {646, 436}, encke));
  QVERIFY(disc(kepler, {635, 446}, encke));
  QVERIFY(disc(kepler, {413, 281}, erde));

  QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
  QVERIFY(!form->CurrentMapInputs().keplerMotion);
  QCOMPARE(form->PB1->Picture(), mean);
  QCOMPARE(reports.count, 0);
}

void Form1Test::badFieldWhileRunningReportsOnce_data() {
  QTest::addColumn<QString>("day");
  QTest::addColumn<QString>("month");
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("named");  // the text the report names: first bad of year, month, day
  QTest::newRow("letter in the day") << "1x" << "3" << "2024" << "1x";
  QTest::newRow("empty day") << "" << "3" << "2024" << "";
  QTest::newRow("letter in the month") << "1" << "M" << "2024" << "M";
  QTest::newRow("year beyond 32 bits") << "1" << "3" << "2147483648" << "2147483648";
  QTest::newRow("all bad: the year is named") << "a" << "b" << "c" << "c";
}

void Form1Test::badFieldWhileRunningReportsOnce() {
  QFETCH(QString, day);
  QFETCH(QString, month);
  QFETCH(QString, year);
  QFETCH(QString, named);
  auto form = NewForm();
  QVERIFY(Show(*form));
  form->CL1->item(3)->setCheckState(Qt::Checked);
  form->S1->click();
  const double scale = MapScale;
  form->Button2->click();
  QVERIFY(form->Timer1->isActive());
  form->E1->setText(day);
  form->E2->setText(month);
  form->E3->setText(year);
  reports.whileOpen = [&] {
    QVERIFY(!form->Timer1->isActive());  // stopped before the report
    QCOMPARE(form->Button2->text(), QStringLiteral("Simulation"));
  };

  QTRY_COMPARE(reports.count, 1);  // the next tick fails
  QVERIFY(!form->Timer1->isActive());
  QCOMPARE(form->Button2->text(), QStringLiteral("Simulation"));
  QCOMPARE(reports.caption, QStringLiteral("Velmoran"));
  QCOMPARE(reports.message, velmoran::NotAnIntegerMessage(named));
  QCOMPARE(reports.parent, form.get());
  // Nothing is lost.
  QCOMPARE((QStringList{form->E1->text(), form->E2->text(), form->E3->text()}),
           (QStringList{day, month, year}));
  QCOMPARE(form->CL1->item(3)->checkState(), Qt::Checked);
  QVERIFY(MapScale == scale);
  QCoreApplication::processEvents();
  QCOMPARE(reports.count, 1);
}

void Form1Test::systemRepaintOpensNoBox() {
  auto form = NewForm();
  QVERIFY(Show(*form));
  form->CL1->item(4)->setCheckState(Qt::Checked);
  QTRY_VERIFY(!form->PB1->Picture().isNull());
  const QImage lastGood = form->PB1->Picture();
  form->E2->setText(QStringLiteral("Mai"));

  form->PB1->repaint();                            // exposure
  form->PB1->update();
  QCoreApplication::processEvents();
  const QImage shown = form->PB1->grab().toImage();  // a paint as the system asks for it
  QCOMPARE(reports.count, 0);
  QCOMPARE(form->PB1->Picture(), lastGood);
  QCOMPARE(shown.convertToFormat(lastGood.format()), lastGood);
  QCOMPARE(form->E2->text(), QStringLiteral("Mai"));

  form->E2->setText(QStringLiteral("5"));          // readable again: the next paint draws
  form->PB1->repaint();
  QCOMPARE(form->PB1->Picture(), ComposedAfresh(*form).image);
  QCOMPARE(reports.count, 0);
}

void Form1Test::userClickThatFailsReportsOnce_data() {
  QTest::addColumn<QString>("control");
  for (const char* name : {"Button1", "CheckBox1", "CheckBox2", "S1", "S2", "S3", "CL1 tick box", "CL1 name"})
    QTest::newRow(name) << QString::fromLatin1(name);
}

void Form1Test::userClickThatFailsReportsOnce() {
  QFETCH(QString, control);
  auto form = NewForm();
  QVERIFY(Show(*form));
  QTRY_VERIFY(!form->PB1->Picture().isNull());
  const QImage lastGood = form->PB1->Picture();
  form->E3->setText(QStringLiteral("20x4"));

  if (control.startsWith(QLatin1StringView("CL1"))) {
    QPoint at = TickBoxCentre(*form->CL1, 5);
    if (control.endsWith(QLatin1StringView("name"))) at.rx() += 60;
    QTest::mouseClick(form->CL1->viewport(), Qt::LeftButton, {}, at);
  } else {
    QTest::mouseClick(form->findChild<QAbstractButton*>(control), Qt::LeftButton);
  }
  QCOMPARE(reports.count, 1);
  QCOMPARE(reports.message, velmoran::NotAnIntegerMessage(u"20x4"));
  QCOMPARE(form->E3->text(), QStringLiteral("20x4"));
  QCOMPARE(form->PB1->Picture(), lastGood);
}

void Form1Test::oneBoxAtATime() {
  auto form = NewForm();
  form->E1->setText(QStringLiteral("?"));
  form->Button2->click();
  // While the box is open, more handlers fail: a tick, a click, a scale button.
  reports.whileOpen = [&] {
    form->Button1->click();
    form->S1->click();
    form->Button2->click();
    form->Timer1Timer(form->Timer1);
  };
  form->Timer1Timer(form->Timer1);
  QCOMPARE(reports.count, 1);
  reports.whileOpen = nullptr;
  form->Button1->click();  // closed again: the next failure is reported
  QCOMPARE(reports.count, 2);
}

void Form1Test::defaultReportIsACriticalBox() {
  velmoran::SetErrorReporter({});
  auto form = NewForm();
  QVERIFY(Show(*form));
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title, text;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    icon = box->icon();
    title = box->windowTitle();
    text = box->text();
    box->accept();
  });
  form->E1->setText(QStringLiteral("x"));
  form->Button1->click();
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(title, QStringLiteral("Velmoran"));
  QCOMPARE(text, velmoran::NotAnIntegerMessage(u"x"));
}

void Form1Test::maximisedWindowWidensTheMap() {
  auto form = NewForm();
  QVERIFY(Show(*form));
  form->showMaximized();
  QTRY_VERIFY(form->width() > 1057 && form->height() > 679);
  const QSize size = form->size();
  // The limits are lifted, so that a window manager lets the window grow.
  QCOMPARE(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  QVERIFY(form->minimumWidth() <= 1057 && form->minimumHeight() <= 679);
  QCOMPARE(form->P6->geometry(), QRect(size.width() - 209, 0, 209, size.height()));
  QCOMPARE(form->PB1->geometry(), QRect(0, 0, size.width() - 209, size.height()));
  QTRY_COMPARE(form->PB1->Picture().size(), form->PB1->size());
  // The Sun at the new centre.
  QCOMPARE(form->PB1->Picture().pixel(form->PB1->width() / 2, form->PB1->height() / 2) & 0xFFFFFF,
           qRgb(255, 255, 0) & 0xFFFFFF);

  form->showNormal();
  QTRY_COMPARE(form->size(), QSize(1057, 679));
  QVERIFY(form->minimumSize() != form->maximumSize());
  QTRY_COMPARE(form->PB1->size(), QSize(848, 679));
}

int main(int argc, char* argv[]) {
  // A screen larger than the window and no window frames, so that maximising enlarges it.
  return RunWindowTests<Form1Test>(argc, argv, 1600, 1000);
}

#include "form1_test.moc"
