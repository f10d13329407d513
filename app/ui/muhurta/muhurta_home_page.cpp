/*
 * Lets the user search the muhurta events and choose one, in a layout that depends on the width.
 * arrange builds the frame with heading, search field and, on the desktop, the list of results;
 * refreshEvents then fills the event area inside it and runs again whenever the query, the
 * selected event or the phone width changes. The query lives in query_ and the selection in
 * selectedMuhurtaEventProvider, so both outlast the widgets that show them. On the desktop a tap
 * just sets the selection, since the list is on the same page; on the phone it also pushes the
 * list's route.
 */
#include "ui/muhurta/muhurta_home_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/accessibility.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/translate.h"
#include "extensions/build_context_ex.h"
#include "features/muhurta/muhurta_presentation.h"
#include "providers/muhurta_providers/muhurta_providers.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/muhurta_icons.h"
#include "common_widgets/muhurta_widgets.h"

namespace tarvano::muhurta {

using styles::AppColors;
using styles::AppText;

namespace {

QLabel* sectionTitle(const QString& text, QWidget* parent) {
  QLabel* title = styledLabel(text, AppText::labelSmall(parent, AppColors::textSecondary()).withWeight(700), parent);
  title->setObjectName(QStringLiteral("muhurtaSectionTitle"));
  setLetterSpacing(title, 1.2);
  return title;
}

// The size and the icon's size are the caller's, while tints and glyph come from the event's
// style, so an event looks the same on a popular card (36 with an icon of 20) and on a tile (46
// with 24).
QWidget* badgeFor(MuhurtaEventType event, int diameter, int icon, QWidget* parent) {
  const MuhurtaEventStyle& s = muhurtaEventStyle(event);
  return new MuhurtaIconBadge(eventGlyph(s.icon), diameter, icon, argbColor(s.badgeTint), argbColor(s.iconColour),
                              parent);
}

// Both layouts use this one view for a search without a match; refreshEvents keeps it in empty_.
QWidget* emptyResultView(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("muhurtaEmptyResult"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 24, 0, 24);
  column->setSpacing(10);
  column->addWidget(new MuhurtaIcon(MuhurtaGlyph::searchOff, 40, AppColors::textMuted(), box), 0, Qt::AlignHCenter);
  QLabel* text = styledLabel(shownText("muhurta_no_match", parent),
                             AppText::body(box, AppColors::textSecondary()), box);
  text->setAlignment(Qt::AlignHCenter);
  column->addWidget(text);
  return box;
}

// Collects the widgets of one object name below root, at any depth, leaving out hidden ones and
// those of another type. A null root gives an empty list. The callers pass events_, so widgets of
// an earlier build that still wait for deletion are not found. The object names set in
// refreshEvents must match the ones asked for.
template <class T>
std::vector<T*> named(const QWidget* root, const QString& name) {
  std::vector<T*> found;
  if (!root) return found;
  for (QWidget* w : root->findChildren<QWidget*>(name)) {
    if (w->isHidden()) continue;
    if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
  }
  return found;
}

}  // namespace

// The listener redraws the events when the selection changes, from wherever that comes.
// arrange(true) then builds the first body unconditionally; edit_, clear_ and eventsHolder_ get
// their widgets there, and setQuery relies on edit_.
MuhurtaHomePage::MuhurtaHomePage(providers::ProviderContainer& container, MuhurtaPageHooks hooks, QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("MuhurtaHomePage"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, muhurtaPageBackground());
  setPalette(pal);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  appBar_ = new widgets::CommonAppBar(QStringLiteral("muhurta_title"), this);
  column_->addWidget(appBar_);
  container_.listen(selectedMuhurtaEventProvider, this, [this](const MuhurtaEventType&) { refreshEvents(); });
  arrange(true);
}

// Not forced, so a resize rebuilds the body just when it crosses between the phone and desktop
// widths; otherwise the search field keeps its cursor and focus.
void MuhurtaHomePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(false);
}

// Chips exist in the desktop layout alone; the popular cards, the category tiles and the section
// titles below exist in the phone layout alone. In the other layout these lists come back empty.
std::vector<RoundedBox*> MuhurtaHomePage::eventChips() const {
  return named<RoundedBox>(events_, QStringLiteral("muhurtaEventChip"));
}
std::vector<RoundedBox*> MuhurtaHomePage::popularCards() const {
  return named<RoundedBox>(events_, QStringLiteral("muhurtaPopularCard"));
}
std::vector<RoundedBox*> MuhurtaHomePage::categoryTiles() const {
  return named<RoundedBox>(events_, QStringLiteral("muhurtaCategoryTile"));
}

QStringList MuhurtaHomePage::sectionTitles() const {
  QStringList titles;
  for (QLabel* l : named<QLabel>(events_, QStringLiteral("muhurtaSectionTitle"))) titles << l->text();
  return titles;
}

// Goes through the field rather than setting query_, so typed and set queries take the same path:
// textChanged stores the text, shows or hides the clear button and refreshes the events.
void MuhurtaHomePage::setQuery(const QString& query) {
  if (edit_->text() != query) edit_->setText(query);  // textChanged stores it
}

// The selection is set before the route is pushed, so that the page opened by the push already
// finds the chosen event. Without a push hook the selection still changes.
void MuhurtaHomePage::open(MuhurtaEventType event) {
  container_.notifier(selectedMuhurtaEventProvider).setState(event);
  if (hooks_.push) hooks_.push(QStringLiteral("/muhurta/list"));
}

// Builds the body for the width at hand, or leaves it alone when the layout still fits. With force
// the body is built even if the layout is unchanged.
void MuhurtaHomePage::arrange(bool force) {
  // Before its first resize the page has a widget's default size: the room
  // it is built in is its parent's (the shell sizes the page to it), so the
  // first build is the one that stays rather than a phone layout built only
  // to be replaced when the page is shown.
  const QWidget* room = testAttribute(Qt::WA_Resized) || !parentWidget() ? this : parentWidget();
  // A room without a width yet would count as a phone, so the width from BuildContextEx decides in
  // that case.
  const int width = room->width() > 0 ? room->width() : BuildContextEx::width(this);
  const Layout wanted = Responsive::isMobileWidth(width) ? Layout::phone : Layout::desktop;
  if (!force && arranged_ && wanted == layout_) {
    if (layout_ == Layout::phone) refreshEvents();  // tiles follow the width
    return;
  }
  arranged_ = true;
  layout_ = wanted;
  // deleteLater leaves the old body alive until the event loop runs again, so it is taken out of
  // the layout and hidden first; otherwise it could show along with the new one.
  if (body_) {
    column_->removeWidget(body_);
    body_->hide();
    body_->deleteLater();
  }
  // These three belong to the body just given up. Clearing events_ matters most: refreshEvents
  // would otherwise try to take the old widget out of the new holder.
  events_ = nullptr;
  empty_ = nullptr;
  list_ = nullptr;
  const bool phone = layout_ == Layout::phone;

  body_ = new QWidget(this);
  auto* bodyColumn = new QVBoxLayout(body_);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(0);

  // Heading, search field and events are built once for both layouts; headHost and headColumn say
  // where they go. On the phone that is the content of a scroll area, so everything scrolls
  // together, while on the desktop it is a fixed head above the list.
  QWidget* headHost = body_;
  QVBoxLayout* headColumn = nullptr;
  if (phone) {
    auto* scroll = new QScrollArea(body_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    bodyColumn->addWidget(scroll, 1);
    headHost = content;
    headColumn = new QVBoxLayout(content);
    headColumn->setContentsMargins(16, 16, 16, 24);
  } else {
    head_ = new QWidget(body_);
    headColumn = new QVBoxLayout(head_);
    headColumn->setContentsMargins(24, 20, 24, 16);
    bodyColumn->addWidget(head_);
  }
  headColumn->setSpacing(10);
  headColumn->addWidget(styledLabel(shownText("muhurta_home_heading", this), AppText::heading(headHost), headHost, true));
  headColumn->addWidget(styledLabel(shownText("muhurta_home_intro", this),
                                    AppText::body(headHost, AppColors::textSecondary()), headHost, true));

  // The search field.
  auto* field = new RoundedBox(headHost);
  field->setObjectName(QStringLiteral("muhurtaSearchField"));
  field->setFill(AppColors::card());
  field->setBorder(AppColors::divider());
  field->setRadius(12);
  field->setMinimumHeight(44);
  if (!phone) field->setMaximumWidth(420);
  auto* fieldRow = new QHBoxLayout(field);
  fieldRow->setContentsMargins(12, 4, 8, 4);
  fieldRow->setSpacing(8);
  fieldRow->addWidget(new MuhurtaIcon(MuhurtaGlyph::search, 20, AppColors::textSecondary(), field));
  edit_ = new QLineEdit(field);
  edit_->setObjectName(QStringLiteral("muhurtaSearchEdit"));
  edit_->setFrame(false);
  edit_->setPlaceholderText(shownText("muhurta_search_hint", this));
  edit_->setAccessibleName(shownText("search", this));
  edit_->setAccessibleDescription(edit_->placeholderText());
  edit_->setFont(AppText::body(field).font());
  edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  // Carries the query over to the new field when the layout changes. It comes before textChanged
  // is connected, because the handler calls refreshEvents and eventsHolder_ still points to the
  // previous layout here.
  edit_->setText(query_);
  fieldRow->addWidget(edit_, 1);
  widgets::outlineWhileFocused(field, edit_, 12);
  clear_ = new RoundedBox(field);
  clear_->setObjectName(QStringLiteral("muhurtaSearchClear"));
  // A button of 28 less 6 px of margin on either side leaves exactly the 16 the icon needs, and
  // the radius of 14 makes it round.
  clear_->setFixedSize(28, 28);
  clear_->setRadius(14);
  auto* clearRow = new QHBoxLayout(clear_);
  clearRow->setContentsMargins(6, 6, 6, 6);
  clearRow->addWidget(new MuhurtaIcon(MuhurtaGlyph::close, 16, AppColors::textSecondary(), clear_));
  // Clearing the field emits textChanged, so the handler below also empties query_, hides this
  // button and brings all events back.
  clear_->setOnTap([this] { edit_->clear(); });
  clear_->setVisible(!query_.isEmpty());
  fieldRow->addWidget(clear_);
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    query_ = text;
    clear_->setVisible(!text.isEmpty());
    refreshEvents();
  });
  headColumn->addWidget(field);

  eventsHolder_ = new QVBoxLayout();
  eventsHolder_->setContentsMargins(0, phone ? 8 : 4, 0, 0);
  // The holder has to be inside headColumn before refreshEvents runs, which takes the parent of
  // the new events from the holder.
  headColumn->addLayout(eventsHolder_);

  if (phone) {
    headColumn->addStretch(1);
  } else {
    auto* divider = new QWidget(body_);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette p = divider->palette();
    p.setColor(QPalette::Window, AppColors::divider());
    divider->setPalette(p);
    bodyColumn->addWidget(divider);
    list_ = new MuhurtaListView(container_, hooks_, body_);
    bodyColumn->addWidget(list_, 1);
  }
  column_->addWidget(body_, 1);
  body_->show();
  refreshEvents();
}

// Replaces the whole event area rather than updating it. That also covers the chosen chip's
// colours, its accessible state and the tile heights, which are set once while building.
void MuhurtaHomePage::refreshEvents() {
  if (!eventsHolder_) return;
  // A tap on a chip sets the provider, whose listener can lead here while that chip's handler is
  // still running. The old widgets are therefore hidden now and deleted later; deleting them at
  // once would destroy the chip in the middle of its own call.
  if (events_) {
    eventsHolder_->removeWidget(events_);
    events_->hide();
    events_->deleteLater();
  }
  empty_ = nullptr;
  const std::string query = query_.toStdString();
  const utils::TranslateFn translate = widgets::translatorFor(this);
  const MuhurtaEventType selected = container_.read(selectedMuhurtaEventProvider);
  // A layout has no widget of its own: parentWidget gives the one its outer layout is set on, the
  // head on the desktop and the scrolled content on the phone.
  QWidget* host = eventsHolder_->parentWidget();
  events_ = new QWidget(host);
  events_->setObjectName(QStringLiteral("muhurtaEvents"));

  if (layout_ == Layout::desktop) {
    auto* column = new QVBoxLayout(events_);
    column->setContentsMargins(0, 0, 0, 0);
    // The search filters what is shown and does not touch the selection: the selected event may
    // have no chip here and still be the selected one.
    const std::vector<MuhurtaEventType> matching = matchingMuhurtaEvents(muhurtaEventsByPopularity(), query, translate);
    if (matching.empty()) {
      empty_ = emptyResultView(events_);
      column->addWidget(empty_);
    } else {
      auto* chips = new QWidget(events_);
      auto* wrap = new MuhurtaWrapLayout(8, 8, chips);
      for (MuhurtaEventType e : matching) {
        const bool on = e == selected;
        auto* chip = new RoundedBox(chips);
        chip->setObjectName(QStringLiteral("muhurtaEventChip"));
        chip->setProperty("event", static_cast<int>(e));
        // Read back by the tab stop below to find the chip to enter at, so it must be set along
        // with the colours.
        chip->setProperty("selected", on);
        widgets::setAccessibleSelected(chip, on);
        chip->setRadius(18);
        const QColor accent = muhurtaAccent();
        if (on) chip->setFill(accent);
        else chip->setBorder(AppColors::divider());
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(16, 8, 16, 8);
        QLabel* text = styledLabel(shownText(label(e), this),
                                   AppText::label(chip, on ? QColor(Qt::white) : AppColors::textPrimary()).withWeight(600),
                                   chip);
        text->setObjectName(QStringLiteral("muhurtaEventChipText"));
        row->addWidget(text);
        // Sets the selection without pushing a route, unlike open, which the phone's cards and
        // tiles use.
        chip->setOnTap([this, e] { container_.notifier(selectedMuhurtaEventProvider).setState(e); });
        wrap->addWidget(chip);
      }
      // Like chips are one Tab stop, entered at the event chosen, as the
      // details page's sections are; the arrows move along them.
      widgets::oneTabStop(chips, [chips]() -> QWidget* {
        for (QWidget* chip : chips->findChildren<QWidget*>(QStringLiteral("muhurtaEventChip"))) {
          if (chip->property("selected").toBool()) return chip;
        }
        // Reached when the search has filtered out the selected event, so none of the chips is
        // marked.
        return nullptr;
      });
      column->addWidget(chips);
    }
  } else {
    auto* column = new QVBoxLayout(events_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    std::vector<MuhurtaEventType> popular;
    for (MuhurtaEventType e : popularMuhurtaEvents) {
      if (muhurtaEventMatches(e, query, translate)) popular.push_back(e);
    }
    // With no popular match the title and strip are left out together. The section of all events
    // below keeps its title and shows the empty result, so the message appears once.
    if (!popular.empty()) {
      column->addWidget(sectionTitle(shownText("muhurta_section_popular", this), events_));
      auto* strip = new QScrollArea(events_);
      strip->setFrameShape(QFrame::NoFrame);
      // As high as the cards in it, 110, so no height is left for a scroll bar, and both bars are
      // off.
      strip->setFixedHeight(110);
      strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // The content fills the strip but is not squeezed below its minimum width: three cards need
      // 3 * 170 + 2 * 12 = 534 px and run past the edge of a narrower phone, where the strip
      // scrolls.
      strip->setWidgetResizable(true);
      auto* stripContent = new QWidget(strip);
      auto* row = new QHBoxLayout(stripContent);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(12);
      for (MuhurtaEventType e : popular) {
        auto* card = new RoundedBox(stripContent);
        card->setObjectName(QStringLiteral("muhurtaPopularCard"));
        card->setProperty("event", static_cast<int>(e));
        card->setFixedSize(170, 110);
        card->setFill(AppColors::card());
        card->setBorder(AppColors::cardBorder());
        card->setRadius(14);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(12, 10, 12, 10);
        inner->setSpacing(4);
        inner->addWidget(badgeFor(e, 36, 20, card));
        inner->addWidget(styledLabel(shownText(label(e), this), AppText::label(card).withWeight(700), card, true));
        inner->addWidget(styledLabel(shownText(muhurtaEventStyle(e).shortDescription, this), AppText::caption(card), card, true));
        card->setOnTap([this, e] { open(e); });
        row->addWidget(card);
      }
      // Keeps a few cards at the left with their 12 px gaps when they do not fill the strip.
      row->addStretch(1);
      strip->setWidget(stripContent);
      column->addWidget(strip);
      column->addSpacing(8);
    }
    column->addWidget(sectionTitle(shownText("muhurta_section_all", this), events_));
    std::vector<MuhurtaEventType> all(allMuhurtaEventTypes.begin(), allMuhurtaEventTypes.end());
    const std::vector<MuhurtaEventType> matching = matchingMuhurtaEvents(all, query, translate);
    if (matching.empty()) {
      empty_ = emptyResultView(events_);
      column->addWidget(empty_);
    } else {
      auto* grid = new QGridLayout();
      grid->setSpacing(12);
      // The 32 is the 16 px margin arrange gives the phone content on both sides. The floor of 200
      // keeps the tiles usable on a page narrower than 232, or one not sized yet.
      const int available = std::max(200, width() - 32);
      // Half of what remains after the 12 px gap, at a width to height ratio of 1.4: a page of 392
      // gives 360, a tile width of 174 and a height of 124. The height is fixed, so arrange calls
      // this method again on each phone resize that keeps the layout.
      const int tileHeight = int(((available - 12) / 2) / 1.4);
      for (std::size_t i = 0; i < matching.size(); ++i) {
        const MuhurtaEventType e = matching[i];
        auto* tile = new RoundedBox(events_);
        tile->setObjectName(QStringLiteral("muhurtaCategoryTile"));
        tile->setProperty("event", static_cast<int>(e));
        tile->setFixedHeight(tileHeight);
        tile->setFill(AppColors::card());
        tile->setBorder(AppColors::cardBorder());
        tile->setRadius(14);
        auto* inner = new QVBoxLayout(tile);
        inner->setContentsMargins(8, 8, 8, 8);
        inner->setSpacing(4);
        // Together with the stretch after the description this centres badge and texts in the
        // fixed height.
        inner->addStretch(1);
        inner->addWidget(badgeFor(e, 46, 24, tile), 0, Qt::AlignHCenter);
        QLabel* name = styledLabel(shownText(label(e), this), AppText::label(tile).withWeight(700), tile, true);
        name->setAlignment(Qt::AlignHCenter);
        inner->addWidget(name);
        QLabel* description =
            styledLabel(shownText(muhurtaEventStyle(e).shortDescription, this), AppText::caption(tile), tile, true);
        description->setAlignment(Qt::AlignHCenter);
        inner->addWidget(description);
        inner->addStretch(1);
        tile->setOnTap([this, e] { open(e); });
        // Fills the rows from the left: index 5 goes to row 2, column 1. An odd count leaves the
        // last cell empty.
        grid->addWidget(tile, int(i / 2), int(i % 2));
      }
      // Equal stretch keeps both columns at half the width, so a single match does not spread over
      // the whole row.
      grid->setColumnStretch(0, 1);
      grid->setColumnStretch(1, 1);
      column->addLayout(grid);
    }
  }
  eventsHolder_->addWidget(events_);
  // Shown explicitly because a child added to a parent already on screen starts out hidden.
  events_->show();
  // The chips stand above the list and its month filter: Tab reads them first.
  widgets::tabInOrder({events_, list_});
}

QWidget* createMuhurtaHomePage(providers::ProviderContainer& container, MuhurtaPageHooks hooks, QWidget* parent) {
  return new MuhurtaHomePage(container, std::move(hooks), parent);
}

}  // namespace tarvano::muhurta
