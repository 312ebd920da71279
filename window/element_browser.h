// SPDX-License-Identifier: GPL-3.0-or-later
// "Bahnelemente": a window of its own beside the map, listing every loaded body. Above the
// table a line per loaded file (its name, its count, "als Punkte", "Entfernen"), then the
// name filter; in the table a tick per body puts it on the map. Esc closes this window
// alone. Its owner keeps its size and place through SaveGeometry and RestoreGeometry.
#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;
class QVBoxLayout;

namespace velmoran {

class ElementTableModel;
class LoadedState;

class ElementBrowser : public QWidget {
  Q_OBJECT

 public:
  // A top-level window even with a parent: the parent only owns it.
  explicit ElementBrowser(LoadedState* state, QWidget* parent = nullptr);

  QByteArray SaveGeometry() const;
  bool RestoreGeometry(const QByteArray& geometry);  // false where it does not read

  ElementTableModel* Model() const { return model_; }
  QTableView* Table() const { return table_; }
  QLineEdit* FilterField() const { return filter_; }
  QWidget* SetLines() const { return setLines_; }  // one child widget per loaded set, in order

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RebuildSetLines();
  void ShowAsPoints();  // the switches as the snapshot has them
  void ShowCount();

  LoadedState* state_ = nullptr;
  ElementTableModel* model_ = nullptr;
  QWidget* setLines_ = nullptr;
  QVBoxLayout* setLinesLayout_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLabel* shownCount_ = nullptr;
  QTableView* table_ = nullptr;
};

}  // namespace velmoran
