/*
 * Shows one card per entry of chart::chartTypes and lets the user choose among them. A tap does
 * not mark a choice as stored: it sends the style to the notifier of chartTypeProvider, and the
 * listener set up in the constructor then runs sync(), which reads the value back and sets the
 * radios. The style string is the one key throughout, serving as asset path, as the card's object
 * name and as the value compared with the stored one.
 */
#include "ui/settings/report_settings_page.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include "chart/chart_settings.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/translate.h"
#include "common_widgets/wrap_layout.h"
#include "extensions/app_assets.h"
#include "providers/chart_type/chart_type_provider.h"
#include "core/state/provider_container.h"
#include "styles/app_text.h"
#include "ui/settings/settings_widgets.h"

namespace tarvano::settings {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString objectNameOf(std::string_view style) { return QString::fromUtf8(style.data(), qsizetype(style.size())); }

// One style: the picture at 300 by 300, a radio and "kundaliChart"; a tap
// anywhere on it chooses the style.
class StyleCard : public QWidget {
 public:
  StyleCard(std::string style, std::function<void(const std::string&)> choose, QWidget* parent)
      : QWidget(parent), style_(std::move(style)), choose_(std::move(choose)) {
    setObjectName(objectNameOf(style_));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(this);
    picture->setFixedSize(300, 300);
    picture->setAlignment(Qt::AlignCenter);
    // An image that cannot be loaded gives a null pixmap. The label then stays empty but keeps its
    // fixed size, so the card can still be tapped.
    const QPixmap image(AppAssets::path(objectNameOf(style_)));
    if (!image.isNull()) picture->setPixmap(image.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(picture);
    radio_ = new QRadioButton(widgets::translated(QStringLiteral("kundaliChart"), this), this);
    // Qt's auto-exclusion works among buttons with the same parent, and each radio sits in a card
    // of its own. Clearing the other radios is therefore left to ReportSettings::sync().
    radio_->setAutoExclusive(false);
    radio_->setFont(styles::AppText::body(this).font());
    column->addWidget(radio_, 0, Qt::AlignHCenter);
    // clicked comes from the user and not from setChecked(), so sync() can set the radios without
    // choosing a style again.
    connect(radio_, &QRadioButton::clicked, this, [this] { choose_(style_); });
  }
  QRadioButton* radio() const { return radio_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release is delivered here even when the pointer has left the card since the press. The
    // rect test lets the user drag off to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) choose_(style_);
  }

 private:
  std::string style_;
  std::function<void(const std::string&)> choose_;
  QRadioButton* radio_ = nullptr;
};

}  // namespace

ReportSettings::ReportSettings(providers::ProviderContainer& container, std::function<void()> onBack, bool mobile,
                               QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(mobile ? QStringLiteral("ReportSettingsMobile") : QStringLiteral("ReportSettings"));
  const QString title = widgets::translated(QStringLiteral("reportSettings"), this);
  QWidget* top = subPageTop(title, onBack, mobile, this);
  QVBoxLayout* column = scrollingColumn(this, top);
  if (mobile) column->setContentsMargins(40, 40, 40, 40);
  cards_ = new QWidget;
  cards_->setObjectName(QStringLiteral("chartStyleCards"));
  auto* wrap = new widgets::WrapLayout(40, 40, cards_);
  providers::ProviderContainer* c = &container_;
  const auto choose = [c](const std::string& style) {
    c->notifier(charts::chartTypeProvider).updateChartType(style);
  };
  for (const std::string_view style : chart::chartTypes) wrap->addWidget(new StyleCard(std::string(style), choose, cards_));
  column->addWidget(cards_);
  column->addStretch(1);
  // Sets the state for the value as it stands now; the listener below handles later changes.
  sync();
  container_.listen(charts::chartTypeProvider, this, [this](const providers::AsyncValue<std::string>&) { sync(); });
}

// The search goes by object name, so a style without a card gives null, which radio() passes on.
QWidget* ReportSettings::card(const std::string& style) const { return cards_->findChild<QWidget*>(objectNameOf(style)); }

QRadioButton* ReportSettings::radio(const std::string& style) const {
  QWidget* c = card(style);
  return c ? c->findChild<QRadioButton*>() : nullptr;
}

void ReportSettings::sync() {
  const providers::AsyncValue<std::string>& value = container_.read(charts::chartTypeProvider);
  // Only a stored value is shown: loading (also while a choice is being
  // stored) and failure leave the area empty.
  const std::string* stored = value.isLoading() || value.isError() ? nullptr : value.valueOrNull();
  // Hiding the container hides the cards with it. The radios keep their old marks until a stored
  // value arrives and the loop below sets them anew.
  cards_->setVisible(stored != nullptr);
  if (!stored) return;
  for (const std::string_view style : chart::chartTypes) {
    // Each radio is set, not just the matching one, which also clears the previous choice. A
    // stored value equal to no style leaves them all unchecked.
    if (QRadioButton* r = radio(std::string(style))) r->setChecked(*stored == style);
  }
}

}  // namespace tarvano::settings
