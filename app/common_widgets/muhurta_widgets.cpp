#include "common_widgets/muhurta_widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "features/muhurta/muhurta_presentation.h"
#include "localization/localized_text.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "utils/name_translation.h"
#include "common_widgets/measured_label.h"

namespace tarvano::muhurta {

using styles::AppColors;

QColor argbColor(std::uint32_t argb) { return QColor::fromRgba(argb); }

QColor withOpacity(const QColor& color, double opacity) {
  QColor c = color;
  c.setAlphaF(std::clamp(color.alphaF() * opacity, 0.0, 1.0));
  return c;
}

QColor muhurtaPageBackground() { return AppColors::pick(0xFFF6F6F6, 0xFF121212); }
QColor muhurtaHighlight() { return argbColor(0xFFFFA941); }
QColor muhurtaAccent() { return AppColors::brandFill(); }

QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QString shownText(std::string_view keyOrText, const QWidget* context,
                  const std::vector<std::pair<std::string, std::string>>& values) {
  const std::string text = widgets::translatorFor(context)(std::string(keyOrText));
  return qtext(values.empty() ? text : localization::fillPlaceholders(text, values));
}

QString shownName(const std::string& text, const QWidget* context) {
  return qtext(utils::translatePieces(text, widgets::translatorFor(context)));
}

QString shownSubtitle(const std::string& text, const QWidget* context) {
  const utils::TranslateFn translate = widgets::translatorFor(context);
  if (const std::string whole = translate(text); whole != text) return qtext(whole);
  static constexpr std::string_view kDash = " \u2014 ";
  const auto part = [&](const std::string& piece) {
    if (const std::string whole = translate(piece); whole != piece) return whole;
    const std::size_t space = piece.find(' ');
    const std::string first = piece.substr(0, space);
    if (utils::lunarMonthKey(first) == first) return utils::translatePieces(piece, translate);
    std::string out = utils::translateLunarMonth(first, translate);
    if (space != std::string::npos) out += " " + utils::translatePieces(piece.substr(space + 1), translate);
    return out;
  };
  std::string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(kDash, from);
    out += part(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    out += kDash;
    from = at + kDash.size();
  }
  return qtext(out);
}

QString shownDate(const DateTime& date, MuhurtaDateStyle style, const QWidget* context) {
  const std::string language = styles::AppFonts::languageOf(context);
  if (language == "en") {
    switch (style) {
      case MuhurtaDateStyle::monthYearLong: return qtext(monthYearLong(date));
      case MuhurtaDateStyle::monthYearShort: return qtext(monthYearShort(date));
      case MuhurtaDateStyle::dayCard: return qtext(dayCardDate(date));
      case MuhurtaDateStyle::detail: return qtext(detailDate(date));
    }
  }
  const QLocale locale(QString::fromStdString(language));
  const LocalFields f = date.fields();
  const QString year = QString::number(f.year);
  // German writes the day as an ordinal: "14. Dezember".
  const QString day = QString::number(f.day) + (language == "de" ? QStringLiteral(".") : QString());
  switch (style) {
    case MuhurtaDateStyle::monthYearLong:
      return locale.standaloneMonthName(f.month, QLocale::LongFormat) + QLatin1Char(' ') + year;
    case MuhurtaDateStyle::monthYearShort:
      return locale.standaloneMonthName(f.month, QLocale::ShortFormat) + QLatin1Char(' ') + year;
    case MuhurtaDateStyle::dayCard:
      return day + QLatin1Char(' ') + locale.monthName(f.month, QLocale::ShortFormat) + QLatin1Char(' ') + year +
             QStringLiteral(" (") + locale.dayName(f.weekday, QLocale::ShortFormat) + QLatin1Char(')');
    case MuhurtaDateStyle::detail:
      break;
  }
  return locale.dayName(f.weekday, QLocale::LongFormat) + QStringLiteral(", ") + day + QLatin1Char(' ') +
         locale.monthName(f.month, QLocale::LongFormat) + QLatin1Char(' ') + year;
}

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent, bool wrap) {
  // Remembers its height at each width: nested boxes ask a wrapping label
  // again and again.
  auto* label = new widgets::MeasuredLabel(text, parent);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, style.color);
  label->setPalette(p);
  label->setWordWrap(wrap);
  label->setTextFormat(Qt::PlainText);
  return label;
}

ElidedLabel::ElidedLabel(const QString& text, const styles::TextStyle& style, QWidget* parent)
    : QLabel(parent), full_(text) {
  setFont(style.font());
  QPalette p = palette();
  p.setColor(QPalette::WindowText, style.color);
  setPalette(p);
  setTextFormat(Qt::PlainText);
  setMinimumWidth(40);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setText(full_);
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
}

void setLetterSpacing(QLabel* label, double pixels) {
  if (!widgets::isEnglishUi(label)) return;
  QFont f = label->font();
  f.setLetterSpacing(QFont::AbsoluteSpacing, pixels);
  label->setFont(f);
}

// --- rounded box ---

RoundedBox::RoundedBox(QWidget* parent) : QWidget(parent) {}

void RoundedBox::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void RoundedBox::setBorder(const QColor& border, double width) {
  border_ = border;
  borderWidth_ = width;
  update();
}

void RoundedBox::setRadius(double radius) {
  radius_ = radius;
  update();
}

void RoundedBox::setOnTap(std::function<void()> onTap) {
  onTap_ = std::move(onTap);
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RoundedBox::tap() {
  if (onTap_) {
    // The action may delete this box (a sheet closing); keep a copy.
    std::function<void()> action = onTap_;
    action();
  }
}

void RoundedBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double inset = borderWidth_ > 0 ? borderWidth_ / 2 : 0;
  const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  p.setBrush(fill_.isValid() ? QBrush(fill_) : QBrush(Qt::NoBrush));
  if (borderWidth_ > 0 && border_.isValid()) p.setPen(QPen(border_, borderWidth_));
  else p.setPen(Qt::NoPen);
  p.drawRoundedRect(r, radius_, radius_);
}

void RoundedBox::mousePressEvent(QMouseEvent* event) {
  if (onTap_ && event->button() == Qt::LeftButton) {
    pressed_ = true;
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void RoundedBox::mouseReleaseEvent(QMouseEvent* event) {
  if (onTap_ && pressed_ && event->button() == Qt::LeftButton) {
    pressed_ = false;
    if (rect().contains(event->position().toPoint())) tap();
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

// --- progress ring ---


// --- wrap layout ---

// --- bottom sheet ---

}  // namespace tarvano::muhurta
