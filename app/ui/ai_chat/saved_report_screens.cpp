/*
 * Puts saved AI reports on three screens: the list of one chart, a searchable list over the
 * charts, and a viewer for a single report. Both lists draw through SavedReportRows, which keeps
 * the reports it was last given and answers taps and keys with a row number; the screen turns that
 * number back into a report through the same kept list. A change in the provider runs render(), so
 * a deletion is only sent to the notifier and the rows follow from there. The viewer hands
 * printing and PDF saving to functions read from the container and waits for their callback to
 * free the button.
 */
#include "ui/ai_chat/saved_report_screens.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common_widgets/card_list_view.h"
#include "common_widgets/card_rows_model.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/line_icons.h"
#include "common_widgets/list_row_delegate.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/translate.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_section_parser.h"
#include "features/ai_content_report/report_ai_content_sheet.h"
#include "providers/ai/ai_settings_providers.h"
#include "styles/app_colors.h"
#include "providers/ai/saved_chat_reports_provider.h"
#include "ui/ai_chat/chat_controls.h"

namespace tarvano::ai {

namespace {

// Models and parsers work with std::string, widgets with QString; fromStdString reads the bytes as
// UTF-8, so names in other scripts survive.
QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Both callbacks receive a position in the list last passed to show(), not an id, so the caller
// has to check it against shown() before use. The widgets belong to their Qt parents, with
// `screen` at the top; this object keeps plain pointers and deletes none of them.
SavedReportRows::SavedReportRows(QWidget* screen, const QString& name, int titleLines, int lines, bool boldTitle,
                                 std::function<void(std::size_t)> open, std::function<void(std::size_t)> remove) {
  area_ = new QScrollArea(screen);
  area_->setWidgetResizable(true);
  area_->setFrameShape(QFrame::NoFrame);
  // The keys belong to the list, which keeps its current row in sight: Tab
  // goes from the screen's controls straight to it.
  area_->setFocusPolicy(Qt::NoFocus);
  auto* list = new QWidget(area_);
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  view_ = new widgets::CardListView(list);
  view_->setObjectName(QStringLiteral("savedReportRows"));
  view_->setAccessibleName(name);
  model_ = new widgets::CardRowsModel(view_);
  view_->setModel(model_);
  widgets::ListRowDelegate::Look look;
  look.icon = widgets::lineIcons::document;
  look.iconColor = styles::AppColors::brand();
  look.titleLines = titleLines;
  look.boldTitle = boldTitle;
  look.lines = lines;
  look.note = true;
  look.noteColor = QColor(0xE6, 0x51, 0x00);
  // Qt counts rows in int, the report list in std::size_t. A row of -1 would turn into a huge
  // number, which the bounds checks of the screens reject.
  const auto row = [](int r) { return static_cast<std::size_t>(r); };
  delegate_ = new widgets::ListRowDelegate(
      look, view_, [open, row](int r) { open(row(r)); }, [remove, row](int r) { remove(row(r)); });
  view_->setItemDelegate(delegate_);
  delegate_->fitView();
  // Opened after the key is handled: opening may leave the screen.
  QObject::connect(view_, &QAbstractItemView::activated, view_, [view = view_, open, row](const QModelIndex& index) {
    // The row number is copied because a QModelIndex must not be kept past the handler. With the
    // view as context the call is dropped if the view is gone before the event loop gets to it.
    QTimer::singleShot(0, view, [open, r = row(index.row())] { open(r); });
  });
  QObject::connect(view_, &widgets::CardListView::deleteRequested, view_,
                   [remove, row](const QModelIndex& index) { remove(row(index.row())); });
  column->addWidget(view_);
  // The stretch takes up the spare height, so a short list stays at the top of the area.
  column->addStretch(1);
  // Handed over once its layout is in place, as QScrollArea requires; the area owns the list from
  // here on.
  area_->setWidget(list);
}

// The text functions are moved into the model and run after this call has returned, so they must
// not hold references to the caller's locals. `note` may be left out.
void SavedReportRows::show(const ai_chat::ReportList& reports,
                           std::function<QStringList(const models::SavedChatReportModel&)> lines,
                           std::function<QString(const models::SavedChatReportModel&)> title,
                           std::function<QString(const models::SavedChatReportModel&)> note) {
  // The keyboard stays in the list when a deletion redraws it.
  const bool hadFocus = view_->hasFocus();
  // Read before the rows are replaced, since the new rows may drop the current index; -1 means
  // there was none.
  const int current = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
  // Set before the model gets its rows: the function below looks its report up in shown_ by row,
  // so the two must have the same length.
  shown_ = reports;
  // The texts of a row are composed when it is first drawn or read.
  model_->setRows(
      shown_.size(),
      [this, lines = std::move(lines), title = std::move(title), note = std::move(note)](std::size_t r) {
        const models::SavedChatReportModel& report = *shown_.at(r);
        return widgets::CardTexts{title(report), lines(report), note ? note(report) : QString()};
      },
      widgets::translated(QStringLiteral("saved_kundali_card_keys"), view_));
  if (hadFocus && current >= 0 && !shown_.empty()) {
    // The same row number stays current, or the last row if the list got shorter. Deleting row 4
    // of five leaves four rows, and min(4, 3) picks row 3; deleting row 2 keeps 2, now the report
    // that followed it.
    view_->setCurrentIndex(model_->index(std::min(current, int(shown_.size()) - 1)));
  }
}

// Asks the model for each row in turn, so it also covers rows that were never scrolled into sight.
QStringList SavedReportRows::texts(int role) const {
  QStringList out;
  for (int r = 0; r < model_->rowCount(); ++r) out << model_->index(r).data(role).toString();
  return out;
}

QRect SavedReportRows::rowRect(int row) const { return view_->cardRect(model_->index(row)); }

QRect SavedReportRows::deleteButtonRect(int row) const { return delegate_->deleteButtonRect(rowRect(row)); }

QRect SavedReportRows::titleRect(int row) const { return delegate_->titleRect(rowRect(row)); }

QFont SavedReportRows::titleFont() const { return delegate_->titleFont(); }

// The list is bound to the chart by key_, which is made from the name and birth time alone: charts
// equal in both share their reports. `kundali` is not moved from, because its name is still needed
// for the subtitle.
SavedReportsScreen::SavedReportsScreen(providers::ProviderContainer& container, ai_chat::KundaliData kundali,
                                       SavedReportHooks hooks, QWidget* parent)
    : QWidget(parent),
      container_(container),
      key_(ai_chat::kundaliKeyFor(kundali.name, kundali.birthDatetime)),
      hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("savedReportsScreen"));
  bar_ = new widgets::CommonAppBar(QStringLiteral("History"), this);
  bar_->setSubtitle(q(kundali.name));
  if (hooks_.back) bar_->setOnBack(hooks_.back);
  QVBoxLayout* column = widgets::pageColumnUnder(bar_, this);
  empty_ = new QLabel(QStringLiteral("No history yet.\nYour generated reports will appear here."), this);
  empty_->setAlignment(Qt::AlignCenter);
  column->addWidget(empty_, 1);
  // A title from the AI's first line may start with a tag: it is painted as
  // plain text, in at most two lines.
  rows_ = std::make_unique<SavedReportRows>(
      this, QStringLiteral("History"), 2, 1, false,
      [this](std::size_t row) {
        // The call from a key arrives later than the key press, and a reload may have shortened
        // the list by then: row 3 of a list that now has three reports is ignored.
        if (row < rows_->shown().size() && hooks_.openReport) hooks_.openReport(rows_->shown()[row]);
      },
      [this](std::size_t row) { confirmDelete(row); });
  column->addWidget(rows_->area(), 1);
  // Registered only after rows_ and empty_ exist, as render() uses both, and before reload(), so
  // that a change brought by the reload is not missed.
  container_.listen(savedChatReportsProvider(key_), this, [this](const ai_chat::ReportList&) { render(); });
  // A report stored meanwhile by a generation shows up now.
  container_.notifier(savedChatReportsProvider(key_)).reload();
  // Draws what the container holds already, also when the reload changes nothing and the listener
  // stays silent.
  render();
}

void SavedReportsScreen::render() {
  const ai_chat::ReportList& reports = container_.read(savedChatReportsProvider(key_));
  rows_->show(
      reports, [](const models::SavedChatReportModel& r) { return QStringList{q(ai_chat::savedTimeLabel(r.createdAt))}; },
      [](const models::SavedChatReportModel& r) { return q(r.title); });
  // Label and list share the same place in the column, so exactly one of them is visible at a
  // time.
  empty_->setVisible(reports.empty());
  rows_->area()->setVisible(!reports.empty());
}

// The dialog's answer works with the report's id rather than its row: if the list is redrawn while
// the question is open, the same row may hold another report.
void SavedReportsScreen::confirmDelete(std::size_t row) {
  if (row >= rows_->shown().size()) return;
  widgets::showConfirmDialog(this, QStringLiteral("Cancel"), QStringLiteral("Delete"),
                             QStringLiteral("This cannot be undone."), widgets::Glyph::deleteOutline,
                             QStringLiteral("Delete report?"), [this, id = rows_->shown()[row]->id](bool yes) {
                               // The rows are not touched here; they change when the listener set
                               // in the constructor calls render().
                               if (yes) container_.notifier(savedChatReportsProvider(key_)).deleteReport(id);
                             });
}

// The display role is the title alone, without the time line.
QStringList SavedReportsScreen::rowTitles() const { return rows_->texts(Qt::DisplayRole); }

DetailedReportHistoryScreen::DetailedReportHistoryScreen(providers::ProviderContainer& container,
                                                         SavedReportHooks hooks, QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("detailedReportHistoryScreen"));
  auto* bar = new widgets::CommonAppBar(QStringLiteral("Report History"), this);
  if (hooks_.back) bar->setOnBack(hooks_.back);
  QVBoxLayout* column = widgets::pageColumnUnder(bar, this);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("reportHistorySearch"));
  search_->setPlaceholderText(QStringLiteral("Search by name or date of birth"));
  search_->setClearButtonEnabled(true);
  column->addWidget(search_);
  empty_ = new QLabel(this);
  empty_->setAlignment(Qt::AlignCenter);
  column->addWidget(empty_, 1);
  rows_ = std::make_unique<SavedReportRows>(
      this, QStringLiteral("Report History"), 1, 2, true,
      [this](std::size_t row) {
        if (row < rows_->shown().size() && hooks_.openReport) hooks_.openReport(rows_->shown()[row]);
      },
      [this](std::size_t row) { confirmDelete(row); });
  column->addWidget(rows_->area(), 1);
  // Connected once the label and the rows exist, since render() needs them. textChanged also fires
  // for the clear button and for text set by code.
  connect(search_, &QLineEdit::textChanged, this, [this] { render(); });
  container_.listen(detailedReportHistoryProvider, this, [this](const ai_chat::ReportList&) { render(); });
  // Runs on the next turn of the event loop, so the constructor ends with the reports already
  // held; with `this` as context it is dropped if the screen is deleted first.
  QTimer::singleShot(0, this, [this] { container_.notifier(detailedReportHistoryProvider).reload(); });
  render();
}

void DetailedReportHistoryScreen::render() {
  // The names are read once a list, not once a keystroke.
  const ai_chat::ReportList& all = container_.read(detailedReportHistoryProvider);
  // A new list, as after a deletion or a reload, has to replace the index before matches() is
  // called, or the rows would come from the old reports.
  if (all != search_list_.reports()) search_list_ = ai_chat::HistorySearch(all);
  // Row numbers count within the matches, not the whole list: the fifth report stored may be row 0
  // here. Since show() keeps the matches, opening and deleting still find the right one.
  const ai_chat::ReportList matches = search_list_.matches(search_->text().toStdString());
  // Stored text (the name, the key) is painted as written, never as markup.
  rows_->show(
      matches,
      [](const models::SavedChatReportModel& r) {
        QStringList lines;
        const std::string born = ai_chat::birthDateLabel(ai_chat::birthDatetimeFromKey(r.kundaliKey));
        // A key that yields no birth date leaves the line out, so the row has just its time line
        // instead of an empty "Born".
        if (!born.empty()) lines << QStringLiteral("Born ") + q(born);
        lines << q(ai_chat::savedTimeLabel(r.createdAt));
        return lines;
      },
      [](const models::SavedChatReportModel& r) { return q(r.name); },
      [](const models::SavedChatReportModel& r) {
        return r.isComplete ? QString() : QStringLiteral("Incomplete — generation was interrupted");
      });
  // Which text fits depends on the search field, not on the size of the stored list. Spaces alone
  // count as a search, since isEmpty() does not trim. The text is set even while the label is
  // hidden.
  empty_->setText(search_->text().isEmpty() ? QStringLiteral("No reports yet.\nDetailed reports you generate are saved here.")
                                            : QStringLiteral("No reports match that name or date of birth."));
  empty_->setVisible(matches.empty());
  rows_->area()->setVisible(!matches.empty());
}

// This list mixes charts, so the question names whose report would go. As on the one-chart screen,
// the id is captured and not the row, which also shifts whenever the search text changes.
void DetailedReportHistoryScreen::confirmDelete(std::size_t row) {
  if (row >= rows_->shown().size()) return;
  const models::SavedChatReportModelPtr r = rows_->shown()[row];
  widgets::showConfirmDialog(this, QStringLiteral("Cancel"), QStringLiteral("Delete"),
                             q("The saved report for " + r->name + " will be removed. This cannot be undone."),
                             widgets::Glyph::deleteOutline, QStringLiteral("Delete report?"),
                             [this, id = r->id](bool yes) {
                               // Goes to the provider this screen listens to, not to the keyed one
                               // of a single chart.
                               if (yes) container_.notifier(detailedReportHistoryProvider).deleteReport(id);
                             });
}

// Uses the accessible text of a row, where rowTitles() of the other screen uses its title.
QStringList DetailedReportHistoryScreen::rowTexts() const { return rows_->texts(Qt::AccessibleTextRole); }

// isVisibleTo() asks whether the label would show if the screen were shown, so the answer is right
// before the screen itself is visible; isVisible() would be false then.
QString DetailedReportHistoryScreen::emptyText() const { return empty_->isVisibleTo(this) ? empty_->text() : QString(); }

// `report` must not be null, as it is read straight away. Without a chart the print and save
// buttons are not created and their pointers stay null, so code using them has to check kundali_
// first.
SavedReportViewerScreen::SavedReportViewerScreen(providers::ProviderContainer& container,
                                                 models::SavedChatReportModelPtr report,
                                                 std::optional<ai_chat::KundaliData> kundali, std::function<void()> back,
                                                 QWidget* parent)
    : QWidget(parent), container_(container), report_(std::move(report)), kundali_(std::move(kundali)) {
  setObjectName(QStringLiteral("savedReportViewer"));
  auto* bar = new widgets::CommonAppBar(q(report_->title), this);
  if (back) bar->setOnBack(back);
  // Passes the stored text with its section markers, not the stripped text the label shows.
  bar->addAction(new ReportAiContentIconButton(container_, AiReportSurface::savedReport, q(report_->content),
                                               styles::AppColors::textPrimary(), bar));
  if (kundali_) {
    print_ = new QToolButton(bar);
    print_->setObjectName(QStringLiteral("savedReportPrint"));
    print_->setToolTip(QStringLiteral("Print"));
    // The first call on a button also creates its hidden ring and sets its icon.
    setBusy(print_, false, widgets::lineIcons::print);
    connect(print_, &QToolButton::clicked, this, [this] { print(); });
    bar->addAction(print_);
    save_ = new QToolButton(bar);
    save_->setObjectName(QStringLiteral("savedReportSavePdf"));
    save_->setToolTip(QStringLiteral("Save as PDF"));
    setBusy(save_, false, widgets::lineIcons::pdf);
    connect(save_, &QToolButton::clicked, this, [this] { savePdf(); });
    bar->addAction(save_);
  }
  QVBoxLayout* column = widgets::pageColumnUnder(bar, this);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The report shows without its section markers.
  text_ = new QLabel(q(ai_chat::stripReportMarkers(report_->content)), scroll);
  text_->setObjectName(QStringLiteral("savedReportText"));
  text_->setWordWrap(true);
  // Without a fixed format QLabel guesses, and a report that looks like HTML would be rendered
  // instead of shown as written.
  text_->setTextFormat(Qt::PlainText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  text_->setContentsMargins(16, 16, 16, 16);
  scroll->setWidget(text_);
  column->addWidget(scroll, 1);
  leaveOnSignOut(this, container_, [this] { text_->clear(); }, back);
}

// The ring is found again as a child of the button, so each button gets one at its first call and
// this class keeps no pointer to it. `icon` is needed in both states but drawn only when not busy.
void SavedReportViewerScreen::setBusy(QToolButton* button, bool busy, const widgets::IconPainter& icon) {
  // A running action shows a small ring in place of its icon.
  auto* ring = button->findChild<widgets::ProgressRing*>();
  if (!ring) {
    ring = new widgets::ProgressRing(18, styles::AppColors::textPrimary(), button);
    ring->hide();
  }
  button->setIcon(busy ? QIcon() : widgets::lineIcon(icon, styles::AppColors::textPrimary(), 22));
  button->setIconSize(QSize(22, 22));
  // No layout places the ring, so it is centred anew at each call: a ring 18 wide in a button 40
  // wide goes to x = 11.
  ring->move((button->width() - ring->width()) / 2, (button->height() - ring->height()) / 2);
  ring->setVisible(busy);
  button->setEnabled(!busy);
}

// The flag and the busy button are released only by `finish`, so the saver must call it for every
// outcome, a cancelled one included; otherwise the button stays disabled and later calls return at
// the first line.
void SavedReportViewerScreen::savePdf() {
  if (exporting_ || !kundali_) return;
  exporting_ = true;
  setBusy(save_, true, widgets::lineIcons::pdf);
  // The saver may answer after the screen was closed. The QPointer is null by then and `finish`
  // does nothing.
  QPointer<SavedReportViewerScreen> self(this);
  const auto finish = [self](const QString& message) {
    if (!self) return;
    self->exporting_ = false;
    self->setBusy(self->save_, false, widgets::lineIcons::pdf);
    // An empty message ends the export without a word to the user. The snack bar goes to the
    // window, not to this screen.
    if (!message.isEmpty()) widgets::CommonSnackBar::show(self->window(), message);
  };
  try {
    const ChatReportPdfSaver& save = container_.read(chatReportPdfSaverProvider);
    // An empty function means no saver was provided. Throwing leads to the same catch as a failing
    // saver, so the button is freed there and the user is told why.
    if (!save) throw std::runtime_error("PDF export is not available");
    // The saver gets the text with its markers. The file name is built from the chart's name and
    // the time the report was created, not the time of saving.
    save(window(), report_->content, report_->createdAt, *kundali_,
         ai_chat::reportFileName(kundali_->name, report_->createdAt.millisecondsSinceEpoch()), finish);
  } catch (const std::exception& e) {
    // Catches only what is thrown before the saver returns; a failure after that has to arrive
    // through `finish`.
    finish(QStringLiteral("Could not export PDF: ") + QString::fromUtf8(e.what()));
  }
}

// Follows the same steps as savePdf() but with a flag and button of its own, so printing and
// saving can run side by side.
void SavedReportViewerScreen::print() {
  if (printing_ || !kundali_) return;
  printing_ = true;
  setBusy(print_, true, widgets::lineIcons::print);
  QPointer<SavedReportViewerScreen> self(this);
  const auto finish = [self](const QString& message) {
    if (!self) return;
    self->printing_ = false;
    self->setBusy(self->print_, false, widgets::lineIcons::print);
    if (!message.isEmpty()) widgets::CommonSnackBar::show(self->window(), message);
  };
  try {
    const ChatReportPdfPrinter& printer = container_.read(chatReportPdfPrinterProvider);
    if (!printer) throw std::runtime_error("printing is not available");
    printer(window(), report_->content, report_->createdAt, *kundali_, "saved_reports_screen", finish);
  } catch (const std::exception& e) {
    finish(QStringLiteral("Could not print: ") + QString::fromUtf8(e.what()));
  }
}

QString SavedReportViewerScreen::shownText() const { return text_->text(); }

}  // namespace tarvano::ai
