#pragma once

#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/kundali_form/custom_place_rules.h"
#include "models/city_data.h"
#include "places/place_search.h"
#include "core/state/provider.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QTimer;

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::widgets {
class DialogOverlay;
}

namespace tarvano::kundali {

class CustomTextBox;

// The online place search the dialog uses: one search function made for
// one dialog (the owner: its network client lives as long as the dialog).
using PlaceSearch = std::function<QFuture<std::vector<places::PlaceSearchResult>>(const QString&)>;
using PlaceSearchFactory = std::function<PlaceSearch(QObject* owner)>;
// A GeocodingService on a network client of its own, at the address of the
// settings, with the zones of the city list.
extern APP_EXPORT const providers::Provider<PlaceSearchFactory> placeSearchFactoryProvider;

// The dialog that creates a custom place: a name, latitude and longitude in
// degrees and minutes with their hemispheres, and a zone, either typed or
// taken from an internet search hit. On save the place is stored, handed to
// onPlaceSaved as a CityData, and the dialog closes. Its texts are fixed
// English texts.
class APP_EXPORT AddCustomPlaceDialog : public QWidget {
 public:
  enum class Layout { desktop, phone };
  using OnPlaceSaved = std::function<void(const models::CityData&)>;

  // The search waits for this pause after the last change of its box, so
  // at most one request goes out a second; and it needs this many
  // characters.
  static constexpr int kSearchPauseMs = 1000;
  static constexpr int kMinSearchLength = 3;

  // Shows the dialog over the context's window.
  static widgets::DialogOverlay* show(QWidget* context, providers::ProviderContainer& container,
                                      OnPlaceSaved onPlaceSaved, Layout layout = Layout::desktop);

  AddCustomPlaceDialog(providers::ProviderContainer& container, OnPlaceSaved onPlaceSaved, Layout layout,
                       QWidget* parent = nullptr);

  // Checks and stores the place (_save). Shows "Please enter all fields
  // correctly." or the store's failure and keeps the dialog open.
  void save();

  QLineEdit* searchBox() const;
  QLineEdit* cityBox() const;
  QLineEdit* latDegreesBox() const;
  QLineEdit* latMinutesBox() const;
  QLineEdit* lonDegreesBox() const;
  QLineEdit* lonMinutesBox() const;
  QComboBox* latDirectionBox() const;
  QComboBox* lonDirectionBox() const;
  QComboBox* timezoneBox() const;
  QListWidget* resultsList() const { return results_; }
  QLabel* errorLabel() const { return error_; }
  QAbstractButton* saveButton() const { return save_; }
  QProgressBar* searchProgress() const { return progress_; }
  // "Place search is unavailable right now. ...", shown when a search fails.
  QLabel* searchMessage() const { return searchMessage_; }
  static const QString kSearchUnavailableText;

  const std::vector<kundali_form::TimezoneOption>& timezoneOptions() const { return timezoneOptions_; }
  const std::optional<std::string>& selectedTimezone() const { return selectedTimezone_; }
  const std::vector<places::PlaceSearchResult>& searchResults() const { return searchResults_; }
  bool isSearching() const { return inFlight_ > 0; }
  bool searchPending() const;
  // Takes a hit as a click on its row does.
  void selectResult(int index);

 private:
  void onSearchChanged(const QString& text);
  void performSearch(const QString& text);
  void showResults();
  void refreshOrDivider();
  void setError(const QString& text);
  void refit();

  providers::ProviderContainer& container_;
  OnPlaceSaved onPlaceSaved_;
  Layout layout_;
  PlaceSearch search_;
  std::vector<kundali_form::TimezoneOption> timezoneOptions_;
  std::vector<places::PlaceSearchResult> searchResults_;
  std::optional<std::string> selectedTimezone_;
  QString latDirection_ = QStringLiteral("N");
  QString lonDirection_ = QStringLiteral("E");
  int inFlight_ = 0;
  unsigned generation_ = 0;
  QString pendingQuery_;
  // The search on its way; cancelled when the text changes again.
  QFuture<std::vector<places::PlaceSearchResult>> running_;

  CustomTextBox* search_box_ = nullptr;
  CustomTextBox* city_ = nullptr;
  CustomTextBox* latDeg_ = nullptr;
  CustomTextBox* latMin_ = nullptr;
  CustomTextBox* latDir_ = nullptr;
  CustomTextBox* lonDeg_ = nullptr;
  CustomTextBox* lonMin_ = nullptr;
  CustomTextBox* lonDir_ = nullptr;
  CustomTextBox* zone_ = nullptr;
  QWidget* scroll_ = nullptr;
  QListWidget* results_ = nullptr;
  QWidget* orDivider_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* searchMessage_ = nullptr;
  QLabel* error_ = nullptr;
  QAbstractButton* save_ = nullptr;
  QTimer* searchTimer_ = nullptr;
};

}  // namespace tarvano::kundali
