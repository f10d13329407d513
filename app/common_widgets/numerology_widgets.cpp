#include "common_widgets/numerology_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/line_icons.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "common_widgets/wrap_layout.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "utils/chaldean_numerology.h"

namespace tarvano::widgets {

using styles::AppColors;
using styles::AppText;

namespace {

QColor withAlpha(QColor c, double a) {
  c.setAlphaF(float(a));
  return c;
}

QString txt(const std::string& key, const QWidget* context) {
  return translated(QString::fromStdString(key), context);
}

bool contains(const std::vector<int>& list, int n) { return std::find(list.begin(), list.end(), n) != list.end(); }

// A box filled with a colour and rounded corners, for the blocks.
void fill(QWidget* w, const QColor& colour, int radius) {
  w->setAttribute(Qt::WA_StyledBackground);
  w->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                       .arg(w->objectName(), colour.name(QColor::HexArgb))
                       .arg(radius));
}

class InfoMark : public QWidget {
 public:
  explicit InfoMark(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    lineIcons::info(p, QRectF(rect()), AppColors::textMuted());
  }
};

class NumberDisk : public QWidget {
 public:
  NumberDisk(int number, QColor colour, int size, QWidget* parent)
      : QWidget(parent), number_(number), colour_(std::move(colour)) {
    setObjectName("numberDisk");
    setProperty("number", number);
    setFixedSize(size, size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawEllipse(rect());
    p.setFont(AppText::display(this, int(std::round(width() * 0.46)), 400, Qt::white).font());
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
  }

 private:
  int number_;
  QColor colour_;
};

QWidget* chips(const std::vector<int>& numbers, const NumerologyTone& tone, const std::vector<int>& own, QWidget* parent) {
  auto* host = new QWidget(parent);
  host->setObjectName("numberChips");
  auto* wrap = new WrapLayout(6, 6, host);
  for (const int n : numbers) wrap->addWidget(new NumberChip(n, tone, contains(own, n), 24, host));
  return host;
}

}  // namespace

namespace {

// The colour on its own faint tint, its text moved where it would not read
// on that tint over a card.
NumerologyTone tone(const QColor& colour, double tint) {
  const QColor background = withAlpha(colour, tint);
  return {AppColors::readableOn(colour, AppColors::over(background, AppColors::card())), background};
}

}  // namespace

NumerologyTone NumerologyTone::lucky() { return tone(AppColors::successGreen(), 0.1); }
NumerologyTone NumerologyTone::neutral() { return tone(AppColors::textMuted(), 0.1); }
NumerologyTone NumerologyTone::unlucky() { return tone(AppColors::brandStrong(), 0.08); }

void syncNumerologyPalette(const QWidget*) {
  const bool dark = styles::Styles::current().colorScheme.surface.lightness() < 128;
  AppColors::setBrightness(dark ? styles::Brightness::dark : styles::Brightness::light);
}

const char* NumerologyHarmonyBox::verdictKey(const utils::NumerologyReading& reading) {
  if (reading.isConflicted()) return "my_number_harmony_conflict";
  if (reading.isHarmonious()) return "my_number_harmony_aligned";
  return "my_number_harmony_mixed";
}

NumerologyHarmonyBox::NumerologyHarmonyBox(const utils::NumerologyReading& reading, QWidget* parent)
    : QWidget(parent) {
  setObjectName("numerologyHarmony");
  setProperty("verdict", QString::fromUtf8(verdictKey(reading)));
  fill(this, reading.isConflicted() ? NumerologyTone::unlucky().background : NumerologyTone::lucky().background, 12);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(styledLabel(translated(QString::fromUtf8(verdictKey(reading)), this), AppText::bodySmall(this),
                          "numerologyHarmonyText", this));
}

NumerologyFactRow::NumerologyFactRow(const QString& labelText, const QString& value, QWidget* parent) : QWidget(parent) {
  setObjectName("numerologyFactRow");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 5, 0, 5);
  row->setSpacing(8);
  QLabel* l = styledLabel(labelText, AppText::caption(this, styles::AppTextTone::muted), "numerologyFactLabel", this);
  l->setFixedWidth(130);
  row->addWidget(l, 0, Qt::AlignTop);
  row->addWidget(styledLabel(value, AppText::chip(this), "numerologyFactValue", this), 1, Qt::AlignTop);
}

NumerologyNote::NumerologyNote(const QString& text, QWidget* parent) : QWidget(parent) {
  setObjectName("numerologyNote");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(new InfoMark(this), 0, Qt::AlignTop);
  row->addWidget(styledLabel(text, AppText::footnote(this), "numerologyNoteText", this), 1, Qt::AlignTop);
}

NumberChip::NumberChip(int number, NumerologyTone tone, bool own, int size, QWidget* parent)
    : QWidget(parent), number_(number), tone_(std::move(tone)), own_(own) {
  setObjectName("numberChip");
  setProperty("number", number);
  setProperty("own", own);
  setFixedSize(size, size);
}

void NumberChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = own_ ? 1.6 : 1.0;
  p.setPen(QPen(own_ ? tone_.foreground : withAlpha(tone_.foreground, 0.35), w));
  p.setBrush(tone_.background);
  p.drawEllipse(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2));
  QFont f = AppText::chip(this).font();
  f.setPixelSize(std::max(1, int(std::round(width() * 0.46))));
  f.setWeight(own_ ? QFont::Bold : QFont::DemiBold);
  p.setFont(f);
  p.setPen(tone_.foreground);
  p.drawText(rect(), Qt::AlignCenter, QString::number(number_));
}

int NumberSetRow::labelWidthFor(const QStringList& labels, const QWidget* context) {
  return std::max(84, longestWordWidth(labels, AppText::footnoteStrong(context).font()));
}

NumberSetRow::NumberSetRow(const QString& labelText, const std::vector<int>& numbers, NumerologyTone tone,
                           const std::vector<int>& ownNumbers, int labelWidth, QWidget* parent)
    : QWidget(parent) {
  setObjectName("numberSetRow");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (numbers.empty()) {
    setFixedHeight(0);
    return;
  }
  QLabel* l = styledLabel(labelText, AppText::footnoteStrong(this), "numberSetRowLabel", this);
  l->setFixedWidth(labelWidth);
  row->addWidget(l, 0, Qt::AlignVCenter);
  row->addWidget(chips(numbers, tone, ownNumbers, this), 1);
}

NumberSetBlock::NumberSetBlock(const QString& labelText, const std::vector<int>& numbers, NumerologyTone tone,
                               const QString& note, const std::vector<int>& ownNumbers, const QString& warning,
                               QWidget* parent)
    : QWidget(parent) {
  setObjectName("numberSetBlock");
  fill(this, tone.background, 14);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(10);
  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  QLabel* l = styledLabel(labelText.toUpper(), AppText::badge(this, tone.foreground), "numberSetBlockLabel", this, false);
  l->setFont(spacedFont(AppText::badge(this, tone.foreground), 1.2, this));
  top->addWidget(l, 0, Qt::AlignVCenter);
  top->addWidget(chips(numbers, tone, ownNumbers, this), 1);
  column->addLayout(top);
  column->addWidget(styledLabel(note, AppText::bodySmall(this), "numberSetBlockNote", this));
  if (!warning.isEmpty()) {
    auto* box = new QWidget(this);
    box->setObjectName("numberSetWarning");
    fill(box, withAlpha(AppColors::surface(), 0.6), 10);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(10, 10, 10, 10);
    inner->addWidget(styledLabel(warning, AppText::caption(this), "numberSetWarningText", box));
    column->addWidget(box);
  }
}

NumberSetBlocks::NumberSetBlocks(const utils::NumerologyReading& reading, QWidget* parent) : QWidget(parent) {
  setObjectName("numberSetBlocks");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  const utils::NumberProfile& p = reading.moolankProfile;
  const std::vector<int> own = reading.ownNumbers();
  column->addWidget(new NumberSetBlock(txt("my_number_lucky", this), p.friendly, NumerologyTone::lucky(),
                                       txt(p.luckyBenefitKey, this), own, {}, this));
  column->addWidget(new NumberSetBlock(txt("my_number_neutral", this), p.neutral, NumerologyTone::neutral(),
                                       txt(p.neutralNoteKey, this), own, {}, this));
  QString warning;
  if (reading.destinyIsInUnlucky()) {
    warning = txt("my_number_destiny_in_avoid", this).replace(QStringLiteral("{number}"), QString::number(reading.bhagyank));
  }
  column->addWidget(new NumberSetBlock(txt("my_number_unlucky", this), p.unlucky, NumerologyTone::unlucky(),
                                       txt(p.unluckyCautionKey, this), own, warning, this));
}

NumberHeader::NumberHeader(int number, const QString& labelText, const utils::NumberProfile& profile,
                           std::optional<QColor> colour, int size, QWidget* parent)
    : QWidget(parent) {
  setObjectName("numberHeader");
  const QColor c = colour.value_or(AppColors::brand());
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(14);
  row->addWidget(new NumberDisk(number, c, size, this), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  QLabel* l = styledLabel(labelText.toUpper(), AppText::badge(this, c), "numberHeaderLabel", this, false);
  l->setFont(spacedFont(AppText::badge(this, c), 1.4, this));
  texts->addWidget(l);
  texts->addWidget(styledLabel(txt(profile.titleKey, this) + QStringLiteral(" · ") + txt(profile.grahaKey, this) +
                             QStringLiteral(" (") + txt(profile.sanskritKey, this) + QStringLiteral(")"),
                         AppText::label(this), "numberHeaderLine", this));
  row->addLayout(texts, 1);
}

}  // namespace tarvano::widgets
