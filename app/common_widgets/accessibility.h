#pragma once

#include <QRect>
#include <QString>

#include <memory>

#include "app_export.h"

class QAbstractButton;
class QAbstractItemView;
class QWidget;

namespace tarvano::widgets {

// What a screen reader hears of the app's own controls, one rule for all:
// a button the app paints itself is read by its accessible name, else by
// its text as drawn (an "&" stays an "&"), else by its tooltip; a checkable
// one says whether it is checked, and one marked with setAccessibleSelected
// whether it is the selected one of its row. A widget that is pressed by
// a click without being a button (a card with a pointing-hand cursor) is
// read as a button named by its accessible name, else by the texts of the
// labels inside it. A scroll area that takes the focus (for the keys that
// scroll it) is read as a document named by its heading. Installed once,
// before the first screen is built.
APP_EXPORT void installAccessibility();

// Marks a control as the selected one (or not) of its row of choices, for
// a reader (selectable and checkable; selected and checked when chosen);
// the control's own painting shows it to the eye.
APP_EXPORT void setAccessibleSelected(QWidget* control, bool selected);
// Marks a control that opens and closes a part of the screen below it (a
// section header) as expanded or collapsed, for a reader.
APP_EXPORT void setAccessibleExpanded(QWidget* control, bool expanded);
// Sets the text of a button that draws its text itself, as it reads: an
// "&" in it ("Guru & Saints") is a character, not a keyboard shortcut.
APP_EXPORT void setDrawnText(QAbstractButton* button, const QString& text);

// Makes an overlay over the window (a dialog card on its barrier, a sheet
// on its scrim) a dialog for a reader: its role is Dialog, its name its
// accessible name, else its window title, else the title of a dialog it
// holds, else the text of its label named "dialogTitle", else its top-most
// label; its message label ("dialogMessage") is its description. Its
// opening (once its content is in) and its closing are announced. A dialog
// it holds (the PDF choices in a sheet) is read as its content, not as a
// second dialog. Called by the overlays themselves, first thing.
APP_EXPORT void markAsDialog(QWidget* overlay);

// Marks a widget that shows a state in words (a sync status chip) as a
// status line for a reader: its role is StatusBar and its name its
// accessible name, which the widget keeps as its words; the labels inside
// it are not read again.
APP_EXPORT void markAsStatus(QWidget* widget);

// The widget's name as a reader reads it (empty without a reader's
// interface).
APP_EXPORT QString accessibleNameOf(QWidget* widget);

// A widget that paints its texts itself (a table, a chart, a calendar)
// shows a screen reader nothing of them. It derives from this as well as
// from QWidget and answers the questions below; the reader then walks it as
// a table of rows and columns of texts (children and the table interface),
// with header rows read as column headers. Indices run from 0.
class APP_EXPORT AccessibleTableSource {
 public:
  AccessibleTableSource();
  virtual ~AccessibleTableSource();

  virtual int accessibleRowCount() const = 0;
  virtual int accessibleColumnCount() const = 0;
  virtual QString accessibleCellText(int row, int column) const = 0;
  // A row of column titles.
  virtual bool accessibleHeaderRow(int row) const {
    (void)row;
    return false;
  }
  // In the widget's coordinates; empty where the cell is not drawn.
  virtual QRect accessibleCellRect(int row, int column) const {
    (void)row;
    (void)column;
    return {};
  }
  virtual bool accessibleCellSelected(int row, int column) const {
    (void)row;
    (void)column;
    return false;
  }
  // In a table the arrow keys move through: the cells the keys reach, and
  // the one they are on (it has the focus while the table has).
  virtual bool accessibleCellFocusable(int row, int column) const {
    (void)row;
    (void)column;
    return false;
  }
  virtual bool accessibleCellCurrent(int row, int column) const {
    (void)row;
    (void)column;
    return false;
  }
  // The table's own name (its caption).
  virtual QString accessibleTableName() const { return {}; }
};

// Tells a reader that the texts of the widget (an AccessibleTableSource)
// changed, so it reads them afresh.
APP_EXPORT void accessibleTableChanged(QWidget* widget);

// Reads a widget the app does not derive (a stock view whose texts come
// from a model it cannot change) through `source`, as a table of its cells
// alone; the widget keeps the source as long as it lives.
APP_EXPORT void readAsTable(QWidget* widget, std::unique_ptr<AccessibleTableSource> source);

// A reader hears the item a view's keys are on, not the view: as the view
// takes the focus and each time the current item moves (a list of cards,
// a calendar's days), the focus is told to be on that item.
APP_EXPORT void tellCurrentItemAsFocus(QAbstractItemView* view);

}  // namespace tarvano::widgets
