#pragma once

#include "common_widgets/bottom_sheet.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app_export.h"
#include "features/muhurta/muhurta_repository.h"
#include "core/state/provider_container.h"

class QLabel;
class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;

namespace tarvano::widgets {
class CommonAppBar;
}

namespace tarvano::muhurta {

using BottomSheetOverlay = widgets::BottomSheetOverlay;

class MuhurtaScanNotifier;
class RoundedBox;

// Where the muhurta screens lead; any may be empty.
struct MuhurtaPageHooks {
  // Pushes a route ("/muhurta/list").
  std::function<void(const QString& path)> push;
  // Pushes "/muhurta/detail" with the day as the extra object.
  std::function<void(const MuhurtaDay& day)> openDetail;
  // The app bar's back arrow.
  std::function<void()> back;
};

// The coming days with an auspicious window for the selected event, page by
// page, with the month filter. Follows the selected event, the month filter
// and the lunar convention.
class APP_EXPORT MuhurtaListView : public QWidget {
 public:
  enum class BodyKind { error, loading, list, empty };

  MuhurtaListView(providers::ProviderContainer& container, MuhurtaPageHooks hooks, QWidget* parent = nullptr);
  ~MuhurtaListView() override;

  const MuhurtaScanKey& key() const { return key_; }
  // The month shown (clamped), none for the whole year.
  const std::optional<DateTime>& month() const { return month_; }
  BodyKind bodyKind() const { return bodyKind_; }
  MuhurtaScanNotifier& scan() const;

  QLabel* summaryLabel() const { return summary_; }
  RoundedBox* filterButton() const { return filterButton_; }
  QLabel* filterText() const { return filterText_; }
  RoundedBox* clearButton() const { return clearButton_; }
  RoundedBox* previousStepper() const { return previous_; }
  RoundedBox* nextStepper() const { return next_; }
  // The day cards shown, in list order.
  std::vector<RoundedBox*> dayCards() const;
  // The month header captions shown.
  QStringList monthHeaders() const;
  RoundedBox* showMoreButton() const { return showMore_; }
  QScrollArea* scrollArea() const { return scroll_; }

  // The month picker sheet over the window.
  BottomSheetOverlay* openMonthPicker();

 private:
  void follow();
  void showState(const MuhurtaScanState& state);
  void buildFilterBar();
  void buildBody(const MuhurtaScanState& state);
  // Whether the list on screen shows the first days of the state, so the
  // rest can be added under them.
  bool listContinues(const MuhurtaScanState& state) const;
  // Adds the rows of the state that the list lacks, and its show-more row.
  void appendListRows(const MuhurtaScanState& state);
  void setMonthFilter(std::optional<DateTime> month);

  providers::ProviderContainer& container_;
  MuhurtaPageHooks hooks_;
  MuhurtaScanKey key_;
  bool hasKey_ = false;
  std::optional<DateTime> month_;
  BodyKind bodyKind_ = BodyKind::loading;
  providers::ProviderSubscription scanSubscription_;

  QHBoxLayout* filterRow_ = nullptr;
  RoundedBox* filterButton_ = nullptr;
  QLabel* filterText_ = nullptr;
  RoundedBox* clearButton_ = nullptr;
  RoundedBox* previous_ = nullptr;
  RoundedBox* next_ = nullptr;
  QLabel* summary_ = nullptr;
  QVBoxLayout* bodyHolder_ = nullptr;
  QWidget* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  RoundedBox* showMore_ = nullptr;
  std::vector<RoundedBox*> cards_;
  QStringList headers_;
  // The list's rows so far: its column, the key and dates it shows and how
  // many rows (headers and days) stand in it.
  QVBoxLayout* listRows_ = nullptr;
  MuhurtaScanKey listKey_;
  std::vector<DateTime> listDates_;
  std::size_t listRowCount_ = 0;
};

// The page of "/muhurta/list": the app bar titled with the selected event's
// label over the list view.
class APP_EXPORT MuhurtaListPage : public QWidget {
 public:
  MuhurtaListPage(providers::ProviderContainer& container, MuhurtaPageHooks hooks, QWidget* parent = nullptr);

  widgets::CommonAppBar* appBar() const { return appBar_; }
  MuhurtaListView* listView() const { return view_; }

 private:
  widgets::CommonAppBar* appBar_;
  MuhurtaListView* view_;
};

// One day of the list: date, score badge, the two best windows, the sunrise
// panchang and the auspicious-day chips. Tapping runs onTap.
APP_EXPORT RoundedBox* createMuhurtaDayCard(const MuhurtaDay& day, std::function<void()> onTap, QWidget* parent);

// The category chip (icon and name on the category's tint).
APP_EXPORT QWidget* createAuspiciousChip(const AuspiciousDay& day, QWidget* parent);

// A score badge: the class label in its colour on a 10 % tint.
APP_EXPORT QWidget* createScoreBadge(MuhurtaScore score, QWidget* parent);

}  // namespace tarvano::muhurta
