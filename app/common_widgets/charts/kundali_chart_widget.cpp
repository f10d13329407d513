#include "common_widgets/charts/kundali_chart_widget.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "common_widgets/accessibility.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/text_paint.h"
#include "common_widgets/window_size_watcher.h"
#include "drawing/chart_metrics.h"
#include "extensions/build_context_ex.h"
#include "localization/localized_text.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "common_widgets/charts/kundali_chart_painter.h"

namespace tarvano::charts {

namespace {

constexpr std::array<std::string_view, 12> kSignNames = {"Aries", "Taurus",      "Gemini",    "Cancer",
                                                         "Leo",   "Virgo",       "Libra",     "Scorpio",
                                                         "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

QString englishSignName(std::int64_t sign) {
  if (sign < 1 || sign > 12) return QStringLiteral("---");
  return QString::fromUtf8(kSignNames[static_cast<std::size_t>(sign - 1)].data(),
                           static_cast<qsizetype>(kSignNames[static_cast<std::size_t>(sign - 1)].size()));
}

template <class T>
std::vector<T> rotated(const std::vector<T>& list, int offset) {
  if (list.empty()) return list;
  const auto n = static_cast<long long>(list.size());
  const long long k = ((offset % n) + n) % n;
  if (k == 0) return list;
  std::vector<T> out;
  out.reserve(list.size());
  for (long long i = 0; i < n; ++i) out.push_back(list[static_cast<std::size_t>((k + i) % n)]);
  return out;
}

void styleLabel(QLabel* label, const styles::TextStyle& style) {
  label->setFont(style.font());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  label->setPalette(palette);
}

// The tappable circle of a sign number: the chart paints the number; the
// button adds the ink of hover and press, the button role and its label.
class SignNumberButton : public QAbstractButton {
 public:
  SignNumberButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!isDown() && !underMouse() && !hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = chartAccent();
    ink.setAlphaF(isDown() ? 0.24 : 0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
  bool hitButton(const QPoint& pos) const override {
    const QPointF c = QRectF(rect()).center();
    const double dx = pos.x() - c.x();
    const double dy = pos.y() - c.y();
    return dx * dx + dy * dy <= width() * width() / 4.0;
  }
};

// Two lines at most, the second ending in an ellipsis.
class WrappedLabel : public QWidget {
 public:
  WrappedLabel(widgets::WrappedText text, QColor color, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), color_(std::move(color)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return static_cast<int>(std::ceil(text_.heightFor(w))); }
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }
  QSize minimumSizeHint() const override { return {40, heightForWidth(200)}; }
  const QString& text() const { return text_.text; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(color_);
    const double h = text_.heightFor(width());
    text_.paint(p, QRectF(0, (height() - h) / 2, width(), h));
  }

 private:
  widgets::WrappedText text_;
  QColor color_;
};

// A flat text button with a restart arrow before its label.
class ResetButton : public QAbstractButton {
 public:
  ResetButton(const QString& label, const styles::TextStyle& style, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setFont(style.font());
    color_ = style.color;
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }
  QSize sizeHint() const override {
    const QFontMetrics m(font());
    return {8 + 16 + 6 + m.horizontalAdvance(text()) + 8, std::max(32, m.height() + 12)};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
      QColor ink = color_;
      ink.setAlphaF(isDown() ? 0.16 : 0.08);
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
    const double cy = height() / 2.0;
    paintRestartGlyph(p, QRectF(8, cy - 8, 16, 16), color_);
    p.setPen(color_);
    p.setFont(font());
    p.drawText(QRectF(30, 0, width() - 30, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }

 private:
  QColor color_;
};

// The layouts above ask a row's height at the width of the whole column;
// the hint is never wider than the chart, so it answers for the width it
// is really given.
class ChartHint : public QLabel {
 public:
  ChartHint(const QString& text, QWidget* parent) : QLabel(text, parent) {}
  int heightForWidth(int w) const override { return QLabel::heightForWidth(std::min(w, maximumWidth())); }
};

// The rounded banner of a re-rooted chart.
class OverrideBanner : public QWidget {
 public:
  OverrideBanner(QColor accent, QWidget* parent) : QWidget(parent), accent_(std::move(accent)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = accent_;
    fill.setAlphaF(0.1);
    QColor border = accent_;
    border.setAlphaF(0.35);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  }

 private:
  QColor accent_;
};

}  // namespace

// The drawing: a square as wide as the space offered, up to the chart's
// side, so a phone narrower than the chart shows it whole, only smaller.
// A screen reader reads it as a table: a row per house with its sign and
// the bodies in it.
class KundaliChartCanvas : public QWidget, public widgets::AccessibleTableSource {
 public:
  explicit KundaliChartCanvas(KundaliChartWidget* owner) : QWidget(owner), owner_(owner) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setSide(0);
  }

  // The full side; 0 shows nothing.
  void setSide(int side) {
    side_ = side;
    setMaximumSize(side, side);
    updateGeometry();
  }

  QSize sizeHint() const override { return {side_, side_}; }
  QSize minimumSizeHint() const override {
    const int least = std::min(side_, kLeastSide);
    return {least, least};
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return std::clamp(w, 0, side_); }

  void setChart(std::optional<KundaliChartPaint> chart, bool tappable) {
    chart_ = std::move(chart);
    // Detached at once (a rebuild may come from a tap of one of them) and
    // deleted later.
    for (QAbstractButton* b : buttons_) {
      b->hide();
      b->setParent(nullptr);
      b->deleteLater();
    }
    buttons_.clear();
    if (chart_ && tappable) {
      for (int house = 1; house <= 12; ++house) {
        auto* button = new SignNumberButton(this);
        const std::int64_t sign = chart_->signs[static_cast<std::size_t>(house - 1)];
        button->setText(QString::number(sign));
        button->setAccessibleName(chart_->translate(englishSignName(sign).toLower()) + QStringLiteral(", ") +
                                  chart_->translate(QStringLiteral("setAsAscendant")));
        button->setObjectName(QStringLiteral("signNumber%1").arg(house));
        QPointer<KundaliChartWidget> owner = owner_;
        // The rebuild that follows deletes this button later, not now.
        QObject::connect(button, &QAbstractButton::clicked, this, [owner, house] {
          if (owner) owner->setAscendantToBox(house);
        });
        button->show();
        buttons_.push_back(button);
      }
      placeButtons();
    }
    update();
    widgets::accessibleTableChanged(this);
  }

  int accessibleRowCount() const override { return chart_ ? 13 : 0; }
  int accessibleColumnCount() const override { return 3; }
  bool accessibleHeaderRow(int row) const override { return row == 0; }
  QString accessibleTableName() const override { return owner_->config().title; }
  QString accessibleCellText(int row, int column) const override {
    if (!chart_ || row < 0 || row > 12 || column < 0 || column > 2) return {};
    const ChartTranslate& translate = chart_->translate;
    const auto tr = [&](const QString& key, const QString& fallback) {
      const QString text = translate ? translate(key) : key;
      return text == key ? fallback : text;
    };
    if (row == 0) {
      static const char* const kTitles[] = {"house", "sign", "chart_planets_in_house"};
      const QString key = QString::fromLatin1(kTitles[column]);
      return tr(key, key);
    }
    const auto index = static_cast<std::size_t>(row - 1);
    if (column == 0) return QString::number(row);
    if (column == 1) {
      if (index >= chart_->signs.size()) return {};
      const QString english = englishSignName(chart_->signs[index]);
      return tr(english.toLower(), english);
    }
    QStringList names;
    if (index < chart_->planets.size() && chart_->planets[index]) {
      for (const models::PlanetsPtr& body : *chart_->planets[index]) {
        if (!body || !body->name) continue;
        const QString english = QString::fromStdString(*body->name);
        names << tr(english.toLower(), english);
      }
    }
    return names.join(QStringLiteral(", "));
  }
  // A house's cells lie over its region of the drawing; the titles over
  // the whole square drawn.
  QRect accessibleCellRect(int row, int column) const override {
    if (!chart_ || row < 0 || row > 12 || column < 0 || column > 2) return {};
    const double side = std::min(width(), height());
    if (side <= 0) return {};
    if (row == 0) return QRect(0, 0, int(side), int(side));
    return KundaliChartPainter::houseBounds(row, side, chart_->chartStyle).toAlignedRect();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    placeButtons();
  }
  void paintEvent(QPaintEvent*) override {
    if (!chart_) return;
    QPainter p(this);
    KundaliChartPainter::paint(p, QRectF(rect()), *chart_);
  }

 private:
  // Below this the labels could not be read any more.
  static constexpr int kLeastSide = 200;

  // Over the numbers of the square actually drawn.
  void placeButtons() {
    if (!chart_) return;
    const double side = std::min(width(), height());
    const double d = KundaliChartPainter::signNumberCircleDiameter(side);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      const QPointF c = KundaliChartPainter::signNumberCentre(static_cast<int>(i) + 1, side, chart_->chartStyle);
      buttons_[i]->setGeometry(QRectF(c.x() - d / 2, c.y() - d / 2, d, d).toAlignedRect());
    }
  }

  KundaliChartWidget* owner_;
  int side_ = 0;
  std::optional<KundaliChartPaint> chart_;
  std::vector<QAbstractButton*> buttons_;
};

KundaliChartWidget::KundaliChartWidget(Config config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), chartStyle_(QStringLiteral("assets/images/kundali_one.png")) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  title_ = widgets::plainLabel(QString(), this);
  canvas_ = new KundaliChartCanvas(this);
  layout_->addWidget(title_);
  layout_->addSpacing(10);
  layout_->addWidget(canvas_, 0, Qt::AlignLeft);
  layout_->addSpacing(20);
  new widgets::WindowSizeWatcher(this, [this] { updateSide(); });
  side_ = Responsive::isMobile(this) ? 320 : 400;
  // The chart's picture decodes on a worker while the page settles: a
  // first paint that decodes it itself holds the window for a long moment.
  preloadAssetImages({*chartStyle_});
  rebuild();
}

QWidget* KundaliChartWidget::canvas() const { return canvas_; }

bool KundaliChartWidget::canOverride() const {
  return config_.allowAscendantOverride && !config_.highlightHouse && config_.data.size() == 12 &&
         config_.planets.size() == 12;
}

std::vector<std::int64_t> KundaliChartWidget::displayedSigns() const {
  return rotated(config_.data, ascendantOffset_);
}

models::HouseLists KundaliChartWidget::displayedPlanets() const { return rotated(config_.planets, ascendantOffset_); }

void KundaliChartWidget::setConfig(Config config) {
  const bool same = config.title == config_.title && config.data == config_.data &&
                    config.allowAscendantOverride == config_.allowAscendantOverride;
  config_ = std::move(config);
  if (!same && ascendantOffset_ != 0) {
    ascendantOffset_ = 0;
    if (config_.onAscendantChanged) {
      QTimer::singleShot(0, this, [this] {
        if (config_.onAscendantChanged) config_.onAscendantChanged(0);
      });
    }
  }
  rebuild();
}

void KundaliChartWidget::setChartStyle(std::optional<QString> assetPath) {
  chartStyle_ = std::move(assetPath);
  if (chartStyle_) preloadAssetImages({*chartStyle_});
  rebuild();
}

void KundaliChartWidget::setOffset(int offset) {
  ascendantOffset_ = offset;
  rebuild();
  if (config_.onAscendantChanged) config_.onAscendantChanged(offset);
}

void KundaliChartWidget::setAscendantToBox(int house) {
  const int next = drawing::ascendantOffsetAfterTap(house, ascendantOffset_);
  if (next == ascendantOffset_) return;
  setOffset(next);
}

void KundaliChartWidget::reset() {
  if (ascendantOffset_ == 0) return;
  setOffset(0);
}

void KundaliChartWidget::updateSide() {
  const int side = Responsive::isMobile(this) ? 320 : 400;
  if (side == side_) return;
  side_ = side;
  rebuild();
}

void KundaliChartWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitBanner();
}

// A layout asks a widget with a layout of its own for its height at the
// whole column's width, so the banner, never wider than the chart, gets
// the height of the width it really has.
void KundaliChartWidget::fitBanner() {
  if (!controls_ || ascendantOffset_ == 0 || !controls_->layout()) return;
  const int height = controls_->layout()->totalHeightForWidth(std::min(width(), side_));
  if (controls_->minimumHeight() != height || controls_->maximumHeight() != height) controls_->setFixedHeight(height);
}

void KundaliChartWidget::rebuild() {
  const ChartTranslate translate = translatorFor(this);
  const styles::TextStyle titleStyle = styles::AppText::value(this);
  title_->setText(config_.title);
  title_->setFont(titleStyle.font());
  QPalette palette = title_->palette();
  palette.setColor(QPalette::WindowText, titleStyle.color);
  title_->setPalette(palette);

  const bool tappable = canOverride();
  const QColor accent = chartAccent();
  if (!chartStyle_) {
    canvas_->setSide(0);
    canvas_->setChart(std::nullopt, false);
  } else {
    canvas_->setSide(side_);
    KundaliChartPaint chart;
    chart.chartStyle = *chartStyle_;
    std::vector<std::int64_t> signs = displayedSigns();
    if (signs.size() > 12) signs.resize(12);
    models::HouseLists planets = displayedPlanets();
    if (planets.size() > 12) planets.resize(12);
    chart.signs = std::move(signs);
    chart.planets = std::move(planets);
    chart.highlightHouse = config_.highlightHouse;
    chart.signNumberCircles = tappable;
    chart.accent = accent;
    chart.translate = translate;
    canvas_->setChart(std::move(chart), tappable);
  }

  if (controls_) {
    layout_->removeWidget(controls_);
    controls_->hide();
    controls_->setParent(nullptr);
    controls_->deleteLater();
    controls_ = nullptr;
  }
  if (tappable && chartStyle_) {
    if (ascendantOffset_ != 0) {
      auto* banner = new OverrideBanner(accent, this);
      banner->setObjectName(QStringLiteral("ascendantBanner"));
      banner->setMaximumWidth(side_);
      auto* row = new QHBoxLayout(banner);
      row->setContentsMargins(12, 6, 6, 6);
      row->setSpacing(4);
      const std::int64_t sign = displayedSigns().front();
      const QString signName = translate(englishSignName(sign));
      const QString text = QString::fromStdString(localization::fillPlaceholders(
          translate(QStringLiteral("viewingAsAscendant")).toStdString(), {{"sign", signName.toStdString()}}));
      const styles::TextStyle caption = styles::AppText::caption(this, styles::AppTextTone::secondary, accent);
      widgets::WrappedText wrapped{text, caption.font(), 2, Qt::AlignLeft, 0};
      auto* label = new WrappedLabel(wrapped, accent, banner);
      label->setObjectName(QStringLiteral("ascendantBannerText"));
      label->setAccessibleName(text);
      auto* resetButton = new ResetButton(translate(QStringLiteral("resetAscendant")), caption, banner);
      resetButton->setObjectName(QStringLiteral("resetAscendant"));
      QObject::connect(resetButton, &QAbstractButton::clicked, this, [this] { reset(); });
      row->addWidget(label, 1);
      row->addWidget(resetButton, 0);
      controls_ = banner;
    } else {
      const styles::TextStyle caption =
          styles::AppText::caption(this, styles::AppTextTone::muted, styles::AppColors::textMuted());
      auto* hint = new ChartHint(translate(QStringLiteral("tapSignToChangeAscendant")), this);
      styleLabel(hint, caption);
      hint->setObjectName(QStringLiteral("ascendantHint"));
      hint->setAlignment(Qt::AlignCenter);
      hint->setWordWrap(true);
      hint->setMaximumWidth(side_);
      controls_ = hint;
    }
    // Below the chart, above the closing gap, at most as wide as the chart.
    layout_->insertWidget(layout_->count() - 1, controls_);
    fitBanner();
  }
}

}  // namespace tarvano::charts
