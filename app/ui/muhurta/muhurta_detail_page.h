#pragma once

#include <QWidget>

#include "app_export.h"
#include "features/muhurta/muhurta_scanner.h"
#include "core/state/provider_container.h"
#include "ui/muhurta/muhurta_list_page.h"

namespace tarvano::widgets {
class CommonAppBar;
}

namespace tarvano::muhurta {

// Everything the scan found for one day of one event: the date, sunrise and
// sunset at the reference place, the auspicious days, the windows with their
// class and panchang, the dosha periods and the notes. It only reads the day.
// Opening it is a rating moment (noted once, not waited for).
class APP_EXPORT MuhurtaDetailPage : public QWidget {
 public:
  MuhurtaDetailPage(providers::ProviderContainer& container, MuhurtaDay day, MuhurtaPageHooks hooks,
                    QWidget* parent = nullptr);

  const MuhurtaDay& day() const { return day_; }
  widgets::CommonAppBar* appBar() const { return appBar_; }

 private:
  MuhurtaDay day_;
  widgets::CommonAppBar* appBar_;
};

}  // namespace tarvano::muhurta
