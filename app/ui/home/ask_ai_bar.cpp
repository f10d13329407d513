#include "ui/home/ask_ai_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/sideways_scroll.h"
#include "common_widgets/translate.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/home/home_widgets.h"

namespace tarvano::home_ui {

using styles::AppColors;
using styles::AppText;

namespace {

class Chip : public QPushButton {
 public:
  Chip(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setFont(AppText::labelSmall(this).withWeight(500).font());
    setFixedHeight(30);
    setObjectName(QStringLiteral("askAiSuggestion"));
  }
  QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 28, 30}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppColors::brand();
    fill.setAlpha(isEnabled() ? (underMouse() ? 46 : 26) : 12);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    p.fillPath(shape, fill);
    p.setPen(isEnabled() ? AppColors::brand() : AppColors::textMuted());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
  }
};

}  // namespace

AskAiBar::AskAiBar(providers::ProviderContainer& container, std::function<void(const home::AskAiRequest&)> chatHook,
                   std::function<void()> addDetails, QWidget* parent)
    : QWidget(parent), container_(container), openChat_(std::move(chatHook)), addDetails_(std::move(addDetails)) {
  setObjectName(QStringLiteral("AskAiBar"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(14, 12, 14, 12);
  col->setSpacing(10);

  auto* strip = new QScrollArea(this);
  strip->setFrameShape(QFrame::NoFrame);
  strip->setFixedHeight(34);
  // Tab and the arrows bring each chip into view; the strip takes no focus.
  strip->setFocusPolicy(Qt::NoFocus);
  strip->setWidgetResizable(true);
  strip->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* chips = new QWidget(strip);
  auto* row = new QHBoxLayout(chips);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(8);
  for (int i = 1; i <= 8; ++i) {
    const QString text = widgets::translated(QStringLiteral("home_q%1").arg(i), this);
    auto* chip = new Chip(text, chips);
    connect(chip, &QAbstractButton::clicked, this, [this, text] { send(&text); });
    row->addWidget(chip);
    chips_ << chip;
  }
  row->addStretch(1);
  strip->setWidget(chips);
  // Sideways by wheel or drag, and a chevron says where more questions lie.
  widgets::scrollSideways(strip);
  // The suggestions are one Tab stop; the arrows move along them.
  widgets::oneTabStop(chips, {});
  col->addWidget(strip);

  auto* input = new QHBoxLayout();
  input->setSpacing(10);
  history_ = new RoundIconButton(HomeIcon::history, 40, AppColors::brand(), QColor(0, 0, 0, 0), this);
  history_->setObjectName(QStringLiteral("askAiHistory"));
  history_->setToolTip(widgets::translated(QStringLiteral("home_ask_history"), this));
  connect(history_, &QAbstractButton::clicked, this, [this] { openChat(); });
  input->addWidget(history_, 0, Qt::AlignBottom);
  field_ = new QPlainTextEdit(this);
  field_->setObjectName(QStringLiteral("askAiField"));
  field_->setPlaceholderText(widgets::translated(QStringLiteral("home_ask_about_day"), this));
  // A reader hears the bar's name, then the hint.
  field_->setAccessibleName(widgets::translated(QStringLiteral("Ask AI"), this));
  field_->setAccessibleDescription(field_->placeholderText());
  field_->setFont(AppText::body(this).font());
  // Ink and hint by palette, not by the style sheet: a style sheet's colour
  // draws the hint in the ink at half strength (3.3:1, too faint to read).
  QPalette hint = field_->palette();
  hint.setColor(QPalette::Text, AppColors::textPrimary());
  hint.setColor(QPalette::PlaceholderText, AppColors::readableOn(AppColors::textMuted(), AppColors::surface()));
  field_->setPalette(hint);
  field_->setTabChangesFocus(true);
  const int line = field_->fontMetrics().lineSpacing();
  field_->setFixedHeight(line + 18);
  field_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 14px; padding: 4px 8px;"
                                       " background: %2; }")
                            .arg(AppColors::cardBorder().name(QColor::HexArgb), AppColors::surface().name()));
  // One to three lines.
  connect(field_->document(), &QTextDocument::contentsChanged, this, [this, line] {
    const int lines = std::clamp(int(field_->document()->size().height()), 1, 3);
    field_->setFixedHeight(lines * line + 18);
  });
  field_->installEventFilter(this);
  input->addWidget(field_, 1);
  send_ = new RoundIconButton(HomeIcon::send, 40, Qt::white, AppColors::brandFill(), this);
  send_->setObjectName(QStringLiteral("askAiSend"));
  send_->setAccessibleName(widgets::translated(QStringLiteral("home_ask_send"), this));
  connect(send_, &QAbstractButton::clicked, this, [this] { send(); });
  input->addWidget(send_, 0, Qt::AlignBottom);
  col->addLayout(input);
}

QAbstractButton* AskAiBar::sendButton() const { return send_; }
QAbstractButton* AskAiBar::historyButton() const { return history_; }

bool AskAiBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
      send();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void AskAiBar::setSending(bool sending) {
  sending_ = sending;
  for (QAbstractButton* chip : chips_) chip->setEnabled(!sending);
  history_->setEnabled(!sending);
  field_->setEnabled(!sending);
  send_->setEnabled(!sending);
  send_->setBusy(sending);
}

void AskAiBar::send(const QString* text) {
  if (sending_) return;
  const QString question = (text ? *text : field_->toPlainText()).trimmed();
  if (question.isEmpty()) {
    openChat();
    return;
  }
  const models::KundaliModelPtr chart = container_.read(user_kundali::primaryUserKundaliModelProvider);
  if (!chart) {
    showCreateKundaliPrompt();
    return;
  }
  setSending(true);
  try {
    // Emptied only once the chat has taken the question: a chart that
    // cannot be mapped leaves the typed text to try again.
    if (openChat_) openChat_(home::AskAiRequest{chart, question});
    field_->clear();
  } catch (const std::exception& e) {
    widgets::CommonSnackBar::show(this, widgets::translated(QStringLiteral("home_open_chat_error"), this)
                                            .replace(QStringLiteral("{error}"), QString::fromStdString(e.what())),
                                  true);
  }
  setSending(false);
}

void AskAiBar::openChat() {
  const models::KundaliModelPtr chart = container_.read(user_kundali::primaryUserKundaliModelProvider);
  if (!chart) {
    showCreateKundaliPrompt();
    return;
  }
  if (openChat_) openChat_(home::AskAiRequest{chart, QString()});
}

void AskAiBar::showCreateKundaliPrompt() {
  // One prompt at a time: a second attempt replaces the first. It stays
  // until dismissed or taken.
  delete prompt_;
  prompt_ = new QWidget(this);
  prompt_->setObjectName(QStringLiteral("askAiCreateKundaliPrompt"));
  auto* row = new QHBoxLayout(prompt_);
  row->setContentsMargins(4, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(textLabel(widgets::translated(QStringLiteral("home_create_kundali_first"), this),
                           AppText::bodySmall(this).withColor(AppColors::textPrimary()), prompt_, true),
                 1);
  auto* add = new PillButton(HomeIcon::chevron, widgets::translated(QStringLiteral("home_add"), this), Qt::white,
                             AppColors::brand(), prompt_);
  add->setObjectName(QStringLiteral("askAiAddDetails"));
  connect(add, &QAbstractButton::clicked, this, [this] {
    prompt_->deleteLater();
    prompt_ = nullptr;
    if (addDetails_) addDetails_();
  });
  row->addWidget(add);
  auto* close = new RoundIconButton(HomeIcon::close, 28, AppColors::textMuted(), QColor(0, 0, 0, 0), prompt_);
  close->setObjectName(QStringLiteral("askAiPromptClose"));
  connect(close, &QAbstractButton::clicked, this, [this] {
    prompt_->deleteLater();
    prompt_ = nullptr;
  });
  row->addWidget(close);
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, prompt_);
  prompt_->show();
  adjustSize();
  if (onResized_) onResized_();
}

void AskAiBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath shape;
  shape.addRoundedRect(r, 22, 22);
  QColor shadow = AppColors::brand();
  shadow.setAlpha(16);
  QPainterPath s;
  s.addRoundedRect(r.adjusted(-1, 1, 1, 3), 23, 23);
  p.fillPath(s, shadow);
  p.fillPath(shape, AppColors::surface());
  p.setPen(QPen(AppColors::cardBorder(), 1));
  p.drawPath(shape);
}

}  // namespace tarvano::home_ui
