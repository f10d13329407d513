/*
 * Asks whether the user enjoys the app and leads on to either a store review or a written feedback
 * form. Both steps are pages of one stacked layout, and declining moves from the first to the
 * second. Each answer is recorded on the rating service, while the text goes to the feedback
 * repository, whose future may finish after the sheet has closed. presentRatingPromptSheet hosts
 * the form in an overlay and supplies the close callback used by the handlers.
 */
#include "features/app_rating/rating_prompt_sheet.h"

#include <QFile>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/translate.h"
#include "extensions/app_assets.h"
#include "features/app_rating/app_feedback_repository.h"
#include "providers/engagement_providers/rating_prompt_service.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "text/utf16.h"

namespace tarvano::engagement {
namespace {

using styles::AppColors;
using styles::AppText;

QString keyText(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

// Sets the colour through the palette role that labels draw their text with, so no style sheet is
// involved.
void styleLabel(QLabel* label, const styles::TextStyle& style) {
  label->setFont(style.font());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  label->setPalette(palette);
}

// The heading of a step: stars (ask step only), title and body, with the
// Leo figure faint behind them at the top right.
class SheetHeading : public QWidget {
 public:
  SheetHeading(const QString& title, const QString& body, bool stars, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    // The right margin of 120 keeps the texts clear of the figure, which is at most 112 wide,
    // leaving a gap of 8.
    column->setContentsMargins(0, 0, 120, 0);
    column->setSpacing(6);
    if (stars) {
      auto* row = new QLabel(QStringLiteral("★★★★★"), this);
      styleLabel(row, AppText::custom(this, 22, AppColors::brand()));
      column->addWidget(row);
    }
    auto* heading = new QLabel(title, this);
    heading->setWordWrap(true);
    styleLabel(heading, AppText::headingLarge(this, AppColors::textPrimary()));
    column->addWidget(heading);
    auto* text = new QLabel(body, this);
    text->setWordWrap(true);
    styleLabel(text, AppText::bodySmall(this));
    column->addWidget(text);
    const QString figure = AppAssets::path(QStringLiteral("assets/images/zodiac_line/leo.png"));
    // If the file is absent the image stays null and paintEvent draws nothing behind the texts.
    if (QFile::exists(figure)) figure_ = QImage(figure);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (figure_.isNull()) return;
    QPainter p(this);
    // Lightness runs from 0 to 255, so a surface below the middle counts as dark and gets the
    // stronger opacity.
    const bool dark = AppColors::surface().lightness() < 128;
    p.setOpacity(dark ? 0.38 : 0.28);
    // The figure is fitted inside 112 by 112 with its proportions kept. The conversion gives it an
    // alpha channel, which the tinting below depends on.
    QImage tinted = figure_.scaled(112, 112, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&tinted);
    // SourceIn keeps the figure's alpha and replaces its colours, so the fill leaves
    // brand-coloured lines and not a solid square.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), AppColors::brand());
    // The tinting painter must be finished before its image is drawn by the other one.
    tint.end();
    p.drawImage(QPoint(width() - tinted.width(), 0), tinted);
  }

 private:
  QImage figure_;
};

// Builds one of the two answer buttons, filled for the main choice and outlined for the other.
QPushButton* rowButton(const QString& text, bool filled, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setCursor(Qt::PointingHandCursor);
  button->setMinimumHeight(44);
  const QString accent = AppColors::brand().name();
  button->setStyleSheet(filled ? QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:10px;"
                                                "padding:0 12px;}")
                                     .arg(accent)
                               : QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %1;"
                                                "border-radius:10px;padding:0 12px;}")
                                     .arg(accent));
  button->setFont(AppText::label(parent).font());
  // One line, cut with an ellipsis when too long.
  button->setToolTip(text);
  button->setText(text);
  // The width hint is ignored, so the row's equal stretch factors give both buttons the same width
  // whatever their texts.
  button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return button;
}

}  // namespace

// Builds both steps up front and connects the buttons last. The service and the feedback
// repository must not be null, since the handlers use them unchecked.
RatingPromptSheet::RatingPromptSheet(RatingTrigger trigger, std::shared_ptr<RatingPromptService> service,
                                     std::shared_ptr<AppFeedbackRepository> feedback, std::function<void()> close,
                                     QWidget* parent)
    : QWidget(parent),
      trigger_(trigger),
      service_(std::move(service)),
      feedback_(std::move(feedback)),
      close_(std::move(close)) {
  setObjectName(QStringLiteral("RatingPromptSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 12, 24, 24);
  // The sheet it stands in draws the drag handle above this.
  steps_ = new QStackedLayout();
  column->addLayout(steps_);

  // The ask step.
  auto* ask = new QWidget(this);
  auto* askColumn = new QVBoxLayout(ask);
  askColumn->setContentsMargins(0, 0, 0, 0);
  askColumn->setSpacing(16);
  askColumn->addWidget(new SheetHeading(keyText("ratingEnjoyTitle", this), keyText("ratingEnjoyBody", this), true, ask));
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  no_ = rowButton(keyText("ratingEnjoyNo", this), false, ask);
  yes_ = rowButton(keyText("ratingEnjoyYes", this), true, ask);
  row->addWidget(no_, 1);
  row->addWidget(yes_, 1);
  askColumn->addLayout(row);
  auto* notNow = new QPushButton(keyText("ratingNotNow", this), ask);
  notNow->setFlat(true);
  notNow->setCursor(Qt::PointingHandCursor);
  notNow->setStyleSheet(QStringLiteral("QPushButton{border:none;color:%1;padding:8px;}").arg(AppColors::textSecondary().name()));
  notNow_ = notNow;
  askColumn->addWidget(notNow_);
  // The order of adding sets the page index: the ask step is 0 and is shown first.
  steps_->addWidget(ask);

  // The feedback step.
  auto* form = new QWidget(this);
  auto* formColumn = new QVBoxLayout(form);
  formColumn->setContentsMargins(0, 0, 0, 0);
  formColumn->setSpacing(10);
  formColumn->addWidget(
      new SheetHeading(keyText("ratingFeedbackTitle", this), keyText("ratingFeedbackBody", this), false, form));
  field_ = new QPlainTextEdit(form);
  field_->setPlaceholderText(keyText("ratingFeedbackHint", this));
  field_->setObjectName(QStringLiteral("ratingFeedbackField"));
  const QFontMetrics fm(field_->font());
  // Four lines of the field's font plus 16 pixels: a line spacing of 17 gives 84.
  field_->setFixedHeight(fm.lineSpacing() * 4 + 16);
  formColumn->addWidget(field_);
  auto* under = new QHBoxLayout();
  error_ = new QLabel(form);
  error_->setWordWrap(true);
  styleLabel(error_, AppText::footnote(this, AppColors::brandStrong()));
  error_->hide();
  under->addWidget(error_, 1);
  counter_ = new QLabel(QStringLiteral("0/%1").arg(kMaxFeedbackLength), form);
  styleLabel(counter_, AppText::footnote(this));
  under->addWidget(counter_, 0, Qt::AlignRight | Qt::AlignTop);
  formColumn->addLayout(under);
  // Cuts text over the limit, whether typed or pasted, and then updates the counter. Signals are
  // blocked during the replacement so that it does not trigger this handler again, and the cursor
  // is moved back to the end because setPlainText resets it.
  connect(field_, &QPlainTextEdit::textChanged, this, [this] {
    QString text = field_->toPlainText();
    if (text.size() > kMaxFeedbackLength) {
      text.truncate(kMaxFeedbackLength);
      QSignalBlocker block(field_);
      field_->setPlainText(text);
      field_->moveCursor(QTextCursor::End);
    }
    counter_->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kMaxFeedbackLength));
  });
  send_ = new widgets::CommonButton(keyText("ratingFeedbackSend", this), [this] { onSendFeedback(); }, form);
  send_->setBackgroundColor(AppColors::brand());
  formColumn->addWidget(send_);
  // This page gets index 1, the number onNotEnjoying switches to.
  steps_->addWidget(form);

  connect(no_, &QAbstractButton::clicked, this, [this] { onNotEnjoying(); });
  connect(yes_, &QAbstractButton::clicked, this, [this] { onRate(); });
  connect(notNow_, &QAbstractButton::clicked, this, [this] { onNotNow(); });
}

// Closes without recording an outcome on the service from here.
void RatingPromptSheet::onNotNow() {
  if (close_) close_();
}

void RatingPromptSheet::onRate() {
  service_->markOutcome(RatingOutcome::reviewed);
  // Closing may destroy the sheet and its service_ member, so a local copy keeps the service alive
  // for the call that opens the review.
  const std::shared_ptr<RatingPromptService> service = service_;
  if (close_) close_();
  service->openReview();
}

// The decline is recorded at once, so it stands even if the user leaves the form unsent. step_ and
// the visible page are changed together and must agree.
void RatingPromptSheet::onNotEnjoying() {
  service_->markOutcome(RatingOutcome::declined);
  step_ = Step::feedback;
  steps_->setCurrentIndex(1);
  field_->setFocus();
}

void RatingPromptSheet::showError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
}

// Refuses blank text and a second send while one is running. On failure the button is released and
// the text kept; on success the outcome is recorded, the sheet closes and the thanks appear on the
// window.
void RatingPromptSheet::onSendFeedback() {
  if (sending_) return;
  const QString text = field_->toPlainText().trimmed();
  if (text.isEmpty()) {
    showError(keyText("ratingFeedbackEmpty", this));
    return;
  }
  sending_ = true;
  showError({});
  send_->setLoading(true);
  send_->setEnabled(false);
  QPointer<RatingPromptSheet> self(this);
  // A shared copy, so that feedback that arrives after the sheet was closed is still recorded as
  // sent.
  const std::shared_ptr<RatingPromptService> service = service_;
  QWidget* window = this->window();
  QPointer<QWidget> host(window);
  // The thanks and the locale are read while the sheet surely exists.
  const QString thanks = keyText("ratingFeedbackThanks", this);
  const QString locale = QLocale(this->locale()).bcp47Name();
  // Having no parent, the watcher survives the sheet; its handler frees it.
  auto* watcher = new QFutureWatcher<bool>();
  connect(watcher, &QFutureWatcher<bool>::finished, watcher, [watcher, self, service, host, thanks] {
    watcher->deleteLater();
    const bool sent = watcher->result();
    if (!sent) {
      // Nothing is recorded as sent: the text stays for another try.
      if (!self) return;
      self->sending_ = false;
      self->send_->setLoading(false);
      self->send_->setEnabled(true);
      self->showError(keyText("ratingFeedbackFailed", self));
      return;
    }
    // Comes before the check for the sheet, because the outcome counts whether or not the sheet is
    // still open.
    service->markOutcome(RatingOutcome::feedbackSent);
    if (!self) return;
    // Closing may destroy the sheet, so the message after it uses only captured values.
    if (self->close_) self->close_();
    if (host) widgets::CommonSnackBar::show(host, thanks);
  });
  // The handler is connected before the future is set, so an answer that is already there is not
  // missed.
  watcher->setFuture(feedback_->submit(locale, text, QString::fromLatin1(kPlatform), trigger_));
}

void presentRatingPromptSheet(QWidget* context, RatingTrigger trigger, std::shared_ptr<RatingPromptService> service,
                              std::shared_ptr<AppFeedbackRepository> feedback, std::function<void()> closed) {
  QWidget* window = context ? context->window() : nullptr;
  // With no window the sheet cannot be shown, and closed is run at once so that the caller can
  // carry on.
  if (!window) {
    if (closed) closed();
    return;
  }
  widgets::BottomSheetOverlay::Extent extent;
  extent.closeOnDragDown = true;
  auto* sheet = new widgets::BottomSheetOverlay(window, extent, std::move(closed));
  sheet->setPanelColor(AppColors::surface().lightness() < 128 ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white));
  // The close callback holds the overlay weakly and does nothing once it is gone.
  QPointer<widgets::BottomSheetOverlay> owner(sheet);
  sheet->setContent(new RatingPromptSheet(trigger, std::move(service), std::move(feedback), [owner] {
    if (owner) owner->close();
  }));
  // The typed feedback is not thrown away by one key.
  sheet->guardTypedText();
}

}  // namespace tarvano::engagement
