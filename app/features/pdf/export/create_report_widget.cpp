/*
 * Lets the user choose report pages, a language and a comment, builds the PDF, then saves or
 * prints it. The dialog is a two-page stack: index 0 holds the choices, index 1 the progress card.
 * startSave() and startPrint() both enter start(), which claims the shared busy flag, shows the
 * card and calls pdf::createPDF; finished() takes the result and saves it, or passes it on to
 * printDocument() and printed(). endRun() comes before a message is shown, because the message
 * labels sit on the choices page. The show functions at the end pick a window or a bottom sheet by
 * width.
 */
#include "features/pdf/export/create_report_widget.h"

#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/typed_text_guard.h"
#include "features/pdf/export/multilingual_comment_field.h"
#include "features/pdf/export/report_language_picker.h"
#include "common_widgets/translate.h"
#include "observability/logged_error.h"
#include "observability/telemetry.h"
#include "providers/engagement/engagement_hooks.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "features/kundali_details/details_inputs.h"
#include "features/kundali_details/kundali_details_types.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/report_pdf_texts.h"
#include "features/pdf/pdf_export_state.h"
#include "features/pdf/report/report_pdf_sheet.h"
#include "features/pdf/style/pdf_resources.h"
#include "text/safe_names.h"

namespace tarvano::widgets {

using kundali::KundaliDetailsType;
using localization::PDFLanguages;

// Busy flag shared through the container: start() refuses while it is true, so two dialogs on the
// same container cannot build at once. endRun() clears it, and so does the destructor when a run
// is still going.
const providers::StateProvider<bool> reportProvider("reportProvider", [](providers::Ref&) { return false; });
// The step phase() showed last, an index into printProgressLabels() from 0 to 4; -1 means that no
// run is going.
const providers::StateProvider<int> printStatusProvider("printStatusProvider", [](providers::Ref&) { return -1; });

// A label's position is the step number given to phase(), so order and count both matter: the bar
// gains 20 a step, and the fifth label brings it to 100. The texts serve as lookup keys for
// translated() when the progress card is built.
const std::vector<QString>& printProgressLabels() {
  static const std::vector<QString> labels = {
      QStringLiteral("Preparing report"), QStringLiteral("Loading fonts and assets"), QStringLiteral("Building pages"),
      QStringLiteral("Rendering PDF (this takes a few seconds)"), QStringLiteral("Finishing up")};
  return labels;
}

namespace {

// A page row: its title from the start of the row, wrapping when it must,
// and the check box at the row's end; the whole row toggles it.
class PageRowCheckBox : public QCheckBox {
 public:
  PageRowCheckBox(const QString& title, QWidget* parent) : QCheckBox(title, parent) {
    // Ignored lets the layout make the row narrower than its size hint, so a long title wraps
    // instead of pushing the panel wider. The row's height then follows from the width it was
    // given, through heightForWidth().
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumWidth(0);
  }

  QSize sizeHint() const override {
    return {textRoom(QWIDGETSIZE_MAX).width() + indicator().width() + kGap, heightForWidth(width())};
  }
  // The title has no part in the minimum, which stays 30 by 18 (box and gap) however long the text
  // is.
  QSize minimumSizeHint() const override { return {indicator().width() + kGap, indicator().height()}; }
  bool hasHeightForWidth() const override { return true; }
  // Measures the title wrapped into what the box and the gap leave over. At a width of 200 the
  // text gets 200 - 18 - 12 = 170; if it needs 32 in height, the row is 32 + 2 * 4 = 40 high,
  // while a title lower than the box still gives 18 + 8 = 26. The room is kept at 1 or more, so a
  // very narrow row never measures against an empty or negative width.
  int heightForWidth(int width) const override {
    const int room = std::max(width - indicator().width() - kGap, 1);
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX), kTextFlags, this->text());
    return std::max(text.height(), indicator().height()) + 2 * kPad;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The app's own box, readable on the light and the dark sheet: a ring
    // in the secondary text colour, filled with the brand and ticked in
    // white when checked.
    const QSize size = indicator();
    // The 2.5 at the right leaves room for the focus ring. In a row 200 wide the box runs from
    // 179.5 to 196.5, and the ring, 3 further out, ends at 199.5, just inside the widget. The
    // half-pixel offsets belong to the same placement, so change them together with the ring's
    // margins.
    const QRectF mark(width() - size.width() - 2.5, (height() - size.height()) / 2.0 + 0.5, size.width() - 1,
                      size.height() - 1);
    const bool on = isChecked();
    p.setPen(QPen(on ? styles::AppColors::brand() : styles::AppColors::textSecondary(), 1.5));
    p.setBrush(on ? QBrush(styles::AppColors::brand()) : Qt::NoBrush);
    p.drawRoundedRect(mark, 3, 3);
    if (on) {
      p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      // The tick's points are fractions of the box, so it scales with indicator().
      const QPointF tick[] = {{mark.left() + mark.width() * 0.22, mark.top() + mark.height() * 0.52},
                              {mark.left() + mark.width() * 0.42, mark.top() + mark.height() * 0.72},
                              {mark.left() + mark.width() * 0.78, mark.top() + mark.height() * 0.30}};
      p.drawPolyline(tick, 3);
    }
    if (hasFocus()) {
      p.setPen(QPen(styles::AppColors::brand(), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(mark.adjusted(-3, -3, 3, 3), 5, 5);
    }
    // The same width and flags as in heightForWidth(), so the text wraps here exactly where it was
    // measured. If the two differ, a title can take one line more than the row has height for.
    const QRect text(0, kPad, std::max(width() - size.width() - kGap, 1), height() - 2 * kPad);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    p.drawText(text, kTextFlags, this->text());
  }
  // The style's own hit area follows where a stock check box puts its indicator and label, but
  // here the box is painted at the far end. Taking the whole rectangle keeps a click on the drawn
  // box, or in the gap before it, working.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  static constexpr int kGap = 12;
  static constexpr int kPad = 4;
  static constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

  static QSize indicator() { return {18, 18}; }
  QSize textRoom(int width) const {
    return fontMetrics().boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), kTextFlags, text()).size();
  }
};

}  // namespace

// Wraps the build's result for finished(). It stands outside the unnamed namespaces because
// finished() is a member that names it in its signature, so the type must be the same one the
// class declaration refers to.
struct CreatePdfOutcome {
  pdf::CreatePdfResult result;
};

namespace {

// Falls back to the exception's type when it carries no text, so the {error} place in a message is
// not left blank in that case.
std::string errorText(const std::exception_ptr& error) {
  const observability::LoggedError e = observability::LoggedError::fromException(error);
  return e.text.empty() ? e.type : e.text;
}

// A chooser handed in by the caller is kept; the system one is made only when there is none. The
// constructor calls this from its initialiser list with `this` as the parent, which works because
// the QDialog base is already built by then.
CreateReportServices withDefaults(CreateReportServices s, QWidget* parent) {
  if (!s.chooser) s.chooser = pdf::PDFSaver::systemChooser(parent);
  s.printing = pdf::platformPrintServices(std::move(s.printing));
  return s;
}

}  // namespace

CreateReportWidget::CreateReportWidget(providers::ProviderContainer& ref, std::vector<KundaliDetailsType> offered,
                                       CreateReportServices services, QWidget* parent)
    : CreateReportWidget(ref, std::move(offered), std::move(services), parent, false) {}

// The constructor that does the work; the public one and the mobile subclass both delegate to it.
// `phone` decides the layout, the page order passed to the builder and the telemetry site. The
// parent's window width is read once here (1000 without a parent), so the widths derived from it
// do not follow a later resize.
CreateReportWidget::CreateReportWidget(providers::ProviderContainer& ref, std::vector<KundaliDetailsType> offered,
                                       CreateReportServices services, QWidget* parent, bool phone)
    : QDialog(parent),
      ref_(ref),
      offered_(std::move(offered)),
      services_(withDefaults(std::move(services), this)),
      phone_(phone) {
  // The fonts and images load on a worker while the user chooses pages.
  pdf::PdfResources::preload();
  const int screenWidth = parent ? parent->window()->width() : 1000;
  setObjectName(QStringLiteral("createReportDialog"));
  guard_ = new TypedTextGuard(this);
  setWindowTitle(translated(QStringLiteral("createPdfTitle"), parent));
  setModal(true);
  setFocusPolicy(Qt::StrongFocus);
  // The sheet's ground follows the theme, so its text reads in dark too.
  const QString ground = styles::AppColors::surface().name();
  // The close cross and its ring in the theme's brand colour: the light
  // theme's maroon would all but vanish on the dark sheet.
  const QColor brand = styles::AppColors::brand();
  // The alpha is out of 255: 20 is a tint of about 8 %, 70 about 27 %.
  const auto brandAlpha = [&brand](int alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(brand.red()).arg(brand.green()).arg(brand.blue()).arg(alpha);
  };
  // The selectors match object names, so renaming a widget drops its style without an error.
  // Naming the dialog itself also keeps the ground colour from cascading into its child widgets.
  setStyleSheet(QStringLiteral("QDialog#createReportDialog { background: %1; }").arg(ground) +
                QStringLiteral("QPushButton#printButton, QPushButton#saveButton { background: #631A25; color: white;"
                               " border-radius: 8px; padding: 8px 12px; }"
                               "QPushButton#printButton:disabled, QPushButton#saveButton:disabled { background: #B58C92; }") +
                QStringLiteral("QPushButton#closeButton { background: %1; border: 1px solid %2; border-radius: 18px; }"
                               "QPushButton#closeButton:hover { background: %3; }"
                               "QPushButton#closeButton:focus { border: 2px solid %4; }")
                    .arg(brandAlpha(20), brandAlpha(70), brandAlpha(45), brand.name()));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  outer->addWidget(stack_);

  // The choices: a title row and the buttons that always show, and between
  // them a body that scrolls when the window is too low for it. Nothing is
  // wider than the window: the panel is as wide as the sheet (half the
  // window from 1300 on), and every row wraps or shrinks to it.
  auto* choices = new QWidget(stack_);
  auto* centring = new QHBoxLayout(choices);
  centring->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget(choices);
  column->setObjectName(QStringLiteral("createReportPanel"));
  column->setStyleSheet(QStringLiteral("QWidget#createReportPanel { background: %1; }").arg(ground));
  // In a window 1400 wide the panel stops at 700. The stretches of 1 against 1000 leave it nearly
  // the whole width until it reaches that maximum; what is left over is then split evenly on both
  // sides, which centres it.
  if (!phone_ && screenWidth >= 1300) column->setMaximumWidth(screenWidth / 2);
  centring->addStretch(1);
  centring->addWidget(column, 1000);
  centring->addStretch(1);
  auto* choicesColumn = new QVBoxLayout(column);
  choicesColumn->setContentsMargins(0, 0, 0, 0);
  choicesColumn->setSpacing(0);

  auto* header = new QWidget(column);
  // showInSheet() looks up createReportHeader, createReportChoices and createReportButtons by name
  // to work out the sheet's height. A part it cannot find is left out of the sum, so a renamed one
  // makes the sheet too low.
  header->setObjectName(QStringLiteral("createReportHeader"));
  auto* titleRow = new QHBoxLayout(header);
  titleRow->setContentsMargins(15, 16, 15 + (phone_ ? screenWidth / 100 : 0), 8);
  close_ = new QPushButton(header);
  close_->setObjectName(QStringLiteral("closeButton"));
  close_->setToolTip(translated(QStringLiteral("close"), parent));
  close_->setAccessibleName(translated(QStringLiteral("close"), parent));
  close_->setCursor(Qt::PointingHandCursor);
  close_->setFixedSize(36, 36);
  {
    // The pixmap is allocated in device pixels and then tagged with the ratio, so the painter
    // works in a 40 by 40 logical square and the cross stays sharp on a scaled screen; at a ratio
    // of 1.5 it holds 60 by 60 pixels. The painter is ended before the icon takes the pixmap.
    QPixmap glyph(QSize(40, 40) * devicePixelRatioF());
    glyph.setDevicePixelRatio(devicePixelRatioF());
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    paintGlyph(p, Glyph::close, QRectF(8, 8, 24, 24), brand);
    p.end();
    close_->setIcon(QIcon(glyph));
    close_->setIconSize(QSize(20, 20));
  }
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  if (!phone_) {
    // The phone has no title; its language segments open the body.
    auto* title = new QLabel(translated(QStringLiteral("report_language"), parent), header);
    title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 16px;"));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
  } else {
    titleRow->addStretch(1);
  }
  titleRow->addWidget(close_, 0, Qt::AlignTop);
  choicesColumn->addWidget(header);

  auto* scroll = new QScrollArea(column);
  body_ = scroll;
  scroll->setObjectName(QStringLiteral("createReportBody"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette themed = scroll->viewport()->palette();
  themed.setColor(QPalette::Window, styles::AppColors::surface());
  scroll->viewport()->setPalette(themed);
  scroll->viewport()->setAutoFillBackground(true);
  auto* panel = new QWidget(scroll);
  panel->setObjectName(QStringLiteral("createReportChoices"));
  panel->setPalette(themed);
  panel->setAutoFillBackground(true);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(15, 0, 15, 8);
  language_ = new ReportLanguagePicker(ref_, panel, phone_ ? ReportLanguagePicker::Look::segments
                                                           : ReportLanguagePicker::Look::chips);
  if (phone_) {
    // The phone's sheet opens with its language line, above the close row.
    auto* top = new QWidget(column);
    top->setObjectName(QStringLiteral("createReportLanguageRow"));
    auto* topRow = new QVBoxLayout(top);
    topRow->setContentsMargins(15, 25, 15, 0);
    language_->setParent(top);
    topRow->addWidget(language_);
    // Index 0 puts the language row above the header, which is already in the column, and outside
    // the scroll area, so it stays in view while the page list scrolls.
    choicesColumn->insertWidget(0, top);
  } else {
    col->addWidget(language_);
  }

  auto* pagesTitle = new QLabel(translated(QStringLiteral("select_pages"), parent), panel);
  pagesTitle->setStyleSheet(QStringLiteral("font-weight: 600; margin-top: 12px;"));
  pagesTitle->setWordWrap(true);
  col->addWidget(pagesTitle);
  const auto selected = ref_.read(kundali_details::selectedPagesProvider);
  for (const KundaliDetailsType type : offered_) {
    auto* box = new PageRowCheckBox(kundali_details::sectionTitle(type, parent), panel);
    // Set before the signal is connected, so showing the stored selection does not write it back
    // to the provider.
    box->setChecked(std::find(selected.begin(), selected.end(), type) != selected.end());
    connect(box, &QCheckBox::toggled, this, [this, type](bool on) {
      auto pages = ref_.read(kundali_details::selectedPagesProvider);
      // Removing the type before adding it keeps it in the list at most once. It also means a page
      // ticked again moves to the end: from {a, b, c}, unticking and reticking a gives {b, c, a}.
      // Selected types that are not offered have no box and stay in the list untouched.
      pages.erase(std::remove(pages.begin(), pages.end(), type), pages.end());
      if (on) pages.push_back(type);
      ref_.notifier(kundali_details::selectedPagesProvider).setState(std::move(pages));
    });
    boxes_.emplace_back(type, box);
    col->addWidget(box);
  }

  commentField_ = new MultilingualCommentField(ref_, translated(QStringLiteral("astrologers_comment"), parent), 3, panel);
  comment_ = commentField_->editor();
  col->addWidget(commentField_);

  error_ = widgets::plainLabel(QString(), panel);
  error_->setObjectName(QStringLiteral("errorLabel"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("color: #F44336;"));
  error_->hide();
  col->addWidget(error_);
  notice_ = widgets::plainLabel(QString(), panel);
  notice_->setObjectName(QStringLiteral("noticeLabel"));
  notice_->setWordWrap(true);
  notice_->hide();
  col->addWidget(notice_);
  col->addStretch();
  scroll->setWidget(panel);
  choicesColumn->addWidget(scroll, 1);

  auto* footer = new QWidget(column);
  footer->setObjectName(QStringLiteral("createReportButtons"));
  auto* buttons = new QHBoxLayout(footer);
  buttons->setContentsMargins(15, 10, 15, 16);
  buttons->addStretch(1);
  print_ = new QPushButton(translated(QStringLiteral("print"), parent), footer);
  print_->setObjectName(QStringLiteral("printButton"));
  save_ = new QPushButton(translated(QStringLiteral("save_as_pdf"), parent), footer);
  save_->setObjectName(QStringLiteral("saveButton"));
  connect(print_, &QPushButton::clicked, this, &CreateReportWidget::startPrint);
  connect(save_, &QPushButton::clicked, this, &CreateReportWidget::startSave);
  // Their share of the window's width, but never wider than half the row.
  print_->setMaximumWidth(std::max(120, screenWidth * (phone_ ? 32 : 20) / 100));
  save_->setMaximumWidth(std::max(120, screenWidth * (phone_ ? 45 : 20) / 100));
  for (QPushButton* button : {print_, save_}) {
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // At most 120, while the maximum above is at least 120, so the minimum can never exceed the
    // maximum.
    button->setMinimumWidth(std::min(button->sizeHint().width(), 120));
  }
  buttons->addWidget(print_, 4);
  buttons->addSpacing(10);
  buttons->addWidget(save_, 4);
  buttons->addStretch(1);
  choicesColumn->addWidget(footer);
  // Added first, so it is page 0, and the progress card added last is page 1. start(), endRun()
  // and showingProgress() use these numbers directly.
  stack_->addWidget(choices);

  // The progress card.
  auto* card = new QWidget(stack_);
  card->setObjectName(QStringLiteral("printProgressCard"));
  auto* cardCol = new QVBoxLayout(card);
  cardCol->setContentsMargins(20, 18, 20, 18);
  auto* heading = new QLabel(translated(QStringLiteral("pdf_generating"), card), card);
  heading->setStyleSheet(
      QStringLiteral("color: %1; font-weight: 600; font-size: 16px;").arg(styles::AppColors::brand().name()));
  cardCol->addWidget(heading);
  for (const QString& label : printProgressLabels()) {
    auto* l = new QLabel(card);
    // The labels are English texts: shown in the sheet's language.
    l->setProperty("stepText", translated(label, card));
    stepLabels_.push_back(l);
    cardCol->addWidget(l);
  }
  bar_ = new QProgressBar(card);
  // One scale for two uses: phase() sets it by step, and while a job is sent to the printer
  // printDocument() sets it to the percentage sent.
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  bar_->setFixedHeight(6);
  bar_->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(99,26,37,26); border: none; border-radius: 3px; }"
                                     "QProgressBar::chunk { background: #631A25; border-radius: 3px; }"));
  cardCol->addWidget(bar_);
  detail_ = new QLabel(card);
  detail_->setObjectName(QStringLiteral("progressDetail"));
  cardCol->addWidget(detail_);
  auto* foot = new QLabel(translated(QStringLiteral("pdf_keep_window_open"), card), card);
  foot->setStyleSheet(QStringLiteral("font-style: italic; color: #757575;"));
  cardCol->addWidget(foot);
  cardCol->addStretch();
  stack_->addWidget(card);
}

CreateReportWidget::~CreateReportWidget() {
  *alive_ = false;
  // A sheet closed during a run: its end is never answered here, so the
  // busy flag must not stay set.
  if (running_) {
    ref_.notifier(reportProvider).setState(false);
    ref_.notifier(printStatusProvider).setState(-1);
  }
}

// Null when the type was not among the offered pages.
QCheckBox* CreateReportWidget::checkBox(KundaliDetailsType type) const {
  for (const auto& [t, box] : boxes_) {
    if (t == type) return box;
  }
  return nullptr;
}

bool CreateReportWidget::showingProgress() const {
  return stack_->currentIndex() == 1;
}

void CreateReportWidget::startSave() {
  start(false);
}

void CreateReportWidget::startPrint() {
  start(true);
}

// Publishes the step and redraws the card: earlier rows get a tick, the current one a filled mark
// in the brand colour, later ones an empty circle. The bar shows (step + 1) * 20, so step 0
// already stands at 20 and step 4 at 100.
void CreateReportWidget::phase(int step) {
  ref_.notifier(printStatusProvider).setState(step);
  for (std::size_t i = 0; i < stepLabels_.size(); ++i) {
    const int row = static_cast<int>(i);
    const QString mark = row < step ? QStringLiteral("\u2714") : row == step ? QStringLiteral("\u25C9") : QStringLiteral("\u25CB");
    stepLabels_[i]->setText(mark + QStringLiteral("  ") + stepLabels_[i]->property("stepText").toString());
    stepLabels_[i]->setStyleSheet(
        row == step  ? QStringLiteral("color: %1; font-weight: 600;").arg(styles::AppColors::brand().name())
        : row < step ? QStringLiteral("color: %1;").arg(styles::AppColors::textPrimary().name())
                     : QStringLiteral("color: %1;").arg(styles::AppColors::textMuted().name()));
  }
  bar_->setValue(std::clamp((step + 1) * 20, 0, 100));
}

void CreateReportWidget::start(bool print) {
  // The flag may belong to another dialog on the same container; this call then does nothing, and
  // running_ stays false here, so closing this dialog does not clear the other one's flag.
  if (ref_.read(reportProvider)) return;
  ref_.notifier(reportProvider).setState(true);
  running_ = true;
  error_->hide();
  notice_->hide();
  detail_->clear();
  stack_->setCurrentIndex(1);
  phase(0);
  // The callbacks below hold `this` but can be called after the dialog is gone. The weak pointer
  // expires with the member alive_, so each of them checks it before touching the widget.
  std::weak_ptr<bool> alive = alive_;
  // Each phase returns to the event loop first so the card paints before
  // the next piece of work.
  QTimer::singleShot(0, this, [this, print, alive] {
    if (alive.expired()) return;
    phase(1);
    // A static hook, not one per dialog, which is why it is emptied as soon as the build answers,
    // before the check whether the dialog still exists. Left in place, it would keep a callback
    // that points at this widget.
    pdf::TextImageCache::onCaptureProgress = [this, alive](int done, int total) {
      if (!alive.expired()) detail_->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    };
    phase(2);
    pdf::CreatePdfOptions options;
    // The comment is read when the build starts, so the report carries what the editor holds at
    // that moment.
    options.comment = comment_->toPlainText().toStdString();
    options.phoneOrder = phone_;
    options.telemetrySite = phone_ ? "create_report_popup_mobile" : "create_report_popup";
    // A dialog closed mid-build stops it: nobody is left to take the file.
    options.cancelled = [alive] { return alive.expired(); };
    pdf::createPDF(ref_, std::move(options), [this, print, alive](pdf::CreatePdfResult result) {
      pdf::TextImageCache::onCaptureProgress = {};
      if (alive.expired()) return;
      // Answered from a zero-time timer, as `done` may run inside createPDF.
      auto shared = std::make_shared<CreatePdfOutcome>(CreatePdfOutcome{std::move(result)});
      QTimer::singleShot(0, this, [this, print, shared] { finished(print, std::move(*shared)); });
    });
  });
}

// Gives the busy flag back and returns to the choices. Call it before say(): the error and notice
// labels are on page 0 and cannot be seen while the card is showing.
void CreateReportWidget::endRun() {
  running_ = false;
  ref_.notifier(reportProvider).setState(false);
  ref_.notifier(printStatusProvider).setState(-1);
  stack_->setCurrentIndex(0);
}

// For the cases where this dialog is still there to be the context. The save path passes the host
// instead, because its callback runs when the success message is answered, after accept().
void CreateReportWidget::noteReportSaved() {
  engagement::noteRatingMomentUnawaited(this, ref_, engagement::RatingTrigger::reportSaved);
}

// Turns the builder's labels into the names the user saw in the list. A label that is the first
// one of a step with a section becomes that section's title; any other is shown as it came.
// Duplicates are dropped by the final name, so two labels that resolve to the same title are
// listed once.
QString CreateReportWidget::omittedText(const std::vector<std::string>& labels) const {
  QStringList names;
  for (const std::string& label : labels) {
    QString name = QString::fromStdString(label);
    for (const auto& row : pdf::kundaliPdfSteps()) {
      if (row.section && !row.labels.empty() && row.labels.front() == label) {
        name = kundali_details::sectionTitle(*row.section, this);
        break;
      }
    }
    if (!names.contains(name)) names << name;
  }
  return translated(QStringLiteral("pdf_sections_failed"), this)
      .replace(QStringLiteral("{sections}"), names.join(QStringLiteral(", ")));
}

void CreateReportWidget::say(QLabel* label, const QString& text) {
  label->setText(text);
  label->show();
  // After the layout has made room for the label.
  QPointer<QLabel> shown(label);
  QPointer<QScrollArea> body(body_);
  QTimer::singleShot(0, this, [shown, body] {
    if (shown && body) body->ensureWidgetVisible(shown, 0, 8);
  });
}

// Takes the outcome by value, so the PDF's bytes live until this call returns. A failed build ends
// the run and shows its error; otherwise the run goes on to printing, or is saved here and ended
// before the save result is reported.
void CreateReportWidget::finished(bool print, CreatePdfOutcome outcome) {
  const pdf::CreatePdfResult& result = outcome.result;
  if (!result.ok()) {
    endRun();
    say(error_, translated(QStringLiteral("pdf_create_error"), this)
                    .replace(QStringLiteral("{error}"), QString::fromStdString(errorText(result.error))));
    return;
  }
  phase(3);
  const QString omitted = result.omittedSections.empty() ? QString() : omittedText(result.omittedSections);
  const std::string name = pdf::getFileName(ref_);
  if (print) {
    phase(4);
    printDocument(result.pdf, omitted);
    return;
  }
  lastSave_ = pdf::PDFSaver::savePDF(result.pdf, QString::fromStdString(name), services_.chooser,
                                     services_.printing.fileSystem,
                                     translated(QStringLiteral("Save Your Kundali Report"), this));
  phase(4);
  endRun();
  // A cancelled save leaves the user on the choices without a message; a failed one shows its
  // reason there. Only a real save goes on to the success message and closes the dialog.
  switch (lastSave_.outcome) {
    case pdf::PdfSaveResult::Outcome::cancelled:
      return;
    case pdf::PdfSaveResult::Outcome::failed:
      say(error_, lastSave_.message);
      return;
    case pdf::PdfSaveResult::Outcome::saved:
      break;
  }
  say(notice_, lastSave_.message + (omitted.isEmpty() ? QString() : QStringLiteral("\n") + omitted));
  const QString path = lastSave_.path;
  QWidget* host = parentWidget() ? parentWidget() : this;
  // OK only closes the message: the file stays where the user put it.
  showCustomDialog(host, translated(QStringLiteral("ok"), this),
                   translated(QStringLiteral("report_saved_successfully"), this) + QStringLiteral("\n") + path +
                       (omitted.isEmpty() ? QString() : QStringLiteral("\n\n") + omitted),
                   [host, container = &ref_] {
                     engagement::noteRatingMomentUnawaited(host, *container, engagement::RatingTrigger::reportSaved);
                   },
                   translated(QStringLiteral("success"), this));
  // A saved report ends the dialog; the success message stands over the
  // page below.
  accept();
}

// Sends the bytes to the printer, or lets printPdf fall back to a file in the Documents folder.
// The chart's name goes through two different filters: one for the job title, one for the file
// name. Without a chart or a name, both start from an empty string.
void CreateReportWidget::printDocument(const QByteArray& pdf, const QString& omitted) {
  const models::KundaliModelPtr chart = ref_.read(kundali::personalKundaliProvider);
  const std::string person = chart && chart->data ? chart->data->name.value_or(std::string()) : std::string();
  const QString job = QString::fromStdString(text::stripControlAndBidi(person)) + QStringLiteral(" Kundali Report");
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString fallback =
      QDir(folder).filePath(pdf::pdfFileNameFrom(pdf::safePdfFileStem(person), "_kundali_report.pdf"));
  std::weak_ptr<bool> alive = alive_;
  const nlohmann::ordered_json data = {{"site", phone_ ? "create_report_popup_mobile" : "create_report_popup"},
                                       {"bytes", pdf.size()}};
  // The progress card stays while the print dialog is open and the job
  // goes to the printer, its bar and line showing how much is sent.
  const auto sending = [this, alive](int percent) {
    if (alive.expired()) return;
    bar_->setValue(percent);
    detail_->setText(translated(QStringLiteral("pdf_sending_to_printer_percent"), this)
                         .replace(QStringLiteral("{percent}"), QString::number(percent)));
  };
  try {
    observability::Telemetry::trackBlocking(
        "pdf.print",
        [&] {
          pdf::printPdf(
              pdf, job, fallback, window(), services_.printing,
              [this, alive, omitted](pdf::PdfPrintResult result) {
                if (!alive.expired()) printed(result, omitted);
              },
              sending);
        },
        data, 60000);
  } catch (...) {
    pdf::PdfPrintResult failed;
    failed.error = QString::fromStdString(errorText(std::current_exception()));
    printed(failed, omitted);
  }
}

// Ends the run first, then acts on the outcome. A printed job closes the dialog; cancelling,
// opening in a viewer and both failures leave it open on the choices, so the user can try again or
// read the notice.
void CreateReportWidget::printed(const pdf::PdfPrintResult& result, const QString& omitted) {
  using Outcome = pdf::PdfPrintResult::Outcome;
  endRun();
  const pdf::PdfDevLog log = ref_.read(pdf::pdfDevLogProvider);
  const QString tag = phone_ ? QString() : QStringLiteral("[CreateReport][Print] ");
  const auto note = [&](const QString& line) {
    // The log is an optional function in a provider; with none set, the line is dropped.
    if (log) log((tag + line).toStdString());
  };
  switch (result.outcome) {
    case Outcome::printed: {
      note(QStringLiteral("printed %1 pages").arg(result.pages));
      noteReportSaved();
      // The window and the text are fetched before accept(), which also closes a surrounding
      // sheet; the snack bar then needs a host that stays.
      QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
      const QString sent = translated(QStringLiteral("pdf_sent_to_printer"), this);
      accept();
      if (host) CommonSnackBar::show(host, sent);
      return;
    }
    case Outcome::cancelled:
      note(QStringLiteral("print dialog cancelled"));
      return;
    case Outcome::openedInViewer: {
      note(QStringLiteral("no printer; opened ") + result.path);
      const QString how = phone_ ? QStringLiteral("Opened in your PDF viewer. Use the Print button there to print.")
                                 : QStringLiteral("Opened in your PDF viewer. Press Ctrl+P (or File \u2192 Print) to print.");
      say(notice_, how + (omitted.isEmpty() ? QString() : QStringLiteral("\n") + omitted));
      // The report is counted as saved here too, although no printer took it: the viewer opened it
      // from a file.
      noteReportSaved();
      return;
    }
    case Outcome::openFailed:
      note(QStringLiteral("no printer, and opening the file failed: ") + result.error);
      say(error_, translated(QStringLiteral("pdf_open_in_viewer_failed"), this)
                      .replace(QStringLiteral("{error}"), result.error));
      return;
    case Outcome::failed:
      note(QStringLiteral("print failed: ") + result.error);
      say(error_, translated(QStringLiteral("pdf_print_failed"), this).replace(QStringLiteral("{error}"), result.error));
      return;
  }
}

// Escape never reaches QDialog, whose own handling would reject at once, without asking about a
// typed comment and even during a run.
void CreateReportWidget::keyPressEvent(QKeyEvent* event) {
  // Escape closes the dialog, also inside a sheet and while focus is in the
  // comment; a run in progress keeps it open.
  if (event->key() == Qt::Key_Escape) {
    if (!running_) {
      QPointer<CreateReportWidget> self(this);
      // The answer can come later, when the dialog is gone or a new run has begun, so both are
      // checked again before rejecting.
      guard_->closeOrAsk([self] {
        if (self && !self->running_) self->reject();
      });
    }
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

namespace {

// Puts the dialog's content into a bottom sheet over `window`: closing
// either closes the other.
void showInSheet(QWidget* window, CreateReportWidget* dialog, BottomSheetOverlay::Extent extent) {
  // Makes the dialog a plain child widget that the sheet can hold instead of a window of its own.
  // Changing the flags also hides it, hence the show() further down.
  dialog->setWindowFlags(Qt::Widget);
  auto* sheet = new BottomSheetOverlay(window, extent);
  sheet->setPanelColor(styles::AppColors::surface());
  sheet->setContent(dialog);
  // A click beside the sheet asks before it throws away a typed comment.
  sheet->guardTypedText();
  QObject::connect(dialog, &QDialog::finished, sheet, [sheet] { sheet->close(); });
  // As tall as the choices want, up to the sheet's maximum: the title row
  // and the buttons always show, the body scrolls beyond it.
  if (window->height() > 0) {
    const auto* column = dialog->findChild<QWidget*>(QStringLiteral("createReportPanel"));
    // A maxWidth of 0 means no limit. The parts are measured at the narrower of the sheet and the
    // panel's own maximum, since that is the width their text wraps at.
    const int sheetWidth = extent.maxWidth > 0 ? std::min(window->width(), extent.maxWidth) : window->width();
    const int width = column ? std::min(sheetWidth, column->maximumWidth()) : sheetWidth;
    int wanted = 22;  // the sheet's handle
    for (const char* part : {"createReportHeader", "createReportChoices", "createReportButtons"}) {
      const auto* w = dialog->findChild<QWidget*>(QLatin1String(part));
      if (!w) continue;
      // The language chips wrap: their height depends on the width.
      wanted += w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    }
    // If the parts add up to 500 in a window 1000 high, the sheet takes 0.5 of it; at 1200 the
    // limit applies, for example 0.9. The check for a positive height above keeps this from
    // dividing by zero.
    sheet->setFraction(std::min(extent.maxFraction, double(wanted) / window->height()));
  }
  dialog->show();
  sheet->show();
  sheet->raise();
  // Its first control takes the focus, which a reader hears inside the
  // sheet; Escape there reaches the dialog all the same.
  QWidget* first = nullptr;
  // The focus chain is a ring through the whole window, so the walk stops when it is back at the
  // dialog and skips widgets outside it. isVisibleTo() passes over controls on the stack's hidden
  // page, which could not take the focus.
  for (QWidget* w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
    if (dialog->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dialog) && w->isEnabled()) {
      first = w;
      break;
    }
  }
  if (first) {
    first->setFocus(Qt::OtherFocusReason);
  } else {
    dialog->setFocus();
  }
}

// Runs before the dialog is built, so each opening starts in the app's language, whatever was
// picked for the last report. The state is written only when it differs.
void syncPdfLanguageWithAppLocale(providers::ProviderContainer& ref, QWidget* context) {
  const PDFLanguages appLanguage = pdf::pdfLanguageFromLocale(styles::AppFonts::languageOf(context));
  if (ref.read(pdf::pdfLanguageProvider) != appLanguage) ref.notifier(pdf::pdfLanguageProvider).setState(appLanguage);
}

}  // namespace

// The order of the tests matters: 1100 to 1799 is taken by the first, so the second is reached
// with 1800 and more or with less than 1100. So 1099 gives a sheet, 1100 and 1400 a wide sheet,
// and 1800 a dialog.
CreateReportContainer createReportContainerFor(int width) {
  if (width >= 1100 && width < 1800) return CreateReportContainer::wideSheet;
  if (width >= 1300) return CreateReportContainer::dialog;
  return CreateReportContainer::sheet;
}

CreateReportWidget* showCreateReportPopUp(providers::ProviderContainer& ref, QWidget* context,
                                          const std::vector<KundaliDetailsType>& pages, CreateReportServices services) {
  syncPdfLanguageWithAppLocale(ref, context);
  QWidget* window = context ? context->window() : nullptr;
  auto* dialog = new CreateReportWidget(ref, pages, std::move(services), window);
  const int width = window ? window->width() : 0;
  // Without a window there is nothing to lay a sheet over, so the width is not asked and a dialog
  // is used.
  switch (window ? createReportContainerFor(width) : CreateReportContainer::dialog) {
    case CreateReportContainer::sheet:
      showInSheet(window, dialog, {0.0, 0.0, 0.9});
      return dialog;
    case CreateReportContainer::wideSheet:
      showInSheet(window, dialog, {0.0, 0.0, 0.95, 0});
      return dialog;
    case CreateReportContainer::dialog:
      break;
  }
  // The dialog deletes itself on closing, so the returned pointer is good only until then.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Half the window's width but at least 420, and nine tenths of its height kept between 480 and
  // 720: a window of 1900 by 1000 gives 950 by 720, and one 600 high gives 540.
  if (window) dialog->resize(std::max(420, width / 2), std::min(720, std::max(480, window->height() * 9 / 10)));
  // open() returns at once without a loop of its own, so the caller goes on while the dialog is
  // showing.
  dialog->open();
  return dialog;
}

CreateReportWidgetMobile::CreateReportWidgetMobile(providers::ProviderContainer& ref,
                                                   std::vector<KundaliDetailsType> offered,
                                                   CreateReportServices services, QWidget* parent)
    : CreateReportWidget(ref, std::move(offered), std::move(services), parent, true) {}

CreateReportWidgetMobile* showCreateReportPopUpMobile(providers::ProviderContainer& ref, QWidget* context,
                                                      const std::vector<KundaliDetailsType>& pages,
                                                      CreateReportServices services) {
  syncPdfLanguageWithAppLocale(ref, context);
  // Unlike showCreateReportPopUp(), this needs a non-null `context`: it is always shown as a
  // sheet, and the sheet needs a window to lie over.
  QWidget* window = context->window();
  auto* sheet = new CreateReportWidgetMobile(ref, pages, std::move(services), window);
  showInSheet(window, sheet, {0.0, 0.0, 0.9});
  return sheet;
}

}  // namespace tarvano::widgets
