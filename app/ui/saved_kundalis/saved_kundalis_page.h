#pragma once

#include <QWidget>

#include "app_export.h"
#include "core/state/provider_container.h"
#include "ui/saved_kundalis/saved_kundali_lists.h"

namespace tarvano::widgets {
class CommonAppBar;
}

namespace tarvano::saved_kundalis {

class SavedKundaliHeader;

// The screen of "/saved-kundalis": the tab switch, then the saved single
// charts or pairs of the selected tab. The phone layout (SavedKundalisPageMobile,
// below 600 wide) has an app bar whose back arrow goes to "/services" and
// whose title names the tab. Each time the page is shown the search starts
// afresh: an empty field and the full lists.
class APP_EXPORT SavedKundalisPage : public QWidget {
 public:
  enum class Layout { desktop, phone };

  SavedKundalisPage(providers::ProviderContainer& container, SavedKundalisPageHooks hooks,
                    Layout layout = Layout::desktop, QWidget* parent = nullptr);

  SavedKundaliHeader* header() const { return header_; }
  widgets::CommonAppBar* appBar() const { return appBar_; }
  SavedKundaliList* personalList() const { return personal_; }
  SavedKundaliList* matchMakingList() const { return matchMaking_; }
  // The list of the selected tab.
  SavedKundaliList* currentList() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void applyTab();

  providers::ProviderContainer& container_;
  Layout layout_;
  widgets::CommonAppBar* appBar_ = nullptr;
  SavedKundaliHeader* header_ = nullptr;
  SavedKundaliList* personal_ = nullptr;
  SavedKundaliList* matchMaking_ = nullptr;
};

// The page for the router's page builders: the phone layout below 600.
APP_EXPORT QWidget* createSavedKundalisPage(providers::ProviderContainer& container, SavedKundalisPageHooks hooks,
                                           bool isMobile, QWidget* parent = nullptr);

}  // namespace tarvano::saved_kundalis
