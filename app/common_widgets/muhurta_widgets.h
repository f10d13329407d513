#pragma once

#include <QColor>
#include <QLabel>
#include <QLayout>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app_export.h"
#include "common_widgets/bottom_sheet.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/wrap_layout.h"
#include "styles/text_style.h"
#include "time/date_time.h"

namespace tarvano::muhurta {

// --- colours shared by the muhurta screens ---

APP_EXPORT QColor argbColor(std::uint32_t argb);
// The colour at `opacity` (0..1) of its own alpha.
APP_EXPORT QColor withOpacity(const QColor& color, double opacity);
// F6F6F6 light, 121212 dark.
APP_EXPORT QColor muhurtaPageBackground();
// The highlight of a chosen month: FFFFA941.
APP_EXPORT QColor muhurtaHighlight();
// The accent of the selected event chip, the ground of its white text:
// the brand as a fill.
APP_EXPORT QColor muhurtaAccent();

APP_EXPORT QString qtext(std::string_view utf8);

// --- texts in the widget's language ---

// A key or an English text; "{name}" placeholders filled with the values.
APP_EXPORT QString shownText(std::string_view keyOrText, const QWidget* context,
                             const std::vector<std::pair<std::string, std::string>>& values = {});
// A value made of panchang names ("Shukla Panchami", "Taurus"), piece by piece.
APP_EXPORT QString shownName(const std::string& text, const QWidget* context);
// An auspicious day's subtitle: as a whole when the translation knows it,
// else each part between " — " on its own, a lunar date ("Bhadrapada Shukla
// Chaturthi") with the month taken as a month, not as a nakshatra.
APP_EXPORT QString shownSubtitle(const std::string& text, const QWidget* context);

enum class MuhurtaDateStyle { monthYearLong, monthYearShort, dayCard, detail };
// The dates of the muhurta screens with the month and weekday names of the
// widget's language and western digits (the times beside them have them too).
APP_EXPORT QString shownDate(const DateTime& date, MuhurtaDateStyle style, const QWidget* context);

// A label in a style; `wrap` lets it break lines.
APP_EXPORT QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent,
                               bool wrap = false);
// A label on one line, cut with an ellipsis to the width it gets.
class APP_EXPORT ElidedLabel : public QLabel {
 public:
  ElidedLabel(const QString& text, const styles::TextStyle& style, QWidget* parent);
  const QString& fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString full_;
};

// Wide letter spacing (captions, "TODAY", month headers).
APP_EXPORT void setLetterSpacing(QLabel* label, double pixels);

// A rounded box: fill, optional border, radius; tappable when given an action
// (then it shows a pointing hand and runs the action on a click inside it).
class APP_EXPORT RoundedBox : public QWidget {
 public:
  explicit RoundedBox(QWidget* parent = nullptr);

  void setFill(const QColor& fill);
  void setBorder(const QColor& border, double width = 1.0);
  void setRadius(double radius);
  void setOnTap(std::function<void()> onTap);
  bool isTappable() const { return static_cast<bool>(onTap_); }
  // Runs the tap action as a click would.
  void tap();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QColor fill_;
  QColor border_;
  double borderWidth_ = 0;
  double radius_ = 12;
  bool pressed_ = false;
  std::function<void()> onTap_;
};

using ProgressRing = widgets::ProgressRing;

// The wrapping row of the shared widgets.
using MuhurtaWrapLayout = widgets::WrapLayout;

// The modal bottom sheet of the shared widgets.
using BottomSheetOverlay = widgets::BottomSheetOverlay;

}  // namespace tarvano::muhurta
