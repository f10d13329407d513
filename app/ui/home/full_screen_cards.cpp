// The full-screen horoscope and verse cards: one page frame over the day's
// photo (the dark form) or a warm gradient (the light form), a bar with the
// close button, the content centred in a scroll view, and the share button.

#include <QDate>
#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "common_widgets/translate.h"
#include "core/state/provider_container.h"
#include "extensions/app_assets.h"
#include "features/home/unsplash_repo.h"
#include "features/home/zodiac_figures.h"
#include "repos/background_work.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "ui/home/home_cards.h"
#include "ui/home/home_sheets.h"
#include "ui/home/card_tones.h"
#include "ui/home/home_widgets.h"
#include "ui/home/zodiac_emblem.h"

namespace tarvano::home_ui {

using styles::AppText;

namespace {

using tones::withOpacity;

QString trk(const QString& key, const QWidget* context) { return widgets::translated(key, context); }

// The two tones: light text and gold on the photo, dark text and maroon on
// the warm ground; the same in both themes.
struct Tone {
  bool dark;
  QColor accent() const { return dark ? tones::gold() : tones::maroon(); }
  QColor text() const { return dark ? QColor(Qt::white) : tones::ink(); }
};

void shadowed(QWidget* w, bool dark) {
  if (!dark) return;
  auto* shadow = new QGraphicsDropShadowEffect(w);
  shadow->setBlurRadius(14);
  shadow->setOffset(0, 2);
  shadow->setColor(withOpacity(Qt::black, 0.7));
  w->setGraphicsEffect(shadow);
}

// The sign name coloured by a gradient from the top of its box to the
// bottom; only the glyphs show it.
class GradientText : public QWidget {
 public:
  GradientText(QString text, QFont font, std::vector<QColor> colours, bool shadows, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), font_(std::move(font)), colours_(std::move(colours)), shadows_(shadows) {
    setObjectName(QStringLiteral("fullScreenSign"));
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QFontMetrics m(font_);
    return {m.horizontalAdvance(text_) + 8, int(std::ceil(m.height() * 1.15))};
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addText(0, 0, font_, text_);
    const QFontMetricsF m(font_);
    path.translate(width() / 2.0 - path.boundingRect().center().x(), (height() - m.height()) / 2 + m.ascent());
    if (shadows_) {
      // The shadow of transparent letters: only the shadow shows, under
      // the gradient.
      for (const auto& [dy, a] : {std::pair{2.0, 0.35}, {3.0, 0.2}, {0.0, 0.25}}) {
        p.fillPath(path.translated(0, dy), withOpacity(Qt::black, a));
      }
    }
    QLinearGradient g(QPointF(0, 0), QPointF(0, height()));
    for (std::size_t i = 0; i < colours_.size(); ++i) g.setColorAt(double(i) / double(colours_.size() - 1), colours_[i]);
    p.fillPath(path, g);
  }

 private:
  QString text_;
  QFont font_;
  std::vector<QColor> colours_;
  bool shadows_;
};

// A short line fading in, a small diamond, a line fading out.
class OrnamentRule : public QWidget {
 public:
  OrnamentRule(QColor colour, QWidget* parent) : QWidget(parent), colour_(std::move(colour)) {
    setObjectName(QStringLiteral("fullScreenOrnament"));
    setFixedHeight(12);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = width() / 2.0;
    const double cy = height() / 2.0;
    QLinearGradient in(QPointF(cx - 62, 0), QPointF(cx - 10, 0));
    in.setColorAt(0, withOpacity(colour_, 0));
    in.setColorAt(1, colour_);
    p.fillRect(QRectF(cx - 62, cy - 0.5, 52, 1), in);
    QLinearGradient out(QPointF(cx + 10, 0), QPointF(cx + 62, 0));
    out.setColorAt(0, colour_);
    out.setColorAt(1, withOpacity(colour_, 0));
    p.fillRect(QRectF(cx + 10, cy - 0.5, 52, 1), out);
    QPainterPath d;
    d.moveTo(cx, cy - 4);
    d.lineTo(cx + 4, cy);
    d.lineTo(cx, cy + 4);
    d.lineTo(cx - 4, cy);
    d.closeSubpath();
    p.fillPath(d, colour_);
  }

 private:
  QColor colour_;
};

// The sign's emblem over a breathing halo (scale 0.88 to 1.12, opacity
// 0.55 to 1, 2.6 s each way); the icon in a ring for a sign without an
// emblem; the halo alone without either.
class SignEmblem : public QWidget {
 public:
  SignEmblem(const std::string& sign, Tone tone, QWidget* parent) : QWidget(parent), tone_(tone) {
    setObjectName(QStringLiteral("fullScreenEmblem"));
    setFixedSize(208, 208);
    if (home::hasZodiacEmblem(sign)) {
      emblem_ = new ZodiacEmblem(sign, tone.accent(), 168, true, this);
      emblem_->move(20, 20);
    } else if (const int n = home::signNumberOf(sign).value_or(0)) {
      QString name = QString::fromUtf8(home::signKeyOf(n).data());
      name[0] = name[0].toUpper();
      // The sign's own badge picture, as it is.
      icon_ = QImage(AppAssets::path(QStringLiteral("assets/images/%1.png").arg(name)));
    }
    breath_ = new QVariantAnimation(this);
    breath_->setStartValue(0.0);
    breath_->setEndValue(1.0);
    breath_->setDuration(2600);
    breath_->setEasingCurve(QEasingCurve::InOutSine);
    connect(breath_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      breath_value_ = v.toDouble();
      update();
    });
    connect(breath_, &QVariantAnimation::finished, this, [this] {
      breath_->setDirection(breath_->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                : QAbstractAnimation::Forward);
      breath_->start();
    });
    breath_->start();
  }
  bool hasEmblem() const { return emblem_ != nullptr; }
  bool hasIcon() const { return !icon_.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double scale = 0.88 + 0.24 * breath_value_;
    const double opacity = 0.55 + 0.45 * breath_value_;
    const double r = 96 * scale;
    QRadialGradient halo(c, r);
    halo.setColorAt(0, withOpacity(tone_.accent(), (tone_.dark ? 0.42 : 0.24) * opacity));
    halo.setColorAt(1, withOpacity(tone_.accent(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, r, r);
    if (!emblem_ && !icon_.isNull()) {
      p.setPen(QPen(withOpacity(tone_.accent(), 0.6), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(c, 56, 56);
      const QRectF inner(c.x() - 36, c.y() - 36, 72, 72);
      const QSizeF fitted = QSizeF(icon_.size()).scaled(inner.size(), Qt::KeepAspectRatio);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), icon_);
    }
  }

 private:
  Tone tone_;
  ZodiacEmblem* emblem_ = nullptr;
  QImage icon_;
  QVariantAnimation* breath_;
  double breath_value_ = 0;
};

// Holds one item of the entrance: the item fades in over 520 ms and slides
// up from 18 % of its height below, after its delay.
class Entrance : public QWidget {
 public:
  Entrance(QWidget* child, int delayMs, QWidget* parent) : QWidget(parent), child_(child) {
    // The fade works on a holder, so the item keeps its own effect (its
    // text shadow).
    holder_ = new QWidget(this);
    auto* column = new QVBoxLayout(holder_);
    column->setContentsMargins(0, 0, 0, 0);
    child_->setParent(holder_);
    column->addWidget(child_);
    opacity_ = new QGraphicsOpacityEffect(holder_);
    opacity_->setOpacity(0);
    holder_->setGraphicsEffect(opacity_);
    fade_ = new QVariantAnimation(this);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setDuration(520);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      const double t = v.toDouble();
      if (opacity_) opacity_->setOpacity(QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t));
      lift_ = 1 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
      place();
    });
    connect(fade_, &QVariantAnimation::finished, this, [this] {
      // In place: the holder draws as any widget again.
      lift_ = 0;
      holder_->setGraphicsEffect(nullptr);
      opacity_ = nullptr;
      place();
    });
    setSizePolicy(child_->sizePolicy());
    QPointer<Entrance> self(this);
    QTimer::singleShot(delayMs, this, [self] {
      if (self) self->fade_->start();
    });
  }
  // As large as the item (a fixed-size item has no size hint of its own).
  QSize sizeHint() const override { return child_->sizeHint().expandedTo(child_->minimumSize()); }
  QSize minimumSizeHint() const override { return child_->minimumSizeHint().expandedTo(child_->minimumSize()); }
  bool hasHeightForWidth() const override { return child_->hasHeightForWidth(); }
  int heightForWidth(int w) const override { return child_->heightForWidth(w); }
  // 0 before the entrance began, 1 once it ended (tests).
  double progress() const { return 1 - lift_; }

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }

 private:
  void place() { holder_->setGeometry(0, int(std::lround(lift_ * 0.18 * height())), width(), height()); }
  QWidget* child_;
  QWidget* holder_;
  QGraphicsOpacityEffect* opacity_ = nullptr;
  QVariantAnimation* fade_;
  double lift_ = 1;
};

class FullScreenScaffold;

// The scrolling content's own ground: the page's, at its place.
class ScaffoldGround : public QWidget {
 public:
  ScaffoldGround(FullScreenScaffold* page) : page_(page) {}

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  FullScreenScaffold* page_;
};

// The page frame of both cards. The photo's address arrives from its
// provider (perhaps after the page opened); a failed photo turns the page
// to its light form.
class FullScreenScaffold : public QWidget {
 public:
  using ContentBuilder = std::function<QWidget*(QWidget* parent, Tone tone)>;

  FullScreenScaffold(QWidget* window, providers::ProviderContainer& container, const std::string& keyword,
                     QString header, ContentBuilder content, std::function<void(FullScreenScaffold*)> share)
      : QWidget(window), container_(container), header_(std::move(header)), build_(std::move(content)),
        share_(std::move(share)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 0);
    outer->setSpacing(0);
    bar_ = new QWidget(this);
    bar_->setFixedHeight(44);
    outer->addWidget(bar_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_, 1);
    const auto& photo = container_.read(home::unsplashPhotoUrlProvider(keyword));
    if (photo.hasValue()) url_ = photo.value();
    container_.listen(home::unsplashPhotoUrlProvider(keyword), this,
                      [this](const providers::AsyncValue<home::OptionalText>& v) {
                        setPhotoUrl(v.hasValue() && !v.isLoading() ? v.value() : std::nullopt);
                      });
    rebuild();
    load();
  }

  bool isDark() const { return url_ && !url_->isEmpty() && !failed_; }
  PillButton* shareButton() const { return shareButton_; }
  // While a share runs the button turns and takes no taps.
  void setSharing(bool sharing) {
    sharing_ = sharing;
    if (shareButton_) shareButton_->setBusy(sharing, trk(QStringLiteral("home_preparing"), this));
  }
  bool isSharing() const { return sharing_; }
  const QImage& photo() const { return photo_; }

  // The photo's decode width: the window's width in physical pixels,
  // between 720 and 1440.
  static int decodeWidth(int windowWidth, double dpr) {
    return std::clamp(int(std::lround(windowWidth * dpr)), 720, 1440);
  }

 // The page's ground, drawn by the page and again under the scrolling
  // content (offset to its place), so the content stands on the same
  // ground and nothing beneath the page shows through.
  void paintGround(QPainter& p, const QPoint& offset) {
    p.save();
    p.translate(-offset);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (isDark()) {
      p.fillRect(r, Qt::black);
      if (!photo_.isNull()) {
        const QSizeF cover = QSizeF(photo_.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(r.center() - QPointF(cover.width() / 2, cover.height() / 2), cover), photo_);
      }
      QRadialGradient vignette(r.center(), std::max(r.width(), r.height()) * 0.75);
      vignette.setColorAt(0, withOpacity(Qt::black, 0.25));
      vignette.setColorAt(1, withOpacity(Qt::black, 0.75));
      p.fillRect(r, vignette);
      QLinearGradient veil(r.topLeft(), r.bottomLeft());
      veil.setColorAt(0, withOpacity(Qt::black, 0.55));
      veil.setColorAt(0.5, withOpacity(Qt::black, 0.35));
      veil.setColorAt(1, withOpacity(Qt::black, 0.8));
      p.fillRect(r, veil);
    } else {
      QLinearGradient warm(r.topLeft(), r.bottomRight());
      warm.setColorAt(0, QColor(0xFF, 0xF7, 0xE6));
      warm.setColorAt(1, QColor(0xF8, 0xE2, 0xCE));
      p.fillRect(r, warm);
      QRadialGradient glow(QPointF(r.width() * 0.12, r.height() * 0.08), std::max(r.width(), r.height()) * 0.5);
      glow.setColorAt(0, withOpacity(tones::gold(), 0.45));
      glow.setColorAt(1, withOpacity(tones::gold(), 0));
      p.fillRect(r, glow);
    }
    // The fade over the bottom 84 into the page colour, under the button.
    QLinearGradient fade(QPointF(0, height() - 84), QPointF(0, height()));
    const QColor ground = isDark() ? QColor(Qt::black) : QColor(0xF8, 0xE2, 0xCE);
    fade.setColorAt(0, withOpacity(ground, 0));
    fade.setColorAt(1, withOpacity(ground, 0.9));
    p.fillRect(QRectF(0, height() - 84, width(), 84), fade);
    p.restore();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintGround(p, QPoint());
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      close();
      return;
    }
    QWidget::keyPressEvent(e);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    placeShare();
  }

 private:
  void setPhotoUrl(std::optional<QString> url) {
    if (url == url_) return;
    url_ = std::move(url);
    failed_ = false;
    photo_ = QImage();
    rebuild();
    load();
  }

  void load() {
    if (!url_ || url_->isEmpty()) return;
    const std::uint64_t generation = ++generation_;
    const int width = decodeWidth(window() ? window()->width() : 1000, devicePixelRatioF());
    const std::shared_ptr<home::UnsplashRepo> repo = container_.read(home::unsplashRepoProvider);
    QPointer<FullScreenScaffold> self(this);
    const auto fail = [self] {
      if (!self) return;
      const bool wasDark = self->isDark();
      self->failed_ = true;
      if (wasDark) self->rebuild();
    };
    repos::whenSettled<QImage>(repo->photo(*url_, width), this,
                               [self, generation, repo, fail](std::exception_ptr, std::optional<QImage> image) {
                                 if (!self || generation != self->generation_) return;
                                 if (!image || image->isNull()) {
                                   fail();
                                   return;
                                 }
                                 self->photo_ = *image;
                                 self->update();
                               });
  }

  void rebuild() {
    const Tone tone{isDark()};
    // The bar: the header centred, the close button at the right end.
    delete bar_->layout();
    for (QWidget* w : bar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      w->hide();
      w->deleteLater();
    }
    auto* bar = new QHBoxLayout(bar_);
    bar->setContentsMargins(44, 0, 0, 0);
    if (!header_.isEmpty()) {
      auto* title = new ElidedText(header_.toUpper(),
                                   AppText::labelSmall(this, tone.accent()).withWeight(700), bar_, letterSpacing(this, 5));
      title->setAlignment(Qt::AlignCenter);
      title->setObjectName(QStringLiteral("fullScreenHeader"));
      bar->addWidget(title, 1);
    } else {
      bar->addStretch(1);
    }
    auto* close = new RoundIconButton(HomeIcon::close, 40, tone.dark ? QColor(Qt::white) : tones::maroon(),
                                      tone.dark ? withOpacity(Qt::white, 0.18) : withOpacity(tones::maroon(), 0.10), bar_);
    close->setObjectName(QStringLiteral("fullScreenClose"));
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    bar->addWidget(close);
    // The content, centred; long content scrolls with 84 kept free below.
    auto* centre = new ScaffoldGround(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(8, 8, 8, 84);
    column->addStretch(1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    QWidget* content = build_(centre, tone);
    content->setMaximumWidth(640);
    row->addWidget(content, 8);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    scroll_->setWidget(centre);
    // Later, not now: this may run while the old button's own click is
    // still being handled (the save dialog's loop).
    if (shareButton_) {
      shareButton_->hide();
      shareButton_->deleteLater();
    }
    shareButton_ = new PillButton(HomeIcon::share, trk(QStringLiteral("home_share"), this),
                                  tone.dark ? QColor(Qt::white) : tones::maroon(),
                                  tone.dark ? withOpacity(Qt::white, 0.16) : withOpacity(Qt::white, 0.7), this, letterSpacing(this, 1));
    shareButton_->setObjectName(QStringLiteral("fullScreenShare"));
    connect(shareButton_, &QAbstractButton::clicked, this, [this] {
      if (!sharing_ && share_) share_(this);
    });
    if (sharing_) setSharing(true);
    shareButton_->show();
    placeShare();
    update();
  }

  void placeShare() {
    if (!shareButton_) return;
    const QSize s = shareButton_->sizeHint();
    shareButton_->setGeometry((width() - s.width()) / 2, height() - 14 - s.height(), s.width(), s.height());
    shareButton_->raise();
  }

  providers::ProviderContainer& container_;
  QString header_;
  ContentBuilder build_;
  std::function<void(FullScreenScaffold*)> share_;
  QWidget* bar_;
  QScrollArea* scroll_;
  QPointer<PillButton> shareButton_;
  std::optional<QString> url_;
  QImage photo_;
  bool failed_ = false;
  bool sharing_ = false;
  std::uint64_t generation_ = 0;
};

void ScaffoldGround::paintEvent(QPaintEvent*) {
  QPainter p(this);
  page_->paintGround(p, mapTo(page_, QPoint(0, 0)));
}

QLabel* centred(QLabel* label) {
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

FullScreenScaffold* openScaffold(QWidget* context, providers::ProviderContainer& container, const char* name,
                                 const std::string& keyword, const QString& header,
                                 FullScreenScaffold::ContentBuilder content,
                                 std::function<void(FullScreenScaffold*)> share) {
  auto* page = new FullScreenScaffold(context->window(), container, keyword, header, std::move(content), std::move(share));
  page->setObjectName(QString::fromLatin1(name));
  page->show();
  page->raise();
  page->setFocus();
  return page;
}

}  // namespace

int fullScreenPhotoDecodeWidth(int windowWidth, double devicePixelRatio) {
  return FullScreenScaffold::decodeWidth(windowWidth, devicePixelRatio);
}

QWidget* openHoroscopeFullScreen(QWidget* context, providers::ProviderContainer& container,
                                 const home::DailyHoroscope& h) {
  const bool english = isEnglish(context);
  const std::string language = styles::AppFonts::languageOf(context);
  // Taken when the page is built.
  const QString date = QLocale(QString::fromStdString(language)).toString(QDate::currentDate(), QStringLiteral("dddd, d MMMM yyyy"));
  const auto content = [h, english, date](QWidget* parent, Tone tone) -> QWidget* {
    auto* body = new QWidget(parent);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    const auto add = [&](QWidget* item, int delay) { col->addWidget(new Entrance(item, delay, body)); };
    add(new SignEmblem(h.sign, tone, body), 0);
    col->setAlignment(col->itemAt(0)->widget(), Qt::AlignHCenter);
    QFont signFont = styles::AppFonts::font(styles::AppFonts::displayFor(english ? "en" : "hi"), 30, 700);
    if (english) signFont.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    const std::vector<QColor> colours = tones::signNameGradient(tone.dark);
    add(new GradientText(widgets::translated(QString::fromStdString(h.sign), body).toUpper(), signFont, colours, tone.dark, body),
        90);
    add(new OrnamentRule(tone.accent(), body), 180);
    QLabel* dateLine = centred(textLabel(date, AppText::label(body, withOpacity(tone.accent(), 0.9)).withWeight(500), body, true,
                                         "fullScreenDate", english ? 1.2 : 0));
    shadowed(dateLine, tone.dark);
    add(dateLine, 270);
    styles::TextStyle textStyle = AppText::custom(body, 15, tone.text()).withHeight(1.8);
    if (english) textStyle.family = QStringLiteral("Poppins");
    QLabel* text = centred(textLabel(QString::fromStdString(h.text), textStyle, body, true, "fullScreenText", english ? 0.2 : 0));
    shadowed(text, tone.dark);
    add(text, 360);
    return body;
  };
  providers::ProviderContainer* c = &container;
  return openScaffold(context, container, "horoscopeFullScreen", home::unsplashKeywordForSign(h.sign),
                      trk(QStringLiteral("home_todays_horoscope"), context), content, [c, h](FullScreenScaffold* page) {
                        page->setSharing(true);
                        QPointer<FullScreenScaffold> guard(page);
                        shareHoroscope(page, *c, h, [guard] {
                          if (guard) guard->setSharing(false);
                        });
                      });
}

QWidget* openWisdomFullScreen(QWidget* context, providers::ProviderContainer& container, const home::GitaVerse& v) {
  const auto content = [v](QWidget* parent, Tone tone) -> QWidget* {
    auto* body = new QWidget(parent);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(new IconView(HomeIcon::quote, 40, tone.accent(), body), 0, Qt::AlignHCenter);
    if (!v.sanskrit.empty()) {
      QLabel* s = centred(textLabel(QString::fromStdString(v.sanskrit),
                                    AppText::custom(body, 22, tone.accent(), true).withHeight(1.5), body, true,
                                    "fullScreenSanskrit"));
      shadowed(s, tone.dark);
      col->addWidget(s);
      col->addSpacing(8);
    }
    QLabel* tl = centred(textLabel(QLatin1Char('"') + QString::fromStdString(v.translation) + QLatin1Char('"'),
                                   AppText::heading(body, tone.text()).withHeight(1.45), body, true, "fullScreenTranslation"));
    shadowed(tl, tone.dark);
    col->addWidget(tl);
    QLabel* ref = centred(textLabel(verseReferenceLine(v), AppText::labelSmall(body, tone.accent()).withWeight(600), body,
                                    true, "fullScreenReference", letterSpacing(body, 1.5)));
    shadowed(ref, tone.dark);
    col->addWidget(ref);
    return body;
  };
  providers::ProviderContainer* c = &container;
  return openScaffold(context, container, "wisdomFullScreen", home::unsplashKeywordForGita(v), QString(), content,
                      [c, v](FullScreenScaffold* page) {
                        page->setSharing(true);
                        QPointer<FullScreenScaffold> guard(page);
                        shareGitaVerse(page, *c, v, [guard] {
                          if (guard) guard->setSharing(false);
                        });
                      });
}

}  // namespace tarvano::home_ui
