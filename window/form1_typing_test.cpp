// SPDX-License-Identifier: GPL-3.0-or-later
// Typing a date while the simulation runs, on the offscreen platform: a field that a
// step rewrites keeps its caret and selection; a focused date field that does not yet
// hold a number makes the steps wait without a report; once the focus has left it, the
// next step fails as ever, once.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include "canvas/conversions.h"
#include "testing/window_test_support.h"
#include "window/form1.h"
#include "window/message_box.h"

using velmoran::Tform1;

namespace {

// Each call of the error reporter installed in init adds to count and keeps the last message.
// runningWhileOpen records whether Timer1 was still active at the moment of that report; it starts
// true and is reset to that state by init before every test.
struct ReportLog {
  int count = 0;
  QString message;
  bool runningWhileOpen = true;
};
// The log is global because the reporter lambda captures nothing, so it can only reach state at
// namespace scope.
ReportLog reports;
// Set by NewShownForm and cleared in cleanup; while it is null, the reporter records
// runningWhileOpen as false.
Tform1* reportedForm = nullptr;

// Snapshot of the three date fields in order, used to tell whether a step changed the date.
QStringList Fields(const Tform1& form) { return {form.E1->text(), form.E2->text(), form.E3->text()}; }

// Builds a form whose date fields hold day, "1" and "2000", with UpDown1 set to 1. It returns
// nullptr if Show fails, so each caller checks it with QVERIFY before using it.
std::unique_ptr<Tform1> NewShownForm(const QString& day) {
  auto form = NewForm();
  form->E1->setText(day);
  form->E2->setText(QStringLiteral("1"));
  form->E3->setText(QStringLiteral("2000"));
  form->UpDown1->setValue(1);
  if (!Show(*form)) return nullptr;
  reportedForm = form.get();
  return form;
}

// Any name other than "E1" or "E2" yields E3.
QLineEdit* FieldNamed(const Tform1& form, const QString& name) {
  return name == u"E1" ? form.E1 : name == u"E2" ? form.E2 : form.E3;
}

}  // namespace

class Form1TypingTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test function: it clears the log and routes every error report into it
  // instead of a message box.
  void init() {
    reports = {};
    velmoran::SetErrorReporter([](QWidget*, const QString&, const QString& message) {
      ++reports.count;
      reports.message = message;
      reports.runningWhileOpen = reportedForm && reportedForm->Timer1->isActive();
    });
  }
  // Passes an empty reporter and forgets the form, so nothing from one test reaches the next one's
  // log.
  void cleanup() {
    velmoran::SetErrorReporter({});
    reportedForm = nullptr;
  }

  void rewrittenFieldKeepsCaretAndSelection_data();
  void rewrittenFieldKeepsCaretAndSelection();
  void typedKeyReplacesTheSelectionAfterASteps();
  void halfTypedFieldMakesStepsWait_data();
  void halfTypedFieldMakesStepsWait();
  void badTextReportedOnceAfterTheFocusLeaves();
};

// Traced rows: with "9" and the caret at 1 (the end), the step writes "10" and the caret follows
// the end to 2. With "99" and the caret at 1, the caret stays at index 1 of "100". With "31" and
// the caret at 2, the new text "1" is shorter, so the caret is clamped to its length 1.
void Form1TypingTest::rewrittenFieldKeepsCaretAndSelection_data() {
  QTest::addColumn<QString>("day");          // E1 before the step (1 January 2000, one day a step)
  QTest::addColumn<int>("selectFrom");       // QLineEdit::setSelection's start; −1: only the caret
  QTest::addColumn<int>("selectLength");     // its length, negative backwards; the caret if no selection
  QTest::addColumn<QString>("newDay");       // E1 after the step
  QTest::addColumn<int>("caret");            // afterwards
  QTest::addColumn<int>("selectionStart");   // afterwards, −1: none
  QTest::addColumn<int>("selectionLength");  // afterwards
  QTest::newRow("caret at the start") << "19" << -1 << 0 << "20" << 0 << -1 << 0;
  QTest::newRow("caret in the middle") << "19" << -1 << 1 << "20" << 1 << -1 << 0;
  QTest::newRow("caret at the end") << "19" << -1 << 2 << "20" << 2 << -1 << 0;
  QTest::newRow("longer text, caret at the start") << "9" << -1 << 0 << "10" << 0 << -1 << 0;
  QTest::newRow("longer text, caret in the middle") << "99" << -1 << 1 << "100" << 1 << -1 << 0;
  QTest::newRow("longer text, caret at the end stays there") << "9" << -1 << 1 << "10" << 2 << -1 << 0;
  QTest::newRow("shorter text, caret clamped") << "31" << -1 << 1 << "1" << 1 << -1 << 0;
  QTest::newRow("shorter text, caret at the end") << "31" << -1 << 2 << "1" << 1 << -1 << 0;
  QTest::newRow("all selected") << "19" << 0 << 2 << "20" << 2 << 0 << 2;
  QTest::newRow("all selected backwards") << "19" << 2 << -2 << "20" << 0 << 0 << 2;
  QTest::newRow("longer text, all selected stays whole") << "9" << 0 << 1 << "10" << 2 << 0 << 2;
  QTest::newRow("longer text, backwards") << "9" << 1 << -1 << "10" << 0 << 0 << 2;
  QTest::newRow("first digit selected") << "19" << 0 << 1 << "20" << 1 << 0 << 1;
  QTest::newRow("longer text, first digit selected") << "99" << 0 << 1 << "100" << 1 << 0 << 1;
  QTest::newRow("shorter text, whole selection") << "31" << 0 << 2 << "1" << 1 << 0 << 1;
  // The selection covers index 1 of "31", which lies past the end of "1", so no selection is left
  // and the caret sits at the new end.
  QTest::newRow("selection beyond the new text") << "31" << 1 << 1 << "1" << 1 << -1 << 0;
}

void Form1TypingTest::rewrittenFieldKeepsCaretAndSelection() {
  QFETCH(QString, day);
  QFETCH(int, selectFrom);
  QFETCH(int, selectLength);
  QFETCH(QString, newDay);
  QFETCH(int, caret);
  QFETCH(int, selectionStart);
  QFETCH(int, selectionLength);
  auto form = NewShownForm(day);
  QVERIFY(form);
  form->E1->setFocus();
  // A negative selectFrom means selectLength is used as the caret position instead of a selection
  // length.
  if (selectFrom < 0) form->E1->setCursorPosition(selectLength);
  else form->E1->setSelection(selectFrom, selectLength);

  // Calling the timer handler directly runs exactly one step without waiting for a tick.
  form->Timer1Timer(form->Timer1);
  QCOMPARE(form->E1->text(), newDay);
  QCOMPARE(form->E1->cursorPosition(), caret);
  QCOMPARE(form->E1->selectionStart(), selectionStart);
  QCOMPARE(form->E1->selectionLength(), selectionLength);
  QCOMPARE(reports.count, 0);
}

// Trace: all of "13" is selected, and the step writes "14" with everything still selected, so "5"
// replaces it. The next step makes "6". Home puts the caret at 0, the step makes "7" and keeps the
// caret there, and "2" typed there gives "27".
void Form1TypingTest::typedKeyReplacesTheSelectionAfterASteps() {
  // Today a step would put the caret at the end, and "5" would make "145".
  auto form = NewShownForm(QStringLiteral("13"));
  QVERIFY(form);
  form->E1->setFocus();
  form->E1->selectAll();
  form->Timer1Timer(form->Timer1);
  QCOMPARE(form->E1->text(), QStringLiteral("14"));
  QTest::keyClick(form->E1, Qt::Key_5);
  QCOMPARE(form->E1->text(), QStringLiteral("5"));
  form->Timer1Timer(form->Timer1);
  QCOMPARE(form->E1->text(), QStringLiteral("6"));
  QTest::keyClick(form->E1, Qt::Key_Home);
  form->Timer1Timer(form->Timer1);
  QTest::keyClick(form->E1, Qt::Key_2);  // at the start, where the caret was put
  QCOMPARE(form->E1->text(), QStringLiteral("27"));
}

// This gives 15 rows: each date field combined with five texts that are not yet a number, namely
// empty, a lone sign, a letter, a trailing letter and a lone plus.
void Form1TypingTest::halfTypedFieldMakesStepsWait_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  for (const char* field : {"E1", "E2", "E3"}) {
    for (const char* text : {"", "-", "x", "1x", "+"})
      QTest::newRow(qPrintable(QStringLiteral("%1 \"%2\"").arg(QLatin1StringView(field), QLatin1StringView(text))))
          << QString::fromLatin1(field) << QString::fromLatin1(text);
  }
}

void Form1TypingTest::halfTypedFieldMakesStepsWait() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  auto form = NewShownForm(QStringLiteral("10"));
  QVERIFY(form);
  form->CL1->item(3)->setCheckState(Qt::Checked);
  QLineEdit* edit = FieldNamed(*form, field);
  edit->setFocus();
  // Focus on the offscreen platform arrives through events, so the check waits for it.
  QTRY_VERIFY(edit->hasFocus());
  edit->setText(text);
  const QStringList before = Fields(*form);
  const QImage picture = form->PB1->Picture();
  // Clicking Button2 starts Timer1, as the check below shows.
  form->Button2->click();

  // Five direct steps, and then at least five real ticks, must all leave the fields and the
  // picture unchanged and report nothing.
  for (int i = 0; i < 5; ++i) form->Timer1Timer(form->Timer1);
  // The spy is created after the direct calls, so it counts only real timeouts.
  QSignalSpy ticks(form->Timer1, &QTimer::timeout);
  QTRY_VERIFY(ticks.count() >= 5);  // and the real ticks as well
  QCOMPARE(reports.count, 0);
  QVERIFY(form->Timer1->isActive());
  QCOMPARE(Fields(*form), before);
  QCOMPARE(form->PB1->Picture(), picture);

  // Typed on to a number: the steps go on from it.
  edit->setText(field == u"E3" ? QStringLiteral("1999") : QStringLiteral("2"));
  // Waiting until a tick changes the fields shows that the steps resumed from the typed number.
  const QStringList typed = Fields(*form);
  QTRY_VERIFY(Fields(*form) != typed);
  QCOMPARE(reports.count, 0);
  // A second click on Button2 ends the run started above.
  form->Button2->click();
}

void Form1TypingTest::badTextReportedOnceAfterTheFocusLeaves() {
  auto form = NewShownForm(QStringLiteral("10"));
  QVERIFY(form);
  form->E1->setFocus();
  QTRY_VERIFY(form->E1->hasFocus());
  form->E1->setText(QStringLiteral("-"));
  form->Button2->click();
  QSignalSpy ticks(form->Timer1, &QTimer::timeout);
  // Real ticks pass while the field with "-" keeps the focus, and none of them may report.
  QTRY_VERIFY(ticks.count() >= 3);
  QCOMPARE(reports.count, 0);

  form->E2->setFocus();  // Tab to the month with "-" left behind
  // Once the focus has moved to E2, the next tick fails on E1's text and reports.
  QTRY_COMPARE(reports.count, 1);
  QCOMPARE(reports.message, velmoran::NotAnIntegerMessage(u"-"));
  QVERIFY(!reports.runningWhileOpen);  // stopped before the report
  QVERIFY(!form->Timer1->isActive());
  QCOMPARE(form->Button2->text(), QStringLiteral("Simulation"));
  QCOMPARE(form->E1->text(), QStringLiteral("-"));
  // Further events must not bring a second report, since the timer was stopped before the first
  // one.
  QCoreApplication::processEvents();
  QCOMPARE(reports.count, 1);
}

int main(int argc, char* argv[]) { return RunWindowTests<Form1TypingTest>(argc, argv, 1600, 1000); }

#include "form1_typing_test.moc"
