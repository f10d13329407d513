/*
 * Shows a form for flagging an AI reading and sends the result through the repository read from
 * the provider container. The constructor builds the widgets, choose records a reason, and send
 * submits and waits on a future that can outlive the sheet. setSending draws the whole form from
 * the chosen reason and the sending flag, so it serves both to lock the form and to refresh it.
 * showReportAiContentSheet puts the form in an overlay and wires its close callback to that
 * overlay. The two flag buttons end in that same function and paint themselves with the shared
 * flag drawing.
 */
#include "features/ai_content_report/report_ai_content_sheet.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::ai {

namespace {

using styles::AppColors;
using styles::AppText;

QString keyText(const char* key, const QWidget* context) { return widgets::translated(QString::fromLatin1(key), context); }

QLabel* wrapped(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return widgets::styledLabel(text, style, QString(), parent);
}

// A flag on its pole, outlined, filling `rect`.
void paintFlag(QPainter& p, const QRectF& rect, const QColor& color) {
  // The flag is drawn on a grid of 24 units, scaled by the shorter side and centred in the
  // rectangle. A 16 by 16 area gives a scale of 0.667 and a pen about 1.2 wide.
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(rect.width(), rect.height()) / 24.0;
  const QPointF o(rect.center().x() - 12 * s, rect.center().y() - 12 * s);
  const auto at = [&](double x, double y) { return o + QPointF(x * s, y * s); };
  QPen pen(color, 1.8 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawLine(at(6, 3), at(6, 21));
  // The path is left open: it starts and ends on the pole, which serves as the cloth's left edge.
  // The point at 15.5 cuts the notch between the two corners at 18.
  QPainterPath cloth;
  cloth.moveTo(at(6, 4));
  cloth.lineTo(at(18, 4));
  cloth.lineTo(at(15.5, 8.5));
  cloth.lineTo(at(18, 13));
  cloth.lineTo(at(6, 13));
  p.drawPath(cloth);
}

// A reason to choose: a button laid out as its radio mark, label and
// description, as tall as its wrapped texts need.
class ReasonOption : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // QPushButton measures its own text and icon, which are unset here, so the size has to come from
  // the layout that holds the labels.
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
  QSize minimumSizeHint() const override {
    // The width may shrink freely, but the height must fit the wrapped texts. The floor of 200
    // keeps a button that is still very narrow from asking for a huge minimum height.
    return layout() ? QSize(0, layout()->totalHeightForWidth(std::max(width(), 200))) : QPushButton::minimumSizeHint();
  }
  bool hasHeightForWidth() const override { return layout() != nullptr; }
  // Needs a layout. hasHeightForWidth answers false without one, and a parent layout asks that
  // first.
  int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
};

// The button is also the connection's context, so the handler goes away with it. The container is
// captured by reference and must outlive the button; the texts are owned by the handler and copied
// on each tap, so the sheet can be opened again.
void openSheetOnTap(QToolButton* button, providers::ProviderContainer& container, AiReportSurface surface,
                    QString content, std::optional<QString> question) {
  QObject::connect(button, &QToolButton::clicked, button,
                   [button, &container, surface, content = std::move(content), question = std::move(question)] {
                     showReportAiContentSheet(button, container, surface, content, question);
                   });
}

}  // namespace

QString ReportAiContentSheet::excerptOf(const QString& content) {
  // Quoted as the bubble shows it: its bold marks are not words.
  const QString trimmed = QString(content).remove(QStringLiteral("**")).trimmed();
  // The limit applies after the marks are removed. A text of 400 characters is cut to 320, loses
  // the white space at the cut, and gains the ellipsis, so the result has at most 321 units.
  if (trimmed.size() <= kExcerptLength) return trimmed;
  QString head = trimmed.left(kExcerptLength);
  while (!head.isEmpty() && head.back().isSpace()) head.chop(1);
  return head + QStringLiteral("…");
}

// Builds the form in two parts: heading, excerpt, reasons and details scroll, while the error
// line, Send and Cancel stay fixed below. The container is kept by reference and must outlive the
// sheet. The closing setSending call needs the option buttons, details field, Send and Cancel to
// exist already.
ReportAiContentSheet::ReportAiContentSheet(providers::ProviderContainer& container, AiReportSurface surface,
                                           std::optional<QString> content, std::optional<QString> question,
                                           std::function<void()> close, QWidget* parent)
    : QWidget(parent),
      container_(container),
      surface_(surface),
      content_(std::move(content)),
      question_(std::move(question)),
      close_(std::move(close)) {
  setObjectName(QStringLiteral("reportAiContentSheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 4, 20, 16);
  column->setSpacing(10);

  QWidget* body = nullptr;
  QScrollArea* scroll = widgets::BottomSheetOverlay::scrollingBody(&body, this);
  auto* b = new QVBoxLayout(body);
  b->setContentsMargins(0, 0, 0, 0);
  b->setSpacing(10);
  auto* heading = new QHBoxLayout();
  auto* flag = new QLabel(body);
  QPixmap icon(24, 24);
  icon.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixmap is copied into the label.
    QPainter p(&icon);
    paintFlag(p, QRectF(0, 0, 24, 24), AppColors::brand());
  }
  flag->setPixmap(icon);
  heading->addWidget(flag);
  heading->addWidget(wrapped(keyText("aiReportTitle", this), AppText::heading(this, AppColors::textPrimary()), body), 1);
  b->addLayout(heading);
  intro_ = wrapped(keyText(surface_ == AiReportSurface::general ? "aiReportIntroGeneral" : "aiReportIntro", this),
                   AppText::bodySmall(this), body);
  b->addWidget(intro_);

  // Blank content gets no box. excerpt_ then stays null, which excerptText answers with an empty
  // string.
  if (content_ && !content_->trimmed().isEmpty()) {
    auto* box = new QWidget(body);
    box->setObjectName(QStringLiteral("reportAiContentExcerpt"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box, so its border and background do not spread to the labels inside
    // it.
    box->setStyleSheet(QStringLiteral("QWidget#reportAiContentExcerpt{background:%1;border:1px solid %2;border-radius:10px;}")
                           .arg(AppColors::surfaceAlt().name(), AppColors::divider().name()));
    auto* v = new QVBoxLayout(box);
    v->addWidget(wrapped(keyText("aiReportExcerptTitle", this), AppText::labelSmall(this, AppColors::textSecondary()), box));
    excerpt_ = wrapped(excerptOf(*content_), AppText::body(this, AppColors::textPrimary()), box);
    v->addWidget(excerpt_);
    v->addWidget(wrapped(keyText("aiReportExcerptNote", this), AppText::footnote(this), box));
    b->addWidget(box);
  }

  b->addWidget(wrapped(keyText("aiReportWhatIsWrong", this), AppText::label(this, AppColors::textPrimary()), body));
  const auto& reasons = aiReportReasons();
  // Each button is stored at the index of its reason; reasonOption and setSending rely on that
  // pairing.
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    const AiReportReason reason = reasons[i];
    auto* option = new ReasonOption(body);
    option->setObjectName(QStringLiteral("reportAiContentReason"));
    // With a Minimum policy the hinted height is a lower bound, so the layout does not squeeze the
    // wrapped texts.
    option->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    option->setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(option);
    h->setContentsMargins(12, 8, 12, 8);
    // setSending finds this label by its object name and gives it its mark; it is empty until
    // then.
    auto* radio = widgets::styledLabel(QString(), AppText::label(this), QStringLiteral("reasonRadio"), option, false);
    h->addWidget(radio, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(wrapped(widgets::translated(reasonLabelKey(reason), this), AppText::label(this, AppColors::textPrimary()),
                             option));
    texts->addWidget(wrapped(widgets::translated(reasonDescriptionKey(reason), this), AppText::footnote(this), option));
    h->addLayout(texts, 1);
    // The labels cover most of the button, and a press on them must count as a press on the
    // button.
    for (QLabel* l : option->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(option, &QPushButton::clicked, this, [this, reason] { choose(reason); });
    options_[i] = option;
    b->addWidget(option);
  }

  b->addWidget(wrapped(keyText("aiReportDetailsTitle", this), AppText::label(this, AppColors::textPrimary()), body));
  details_ = new QPlainTextEdit(body);
  details_->setObjectName(QStringLiteral("reportAiContentDetails"));
  details_->setPlaceholderText(keyText("aiReportDetailsHint", this));
  // Three lines of the field's own font plus 18 pixels, so a line spacing of 17 gives a height of
  // 69.
  details_->setFixedHeight(QFontMetrics(details_->font()).lineSpacing() * 3 + 18);
  b->addWidget(details_);
  counter_ = widgets::styledLabel(QStringLiteral("0/%1").arg(kMaxDetails), AppText::footnote(this), QString(), body, false);
  b->addWidget(counter_, 0, Qt::AlignRight);
  // Enforces the limit after the edit, so pasted text is cut too: 2100 characters become 2000 and
  // the counter reads 2000/2000. Signals are blocked while the cut text is put back, or this
  // handler would call itself. setPlainText moves the cursor to the start, hence the move to the
  // end.
  connect(details_, &QPlainTextEdit::textChanged, this, [this] {
    QString text = details_->toPlainText();
    if (text.size() > kMaxDetails) {
      text.truncate(kMaxDetails);
      QSignalBlocker block(details_);
      details_->setPlainText(text);
      details_->moveCursor(QTextCursor::End);
    }
    counter_->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kMaxDetails));
  });
  b->addStretch(1);
  column->addWidget(scroll, 1);

  error_ = wrapped(QString(), AppText::footnote(this, AppColors::brandStrong()), this);
  error_->setObjectName(QStringLiteral("reportAiContentError"));
  error_->hide();
  column->addWidget(error_);
  // The error line and both buttons are children of the sheet, not of the scrolled body, so they
  // stay in view on a long form.
  send_ = new widgets::CommonButton(keyText("aiReportSend", this), [this] { send(); }, this);
  send_->setObjectName(QStringLiteral("reportAiContentSend"));
  send_->setBackgroundColor(AppColors::brand());
  column->addWidget(send_);
  cancel_ = new QPushButton(keyText("aiReportCancel", this), this);
  cancel_->setObjectName(QStringLiteral("reportAiContentCancel"));
  cancel_->setFlat(true);
  cancel_->setCursor(Qt::PointingHandCursor);
  cancel_->setStyleSheet(QStringLiteral("QPushButton{border:none;color:%1;padding:8px;}").arg(AppColors::textSecondary().name()));
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (close_) close_();
  });
  column->addWidget(cancel_);
  // Gives the options their first look, with no reason chosen and the form unlocked.
  setSending(false);
}

QPushButton* ReportAiContentSheet::reasonOption(AiReportReason reason) const {
  const auto& reasons = aiReportReasons();
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    if (reasons[i] == reason) return options_[i];
  }
  return nullptr;
}

// Visibility is judged relative to the sheet, so this works even while the sheet itself is not
// shown. The text includes the warning sign that showError puts in front.
QString ReportAiContentSheet::errorText() const { return error_->isVisibleTo(this) ? error_->text() : QString(); }

QString ReportAiContentSheet::excerptText() const { return excerpt_ ? excerpt_->text() : QString(); }

QString ReportAiContentSheet::introText() const { return intro_->text(); }

// A choice made during a send is ignored, so the form keeps showing the reason that was submitted.
// Otherwise the old error is cleared and setSending(false) is called just to redraw the options.
void ReportAiContentSheet::choose(AiReportReason reason) {
  if (sending_) return;
  reason_ = reason;
  showError({});
  setSending(false);
}

// Sets the flag and brings the whole form in line with it and with reason_. Calling it again with
// the same value is harmless and is how a new choice gets drawn.
void ReportAiContentSheet::setSending(bool sending) {
  sending_ = sending;
  const QString accent = AppColors::brand().name();
  const auto& reasons = aiReportReasons();
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    // An empty reason_ equals no entry, so nothing is marked before the first choice.
    const bool chosen = reason_ == reasons[i];
    options_[i]->setStyleSheet(
        chosen ? QStringLiteral("QPushButton{text-align:left;background:rgba(%1,%2,%3,0.08);border:2px solid %4;"
                                "border-radius:10px;}")
                     .arg(AppColors::brand().red())
                     .arg(AppColors::brand().green())
                     .arg(AppColors::brand().blue())
                     .arg(accent)
               : QStringLiteral("QPushButton{text-align:left;background:transparent;border:1px solid %1;"
                                "border-radius:10px;}")
                     .arg(AppColors::divider().name()));
    if (auto* radio = options_[i]->findChild<QLabel*>(QStringLiteral("reasonRadio"))) {
      radio->setText(chosen ? QStringLiteral("◉") : QStringLiteral("○"));
      QPalette palette = radio->palette();
      palette.setColor(QPalette::WindowText, chosen ? AppColors::brand() : AppColors::textSecondary());
      radio->setPalette(palette);
    }
    options_[i]->setEnabled(!sending);
  }
  // Read-only and not disabled, so the typed text can still be selected during the send.
  details_->setReadOnly(sending);
  cancel_->setEnabled(!sending);
  send_->setLoading(sending);
  send_->setEnabled(!sending);
}

void ReportAiContentSheet::showError(const QString& text) {
  // An empty text clears and hides the line, so showError({}) is the way to remove an error.
  error_->setText(text.isEmpty() ? QString() : QStringLiteral("⚠ ") + text);
  error_->setVisible(!text.isEmpty());
}

// Checks for a reason, locks the form, then submits. Failure unlocks the form with its input
// intact; success closes the sheet and thanks the user on the window beneath.
void ReportAiContentSheet::send() {
  if (sending_) return;
  if (!reason_) {
    showError(keyText("aiReportNoReason", this));
    return;
  }
  const QString locale = QLocale(this->locale()).bcp47Name();
  // The window and the thanks text are fetched now because the sheet may be gone when the answer
  // arrives. The weak pointer turns null if the window is destroyed first.
  QPointer<QWidget> host(window());
  const QString thanks = keyText("aiReportSent", this);
  showError({});
  setSending(true);
  QFuture<bool> sent;
  // Reading the provider or starting the submit may throw before there is a future to watch. The
  // form was locked above, so this path must unlock it.
  try {
    sent = container_.read(aiContentReportRepositoryProvider)
               ->submit(content_, details_->toPlainText(), locale, question_, *reason_, surface_);
  } catch (const std::exception&) {
    setSending(false);
    showError(keyText("aiReportFailed", this));
    return;
  }
  QPointer<ReportAiContentSheet> self(this);
  // The watcher has no parent and is its own context, so its handler still runs after the sheet is
  // gone and then frees the watcher.
  auto* watcher = new QFutureWatcher<bool>();
  connect(watcher, &QFutureWatcher<bool>::finished, watcher, [watcher, self, host, thanks] {
    watcher->deleteLater();
    // A sheet closed meanwhile shows nothing.
    if (!self) return;
    if (!watcher->result()) {
      // The reason and the details stay for another try.
      self->setSending(false);
      self->showError(keyText("aiReportFailed", self));
      return;
    }
    // Closing may destroy the sheet, so from here on only the captured host and text are used.
    if (self->close_) self->close_();
    if (host) widgets::CommonSnackBar::show(host, thanks);
  });
  // Set after the handler is connected, so that a future that is already finished still reaches
  // it.
  watcher->setFuture(sent);
}

void showReportAiContentSheet(QWidget* context, providers::ProviderContainer& container, AiReportSurface surface,
                              std::optional<QString> content, std::optional<QString> question,
                              std::function<void()> closed) {
  // Without a window there is nothing to cover, so closed runs at once and a caller waiting for it
  // is not left hanging.
  QWidget* window = context ? context->window() : nullptr;
  if (!window) {
    if (closed) closed();
    return;
  }
  widgets::BottomSheetOverlay::Extent extent;
  extent.maxFraction = 0.88;
  extent.maxWidth = 560;
  extent.closeOnDragDown = true;
  auto* sheet = new widgets::BottomSheetOverlay(window, extent, std::move(closed));
  sheet->setPanelColor(AppColors::isDark() ? QColor(0x12, 0x12, 0x12) : QColor(Qt::white));
  // The form's close callback holds the overlay weakly, so calling it after the overlay is gone
  // does nothing.
  QPointer<widgets::BottomSheetOverlay> owner(sheet);
  auto* body = new ReportAiContentSheet(container, surface, std::move(content), std::move(question), [owner] {
    if (owner) owner->close();
  });
  sheet->setContent(body);
  // The typed details are not thrown away by one key.
  sheet->guardTypedText();
  // The search matches QScrollArea, which the details field is not, so it finds the area built
  // around the form's body.
  if (auto* scroll = body->findChild<QScrollArea*>()) sheet->followScroll(scroll);
}

ReportAiContentCornerButton::ReportAiContentCornerButton(providers::ProviderContainer& container,
                                                         AiReportSurface surface, QString content,
                                                         std::optional<QString> question, QColor color,
                                                         QWidget* parent)
    : QToolButton(parent), color_(color) {
  setObjectName(QStringLiteral("reportAiContentCorner"));
  setFixedSize(32, 32);
  setCursor(Qt::PointingHandCursor);
  setToolTip(keyText("aiReportTitle", this));
  // This replaces whatever alpha the caller's colour had.
  color_.setAlphaF(0.62);
  openSheetOnTap(this, container, surface, std::move(content), std::move(question));
}

void ReportAiContentCornerButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The base paint is not called, so no button frame appears. The inset of 8 leaves a 16 by 16
  // flag in the 32 by 32 tap area.
  paintFlag(p, QRectF(rect()).adjusted(8, 8, -8, -8), color_);
}

ReportAiContentIconButton::ReportAiContentIconButton(providers::ProviderContainer& container, AiReportSurface surface,
                                                     QString content, QColor color, QWidget* parent)
    : QToolButton(parent), color_(color) {
  setObjectName(QStringLiteral("reportAiContentIcon"));
  setFixedSize(36, 36);
  setCursor(Qt::PointingHandCursor);
  setToolTip(keyText("aiReportTitle", this));
  // Passing no question makes the stored question null for reports opened from this button.
  openSheetOnTap(this, container, surface, std::move(content), std::nullopt);
}

void ReportAiContentIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Under the mouse a disc 32 across is painted first, in the button's colour at 12 %, so the flag
  // lies on top of it.
  if (underMouse()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor hover = color_;
    hover.setAlphaF(0.12);
    p.setBrush(hover);
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
  }
  paintFlag(p, QRectF(rect()).adjusted(7, 7, -7, -7), color_);
}

}  // namespace tarvano::ai
