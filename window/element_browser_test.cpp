// SPDX-License-Identifier: GPL-3.0-or-later
// The "Bahnelemente" window on the offscreen platform, under a German locale: the name
// filter, the sort by each column, the cells' texts, the ticks by click and by space, the
// lines of the sets, Esc, the kept geometry; and the time of a keystroke in the filter and
// of a sort at 1.5 million bodies, printed.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <time.h>

#include "element_browser.h"
#include "element_table_model.h"
#include "loaded_state.h"

using velmoran::ElementBrowser;
using velmoran::ElementTableModel;
using velmoran::LoadedSet;
using velmoran::LoadedState;

namespace {

constexpr double kNone = elements::Body::kNotGiven;

// One body of the sets below, a row per body.
struct Row {
  const char* name;
  elements::BodyKind kind;
  double q, e, inclination, magnitude, epochJd;  // AU, 1, degrees, magnitudes, Julian Day
};
constexpr elements::BodyKind kMinor = elements::BodyKind::MinorPlanet;
constexpr elements::BodyKind kComet = elements::BodyKind::Comet;

// The first file's bodies, then the second's. a = q / (1 − e): 2.76723, 1.45431, 1.06942,
// 1.88976, 17.4242 and none for Borisov.
constexpr Row kFirstFile[] = {
    // name          kind    q      e       i       H      epoch
    {"Ceres",        kMinor, 2.55,  0.0785, 10.6,   3.34,  2460600.5},
    {"(433) Eros",   kMinor, 1.13,  0.223,  10.8,   kNone, 2460400.5},
    {"CERBERUS",     kMinor, 0.57,  0.467,  16.1,   16.8,  kNone},
    {"Öpik",         kMinor, 1.2,   0.365,  26.1,   12.4,  2460200.5},
};
constexpr Row kSecondFile[] = {
    {"1P/Halley",    kComet, 0.575, 0.967,  162.2,  kNone, 2446480.5},
    {"2I/Borisov",   kComet, 2.0,   3.36,   44.05,  kNone, kNone},
};

template <std::size_t n>
LoadedSet SetOf(const Row (&rows)[n], const QString& fileName) {
  auto bodies = std::make_shared<elements::ElementSet>();
  for (const Row& row : rows) {
    elements::Body body;
    body.name = row.name;
    body.kind = row.kind;
    body.conic = {row.q, row.e, row.inclination, 0, 0, 2460000.5};
    body.absoluteMagnitude = row.magnitude;
    body.epochJd = row.epochJd;
    bodies->Add(body);
  }
  LoadedSet set;
  set.path = QStringLiteral("/elements/") + fileName;
  set.fileName = fileName;
  set.ticked.assign(bodies->size(), 0);
  set.bodies = std::move(bodies);
  return set;
}

void LoadBoth(LoadedState& state) {
  state.AddOrReplace(SetOf(kFirstFile, QStringLiteral("erste.txt")));
  state.AddOrReplace(SetOf(kSecondFile, QStringLiteral("zweite.txt")));
}

// The names of the model's rows, joined by "|".
QString Names(const ElementTableModel& model) {
  QStringList names;
  for (int row = 0; row < model.rowCount(); ++row) names << model.index(row, ElementTableModel::kName).data().toString();
  return names.join(u'|');
}

int RowOf(const ElementTableModel& model, const QString& name) {
  for (int row = 0; row < model.rowCount(); ++row) {
    if (model.index(row, ElementTableModel::kName).data().toString() == name) return row;
  }
  return -1;
}

bool Ticked(const LoadedState& state, std::size_t set, std::size_t body) {
  return state.Snapshot()->sets[set].ticked[body] != 0;
}

QWidget* Line(const ElementBrowser& browser, int set) {
  const QList<QWidget*> lines = browser.SetLines()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  return set < lines.size() ? lines[set] : nullptr;
}

bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
}

// Names for the timing: numbered ones with a word, provisional designations, comets.
std::shared_ptr<elements::ElementSet> ManyBodies(std::size_t count) {
  auto bodies = std::make_shared<elements::ElementSet>();
  bodies->Reserve(count, count * 16);
  std::uint32_t random = 12345;
  const auto next = [&random] { return random = random * 1664525u + 1013904223u; };
  std::string name;
  for (std::size_t k = 0; k < count; ++k) {
    name.clear();
    elements::Body body;
    switch (k % 3) {
      case 0:  // "(123) Abcdef"
        name += '(';
        name += std::to_string(k + 1);
        name += ") ";
        name += char('A' + next() % 26);
        for (std::uint32_t n = 4 + next() % 6; n > 0; --n) name += char('a' + (next() >> 8) % 26);
        break;
      case 1:  // "2019 AB123"
        name += std::to_string(1990 + next() % 35);
        name += ' ';
        name += char('A' + next() % 25);
        name += char('A' + (next() >> 8) % 26);
        name += std::to_string(next() % 200);
        break;
      default:  // "C/1950 A3"
        name += "C/";
        name += std::to_string(1900 + next() % 125);
        name += ' ';
        name += char('A' + next() % 25);
        name += std::to_string(next() % 9);
        body.kind = kComet;
    }
    body.name = name;
    body.conic = {0.5 + (next() % 100000) * 1e-4, (next() % 1000) * 1.2e-3, (next() % 18000) * 1e-2, 0, 0, 2460000.5};
    body.absoluteMagnitude = k % 7 == 0 ? kNone : 5 + (next() % 2000) * 1e-2;
    body.epochJd = k % 5 == 0 ? kNone : 2460000.5 + (next() % 1000);
    bodies->Add(body);
  }
  return bodies;
}

// The time this thread has run, ms: the machine's other work left out.
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec * 1e-6;
}

// The rows a filter must show, by a plain lower-casing search over all names.
int PlainMatchCount(const elements::ElementSet& bodies, const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  int count = 0;
  std::string name;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    name = bodies.Name(i);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    count += name.find(lower) != std::string::npos;
  }
  return count;
}

}  // namespace

class ElementBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

  void filterIgnoresCaseNarrowsAndWidens();
  void sortsByEachColumn_data();
  void sortsByEachColumn();
  void headerClickSorts();
  void longNamesSortByAllTheirLetters();
  void cellTexts_data();
  void cellTexts();
  void sortAndFilterOutlastNewSets();
  void ticksBySetDataFollowTheState();
  void spaceTicksTheCurrentRow();
  void clickOnTheTickBoxTicks();
  void setLinesCountSwitchAndRemove();
  void escapeClosesTheBrowserAlone();
  void geometryComesBack();
  void filterAndSortTimesAtOnePointFiveMillion();
};

void ElementBrowserTest::filterIgnoresCaseNarrowsAndWidens() {
  LoadedState state;
  LoadBoth(state);
  ElementTableModel model(&state);
  // Typed one after another: each row narrows or widens the one before.
  struct Step {
    const char16_t* filter;
    const char16_t* names;
  };
  const Step steps[] = {
      // filter  rows shown
      {u"ce",    u"Ceres|CERBERUS"},
      {u"CER",   u"Ceres|CERBERUS"},
      {u"cere",  u"Ceres"},
      {u"cereS", u"Ceres"},
      {u"cereSx", u""},
      {u"c",     u"Ceres|CERBERUS"},
      {u"",      u"Ceres|(433) Eros|CERBERUS|Öpik|1P/Halley|2I/Borisov"},
      {u"/",     u"1P/Halley|2I/Borisov"},
      {u"p/h",   u"1P/Halley"},
      {u"OS",    u"(433) Eros"},
      {u"ÖP",    u"Öpik"},
      {u"öpi",   u"Öpik"},
      {u"o",     u"(433) Eros|2I/Borisov"},
  };
  for (const Step& step : steps) {
    model.SetFilter(QString::fromUtf16(step.filter));
    QCOMPARE(Names(model), QString::fromUtf16(step.names));
  }
}

void ElementBrowserTest::sortsByEachColumn_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<bool>("descending");
  QTest::addColumn<QString>("names");
  using M = ElementTableModel;
  struct Case {
    const char* name;
    int column;
    bool descending;
    const char16_t* names;
  };
  // Empty cells last either way; equal cells in the order of loading.
  const Case cases[] = {
      {"as loaded",    -1,                 false, u"Ceres|(433) Eros|CERBERUS|Öpik|1P/Halley|2I/Borisov"},
      {"name up",      M::kName,           false, u"(433) Eros|1P/Halley|2I/Borisov|CERBERUS|Ceres|Öpik"},
      {"name down",    M::kName,           true,  u"Öpik|Ceres|CERBERUS|2I/Borisov|1P/Halley|(433) Eros"},
      {"kind up",      M::kKind,           false, u"Ceres|(433) Eros|CERBERUS|Öpik|1P/Halley|2I/Borisov"},
      {"kind down",    M::kKind,           true,  u"1P/Halley|2I/Borisov|Ceres|(433) Eros|CERBERUS|Öpik"},
      {"q up",         M::kPerihelion,     false, u"CERBERUS|1P/Halley|(433) Eros|Öpik|2I/Borisov|Ceres"},
      {"q down",       M::kPerihelion,     true,  u"Ceres|2I/Borisov|Öpik|(433) Eros|1P/Halley|CERBERUS"},
      {"a up",         M::kSemiMajorAxis,  false, u"CERBERUS|(433) Eros|Öpik|Ceres|1P/Halley|2I/Borisov"},
      {"a down",       M::kSemiMajorAxis,  true,  u"1P/Halley|Ceres|Öpik|(433) Eros|CERBERUS|2I/Borisov"},
      {"e up",         M::kEccentricity,   false, u"Ceres|(433) Eros|Öpik|CERBERUS|1P/Halley|2I/Borisov"},
      {"i up",         M::kInclination,    false, u"Ceres|(433) Eros|CERBERUS|Öpik|2I/Borisov|1P/Halley"},
      {"i down",       M::kInclination,    true,  u"1P/Halley|2I/Borisov|Öpik|CERBERUS|(433) Eros|Ceres"},
      {"H up",         M::kMagnitude,      false, u"Ceres|Öpik|CERBERUS|(433) Eros|1P/Halley|2I/Borisov"},
      {"H down",       M::kMagnitude,      true,  u"CERBERUS|Öpik|Ceres|(433) Eros|1P/Halley|2I/Borisov"},
      {"epoch up",     M::kEpoch,          false, u"1P/Halley|Öpik|(433) Eros|Ceres|CERBERUS|2I/Borisov"},
      {"epoch down",   M::kEpoch,          true,  u"Ceres|(433) Eros|Öpik|1P/Halley|CERBERUS|2I/Borisov"},
  };
  for (const Case& c : cases) QTest::newRow(c.name) << c.column << c.descending << QString::fromUtf16(c.names);
}

void ElementBrowserTest::sortsByEachColumn() {
  QFETCH(int, column);
  QFETCH(bool, descending);
  QFETCH(QString, names);
  LoadedState state;
  LoadBoth(state);
  ElementTableModel model(&state);
  model.sort(ElementTableModel::kEpoch, Qt::DescendingOrder);  // another order first: the sort starts from any
  model.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  QCOMPARE(Names(model), names);
  model.SetFilter(QStringLiteral("e"));  // the filter keeps the order
  QStringList kept = names.split(u'|');
  kept.removeIf([](const QString& name) { return !name.contains(u'e', Qt::CaseInsensitive); });
  QCOMPARE(Names(model), kept.join(u'|'));
}

void ElementBrowserTest::headerClickSorts() {
  LoadedState state;
  LoadBoth(state);
  ElementBrowser browser(&state);
  QVERIFY(ShowActive(browser));
  QHeaderView* header = browser.Table()->horizontalHeader();
  const QPoint qHeading(header->sectionViewportPosition(ElementTableModel::kPerihelion) + 10, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, qHeading);
  const QString upward = Names(*browser.Model());
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, qHeading);
  const QString downward = Names(*browser.Model());
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, qHeading);
  const QString asLoaded = Names(*browser.Model());
  QCOMPARE(QStringList({upward, downward, asLoaded}),
           QStringList({QStringLiteral("CERBERUS|1P/Halley|(433) Eros|Öpik|2I/Borisov|Ceres"),
                        QStringLiteral("Ceres|2I/Borisov|Öpik|(433) Eros|1P/Halley|CERBERUS"),
                        QStringLiteral("Ceres|(433) Eros|CERBERUS|Öpik|1P/Halley|2I/Borisov")}));
}

void ElementBrowserTest::longNamesSortByAllTheirLetters() {
  // Alike in their first 16 bytes; the fourth is 16 bytes long, the last 14.
  constexpr Row kLong[] = {
      {"Comet C/2023 A3 (Tsuchinshan-ATLAS)", kComet, 0.39, 1.0001, 139.1, kNone, kNone},
      {"comet c/2023 a3 (tsuchinshan)",       kComet, 0.39, 1.0001, 139.1, kNone, kNone},
      {"COMET C/2023 A3 (TSUCHINSHAN-ATLAS)", kComet, 0.39, 1.0001, 139.1, kNone, kNone},
      {"Comet C/2023 A3 ",                    kComet, 0.39, 1.0001, 139.1, kNone, kNone},
      {"Comet C/2023 A",                      kComet, 0.39, 1.0001, 139.1, kNone, kNone},
  };
  LoadedState state;
  state.AddOrReplace(SetOf(kLong, QStringLiteral("lang.txt")));
  ElementTableModel model(&state);
  QStringList orders;
  for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    model.sort(ElementTableModel::kName, order);
    QStringList places;
    for (int row = 0; row < model.rowCount(); ++row) places << QString::number(model.PlaceOfRow(row).body + 1);
    orders << places.join(u' ');
  }
  // Names equal but for their case keep the order of loading either way.
  QCOMPARE(orders, QStringList({QStringLiteral("5 4 2 1 3"), QStringLiteral("1 3 2 4 5")}));
}

void ElementBrowserTest::cellTexts_data() {
  QTest::addColumn<QString>("body");
  QTest::addColumn<QString>("cells");
  // Under the German locale: decimal comma, d.m.yyyy; 2460600.5 is 17 October 2024 0 h TT.
  QTest::newRow("all given") << QStringLiteral("Ceres")
                             << QStringLiteral("Ceres|Kleinplanet|2,55|2,76723|0,078500|10,6000|3,34|17.10.2024");
  QTest::newRow("no H") << QStringLiteral("(433) Eros")
                        << QStringLiteral("(433) Eros|Kleinplanet|1,13|1,45431|0,223000|10,8000||31.3.2024");
  QTest::newRow("no epoch") << QStringLiteral("CERBERUS")
                            << QStringLiteral("CERBERUS|Kleinplanet|0,57|1,06942|0,467000|16,1000|16,80|");
  QTest::newRow("comet, far a") << QStringLiteral("1P/Halley")
                                << QStringLiteral("1P/Halley|Komet|0,575|17,4242|0,967000|162,2000||19.2.1986");
  QTest::newRow("hyperbola: no a") << QStringLiteral("2I/Borisov")
                                   << QStringLiteral("2I/Borisov|Komet|2||3,360000|44,0500||");
}

void ElementBrowserTest::cellTexts() {
  QFETCH(QString, body);
  QFETCH(QString, cells);
  LoadedState state;
  LoadBoth(state);
  ElementTableModel model(&state);
  const int row = RowOf(model, body);
  QStringList texts;
  for (int column = 0; column < ElementTableModel::kColumnCount; ++column) texts << model.index(row, column).data().toString();
  QCOMPARE(texts.join(u'|'), cells);
}

void ElementBrowserTest::sortAndFilterOutlastNewSets() {
  LoadedState state;
  state.AddOrReplace(SetOf(kSecondFile, QStringLiteral("zweite.txt")));
  ElementTableModel model(&state);
  model.sort(ElementTableModel::kPerihelion, Qt::AscendingOrder);
  model.SetFilter(QStringLiteral("E"));
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  state.AddOrReplace(SetOf(kFirstFile, QStringLiteral("erste.txt")));
  QCOMPARE(resets.count(), 1);
  QCOMPARE(Names(model), QStringLiteral("CERBERUS|1P/Halley|(433) Eros|Ceres"));
  state.Remove(0);
  QCOMPARE(Names(model), QStringLiteral("CERBERUS|(433) Eros|Ceres"));
}

void ElementBrowserTest::ticksBySetDataFollowTheState() {
  LoadedState state;
  LoadedSet first = SetOf(kFirstFile, QStringLiteral("erste.txt"));
  first.ticked[2] = 1;  // CERBERUS ticked before the browser saw the set
  state.AddOrReplace(std::move(first));
  state.AddOrReplace(SetOf(kSecondFile, QStringLiteral("zweite.txt")));
  ElementTableModel model(&state);
  model.sort(ElementTableModel::kName, Qt::AscendingOrder);
  const auto tickOf = [&model](const char* name) {
    return model.index(RowOf(model, QString::fromUtf8(name)), ElementTableModel::kName).data(Qt::CheckStateRole).toInt();
  };
  QCOMPARE(tickOf("CERBERUS"), int(Qt::Checked));
  QCOMPARE(tickOf("Ceres"), int(Qt::Unchecked));
  QVERIFY(model.flags(model.index(0, ElementTableModel::kName)) & Qt::ItemIsUserCheckable);
  QVERIFY(!(model.flags(model.index(0, ElementTableModel::kPerihelion)) & Qt::ItemIsUserCheckable));

  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  const QModelIndex halley = model.index(RowOf(model, QStringLiteral("1P/Halley")), ElementTableModel::kName);
  QVERIFY(model.setData(halley, Qt::Checked, Qt::CheckStateRole));
  QVERIFY(Ticked(state, 1, 0));
  QCOMPARE(changed.count(), 1);
  QCOMPARE(tickOf("1P/Halley"), int(Qt::Checked));
  QVERIFY(model.setData(halley, Qt::Unchecked, Qt::CheckStateRole));
  QVERIFY(!Ticked(state, 1, 0));

  state.SetTicked(0, 0, true);  // from elsewhere: the map's own list
  QCOMPARE(tickOf("Ceres"), int(Qt::Checked));
  QCOMPARE(changed.count(), 3);
}

void ElementBrowserTest::spaceTicksTheCurrentRow() {
  LoadedState state;
  LoadBoth(state);
  ElementBrowser browser(&state);
  QVERIFY(ShowActive(browser));
  QTableView* table = browser.Table();
  table->setFocus();
  const ElementTableModel& model = *browser.Model();
  struct Press {
    const char* body;
    int column;  // the current cell's column: any of the row's cells
    std::size_t set, index;
    bool ticked;
  };
  const Press presses[] = {
      // body        column                               set body ticked after
      {"Öpik",       ElementTableModel::kName,            0,  3,   true},
      {"Öpik",       ElementTableModel::kName,            0,  3,   false},
      {"2I/Borisov", ElementTableModel::kEccentricity,    1,  1,   true},
      {"2I/Borisov", ElementTableModel::kEpoch,           1,  1,   false},
  };
  for (const Press& press : presses) {
    table->setCurrentIndex(model.index(RowOf(model, QString::fromUtf8(press.body)), press.column));
    QTest::keyClick(table, Qt::Key_Space);
    QCOMPARE(Ticked(state, press.set, press.index), press.ticked);
    QCOMPARE(model.index(table->currentIndex().row(), ElementTableModel::kName).data(Qt::CheckStateRole).toInt(),
             int(press.ticked ? Qt::Checked : Qt::Unchecked));
  }
}

void ElementBrowserTest::clickOnTheTickBoxTicks() {
  LoadedState state;
  LoadBoth(state);
  ElementBrowser browser(&state);
  QVERIFY(ShowActive(browser));
  QTableView* table = browser.Table();
  const QModelIndex eros = browser.Model()->index(1, ElementTableModel::kName);
  QStyleOptionViewItem option;
  option.initFrom(table->viewport());
  option.rect = table->visualRect(eros);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  const QPoint box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
  QVERIFY(Ticked(state, 0, 1));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, box);
  QVERIFY(!Ticked(state, 0, 1));
}

void ElementBrowserTest::setLinesCountSwitchAndRemove() {
  LoadedState state;
  LoadBoth(state);
  LoadedSet many;
  auto bodies = std::make_shared<elements::ElementSet>();
  for (int n = 0; n < 12345; ++n) bodies->Add({"x", kMinor, {1, 0.1, 0, 0, 0, 0}});
  many.path = QStringLiteral("/elements/viele.txt");
  many.fileName = QStringLiteral("viele.txt");
  many.ticked.assign(bodies->size(), 0);
  many.bodies = std::move(bodies);
  state.AddOrReplace(std::move(many));
  ElementBrowser browser(&state);
  QVERIFY(ShowActive(browser));

  QStringList counts, asPointsNames, removeNames;
  for (int set = 0; set < 3; ++set) {
    counts << Line(browser, set)->findChild<QLabel*>(QStringLiteral("bodyCount"))->text();
    asPointsNames << Line(browser, set)->findChild<QCheckBox*>(QStringLiteral("asPoints"))->accessibleName();
    removeNames << Line(browser, set)->findChild<QPushButton*>(QStringLiteral("remove"))->accessibleName();
  }
  QCOMPARE(counts, QStringList({QStringLiteral("4 Körper"), QStringLiteral("2 Körper"), QStringLiteral("12.345 Körper")}));
  QCOMPARE(asPointsNames, QStringList({QStringLiteral("als Punkte: erste.txt"), QStringLiteral("als Punkte: zweite.txt"),
                                       QStringLiteral("als Punkte: viele.txt")}));
  QCOMPARE(removeNames, QStringList({QStringLiteral("Entfernen: erste.txt"), QStringLiteral("Entfernen: zweite.txt"),
                                     QStringLiteral("Entfernen: viele.txt")}));
  QCOMPARE(browser.FilterField()->accessibleName(), QStringLiteral("Filter nach Name"));
  QCOMPARE(browser.FilterField()->placeholderText(), QStringLiteral("Name enthält …"));
  QCOMPARE(browser.Table()->accessibleName(), QStringLiteral("Bahnelemente-Tabelle"));
  QCOMPARE(browser.windowTitle(), QStringLiteral("Bahnelemente"));

  auto* secondAsPoints = Line(browser, 1)->findChild<QCheckBox*>(QStringLiteral("asPoints"));
  QTest::mouseClick(secondAsPoints, Qt::LeftButton, {}, secondAsPoints->rect().center());
  QVERIFY(state.Snapshot()->sets[1].asPoints);
  QVERIFY(!state.Snapshot()->sets[0].asPoints);
  state.SetAsPoints(1, false);  // from elsewhere: the switch follows
  QVERIFY(!secondAsPoints->isChecked());

  auto* firstRemove = Line(browser, 0)->findChild<QPushButton*>(QStringLiteral("remove"));
  QTest::mouseClick(firstRemove, Qt::LeftButton, {}, firstRemove->rect().center());
  QCOMPARE(state.Snapshot()->sets.size(), std::size_t(2));
  QCOMPARE(Line(browser, 0)->findChild<QLabel*>(QStringLiteral("fileName"))->text(), QStringLiteral("zweite.txt"));
  QCOMPARE(Line(browser, 2), nullptr);
  QCOMPARE(browser.Model()->rowCount(), 2 + 12345);
}

void ElementBrowserTest::escapeClosesTheBrowserAlone() {
  LoadedState state;
  LoadBoth(state);
  QWidget mainWindow;
  mainWindow.setWindowTitle(QStringLiteral("Velmoran"));
  QVERIFY(ShowActive(mainWindow));
  auto* browser = new ElementBrowser(&state, &mainWindow);
  QVERIFY(browser->isWindow());
  QVERIFY(ShowActive(*browser));
  const QList<QWidget*> focusHolders = {browser->Table(), browser->FilterField()};
  for (QWidget* focus : focusHolders) {
    browser->show();
    QVERIFY(ShowActive(*browser));
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(!browser->isVisible());
    QVERIFY(mainWindow.isVisible());
  }
}

void ElementBrowserTest::geometryComesBack() {
  LoadedState state;
  QByteArray saved;
  {
    ElementBrowser browser(&state);
    browser.resize(640, 480);
    QVERIFY(ShowActive(browser));
    saved = browser.SaveGeometry();
  }
  ElementBrowser again(&state);
  QVERIFY(again.RestoreGeometry(saved));
  QCOMPARE(again.size(), QSize(640, 480));
  QVERIFY(!again.RestoreGeometry(QByteArray("not a geometry")));
}

void ElementBrowserTest::filterAndSortTimesAtOnePointFiveMillion() {
  constexpr std::size_t kCount = 1'500'000;
  LoadedState state;
  LoadedSet set;
  set.path = QStringLiteral("/elements/viele.txt");
  set.fileName = QStringLiteral("viele.txt");
  set.bodies = ManyBodies(kCount);
  set.ticked.assign(kCount, 0);
  const std::shared_ptr<const elements::ElementSet> bodies = set.bodies;
  state.AddOrReplace(std::move(set));
  ElementBrowser browser(&state);
  QVERIFY(ShowActive(browser));
  ElementTableModel& model = *browser.Model();
  QCOMPARE(model.rowCount(), int(kCount));

  // Wall time and this thread's time: other programs share the machine.
  QElapsedTimer wall;
  double threadStart = 0;
  const auto start = [&] {
    wall.start();
    threadStart = ThreadMilliseconds();
  };
  const auto report = [&](const QString& what) {
    qInfo("%s at %zu rows: %.1f ms (this thread %.1f ms)", qPrintable(what), kCount, wall.nsecsElapsed() * 1e-6,
          ThreadMilliseconds() - threadStart);
  };
  const auto lowerName = [&](int row) {
    std::string name(bodies->Name(model.PlaceOfRow(row).body));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };

  // Sorting through the header, by name and by q; checked on every 997th row.
  QTableView* table = browser.Table();
  start();
  table->sortByColumn(ElementTableModel::kName, Qt::AscendingOrder);
  report(QStringLiteral("sort by name"));
  for (int row = 997; row < model.rowCount(); row += 997) {
    QVERIFY2(lowerName(row - 997) <= lowerName(row), qPrintable(QStringLiteral("row %1").arg(row)));
  }
  start();
  table->sortByColumn(ElementTableModel::kPerihelion, Qt::DescendingOrder);
  report(QStringLiteral("sort by q"));
  for (int row = 997; row < model.rowCount(); row += 997) {
    QVERIFY2(bodies->Conic(model.PlaceOfRow(row - 997).body).perihelionDistanceAu >=
                 bodies->Conic(model.PlaceOfRow(row).body).perihelionDistanceAu,
             qPrintable(QStringLiteral("row %1").arg(row)));
  }
  start();
  table->scrollToBottom();
  table->viewport()->repaint();
  report(QStringLiteral("scroll to the last row and paint"));

  // Typing "2019 a" one key at a time, then taking it back, through the line edit: the
  // view's reset counts too.
  QLineEdit* filter = browser.FilterField();
  filter->setFocus();
  std::string text;
  const auto typed = [&](const char* how) {
    report(QStringLiteral("filter \"%1\" (%2), %3 shown").arg(QString::fromStdString(text), QString::fromLatin1(how)).arg(model.rowCount()));
    QCOMPARE(model.rowCount(), text.empty() ? int(kCount) : PlainMatchCount(*bodies, text));
  };
  for (const char key : std::string("2019 a")) {
    start();
    QTest::keyClick(filter, key);
    text += key;
    typed("narrowing");
    if (QTest::currentTestFailed()) return;
  }
  while (!text.empty()) {
    start();
    QTest::keyClick(filter, Qt::Key_Backspace);
    text.pop_back();
    typed("widening");
    if (QTest::currentTestFailed()) return;
  }
}

QTEST_MAIN(ElementBrowserTest)
#include "element_browser_test.moc"
