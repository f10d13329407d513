#include "ui/ai_chat/saved_report_screens.h"

#include <cmath>

#include <QHBoxLayout>
#include <QPainter>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/line_icons.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/text_paint.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_section_parser.h"
#include "features/ai_content_report/report_ai_content_sheet.h"
#include "providers/ai/ai_settings_providers.h"
#include "styles/app_colors.h"
#include "providers/ai/saved_chat_reports_provider.h"
#include "ui/ai_chat/chat_controls.h"

namespace tarvano::ai {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QScrollArea* listArea(QWidget* parent, QWidget*& list, QVBoxLayout*& rows) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  list = new QWidget(scroll);
  rows = new QVBoxLayout(list);
  rows->addStretch(1);
  scroll->setWidget(list);
  return scroll;
}

void clearRows(QVBoxLayout* rows) {
  while (rows->count() > 1) {
    QLayoutItem* item = rows->takeAt(0);
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

// A report's title as plain text in at most two lines, the second cut with
// an ellipsis: an AI title may start with a tag, which must not render.
class RowTitle : public QWidget {
 public:
  RowTitle(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("savedReportRowTitle"));
    title_.text = text;
    title_.font = font();
    title_.maxLines = 2;
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  const QString& text() const { return title_.text; }
  int shownLines() const { return title_.lineCountFor(width()); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return int(std::ceil(title_.heightFor(width))); }
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }
  QSize minimumSizeHint() const override { return {40, QFontMetrics(font()).height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    title_.paint(p, QRectF(rect()));
  }

 private:
  widgets::WrappedText title_;
};

QLabel* iconLabel(const widgets::IconPainter& icon, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(widgets::lineIcon(icon, color, 22).pixmap(22, 22));
  label->setAlignment(Qt::AlignTop);
  return label;
}

// A row: a document icon, its body, a grey delete button; a tap opens it.
QWidget* reportRow(QWidget* parent, QWidget* body, std::function<void()> open, std::function<void()> remove) {
  auto* row = new QPushButton(parent);
  row->setObjectName(QStringLiteral("savedReportRow"));
  row->setFlat(true);
  row->setStyleSheet(QStringLiteral("text-align:left; border-bottom:1px solid #EEE; padding:8px;"));
  auto* h = new QHBoxLayout(row);
  h->addWidget(iconLabel(widgets::lineIcons::document, styles::AppColors::brand(), row), 0, Qt::AlignTop);
  body->setParent(row);
  h->addWidget(body, 1);
  auto* del = new QToolButton(row);
  del->setObjectName(QStringLiteral("savedReportDelete"));
  del->setAccessibleName(QStringLiteral("Delete"));
  del->setIcon(widgets::lineIcon(widgets::lineIcons::trash, styles::AppColors::textMuted(), 20));
  del->setIconSize(QSize(20, 20));
  del->setAutoRaise(true);
  QObject::connect(del, &QToolButton::clicked, row, std::move(remove));
  h->addWidget(del);
  row->setMinimumHeight(body->sizeHint().height() + 20);
  QObject::connect(row, &QPushButton::clicked, row, std::move(open));
  return row;
}

// The body of a chart's saved report: its title, then when it was saved.
QWidget* savedReportBody(const models::SavedChatReportModel& report) {
  auto* body = new QWidget;
  auto* lines = new QVBoxLayout(body);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(2);
  lines->addWidget(new RowTitle(q(report.title), body));
  auto* time = new QLabel(q(ai_chat::savedTimeLabel(report.createdAt)), body);
  time->setObjectName(QStringLiteral("savedReportRowTime"));
  time->setTextFormat(Qt::PlainText);
  lines->addWidget(time);
  return body;
}

}  // namespace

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
  column->addWidget(listArea(this, list_, rows_), 1);
  container_.listen(savedChatReportsProvider(key_), this, [this](const ai_chat::ReportList&) { render(); });
  // A report stored meanwhile by a generation shows up now.
  container_.notifier(savedChatReportsProvider(key_)).reload();
  render();
}

void SavedReportsScreen::render() {
  const ai_chat::ReportList& reports = container_.read(savedChatReportsProvider(key_));
  clearRows(rows_);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const models::SavedChatReportModelPtr r = reports[i];
    rows_->insertWidget(int(i), reportRow(
                                    list_, savedReportBody(*r),
                                    [this, r] {
                                      if (hooks_.openReport) hooks_.openReport(r);
                                    },
                                    [this, r] {
                                      widgets::showConfirmDialog(
                                          this, QStringLiteral("Cancel"), QStringLiteral("Delete"),
                                          QStringLiteral("This cannot be undone."), widgets::Glyph::deleteOutline,
                                          QStringLiteral("Delete report?"), [this, id = r->id](bool yes) {
                                            if (yes) container_.notifier(savedChatReportsProvider(key_)).deleteReport(id);
                                          });
                                    }));
  }
  empty_->setVisible(reports.empty());
  list_->parentWidget()->parentWidget()->setVisible(!reports.empty());
}

QStringList SavedReportsScreen::rowTitles() const {
  QStringList out;
  for (int i = 0; i + 1 < rows_->count(); ++i) {
    if (auto* title = rows_->itemAt(i)->widget()->findChild<RowTitle*>(QStringLiteral("savedReportRowTitle"))) {
      out << title->text();
    }
  }
  return out;
}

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
  column->addWidget(listArea(this, list_, rows_), 1);
  connect(search_, &QLineEdit::textChanged, this, [this] { render(); });
  container_.listen(detailedReportHistoryProvider, this, [this](const ai_chat::ReportList&) { render(); });
  QTimer::singleShot(0, this, [this] { container_.notifier(detailedReportHistoryProvider).reload(); });
  render();
}

void DetailedReportHistoryScreen::render() {
  const std::string query = search_->text().toStdString();
  clearRows(rows_);
  int shown = 0;
  for (const models::SavedChatReportModelPtr& r : container_.read(detailedReportHistoryProvider)) {
    if (!ai_chat::historyMatches(*r, query)) continue;
    QStringList lines{QStringLiteral("<b>%1</b>").arg(q(r->name).toHtmlEscaped())};
    const std::string born = ai_chat::birthDateLabel(ai_chat::birthDatetimeFromKey(r->kundaliKey));
    // The key is stored text: whatever it holds shows as written.
    if (!born.empty()) lines << (QStringLiteral("Born ") + q(born)).toHtmlEscaped();
    lines << q(ai_chat::savedTimeLabel(r->createdAt)).toHtmlEscaped();
    if (!r->isComplete) lines << QStringLiteral("<span style='color:#E65100'>Incomplete — generation was interrupted</span>");
    auto* text = new QLabel;
    text->setObjectName(QStringLiteral("savedReportRowText"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setText(lines.join(QStringLiteral("<br>")));
    QWidget* row = reportRow(
        list_, text,
        [this, r] {
          if (hooks_.openReport) hooks_.openReport(r);
        },
        [this, r] {
          widgets::showConfirmDialog(this, QStringLiteral("Cancel"), QStringLiteral("Delete"),
                                     q("The saved report for " + r->name + " will be removed. This cannot be undone."),
                                     widgets::Glyph::deleteOutline, QStringLiteral("Delete report?"),
                                     [this, id = r->id](bool yes) {
                                       if (yes) container_.notifier(detailedReportHistoryProvider).deleteReport(id);
                                     });
        });
    rows_->insertWidget(shown++, row);
  }
  empty_->setText(search_->text().isEmpty() ? QStringLiteral("No reports yet.\nDetailed reports you generate are saved here.")
                                            : QStringLiteral("No reports match that name or date of birth."));
  empty_->setVisible(shown == 0);
  list_->parentWidget()->parentWidget()->setVisible(shown != 0);
}

QStringList DetailedReportHistoryScreen::rowTexts() const {
  QStringList out;
  for (int i = 0; i + 1 < rows_->count(); ++i) {
    if (auto* l = rows_->itemAt(i)->widget()->findChild<QLabel*>(QStringLiteral("savedReportRowText"))) out << l->text();
  }
  return out;
}

QString DetailedReportHistoryScreen::emptyText() const { return empty_->isVisibleTo(this) ? empty_->text() : QString(); }

SavedReportViewerScreen::SavedReportViewerScreen(providers::ProviderContainer& container,
                                                 models::SavedChatReportModelPtr report,
                                                 std::optional<ai_chat::KundaliData> kundali, std::function<void()> back,
                                                 QWidget* parent)
    : QWidget(parent), container_(container), report_(std::move(report)), kundali_(std::move(kundali)) {
  setObjectName(QStringLiteral("savedReportViewer"));
  auto* bar = new widgets::CommonAppBar(q(report_->title), this);
  if (back) bar->setOnBack(back);
  bar->addAction(new ReportAiContentIconButton(container_, AiReportSurface::savedReport, q(report_->content),
                                               styles::AppColors::textPrimary(), bar));
  if (kundali_) {
    print_ = new QToolButton(bar);
    print_->setObjectName(QStringLiteral("savedReportPrint"));
    print_->setToolTip(QStringLiteral("Print"));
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
  text_->setTextFormat(Qt::PlainText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  text_->setContentsMargins(16, 16, 16, 16);
  scroll->setWidget(text_);
  column->addWidget(scroll, 1);
  leaveOnSignOut(this, container_, [this] { text_->clear(); }, back);
}

void SavedReportViewerScreen::setBusy(QToolButton* button, bool busy, const widgets::IconPainter& icon) {
  // A running action shows a small ring in place of its icon.
  auto* ring = button->findChild<widgets::ProgressRing*>();
  if (!ring) {
    ring = new widgets::ProgressRing(18, styles::AppColors::textPrimary(), button);
    ring->hide();
  }
  button->setIcon(busy ? QIcon() : widgets::lineIcon(icon, styles::AppColors::textPrimary(), 22));
  button->setIconSize(QSize(22, 22));
  ring->move((button->width() - ring->width()) / 2, (button->height() - ring->height()) / 2);
  ring->setVisible(busy);
  button->setEnabled(!busy);
}

void SavedReportViewerScreen::savePdf() {
  if (exporting_ || !kundali_) return;
  exporting_ = true;
  setBusy(save_, true, widgets::lineIcons::pdf);
  QPointer<SavedReportViewerScreen> self(this);
  const auto finish = [self](const QString& message) {
    if (!self) return;
    self->exporting_ = false;
    self->setBusy(self->save_, false, widgets::lineIcons::pdf);
    if (!message.isEmpty()) widgets::CommonSnackBar::show(self->window(), message);
  };
  try {
    const ChatReportPdfSaver& save = container_.read(chatReportPdfSaverProvider);
    if (!save) throw std::runtime_error("PDF export is not available");
    save(window(), report_->content, report_->createdAt, *kundali_,
         ai_chat::reportFileName(kundali_->name, report_->createdAt.millisecondsSinceEpoch()), finish);
  } catch (const std::exception& e) {
    finish(QStringLiteral("Could not export PDF: ") + QString::fromUtf8(e.what()));
  }
}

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
