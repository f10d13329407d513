#include "common_widgets/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QItemSelectionModel>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "common_widgets/plain_tool_tip.h"

namespace tarvano::widgets {

namespace {

constexpr char kTableSourceProperty[] = "_accessibleTableSource";

// The source a widget was given to be read by (readAsTable), kept and
// deleted with it.
class HeldTableSource : public QObject {
 public:
  HeldTableSource(QWidget* widget, std::unique_ptr<AccessibleTableSource> source)
      : QObject(widget), source_(std::move(source)) {}
  AccessibleTableSource* source() const { return source_.get(); }

 private:
  std::unique_ptr<AccessibleTableSource> source_;
};

AccessibleTableSource* sourceOf(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (auto* own = dynamic_cast<AccessibleTableSource*>(widget)) return own;
  auto* held = widget->property(kTableSourceProperty).value<QObject*>();
  return held ? static_cast<HeldTableSource*>(held)->source() : nullptr;
}

// A widget read through a source it was given: its own child widgets (a
// view's viewport and scroll bars) are nothing a reader needs.
bool readThroughHeldSource(QWidget* widget) { return !dynamic_cast<AccessibleTableSource*>(widget); }

class PaintedTable;

// One cell: reads its text from the source each time, so a cell kept by a
// reader never shows a stale text.
class PaintedCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  PaintedCell(const PaintedTable* table, QWidget* widget, int row, int column)
      : table_(table), widget_(widget), row_(row), column_(column) {}

  bool isValid() const override {
    const AccessibleTableSource* source = this->source();
    return source && row_ < source->accessibleRowCount() && column_ < source->accessibleColumnCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    return source()->accessibleCellText(row_, column_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = source()->accessibleCellRect(row_, column_);
    if (local.isEmpty()) return {};
    return QRect(widget_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override {
    return isValid() && source()->accessibleHeaderRow(row_) ? QAccessible::ColumnHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.readOnly = true;
    if (!widget_->isVisible()) state.invisible = true;
    if (isSelected()) {
      state.selectable = true;
      state.selected = true;
    }
    if (source()->accessibleCellFocusable(row_, column_)) {
      state.focusable = true;
      state.focused = widget_->hasFocus() && source()->accessibleCellCurrent(row_, column_);
    }
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  bool isSelected() const override { return isValid() && source()->accessibleCellSelected(row_, column_); }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

 private:
  AccessibleTableSource* source() const { return widget_ ? sourceOf(widget_) : nullptr; }

  const PaintedTable* table_;
  QPointer<QWidget> widget_;
  int row_;
  int column_;
};

// The widget as a table whose children are its cells, row by row, then its
// own child widgets (buttons drawn over a chart stay reachable).
class PaintedTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit PaintedTable(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Table) {}
  ~PaintedTable() override { forgetCells(); }

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty() && source()) text = source()->accessibleTableName();
    return text;
  }
  int childCount() const override { return cellCount() + ownChildCount(); }
  QAccessibleInterface* child(int index) const override {
    const int cells = cellCount();
    if (index < 0) return nullptr;
    if (index < cells) return cellAt(index / columnCount(), index % columnCount());
    return index - cells < ownChildCount() ? QAccessibleWidget::child(index - cells) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    if (widget()->hasFocus() && source()) {
      for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
          if (source()->accessibleCellCurrent(r, c)) return cellAt(r, c);
        }
      }
    }
    return QAccessibleWidget::focusChild();
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->parent() == this && child->object() == nullptr) {
      auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
      if (cell) return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    const int own = ownChildCount() > 0 ? QAccessibleWidget::indexOfChild(child) : -1;
    return own < 0 ? -1 : cellCount() + own;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int r = 0; r < rowCount(); ++r) {
      for (int c = 0; c < columnCount(); ++c) {
        QAccessibleInterface* cell = cellAt(r, c);
        if (cell && cell->rect().contains(x, y)) return cell;
      }
    }
    return ownChildCount() > 0 ? QAccessibleWidget::childAt(x, y) : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
    const int key = row * columnCount() + column;
    if (const auto found = cells_.constFind(key); found != cells_.constEnd()) {
      if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*found)) return cell;
    }
    auto* cell = new PaintedCell(this, widget(), row, column);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> selected;
    for (int r = 0; r < rowCount(); ++r) {
      for (int c = 0; c < columnCount(); ++c) {
        if (source()->accessibleCellSelected(r, c)) selected << cellAt(r, c);
      }
    }
    return selected;
  }
  QString columnDescription(int column) const override {
    for (int r = 0; r < rowCount(); ++r) {
      if (source()->accessibleHeaderRow(r)) return source()->accessibleCellText(r, column);
    }
    return {};
  }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return source() ? source()->accessibleColumnCount() : 0; }
  int rowCount() const override { return source() ? source()->accessibleRowCount() : 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

  // The header cells above a row: those of the nearest header row before it.
  QList<QAccessibleInterface*> headersAbove(int row, int column) const {
    for (int r = row - 1; r >= 0; --r) {
      if (source()->accessibleHeaderRow(r)) return {cellAt(r, column)};
    }
    return {};
  }

 private:
  AccessibleTableSource* source() const { return sourceOf(object()); }
  int cellCount() const { return rowCount() * columnCount(); }
  int ownChildCount() const { return readThroughHeldSource(widget()) ? 0 : QAccessibleWidget::childCount(); }
  void forgetCells() {
    for (QAccessible::Id id : std::as_const(cells_)) {
      if (QAccessible::accessibleInterface(id)) QAccessible::deleteAccessibleInterface(id);
    }
    cells_.clear();
  }

  mutable QHash<int, QAccessible::Id> cells_;
};

QAccessibleInterface* PaintedCell::parent() const { return const_cast<PaintedTable*>(table_); }

QAccessibleInterface* PaintedCell::table() const { return parent(); }

QList<QAccessibleInterface*> PaintedCell::columnHeaderCells() const {
  if (!isValid() || source()->accessibleHeaderRow(row_)) return {};
  return table_->headersAbove(row_, column_);
}

QAccessibleInterface* paintedTableFactory(const QString&, QObject* object) {
  if (!sourceOf(object)) return nullptr;
  return new PaintedTable(static_cast<QWidget*>(object));
}

constexpr char kSelectedProperty[] = "accessibleSelected";

// A text as a Qt-drawn label shows it: "&&" is one "&", a single "&" marks
// the mnemonic and is not shown.
QString withoutMnemonic(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) out += text[++i];
      continue;
    }
    out += text[i];
  }
  return out;
}

// The texts of the visible labels inside a widget, in their order, for a
// card that is pressed as a whole.
QString labelTexts(const QWidget* widget) {
  QStringList parts;
  for (const QLabel* label : widget->findChildren<QLabel*>()) {
    if (label->isHidden() || label->textFormat() == Qt::RichText) continue;
    const QString text = label->text().simplified();
    if (!text.isEmpty()) parts << (label->accessibleName().isEmpty() ? text : label->accessibleName());
  }
  return parts.join(QStringLiteral(", "));
}

constexpr char kExpandedProperty[] = "accessibleExpanded";

// The chosen one of a row of choices is selected and checked: readers say
// one or the other depending on the role they take the control for. A
// section header says whether its section is open.
void addSelectedState(const QWidget* widget, QAccessible::State& state) {
  if (const QVariant expanded = widget->property(kExpandedProperty); expanded.isValid()) {
    state.expandable = true;
    state.expanded = expanded.toBool();
    state.collapsed = !expanded.toBool();
  }
  const QVariant selected = widget->property(kSelectedProperty);
  if (!selected.isValid()) return;
  state.selectable = true;
  state.selected = selected.toBool();
  state.checkable = true;
  state.checked = selected.toBool();
}

// The app's buttons: Qt's own interface reads a text with its mnemonic
// removed, which loses the "&" of a text the app draws itself, and reads
// no tooltip of an icon.
class AppButton : public QAccessibleWidget {
 public:
  explicit AppButton(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  // An icon drawn as a button but passing every click to what holds it is
  // a picture, not a control.
  QAccessible::Role role() const override {
    return button()->testAttribute(Qt::WA_TransparentForMouseEvents) ? QAccessible::Graphic : QAccessible::Button;
  }

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty()) {
      text = qobject_cast<QPushButton*>(button()) ? withoutMnemonic(button()->text()) : button()->text();
      if (text.trimmed().isEmpty()) text = toolTipAsRead(button());
    }
    if (t == QAccessible::Description) {
      if (text.isEmpty() || text == button()->toolTip()) text = toolTipAsRead(button());
      // A tooltip that says what the name says is not said twice.
      if (text == this->text(QAccessible::Name)) text.clear();
    }
    return text;
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (button()->isDown()) state.pressed = true;
    if (button()->isCheckable()) {
      state.checkable = true;
      state.checked = button()->isChecked();
    }
    addSelectedState(button(), state);
    return state;
  }
  QStringList actionNames() const override {
    QStringList names;
    if (button()->isEnabled()) names << (button()->isCheckable() ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (!button()->isEnabled()) return;
    if (action == pressAction() || action == toggleAction()) {
      button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }
};

bool isTextInput(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w);
}

// A widget pressed by a click without being a button: read as one, named
// by the labels it holds; a reader's press clicks its middle.
class ClickableWidget : public QAccessibleWidget {
 public:
  explicit ClickableWidget(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty()) text = labelTexts(widget());
    if (t == QAccessible::Name && text.isEmpty()) text = toolTipAsRead(widget());
    return text;
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    addSelectedState(widget(), state);
    return state;
  }
  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action != pressAction()) return QAccessibleWidget::doAction(action);
    QWidget* w = widget();
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QPointer<QWidget> alive(w);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    if (alive) QApplication::sendEvent(w, &release);
  }
};

constexpr char kDialogProperty[] = "accessibleDialog";

bool isMarkedDialog(const QWidget* w) { return w->property(kDialogProperty).toBool(); }

// A dialog that stands inside an overlay as a plain widget (the PDF
// choices put into a sheet).
QDialog* innerDialog(const QWidget* overlay) {
  for (QDialog* dialog : overlay->findChildren<QDialog*>()) {
    if (!dialog->isWindow()) return dialog;
  }
  return nullptr;
}

QString plainTextOf(const QLabel* label) {
  const QString text = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))
                           ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                           : label->text();
  return text.simplified();
}

QString namedLabelText(const QWidget* root, const QString& name) {
  for (const QLabel* label : root->findChildren<QLabel*>(name)) {
    if (label->isVisibleTo(root) || !root->isVisible()) {
      const QString text = plainTextOf(label);
      if (!text.isEmpty()) return text;
    }
  }
  return {};
}

bool isClickable(const QWidget* w);

// Whether the label is part of a control under root (a choice's own text).
bool insideControl(const QLabel* label, const QWidget* root) {
  for (const QWidget* p = label->parentWidget(); p && p != root; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractButton*>(p) || isClickable(p)) return true;
  }
  return false;
}

// The label a sighted person reads first: the top-most, then the one
// nearest the start of its line; for a heading, none that is part of a
// control.
QString topLabelText(const QWidget* root, bool heading = false) {
  const QLabel* best = nullptr;
  QPoint bestAt;
  QString bestText;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    if (root->isVisible() && !label->isVisibleTo(root)) continue;
    if (heading && insideControl(label, root)) continue;
    const QString text = plainTextOf(label);
    if (text.isEmpty()) continue;
    const QPoint at = label->mapTo(root, QPoint());
    const bool rtl = label->layoutDirection() == Qt::RightToLeft;
    if (!best || at.y() < bestAt.y() || (at.y() == bestAt.y() && (rtl ? at.x() > bestAt.x() : at.x() < bestAt.x()))) {
      best = label;
      bestAt = at;
      bestText = text;
    }
  }
  return bestText;
}

QString dialogTitleOf(const QWidget* w) {
  if (!w->accessibleName().isEmpty()) return w->accessibleName();
  if (!w->windowTitle().isEmpty()) return w->windowTitle();
  if (const QDialog* inner = innerDialog(w); inner && !inner->windowTitle().isEmpty()) return inner->windowTitle();
  if (QString title = namedLabelText(w, QStringLiteral("dialogTitle")); !title.isEmpty()) return title;
  return topLabelText(w);
}

// A dialog card, a sheet, or a dialog standing inside one: read as a modal
// dialog named by its title (a sheet holding a dialog by that dialog's).
class OverlayDialog : public QAccessibleWidget {
 public:
  explicit OverlayDialog(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Dialog) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return dialogTitleOf(widget());
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Description && text.isEmpty()) text = namedLabelText(widget(), QStringLiteral("dialogMessage"));
    return text;
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
  }
};

// An interface a reader asked for before the widget became a dialog (a
// dialog window turned into a sheet's content, an overlay before its mark)
// reads it as what it was; forgotten, the next question builds the dialog's.
void forgetOtherInterface(QWidget* w) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  if (iface && !dynamic_cast<OverlayDialog*>(iface)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void forgetDialogInterface(QWidget* w) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  if (iface && iface->role() == QAccessible::Dialog) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

// Tells a bridge that takes them (Windows, macOS) when the overlay's dialog
// opens and closes; the Linux bridge passes these by, and a reader there
// hears the dialog as the focus enters it (keepFocusInside). The opening
// waits a turn of the event loop: a sheet shows itself before its content
// is set, and the reader asks the title when it hears the event.
class DialogAnnouncer : public QObject {
 public:
  explicit DialogAnnouncer(QWidget* overlay) : QObject(overlay), overlay_(overlay) {
    overlay->installEventFilter(this);
    if (overlay->isVisible()) announceSoon();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == overlay_) {
      if (event->type() == QEvent::Show) announceSoon();
      if (event->type() == QEvent::Hide && open_) announce(QAccessible::DialogEnd);
    }
    return false;
  }

 private:
  void announceSoon() {
    QTimer::singleShot(0, this, [this] {
      if (overlay_ && overlay_->isVisible() && !open_) announce(QAccessible::DialogStart);
    });
  }
  void announce(QAccessible::Event type) {
    open_ = type == QAccessible::DialogStart;
    // A dialog it holds may have been asked while it was a window of its
    // own: forgotten, it is read as the overlay's content from now on.
    if (QWidget* inner = innerDialog(overlay_)) forgetDialogInterface(inner);
    QAccessibleEvent event(overlay_.data(), type);
    QAccessible::updateAccessibility(&event);
  }

  QPointer<QWidget> overlay_;
  bool open_ = false;
};

bool isClickable(const QWidget* w) {
  return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor && !isTextInput(w) &&
         !w->isWindow();
}

// A dialog put into an overlay that is itself read as the dialog (the PDF
// choices in their sheet): one dialog is heard, the overlay, named by it.
bool insideMarkedDialog(const QWidget* widget) {
  for (const QWidget* p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
    if (isMarkedDialog(p)) return true;
  }
  return false;
}

bool readAsDialog(QWidget* widget) {
  if (isMarkedDialog(widget)) return true;
  auto* dialog = qobject_cast<QDialog*>(widget);
  return dialog && !dialog->isWindow() && !insideMarkedDialog(dialog);
}

// Whether the factory reads the widget as a clickable card.
bool readAsClickable(QWidget* widget) {
  return !qobject_cast<QAbstractButton*>(widget) && !readAsDialog(widget) && isClickable(widget) && !sourceOf(widget);
}

// A scroll area that takes the focus (a Tab stop when it holds no
// control, else by a click, for the keys that scroll it) is read as a
// document named by its heading, or the heading of the page it stands in:
// where the focus lands says what is in it. One that never takes the focus
// (a strip of chips) is Qt's plain container.
class ReadingArea : public QAccessibleWidget {
 public:
  explicit ReadingArea(QScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

  QAccessible::Role role() const override { return takesFocus() ? QAccessible::Document : QAccessible::Client; }
  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    if (t != QAccessible::Name || !text.isEmpty() || !takesFocus()) return text;
    // Its own heading, else that of the page around it (a title above the
    // list it scrolls).
    for (const QWidget* w = area()->widget(); w && text.isEmpty() && !w->isWindow(); w = w->parentWidget()) {
      text = topLabelText(w, true);
    }
    return text;
  }

 private:
  QScrollArea* area() const { return static_cast<QScrollArea*>(widget()); }
  bool takesFocus() const { return area()->focusPolicy() != Qt::NoFocus && area()->widget(); }
};

// A dialog put into an overlay read as the dialog: a plain grouping of its
// controls, which a reader passes through (the dialog keeps the focus only
// to hand it on, so it is no stop of its own).
class DialogContent : public QAccessibleWidget {
 public:
  explicit DialogContent(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Grouping) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = false;
    state.focused = false;
    return state;
  }
};

// A widget that shows a state in words (the diary's sync chip): a status
// line named by its words, whose own labels are not read a second time.
constexpr char kStatusProperty[] = "accessibleStatus";

class StatusWidget : public QAccessibleWidget {
 public:
  explicit StatusWidget(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// Asked once per class of the object's ancestry, most derived first; the
// app's controls are answered at their first class, before Qt's own
// interfaces of the same classes.
QAccessibleInterface* controlFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (qobject_cast<QToolButton*>(button) || qobject_cast<QCheckBox*>(button) ||
        qobject_cast<QRadioButton*>(button) || qobject_cast<QCommandLinkButton*>(button)) {
      return nullptr;
    }
    return new AppButton(button);
  }
  if (readAsDialog(widget)) return new OverlayDialog(widget);
  if (widget->property(kStatusProperty).toBool()) return new StatusWidget(widget);
  if (qobject_cast<QDialog*>(widget) && !widget->isWindow()) return new DialogContent(widget);
  if (readAsClickable(widget)) return new ClickableWidget(widget);
  if (auto* area = qobject_cast<QScrollArea*>(widget); area && !sourceOf(widget)) return new ReadingArea(area);
  return nullptr;
}

// Qt makes a widget's interface the first time anything asks (a reader, or
// any accessibility event about it, such as its selected state being set)
// and keeps it. A card whose pointing hand is set after that would stay a
// nameless filler, so a change of cursor drops an interface of the wrong
// kind and the next question gets the right one, whatever the order in
// which the card was made.
class CursorWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::CursorChange && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
      if (iface && (dynamic_cast<ClickableWidget*>(iface) != nullptr) != readAsClickable(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
      }
    }
    return false;
  }
};

void installFactories() {
  static const bool installed = [] {
    QAccessible::installFactory(paintedTableFactory);
    QAccessible::installFactory(controlFactory);
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(new CursorWatcher(app));
    return true;
  }();
  (void)installed;
}

}  // namespace

void installAccessibility() { installFactories(); }

void markAsDialog(QWidget* overlay) {
  if (!overlay || isMarkedDialog(overlay)) return;
  installFactories();
  overlay->setProperty(kDialogProperty, true);
  forgetOtherInterface(overlay);
  new DialogAnnouncer(overlay);
}

void markAsStatus(QWidget* widget) {
  if (!widget || widget->property(kStatusProperty).toBool()) return;
  installFactories();
  widget->setProperty(kStatusProperty, true);
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  if (iface && !dynamic_cast<StatusWidget*>(iface)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

namespace {

// Stores a yes/no state a reader is told of and tells of its change.
// Told whether or not a reader listens, as Qt tells of its own widgets:
// the app then meets the same order of questions without a reader as
// with one.
void setToldState(QWidget* control, const char* property, bool value,
                  const QAccessible::State& changed) {
  if (!control) return;
  // The state is read by the app's own interfaces: they stand before the
  // change event below makes one for the control.
  installFactories();
  const QVariant before = control->property(property);
  control->setProperty(property, value);
  if (before.isValid() && before.toBool() == value) return;
  QAccessibleStateChangeEvent event(control, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void setAccessibleSelected(QWidget* control, bool selected) {
  QAccessible::State changed;
  changed.selected = true;
  changed.checked = true;
  setToldState(control, kSelectedProperty, selected, changed);
}

void setAccessibleExpanded(QWidget* control, bool expanded) {
  QAccessible::State changed;
  changed.expanded = true;
  changed.collapsed = true;
  setToldState(control, kExpandedProperty, expanded, changed);
}

void setDrawnText(QAbstractButton* button, const QString& text) {
  if (!button) return;
  button->setText(text);
  button->setShortcut(QKeySequence());
}

QString accessibleNameOf(QWidget* widget) {
  QAccessibleInterface* iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  return iface ? iface->text(QAccessible::Name) : QString();
}

// The factories are installed before the first painted table exists, so
// the first question a reader asks of one finds them.
AccessibleTableSource::AccessibleTableSource() { installFactories(); }

AccessibleTableSource::~AccessibleTableSource() = default;

void readAsTable(QWidget* widget, std::unique_ptr<AccessibleTableSource> source) {
  if (!widget || !source) return;
  installFactories();
  widget->setProperty(kTableSourceProperty, QVariant::fromValue<QObject*>(new HeldTableSource(widget, std::move(source))));
  // An interface made for it before (Qt's own, asked by a change of its
  // cursor or its name) would read it the old way: the next question gets
  // the table.
  if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
      iface && !dynamic_cast<PaintedTable*>(iface)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  }
}

void accessibleTableChanged(QWidget* widget) {
  if (!widget || !QAccessible::isActive()) return;
  QAccessibleTableModelChangeEvent event(widget, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&event);
}

namespace {

// Tells the focus on the view's current item, by the index its reader's
// interface gives that item (a painted table's cell, a list's row).
void tellFocusOnCurrent(QAbstractItemView* view) {
  // Told whether or not a reader listens, as Qt tells of its own focus.
  if (!view->hasFocus()) return;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
  if (!iface) return;
  // The item its interface says has the focus (a painted table knows its
  // current cell), else the cell of the view's current index.
  QAccessibleInterface* cell = iface->focusChild();
  if (!cell || cell == iface || cell->parent() != iface) {
    const QModelIndex current = view->currentIndex();
    QAccessibleTableInterface* table = iface->tableInterface();
    cell = table && current.isValid() ? table->cellAt(current.row(), current.column()) : nullptr;
  }
  const int child = cell ? iface->indexOfChild(cell) : -1;
  if (child < 0) return;
  QAccessibleEvent event(view, QAccessible::Focus);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
}

class CurrentItemTeller : public QObject {
 public:
  explicit CurrentItemTeller(QAbstractItemView* view) : QObject(view), view_(view) {
    view->installEventFilter(this);
    watchSelection();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // After the view's own news of its focus, which names the view.
    if (event->type() == QEvent::FocusIn) tellSoon();
    // A model set anew brings a selection model of its own.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) watchSelection();
    return false;
  }

 private:
  void watchSelection() {
    QItemSelectionModel* selection = view_ ? view_->selectionModel() : nullptr;
    if (!selection || selection == watched_) return;
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
    watched_ = selection;
    connect(selection, &QItemSelectionModel::currentChanged, this, [this] { tellSoon(); });
  }
  void tellSoon() {
    QTimer::singleShot(0, this, [this] {
      if (view_) tellFocusOnCurrent(view_);
    });
  }

  QPointer<QAbstractItemView> view_;
  QPointer<QItemSelectionModel> watched_;
};

}  // namespace

void tellCurrentItemAsFocus(QAbstractItemView* view) {
  if (view) new CurrentItemTeller(view);
}

}  // namespace tarvano::widgets
