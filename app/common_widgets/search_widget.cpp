#include "common_widgets/search_widget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

#include <cmath>

#include "common_widgets/field_frame.h"
#include "common_widgets/svg_icon.h"
#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::widgets {

namespace {

const QString kSearchIcon = QStringLiteral("assets/icons/search.svg");
constexpr int kIconHeight = 20;

}  // namespace

SearchWidget::SearchWidget(std::function<void(const QString&)> onChanged, double widthFraction, QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)), widthFraction_(widthFraction) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  frame_ = new FieldFrame(this);
  outer->addWidget(frame_);

  auto* row = new QHBoxLayout(frame_);
  row->setContentsMargins(20, 12, 0, 12);
  row->setSpacing(0);
  edit_ = new QLineEdit(frame_);
  edit_->setFrame(false);
  edit_->setTextMargins(0, 0, 0, 0);
  edit_->setPlaceholderText(translated(QStringLiteral("Search"), this));
  // Its hint is a name, not a format: a reader hears it as one.
  edit_->setAccessibleName(edit_->placeholderText());
  row->addWidget(edit_, 1);
  // The suffix area: the icon, 20 high, with 10 to its right.
  auto* icon = new SvgIcon(kSearchIcon, svgSizeForHeight(kSearchIcon, kIconHeight), {}, frame_);
  row->addWidget(icon, 0, Qt::AlignVCenter);
  row->addSpacing(10);
  frame_->setEditor(edit_);
  setFocusProxy(edit_);

  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (onChanged_) onChanged_(t);
  });
  applyStyle();
  new WindowSizeWatcher(this, [this] { updateWidth(); });
  updateWidth();
}

QString SearchWidget::text() const { return edit_->text(); }

void SearchWidget::applyStyle() {
  const styles::ColorScheme& scheme = styles::Styles::current().colorScheme;
  const QColor shadow = scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black);
  const FieldFrame::Outline outline{shadow, 0.5, 10};
  // The focus shows as a heavier outline in the brand colour, not by the
  // caret alone.
  const FieldFrame::Outline focused{styles::AppColors::brand(), 2, 10};
  frame_->setOutlines(outline, focused, outline);
  frame_->setFill(scheme.primary);

  const styles::TextStyle text = styles::AppText::label(this).withWeight(400);
  edit_->setFont(text.font());
  QPalette pal = edit_->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, text.color);
  // The hint in the shadow's hue, as dark as it takes to read on the fill.
  pal.setColor(QPalette::PlaceholderText, styles::AppColors::readableOn(shadow, scheme.primary));
  pal.setColor(QPalette::Highlight, styles::Styles::current().selection);
  pal.setColor(QPalette::HighlightedText, text.color);
  edit_->setPalette(pal);
}

void SearchWidget::updateWidth() {
  setFixedWidth(std::max(0, static_cast<int>(std::lround(BuildContextEx::getWidth(this, widthFraction_)))));
}

void SearchWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) applyStyle();
  QWidget::changeEvent(event);
}

}  // namespace tarvano::widgets
