/*
 * Puts the tab switch above two lists and keeps exactly the selected tab's list visible. Both
 * lists are built at once and live as long as the page, so changing tabs only switches visibility.
 * The selected tab is held in the container, not in the page: the header sets it, and the page
 * listens and applies it. Each list gets its own copy of the navigation hooks.
 */
#include "ui/saved_kundalis/saved_kundalis_page.h"

#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/translate.h"
#include "extensions/build_context_ex.h"
#include "ui/saved_kundalis/saved_kundali_header.h"

namespace tarvano::saved_kundalis {

// The container is kept by reference here and in the children, so it must outlive the page. The
// app bar is created for the phone only and stays null on the desktop, which applyTab has to allow
// for.
SavedKundalisPage::SavedKundalisPage(providers::ProviderContainer& container, SavedKundalisPageHooks hooks,
                                     Layout layout, QWidget* parent)
    : QWidget(parent), container_(container), layout_(layout) {
  const bool phone = layout_ == Layout::phone;
  setObjectName(phone ? QStringLiteral("SavedKundalisPageMobile") : QStringLiteral("SavedKundalisPage"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  if (phone) {
    appBar_ = new widgets::CommonAppBar(QString(), this);
    // Captures a copy of the function, not the hooks parameter, which is gone when the constructor
    // returns. An empty function makes the arrow do nothing.
    appBar_->setOnBack([go = hooks.go] {
      if (go) go(QStringLiteral("/services"));
    });
    outer->addWidget(appBar_);
  }

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The keys scroll the page through the list, which keeps its current card
  // in sight; Tab goes from the search field straight to the cards.
  scroll->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(phone ? 12 : 32, phone ? 12 : 24, phone ? 12 : 32, 24);
  column->setSpacing(0);

  header_ = new SavedKundaliHeader(container_, phone, content);
  column->addWidget(header_);
  column->addSpacing(phone ? 2 : int(std::lround(BuildContextEx::getHeight(this, 0.04))));
  // Together with the 2 above, the phone's gap between switch and lists is 16.
  if (phone) column->addSpacing(14);
  // The page and the list each have a Layout enum of their own, so the value is translated and not
  // passed on.
  const auto listLayout = phone ? SavedKundaliList::Layout::phone : SavedKundaliList::Layout::desktop;
  personal_ = new SavedKundaliList(container_, hooks, SavedKundaliList::Kind::personal, listLayout, content);
  matchMaking_ = new SavedKundaliList(container_, hooks, SavedKundaliList::Kind::matchMaking, listLayout, content);
  column->addWidget(personal_);
  column->addWidget(matchMaking_);
  column->addStretch(1);

  container_.listen(savedKundaliTypeProvider, this, [this](const SavedKundaliType&) { applyTab(); });
  // Sets the first visibility and title from the tab already selected, which need not be the
  // personal one. Both lists and the app bar must exist by now.
  applyTab();
}

SavedKundaliList* SavedKundalisPage::currentList() const {
  return container_.read(savedKundaliTypeProvider) == SavedKundaliType::matchMaking ? matchMaking_ : personal_;
}

// The two conditions exclude each other, and a hidden list takes no room in the column, so the
// visible one moves up under the switch.
void SavedKundalisPage::applyTab() {
  const SavedKundaliType type = container_.read(savedKundaliTypeProvider);
  personal_->setVisible(type == SavedKundaliType::personal);
  matchMaking_->setVisible(type == SavedKundaliType::matchMaking);
  if (appBar_) appBar_->setTitle(widgets::translated(QString::fromLatin1(savedKundaliTypeKey(type)), this));
}

void SavedKundalisPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A filter left from an earlier visit would hide entries under an empty
  // field; a window merely restored keeps what the user typed.
  if (event->spontaneous()) return;
  // Both lists are cleared, because the hidden one may also hold a filter and would show it when
  // its tab is chosen.
  personal_->clearSearch();
  matchMaking_->clearSearch();
}

// The page belongs to the given parent; with a null parent the caller has to delete it.
QWidget* createSavedKundalisPage(providers::ProviderContainer& container, SavedKundalisPageHooks hooks, bool isMobile,
                                 QWidget* parent) {
  return new SavedKundalisPage(container, std::move(hooks),
                               isMobile ? SavedKundalisPage::Layout::phone : SavedKundalisPage::Layout::desktop, parent);
}

}  // namespace tarvano::saved_kundalis
