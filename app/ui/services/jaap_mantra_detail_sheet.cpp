/*
 * Opens a bottom sheet that describes one mantra and can start the counter with it. The sheet's
 * content is assembled once, from top to bottom, in a scrolling body: titles, the mantra with its
 * chips and copy pill, the begin button, meaning and benefit, then the optional verse and tags,
 * and the chanting steps. The helpers each build one styled piece and return it for the caller to
 * place. Beginning closes the sheet and hands over a CounterStart whose goal goalMalasForCount()
 * derives from the mantra's bead count.
 */
#include "ui/services/jaap_mantra_detail_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "common_widgets/accessibility.h"
#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "common_widgets/wrap_layout.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/services/services_widgets.h"

namespace tarvano::services {

using styles::AppColors;
using styles::AppText;

namespace {

// Goes by the view's length, so the characters need no terminating zero, and reads them as UTF-8.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// An icon and a text in a rounded outlined pill.
QWidget* metaChip(widgets::IconPainter icon, const QString& text, const QString& objectName, QWidget* context,
                  QWidget* parent) {
  auto* chip = new QWidget(parent);
  chip->setObjectName(objectName);
  chip->setAttribute(Qt::WA_StyledBackground);
  // The object name is also the selector, so the outline applies to the chip and not to the icon
  // and text within it. The name must therefore be usable as a style sheet id.
  chip->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 13px; background: %3; }")
                          .arg(objectName, alpha(AppColors::brand(), 0.25).name(QColor::HexArgb),
                               AppColors::surface().name()));
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(10, 5, 10, 5);
  row->setSpacing(5);
  row->addWidget(iconWidget(std::move(icon), AppColors::brand(), 12, chip));
  row->addWidget(styledLabel(text, AppText::chip(context), objectName + "Text", chip, false));
  return chip;
}

// The copy pill: the copied state lasts until the earliest pending
// two-second delay ends.
class CopyButton : public QAbstractButton {
 public:
  CopyButton(QString text, QWidget* parent) : QAbstractButton(parent), text_(std::move(text)) {
    setObjectName("copyButton");
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { copy(); });
    showState();
  }
  bool copied() const { return copied_; }
  QString label() const { return txt(copied_ ? "know_your_mantra_copied" : "know_your_mantra_copy", this); }
  // Takes the wider of the two labels, so the pill keeps its width when the text changes to the
  // copied state and back. If the wider one measures 60, the pill is 100 wide; the text starts at
  // 28, after the icon, and has 68 to draw in.
  QSize sizeHint() const override {
    const QFontMetrics m(AppText::chip(this).font());
    const int w = std::max(m.horizontalAdvance(txt("know_your_mantra_copy", this)),
                           m.horizontalAdvance(txt("know_your_mantra_copied", this)));
    return QSize(w + 40, m.height() + 12);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = AppColors::brand();
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(brand, copied_ ? 0.16 : 0.08));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
    const QRectF icon(10, (height() - 12) / 2.0, 12, 12);
    if (copied_) {
      widgets::lineIcons::check(p, icon, brand);
    } else {
      widgets::lineIcons::copy(p, icon, brand);
    }
    p.setFont(AppText::chip(this).font());
    p.setPen(brand);
    p.drawText(QRectF(28, 0, width() - 32, height()), Qt::AlignVCenter | Qt::AlignLeft, label());
  }

 private:
  void copy() {
    QApplication::clipboard()->setText(text_);
    copied_ = true;
    showState();
    // Delays are not restarted by another press: with presses at 0 and 1.5 s, the first delay ends
    // the copied state at 2 s, half a second after the second press. Passing this as the context
    // drops the call if the button is destroyed first.
    QTimer::singleShot(2000, this, [this] {
      copied_ = false;
      showState();
    });
  }
  // The pill paints its label itself; its text is what a reader reads.
  void showState() {
    widgets::setDrawnText(this, label());
    update();
  }
  QString text_;
  bool copied_ = false;
};

// Texts and fonts are looked up through context, while parent owns the widgets; the objectName
// also gives the label and the text their own names by suffix.
QWidget* labelledBlock(const char* labelKey, const QString& text, const QString& objectName, QWidget* context,
                       QWidget* parent) {
  auto* block = new QWidget(parent);
  block->setObjectName(objectName);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  QLabel* label = styledLabel(txt(labelKey, context).toUpper(), AppText::badge(context, AppColors::brand()),
                              objectName + "Label", block, false);
  label->setFont(spacedFont(AppText::badge(context, AppColors::brand()), 1.4, context));
  column->addWidget(label);
  column->addWidget(styledLabel(text, AppText::bodySmall(context), objectName + "Text", block));
  return block;
}

// Returns the box and, through column, the layout already installed on it, so the caller adds rows
// to that layout and must not set another. Margins and spacing are defaults that the caller may
// change afterwards.
QWidget* tintedBox(const QString& objectName, QWidget* parent, QVBoxLayout** column) {
  auto* box = new QWidget(parent);
  box->setObjectName(objectName);
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 16px; }")
                         .arg(objectName, alpha(AppColors::brand(), 0.05).name(QColor::HexArgb)));
  *column = new QVBoxLayout(box);
  (*column)->setContentsMargins(16, 14, 16, 14);
  (*column)->setSpacing(8);
  return box;
}

}  // namespace

// Rounds beads to the nearest whole mala, with 54, half of 108, rounding up: 161 gives 1, 162
// gives 2, and 1080 gives 10. Small counts such as 11 come out as 0 and are raised to 1, as are
// zero and negative ones. Widening before the addition keeps the largest int from overflowing.
std::int64_t goalMalasForCount(int count) {
  const std::int64_t malas = (std::int64_t(count) + 54) / 108;
  return malas < 1 ? 1 : malas;
}

// The mantra is read during this call alone: the texts are turned into QStrings here and the
// button keeps its own copy of what it needs, so the reference need not outlive the call. The
// sheet is returned already shown.
widgets::BottomSheetOverlay* showJaapMantraDetailSheet(QWidget* context, const jaap::JaapMantra& mantra,
                                                       utils::MantraScript script,
                                                       std::function<void(const CounterStart&)> onBegin,
                                                       std::function<void()> onClosed) {
  widgets::BottomSheetOverlay::Extent extent;
  extent.initial = 0.85;
  extent.minFraction = 0.55;
  extent.maxFraction = 0.95;
  extent.scrimAlpha = 89;
  extent.closeOnDragDown = true;
  // Attached to the whole window rather than to context, which may be a small widget within it.
  auto* sheet = new widgets::BottomSheetOverlay(context->window(), extent, std::move(onClosed));
  sheet->setObjectName("jaapMantraDetailSheet");
  sheet->setPanelColor(AppColors::surface());
  // Taken once in the chosen script and used three times, so the text shown, the text copied and
  // the text the counter displays are the same.
  const QString text = qs(mantra.textIn(script));
  const QString name = txt(qs(mantra.nameKey), context);
  const QString deity = txt(qs(mantra.deityKey), context);
  // Titled by the mantra's name, not by the deity above it.
  sheet->setAccessibleName(name);

  QWidget* body = nullptr;
  QScrollArea* scroll = widgets::BottomSheetOverlay::scrollingBody(&body);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(22, 6, 22, 28);
  column->setSpacing(0);

  QLabel* deityLabel = styledLabel(deity.toUpper(), AppText::badge(context, AppColors::brand()), "sheetDeity", body);
  deityLabel->setFont(spacedFont(AppText::badge(context, AppColors::brand()), 2, context));
  column->addWidget(deityLabel);
  column->addSpacing(6);
  column->addWidget(styledLabel(name, AppText::display(context, 22, 400, {}), "sheetName", body));
  column->addSpacing(16);

  QVBoxLayout* mantraColumn = nullptr;
  QWidget* mantraBox = tintedBox("sheetMantraBox", body, &mantraColumn);
  mantraColumn->setSpacing(12);
  QLabel* textLabel = styledLabel(text, AppText::heading(context), "sheetMantraText", mantraBox);
  textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  mantraColumn->addWidget(textLabel);
  auto* chipsHost = new QWidget(mantraBox);
  auto* chips = new widgets::WrapLayout(8, 8, chipsHost);
  chips->addWidget(metaChip(widgets::lineIcons::repeat,
                            txt("know_your_mantra_count", context, {{"count", QString::number(mantra.count)}}),
                            "countChip", context, chipsHost));
  chips->addWidget(metaChip(widgets::lineIcons::calendar, txt(qs(mantra.dayKey), context), "dayChip", context, chipsHost));
  chips->addWidget(metaChip(widgets::lineIcons::clock, txt(qs(mantra.timeKey), context), "timeChip", context, chipsHost));
  chips->addWidget(new CopyButton(text, chipsHost));
  mantraColumn->addWidget(chipsHost);
  column->addWidget(mantraBox);
  column->addSpacing(16);

  QPointer<widgets::BottomSheetOverlay> guard(sheet);
  const CounterStart start{name, deity, text, goalMalasForCount(mantra.count)};
  // Everything the click needs is captured by value, with the sheet behind a QPointer. A click
  // that arrives when the sheet is gone or already closed is dropped, so onBegin does not run
  // twice. The sheet is closed before onBegin is called, and an empty onBegin just closes it.
  auto* begin = new widgets::CommonButton(txt("jaap_counter_begin", context), [guard, start, onBegin] {
    if (!guard || guard->isClosed()) return;
    guard->close();
    if (onBegin) onBegin(start);
  }, body);
  begin->setObjectName("beginChantingButton");
  begin->setBackgroundColor(AppColors::brand());
  column->addWidget(begin);
  column->addSpacing(20);

  column->addWidget(labelledBlock("know_your_mantra_meaning", txt(qs(mantra.meaningKey), context), "meaningBlock",
                                  context, body));
  column->addSpacing(16);
  column->addWidget(labelledBlock("know_your_mantra_benefit", txt(qs(mantra.benefitKey), context), "benefitBlock",
                                  context, body));
  const QString stotra = qs(mantra.stotraIn(script));
  // Without a verse in this script the block is left out together with the space above it, so no
  // gap or lone heading remains.
  if (!stotra.isEmpty()) {
    column->addSpacing(16);
    QVBoxLayout* stotraColumn = nullptr;
    QWidget* box = tintedBox("stotraBlock", body, &stotraColumn);
    stotraColumn->addWidget(styledLabel(txt("know_your_mantra_stotra", context).toUpper(),
                                        AppText::badge(context, AppColors::brand()), "stotraLabel", box));
    QLabel* stotraText = styledLabel(stotra, AppText::bodySmall(context), "stotraText", box);
    // Starts from the font the label already has and changes the slant alone, which keeps the size
    // and family that styledLabel() gave it.
    QFont italic = stotraText->font();
    italic.setItalic(true);
    stotraText->setFont(italic);
    stotraColumn->addWidget(stotraText);
    column->addWidget(box);
  }
  // The host is created just when there are tags, for the same reason as the verse above: an empty
  // row would still add its spacing.
  if (!mantra.tags().empty()) {
    column->addSpacing(16);
    auto* tagsHost = new QWidget(body);
    tagsHost->setObjectName("sheetTags");
    auto* tags = new widgets::WrapLayout(8, 8, tagsHost);
    for (const jaap::JaapTag tag : mantra.tags()) {
      auto* pill = styledLabel(txt(QString::fromStdString(jaap::labelKey(tag)), context),
                               AppText::chip(context, AppColors::brand()), "sheetTag", tagsHost, false);
      // The pills share one object name, so each can carry the same rule in its own style sheet.
      pill->setStyleSheet(QStringLiteral("#sheetTag { background: %1; border-radius: 11px; padding: 3px 10px; }")
                              .arg(alpha(AppColors::brand(), 0.08).name(QColor::HexArgb)));
      tags->addWidget(pill);
    }
    column->addWidget(tagsHost);
  }
  column->addSpacing(18);
  QVBoxLayout* howColumn = nullptr;
  QWidget* how = tintedBox("howToChant", body, &howColumn);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  head->addWidget(iconWidget(widgets::lineIcons::meditation, AppColors::brand(), 18, how));
  QLabel* howLabel = styledLabel(txt("know_your_mantra_how_to_chant", context).toUpper(),
                                 AppText::badge(context, AppColors::brand()), "howToChantLabel", how, false);
  howLabel->setFont(spacedFont(AppText::badge(context, AppColors::brand()), 1.6, context));
  head->addWidget(howLabel, 1);
  howColumn->addLayout(head);
  // The steps are translation keys, listed in the order they are read; a further step needs a key
  // added here and a text for it.
  for (const char* step : {"know_your_mantra_chant_step_1", "know_your_mantra_chant_step_2",
                           "know_your_mantra_chant_step_3", "know_your_mantra_chant_step_4"}) {
    howColumn->addWidget(styledLabel(QStringLiteral("•  ") + txt(step, context), AppText::bodySmall(context),
                                     "chantStep", how));
  }
  column->addWidget(how);
  column->addStretch(1);

  // The body is complete by now. The same scroll area goes to both calls: first as the sheet's
  // content, then as the scroller it follows.
  sheet->setContent(scroll);
  sheet->followScroll(scroll);
  sheet->show();
  return sheet;
}

}  // namespace tarvano::services
