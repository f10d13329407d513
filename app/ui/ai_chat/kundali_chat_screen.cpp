#include "ui/ai_chat/kundali_chat_screen.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <utility>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "common_widgets/animation_curves.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/styled_label.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_content_report/report_ai_content_sheet.h"
#include "providers/engagement/engagement_hooks.h"
#include "providers/ai/saved_chat_reports_provider.h"
#include "time/clock.h"
#include "common_widgets/translate.h"
#include "features/ai_chat/report_section_parser.h"
#include "providers/ai/ai_settings_providers.h"
#include "ui/ai_chat/chat_controls.h"
#include "ui/ai_chat/streamed_bubble_text.h"
#include "common_widgets/line_icons.h"
#include "common_widgets/outlined_box.h"
#include "common_widgets/sideways_scroll.h"
#include "common_widgets/wrap_layout.h"
#include "styles/app_colors.h"
#include "styles/styles.h"

namespace tarvano::ai {

namespace {

using ai_chat::ChatMessage;

bool blankText(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

QString q(const std::string& s) { return QString::fromStdString(s); }

std::optional<QString> questionBefore(const std::vector<ChatMessage>& list, std::size_t index) {
  for (std::size_t i = index; i-- > 0;) {
    if (list[i].isUser()) return q(list[i].content);
  }
  return std::nullopt;
}

// A bubble's ground, text colour and one-pixel border (invalid: none).
// The speaker's own bubble takes the theme's secondary colour in light and
// white in dark; an answer light grey in light and the secondary colour in
// dark.
struct BubbleLook {
  QColor ground;
  QColor ink;
  QColor border;
};

BubbleLook bubbleLook(const ChatMessage& m) {
  if (m.isError) return {QColor(0xFF, 0xF8, 0xE1), QColor(0x5D, 0x40, 0x37), QColor(0xFF, 0xE0, 0x82)};
  if (m.isRemedies) return {QColor(0xFF, 0xF3, 0xE0), QColor(0x4E, 0x34, 0x2E), QColor(0xFF, 0xCC, 0x80)};
  const bool dark = styles::AppColors::isDark();
  const QColor secondary = chatControlColor();
  if (m.isUser()) return dark ? BubbleLook{Qt::white, QColor(0x1C, 0x1B, 0x1F), {}} : BubbleLook{secondary, Qt::white, {}};
  return dark ? BubbleLook{secondary, Qt::white, {}} : BubbleLook{QColor(0xEE, 0xEE, 0xEE), QColor(0, 0, 0, 222), {}};
}

QColor bubbleTextColor(const ChatMessage& m) { return bubbleLook(m).ink; }

// What a screen reader says of a message: who says it, then its words as
// shown, without the marks of its bold spans.
QString spokenMessage(const ChatMessage& m, const QString& shown, const QWidget* context) {
  QString words = shown;
  words.remove(QStringLiteral("**"));
  if (m.isRemedies) words = QStringLiteral("Remedies. ") + words;
  if (m.isError) words = QStringLiteral("Couldn't respond. ") + words;
  const QString sender =
      widgets::translated(m.isUser() ? QStringLiteral("chatSenderYou") : QStringLiteral("AI astrologer"), context);
  return sender + QStringLiteral(": ") + words;
}

// Corners of 16 but the lower one on the speaker's side, which is 4.
constexpr int kBubbleRadius = 16;
constexpr int kSpeakerCorner = 4;

QString bubbleStyle(const ChatMessage& m) {
  const BubbleLook look = bubbleLook(m);
  QString sheet = QStringLiteral("background:%1; color:%2; border-radius:%3px; %4:%5px; padding:10px 14px;")
                      .arg(look.ground.name(QColor::HexArgb), look.ink.name(QColor::HexArgb))
                      .arg(kBubbleRadius)
                      .arg(m.isUser() ? QStringLiteral("border-bottom-right-radius")
                                      : QStringLiteral("border-bottom-left-radius"))
                      .arg(kSpeakerCorner);
  if (look.border.isValid()) sheet += QStringLiteral(" border:1px solid %1;").arg(look.border.name());
  return sheet;
}

// The outline of a bubble in `r`: rounded corners of `radius`, the lower
// one on the speaker's side (right for the user) of `corner`.
QPainterPath bubblePath(const QRectF& r, qreal radius, qreal corner, bool user) {
  const qreal bl = user ? radius : corner;
  const qreal br = user ? corner : radius;
  QPainterPath path;
  path.moveTo(r.left() + radius, r.top());
  path.lineTo(r.right() - radius, r.top());
  path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
  path.lineTo(r.right(), r.bottom() - br);
  path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(r.left() + bl, r.bottom());
  path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(r.left(), r.top() + radius);
  path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
  path.closeSubpath();
  return path;
}

// A card or panel of wrapped lines at most `maxWidth` wide, as tall as its
// lines need at the width it takes: an aligned item is given its size hint,
// which a wrapped label works out for another width, and its last line
// would be cut.
void fitPanel(QWidget* panel, int maxWidth) {
  panel->ensurePolished();
  QLayout* layout = panel->layout();
  if (!layout) return;
  panel->setMinimumSize(0, 0);
  panel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const int width = std::min(maxWidth, std::max(layout->sizeHint().width(), layout->minimumSize().width()));
  const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->sizeHint().height();
  panel->setFixedSize(width, height);
}

// A message's bubble, painted: a style sheet on every bubble makes each
// one slow to build, lay out and paint in a long chat. The look is the one
// of bubbleStyle: ground, a border of one pixel where it has one, corners
// of 16 with 4 on the speaker's lower one, and 10 x 14 inside.
class MessageBubble : public QFrame {
 public:
  MessageBubble(const ChatMessage& m, QWidget* parent) : QFrame(parent), user_(m.isUser()) {
    const BubbleLook look = bubbleLook(m);
    ground_ = look.ground;
    border_ = look.border;
    const int b = border_.isValid() ? 1 : 0;
    setContentsMargins(14 + b, 10 + b, 14 + b, 10 + b);
  }

  // What the bubble holds: its text and, on a finished reading, the flag
  // beside it.
  void hold(QWidget* text, QWidget* flag) {
    text_ = text;
    flag_ = flag;
  }
  QWidget* text() const { return text_; }
  // Its size once fitted: the list asks it of every item, and the layout
  // inside would ask its text again.
  QSize sizeHint() const override { return maxWidth_ > 0 ? size() : QFrame::sizeHint(); }
  QSize minimumSizeHint() const override { return maxWidth_ > 0 ? size() : QFrame::minimumSizeHint(); }
  // The width of the longest line with the margins and the flag.
  void setNaturalWidth(int width) { natural_ = width; }
  int naturalWidth() const { return natural_; }

  // As wide as its longest line up to `maxWidth`, and as tall as its text
  // needs at the width the flag leaves it: an aligned item in a layout is
  // given its size hint, which a wrapped text works out for another width.
  void fit(int maxWidth) {
    maxWidth_ = maxWidth;
    const int width = std::min(maxWidth, natural_);
    const QMargins m = contentsMargins();
    const int flagWidth = flag_ ? flag_->sizeHint().width() : 0;
    const int textWidth = std::max(1, width - m.left() - m.right() - flagWidth);
    // A running answer's text is as wide as the space beside the flag at most.
    if (qobject_cast<StreamedBubbleText*>(text_)) text_->setMaximumWidth(textWidth);
    const int textHeight = text_ ? text_->heightForWidth(textWidth) : 0;
    const int inner = std::max(textHeight, flag_ ? flag_->sizeHint().height() : 0);
    setFixedSize(width, inner + m.top() + m.bottom());
  }

 protected:
  bool event(QEvent* event) override {
    // The text asks again once it is styled (its font may change when it is
    // first shown): the height follows.
    if (event->type() == QEvent::LayoutRequest && maxWidth_ > 0 && !fitting_) {
      fitting_ = true;
      fit(maxWidth_);
      fitting_ = false;
    }
    return QFrame::event(event);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ground_);
    if (border_.isValid()) {
      p.setPen(QPen(border_, 1));
      p.drawPath(bubblePath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBubbleRadius - 0.5, kSpeakerCorner - 0.5,
                            user_));
    } else {
      p.setPen(Qt::NoPen);
      p.drawPath(bubblePath(QRectF(rect()), kBubbleRadius, kSpeakerCorner, user_));
    }
  }

 private:
  bool user_ = false;
  QColor ground_;
  QColor border_;
  QWidget* text_ = nullptr;
  QWidget* flag_ = nullptr;
  int natural_ = 0;
  int maxWidth_ = 0;
  bool fitting_ = false;
};

// The text of a finished message: a rich-text label, so that its words can
// be selected and copied. A label lays its text out twice for each height
// it is asked and three times more when it is first drawn after a resize,
// shaping every word each time; in a long chat that is most of the opening.
// So the text is also kept in a document of its own, set up as the label's
// is: the heights are found there, one layout for each width, and it is
// what is drawn while nothing is selected. The label's own document is
// filled and laid out only once the user selects in it.
class BubbleLabel : public QLabel {
 public:
  BubbleLabel(const QString& html, QWidget* parent) : QLabel(parent), source_(html) {
    // The text last: each of these would read it again.
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString block = bubbleBlockHtml(html);
    setText(block);
    // Set up after its text, as the label does: the text replaces the
    // frame the margin is set on.
    shown_.setHtml(block);
    setUpAsWrappedLabel(shown_, font());
    // The text never changes: its lines keep their shaped glyphs, so that
    // a frame of the list draws them instead of shaping them again.
    for (QTextBlock b = shown_.begin(); b.isValid(); b = b.next()) b.layout()->setCacheEnabled(true);
  }
  // The bubble around is of a fixed size, and its text takes the width the
  // flag leaves it: a hint, which a wrapped rich text finds by laying
  // itself out at several widths, would change nothing.
  QSize sizeHint() const override { return {0, 0}; }
  QSize minimumSizeHint() const override { return {0, 0}; }
  int heightForWidth(int width) const override {
    for (const auto& [w, h] : heights_) {
      if (w == width) return h;
    }
    const QMargins m = contentsMargins();
    layOutAt(std::max(width - m.left() - m.right(), 0));
    const int height = qCeil(shown_.size().height()) + m.top() + m.bottom();
    if (heights_.size() == 4) heights_.erase(heights_.begin());
    heights_.emplace_back(width, height);
    return height;
  }
  // The rich text of the message, without the block that sets its line height.
  const QString& source() const { return source_; }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
      shown_.setDefaultFont(font());
      heights_.clear();
    }
    QLabel::changeEvent(event);
  }
  void paintEvent(QPaintEvent* event) override {
    if (hasSelectedText()) {
      QLabel::paintEvent(event);
      return;
    }
    const QRect inside = contentsRect();
    layOutAt(inside.width());
    // Where the label puts its text: centred in its height, on a whole pixel.
    const int top = int(std::floor(inside.top() + std::max((inside.height() - shown_.size().height()) / 2, 0.0)));
    QPainter painter(this);
    painter.translate(inside.left(), top);
    drawAsWrappedLabel(shown_, *this, painter, event->rect().translated(-inside.left(), -top));
  }

 private:
  void layOutAt(int width) const {
    if (shown_.textWidth() != width) shown_.setTextWidth(width);
  }

  QString source_;
  mutable QTextDocument shown_;
  mutable std::vector<std::pair<int, int>> heights_;
};

}  // namespace

QString boldSpansHtml(const QString& text) {
  const auto escape = [](const QString& s) { return s.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); };
  if (!text.contains(QStringLiteral("**"))) return escape(text);
  const QStringList pieces = text.split(QStringLiteral("**"));
  QString html;
  for (int i = 0; i < pieces.size(); ++i) {
    if (pieces[i].isEmpty()) continue;
    html += i % 2 ? QStringLiteral("<b>") + escape(pieces[i]) + QStringLiteral("</b>") : escape(pieces[i]);
  }
  return html;
}

QStringList thinkingPhrases(const std::optional<QString>& question) {
  QStringList phrases{QStringLiteral("Studying the kundali chart…"), QStringLiteral("Collecting birth details…"),
                      QStringLiteral("Understanding planetary positions…")};
  if (question) {
    const QString lower = question->toLower();
    struct Hint {
      QStringList words;
      const char* text;
    };
    static const Hint kHints[] = {
        {{"marriage", "spouse", "partner"}, "Checking the 7th house (marriage)…"},
        {{"career", "job", "profession", "work"}, "Checking the 10th house (career)…"},
        {{"child"}, "Checking the 5th house (children)…"},
        {{"health"}, "Checking the 1st & 6th houses (health)…"},
        {{"money", "wealth", "financ"}, "Checking the 2nd & 11th houses (wealth)…"},
        {{"education", "study", "exam"}, "Checking the 5th house (education)…"},
        {{"abroad", "foreign", "travel"}, "Checking the 12th house (foreign travel)…"},
        {{"love", "romance"}, "Checking the 5th house (romance)…"},
        {{"family"}, "Checking the 2nd house (family)…"},
    };
    for (const Hint& h : kHints) {
      if (std::any_of(h.words.begin(), h.words.end(), [&](const QString& w) { return lower.contains(w); })) {
        phrases << QString::fromUtf8(h.text);
        break;
      }
    }
  }
  phrases << QStringLiteral("Consulting the classical texts…") << QStringLiteral("Composing your answer…");
  return phrases;
}

const QStringList& KundaliChatScreen::suggestions() {
  static const QStringList kChips{QStringLiteral("Tell me about myself — generate detailed report"),
                                  QStringLiteral("How is my career?"),
                                  QStringLiteral("Tell me about my marriage"),
                                  QStringLiteral("How is my health?"),
                                  QStringLiteral("How is my financial situation?"),
                                  QStringLiteral("Will I go abroad?"),
                                  QStringLiteral("Will I have children?"),
                                  QStringLiteral("How is my education?"),
                                  QStringLiteral("Foreign travel or settlement?"),
                                  QStringLiteral("What are my strengths?"),
                                  QStringLiteral("What is my life purpose?"),
                                  QStringLiteral("How is my relationship with family?")};
  return kChips;
}

KundaliChatScreen::KundaliChatScreen(providers::ProviderContainer& container, ai_chat::KundaliData kundali,
                                     std::optional<QString> initialQuestion, ChatScreenHooks hooks, QWidget* parent)
    : QWidget(parent), container_(container), kundali_(std::move(kundali)), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("kundaliChatScreen"));
  // A stored conversation is read on a worker from here on, while the
  // screen is built.
  container_.read(kundaliChatProvider(kundali_));
  auto* bar = new widgets::CommonAppBar(q(kundali_.name), this);
  if (hooks_.back) bar->setOnBack(hooks_.back);
  auto* clear = chatIconAction(widgets::lineIcons::trash, QStringLiteral("Clear chat"), bar);
  clear->setObjectName(QStringLiteral("chatClearButton"));
  connect(clear, &QToolButton::clicked, this, [this] { notifier().clearChat(); });
  bar->addAction(clear);
  if (hooks_.openHistory) {
    auto* history = chatIconAction(widgets::lineIcons::history, QStringLiteral("History"), bar);
    history->setObjectName(QStringLiteral("chatHistoryButton"));
    connect(history, &QToolButton::clicked, this, [this] { hooks_.openHistory(); });
    bar->addAction(history);
  }
  if (hooks_.openSettings) {
    auto* settings =
        chatIconAction(widgets::lineIcons::settings, widgets::translated(QStringLiteral("aiSettings"), this), bar);
    settings->setObjectName(QStringLiteral("chatSettingsButton"));
    connect(settings, &QToolButton::clicked, this, [this] { hooks_.openSettings(); });
    bar->addAction(settings);
  }
  QVBoxLayout* column = widgets::pageColumnUnder(bar, this);

  QLabel* subtitle = widgets::plainLabel(q(kundali_.birthDatetime + " | " + kundali_.birthPlace + " | " + kundali_.lagna), this);
  subtitle->setObjectName(QStringLiteral("chatChartLine"));
  subtitle->setStyleSheet(QStringLiteral("color:%1; font-size:12px; padding:0 16px;")
                              .arg(styles::AppColors::readableOn(styles::AppColors::textSecondary(),
                                                                 styles::AppColors::background())
                                       .name()));
  column->addWidget(subtitle);

  const QColor brown(0x5D, 0x40, 0x37);
  disclaimerRow_ = new widgets::OutlinedBox(QColor(0xFF, 0xF8, 0xE1), QColor(0xFF, 0xE0, 0x82), 8, this);
  auto* dRow = new QHBoxLayout(disclaimerRow_);
  dRow->setContentsMargins(12, 8, 6, 8);
  dRow->setSpacing(8);
  dRow->addWidget(chatIconLabel(widgets::lineIcons::info, QColor(0xB2, 0x6A, 0x00), 18, disclaimerRow_), 0, Qt::AlignTop);
  disclaimer_ = new QLabel(QStringLiteral("This is AI-generated guidance trained on ancient Vedic astrology books. "
                                          "For major life decisions, please consult a qualified astrologer."),
                           disclaimerRow_);
  disclaimer_->setWordWrap(true);
  disclaimer_->setStyleSheet(QStringLiteral("color:%1; font-size:12px;").arg(brown.name()));
  auto* close = chatIconAction(widgets::lineIcons::close, QStringLiteral("Close"), disclaimerRow_, brown);
  close->setObjectName(QStringLiteral("chatDisclaimerClose"));
  close->setFixedSize(28, 28);
  close->setIconSize(QSize(16, 16));
  connect(close, &QToolButton::clicked, disclaimerRow_, &QWidget::hide);
  dRow->addWidget(disclaimer_, 1);
  dRow->addWidget(close, 0, Qt::AlignTop);
  auto* disclaimerMargin = new QHBoxLayout();
  disclaimerMargin->setContentsMargins(12, 4, 12, 4);
  disclaimerMargin->addWidget(disclaimerRow_);
  column->addLayout(disclaimerMargin);

  empty_ = widgets::plainLabel(q("Ask anything about " + kundali_.name + "'s kundali"), this);
  empty_->setAlignment(Qt::AlignCenter);
  column->addWidget(empty_, 1);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  list_ = new QWidget(scroll_);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->addStretch(1);
  scroll_->setWidget(list_);
  QScrollBar* listBar = scroll_->verticalScrollBar();
  connect(listBar, &QScrollBar::rangeChanged, this, [this, listBar](int, int max) {
    // Older items went in above: the same messages stay in view. A list
    // at its end stays there as the last answer grows.
    if (keepFromBottom_) {
      listBar->setValue(max - *std::exchange(keepFromBottom_, std::nullopt));
    } else if (atEnd_ && !gliding()) {
      listBar->setValue(max);
    }
    if (max == 0) buildOlderIfNear();
  });
  connect(listBar, &QScrollBar::valueChanged, this, [this, listBar](int value) {
    atEnd_ = value >= listBar->maximum();
    buildOlderIfNear();
  });
  column->addWidget(scroll_, 1);

  const QColor control = chatControlColor();
  aiOff_ = new widgets::OutlinedBox(QColor(control.red(), control.green(), control.blue(), 18),
                                    QColor(control.red(), control.green(), control.blue(), 70), 12, this);
  aiOff_->setObjectName(QStringLiteral("chatAiOffBar"));
  auto* offRow = new QHBoxLayout(aiOff_);
  offRow->setContentsMargins(12, 8, 8, 8);
  offRow->setSpacing(10);
  offRow->addWidget(chatIconLabel(widgets::lineIcons::robot, control, 22, aiOff_), 0, Qt::AlignVCenter);
  aiOffText_ = new QLabel(aiOff_);
  aiOffText_->setObjectName(QStringLiteral("chatAiOffText"));
  aiOffText_->setWordWrap(true);
  offRow->addWidget(aiOffText_, 1);
  auto* turnOn = chatButton(QStringLiteral("Turn on AI"), ChatButtonKind::filled, aiOff_);
  turnOn->setObjectName(QStringLiteral("chatTurnOnAi"));
  connect(turnOn, &QPushButton::clicked, this, [this] { container_.notifier(aiEnabledProvider).setEnabled(true); });
  offRow->addWidget(turnOn, 0, Qt::AlignVCenter);
  auto* offMargin = new QHBoxLayout();
  offMargin->setContentsMargins(12, 4, 12, 4);
  offMargin->addWidget(aiOff_);
  column->addLayout(offMargin);

  auto* chipScroll = new QScrollArea(this);
  chipScroll->setFrameShape(QFrame::NoFrame);
  chipScroll->setWidgetResizable(true);
  chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll->setFixedHeight(52);
  chips_ = chipScroll;
  auto* chipRow = new QWidget(chipScroll);
  chipRow->setObjectName(QStringLiteral("chatSuggestions"));
  // One sheet for the row styles all twelve chips.
  chipRow->setStyleSheet(QStringLiteral("QWidget#chatSuggestions { background:transparent; }"
                                        "QPushButton#chatSuggestion { background:rgba(%1,%2,%3,0.06); color:%4;"
                                        " border:1px solid rgba(%1,%2,%3,0.4); border-radius:16px; padding:6px 14px; }"
                                        "QPushButton#chatSuggestion:hover { background:rgba(%1,%2,%3,0.14); }")
                             .arg(control.red())
                             .arg(control.green())
                             .arg(control.blue())
                             .arg(control.name()));
  auto* chipLayout = new QHBoxLayout(chipRow);
  chipLayout->setContentsMargins(12, 6, 12, 6);
  chipLayout->setSpacing(8);
  for (const QString& text : suggestions()) {
    auto* chip = new QPushButton(text, chipRow);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setObjectName(QStringLiteral("chatSuggestion"));
    connect(chip, &QPushButton::clicked, this, [this, text] { send(text); });
    chipLayout->addWidget(chip);
  }
  chipScroll->setWidget(chipRow);
  // No bare scroll bar under the chips: the row scrolls by wheel and drag,
  // and its full height stays for the chips.
  widgets::scrollSideways(chipScroll);
  column->addWidget(chipScroll);

  auto* inputRow = new QHBoxLayout();
  inputRow->setContentsMargins(12, 4, 12, 12);
  inputRow->setSpacing(8);
  input_ = new QLineEdit(this);
  input_->setObjectName(QStringLiteral("chatInput"));
  input_->setPlaceholderText(QStringLiteral("Ask about this kundali..."));
  input_->setAccessibleName(QStringLiteral("Question"));
  input_->setMinimumHeight(44);
  {
    // A filled field: a soft ground, no outline, fully rounded.
    const bool dark = styles::AppColors::isDark();
    const QColor ground = dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xF1, 0xF1, 0xF4);
    // The colours go in the palette: a colour in the style sheet would
    // draw the hint in it at half strength, too faint to read.
    QPalette colours = input_->palette();
    colours.setColor(QPalette::Text, styles::AppColors::textPrimary());
    colours.setColor(QPalette::Disabled, QPalette::Text, styles::AppColors::textMuted());
    colours.setColor(QPalette::PlaceholderText, styles::AppColors::readableOn(styles::AppColors::textMuted(), ground));
    input_->setPalette(colours);
    input_->setStyleSheet(QStringLiteral("QLineEdit#chatInput { background:%1; border:1px solid transparent;"
                                         " border-radius:22px; padding:0 16px; }"
                                         "QLineEdit#chatInput:focus { border-color:%2; }")
                              .arg(ground.name(), control.name()));
  }
  send_ = new QPushButton(this);
  send_->setObjectName(QStringLiteral("chatSendButton"));
  send_->setToolTip(QStringLiteral("Send"));
  send_->setAccessibleName(QStringLiteral("Send"));
  send_->setCursor(Qt::PointingHandCursor);
  send_->setFixedSize(44, 44);
  {
    QIcon icon = widgets::lineIcon(widgets::lineIcons::send, Qt::white, 20);
    icon.addPixmap(widgets::lineIcon(widgets::lineIcons::send, styles::AppColors::textMuted(), 20).pixmap(20, 20),
                   QIcon::Disabled);
    send_->setIcon(icon);
    send_->setIconSize(QSize(20, 20));
    // The disabled button is grey.
    send_->setStyleSheet(QStringLiteral("QPushButton#chatSendButton { background:%1; border:none; border-radius:22px; }"
                                        "QPushButton#chatSendButton:disabled { background:rgba(128,128,128,0.25); }")
                             .arg(control.name()));
  }
  connect(input_, &QLineEdit::returnPressed, this, [this] { send(); });
  connect(send_, &QPushButton::clicked, this, [this] { send(); });
  connect(input_, &QLineEdit::textChanged, this, [this] { render(); });
  inputRow->addWidget(input_, 1);
  inputRow->addWidget(send_);
  column->addLayout(inputRow);

  thinking_.setInterval(1600);
  connect(&thinking_, &QTimer::timeout, this, [this] {
    if (phrase_ + 1 < phrases_.size()) ++phrase_;
    if (!thinkingLabel_ || thinkingLabel_->text() == phrases_.value(phrase_)) return;
    thinkingLabel_->setText(phrases_.value(phrase_));
    // The new phrase fades in over the old one's place.
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(thinkingLabel_->graphicsEffect())) {
      auto* in = new QPropertyAnimation(fade, "opacity", thinkingLabel_);
      in->setDuration(300);
      in->setStartValue(0.0);
      in->setEndValue(1.0);
      in->start(QAbstractAnimation::DeleteWhenStopped);
    }
  });

  wasStreaming_ = container_.read(kundaliChatProvider(kundali_)).isStreaming;
  chat_ = container_.listen(kundaliChatProvider(kundali_), [this](const KundaliChatState& state) {
    // The end of every stream is a moment the rating prompt may use.
    const bool ended = wasStreaming_ && !state.isStreaming && !state.isLoading && !state.messages.empty();
    wasStreaming_ = state.isStreaming;
    if (ended) engagement::noteRatingMomentUnawaited(this, container_, engagement::RatingTrigger::aiChatCompleted);
    render();
  });
  container_.listen(aiEnabledProvider, this, [this](const bool&) { render(); });
  // The conversation itself starts afresh with the sign-out (its holder is
  // rebuilt); the page leaves too, with the chart it was about.
  leaveOnSignOut(this, container_, {}, hooks_.back);
  render();
  if (initialQuestion && !initialQuestion->trimmed().isEmpty()) {
    const QString question = initialQuestion->trimmed();
    QTimer::singleShot(0, this, [this, question] { send(question); });
  }
}

void KundaliChatScreen::send(std::optional<QString> text) {
  const QString question = text ? *text : input_->text().trimmed();
  if (!container_.read(aiEnabledProvider)) {
    // Nothing is asked, and nothing is lost: the question stays in the
    // field for when AI is on, and the bar says why it was not sent.
    if (question.trimmed().isEmpty()) return;
    heldBack_ = true;
    if (input_->text().trimmed() != question.trimmed()) input_->setText(question);
    render();
    return;
  }
  if (question.trimmed().isEmpty()) return;
  // While an answer runs the next question waits in the field.
  if (notifier().state().busy()) return;
  heldBack_ = false;
  input_->clear();
  // The send button is disabled while the answer runs: the focus it had
  // goes back to the field, not on to a control that a key would press.
  if (send_->hasFocus()) input_->setFocus(Qt::OtherFocusReason);
  notifier().ask(question.toStdString());
}

QStringList KundaliChatScreen::shownTexts() const {
  QStringList texts;
  for (QWidget* item : items_) {
    QStringList parts;
    for (QLabel* label : item->findChildren<QLabel*>()) {
      const auto* bubbleText = dynamic_cast<const BubbleLabel*>(label);
      parts << (bubbleText ? bubbleText->source() : label->text());
    }
    for (StreamedBubbleText* text : item->findChildren<StreamedBubbleText*>()) parts << text->text();
    texts << parts.join(QLatin1Char('\n'));
  }
  return texts;
}

QString KundaliChatScreen::shownContent(const ChatMessage& m) {
  return q(m.isReport ? ai_chat::reportDisplayText(m.content) : m.content);
}

QString KundaliChatScreen::bubbleHeader(const ChatMessage& m) {
  if (m.isRemedies) return QStringLiteral("<span style='color:#E65100'><b>✦ Remedies</b></span>");
  if (m.isError) return QStringLiteral("<span style='color:#B26A00'><b>ⓘ Couldn't respond</b></span>");
  return {};
}

QString KundaliChatScreen::bubbleHtml(const ChatMessage& m, const QString& shown, bool streamingHere) {
  QString html = bubbleHeader(m);
  if (!html.isEmpty()) html += QStringLiteral("<br>");
  html += boldSpansHtml(shown);
  if (streamingHere) html += QStringLiteral("<b> ▌</b>");
  return html;
}

int KundaliChatScreen::bubbleMaxWidth() const { return std::max(200, int(width() * 0.75)); }

int KundaliChatScreen::naturalBubbleWidth(const ChatMessage& m, const QString& shown, bool streamingHere, bool finished,
                                          const QFont& font) {
  // A wrapped label takes no width of its own in an aligned layout: give it
  // the width of its longest line (MessageBubble::fit keeps it within three
  // quarters of the screen).
  int widest = 0;
  const QFontMetrics metrics(font);
  QString measured = shown + (streamingHere ? QStringLiteral(" ▌") : QString());
  if (m.isError) measured += QStringLiteral("\nⓘ Couldn't respond");
  if (m.isRemedies) measured += QStringLiteral("\n✦ Remedies");
  for (const QString& line : measured.split(QLatin1Char('\n'))) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest + 40 + (finished ? 32 : 0);
}

QWidget* KundaliChatScreen::buildItem(const KundaliChatState& state, std::size_t i) {
  const ChatMessage& m = state.messages[i];
  const bool streamingHere = state.isStreaming && i + 1 == state.messages.size() && m.isAssistant();
  auto* item = new QWidget(list_);
  auto* col = new QVBoxLayout(item);
  col->setContentsMargins(0, 0, 0, 0);
  const QColor control = chatControlColor();
  const int panelWidth = std::max(200, int(width() * 0.8));
  if (m.isAssistant() && m.content == ai_chat::kLoginRequired) {
    auto* card = new widgets::OutlinedBox(styles::AppColors::card(), styles::AppColors::cardBorder(), 16, item);
    card->setObjectName(QStringLiteral("chatPanel"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(8);
    // The lock in a tinted circle.
    auto* badge = new widgets::OutlinedBox(QColor(control.red(), control.green(), control.blue(), 28), Qt::transparent,
                                           24, card);
    badge->setFixedSize(48, 48);
    auto* b = new QHBoxLayout(badge);
    b->setContentsMargins(0, 0, 0, 0);
    b->addWidget(chatIconLabel(widgets::lineIcons::lock, control, 24, badge), 0, Qt::AlignCenter);
    v->addWidget(badge, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("Sign in to ask"), card);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight:600; font-size:16px;"));
    auto* note = new QLabel(QStringLiteral("The AI chat answers signed-in users. Sign in and ask again."), card);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color:%1;").arg(styles::AppColors::textSecondary().name()));
    auto* signIn = chatButton(QStringLiteral("Sign in"), ChatButtonKind::filled, card);
    signIn->setObjectName(QStringLiteral("chatSignIn"));
    connect(signIn, &QPushButton::clicked, this, [this] {
      if (hooks_.signIn) hooks_.signIn();
    });
    v->addWidget(title);
    v->addWidget(note);
    v->addSpacing(4);
    v->addWidget(signIn);
    fitPanel(card, panelWidth);
    col->addWidget(card, 0, Qt::AlignLeft);
    return item;
  }
  if (m.isAssistant() && m.content.empty() && streamingHere) {
    if (phrases_.isEmpty() || !thinking_.isActive()) {
      phrases_ = thinkingPhrases(questionBefore(state.messages, i));
      phrase_ = 0;
      thinking_.start();
    }
    auto* bubble = new QFrame(item);
    bubble->setObjectName(QStringLiteral("chatThinkingBubble"));
    bubble->setMaximumWidth(bubbleMaxWidth());
    bubble->setStyleSheet(QStringLiteral("QFrame#chatThinkingBubble{%1}").arg(bubbleStyle(m)));
    auto* row = new QHBoxLayout(bubble);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new widgets::ProgressRing(14, bubbleTextColor(m), bubble), 0, Qt::AlignVCenter);
    auto* label = new QLabel(phrases_.value(phrase_), bubble);
    label->setObjectName(QStringLiteral("chatThinking"));
    label->setStyleSheet(QStringLiteral("background:transparent; border:none; padding:0;"));
    label->setGraphicsEffect(new QGraphicsOpacityEffect(label));
    thinkingLabel_ = label;
    row->addWidget(label, 1);
    col->addWidget(bubble, 0, Qt::AlignLeft);
    return item;
  }
  const QString shown = shownContent(m);
  const bool finished = m.isAssistant() && !streamingHere && !m.isPaused && !m.isError && !blankText(m.content);
  auto* bubble = new MessageBubble(m, item);
  bubble->setObjectName(m.isUser() ? QStringLiteral("chatUserBubble") : QStringLiteral("chatAssistantBubble"));
  auto* inside = new QHBoxLayout(bubble);
  inside->setContentsMargins(0, 0, 0, 0);
  inside->setSpacing(0);
  // A running answer grows piece by piece in a text that lays out only its
  // changed lines; the finished one is a label of the whole text.
  QWidget* text = nullptr;
  if (streamingHere) {
    auto* streamed = new StreamedBubbleText(bubble);
    streamed->setContent(bubbleHeader(m), shown, true);
    text = streamed;
  } else {
    text = new BubbleLabel(bubbleHtml(m, shown, streamingHere), bubble);
  }
  text->setObjectName(QStringLiteral("chatBubbleText"));
  text->setAccessibleName(spokenMessage(m, shown, this));
  QPalette colours = text->palette();
  colours.setColor(QPalette::WindowText, bubbleTextColor(m));
  colours.setColor(QPalette::Text, bubbleTextColor(m));
  text->setPalette(colours);
  inside->addWidget(text, 1);
  // A finished reading carries the flag that reports it.
  QWidget* flag = nullptr;
  if (finished) {
    flag = new ReportAiContentCornerButton(container_, m.isReport ? AiReportSurface::chatReport : AiReportSurface::chatAnswer,
                                           shown, questionBefore(state.messages, i), bubbleTextColor(m), bubble);
    inside->addWidget(flag, 0, Qt::AlignTop);
  }
  bubble->hold(text, flag);
  bubble->setNaturalWidth(naturalBubbleWidth(m, shown, streamingHere, finished, text->font()));
  bubble->fit(bubbleMaxWidth());
  col->addWidget(bubble, 0, m.isUser() ? Qt::AlignRight : Qt::AlignLeft);
  if (m.isPaused) {
    auto* panel = new widgets::OutlinedBox(styles::AppColors::card(), styles::AppColors::cardBorder(), 12, item);
    panel->setObjectName(QStringLiteral("chatPanel"));
    auto* p = new QVBoxLayout(panel);
    p->setContentsMargins(12, 10, 12, 10);
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    line->addWidget(chatIconLabel(widgets::lineIcons::pause, control, 18, panel), 0, Qt::AlignTop);
    // A Continue that failed again says why; it continues by itself once
    // the network or the server is back.
    const bool failedAgain = static_cast<bool>(state.continueFailure);
    auto* note = new QLabel(failedAgain ? widgets::LoadFailureView::sentenceFor(state.continueFailure, this)
                                        : QStringLiteral("This response was interrupted. Continue where it left off?"),
                            panel);
    note->setObjectName(failedAgain ? QStringLiteral("chatContinueFailure") : QStringLiteral("chatPausedNote"));
    note->setWordWrap(true);
    line->addWidget(note, 1);
    p->addLayout(line);
    auto* buttons = new QHBoxLayout();
    auto* cont = chatButton(QStringLiteral("Continue"), ChatButtonKind::filled, panel, widgets::lineIcons::play);
    cont->setObjectName(QStringLiteral("chatContinue"));
    auto* cancel = chatButton(QStringLiteral("Cancel"), ChatButtonKind::text, panel);
    cancel->setObjectName(QStringLiteral("chatCancelPaused"));
    const bool report = m.isReport;
    connect(cont, &QPushButton::clicked, this, [this, report] {
      report ? notifier().continueReport() : notifier().continueAnswer();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { notifier().cancelPausedReport(); });
    buttons->addWidget(cont, 1);
    buttons->addWidget(cancel);
    p->addLayout(buttons);
    fitPanel(panel, panelWidth);
    col->addWidget(panel, 0, Qt::AlignLeft);
  }
  if (finished && m.isReport) col->addWidget(reportActions(m.content, item), 0, Qt::AlignLeft);
  if (m.isError) {
    auto* retry = chatButton(QStringLiteral("Retry"), ChatButtonKind::outlined, item, widgets::lineIcons::refresh);
    retry->setObjectName(QStringLiteral("chatRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { notifier().retry(); });
    col->addWidget(retry, 0, Qt::AlignLeft);
  }
  return item;
}

bool KundaliChatScreen::updateStreamedItem(const KundaliChatState& state, const std::string& oldKey) {
  // A streamed piece changes only the text of a running answer: the same
  // bubble takes the new text and width, and only its height is laid out
  // again.
  const std::size_t last = state.messages.size() - 1;
  const ChatMessage& m = state.messages[last];
  const bool streamingHere = state.isStreaming && m.isAssistant();
  const std::string flags = m.role + char(m.isReport) + char(m.isRemedies) + char(m.isError) + char(m.isPaused) +
                            char(streamingHere);
  if (!streamingHere || m.isPaused || m.content.empty() || m.content == ai_chat::kLoginRequired ||
      oldKey.size() <= flags.size() || oldKey.compare(0, flags.size(), flags) != 0 ||
      oldKey.compare(flags.size(), std::string::npos, ai_chat::kLoginRequired) == 0 || last < first_ ||
      last - first_ >= items_.size()) {
    return false;
  }
  QWidget* item = items_[last - first_];
  auto* text = item->findChild<StreamedBubbleText*>(QStringLiteral("chatBubbleText"));
  auto* bubble = text ? dynamic_cast<MessageBubble*>(text->parentWidget()) : nullptr;
  if (!bubble) return false;
  const QString shown = shownContent(m);
  // Text that only grew keeps a bubble of the full width: its longest line
  // is no shorter than before, so it is not measured again.
  const bool grew = shown.startsWith(text->shown());
  text->setContent(bubbleHeader(m), shown, true);
  text->setAccessibleName(spokenMessage(m, shown, this));
  const int maxWidth = bubbleMaxWidth();
  if (!grew || bubble->naturalWidth() < maxWidth) {
    bubble->setNaturalWidth(naturalBubbleWidth(m, shown, true, false, text->font()));
  }
  bubble->fit(maxWidth);
  return true;
}

void KundaliChatScreen::fitItems() {
  // Bubbles, cards and panels follow the window's width.
  const int bubbleWidth = bubbleMaxWidth();
  const int panelWidth = std::max(200, int(width() * 0.8));
  for (QWidget* item : items_) {
    // The bubble class has no meta-object of its own: found by its names.
    for (QFrame* frame : item->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^chat(User|Assistant)Bubble$")))) {
      auto* bubble = dynamic_cast<MessageBubble*>(frame);
      if (!bubble) continue;
      // A running answer is measured only while it grows: measured again here.
      if (auto* streamed = qobject_cast<StreamedBubbleText*>(bubble->text())) {
        const KundaliChatState& state = container_.read(kundaliChatProvider(kundali_));
        if (!state.messages.empty()) {
          bubble->setNaturalWidth(
              naturalBubbleWidth(state.messages.back(), streamed->shown(), true, false, streamed->font()));
        }
      }
      bubble->fit(bubbleWidth);
    }
    for (QWidget* panel : item->findChildren<QWidget*>(QStringLiteral("chatPanel"))) fitPanel(panel, panelWidth);
    for (QWidget* thinking : item->findChildren<QWidget*>(QStringLiteral("chatThinkingBubble"))) {
      thinking->setMaximumWidth(bubbleWidth);
    }
  }
}

void KundaliChatScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // After the navigation that showed it has settled, so that the frame's own
  // following of the branch comes first.
  if (hooks_.shown) QTimer::singleShot(0, this, [this] { hooks_.shown(); });
}

void KundaliChatScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitItems();
  // A taller window may show more than was built.
  if (scroll_->verticalScrollBar()->maximum() == 0) buildOlderIfNear();
}

void KundaliChatScreen::buildOlderIfNear() {
  if (first_ == 0 || olderQueued_ || scroll_->verticalScrollBar()->value() > scroll_->viewport()->height() / 2) return;
  olderQueued_ = true;
  QTimer::singleShot(0, this, [this] { buildOlder(); });
}

void KundaliChatScreen::dropItem(QWidget* item) {
  // Out of the list at once, so that items built now take their places;
  // deleted later, as a button in it may still be inside its click.
  listLayout_->removeWidget(item);
  item->hide();
  item->deleteLater();
}

void KundaliChatScreen::buildOlder() {
  olderQueued_ = false;
  const KundaliChatState& state = container_.read(kundaliChatProvider(kundali_));
  if (first_ == 0 || first_ > state.messages.size()) return;
  const std::size_t from = first_ > kItemsASlice ? first_ - kItemsASlice : 0;
  QScrollBar* bar = scroll_->verticalScrollBar();
  keepFromBottom_ = bar->maximum() - bar->value();
  std::vector<QWidget*> built;
  for (std::size_t i = from; i < first_; ++i) {
    QWidget* item = buildItem(state, i);
    listLayout_->insertWidget(int(i - from), item);
    built.push_back(item);
  }
  items_.insert(items_.begin(), built.begin(), built.end());
  first_ = from;
}

QWidget* KundaliChatScreen::reportActions(const std::string& content, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("chatReportActions"));
  auto* h = new widgets::WrapLayout(8, 8, row);
  h->setContentsMargins(0, 2, 0, 0);
  const std::string key = notifier().kundaliKey();
  auto* save = new ChatActionChip(row);
  save->setObjectName(QStringLiteral("chatSaveReport"));
  // The chip follows the store: a report deleted elsewhere can be saved again.
  const auto follow = [this, save, key, content] {
    bool saved = false;
    for (const auto& r : container_.read(savedChatReportsProvider(key))) saved = saved || r->content == content;
    save->setLook(saved ? widgets::IconPainter(widgets::lineIcons::checkCircle) : widgets::lineIcons::bookmark,
                  saved ? QStringLiteral("Saved") : QStringLiteral("Save"), !saved);
  };
  follow();
  container_.listen(savedChatReportsProvider(key), save, [follow](const auto&) { follow(); });
  connect(save, &QPushButton::clicked, this, [this, content, save = QPointer<ChatActionChip>(save)] {
    // One record however often it is pressed.
    if (!save || save->isBusy()) return;
    save->setBusy(true);
    saveReport(content);
    if (save) save->setBusy(false);
  });
  h->addWidget(save);
  if (const ChatReportPdfSaver& savePdf = container_.read(chatReportPdfSaverProvider)) {
    auto* pdf = new ChatActionChip(row);
    pdf->setObjectName(QStringLiteral("chatSaveReportPdf"));
    pdf->setLook(widgets::lineIcons::pdf, QStringLiteral("Save PDF"), true);
    connect(pdf, &QPushButton::clicked, this, [this, content, pdf = QPointer<ChatActionChip>(pdf), savePdf] {
      if (!pdf || pdf->isBusy()) return;
      pdf->setBusy(true);
      QPointer<KundaliChatScreen> self(this);
      const auto finish = [self, pdf](const QString& message) {
        if (pdf) pdf->setBusy(false);
        if (self && !message.isEmpty()) widgets::CommonSnackBar::show(self->window(), message);
      };
      try {
        const DateTime now = SystemClock().now();
        savePdf(window(), content, now, kundali_, ai_chat::reportFileName(kundali_.name, now.millisecondsSinceEpoch()),
                finish);
      } catch (const std::exception& e) {
        finish(QStringLiteral("Could not export PDF: ") + QString::fromUtf8(e.what()));
      }
    });
    h->addWidget(pdf);
  }
  return row;
}

void KundaliChatScreen::saveReport(const std::string& content) {
  QString message = QStringLiteral("Report saved");
  try {
    const auto& clock = container_.read(aiServiceConfigProvider).clock;
    const DateTime now = clock ? clock->now() : SystemClock().now();
    container_.notifier(savedChatReportsProvider(notifier().kundaliKey()))
        .addReport(ai_chat::handSavedReport(content, notifier().kundaliKey(), kundali_.name, now));
  } catch (const std::exception& e) {
    message = QStringLiteral("Could not save: ") + QString::fromUtf8(e.what());
  }
  widgets::CommonSnackBar::show(window(), message);
}

QString KundaliChatScreen::aiOffText() const { return aiOff_->isVisibleTo(this) ? aiOffText_->text() : QString(); }

void KundaliChatScreen::render() {
  const KundaliChatState& state = container_.read(kundaliChatProvider(kundali_));
  const bool aiOn = container_.read(aiEnabledProvider);
  const bool busy = state.busy();
  // Only items whose content changed are built again: a streamed piece
  // rebuilds the last bubble, not the whole list. Only the newest
  // messages get items at once; older ones are built in slices as the
  // list is scrolled up towards them (buildOlder).
  const std::size_t count = state.messages.size();
  std::vector<std::string> keys;
  keys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const ChatMessage& m = state.messages[i];
    const bool streamingHere = state.isStreaming && i + 1 == count && m.isAssistant();
    keys.push_back(m.role + char(m.isReport) + char(m.isRemedies) + char(m.isError) + char(m.isPaused) +
                   char(streamingHere) + m.content + (m.isPaused && state.continueFailure ? "\x01" : ""));
  }
  std::size_t same = 0;
  while (same < keys.size() && same < itemKeys_.size() && keys[same] == itemKeys_[same]) ++same;
  if (same + 1 == count && count == itemKeys_.size() && updateStreamedItem(state, itemKeys_.back())) {
    same = count;
  }
  bool fresh = false;
  if (same < first_ || items_.empty() || count - same > kItemsAtOnce) {
    // A new or replaced conversation: only its newest messages, as many as
    // fill the list twice over.
    for (QWidget* item : items_) dropItem(item);
    items_.clear();
    first_ = count;
    // A list out of sight has no height of its own: the screen's stands
    // for it, and before the screen is laid out half the display's.
    const QScreen* display = screen();
    const int listHeight = std::max(scroll_->isVisible() ? scroll_->viewport()->height() : height(),
                                    display ? display->availableGeometry().height() / 2 : 450);
    int filled = 0;
    fresh = true;
    while (first_ > 0 && count - first_ < kItemsAtOnce && filled < 2 * listHeight) {
      QWidget* item = buildItem(state, --first_);
      filled += item->sizeHint().height() + listLayout_->spacing();
      items_.push_back(item);
    }
    std::reverse(items_.begin(), items_.end());
    for (std::size_t k = 0; k < items_.size(); ++k) {
      listLayout_->insertWidget(int(k), items_[k]);
      // Children in the order of their messages, as the list shows them.
      items_[k]->raise();
    }
    same = count;
  }
  for (std::size_t i = same - first_; i < items_.size(); ++i) dropItem(items_[i]);
  items_.resize(same - first_);
  bool thinkingShown = false;
  for (std::size_t i = same; i < count; ++i) {
    QWidget* item = buildItem(state, i);
    listLayout_->insertWidget(int(i - first_), item);
    items_.push_back(item);
  }
  for (QWidget* item : items_) thinkingShown = thinkingShown || item->findChild<QLabel*>(QStringLiteral("chatThinking"));
  if (!thinkingShown) thinking_.stop();
  itemKeys_ = std::move(keys);

  // While the stored conversation is read the list stands empty: not the
  // invitation of a chat that has none.
  empty_->setVisible(state.messages.empty() && !state.historyLoading);
  scroll_->setVisible(!state.messages.empty() || state.historyLoading);
  aiOff_->setVisible(!aiOn);
  if (aiOn) heldBack_ = false;
  aiOffText_->setText(heldBack_ ? QStringLiteral("AI is off, so your question was not sent. Turn on AI and send it "
                                                 "again: it is still in the box below.")
                                : QStringLiteral("AI is off, so Ask AI can't reply yet."));
  chips_->setVisible(aiOn && input_->text().trimmed().isEmpty() && !busy);
  // The field stays open while an answer runs, so the keyboard focus stays
  // in it (a disabled field would hand it to the next control, a flag
  // button that a typed space would press); only sending waits.
  input_->setEnabled(aiOn);
  send_->setEnabled(aiOn && !busy);
  if (!state.messages.empty() || busy) {
    atEnd_ = true;
    // A list built afresh opens at its end; one that grew glides there.
    const bool jump = state.isStreaming || (fresh && !items_.empty());
    glideQueued_ = !jump;
    QTimer::singleShot(0, this, [this, jump] { scrollToEnd(jump); });
  }
}

bool KundaliChatScreen::gliding() const {
  return glideQueued_ || (endScroll_ && endScroll_->state() == QAbstractAnimation::Running);
}

void KundaliChatScreen::scrollToEnd(bool jump) {
  glideQueued_ = false;
  QScrollBar* bar = scroll_->verticalScrollBar();
  if (jump || bar->value() >= bar->maximum()) {
    if (endScroll_) endScroll_->stop();
    bar->setValue(bar->maximum());
    return;
  }
  if (!endScroll_) {
    endScroll_ = new QVariantAnimation(this);
    endScroll_->setDuration(kEndScrollMs);
    endScroll_->setStartValue(0.0);
    endScroll_->setEndValue(1.0);
    connect(endScroll_, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
      QScrollBar* bar = scroll_->verticalScrollBar();
      const int from = endScroll_->property("from").toInt();
      const double eased = widgets::kEaseOut.transform(progress.toDouble());
      bar->setValue(from + qRound((bar->maximum() - from) * eased));
    });
    connect(endScroll_, &QVariantAnimation::finished, this, [this] {
      QScrollBar* bar = scroll_->verticalScrollBar();
      bar->setValue(bar->maximum());
      atEnd_ = true;
    });
  }
  endScroll_->stop();
  endScroll_->setProperty("from", bar->value());
  endScroll_->start();
}

}  // namespace tarvano::ai
