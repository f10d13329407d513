/*
 * Shows a searchable library of built-in and custom mantras and hands the picked one to a counter
 * page. JaapLibraryFilter turns the query, category, tags and visible count into a flat list of
 * JaapRow values, and JaapMantraScreen makes one widget for each row. A change of filter, script
 * or stored custom list updates the state first and then calls rebuild, which refreshes the chips
 * and replaces the row widgets. A tap on a built-in mantra goes through the detail sheet, a tap on
 * a custom one goes straight on, and both end in openCounter. Counter and editor open through
 * hooks_.pushPage, and without that hook neither appears.
 */
#include "ui/services/jaap_mantra_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

#include "common_widgets/dialogs.h"
#include "common_widgets/translate.h"
#include "providers/jaap/jaap_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "text/unicode.h"
#include "ui/services/custom_mantra_screen.h"
#include "ui/services/jaap_counter_screen.h"
#include "ui/services/jaap_mantra_detail_sheet.h"
#include "ui/services/services_widgets.h"

namespace tarvano::services {

using jaap::JaapCategory;
using jaap::JaapTag;
using styles::AppColors;
using styles::AppText;
using utils::MantraScript;

namespace {

// Passes the length along, so the view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Each script named in its own script, in menu order.
constexpr std::array<std::pair<MantraScript, const char*>, 7> kScriptLabels{{
    {MantraScript::latin, "English"},
    {MantraScript::devanagari, "देवनागरी"},
    {MantraScript::bengali, "বাংলা"},
    {MantraScript::gujarati, "ગુજરાતી"},
    {MantraScript::tamil, "தமிழ்"},
    {MantraScript::telugu, "తెలుగు"},
    {MantraScript::kannada, "ಕನ್ನಡ"},
}};

// Linear lookup in the table above; a script missing from it gives an empty string.
QString scriptLabel(MantraScript script) {
  for (const auto& [s, label] : kScriptLabels) {
    if (s == script) return QString::fromUtf8(label);
  }
  return {};
}

// A card that runs its action on a completed click.
class TapCard : public QWidget {
 public:
  // The object name doubles as the style sheet's id selector, so the frame applies to the card and
  // not to the labels inside it. It must therefore be a plain identifier.
  TapCard(const QString& objectName, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                      .arg(objectName, AppColors::card().name(), AppColors::cardBorder().name(QColor::HexArgb)));
  }

 protected:
  // Pressing any other button clears the flag, so only a left press can lead to a tap.
  void mousePressEvent(QMouseEvent* e) override { pressed_ = e->button() == Qt::LeftButton; }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A press that is dragged off the card and released outside does nothing.
    const bool run = pressed_ && rect().contains(e->position().toPoint());
    pressed_ = false;
    // Runs last because the action may rebuild the list and schedule this card for deletion; no
    // member is touched afterwards.
    if (run && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
  bool pressed_ = false;
};

QLabel* smallCaps(const QString& text, const QString& objectName, QWidget* context, QWidget* parent) {
  QLabel* label = styledLabel(text.toUpper(), AppText::badge(context, AppColors::brand()), objectName, parent, false);
  label->setFont(spacedFont(AppText::badge(context, AppColors::brand()), 1.4, context));
  return label;
}

// The inner label is named after the header with "Text" appended, so the two can be found
// separately.
QWidget* sectionHeader(const QString& text, const QString& objectName, QWidget* parent) {
  auto* header = new QWidget(parent);
  header->setObjectName(objectName);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(2, 14, 0, 4);
  row->setSpacing(8);
  auto* bar = new QWidget(header);
  bar->setFixedSize(4, 18);
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::brand().name()));
  row->addWidget(bar);
  row->addWidget(styledLabel(text, AppText::subheading(parent), objectName + "Text", header, false), 1);
  return header;
}

QLabel* tagPill(const QString& text, QWidget* parent) {
  QLabel* pill = styledLabel(text, AppText::chip(parent, AppColors::brand()), "rowTag", parent, false);
  pill->setStyleSheet(QStringLiteral("#rowTag { background: %1; border-radius: 10px; padding: 2px 9px; }")
                          .arg(alpha(AppColors::brand(), 0.08).name(QColor::HexArgb)));
  return pill;
}

}  // namespace

// --- filter ---

std::vector<const jaap::JaapMantra*> JaapLibraryFilter::filtered(const utils::TranslateFn& translate) const {
  // The three filters are combined with AND, while the chosen tags are combined with OR: with two
  // tags chosen, a mantra carrying either one passes. No category or an empty tag set switches
  // that test off. The result keeps catalogue order and holds addresses of the entries, not
  // copies.
  std::vector<const jaap::JaapMantra*> out;
  const std::string q = query.toStdString();
  for (const jaap::JaapMantra& m : jaap::jaapMantras()) {
    if (category && m.category != *category) continue;
    if (!tags.empty() && std::none_of(m.tags().begin(), m.tags().end(), [&](JaapTag t) { return tags.contains(t); })) {
      continue;
    }
    if (!m.matchesQuery(q, translate)) continue;
    out.push_back(&m);
  }
  return out;
}

// Custom mantras are not matched against categories or tags, so choosing either hides them all.
// Otherwise the trimmed, lower-cased query is searched for in name and text, and a blank query
// keeps everything. The pointers lead into the caller's vector and hold only while it is
// unchanged.
std::vector<const jaap::CustomMantra*> JaapLibraryFilter::shownCustom(
    const std::vector<jaap::CustomMantra>& custom) const {
  std::vector<const jaap::CustomMantra*> out;
  if (category || !tags.empty()) return out;
  const std::string q = text::toLowerUnicode(query.trimmed().toStdString());
  for (const jaap::CustomMantra& m : custom) {
    if (q.empty() || text::toLowerUnicode(m.name).find(q) != std::string::npos ||
        text::toLowerUnicode(m.text).find(q) != std::string::npos) {
      out.push_back(&m);
    }
  }
  return out;
}

// Lays the page out from top to bottom: add card, custom mantras, catalogue sections, then the
// show-more row. The pointers in the rows lead into custom and the catalogue, so the rows are
// meant to be used at once, as rebuild does.
std::vector<JaapRow> JaapLibraryFilter::rows(const std::vector<jaap::CustomMantra>& custom,
                                             const utils::TranslateFn& translate) const {
  std::vector<JaapRow> rows;
  using K = JaapRow::Kind;
  if (!category && tags.empty()) {
    rows.push_back({K::add});
    const auto shown = shownCustom(custom);
    if (!shown.empty()) {
      rows.push_back({K::customHeader});
      for (const jaap::CustomMantra* m : shown) rows.push_back({K::customItem, nullptr, m});
    }
  }
  const auto entries = filtered(translate);
  // Counts catalogue matches only. Custom rows neither use up the visible count nor add to the
  // hidden number.
  const int total = int(entries.size());
  if (total == 0) {
    rows.push_back({K::empty});
    return rows;
  }
  // Sections in the order their categories first occur.
  std::vector<std::pair<JaapCategory, std::vector<const jaap::JaapMantra*>>> sections;
  // Keeps catalogue order inside each section. After push_back the iterator is taken afresh,
  // because growing the vector may invalidate the old one.
  for (const jaap::JaapMantra* m : entries) {
    auto it = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == m->category; });
    if (it == sections.end()) {
      sections.push_back({m->category, {}});
      it = std::prev(sections.end());
    }
    it->second.push_back(m);
  }
  // The visible count is shared by all sections. With 10 visible and sections of 6 and 7, the
  // first shows 6, the second 4, and the show-more row reports 13 - 10 = 3 hidden.
  int budget = visibleCount;
  for (const auto& [cat, list] : sections) {
    // Stopping before the header is pushed avoids a section title with no mantras under it. Each
    // section holds at least one mantra, so take is at least 1 past this point.
    if (budget < 1) break;
    const int take = std::min(budget, int(list.size()));
    JaapRow header{K::section};
    header.category = cat;
    rows.push_back(header);
    for (int i = 0; i < take; ++i) rows.push_back({K::mantra, list[std::size_t(i)]});
    budget -= take;
  }
  if (visibleCount < total) {
    JaapRow more{K::showMore};
    more.hidden = total - visibleCount;
    rows.push_back(more);
  }
  return rows;
}

// --- screen ---

JaapMantraScreen::JaapMantraScreen(providers::ProviderContainer& container, ServicesHooks hooks, QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  // The app bar, search field and chips are built once here; later changes only restyle them, and
  // just the rows inside list_ are replaced.
  setObjectName("jaapMantraScreen");
  fillWithBackground(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);

  QLabel* title = styledLabel(txt("jaap_mantra_title", this), AppText::subheading(this), "libraryTitle", nullptr, false);
  auto* bar = new ServicesAppBar(title, {}, this);
  auto* scriptButton = new QToolButton(bar);
  scriptButton->setObjectName("scriptMenuButton");
  scriptButton->setToolTip(txt("know_your_mantra_script", this));
  scriptButton->setPopupMode(QToolButton::InstantPopup);
  scriptButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  scriptButton->setCursor(Qt::PointingHandCursor);
  scriptButton->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 15px; padding: 4px 12px;"
                                             " color: %2; background: %3; } QToolButton::menu-indicator { image: none; }")
                                  .arg(alpha(AppColors::brand(), 0.3).name(QColor::HexArgb), AppColors::brand().name(),
                                       AppColors::surface().name()));
  scriptButton->setFont(AppText::chip(this).font());
  auto* menu = new QMenu(scriptButton);
  menu->setObjectName("scriptMenu");
  scriptButton->setMenu(menu);
  // Refilled at each opening so that the check mark follows script(), which can come from the
  // locale as long as nothing has been chosen.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    menu->clear();
    for (const auto& [s, label] : kScriptLabels) {
      QAction* action = menu->addAction(QString::fromUtf8(label));
      action->setCheckable(true);
      action->setChecked(s == script());
      action->setData(int(s));
      const MantraScript chosen = s;
      connect(action, &QAction::triggered, this, [this, chosen] { chooseScript(chosen); });
    }
  });
  scriptButton_ = scriptButton;
  bar->addAction(scriptButton);
  column->addWidget(bar);

  // Search field: an icon and the hint; no clear button.
  auto* searchBox = new QWidget(this);
  searchBox->setObjectName("searchBox");
  auto* searchRow = new QHBoxLayout(searchBox);
  searchRow->setContentsMargins(16, 0, 16, 0);
  search_ = new QLineEdit(searchBox);
  search_->setObjectName("searchField");
  search_->setPlaceholderText(txt("jaap_mantra_search_hint", this));
  search_->setAccessibleName(txt("search", this));
  search_->setAccessibleDescription(search_->placeholderText());
  search_->setFont(AppText::body(this).font());
  // Makes room for the icon, which is a child of the field placed at x 14 with size 18 and so ends
  // at 32. The margin of 30 plus the padding of 12 starts the text at about 42.
  search_->setTextMargins(30, 0, 0, 0);
  search_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 14px; padding: 9px 12px;"
                                        " background: %2; color: %3; }")
                             .arg(AppColors::cardBorder().name(QColor::HexArgb), AppColors::surface().name(),
                                  AppColors::textPrimary().name()));
  auto* searchIcon = iconWidget(widgets::lineIcons::search, AppColors::textMuted(), 18, search_);
  searchIcon->move(14, 11);
  searchRow->addWidget(search_);
  // Fires for typing and for setText alike, so setQuery has to cope with being entered again from
  // its own setText call.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { setQuery(t); });
  column->addWidget(searchBox);

  QHBoxLayout* categoryRow = nullptr;
  QScrollArea* categories = chipLine(&categoryRow, this);
  categories->setObjectName("categoryChips");
  // This chip gets no "category" property. refreshChips reads the missing value as an empty name
  // and selects the chip when no category is set.
  auto* all = new PillChip(txt("jaap_mantra_all", this), [this] { selectCategory(std::nullopt); }, categories);
  all->setObjectName("categoryChip");
  categoryChips_.push_back(all);
  categoryRow->addWidget(all);
  for (const JaapCategory c : jaap::kJaapCategories) {
    auto* chip = new PillChip(txt(QString::fromStdString(jaap::labelKey(c)), this), [this, c] { selectCategory(c); },
                              categories);
    chip->setObjectName("categoryChip");
    // refreshChips compares this name with that of the chosen category to decide which chip is
    // lit.
    chip->setProperty("category", QString::fromUtf8(jaap::valueName(c).data()));
    categoryChips_.push_back(chip);
    categoryRow->addWidget(chip);
  }
  categoryRow->addStretch(1);
  // Each row of chips is one Tab stop: the mantras come a few Tabs in.
  pillChipsOneTabStop(categories->widget());
  column->addWidget(categories);

  QHBoxLayout* tagRow = nullptr;
  QScrollArea* tags = chipLine(&tagRow, this);
  tags->setObjectName("tagChips");
  // tagChips_ must stay in the order of kJaapTags, since refreshChips pairs the two by index.
  for (const JaapTag t : jaap::kJaapTags) {
    auto* chip = new PillChip(txt(QString::fromStdString(jaap::labelKey(t)), this), [this, t] { toggleTag(t); }, tags);
    chip->setObjectName("tagChip");
    chip->setProperty("tag", QString::fromUtf8(jaap::valueName(t).data()));
    tagChips_.push_back(chip);
    tagRow->addWidget(chip);
  }
  tagRow->addStretch(1);
  pillChipsOneTabStop(tags->widget());
  column->addWidget(tags);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("libraryScroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  list_ = new QWidget;
  list_->setObjectName("libraryList");
  list_->setAutoFillBackground(false);
  rows_ = new QVBoxLayout(list_);
  rows_->setContentsMargins(16, 0, 16, 24);
  rows_->setSpacing(10);
  // The scroll area takes ownership of list_, which was made without a parent. The layout is
  // installed beforehand, as QScrollArea requires for the widget to show properly.
  scroll_->setWidget(list_);
  column->addWidget(scroll_, 1);

  // Has to come last: it ends in rebuild, which uses the script button, the chips, list_ and
  // rows_.
  loadCustom();
}

MantraScript JaapMantraScreen::script() const {
  // An explicit choice wins; until then the script follows the current language. The choice is
  // held in script_ only, so a new screen starts from the language default again.
  return script_ ? *script_ : utils::defaultScriptForLocale(styles::AppFonts::languageOf(this));
}

void JaapMantraScreen::selectCategory(std::optional<JaapCategory> category) {
  filter_.category = category;
  // A new filter starts again from the first ten matches, however far the former list had been
  // extended.
  filter_.visibleCount = 10;
  rebuild();
}

void JaapMantraScreen::toggleTag(JaapTag tag) {
  // erase returns the number of elements removed, so 0 means the tag was not selected and has to
  // be added.
  if (!filter_.tags.erase(tag)) filter_.tags.insert(tag);
  filter_.visibleCount = 10;
  rebuild();
}

void JaapMantraScreen::setQuery(const QString& query) {
  filter_.query = query;
  filter_.visibleCount = 10;
  // Brings the field in line when the query comes from code. setText then enters this method again
  // through textChanged, but the texts are equal by that time, so the recursion ends after one
  // level.
  if (search_->text() != query) search_->setText(query);
  rebuild();
}

void JaapMantraScreen::chooseScript(MantraScript script) {
  // The visible count is kept, because the script changes how rows read and not which mantras
  // match.
  script_ = script;
  rebuild();
}

void JaapMantraScreen::showMore() {
  // Raises the limit by ten: with 23 matches the list goes from 10 to 20 and then to all 23, where
  // the show-more row disappears.
  filter_.visibleCount += 10;
  rebuild();
}

void JaapMantraScreen::loadCustom() {
  // Replaces the whole vector, which invalidates pointers into the old one. Existing cards are
  // unaffected because they captured copies of their mantra.
  custom_ = jaap::CustomMantraStore(*container_.read(jaap::jaapPrefsProvider)).load();
  rebuild();
}

void JaapMantraScreen::refreshChips() {
  for (PillChip* chip : categoryChips_) {
    // The "all" chip has an empty name and is selected exactly when no category is set.
    const QString name = chip->property("category").toString();
    chip->setSelected(filter_.category ? name == QString::fromUtf8(jaap::valueName(*filter_.category).data())
                                       : name.isEmpty());
  }
  for (std::size_t i = 0; i < tagChips_.size(); ++i) tagChips_[i]->setSelected(filter_.tags.contains(jaap::kJaapTags[i]));
  // The cast relies on the constructor having stored a QToolButton in scriptButton_. The label is
  // set here so that it changes along with every rebuild.
  static_cast<QToolButton*>(scriptButton_)->setText(scriptLabel(script()) +
                                                    QStringLiteral("  ▾"));
}

// Throws away the old rows and builds new ones from the current filter, so filter_, script_ and
// custom_ must be updated before the call.
void JaapMantraScreen::rebuild() {
  refreshChips();
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // deleteLater waits for the event loop, so the old row is hidden now to keep it from showing
      // among the new ones. Deleting at once would not do, since a tap on the show-more card gets
      // here from that card's own mouse handler.
      w->hide();
      w->deleteLater();
    }
    // Deleting a layout item does not delete its widget; the trailing stretch has no widget and
    // needs only this.
    delete item;
  }
  for (const JaapRow& row : filter_.rows(custom_, widgets::translatorFor(this))) rows_->addWidget(rowWidget(row));
  // Takes up the spare height, so that a short list stays at the top instead of spreading out.
  rows_->addStretch(1);
}

QString JaapMantraScreen::customName(const jaap::CustomMantra& mantra) const {
  const QString name = QString::fromStdString(mantra.name).trimmed();
  // A name of nothing but spaces also falls back to the translated default.
  return name.isEmpty() ? txt("jaap_custom_default_name", this) : name;
}

// The kind decides which other fields of the row may be read: custom for customItem, mantra for
// mantra, category for section and hidden for showMore.
QWidget* JaapMantraScreen::rowWidget(const JaapRow& row) {
  using K = JaapRow::Kind;
  switch (row.kind) {
    case K::add: {
      auto* card = new TapCard("addMantraCard", [this] { openCreate(); }, list_);
      auto* layout = new QHBoxLayout(card);
      layout->setContentsMargins(14, 12, 14, 12);
      layout->setSpacing(12);
      auto* plus = new IconButton(widgets::lineIcons::plus, Qt::white, 40, card);
      // Lets clicks on the plus fall through to the card, which runs the action.
      plus->setAttribute(Qt::WA_TransparentForMouseEvents);
      plus->setAttribute(Qt::WA_StyledBackground);
      plus->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(AppColors::brand().name()));
      layout->addWidget(plus);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      texts->addWidget(styledLabel(txt("jaap_custom_add", this), AppText::label(this), "addTitle", card));
      texts->addWidget(styledLabel(txt("jaap_custom_add_subtitle", this), AppText::caption(this), "addSubtitle", card));
      layout->addLayout(texts, 1);
      return card;
    }
    case K::customHeader:
      return sectionHeader(txt("jaap_custom_section", this), "customSectionHeader", list_);
    case K::customItem: {
      // Copied because the card and its menu actions outlive this call, while row.custom points
      // into custom_, which loadCustom replaces.
      const jaap::CustomMantra mantra = *row.custom;
      auto* card = new TapCard("customMantraRow", [this, mantra] { beginCustom(mantra); }, list_);
      card->setProperty("mantraId", QString::fromStdString(mantra.id));
      auto* column = new QVBoxLayout(card);
      column->setContentsMargins(16, 10, 8, 14);
      column->setSpacing(4);
      auto* top = new QHBoxLayout;
      top->addWidget(smallCaps(txt("jaap_custom_label", this), "customLabel", this, card), 1);
      // The button handles its own clicks, so opening the menu does not also begin the mantra.
      auto* more = new QToolButton(card);
      more->setObjectName("customMenuButton");
      more->setAutoRaise(true);
      more->setPopupMode(QToolButton::InstantPopup);
      more->setText(QStringLiteral("⋮"));
      more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
      auto* menu = new QMenu(more);
      menu->setObjectName("customMenu");
      QAction* edit = menu->addAction(txt("jaap_custom_edit", this));
      edit->setData(QStringLiteral("edit"));
      QAction* del = menu->addAction(txt("jaap_custom_delete", this));
      del->setData(QStringLiteral("delete"));
      connect(edit, &QAction::triggered, this, [this, mantra] { editCustom(mantra); });
      connect(del, &QAction::triggered, this, [this, mantra] { deleteCustom(mantra); });
      more->setMenu(menu);
      top->addWidget(more);
      column->addLayout(top);
      column->addWidget(styledLabel(customName(mantra), AppText::subheading(this), "customName", card));
      QLabel* text = styledLabel(QString(), AppText::body(this), "customText", card);
      // At most two lines, cut with an ellipsis.
      const QFontMetrics metrics(text->font());
      QString shown = QString::fromStdString(mantra.text);
      const QStringList lines = shown.split(QLatin1Char('\n'));
      // Counts written line breaks only: "a", "b", "c" on three lines becomes "a" and "b…", while
      // two lines stay as they are. Long lines that wrap are held back by the height limit below.
      if (lines.size() > 2) shown = lines[0] + QLatin1Char('\n') + lines[1] + QStringLiteral("…");
      text->setText(shown);
      text->setMaximumHeight(metrics.lineSpacing() * 2 + 4);
      column->addWidget(text);
      auto* goal = new QHBoxLayout;
      goal->setSpacing(6);
      goal->addWidget(iconWidget(widgets::lineIcons::repeat, AppColors::brand(), 14, card));
      goal->addWidget(styledLabel(goalSummary(mantra.goalMalas, mantra.goalMalas * jaap::kBeadsPerMala, this),
                                  AppText::chip(this, AppColors::brand()), "customGoal", card, false));
      goal->addStretch(1);
      column->addLayout(goal);
      return card;
    }
    case K::section: {
      QWidget* header = sectionHeader(txt(QString::fromStdString(jaap::labelKey(row.category)), this), "sectionHeader",
                                      list_);
      header->setProperty("category", QString::fromUtf8(jaap::valueName(row.category).data()));
      return header;
    }
    case K::mantra: {
      const jaap::JaapMantra* m = row.mantra;
      // Captures the catalogue pointer itself, so the entry must stay in place as long as the card
      // exists.
      auto* card = new TapCard("mantraRow", [this, m] {
        // The sheet lies over the window and may report back after this screen is gone; the
        // guarded pointer then turns the begin action into nothing.
        QPointer<JaapMantraScreen> self(this);
        showJaapMantraDetailSheet(this, *m, script(), [self](const CounterStart& start) {
          if (self) self->openCounter(start);
        });
      }, list_);
      card->setProperty("mantraId", qs(m->id));
      auto* column = new QVBoxLayout(card);
      column->setContentsMargins(16, 12, 12, 14);
      column->setSpacing(5);
      auto* top = new QHBoxLayout;
      top->addWidget(smallCaps(txt(qs(m->deityKey), this), "rowDeity", this, card), 1);
      top->addWidget(iconWidget(widgets::lineIcons::chevronRight, AppColors::textMuted(), 16, card));
      column->addLayout(top);
      column->addWidget(styledLabel(txt(qs(m->nameKey), this), AppText::subheading(this), "rowName", card));
      column->addWidget(styledLabel(qs(m->textIn(script())), AppText::body(this, AppColors::brand()), "rowText", card));
      if (!m->tags().empty()) {
        auto* tags = new QHBoxLayout;
        tags->setSpacing(6);
        int n = 0;
        for (const JaapTag t : m->tags()) {
          // The fourth tag ends the loop, so at most three pills are shown: n is 0, 1 and 2 for
          // those added and 3 at the break.
          if (n++ == 3) break;
          tags->addWidget(tagPill(txt(QString::fromStdString(jaap::labelKey(t)), this), card));
        }
        tags->addStretch(1);
        column->addLayout(tags);
      }
      return card;
    }
    case K::showMore: {
      auto* more = new TapCard("showMoreRow", [this] { showMore(); }, list_);
      // Removes the frame set by TapCard, leaving a bare clickable line.
      more->setStyleSheet(QString());
      auto* layout = new QHBoxLayout(more);
      layout->setContentsMargins(0, 8, 0, 8);
      layout->addStretch(1);
      layout->addWidget(styledLabel(txt("jaap_mantra_show_more", this, {{"count", QString::number(row.hidden)}}),
                                    AppText::label(this, AppColors::brand()), "showMoreText", more, false));
      layout->addWidget(iconWidget(widgets::lineIcons::expand, AppColors::brand(), 18, more));
      layout->addStretch(1);
      return more;
    }
    case K::empty: {
      auto* empty = new QWidget(list_);
      empty->setObjectName("emptyState");
      auto* layout = new QVBoxLayout(empty);
      layout->setContentsMargins(0, 40, 0, 40);
      layout->setSpacing(10);
      layout->addWidget(iconWidget(widgets::lineIcons::searchOff, AppColors::textMuted(), 40, empty), 0,
                        Qt::AlignHCenter);
      // Without a query, the category or tags alone have left nothing, so the text does not quote
      // a search term.
      const QString text = filter_.query.isEmpty()
                               ? txt("jaap_mantra_empty", this)
                               : txt("jaap_mantra_no_results", this, {{"query", filter_.query}});
      QLabel* label = styledLabel(text, AppText::bodySmall(this), "emptyText", empty);
      label->setAlignment(Qt::AlignCenter);
      layout->addWidget(label);
      return empty;
    }
  }
  // Reached only for a kind without a case above; returning a blank widget means rebuild always
  // has something to add.
  return new QWidget(list_);
}

void JaapMantraScreen::openCounter(const CounterStart& start) {
  if (!hooks_.pushPage) return;
  // The page builder captures the container's address and copies of the hooks and start values,
  // but not this screen. The container must therefore outlive the page.
  providers::ProviderContainer* container = &container_;
  ServicesHooks hooks = hooks_;
  hooks_.pushPage([container, hooks, start](QWidget* parent) -> QWidget* {
    return new JaapCounterScreen(*container, start.title, start.eyebrow, start.mantraText, start.goalMalas,
                                 [hooks] {
                                   if (hooks.pop) hooks.pop();
                                 },
                                 parent);
  });
}

void JaapMantraScreen::beginCustom(const jaap::CustomMantra& mantra) {
  // Skips the detail sheet. The values follow the field order of CounterStart: title, eyebrow,
  // text, goal.
  openCounter({customName(mantra), txt("jaap_custom_label", this), QString::fromStdString(mantra.text),
               mantra.goalMalas});
}

// A blank mantra asks for a new one; this relies on its id being empty, which editCustom tests.
void JaapMantraScreen::openCreate() { editCustom(jaap::CustomMantra{}); }

void JaapMantraScreen::editCustom(const jaap::CustomMantra& mantra) {
  if (!hooks_.pushPage) return;
  std::optional<jaap::CustomMantra> editing;
  // An empty id leaves editing unset, and the editor then opens for a new mantra rather than an
  // existing one.
  if (!mantra.id.empty()) editing = mantra;
  providers::ProviderContainer* container = &container_;
  ServicesHooks hooks = hooks_;
  QPointer<JaapMantraScreen> self(this);
  hooks_.pushPage([container, hooks, editing, self](QWidget* parent) -> QWidget* {
    // The mantra handed back is ignored and the callback only closes the page, because the list is
    // read again from the store below.
    auto* editor = new CustomMantraScreen(*container, editing, [hooks](std::optional<jaap::CustomMantra>) {
      if (hooks.pop) hooks.pop();
    }, parent);
    // However the editor closes, the library reads the list again.
    QObject::connect(editor, &QObject::destroyed, [self] {
      // The connection names no receiver, so Qt does not drop it when the library screen goes; the
      // guarded pointer covers that case.
      if (self) self->loadCustom();
    });
    return editor;
  });
}

void JaapMantraScreen::deleteCustom(const jaap::CustomMantra& mantra) {
  QPointer<JaapMantraScreen> self(this);
  // The id is copied because the dialog answers later, when the card whose menu action supplied
  // the mantra may have been replaced.
  const std::string id = mantra.id;
  widgets::showConfirmDialog(this, txt("jaap_counter_cancel", this), txt("jaap_custom_delete", this),
                             txt("jaap_custom_delete_body", this, {{"name", customName(mantra)}}),
                             widgets::Glyph::deleteOutline, txt("jaap_custom_delete_title", this),
                             [self, id](bool confirmed) {
                               // The screen is tested first, since container_ is reached through
                               // it; cancelling leaves the store untouched.
                               if (!self || !confirmed) return;
                               jaap::CustomMantraStore(*self->container_.read(jaap::jaapPrefsProvider)).remove(id);
                               // Follows the removal, so that the list read back no longer holds
                               // the deleted mantra.
                               self->loadCustom();
                             });
}

}  // namespace tarvano::services
