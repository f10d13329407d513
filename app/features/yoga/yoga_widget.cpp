#include "features/yoga/yoga_widget.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayoutItem>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include <vector>

#include "common_widgets/measured_label.h"
#include "common_widgets/outlined_box.h"
#include "common_widgets/section_layouts.h"
#include "features/kundali_details/later_steps.h"
#include "features/yoga/presentation/yoga_presentation.h"
#include "features/yoga/services/yoga_engine.h"
#include "localization/translations_manager.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"

namespace tarvano::yoga {

namespace {

using styles::AppColors;
using styles::AppText;
using styles::TextStyle;

QLabel* textLabel(const std::string& text, const TextStyle& style, const char* name, QWidget* parent) {
  auto* label = new widgets::MeasuredLabel(QString::fromStdString(text), parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setFont(style.font());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  label->setPalette(palette);
  return label;
}

QFrame* box(const char* name, const QColor& fill, const QColor& border, QWidget* parent) {
  auto* frame = new widgets::OutlinedBox(fill, border, 10, parent);
  frame->setObjectName(name);
  return frame;
}

// A titled block: a small badge-style title in the accent red, then its lines.
QWidget* block(const std::string& title, const std::vector<std::string>& lines, bool emphasised, QWidget* parent) {
  QWidget* frame = emphasised ? box("yogaEmphasisedBlock", AppColors::panel(), AppColors::cardBorder(), parent)
                              : new QWidget(parent);
  if (!emphasised) frame->setObjectName("yogaBlock");
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(emphasised ? 12 : 0, emphasised ? 10 : 0, emphasised ? 12 : 0, emphasised ? 10 : 0);
  layout->setSpacing(6);
  layout->addWidget(textLabel(title, AppText::badge(frame, AppColors::brandStrong()), "yogaBlockTitle", frame));
  for (const std::string& line : lines) {
    TextStyle style = AppText::bodySmall(frame);
    if (emphasised) style = style.withWeight(500);
    layout->addWidget(textLabel(line, style, "yogaBlockLine", frame));
  }
  return frame;
}

QLabel* chips(const std::vector<std::string>& categories, QWidget* parent) {
  QStringList parts;
  const QString fill = AppColors::panel().name();
  for (const std::string& category : categories) {
    parts << QStringLiteral("<span style=\"background-color:%1;\">&nbsp;%2&nbsp;</span>")
                 .arg(fill, QString::fromStdString(category).toHtmlEscaped());
  }
  auto* label = new widgets::MeasuredLabel(parts.join(QStringLiteral(" ")), parent);
  label->setObjectName("yogaCategories");
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setFont(AppText::chip(parent).font());
  return label;
}

QWidget* card(const YogaCardText& text, const YogaCardLabels& labels, bool challenging, QWidget* parent) {
  QFrame* frame = box("yogaCard", AppColors::card(), AppColors::cardBorder(), parent);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(10);
  const QColor nameColor = challenging ? AppColors::greyMedium() : AppColors::brand();
  layout->addWidget(textLabel(text.name, AppText::subheading(frame).withColor(nameColor), "yogaCardName", frame));
  if (!text.hindiName.empty()) {
    layout->addWidget(textLabel(text.hindiName, AppText::bodySmall(frame), "yogaCardHindiName", frame));
  }
  layout->addWidget(chips(text.categories, frame));
  layout->addWidget(block(labels.whyForms, text.reasons, true, frame));
  if (!text.modifiers.empty()) layout->addWidget(block(labels.modified, text.modifiers, false, frame));
  layout->addWidget(new widgets::SectionColumnPair(block(labels.about, {text.explanation}, false, frame),
                                                   block(labels.prediction, {text.prediction}, false, frame), frame));
  layout->addWidget(new widgets::SectionColumnPair(block(labels.potential, {text.potential}, false, frame),
                                                   block(labels.watchFor, {text.caution}, false, frame), frame));
  return frame;
}

// Where the built widgets go: straight into their column while the first
// screen is built; after it, held back and measured one by one, at the
// width their column gives them, in the slice that built them, then put
// into their columns together by the last step. Added one slice at a time,
// every slice would lay out the whole section again, and the texts of the
// cards it added all in that one turn, several times as long as the slice.
class Placement {
 public:
  void holdFromNowOn() { holding_ = true; }

  void add(QVBoxLayout* column, QWidget* widget) {
    if (!holding_) {
      column->addWidget(widget);
      return;
    }
    measure(widget, column);
    held_.emplace_back(column, widget);
  }

  // Puts the held widgets in, in the order they were built.
  void release() {
    for (const auto& [column, widget] : held_) column->addWidget(widget);
    held_.clear();
  }

 private:
  static void measure(QWidget* widget, const QVBoxLayout* column) {
    const QWidget* holder = column->parentWidget();
    if (!holder || !holder->isVisible()) return;
    const QMargins margins = column->contentsMargins();
    const int width = holder->contentsRect().width() - margins.left() - margins.right();
    if (width <= 0) return;
    widget->ensurePolished();
    // Sized as the column will size it, so that showing it lays it out at
    // that width and not first at a hidden widget's default one.
    widget->resize(width, widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height());
  }

  bool holding_ = false;
  std::vector<std::pair<QVBoxLayout*, QWidget*>> held_;
};

}  // namespace

YogaWidget::YogaWidget(models::KundaliModelPtr chart, QWidget* parent) : QWidget(parent), chart_(std::move(chart)) {
  setObjectName("yogaWidget");
  new QVBoxLayout(this);
  build();
}

void YogaWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LocaleChange) build();
}

bool YogaWidget::isComplete() const { return !later_ || later_->isComplete(); }

void YogaWidget::build() {
  // Slices still queued for the content this build replaces stop at once.
  delete later_;
  // The first screen holds the first cards only.
  later_ = new kundali_details::LaterSteps(this, kundali_details::LaterSteps::Start::afterFirstPaint);
  // The steps to build the content, each adding one card (or a section or
  // group without cards), then one that puts in what was held back and the
  // disclaimer, run in order.
  std::vector<std::function<void()>> steps;
  const auto placement = std::make_shared<Placement>();
  auto* root = static_cast<QVBoxLayout*>(layout());
  while (QLayoutItem* item = root->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(12);

  const std::string language = styles::AppFonts::languageOf(this);
  const auto& translations = localization::TranslationsManager::shared();
  const utils::TranslateFn translate = [&](const std::string& key) {
    return translations.getTranslation(key, language);
  };
  const YogaReport report = chart_ ? detectYogas(*chart_) : YogaReport{};
  const YogaSectionsContent content = buildYogaSectionsContent(report, translate, translate);

  root->addWidget(textLabel(content.title, AppText::title(this, AppColors::brand()), "yogaTitle", this));
  root->addWidget(textLabel(content.subtitle, AppText::bodySmall(this), "yogaSubtitle", this));
  if (!content.sections.empty()) {
    QFrame* frame = box("yogaFrame", AppColors::surface(), AppColors::cardBorder(), this);
    auto* sections = new QVBoxLayout(frame);
    sections->setContentsMargins(16, 16, 16, 16);
    sections->setSpacing(16);
    // Each section's heading and note come with its first card; every
    // card is one step.
    for (const YogaSectionContent& section : content.sections) {
      bool sectionShown = false;
      const bool challenging = section.section == YogaSection::challenging;
      const auto showSection = [frame, sections, placement, title = section.heading, text = section.note] {
        QLabel* heading = textLabel(title, AppText::heading(frame), "yogaSectionHeading", frame);
        heading->setAlignment(Qt::AlignHCenter);
        placement->add(sections, heading);
        if (!text.empty()) {
          QFrame* note = box("yogaSectionNote", AppColors::panel(), AppColors::cardBorder(), frame);
          auto* noteLayout = new QVBoxLayout(note);
          noteLayout->setContentsMargins(12, 10, 12, 10);
          noteLayout->addWidget(textLabel(text, AppText::bodySmall(note), "yogaSectionNoteText", note));
          placement->add(sections, note);
        }
      };
      for (const YogaGroupContent& group : section.groups) {
        const auto showGroup = [frame, sections, placement, title = group.heading, count = group.countLine] {
          if (title.empty()) return;
          placement->add(sections, textLabel(title, AppText::subheading(frame), "yogaGroupHeading", frame));
          placement->add(sections, textLabel(count, AppText::caption(frame), "yogaGroupCount", frame));
        };
        bool groupShown = false;
        for (const YogaCardText& text : group.cards) {
          steps.push_back([=, labels = content.labels] {
            if (!sectionShown) showSection();
            if (!groupShown) showGroup();
            placement->add(sections, card(text, labels, challenging, frame));
          });
          sectionShown = true;
          groupShown = true;
        }
        if (!groupShown) steps.push_back(showGroup);
      }
      if (!sectionShown) steps.push_back(showSection);
    }
    root->addWidget(frame);
  }
  // The held widgets go in before the disclaimer below them.
  steps.push_back([this, placement, text = content.disclaimer] {
    placement->release();
    if (text.empty()) return;
    static_cast<QVBoxLayout*>(layout())->addWidget(
        textLabel(text, AppText::micro(this, AppColors::textMuted()), "yogaDisclaimer", this));
  });
  // What the first screen shows is built at once; the cards below it follow
  // in short slices, so a switch to the section does not lay out every card
  // before anything shows.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i == kFirstSteps) placement->holdFromNowOn();
    if (i < kFirstSteps) {
      steps[i]();
    } else {
      later_->add(std::move(steps[i]));
    }
  }
}

}  // namespace tarvano::yoga
