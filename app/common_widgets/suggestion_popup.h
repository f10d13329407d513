#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "app_export.h"

class QKeyEvent;
class QListWidget;

namespace tarvano::widgets {

// The floating list of suggestions under a place or country field: a raised
// panel under the field's box and as wide as it, rows separated by thin
// bars, the highlighted row tinted, a thin scroll bar when the rows
// overflow. It never takes
// the focus, so the field keeps it while the user clicks a row.
class APP_EXPORT SuggestionPopup : public QFrame {
 public:
  struct Row {
    QString title;
    QString subtitle;  // a second, smaller line when not empty
    QString trailing;  // the code at the right
    bool starred = false;
  };

  explicit SuggestionPopup(QWidget* field);

  // Replaces the rows; the first becomes the highlighted one. An empty list
  // hides the panel.
  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const { return rows_; }
  // Shows the panel beside the field (where AutocompleteOptionsLayout says).
  void open();
  void close();
  bool isOpen() const { return isVisible(); }

  int highlighted() const;
  // Moves the highlight by delta rows, within the list.
  void moveHighlight(int delta);
  // The field's keys while the panel is open: Up and Down move the
  // highlight, Escape closes, and Return or Enter take the highlighted row
  // once the keyboard has moved it. True when the key was used.
  bool handleKey(const QKeyEvent* key);

  QListWidget* list() const { return list_; }

  // A row was clicked.
  std::function<void(int row)> onChosen;
  // A row was drawn highlighted.
  std::function<void(int row)> onHighlighted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  void styleScrollBar();
  QPointer<QWidget> field_;
  QListWidget* list_;
  std::vector<Row> rows_;
  bool movedByKeys_ = false;
};

}  // namespace tarvano::widgets
