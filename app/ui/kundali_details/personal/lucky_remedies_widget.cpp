#include "ui/kundali_details/personal/lucky_remedies_widget.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "features/kundali_details/remedies/lucky_remedies.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/kundali_details/personal/section_labels.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"

namespace tarvano::kundali_details {

namespace {

using styles::AppColors;
using styles::AppText;

constexpr int kDesktopWidth = 1300;

QColor tint() {
  QColor c = headingColour();
  c.setAlpha(28);
  return c;
}

// The facts in two centred columns on desktop-width windows, else each
// label with its value centred below it. Both forms are built; the window
// width picks the one shown.
class FactsPanel : public QFrame {
 public:
  FactsPanel(const std::vector<LuckyFact>& facts, QWidget* parent) : QFrame(parent) {
    setObjectName("luckyFacts");
    setStyleSheet(QStringLiteral("QFrame#luckyFacts { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppColors::panel().name(QColor::HexArgb), AppColors::cardBorder().name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);

    twoColumns_ = new QWidget(this);
    twoColumns_->setObjectName("luckyFactsTwoColumns");
    auto* row = new QHBoxLayout(twoColumns_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(60);
    grid->setVerticalSpacing(12);
    for (int i = 0; i < static_cast<int>(facts.size()); ++i) {
      grid->addWidget(styledLabel(qs(facts[i].label), AppText::body(twoColumns_), "luckyFactLabel", twoColumns_), i, 0);
      QLabel* value = styledLabel(qs(facts[i].value), AppText::body(twoColumns_).withWeight(500), "luckyFactValue",
                                  twoColumns_);
      value->setWordWrap(false);
      grid->addWidget(value, i, 1);
    }
    row->addStretch(1);
    row->addLayout(grid);
    row->addStretch(1);
    layout->addWidget(twoColumns_);

    stacked_ = new QWidget(this);
    stacked_->setObjectName("luckyFactsStacked");
    auto* column = new QVBoxLayout(stacked_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    for (std::size_t i = 0; i < facts.size(); ++i) {
      if (i > 0) column->addSpacing(10);
      column->addWidget(styledLabel(qs(facts[i].label), AppText::body(stacked_), "luckyFactLabel", stacked_,
                                    Qt::AlignHCenter));
      column->addWidget(styledLabel(qs(facts[i].value), AppText::body(stacked_).withWeight(500), "luckyFactValue",
                                    stacked_, Qt::AlignHCenter));
    }
    layout->addWidget(stacked_);
    arrange();
  }

  bool isTwoColumns() const { return !twoColumns_->isHidden(); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    arrange();
  }
  void showEvent(QShowEvent* event) override {
    QFrame::showEvent(event);
    arrange();
  }

 private:
  void arrange() {
    const bool wide = window() && window()->width() >= kDesktopWidth;
    twoColumns_->setHidden(!wide);
    stacked_->setHidden(wide);
  }

  QWidget* twoColumns_ = nullptr;
  QWidget* stacked_ = nullptr;
};

QWidget* mantraCard(const MantraCardText& card, QWidget* parent) {
  QFrame* frame = roundedPanel("mantraCard", parent, AppColors::card(), 12);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(16, 14, 16, 16);
  layout->setSpacing(10);

  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  QLabel* pill = styledLabel(qs(card.label), AppText::chip(frame, headingColour()), "mantraCardLabel", frame);
  pill->setWordWrap(false);
  pill->setStyleSheet(QStringLiteral("QLabel#mantraCardLabel { background: %1; border-radius: 11px; padding: 3px 10px; }")
                          .arg(tint().name(QColor::HexArgb)));
  head->addWidget(pill, 0);
  QLabel* signLine = styledLabel(QString(), AppText::bodySmall(frame), "mantraCardSignLine", frame);
  signLine->setWordWrap(false);
  signLine->setProperty("plainText", qs(card.signLine));
  signLine->setToolTip(qs(card.signLine));
  signLine->setMinimumWidth(40);
  signLine->setText(qs(card.signLine));
  signLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  head->addWidget(signLine, 1);
  layout->addLayout(head);

  const auto tinted = [&](const std::string& text, const char* name, double height, bool italic) {
    QFrame* box = roundedPanel("mantraBox", frame, tint(), 8);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(12, 10, 12, 10);
    QLabel* label = styledLabel(qs(text), AppText::body(box).withSize(16).withWeight(italic ? 400 : 600).withHeight(height),
                                name, box);
    QFont font = label->font();
    font.setItalic(italic);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inner->addWidget(label);
    layout->addWidget(box);
  };
  tinted(card.beej, "mantraBeej", 1.5, false);
  if (!card.stotra.empty()) {
    layout->addWidget(styledLabel(qs(card.stotraCaption), AppText::labelSmall(frame), "mantraStotraCaption", frame));
    tinted(card.stotra, "mantraStotra", 1.6, true);
  }
  layout->addWidget(new LabelledBlock(qs(card.meaningTitle), qs(card.meaning), frame));
  layout->addWidget(new LabelledBlock(qs(card.benefitTitle), qs(card.benefit), frame));
  return frame;
}

}  // namespace

YourMantrasInlineBlock::YourMantrasInlineBlock(models::KundaliModelPtr chart, QWidget* parent) : QWidget(parent) {
  setObjectName("yourMantrasInlineBlock");
  const std::vector<MantraCardEntry> entries = chart ? mantraCards(*chart) : std::vector<MantraCardEntry>{};
  cards_ = static_cast<int>(entries.size());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  if (entries.empty()) {
    setFixedHeight(0);
    setVisible(false);
    return;
  }
  const RemedyTranslators tr = translatorsFor(this);
  const utils::MantraScript script = utils::defaultScriptForLocale(languageOf(this));
  layout->addWidget(styledLabel(qs(tr.key("know_your_mantra_title")), AppText::subheading(this, styles::AppTextTone::primary,
                                                                                          headingColour()),
                                "mantraBlockTitle", this, Qt::AlignHCenter));
  for (const MantraCardEntry& entry : entries) layout->addWidget(mantraCard(mantraCardText(entry, script, tr), this));
}

LuckyRemediesWidget::LuckyRemediesWidget(models::KundaliModelPtr chart, QWidget* parent) : QWidget(parent) {
  setObjectName("luckyRemediesWidget");
  const RemedyTranslators tr = translatorsFor(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  layout->addWidget(styledLabel(qs(tr.key("luck")), sectionHeadingStyle(this), "luckyHeading", this));
  layout->addWidget(styledLabel(qs(tr.key("lucky_remedies_intro")), AppText::bodySmall(this, styles::AppTextTone::primary),
                                "luckyIntro", this));
  const std::vector<LuckyFact> facts = chart ? luckyFacts(*chart, tr) : std::vector<LuckyFact>{};
  if (!facts.empty()) layout->addWidget(new FactsPanel(facts, this));
  layout->addWidget(new YourMantrasInlineBlock(chart, this));
  layout->addWidget(styledLabel(qs(tr.key("prediction_disclaimer")), AppText::body(this, headingColour()),
                                "luckyDisclaimer", this));
  layout->addStretch(1);
}

namespace {

const SectionRegistration luckySection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::luckyRemedies,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* { return new LuckyRemediesWidget(in.chart, parent); }};

}  // namespace

}  // namespace tarvano::kundali_details
