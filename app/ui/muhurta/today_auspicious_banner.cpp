/*
 * Shows today's auspicious days as a banner card and opens the sheets behind it. The banner
 * rebuilds its card whenever the days or the theme change, and hides itself when there is nothing
 * to show. A tap on the card opens the sheet of the top-ranked day; a tap on its pill opens a
 * picker over all of the day's entries, whose rows lead to the same kind of sheet. That sheet
 * combines the day with its catalogue entry, starting with a progress ring if the catalogue is
 * still loading. From its mantra block a button hands over to the jaap counter through a provider.
 */
#include "ui/muhurta/today_auspicious_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common_widgets/translate.h"
#include "features/muhurta/muhurta_presentation.h"
#include "providers/muhurta_providers/muhurta_providers.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/theme_mode.h"
#include "text/unicode.h"
#include "common_widgets/muhurta_icons.h"
#include "common_widgets/muhurta_widgets.h"
#include "utils/name_translation.h"

namespace tarvano::muhurta {

using styles::AppColors;
using styles::AppText;

namespace {

// A day's name in the screen language; "Adhik Shravan" piece by piece.
QString dayName(const AuspiciousDay& day, const QWidget* context) {
  return qtext(utils::translateLunarMonth(day.name, widgets::translatorFor(context)));
}

// This and tint() resolve the theme when called, so a widget coloured with them keeps the old
// colours until it is rebuilt.
QColor foreground(AuspiciousDayCategory c) {
  return argbColor(AuspiciousDayCategoryX::foreground(c, AppColors::isDark()));
}
QColor tint(AuspiciousDayCategory c) {
  return argbColor(AuspiciousDayCategoryX::tintBackground(c, AppColors::isDark()));
}

// The icon takes 11/20 of the diameter, rounded down: 22 in a badge of 40, 18 in one of 34, 28 in
// one of 52.
QWidget* categoryBadge(AuspiciousDayCategory c, int diameter, QWidget* parent) {
  return new MuhurtaIconBadge(categoryGlyph(c), diameter, diameter * 11 / 20, withOpacity(foreground(c), 0.15),
                              foreground(c), parent);
}

QLabel* sectionLabel(const QString& text, QWidget* parent) {
  QLabel* label = styledLabel(text, AppText::labelSmall(parent, AppColors::textSecondary()).withWeight(800), parent);
  label->setObjectName(QStringLiteral("sheetSection"));
  setLetterSpacing(label, 1.4);
  // Added to the column's own spacing, this sets a heading further from the block above it than
  // from the text it introduces.
  label->setContentsMargins(0, 10, 0, 0);
  return label;
}

}  // namespace

// --- banner ---

TodayAuspiciousBanner::TodayAuspiciousBanner(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("TodayAuspiciousBanner"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 6);
  // The subscription is kept in days_. The callback ignores its value, because refresh() reads the
  // provider itself and so works the same from every caller.
  days_ = container_.listen(todayAuspiciousDaysProvider,
                            [this](const providers::AsyncValue<std::vector<AuspiciousDay>>&) { refresh(); });
  // The card's colours are fixed when it is built, so a change of theme needs a new card.
  container_.listen(styles::themeModeProvider, this, [this](const styles::ThemeMode&) { refresh(); });
  refresh();
}

// Drops the old card and builds a new one from the provider's present value. card_, pill_ and
// headline_ are null while the banner is hidden, and pill_ also when there is a single day.
void TodayAuspiciousBanner::refresh() {
  if (card_) {
    layout()->removeWidget(card_);
    card_->hide();
    card_->deleteLater();
  }
  card_ = nullptr;
  pill_ = nullptr;
  headline_ = nullptr;
  // Cleared before the early return below, so that no days of an earlier value stay behind while
  // the banner is hidden.
  ranked_.clear();
  const auto& value = container_.read(todayAuspiciousDaysProvider);
  // Loading and failed values count as no days, whatever else the value may hold.
  const std::vector<AuspiciousDay>* days = value.isLoading() || value.isError() ? nullptr : value.valueOrNull();
  if (!days || days->empty()) {
    // Hiding the whole widget, not just the card, also removes the banner's 6 pixel margins from
    // the layout around it.
    hide();
    return;
  }
  ranked_ = rankedAuspiciousDays(*days);
  // A copy, which the tap handler copies again: ranked_ is cleared and refilled by each refresh.
  const AuspiciousDay headline = ranked_.front();
  const QColor fg = foreground(headline.category);

  card_ = new RoundedBox(this);
  card_->setObjectName(QStringLiteral("todayBannerCard"));
  card_->setFill(tint(headline.category));
  card_->setBorder(withOpacity(fg, 0.18));
  card_->setRadius(14);
  card_->setOnTap([this, headline] { showAuspiciousDaySheet(container_, this, headline); });
  auto* row = new QHBoxLayout(card_);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(12);
  row->addWidget(categoryBadge(headline.category, 40, card_));
  auto* texts = new QVBoxLayout();
  texts->setSpacing(1);
  QLabel* today = styledLabel(widgets::translated(QStringLiteral("TODAY"), this), AppText::micro(card_, fg).withWeight(800), card_);
  setLetterSpacing(today, 1.6);
  texts->addWidget(today);
  headline_ = styledLabel(dayName(headline, this), AppText::label(card_).withWeight(700), card_);
  headline_->setObjectName(QStringLiteral("todayBannerName"));
  texts->addWidget(headline_);
  if (!headline.subtitle.empty()) {
    auto* subtitle = new ElidedLabel(shownSubtitle(headline.subtitle, this), AppText::bodySmall(card_), card_);
    subtitle->setObjectName(QStringLiteral("todayBannerSubtitle"));
    texts->addWidget(subtitle);
  }
  row->addLayout(texts, 1);
  // Counts the days besides the headline: three ranked days give "+2", and a single day gets no
  // pill.
  if (ranked_.size() > 1) {
    pill_ = new RoundedBox(card_);
    pill_->setObjectName(QStringLiteral("todayBannerPill"));
    pill_->setFill(withOpacity(fg, 0.14));
    pill_->setRadius(12);
    auto* pillRow = new QHBoxLayout(pill_);
    pillRow->setContentsMargins(10, 4, 10, 4);
    QLabel* count = styledLabel(QStringLiteral("+%1").arg(ranked_.size() - 1), AppText::labelSmall(pill_, fg).withWeight(700), pill_);
    count->setObjectName(QStringLiteral("todayBannerPillText"));
    pillRow->addWidget(count);
    // Has its own handler, apart from the card's: the pill leads to the choice of days, the rest
    // of the card to the headline day.
    pill_->setOnTap([this] { showPickerSheet(); });
    pill_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(pill_, 0, Qt::AlignVCenter);
  }
  row->addWidget(new MuhurtaIcon(MuhurtaGlyph::chevronRight, 20, fg, card_));
  layout()->addWidget(card_);
  // Undoes the hide() of an earlier refresh that found no days.
  show();
}

// Lists the days in ranked order, the headline included, as they stand when the sheet opens. Each
// row holds its own copy of its day, so a later refresh() does not affect an open picker.
BottomSheetOverlay* TodayAuspiciousBanner::showPickerSheet() {
  auto* sheet = new BottomSheetOverlay(window(), {});
  sheet->setObjectName(QStringLiteral("auspiciousPickerSheet"));
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 4, 20, 24);
  column->setSpacing(10);
  column->addWidget(styledLabel(shownText("muhurta_today_days", this), AppText::heading(content), content));
  // The row handlers need both the sheet and the banner, and either may be gone by the time of a
  // tap; guarded pointers turn null then.
  QPointer<BottomSheetOverlay> guard = sheet;
  QPointer<QWidget> self = this;
  for (const AuspiciousDay& day : ranked_) {
    const QColor fg = foreground(day.category);
    auto* r = new RoundedBox(content);
    r->setObjectName(QStringLiteral("pickerRow"));
    r->setFill(tint(day.category));
    r->setRadius(12);
    auto* row = new QHBoxLayout(r);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(categoryBadge(day.category, 34, r));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    QLabel* name = styledLabel(dayName(day, this), AppText::label(r).withWeight(700), r);
    name->setObjectName(QStringLiteral("pickerRowName"));
    texts->addWidget(name);
    if (!day.subtitle.empty()) {
      texts->addWidget(styledLabel(shownSubtitle(day.subtitle, this), AppText::bodySmall(r), r, true));
    }
    row->addLayout(texts, 1);
    row->addWidget(new MuhurtaIcon(MuhurtaGlyph::chevronRight, 18, fg, r));
    // Taken as a pointer so that the handler need not capture this to reach the container, which
    // must outlive the sheet.
    providers::ProviderContainer* c = &container_;
    r->setOnTap([guard, self, c, day] {
      // The picker closes first, so the day's sheet takes its place rather than lying on top of
      // it. The banner is checked after that, as it gives the new sheet its window and
      // translations.
      if (guard) guard->close();
      if (self) showAuspiciousDaySheet(*c, self.data(), day);
    });
    column->addWidget(r);
  }
  sheet->setContent(content);
  return sheet;
}

QWidget* createTodayAuspiciousBanner(providers::ProviderContainer& container, QWidget* parent) {
  return new TodayAuspiciousBanner(container, parent);
}

// --- the day's sheet ---

namespace {

// The sheet's body for the catalogue as it stands: a ring while it loads.
QScrollArea* daySheetBody(providers::ProviderContainer& container, QWidget* context, const AuspiciousDay& day,
                          BottomSheetOverlay* sheet) {
  // Builds a complete new body on each call and changes nothing in the sheet; the caller installs
  // the result. The sheet is passed in just so that the chanting button can close it.
  QWidget* window = context->window();
  QWidget* content = nullptr;
  QScrollArea* scroll = BottomSheetOverlay::scrollingBody(&content);
  content->setObjectName(QStringLiteral("auspiciousDaySheetBody"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 4, 20, 24);
  column->setSpacing(10);

  const auto& catalogue = container.read(auspiciousPoojaCatalogProvider);
  if (catalogue.isLoading()) {
    // This name marks a body that still waits for the catalogue. showAuspiciousDaySheet() searches
    // for it, so the two strings must stay the same.
    content->setObjectName(QStringLiteral("auspiciousDaySheetLoading"));
    column->addStretch(1);
    column->addWidget(new ProgressRing(32, muhurtaAccent(), content), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return scroll;
  }
  const AuspiciousPoojaCatalog* loaded = catalogue.valueOrNull();
  // Looked up by the untranslated name. The entry is null both when there is no catalogue value
  // and when the catalogue lacks this day, so each section below tests it before use. It points
  // into the catalogue, so nothing that outlives this call may keep it.
  const AuspiciousPoojaInfo* entry = loaded ? loaded->find(day.name) : nullptr;
  const QColor fg = foreground(day.category);

  // Header.
  auto* header = new QHBoxLayout();
  header->setSpacing(14);
  header->addWidget(categoryBadge(day.category, 52, content), 0, Qt::AlignTop | Qt::AlignLeft);
  auto* headBox = new QWidget(content);
  headBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* headTexts = new QVBoxLayout(headBox);
  headTexts->setContentsMargins(0, 0, 0, 0);
  headTexts->setSpacing(3);
  QLabel* name = styledLabel(dayName(day, context), AppText::heading(content), content, true);
  name->setObjectName(QStringLiteral("sheetDayName"));
  headTexts->addWidget(name);
  if (!day.subtitle.empty()) {
    QLabel* subtitle = styledLabel(shownSubtitle(day.subtitle, context), AppText::bodySmall(content), content, true);
    subtitle->setObjectName(QStringLiteral("sheetSubtitle"));
    headTexts->addWidget(subtitle);
  }
  // An entry may lack any of its parts; an empty one leaves out its whole section, heading
  // included.
  if (entry && !entry->deity.empty()) {
    auto* deity = new RoundedBox(content);
    deity->setObjectName(QStringLiteral("sheetDeity"));
    deity->setFill(tint(day.category));
    deity->setBorder(withOpacity(fg, 0.3));
    deity->setRadius(10);
    auto* deityRow = new QHBoxLayout(deity);
    deityRow->setContentsMargins(8, 2, 8, 2);
    deityRow->addWidget(styledLabel(shownText(entry->deity, context), AppText::labelSmall(deity, fg).withWeight(700), deity));
    deity->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    headTexts->addWidget(deity);
  }
  header->addWidget(headBox, 1);
  column->addLayout(header);

  const bool described = entry && !entry->description.empty();
  // Falls back to the day's own subtitle when there is no entry or its description is empty; if
  // that is empty too, no text is added.
  const QString description =
      described ? shownText(entry->description, context) : shownSubtitle(day.subtitle, context);
  if (!description.isEmpty()) {
    QLabel* text = styledLabel(description, AppText::body(content), content, true);
    text->setObjectName(QStringLiteral("sheetDescription"));
    column->addWidget(text);
  }

  if (entry && !entry->poojas.empty()) {
    column->addWidget(sectionLabel(shownText("muhurta_section_pooja", context), content));
    for (const std::string& pooja : entry->poojas) {
      QLabel* line = styledLabel(QStringLiteral("\u2022  ") + shownText(pooja, context), AppText::body(content), content, true);
      line->setObjectName(QStringLiteral("sheetPooja"));
      column->addWidget(line);
    }
  }

  // hasMantra() must be checked before the optional mantra is dereferenced below.
  if (entry && entry->hasMantra()) {
    const AuspiciousMantra& mantra = *entry->mantra;
    column->addWidget(sectionLabel(shownText("muhurta_section_mantra", context), content));
    auto* block = new RoundedBox(content);
    block->setObjectName(QStringLiteral("mantraBlock"));
    block->setFill(tint(day.category));
    block->setRadius(12);
    auto* blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(14, 12, 14, 12);
    blockColumn->setSpacing(6);
    // The mantra itself is shown as stored, while its meaning further down goes through
    // translation.
    blockColumn->addWidget(styledLabel(qtext(mantra.text), AppText::subheading(block), block, true));
    if (!mantra.transliteration.empty()) {
      // The Latin reading of the mantra: the same in every language.
      QLabel* translit = styledLabel(qtext(mantra.transliteration), AppText::body(block), block, true);
      translit->setObjectName(QStringLiteral("mantraTransliteration"));
      QFont f = translit->font();
      f.setItalic(true);
      translit->setFont(f);
      blockColumn->addWidget(translit);
    }
    if (!mantra.meaning.empty()) {
      // A dividing line: a widget one pixel high that fills itself with the Window colour of its
      // palette. It comes with the meaning, so a mantra without one has no stray line.
      auto* rule = new QWidget(block);
      rule->setFixedHeight(1);
      rule->setAutoFillBackground(true);
      QPalette rp = rule->palette();
      rp.setColor(QPalette::Window, withOpacity(fg, 0.25));
      rule->setPalette(rp);
      blockColumn->addWidget(rule);
      blockColumn->addWidget(styledLabel(shownText(mantra.meaning, context), AppText::bodySmall(block), block, true));
    }
    auto* countRow = new QHBoxLayout();
    countRow->setSpacing(6);
    countRow->addWidget(new MuhurtaIcon(MuhurtaGlyph::repeat, 16, fg, block));
    QLabel* count = styledLabel(shownText("muhurta_recommended_times", context,
                                          {{"count", std::to_string(mantra.recommendedCount)}}),
                                AppText::labelSmall(block, fg).withWeight(600), block);
    count->setObjectName(QStringLiteral("mantraCount"));
    countRow->addWidget(count);
    countRow->addStretch(1);
    blockColumn->addLayout(countRow);
    column->addWidget(block);

    auto* begin = new RoundedBox(content);
    begin->setObjectName(QStringLiteral("beginChantingButton"));
    begin->setFill(muhurtaAccent());
    begin->setRadius(12);
    begin->setMinimumHeight(46);
    auto* beginRow = new QHBoxLayout(begin);
    beginRow->addStretch(1);
    beginRow->addWidget(new MuhurtaIcon(MuhurtaGlyph::meditation, 20, Qt::white, begin));
    beginRow->addWidget(styledLabel(widgets::translated(QStringLiteral("jaap_counter_begin"), context),
                                    AppText::label(begin, QColor(Qt::white)).withWeight(700), begin));
    beginRow->addStretch(1);
    // Filled in now and captured by value, so the tap needs neither the entry nor the catalogue it
    // points into.
    JaapCounterRequest request;
    request.title = qtext(mantra.text);
    request.subtitle = qtext(text::toUpperUnicode(shownText(entry->deity, context).toStdString()));
    request.mantraText = qtext(mantra.text);
    // The counter's goal is set in malas, so the recommended number of repetitions is converted
    // first.
    request.goalMalas = jaapGoalMalas(mantra.recommendedCount);
    QPointer<BottomSheetOverlay> guard = sheet;
    // The window is kept as host rather than the widget that opened the sheet, so the button still
    // works if that widget has been replaced meanwhile.
    QPointer<QWidget> host = window;
    providers::ProviderContainer* c = &container;
    begin->setOnTap([guard, host, c, request] {
      // The sheet goes first, so going back from the counter shows the
      // screen that was under the sheet.
      if (guard) guard->close();
      if (!host) return;
      // Read at the time of the tap, so the hand-off in force then is used. If none is set, the
      // tap just closes the sheet.
      const MuhurtaHandOffs handOffs = c->read(muhurtaHandOffsProvider);
      if (handOffs.openJaapCounter) handOffs.openJaapCounter(*c, host.data(), request);
    });
    column->addWidget(begin);
  }

  if (entry && !entry->stotra.empty()) {
    column->addWidget(sectionLabel(shownText("muhurta_section_stotra", context), content));
    auto* box = new RoundedBox(content);
    box->setObjectName(QStringLiteral("stotraBox"));
    box->setFill(AppColors::surfaceAlt());
    box->setRadius(12);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(new MuhurtaIcon(MuhurtaGlyph::book, 18, fg, box), 0, Qt::AlignTop);
    row->addWidget(styledLabel(shownText(entry->stotra, context), AppText::body(box), box, true), 1);
    column->addWidget(box);
  }

  // Stands in for the sections above when the day has no entry; the header and any subtitle are
  // still shown.
  if (!entry) {
    auto* box = new RoundedBox(content);
    box->setObjectName(QStringLiteral("comingSoonBox"));
    box->setFill(AppColors::surfaceAlt());
    box->setRadius(12);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->addWidget(styledLabel(shownText("muhurta_pooja_coming_soon", context),
                               AppText::body(box, AppColors::textSecondary()), box, true));
    column->addWidget(box);
  }
  // Gathers spare height at the bottom, so a short body stays at the top of the sheet.
  column->addStretch(1);
  return scroll;
}

}  // namespace

BottomSheetOverlay* showAuspiciousDaySheet(providers::ProviderContainer& container, QWidget* context,
                                           const AuspiciousDay& day) {
  // The sheet is created before its body, because the body's chanting button needs a pointer to
  // it.
  auto* sheet = new BottomSheetOverlay(context->window(), {0.75, 0.5, 0.95});
  sheet->setObjectName(QStringLiteral("auspiciousDaySheet"));
  sheet->setContent(daySheetBody(container, context, day, sheet));
  // With the catalogue already loaded or failed, the body just built is final and no listener is
  // needed.
  if (container.read(auspiciousPoojaCatalogProvider).isLoading()) {
    // The catalogue is read on a worker: the day's entry follows the ring.
    QPointer<QWidget> shownOver(context);
    // The callback uses sheet without a guard, so it relies on the listener ending with the sheet,
    // which is passed as its owner. The widget the sheet was opened from is guarded, as it can go
    // first.
    container.listen(auspiciousPoojaCatalogProvider, sheet,
                     [&container, shownOver, day, sheet](const providers::AsyncValue<AuspiciousPoojaCatalog>& value) {
                       // A failed load passes this test as well: the ring then gives way to the
                       // body without an entry.
                       if (value.isLoading() || !shownOver) return;
                       // Swaps the body just while the ring is up. Later catalogue values find no
                       // ring and leave the sheet alone, so a reader does not lose the scroll
                       // position.
                       if (sheet->content() && sheet->content()->findChild<QWidget*>(
                                                   QStringLiteral("auspiciousDaySheetLoading"))) {
                         sheet->setContent(daySheetBody(container, shownOver.data(), day, sheet));
                       }
                     });
  }
  return sheet;
}

}  // namespace tarvano::muhurta
