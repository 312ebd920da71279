// SPDX-License-Identifier: GPL-3.0-or-later
// The map's view in the window on the offscreen platform: the wheel zooms about the
// pointer, a drag pans, S2 resets, a double-click follows a body through the steps, and
// the context menu's items (today, reset, copy, save and its failure). Then two mends of
// the side bar: whole entries in the list, and the spin box's frame as high as the edits'.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <optional>

#include "map/picture.h"
#include "testing/window_test_support.h"
#include "window/desktop_hints.h"
#include "window/form1.h"
#include "window/map_view.h"
#include "window/message_box.h"
#include "window/picture_file.h"
#include "window/qt_texts.h"

using velmoran::MapScale;
using velmoran::Tform1;

namespace {

struct ReportLog {
  int count = 0;
  QString caption;
  QString message;
};
ReportLog reports;

constexpr QRgb kYellow = 0xFFFFFF00;
const QPoint kBoxCentre(424, 339);  // PB1 is 848 × 679

// A window with a fixed date, so that its pictures can be worked out.
std::unique_ptr<Tform1> NewFixedForm(bool show = true) {
  auto form = NewForm();
  form->E1->setText(QStringLiteral("1"));
  form->E2->setText(QStringLiteral("1"));
  form->E3->setText(QStringLiteral("2000"));
  if (show && !Show(*form)) return nullptr;
  return form;
}

// One wheel event on the map, turned by angleDelta eighths of a degree at position.
void Wheel(Tform1& form, QPointF position, int angleDelta) {
  QWheelEvent event(position, form.PB1->mapToGlobal(position), QPoint(), QPoint(0, angleDelta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form.PB1, &event);
}

QPoint PanOf(const Tform1& form) { return form.CurrentMapInputs().panOffset; }

std::optional<QPoint> MarkerCentre(const velmoran::MapPicture& picture, qsizetype item) {
  for (const velmoran::DrawnMarker& marker : picture.markers)
    if (marker.item == item) return marker.placement.centre;
  return std::nullopt;
}

// The window shows what its own inputs compose, pan offset included.
bool ShowsItsInputs(const Tform1& form) { return form.PB1->Picture() == ComposedAfresh(form).image; }

void PressS1(Tform1& form, int times) {
  for (int i = 0; i < times; ++i) form.S1->click();
}

// Runs action once the next modal dialog is open, then closes whatever is still open.
void WhenDialogOpens(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    action(dialog);
    if (dialog->isVisible()) dialog->close();
  });
}

}  // namespace

class Form1ViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    reports = {};
    velmoran::SetErrorReporter([](QWidget*, const QString& caption, const QString& message) {
      ++reports.count;
      reports.caption = caption;
      reports.message = message;
    });
  }
  void cleanup() { velmoran::SetErrorReporter({}); }

  void unpannedAtStartUp();
  void wheelZoomsAboutThePointer_data();
  void wheelZoomsAboutThePointer();
  void wheelBetweenPixelsTakesThePixelItIsIn();
  void dragPansPixelForPixel();
  void s2ResetsTheView();
  void doubleClickFollowsABody_data();
  void doubleClickFollowsABody();
  void followingEnds_data();
  void followingEnds();
  void wheelWhileFollowingHoldsTheBody();
  void contextMenuIsGerman();
  void todayItem();
  void resetItemActsAsS2();
  void copyItem();
  void proposedFileName_data();
  void proposedFileName();
  void saveItemWritesThePicture();
  void saveFailureIsReportedInGerman();
  void failedWriteLeavesTheOldFile();
  void listShowsWholeEntries();
  void spinBoxFrameIsAsHighAsTheEdits();
  void motifHintsWithoutResizing_data();
  void motifHintsWithoutResizing();
  void qtsOwnTextsInGerman();  // last: the translation stays installed
};

void Form1ViewTest::unpannedAtStartUp() {
  auto form = NewFixedForm();
  QVERIFY(form);
  QCOMPARE(PanOf(*form), QPoint(0, 0));
  QCOMPARE(form->PB1->Picture().pixel(kBoxCentre), kYellow);
  QVERIFY(ShowsItsInputs(*form));
}

void Form1ViewTest::wheelZoomsAboutThePointer_data() {
  QTest::addColumn<int>("s1Presses");       // before the wheel; negative: S3 presses
  QTest::addColumn<QPoint>("pointer");      // pixels of PB1
  QTest::addColumn<QList<int>>("turns");    // eighths of a degree, one event each
  QTest::addColumn<double>("scale");        // pixels per AU afterwards, exact
  QTest::addColumn<QPoint>("panOffset");    // pixels afterwards
  const double up = double(60.0L * std::sqrt(2.0L)), down = double(60.0L / std::sqrt(2.0L));
  // Worked with c′ = u − Round((u − c)·s′/s) from c = (424, 339):
  // 100·√2 = 141.42 → 383;  100/√2 = 70.71 → 453 and 239 + 71 = 310.
  QTest::newRow("a notch away, right of the Sun") << 0 << QPoint(524, 339) << QList<int>{120} << up << QPoint(-41, 0);
  QTest::newRow("a notch toward, up right") << 0 << QPoint(524, 239) << QList<int>{-120} << down << QPoint(29, -29);
  // 200·√2 = 282.84 → 341, then 283·√2 = 400.22 → 224.
  QTest::newRow("two notches in one event") << 0 << QPoint(624, 339) << QList<int>{240} << 120.0 << QPoint(-200, 0);
  QTest::newRow("fine wheel: four thirtieths") << 0 << QPoint(524, 339) << QList<int>{30, 30, 30, 30} << up
                                               << QPoint(-41, 0);
  QTest::newRow("less than a notch does nothing") << 0 << QPoint(524, 339) << QList<int>{119} << 60.0 << QPoint(0, 0);
  QTest::newRow("away and back") << 0 << QPoint(524, 339) << QList<int>{120, -120} << 60.0 << QPoint(0, 0);
  // 480 → 500 is 25/24: 12 → 12.5 → 12 (436 − 12 = 424); 36 → 37.5 → 38 (460 − 38 = 422).
  QTest::newRow("to the cap, half to even down") << 6 << QPoint(436, 339) << QList<int>{120} << 500.0 << QPoint(0, 0);
  QTest::newRow("to the cap, half to even up") << 6 << QPoint(460, 339) << QList<int>{120} << 500.0 << QPoint(-2, 0);
  QTest::newRow("at the cap nothing moves") << 7 << QPoint(100, 100) << QList<int>{120} << 500.0 << QPoint(0, 0);
  QTest::newRow("at the floor nothing moves") << -20 << QPoint(700, 600) << QList<int>{-120} << 60.0 / 1024
                                              << QPoint(0, 0);
}

void Form1ViewTest::wheelZoomsAboutThePointer() {
  QFETCH(int, s1Presses);
  QFETCH(QPoint, pointer);
  QFETCH(QList<int>, turns);
  QFETCH(double, scale);
  QFETCH(QPoint, panOffset);
  auto form = NewFixedForm();
  QVERIFY(form);
  form->CL1->item(2)->setCheckState(Qt::Checked);  // Erde
  PressS1(*form, s1Presses);
  for (int i = 0; i > s1Presses; --i) form->S3->click();
  for (int turn : turns) Wheel(*form, pointer, turn);
  QVERIFY2(MapScale == scale, qPrintable(QString::number(MapScale, 'g', 17)));
  QCOMPARE(PanOf(*form), panOffset);
  QVERIFY(ShowsItsInputs(*form));
  QCOMPARE(form->PB1->Picture().pixel(kBoxCentre + panOffset), kYellow);  // the Sun at the new centre
  QCOMPARE(reports.count, 0);
}

void Form1ViewTest::wheelBetweenPixelsTakesThePixelItIsIn() {
  // On a screen with a pixel ratio of 2 the pointer can stand between logical pixels.
  auto form = NewFixedForm();
  QVERIFY(form);
  Wheel(*form, QPointF(524.5, 339.75), 120);
  QCOMPARE(PanOf(*form), QPoint(-41, 0));
}

void Form1ViewTest::dragPansPixelForPixel() {
  auto form = NewFixedForm();
  QVERIFY(form);
  form->CL1->item(3)->setCheckState(Qt::Checked);  // Mars
  QTest::mousePress(form->PB1, Qt::LeftButton, {}, {100, 100});
  QCOMPARE(form->PB1->cursor().shape(), Qt::ClosedHandCursor);
  QTest::mouseMove(form->PB1, {130, 90});
  QCOMPARE(PanOf(*form), QPoint(30, -10));
  QVERIFY(ShowsItsInputs(*form));  // redrawn as it goes
  QTest::mouseMove(form->PB1, {131, 90});
  QCOMPARE(PanOf(*form), QPoint(31, -10));
  QTest::mouseMove(form->PB1, {-20, 700});  // beyond the box the drag goes on
  QCOMPARE(PanOf(*form), QPoint(-120, 600));
  QTest::mouseRelease(form->PB1, Qt::LeftButton, {}, {-20, 700});
  QVERIFY(!form->PB1->testAttribute(Qt::WA_SetCursor));  // the usual arrow again
  QVERIFY(ShowsItsInputs(*form));
  QTest::mouseMove(form->PB1, {300, 300});  // moving without the button pans nothing
  QCOMPARE(PanOf(*form), QPoint(-120, 600));
  QCOMPARE(reports.count, 0);
}

void Form1ViewTest::s2ResetsTheView() {
  auto start = NewFixedForm();
  QVERIFY(start);
  start->CL1->item(4)->setCheckState(Qt::Checked);
  const QImage unmoved = start->PB1->Picture();
  start.reset();

  auto form = NewFixedForm();
  QVERIFY(form);
  form->CL1->item(4)->setCheckState(Qt::Checked);
  Wheel(*form, {600, 100}, 360);
  QTest::mousePress(form->PB1, Qt::LeftButton, {}, {10, 10});
  QTest::mouseMove(form->PB1, {50, 60});
  QTest::mouseRelease(form->PB1, Qt::LeftButton, {}, {50, 60});
  QVERIFY(PanOf(*form) != QPoint(0, 0));
  form->S2->click();
  QVERIFY(MapScale == 60.0);
  QCOMPARE(PanOf(*form), QPoint(0, 0));
  QCOMPARE(form->PB1->Picture(), unmoved);  // pixel for pixel the picture of the start
}

void Form1ViewTest::doubleClickFollowsABody_data() {
  QTest::addColumn<int>("row");        // of CL1
  QTest::addColumn<int>("step");       // days per simulation step
  QTest::addColumn<int>("s3Presses");  // so that the body is on the map
  QTest::newRow("Mars, a planet") << 3 << 30 << 0;
  QTest::newRow("Jupiter backwards") << 4 << -30 << 0;
  QTest::newRow("Kleinplanet Ceres, a small body") << 8 << 30 << 0;
  QTest::newRow("Pluto") << 10 << 30 << 6;
  QTest::newRow("Komet Encke") << 15 << 5 << 0;
  QTest::newRow("Planetoid Icarus") << 28 << 1 << 0;
}

void Form1ViewTest::doubleClickFollowsABody() {
  QFETCH(int, row);
  QFETCH(int, step);
  QFETCH(int, s3Presses);
  auto form = NewFixedForm();
  QVERIFY(form);
  form->CL1->item(row)->setCheckState(Qt::Checked);
  form->UpDown1->setValue(step);
  for (int i = 0; i < s3Presses; ++i) form->S3->click();
  const std::optional<QPoint> marker = MarkerCentre(ComposedAfresh(*form), row);
  QVERIFY(marker);
  QVERIFY(form->PB1->rect().contains(*marker));
  QTest::mouseDClick(form->PB1, Qt::LeftButton, {}, *marker + QPoint(2, -2));  // near enough
  QTest::mouseRelease(form->PB1, Qt::LeftButton, {}, *marker + QPoint(2, -2));
  // The body's marker on the box's centre, the Sun where that puts it.
  QCOMPARE(PanOf(*form), kBoxCentre - *marker);
  QCOMPARE(MarkerCentre(ComposedAfresh(*form), row), std::optional<QPoint>(kBoxCentre));
  QVERIFY(ShowsItsInputs(*form));
  // The simulation keeps it there.
  for (int i = 0; i < 8; ++i) {
    form->Timer1Timer(form->Timer1);
    QCOMPARE(MarkerCentre(ComposedAfresh(*form), row), std::optional<QPoint>(kBoxCentre));
    QVERIFY(ShowsItsInputs(*form));
  }
  // The scale buttons too.
  form->S1->click();
  QCOMPARE(MarkerCentre(ComposedAfresh(*form), row), std::optional<QPoint>(kBoxCentre));
  QCOMPARE(reports.count, 0);
}

void Form1ViewTest::followingEnds_data() {
  QTest::addColumn<QString>("how");
  for (const char* how : {"double-click on empty map", "drag", "S2", "unticked"}) QTest::newRow(how) << QString::fromLatin1(how);
}

void Form1ViewTest::followingEnds() {
  QFETCH(QString, how);
  constexpr int kMars = 3;
  auto form = NewFixedForm();
  QVERIFY(form);
  form->CL1->item(kMars)->setCheckState(Qt::Checked);
  form->CL1->item(2)->setCheckState(Qt::Checked);  // Erde stays ticked
  form->UpDown1->setValue(30);
  const QPoint marker = *MarkerCentre(ComposedAfresh(*form), kMars);
  QTest::mouseDClick(form->PB1, Qt::LeftButton, {}, marker);
  QTest::mouseRelease(form->PB1, Qt::LeftButton, {}, marker);
  QCOMPARE(MarkerCentre(ComposedAfresh(*form), kMars), std::optional<QPoint>(kBoxCentre));

  if (how == u"double-click on empty map") {
    QTest::mouseDClick(form->PB1, Qt::LeftButton, {}, {5, 600});
    QTest::mouseRelease(form->PB1, Qt::LeftButton, {}, {5, 600});
  } else if (how == u"drag") {
    QTest::mousePress(form->PB1, Qt::LeftButton, {}, {300, 300});
    QTest::mouseMove(form->PB1, {301, 300});
    QTest::mouseRelease(form->PB1, Qt::LeftButton, {}, {301, 300});
  } else if (how == u"S2") {
    form->S2->click();
  } else {
    form->CL1->item(kMars)->setCheckState(Qt::Unchecked);
    form->Button1->click();
  }
  const QPoint pan = PanOf(*form);
  for (int i = 0; i < 3; ++i) form->Timer1Timer(form->Timer1);
  QCOMPARE(PanOf(*form), pan);  // the steps leave the view where it is
  QVERIFY(ShowsItsInputs(*form));
  if (how == u"unticked") return;
  form->CL1->item(kMars)->setCheckState(Qt::Checked);
  form->Button1->click();
  QVERIFY(MarkerCentre(ComposedAfresh(*form), kMars) != std::optional<QPoint>(kBoxCentre));
}

void Form1ViewTest::wheelWhileFollowingHoldsTheBody() {
  constexpr int kErde = 2;
  auto form = NewFixedForm();
  QVERIFY(form);
  form->CL1->item(kErde)->setCheckState(Qt::Checked);
  const QPoint marker = *MarkerCentre(ComposedAfresh(*form), kErde);
  QTest::mouseDClick(form->PB1, Qt::LeftButton, {}, marker);
  QTest::mouseRelease(form->PB1, Qt::LeftButton, {}, marker);
  double scale = 60.0;
  for (const int turn : {120, 120, -120, 360}) {
    Wheel(*form, {10, 670}, turn);  // far from the body
    for (int notch = 0; notch < std::abs(turn) / 120; ++notch)
      scale = velmoran::LimitedMapScale(turn > 0 ? velmoran::EnlargedMapScale(scale) : velmoran::ReducedMapScale(scale));
    QVERIFY(MapScale == scale);
    QCOMPARE(MarkerCentre(ComposedAfresh(*form), kErde), std::optional<QPoint>(kBoxCentre));
  }
  QVERIFY(MapScale > 200.0);
}

void Form1ViewTest::contextMenuIsGerman() {
  auto form = NewFixedForm();
  QVERIFY(form);
  QContextMenuEvent event(QContextMenuEvent::Mouse, {200, 200}, form->PB1->mapToGlobal(QPoint(200, 200)));
  QApplication::sendEvent(form->PB1, &event);
  QTRY_VERIFY(form->PM1->isVisible());
  QStringList texts;
  for (const QAction* action : form->PM1->actions())
    if (!action->isSeparator()) texts << action->text();
  QCOMPARE(texts, (QStringList{QStringLiteral("Heute"), QStringLiteral("Ansicht zur\u00FCcksetzen"),
                               QStringLiteral("Bild kopieren"), QStringLiteral("Bild speichern \u2026"),
                               QStringLiteral("Bahnelemente laden \u2026"), QStringLiteral("Bahnelemente anzeigen \u2026")}));
  QCOMPARE(form->M10->shortcut(), QKeySequence(QKeySequence::Open));
  QCOMPARE(form->PM1->actions().value(0), form->M6);
  form->PM1->close();
  QCOMPARE(PanOf(*form), QPoint(0, 0));  // a right click pans nothing
}

void Form1ViewTest::todayItem() {
  auto form = NewFixedForm();
  QVERIFY(form);
  const QDate before = QDate::currentDate();
  form->M6->trigger();
  const QDate after = QDate::currentDate();
  const QStringList fields{form->E1->text(), form->E2->text(), form->E3->text()};
  auto fieldsOf = [](QDate d) {
    return QStringList{QString::number(d.day()), QString::number(d.month()), QString::number(d.year())};
  };
  QVERIFY(fields == fieldsOf(before) || fields == fieldsOf(after));
  QVERIFY(ShowsItsInputs(*form));
}

void Form1ViewTest::resetItemActsAsS2() {
  auto form = NewFixedForm();
  QVERIFY(form);
  Wheel(*form, {700, 30}, 240);
  form->M7->trigger();
  QVERIFY(MapScale == 60.0);
  QCOMPARE(PanOf(*form), QPoint(0, 0));
  QVERIFY(ShowsItsInputs(*form));
}

void Form1ViewTest::copyItem() {
  auto form = NewFixedForm();
  QVERIFY(form);
  form->CL1->item(5)->setCheckState(Qt::Checked);
  Wheel(*form, {600, 400}, -120);
  form->M8->trigger();
  const QImage copied = QGuiApplication::clipboard()->image();
  QCOMPARE(copied.size(), form->PB1->Picture().size());
  QCOMPARE(copied.convertToFormat(QImage::Format_RGB32), form->PB1->Picture().convertToFormat(QImage::Format_RGB32));
}

void Form1ViewTest::proposedFileName_data() {
  QTest::addColumn<QString>("day");
  QTest::addColumn<QString>("month");
  QTest::addColumn<QString>("year");
  QTest::addColumn<QString>("name");
  QTest::newRow("plain") << "5" << "3" << "2024" << "velmoran-2024-03-05.png";
  QTest::newRow("two digits") << "31" << "12" << "1999" << "velmoran-1999-12-31.png";
  QTest::newRow("leading zeros typed") << "007" << "03" << "02024" << "velmoran-2024-03-07.png";
  QTest::newRow("a day beyond the month, as shown") << "40" << "5" << "2024" << "velmoran-2024-05-40.png";
  QTest::newRow("before year 1000") << "1" << "1" << "800" << "velmoran-0800-01-01.png";
  QTest::newRow("before year 0") << "15" << "3" << "-44" << "velmoran--0044-03-15.png";
  QTest::newRow("five digits") << "1" << "1" << "12345" << "velmoran-12345-01-01.png";
  QTest::newRow("smallest year") << "1" << "1" << "-2147483648" << "velmoran--2147483648-01-01.png";
  QTest::newRow("no number") << "1" << "M" << "2024" << "velmoran.png";
  QTest::newRow("empty field") << "" << "1" << "2024" << "velmoran.png";
}

void Form1ViewTest::proposedFileName() {
  QFETCH(QString, day);
  QFETCH(QString, month);
  QFETCH(QString, year);
  QFETCH(QString, name);
  QCOMPARE(velmoran::ProposedPictureName(day, month, year), name);
}

void Form1ViewTest::saveItemWritesThePicture() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  auto form = NewFixedForm();
  QVERIFY(form);
  form->E1->setText(QStringLiteral("5"));
  form->E2->setText(QStringLiteral("3"));
  form->E3->setText(QStringLiteral("2024"));
  form->CL1->item(3)->setCheckState(Qt::Checked);
  const QImage shown = form->PB1->Picture();
  const QString path = folder.filePath(QStringLiteral("karte"));  // the suffix is added
  QString title, proposed, acceptText;
  WhenDialogOpens([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    if (!dialog) return;
    title = dialog->windowTitle();
    proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
    acceptText = dialog->labelText(QFileDialog::Accept);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // as the "Speichern" button does
  });
  form->M9->trigger();
  QCOMPARE(title, QStringLiteral("Bild speichern"));
  QCOMPARE(proposed, QStringLiteral("velmoran-2024-03-05.png"));
  QCOMPARE(acceptText, QStringLiteral("Speichern"));
  QCOMPARE(reports.count, 0);
  const QImage saved(path + QStringLiteral(".png"), "PNG");
  QVERIFY(!saved.isNull());
  QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("karte.png")});
}

void Form1ViewTest::saveFailureIsReportedInGerman() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  auto form = NewFixedForm();
  QVERIFY(form);
  const QString path = folder.filePath(QStringLiteral("fehlt/karte.png"));  // no such folder
  WhenDialogOpens([&](QWidget* widget) {
    if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
      dialog->setOption(QFileDialog::DontConfirmOverwrite);
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();  // as the "Speichern" button does
    }
  });
  form->M9->trigger();
  QCOMPARE(reports.count, 1);
  QCOMPARE(reports.caption, QStringLiteral("Velmoran"));
  QVERIFY2(reports.message.startsWith(QStringLiteral("Das Bild konnte nicht gespeichert werden")), qPrintable(reports.message));
  QVERIFY(reports.message.contains(QDir::toNativeSeparators(path)));
  QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void Form1ViewTest::failedWriteLeavesTheOldFile() {
  // A picture that cannot be written fails after the file is opened: the older file of
  // that name stays as it was and no temporary file is left beside it.
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("alt.png"));
  QFile old(path);
  QVERIFY(old.open(QIODevice::WriteOnly));
  old.write("vorher");
  old.close();
  const QString failure = velmoran::SavePicturePng(QImage(), path);
  QVERIFY(failure.startsWith(QStringLiteral("Das Bild konnte nicht gespeichert werden")));
  QVERIFY(old.open(QIODevice::ReadOnly));
  QCOMPARE(old.readAll(), QByteArray("vorher"));
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alt.png")});
  // And a picture that can be written replaces it whole.
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(qRgb(1, 2, 3));
  QCOMPARE(velmoran::SavePicturePng(picture, path), QString());
  QCOMPARE(QImage(path, "PNG").convertToFormat(QImage::Format_RGB32), picture);
}

void Form1ViewTest::listShowsWholeEntries() {
  auto form = NewFixedForm();
  QVERIFY(form);
  QCOMPARE(form->CL1->geometry(), QRect(8, 40, 193, 368));
  // 368 pixels less a frame of 2 on each side: 26 entries of 14, none of the 27th.
  QCOMPARE(form->CL1->viewport()->geometry().top(), 2);
  QCOMPARE(form->CL1->viewport()->height(), 26 * 14);
  QCOMPARE(form->CL1->visualItemRect(form->CL1->item(25)).bottom(), 26 * 14 - 1);
  QCOMPARE(form->CL1->visualItemRect(form->CL1->item(26)).top(), 26 * 14);
  // Scrolled by one entry, the view again ends on a whole entry.
  form->CL1->scrollToItem(form->CL1->item(26), QAbstractItemView::PositionAtBottom);
  QCOMPARE(form->CL1->visualItemRect(form->CL1->item(26)).bottom(), 26 * 14 - 1);
  QCOMPARE(form->CL1->visualItemRect(form->CL1->item(1)).top(), 0);
}

void Form1ViewTest::spinBoxFrameIsAsHighAsTheEdits() {
  auto form = NewFixedForm();
  QVERIFY(form);
  QCOMPARE(form->UpDown1->size(), QSize(73, 22));
  QCOMPARE(form->E1->size(), QSize(57, 22));
  const QImage spin = form->UpDown1->grab().toImage();
  const QImage edit = form->E1->grab().toImage();
  const QRgb panel = qRgb(240, 240, 240);
  // The frames' top and bottom lines, away from the rounded corners: the same colour on
  // the same rows, the box's first and last.
  for (const int y : {0, 21}) {
    for (const int x : {10, 30, 45}) {
      QVERIFY2((spin.pixel(x, y) & 0xFFFFFF) != (panel & 0xFFFFFF), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
      QCOMPARE(spin.pixel(x, y), edit.pixel(x, y));
    }
  }
}

void Form1ViewTest::motifHintsWithoutResizing_data() {
  QTest::addColumn<uint>("flags");
  QTest::addColumn<uint>("functions");
  QTest::addColumn<uint>("decorations");
  QTest::addColumn<uint>("wishedFlags");
  QTest::addColumn<uint>("wishedFunctions");
  QTest::addColumn<uint>("wishedDecorations");
  // Functions: 1 all-but, 2 resize, 4 move, 8 minimise, 16 maximise, 32 close.
  // Decorations: 1 all-but, 2 border, 4 resize handles, 8 title, 16 menu, 32 minimise, 64 maximise.
  QTest::newRow("as Qt writes them") << 3u << 0x3Eu << 0x7Eu << 3u << 0x3Cu << 0x7Au;
  QTest::newRow("already without") << 3u << 0x3Cu << 0x7Au << 3u << 0x3Cu << 0x7Au;
  QTest::newRow("all functions") << 3u << 0x01u << 0x7Eu << 3u << 0x03u << 0x7Au;
  QTest::newRow("all but minimising") << 3u << 0x09u << 0x01u << 3u << 0x0Bu << 0x05u;
  QTest::newRow("no functions given") << 2u << 0x00u << 0x7Eu << 3u << 0x03u << 0x7Au;
  QTest::newRow("nothing given") << 0u << 0x00u << 0x00u << 1u << 0x03u << 0x00u;
}

void Form1ViewTest::motifHintsWithoutResizing() {
  QFETCH(uint, flags);
  QFETCH(uint, functions);
  QFETCH(uint, decorations);
  QFETCH(uint, wishedFlags);
  QFETCH(uint, wishedFunctions);
  QFETCH(uint, wishedDecorations);
  const velmoran::MotifHints wish = velmoran::WithoutResizing({flags, functions, decorations});
  QCOMPARE(wish.flags, wishedFlags);
  QCOMPARE(wish.functions, wishedFunctions);
  QCOMPARE(wish.decorations, wishedDecorations);
}

void Form1ViewTest::qtsOwnTextsInGerman() {
  QVERIFY(velmoran::InstallGermanQtTexts(*QCoreApplication::instance()));
  QCOMPARE(QCoreApplication::translate("QFileDialog", "Create New Folder"), QStringLiteral("Neuen Ordner erstellen"));
  QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&R\u00FCckg\u00E4ngig"));
}

int main(int argc, char* argv[]) { return RunWindowTests<Form1ViewTest>(argc, argv, 1600, 1000); }

#include "form1_view_test.moc"
