// SPDX-License-Identifier: GPL-3.0-or-later
// The window as people meet it: German names and hints for assistive technology, use by
// keyboard alone, a sharp map whatever the screen's pixel ratio, and the user's locale.
// CTest runs this program under several environments (locale, scale factor); each test
// reads what its environment asks for and checks the window against it.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <memory>

#include "canvas/canvas.h"
#include "window/form1.h"
#include "testing/window_test_support.h"
#include "window/message_box.h"
#include "map/picture.h"

using velmoran::MapScale;
using velmoran::Tform1;

namespace {

// The component the keyboard focus is on; the spin box's inner edit counts as UpDown1.
QString FocusName(const Tform1& form) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->parentWidget() == form.UpDown1) focus = form.UpDown1;
  return focus ? focus->objectName() : QString();
}

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

qsizetype CountPixels(const QImage& image, velmoran::Color color) {
  const QRgb want = velmoran::ToRgb(color) & 0xFFFFFF;
  qsizetype count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == want;
  return count;
}

// Parts of a composite control (a list's scroll bars, a spin box's edit) are named by it.
bool IsPartOfAControl(const QWidget* widget, const QWidget* window) {
  for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(up) || qobject_cast<const QAbstractSpinBox*>(up)) return true;
  return false;
}

// A panel only holds other controls: a plain widget with children.
bool IsPanel(const QWidget* widget) {
  return widget->metaObject() == &QWidget::staticMetaObject &&
         !widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

// The screen's pixel ratio this run asks for: the scale factor of its environment.
double RequestedPixelRatio() {
  return qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
}

}  // namespace

class ShippingTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { velmoran::SetErrorReporter([](QWidget*, const QString&, const QString&) { QFAIL("error report"); }); }
  void cleanup() { velmoran::SetErrorReporter({}); }

  void controlNames_data();
  void controlNames();
  void everyVisibleControlIsNamed();
  void simulationButtonSaysWhatItShows();
  void keyboardAlone();
  void mapIsSharpAtTheScreensPixelRatio();
  void scaleTextFollowsTheLocale();
  void factsToolTipFollowsTheLocale();
  void restOfTheInterfaceStaysGerman();
};

void ShippingTest::controlNames_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");       // accessible name
  QTest::addColumn<QString>("toolTip");    // empty: none
  QTest::addColumn<QString>("labelledBy"); // the label beside it; empty: none
  auto row = [](const char* control, const QString& name, const QString& toolTip = {}, const char* label = "") {
    QTest::newRow(control) << QString::fromLatin1(control) << name << toolTip << QString::fromLatin1(label);
  };
  row("CL1", QStringLiteral("Objekte"));  // Qt's list reports no label relation: named on its own
  row("E1", QStringLiteral("Tag"), {}, "L25");
  row("E2", QStringLiteral("Monat"), {}, "L26");
  row("E3", QStringLiteral("Jahr"), {}, "L27");
  row("UpDown1", QStringLiteral("Tage je Simulationsschritt"), {}, "L29");
  row("Button1", QStringLiteral("Darstellung"));
  row("Button2", QStringLiteral("Simulation"));
  row("CheckBox1", QStringLiteral("Planetoiden-, Kuiper-G\u00FCrtel"));
  row("CheckBox2", QStringLiteral("Kepler-Bewegung"),
      QStringLiteral("Kleink\u00F6rper und Pluto nach der Kepler-Gleichung statt nach mittlerer Bewegung"));
  row("PB1", QStringLiteral("Karte des Sonnensystems"));
  // The speed buttons show only a picture: the tip says what they do.
  row("S1", QStringLiteral("Vergr\u00F6\u00DFern"), QStringLiteral("Vergr\u00F6\u00DFern"));
  row("S2", QStringLiteral("Ma\u00DFstab zur\u00FCcksetzen"), QStringLiteral("Ma\u00DFstab zur\u00FCcksetzen"));
  row("S3", QStringLiteral("Verkleinern"), QStringLiteral("Verkleinern"));
  row("L24", QStringLiteral("Objekte"));
  row("L25", QStringLiteral("Tag"));
  row("L26", QStringLiteral("Monat"));
  row("L27", QStringLiteral("Jahr"));
  row("L28", QStringLiteral("Ma\u00DFstab"));
  row("L29", QStringLiteral("Schrittweite"));  // the label shows only a delta
}

void ShippingTest::controlNames() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, toolTip);
  QFETCH(QString, labelledBy);
  auto form = NewForm();
  QVERIFY(Show(*form));
  auto* widget = form->findChild<QWidget*>(control);
  QVERIFY(widget);
  QCOMPARE(widget->accessibleName(), name);
  QCOMPARE(AccessibleName(widget), name);  // what assistive technology is told
  QCOMPARE(widget->toolTip(), toolTip);
  if (labelledBy.isEmpty()) return;
  QAccessibleInterface* label = QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(labelledBy));
  QVERIFY(label);
  bool found = false;
  for (const auto& [other, relation] : QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label))
    found = found || other == label;
  QVERIFY2(found, qPrintable(labelledBy + QStringLiteral(" does not label ") + control));
}

void ShippingTest::everyVisibleControlIsNamed() {
  auto form = NewForm();
  QVERIFY(Show(*form));
  int controls = 0;
  for (QWidget* widget : form->findChildren<QWidget*>()) {
    if (!widget->isVisible() || IsPartOfAControl(widget, form.get()) || IsPanel(widget)) continue;
    ++controls;
    // Named explicitly, and that name is what assistive technology is told.
    const QString what = widget->objectName() + QLatin1Char(' ') + QLatin1StringView(widget->metaObject()->className());
    QVERIFY2(!widget->accessibleName().trimmed().isEmpty(), qPrintable(what));
    QCOMPARE(AccessibleName(widget), widget->accessibleName());
  }
  QVERIFY(controls > 0);
}

void ShippingTest::simulationButtonSaysWhatItShows() {
  auto form = NewForm();
  QVERIFY(Show(*form));
  form->Button2->setFocus();
  QTRY_VERIFY(form->Button2->hasFocus());
  QTest::keyClick(form->Button2, Qt::Key_Space);
  QVERIFY(form->Timer1->isActive());
  QCOMPARE(form->Button2->text(), QStringLiteral("Stopp"));
  QCOMPARE(AccessibleName(form->Button2), QStringLiteral("Stopp"));
  QTest::keyClick(form->Button2, Qt::Key_Space);
  QVERIFY(!form->Timer1->isActive());
  QCOMPARE(AccessibleName(form->Button2), QStringLiteral("Simulation"));
}

void ShippingTest::keyboardAlone() {
  auto form = NewForm();
  form->E1->setText(QStringLiteral("1"));  // a fixed date keeps the picture the same
  form->E2->setText(QStringLiteral("1"));
  form->E3->setText(QStringLiteral("2000"));
  QVERIFY(Show(*form));
  QTRY_COMPARE(FocusName(*form), QStringLiteral("CL1"));  // where the window starts

  // Forward through every stop and round to the list again, then back the same way.
  const QStringList forward = {"E1", "E2", "E3", "Button2", "Button1", "CheckBox1", "UpDown1", "CheckBox2", "Button3", "CL1"};
  QStringList visited;
  for (qsizetype i = 0; i < forward.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.append(FocusName(*form));
  }
  QCOMPARE(visited, forward);
  const QStringList backward = {"Button3", "CheckBox2", "UpDown1", "CheckBox1", "Button1", "Button2", "E3", "E2", "E1", "CL1"};
  visited.clear();
  for (qsizetype i = 0; i < backward.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    visited.append(FocusName(*form));
  }
  QCOMPARE(visited, backward);

  // In the list: Home, three down to "Mars", the space bar ticks it and the map redraws.
  constexpr int kMars = 3;
  const velmoran::Color marsColor = velmoran::OrbitColors[kMars];
  QCOMPARE(CountPixels(form->PB1->Picture(), marsColor), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
  for (int i = 0; i < kMars; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QCOMPARE(form->CL1->currentRow(), kMars);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QCOMPARE(form->CL1->item(kMars)->checkState(), Qt::Checked);
  // Picture() changes only when PB1Paint composes one: no paint event has run yet.
  QVERIFY(CountPixels(form->PB1->Picture(), marsColor) > 0);
  QCOMPARE(form->PB1->Picture(), ComposedAfresh(*form).image);

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // and off again
  QCOMPARE(form->CL1->item(kMars)->checkState(), Qt::Unchecked);
  QCOMPARE(CountPixels(form->PB1->Picture(), marsColor), 0);
}

void ShippingTest::mapIsSharpAtTheScreensPixelRatio() {
  const double ratio = RequestedPixelRatio();
  QVERIFY2(ratio >= 1.0 && ratio == std::floor(ratio), "a whole pixel ratio");
  const int r = int(ratio);
  auto form = NewForm();
  form->E1->setText(QStringLiteral("1"));
  form->E2->setText(QStringLiteral("1"));
  form->E3->setText(QStringLiteral("2000"));
  QVERIFY(Show(*form));
  QCOMPARE(form->PB1->devicePixelRatio(), ratio);

  // Orbits, markers and belts: many one-pixel edges between colours.
  for (int row : {0, 1, 2, 3, 4, 8}) form->CL1->item(row)->setCheckState(Qt::Checked);
  QVERIFY(!form->CheckBox1->isChecked());
  QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
  QVERIFY(form->CheckBox1->isChecked());
  const QImage picture = form->PB1->Picture();
  // Composed at the box's logical size with the map's own pixel geometry.
  QCOMPARE(picture.size(), form->PB1->size());
  QCOMPARE(picture.devicePixelRatio(), 1.0);
  QCOMPARE(picture, ComposedAfresh(*form).image);
  for (int row : {0, 1, 2, 3, 4, 8}) QVERIFY(CountPixels(picture, velmoran::OrbitColors[row]) > 0);

  const QImage shown = form->PB1->grab().toImage();  // the box painted as on the screen
  QCOMPARE(shown.devicePixelRatio(), ratio);
  QCOMPARE(shown.size(), picture.size() * r);
  // Each picture pixel is one r × r block of its own colour: nothing smoothed or shifted.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb want = picture.pixel(x, y) & 0xFFFFFF;
      for (int dy = 0; dy < r; ++dy)
        for (int dx = 0; dx < r; ++dx)
          if ((shown.pixel(r * x + dx, r * y + dy) & 0xFFFFFF) != want)
            QFAIL(qPrintable(QStringLiteral("picture pixel %1,%2 is #%3, shown #%4 at %5,%6")
                                 .arg(x).arg(y).arg(want, 6, 16, QLatin1Char('0'))
                                 .arg(shown.pixel(r * x + dx, r * y + dy) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                 .arg(r * x + dx).arg(r * y + dy)));
    }
  }
}

void ShippingTest::scaleTextFollowsTheLocale() {
  struct LocaleCase {
    const char* lcAll;       // the environment's LC_ALL
    const char* localeName;  // what Qt makes of it
    const char* scaleText;   // at 60 pixels per astronomical unit
  };
  const LocaleCase cases[] = {
      {"de_DE.UTF-8", "de_DE", "0,8333 AE"},
      {"C", "C", "0.8333 AE"},
  };
  const QString lcAll = qEnvironmentVariable("LC_ALL");
  const LocaleCase* wanted = nullptr;
  for (const LocaleCase& c : cases)
    if (lcAll == QLatin1StringView(c.lcAll)) wanted = &c;
  if (!wanted) QSKIP("LC_ALL names none of the locales this test knows");
  QCOMPARE(QLocale().name(), QString::fromLatin1(wanted->localeName));

  auto form = NewForm();
  form->E1->setText(QStringLiteral("1"));
  form->E2->setText(QStringLiteral("1"));
  form->E3->setText(QStringLiteral("2000"));
  constexpr int kMars = 3;
  form->CL1->item(kMars)->setCheckState(Qt::Checked);
  QVERIFY(Show(*form));
  QVERIFY(MapScale == 60.0);

  const velmoran::MapInputs inputs = form->CurrentMapInputs();
  QCOMPARE(velmoran::ComposeScaleBar(inputs.mapScale, inputs.decimalSeparator).text,
           QString::fromUtf8(wanted->scaleText));
  const QImage picture = form->PB1->Picture();
  velmoran::OrbitCache cache;
  QCOMPARE(picture, velmoran::ComposeMap(inputs, cache).image);

  // Only the scale text differs from the map with a full stop: the catalogue is read
  // with "." whatever the locale, so the orbits stay where they are.
  velmoran::MapInputs withPoint = inputs;
  withPoint.decimalSeparator = QStringLiteral(".");
  const QImage pointPicture = velmoran::ComposeMap(withPoint, cache).image;
  const QRect scaleCorner(0, 0, 140, 24);  // the bar and its text, pixels
  int differing = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (picture.pixel(x, y) != pointPicture.pixel(x, y)) {
        QVERIFY2(scaleCorner.contains(x, y), qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        ++differing;
      }
  QCOMPARE(differing > 0, inputs.decimalSeparator != QLatin1StringView("."));
  // Mars's perihelion, r = 60 · a(1 − e) = 82.883 px towards 336°, from the Sun at 424,339.
  QCOMPARE(picture.pixel(500, 373) & 0xFFFFFF, velmoran::ToRgb(velmoran::OrbitColors[kMars]) & 0xFFFFFF);

  // The text is there and starts 15 pixels after the 50-pixel bar's end.
  const QRgb black = velmoran::ToRgb(0x000000);
  int firstInk = -1;
  for (int x = 61; x < scaleCorner.right() && firstInk < 0; ++x)
    for (int y = 0; y < scaleCorner.bottom(); ++y)
      if (picture.pixel(x, y) != black) {
        firstInk = x;
        break;
      }
  QVERIFY2(firstInk >= 65 && firstInk < 70, qPrintable(QString::number(firstInk)));
}

// The facts under the pointer on 1 January 2024 at 10 pixels per astronomical unit, by
// Kepler's equation, as the tool tip of the map. Marker pixels and facts worked with
// Python as in the map's tests: Erde at L = 99.672°, 0.98331 AU; Halley at λ = 349.892°,
// 34.989 AU; Pluto at λ = 311.910°, 36.800 AU; the Sun at (424, 339).
void ShippingTest::factsToolTipFollowsTheLocale() {
  struct LocaleCase {
    const char* lcAll;      // the environment's LC_ALL
    const char* separator;  // the decimal separator the tip must show
  };
  const LocaleCase cases[] = {{"de_DE.UTF-8", ","}, {"C", "."}};
  const QString lcAll = qEnvironmentVariable("LC_ALL");
  const LocaleCase* wanted = nullptr;
  for (const LocaleCase& c : cases)
    if (lcAll == QLatin1StringView(c.lcAll)) wanted = &c;
  if (!wanted) QSKIP("LC_ALL names none of the locales this test knows");

  auto form = NewForm();
  form->E1->setText(QStringLiteral("1"));
  form->E2->setText(QStringLiteral("1"));
  form->E3->setText(QStringLiteral("2024"));
  constexpr int kErde = 2, kPluto = 10, kHalley = 17;
  for (int row : {kErde, kPluto, kHalley}) form->CL1->item(row)->setCheckState(Qt::Checked);
  QVERIFY(Show(*form));
  MapScale = 10.0;
  QTest::mouseClick(form->CheckBox2, Qt::LeftButton);
  QVERIFY(form->CheckBox2->isChecked());
  QCOMPARE(form->PB1->Picture(), ComposedAfresh(*form).image);

  struct Tip {
    const char* body;
    QPoint pixel;  // the marker's centre, map pixels
    QStringList lines;
  };
  const Tip tips[] = {
      {"Erde", {422, 329}, {"Erde", "Sonnenabstand: 0,9833 AE", "L\u00E4nge: 99,7\u00B0"}},
      {"Komet Halley", {768, 400},
       {"Komet Halley", "Sonnenabstand: 34,99 AE", "Erdabstand: 35,33 AE", "L\u00E4nge: 349,9\u00B0",
        "N\u00E4chstes Perihel: 10.1.2062"}},
      {"Kleinplanet Pluto", {670, 613},
       {"Kleinplanet Pluto", "Sonnenabstand: 36,8 AE", "Erdabstand: 37,64 AE", "L\u00E4nge: 311,9\u00B0",
        "N\u00E4chstes Perihel: 14.9.2232"}},
  };
  auto hover = [&](QPoint pixel) {
    QHelpEvent event(QEvent::ToolTip, pixel, form->PB1->mapToGlobal(pixel));
    QApplication::sendEvent(form->PB1, &event);
  };
  for (const Tip& tip : tips) {
    // The disc's corner pixels hit as well as its centre.
    for (const QPoint offset : {QPoint(0, 0), QPoint(-3, -3), QPoint(2, 2)}) {
      hover(tip.pixel + offset);
      QString want = tip.lines.join(QLatin1Char('\n'));
      want.replace(QLatin1Char(','), QLatin1StringView(wanted->separator));
      QTRY_VERIFY(QToolTip::isVisible());
      QCOMPARE(QToolTip::text(), want);
    }
  }
  // Off the discs nothing shows, and the tips follow the picture on show: Halley unticked.
  hover(QPoint(100, 100));
  QTRY_VERIFY(!QToolTip::isVisible());
  form->CL1->item(kHalley)->setCheckState(Qt::Unchecked);  // redraws, as a click on its tick would
  QCOMPARE(form->PB1->Picture(), ComposedAfresh(*form).image);
  hover(QPoint(768, 400));
  QTRY_VERIFY(!QToolTip::isVisible());
  QVERIFY(form->PB1->toolTip().isEmpty());  // the tips are the facts' own, not the box's
}

void ShippingTest::restOfTheInterfaceStaysGerman() {
  auto form = NewForm();
  QVERIFY(Show(*form));
  const std::pair<QWidget*, QString> texts[] = {
      {form->Button2, QStringLiteral("Simulation")},
      {form->Button1, QStringLiteral("Darstellung")},
      {form->L24, QStringLiteral("Objekte")},
      {form->L25, QStringLiteral("Tag")},
      {form->L26, QStringLiteral("Monat")},
      {form->L27, QStringLiteral("Jahr")},
      {form->L28, QStringLiteral("Ma\u00DFstab")},
      {form->CheckBox1, QStringLiteral("Planetoiden-, Kuiper-G\u00FCrtel")},
      {form->CheckBox2, QStringLiteral("Kepler-Bewegung")},
  };
  for (const auto& [control, text] : texts) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) QCOMPARE(label->text(), text);
    else QCOMPARE(qobject_cast<const QAbstractButton*>(control)->text(), text);
  }
  QCOMPARE(form->windowTitle(), QStringLiteral("Velmoran"));
  QCOMPARE(form->CL1->item(0)->text(), QStringLiteral("Merkur"));
  QCOMPARE(form->CL1->item(31)->text(), QStringLiteral("Planetoid 2001 FR85"));

  // Numbers in the fields are plain digits, never grouped ("2.024") by the locale.
  form->E1->setText(QStringLiteral("31"));
  form->E2->setText(QStringLiteral("12"));
  form->E3->setText(QStringLiteral("1999"));
  form->UpDown1->setValue(-30);
  QCOMPARE(form->UpDown1->text(), QStringLiteral("-30"));
  form->UpDown1->setValue(30);
  form->Timer1Timer(form->Timer1);
  QCOMPARE((QStringList{form->E1->text(), form->E2->text(), form->E3->text()}),
           (QStringList{"30", "1", "2000"}));
}

int main(int argc, char* argv[]) {
  // A screen larger than the window even at a scale factor of 2, and no window frames.
  return RunWindowTests<ShippingTest>(argc, argv, 2400, 1600);
}

#include "form1_shipping_test.moc"
