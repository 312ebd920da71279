// SPDX-License-Identifier: GPL-3.0-or-later
#include "element_browser.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "element_table_model.h"
#include "loaded_state.h"

namespace velmoran {
namespace {

// Each column's width is that of a typical cell, so that no pass over 1.5 million rows
// measures them.
constexpr const char16_t* kWidestCells[ElementTableModel::kColumnCount] = {
    u"(123456) Abcdefghijkl", u"Kleinplanet", u"12,3456", u"12,3456", u"0,123456", u"123,1234", u"12,34",
    u"31.12.2000",
};

}  // namespace

ElementBrowser::ElementBrowser(LoadedState* state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), model_(new ElementTableModel(state, this)) {
  setWindowTitle(QStringLiteral("Bahnelemente"));
  setObjectName(QStringLiteral("ElementBrowser"));

  setLines_ = new QWidget(this);
  setLinesLayout_ = new QVBoxLayout(setLines_);
  setLinesLayout_->setContentsMargins(0, 0, 0, 0);

  filter_ = new QLineEdit(this);
  filter_->setPlaceholderText(QStringLiteral("Name enthält …"));
  filter_->setAccessibleName(QStringLiteral("Filter nach Name"));
  filter_->setClearButtonEnabled(true);
  shownCount_ = new QLabel(this);
  shownCount_->setAccessibleName(QStringLiteral("Gezeigte Körper"));
  auto* filterLine = new QHBoxLayout;
  filterLine->addWidget(filter_, 1);
  filterLine->addWidget(shownCount_);

  table_ = new QTableView(this);
  table_->setAccessibleName(QStringLiteral("Bahnelemente-Tabelle"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // the tick is the only change, by click or space
  table_->setWordWrap(false);
  table_->setCornerButtonEnabled(false);
  table_->setAlternatingRowColors(true);
  // One fixed row height: the view places a row by multiplication, never by measuring.
  QHeaderView* rows = table_->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(fontMetrics().height() + 6);
  QHeaderView* columns = table_->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  columns->setSortIndicator(-1, Qt::AscendingOrder);  // as loaded, until a heading is clicked
  columns->setSortIndicatorShown(true);
  columns->setSortIndicatorClearable(true);  // a third click goes back to the order of loading
  for (int column = 0; column < ElementTableModel::kColumnCount; ++column) {
    const int extra = column == ElementTableModel::kName ? 48 : 24;  // the tick box, the margins
    table_->setColumnWidth(column, fontMetrics().horizontalAdvance(QString::fromUtf16(kWidestCells[column])) + extra);
  }
  table_->setSortingEnabled(true);
  table_->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(setLines_);
  layout->addLayout(filterLine);
  layout->addWidget(table_, 1);

  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  close->setContext(Qt::WidgetWithChildrenShortcut);
  connect(close, &QShortcut::activated, this, &QWidget::close);

  connect(filter_, &QLineEdit::textChanged, model_, &ElementTableModel::SetFilter);
  connect(model_, &QAbstractItemModel::modelReset, this, &ElementBrowser::ShowCount);
  connect(state_, &LoadedState::SetsChanged, this, &ElementBrowser::RebuildSetLines);
  connect(state_, &LoadedState::Changed, this, &ElementBrowser::ShowAsPoints);
  RebuildSetLines();
  ShowCount();
  resize(900, 600);
}

QByteArray ElementBrowser::SaveGeometry() const { return saveGeometry(); }

bool ElementBrowser::RestoreGeometry(const QByteArray& geometry) { return restoreGeometry(geometry); }

bool ElementBrowser::eventFilter(QObject* watched, QEvent* event) {
  // Space ticks the current row whichever of its cells is current.
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      if (table_->currentIndex().isValid()) model_->ToggleTick(table_->currentIndex().row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ElementBrowser::RebuildSetLines() {
  // A line may go from within its own button's click: it leaves now and is deleted later.
  while (QLayoutItem* item = setLinesLayout_->takeAt(0)) {
    if (QWidget* line = item->widget()) {
      line->hide();
      line->setParent(nullptr);
      line->deleteLater();
    }
    delete item;
  }
  const std::shared_ptr<const LoadedBodies> bodies = state_->Snapshot();
  const QLocale locale;
  for (std::size_t s = 0; s < bodies->sets.size(); ++s) {
    const LoadedSet& set = bodies->sets[s];
    auto* line = new QWidget(setLines_);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(set.fileName, line);
    name->setObjectName(QStringLiteral("fileName"));
    name->setToolTip(set.path);
    auto* count = new QLabel(locale.toString(qulonglong(set.bodies->size())) + QStringLiteral(" Körper"), line);
    count->setObjectName(QStringLiteral("bodyCount"));
    auto* asPoints = new QCheckBox(QStringLiteral("als Punkte"), line);
    asPoints->setObjectName(QStringLiteral("asPoints"));
    asPoints->setAccessibleName(QStringLiteral("als Punkte: ") + set.fileName);
    asPoints->setChecked(set.asPoints);
    auto* remove = new QPushButton(QStringLiteral("Entfernen"), line);
    remove->setObjectName(QStringLiteral("remove"));
    remove->setAccessibleName(QStringLiteral("Entfernen: ") + set.fileName);
    row->addWidget(name);
    row->addWidget(count);
    row->addStretch(1);
    row->addWidget(asPoints);
    row->addWidget(remove);
    connect(asPoints, &QCheckBox::toggled, this, [this, s](bool on) { state_->SetAsPoints(s, on); });
    connect(remove, &QPushButton::clicked, this, [this, s] { state_->Remove(s); });
    setLinesLayout_->addWidget(line);
  }
  setLines_->setVisible(!bodies->sets.empty());
}

void ElementBrowser::ShowAsPoints() {
  const std::shared_ptr<const LoadedBodies> bodies = state_->Snapshot();
  const int lines = setLinesLayout_->count();
  for (int s = 0; s < lines && std::size_t(s) < bodies->sets.size(); ++s) {
    auto* asPoints = setLinesLayout_->itemAt(s)->widget()->findChild<QCheckBox*>(QStringLiteral("asPoints"));
    const QSignalBlocker quiet(asPoints);
    asPoints->setChecked(bodies->sets[std::size_t(s)].asPoints);
  }
}

void ElementBrowser::ShowCount() {
  const QLocale locale;
  shownCount_->setText(QStringLiteral("gezeigt: %1 von %2")
                           .arg(locale.toString(model_->rowCount()), locale.toString(qulonglong(model_->BodyCount()))));
}

}  // namespace velmoran
