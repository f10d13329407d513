/*
 * Builds a scrolling page of what was found for one day of one event, from the date and sun times
 * down to the notes. The constructor does all the work, in reading order, and takes its data from
 * the page's own day_; nothing here changes the widgets afterwards. The helper functions turn one
 * piece of that day into one widget, which the constructor puts into a single column. Colours and
 * translated texts are read while building, so a change of theme or language needs this code to
 * run again. Last, the constructor queues the hand-off for the rating moment.
 */
#include "ui/muhurta/muhurta_detail_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/translate.h"
#include "features/muhurta/muhurta_presentation.h"
#include "providers/muhurta_providers/muhurta_providers.h"
#include "core/observability/uncaught.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/muhurta_icons.h"
#include "common_widgets/muhurta_widgets.h"
#include "utils/name_translation.h"

namespace tarvano::muhurta {

using styles::AppColors;
using styles::AppText;

namespace {

// The widest the content column gets, in pixels: a viewport of 1200 leaves 170 free on either
// side, while one narrower than 860 is filled.
constexpr int kMaxWidth = 860;

// The caption brings its own space with it: the 12 px top margin adds to the column's spacing of
// 8, so 20 px part it from the block above, while 2 + 8 = 10 px tie it to the block it names.
QLabel* sectionCaption(const QString& text, QWidget* parent) {
  QLabel* caption = styledLabel(text, AppText::labelSmall(parent, AppColors::textSecondary()).withWeight(700), parent);
  caption->setObjectName(QStringLiteral("detailSection"));
  setLetterSpacing(caption, 1.4);
  caption->setContentsMargins(2, 12, 0, 2);
  return caption;
}

// The fixed size policy keeps a pill at the size its icon and text ask for. Without it the pills
// could share out the free width of their row, which the constructor gives to a stretch instead.
QWidget* pill(MuhurtaGlyph glyph, const QString& text, QWidget* parent) {
  auto* box = new RoundedBox(parent);
  box->setObjectName(QStringLiteral("sunPill"));
  box->setFill(AppColors::card());
  box->setBorder(AppColors::cardBorder());
  box->setRadius(18);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(12, 7, 14, 7);
  row->setSpacing(6);
  row->addWidget(new MuhurtaIcon(glyph, 18, muhurtaHighlight(), box));
  QLabel* label = styledLabel(text, AppText::label(box).withWeight(600), box);
  label->setObjectName(QStringLiteral("sunPillText"));
  row->addWidget(label);
  box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return box;
}

// Fills a section whose list is empty, so that no windows or no periods to avoid reads as an
// answer rather than a gap. Auspicious days and notes do without it: with none of them, the
// constructor leaves out caption and section alike.
QWidget* blankBlock(const QString& message, QWidget* parent) {
  auto* box = new RoundedBox(parent);
  box->setObjectName(QStringLiteral("blankBlock"));
  box->setFill(AppColors::surfaceAlt());
  box->setRadius(12);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(16, 14, 16, 14);
  QLabel* label = styledLabel(message, AppText::body(box, AppColors::textSecondary()), box, true);
  label->setObjectName(QStringLiteral("blankBlockText"));
  row->addWidget(label);
  return box;
}

// The category decides the whole look of the row. Foreground and tint are asked for with the same
// dark flag, so they must be changed together, and the foreground colours both the icon and the
// name.
QWidget* auspiciousDayRow(const AuspiciousDay& day, QWidget* parent) {
  const bool dark = AppColors::isDark();
  const QColor fg = argbColor(AuspiciousDayCategoryX::foreground(day.category, dark));
  auto* box = new RoundedBox(parent);
  box->setObjectName(QStringLiteral("auspiciousDayRow"));
  box->setFill(argbColor(AuspiciousDayCategoryX::tintBackground(day.category, dark)));
  box->setRadius(12);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(14, 10, 14, 10);
  row->setSpacing(10);
  // Held at the top so that the icon stays beside the name when a subtitle makes the row taller.
  row->addWidget(new MuhurtaIcon(categoryGlyph(day.category), 22, fg, box), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  QLabel* name = styledLabel(qtext(utils::translateLunarMonth(day.name, widgets::translatorFor(parent))),
                             AppText::label(box, fg).withWeight(700), box);
  name->setObjectName(QStringLiteral("auspiciousDayName"));
  texts->addWidget(name);
  if (!day.subtitle.empty()) {
    // A fixed 54 % black on the tint, in both themes.
    texts->addWidget(styledLabel(shownSubtitle(day.subtitle, parent), AppText::bodySmall(box, styles::AppTextTone::secondary,
                                                                         QColor(0, 0, 0, 138)),
                                 box, true));
  }
  row->addLayout(texts, 1);
  return box;
}

// The two texts arrive in different states: the label is already translated by the caller, while
// the value is passed as stored and goes through shownName here.
QWidget* miniChip(const QString& label, const std::string& value, QWidget* parent) {
  auto* chip = new RoundedBox(parent);
  chip->setObjectName(QStringLiteral("miniChip"));
  chip->setFill(AppColors::surfaceAlt());
  chip->setRadius(8);
  const QString shown = shownName(value, parent);
  // The chip shows its text in two separate labels, so the joined form is kept as a property:
  // label "Moon" and shown value "Aries" give "Moon Aries".
  chip->setProperty("chipText", label + QLatin1Char(' ') + shown);
  auto* row = new QHBoxLayout(chip);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(4);
  row->addWidget(styledLabel(label, AppText::labelSmall(chip, AppColors::textSecondary()), chip));
  row->addWidget(styledLabel(shown, AppText::labelSmall(chip, AppColors::textPrimary()).withWeight(700), chip));
  return chip;
}

QWidget* windowCard(const MuhurtaWindow& w, QWidget* parent) {
  auto* card = new RoundedBox(parent);
  card->setObjectName(QStringLiteral("windowCard"));
  card->setFill(AppColors::card());
  card->setBorder(AppColors::cardBorder());
  card->setRadius(14);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);
  auto* top = new QHBoxLayout();
  QLabel* name = styledLabel(shownText(w.name(), parent), AppText::subheading(card), card);
  name->setObjectName(QStringLiteral("windowName"));
  top->addWidget(name);
  // The stretch takes up the width the name leaves, which keeps the score badge at the right edge
  // whatever the length of the name.
  top->addStretch(1);
  top->addWidget(createScoreBadge(w.score, card));
  column->addLayout(top);
  QLabel* times = styledLabel(qtext(formatClockRange(w.start, w.end, widgets::translatorFor(parent))),
                              AppText::body(card, AppColors::textSecondary()), card);
  times->setObjectName(QStringLiteral("windowTimes"));
  column->addWidget(times);
  auto* chips = new QWidget(card);
  auto* wrap = new MuhurtaWrapLayout(6, 6, chips);
  wrap->addWidget(miniChip(shownText("tithi", parent), w.tithi, chips));
  wrap->addWidget(miniChip(shownText("nakshatra", parent), w.nakshatra, chips));
  wrap->addWidget(miniChip(shownText("moon", parent), w.moonSign, chips));
  wrap->addWidget(miniChip(shownText("muhurta_chip_yoga", parent), w.yoga, chips));
  wrap->addWidget(miniChip(shownText("muhurta_chip_karana", parent), w.karana, chips));
  column->addWidget(chips);
  return card;
}

// The 4 px side margins add to the 12 of the frame the constructor puts the rows in, so the rows
// start 16 px in, level with the contents of a window card.
QWidget* doshaRow(const DoshaPeriod& d, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("doshaRow"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 6, 4, 6);
  row->setSpacing(10);
  auto* dot = new RoundedBox(box);
  // A square of 8 with a radius of 4, half its side, is drawn as a round dot.
  dot->setFixedSize(8, 8);
  dot->setRadius(4);
  dot->setFill(AppColors::textMuted());
  row->addWidget(dot);
  // label(d.kind) is the free function here; a local variable called label, as some of the other
  // helpers have, would hide it.
  QLabel* name = styledLabel(shownText(label(d.kind), parent), AppText::body(box), box);
  name->setObjectName(QStringLiteral("doshaName"));
  row->addWidget(name, 1);
  QLabel* times = styledLabel(qtext(formatClockRange(d.start, d.end, widgets::translatorFor(parent))),
                              AppText::body(box, AppColors::textSecondary()), box);
  times->setObjectName(QStringLiteral("doshaTimes"));
  row->addWidget(times);
  return box;
}

}  // namespace

// The day is moved into day_ before the body runs, so the body must read day_ and not the
// parameter, which no longer holds the data.
MuhurtaDetailPage::MuhurtaDetailPage(providers::ProviderContainer& container, MuhurtaDay day, MuhurtaPageHooks hooks,
                                     QWidget* parent)
    : QWidget(parent), day_(std::move(day)) {
  setObjectName(QStringLiteral("MuhurtaDetailPage"));
  // A child widget does not paint its palette's Window colour by itself; without this the colour
  // set below would not show.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, muhurtaPageBackground());
  setPalette(pal);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  appBar_ = new widgets::CommonAppBar(qtext(label(day_.eventType)), this);
  // hooks is a parameter and is gone once the constructor returns, so the handler keeps its own
  // copy of the function. An empty one is allowed and makes going back do nothing.
  std::function<void()> back = hooks.back;
  appBar_->setOnBack([back] {
    if (back) back();
  });
  outer->addWidget(appBar_);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the holder follow the viewport's width; the content inside it is then limited by its
  // maximum width and, being added without an alignment, centred by the row.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll, 1);
  auto* holder = new QWidget(scroll);
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget(holder);
  content->setMaximumWidth(kMaxWidth);
  centre->addWidget(content);
  scroll->setWidget(holder);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);

  QLabel* date = styledLabel(shownDate(day_.date, MuhurtaDateStyle::detail, this), AppText::heading(content), content);
  date->setObjectName(QStringLiteral("detailDate"));
  column->addWidget(date);
  auto* pills = new QHBoxLayout();
  pills->setSpacing(8);
  const utils::TranslateFn translate = widgets::translatorFor(this);
  pills->addWidget(pill(MuhurtaGlyph::sun,
                        shownText("muhurta_sunrise_at", this, {{"time", formatClock(day_.sunrise, translate)}}), content));
  pills->addWidget(pill(MuhurtaGlyph::crescent,
                        shownText("muhurta_sunset_at", this, {{"time", formatClock(day_.sunset, translate)}}), content));
  pills->addStretch(1);
  column->addLayout(pills);

  if (!day_.auspiciousDays.empty()) {
    column->addWidget(sectionCaption(shownText("muhurta_section_auspicious_day", this), content));
    for (const AuspiciousDay& a : day_.auspiciousDays) column->addWidget(auspiciousDayRow(a, content));
  }
  column->addWidget(sectionCaption(shownText("muhurta_section_windows", this), content));
  // With no windows the loop below runs zero times, so the section holds either the message or the
  // cards.
  if (day_.windows.empty()) column->addWidget(blankBlock(shownText("muhurta_no_windows", this), content));
  for (const MuhurtaWindow& w : day_.windows) column->addWidget(windowCard(w, content));

  column->addWidget(sectionCaption(shownText("muhurta_section_avoid", this), content));
  if (day_.doshaPeriods.empty()) {
    column->addWidget(blankBlock(shownText("muhurta_no_doshas", this), content));
  } else {
    // The periods share one frame, unlike the windows with a card apiece, so the list's spacing is
    // 0 and the rows' own margins part them.
    auto* doshas = new RoundedBox(content);
    doshas->setFill(AppColors::card());
    doshas->setBorder(AppColors::cardBorder());
    doshas->setRadius(14);
    auto* list = new QVBoxLayout(doshas);
    list->setContentsMargins(12, 6, 12, 6);
    list->setSpacing(0);
    for (const DoshaPeriod& d : day_.doshaPeriods) list->addWidget(doshaRow(d, doshas));
    column->addWidget(doshas);
  }

  if (!day_.notes.empty()) {
    column->addWidget(sectionCaption(shownText("muhurta_section_notes", this), content));
    for (const std::string& note : day_.notes) {
      auto* row = new QHBoxLayout();
      row->setSpacing(8);
      // The icon and text take content as their parent because the row is a bare layout, not a
      // widget.
      row->addWidget(new MuhurtaIcon(MuhurtaGlyph::info, 16, AppColors::textSecondary(), content), 0, Qt::AlignTop);
      QLabel* text = styledLabel(shownText(note, this), AppText::body(content, AppColors::textSecondary()), content, true);
      text->setObjectName(QStringLiteral("detailNote"));
      row->addWidget(text, 1);
      column->addLayout(row);
    }
  }
  // Takes the height left over on a tall screen, so a day with few entries stays at the top
  // instead of being spread out.
  column->addStretch(1);

  // The rating moment, once per opening, after the page is up.
  const MuhurtaHandOffs handOffs = container.read(muhurtaHandOffsProvider);
  // The hook is optional; when it is empty no timer is started.
  if (handOffs.noteMuhurtaChecked) {
    QPointer<MuhurtaDetailPage> self(this);
    providers::ProviderContainer* c = &container;
    // A zero timer runs once control is back in the event loop. With the page as its context it is
    // dropped if the page is destroyed first. The note function is copied because handOffs is
    // local, while the container is held by pointer and has to exist until the call.
    QTimer::singleShot(0, this, [self, c, note = handOffs.noteMuhurtaChecked] {
      if (self) routing::runGuarded([&] { note(*c, self.data()); });
    });
  }
}

}  // namespace tarvano::muhurta
