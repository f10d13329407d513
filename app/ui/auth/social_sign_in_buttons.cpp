/*
 * Offers sign-in through Google and, where asked for, Apple, below a painted "or" divider. A tap
 * calls the sign-in notifier in the container, unless the page or the shared sign-in state is
 * busy. The same state comes back through follow(), which dims the group and shows the spinner.
 * Divider and buttons sit in an inner group with the opacity effect, while the spinner is its
 * sibling and keeps full strength.
 */
#include "ui/auth/social_sign_in_buttons.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/progress_ring.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/app_assets.h"
#include "extensions/build_context_ex.h"
#include "styles/app_text.h"
#include "ui/auth/auth_frame.h"
#include "common_widgets/translate.h"

namespace tarvano::accounts {

using styles::AppText;

namespace {

// A 1-unit line, "or", a second line; the lines share the rest equally.
class OrDivider : public QWidget {
 public:
  explicit OrDivider(QWidget* parent) : QWidget(parent), word_(widgets::translated(QStringLiteral("auth_or"), parent)) {
    setObjectName(QStringLiteral("orDivider"));
    // A reader hears the word between the two ways in, as the eye sees it.
    setAccessibleName(word_);
    // The divider is painted and has no child to give it a height, so it is fixed here: a font 18
    // high gives 30.
    setFixedHeight(12 + QFontMetrics(style().font()).height());
  }

 protected:
  styles::TextStyle style() const {
    QColor c(Qt::white);
    c.setAlphaF(0.75f);
    return AppText::body(this, c).withWeight(500);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const styles::TextStyle s = style();
    p.setFont(s.font());
    const QString& word = word_;
    const double wordW = QFontMetricsF(s.font()).horizontalAdvance(word) + 24;
    // The word takes its own width plus 12 on each side. At a width of 300 and a word of 20, wordW
    // is 44 and each line gets 128; when the word needs more than the width, the lines shrink to
    // nothing instead of turning negative.
    const double lineW = std::max(0.0, (width() - wordW) / 2);
    QColor line(Qt::white);
    line.setAlphaF(0.28f);
    const double y = height() / 2.0;
    p.fillRect(QRectF(0, y - 0.5, lineW, 1), line);
    p.fillRect(QRectF(width() - lineW, y - 0.5, lineW, 1), line);
    p.setPen(s.color);
    p.drawText(QRectF(lineW, 0, wordW, height()), Qt::AlignCenter, word);
  }

 private:
  QString word_;
};

// The Google image, or none when it cannot be read.
QImage googleImage() {
  static const QImage image(AppAssets::path(QStringLiteral("assets/images/google.png")));
  return image;
}

// The "G" that stands in for a missing Google image.
QImage googleGlyph() {
  const int size = 26;
  // Drawn at twice its size to stay sharp on dense screens: 52 pixels square with a letter of 41
  // (52 × 0.8, cut to a whole number).
  QImage image(size * 2, size * 2, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f;
  f.setPixelSize(int(size * 2 * 0.8));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0x1F, 0x1F, 0x1F));
  p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("G"));
  return image;
}

}  // namespace

SocialSignInButtons::SocialSignInButtons(providers::ProviderContainer& container, double widthFraction,
                                         bool offerApple, QWidget* parent)
    : QWidget(parent), container_(container), widthFraction_(widthFraction) {
  setObjectName(QStringLiteral("socialSignInButtons"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The fade works on this inner widget and everything in it; placed on the whole widget, it would
  // dim the spinner as well.
  group_ = new QWidget(this);
  outer->addWidget(group_);
  auto* column = new QVBoxLayout(group_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  divider_ = new OrDivider(group_);
  column->addSpacing(6);
  column->addWidget(divider_, 0, Qt::AlignHCenter);
  column->addSpacing(6);

  const styles::TextStyle label = AppText::labelLarge(this).withSize(15).withWeight(600);
  // Without Apple the pointer stays null, which relayout() and users of appleButton() have to
  // allow for.
  if (offerApple) {
    apple_ = new AuthButton(widgets::translated(QStringLiteral("Continue with Apple"), this), [this] {
      // The button itself is not disabled; the block is tested at the moment of the tap.
      if (!isBlocked()) container_.notifier(authProvider).loginWithApple();
    }, group_);
    apple_->setObjectName(QStringLiteral("appleButton"));
    apple_->setColors(Qt::black, Qt::white);
    apple_->setTextStyle(label);
    apple_->setIcon({widgets::Glyph::apple, {}, 22, Qt::white});
    column->addWidget(apple_, 0, Qt::AlignHCenter);
  }
  google_ = new AuthButton(widgets::translated(QStringLiteral("Continue with Google"), this), [this] {
    if (!isBlocked()) container_.notifier(authProvider).loginWithGoogle();
  }, group_);
  google_->setObjectName(QStringLiteral("googleButton"));
  google_->setColors(Qt::white, QColor(0x1F, 0x1F, 0x1F));
  google_->setTextStyle(label);
  const QImage image = googleImage();
  google_->setIcon(image.isNull() ? AuthButton::Icon{std::nullopt, googleGlyph(), 26, {}}
                                  : AuthButton::Icon{std::nullopt, image, 20, {}});
  column->addWidget(google_, 0, Qt::AlignHCenter);

  fade_ = new QGraphicsOpacityEffect(group_);
  fade_->setOpacity(1.0);
  // The group takes ownership of the effect, so fade_ must not be deleted separately.
  group_->setGraphicsEffect(fade_);
  spinner_ = new widgets::ProgressRing(24, Qt::white, this);
  spinner_->setObjectName(QStringLiteral("socialSpinner"));
  spinner_->hide();

  new widgets::WindowSizeWatcher(this, [this] { relayout(); });
  relayout();
  // Takes over the present state, since an operation may already be running when the buttons are
  // built.
  follow(container_.read(authProvider));
  container_.listen(authProvider, this, [this](const AuthValue& value) { follow(value); });
}

// Joins the page's own flag with the shared sign-in state, which is read afresh from the container
// and not taken from dimmed_.
bool SocialSignInButtons::isBlocked() const { return busy_ || auth_ui::authBusy(container_); }

void SocialSignInButtons::follow(const AuthValue& value) {
  dimmed_ = value.isLoading();
  fade_->setOpacity(dimmed_ ? 0.4 : 1.0);
  spinner_->setVisible(dimmed_);
  if (dimmed_) spinner_->raise();
}

void SocialSignInButtons::relayout() {
  const int w = int(std::lround(BuildContextEx::getWidth(this, widthFraction_)));
  divider_->setFixedWidth(w);
  if (apple_) apple_->setButtonWidth(w);
  google_->setButtonWidth(w);
}

// The spinner is in no layout, so it has to be centred by hand on every resize: in 300 × 140 it
// lands at 138, 58.
void SocialSignInButtons::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // 24 across with 8 around it, over the middle of the group.
  spinner_->setGeometry((width() - 24) / 2, (height() - 24) / 2, 24, 24);
}

}  // namespace tarvano::accounts
