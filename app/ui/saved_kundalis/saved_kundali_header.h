#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "app_export.h"
#include "core/state/notifier.h"
#include "core/state/provider_container.h"

namespace tarvano::saved_kundalis {

// The tab of the saved charts pages.
enum class SavedKundaliType { personal, matchMaking };

// The selected tab, personal at start; kept while the application runs, so
// the page opens again on the last tab.
class APP_EXPORT SavedKundaliTypeNotifier : public providers::Notifier<SavedKundaliType> {
 public:
  SavedKundaliType build() override { return SavedKundaliType::personal; }
  void select(SavedKundaliType type) { setState(type); }
};

extern APP_EXPORT const providers::NotifierProvider<SavedKundaliTypeNotifier> savedKundaliTypeProvider;

// The translation key of a tab's label: "personal_kundalis" or
// "match_making_kundalis".
APP_EXPORT const char* savedKundaliTypeKey(SavedKundaliType type);

// One segment of the tab switch: filled with the brand colour and a white,
// heavier label while selected.
class APP_EXPORT SavedKundaliSegment : public QAbstractButton {
 public:
  SavedKundaliSegment(const QString& label, bool first, bool phone, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont labelFont() const;
  bool first_;
  bool phone_;
};

// The centred two-segment switch of the tabs; choosing a segment sets the
// tab. The phone form (SavedKundaliHeaderMobile) scales its labels down to
// fit the screen.
class APP_EXPORT SavedKundaliHeader : public QWidget {
 public:
  SavedKundaliHeader(providers::ProviderContainer& container, bool phone = false, QWidget* parent = nullptr);

  SavedKundaliSegment* segment(SavedKundaliType type) const {
    return type == SavedKundaliType::personal ? personal_ : matchMaking_;
  }

 private:
  void refresh();

  providers::ProviderContainer& container_;
  SavedKundaliSegment* personal_;
  SavedKundaliSegment* matchMaking_;
};

}  // namespace tarvano::saved_kundalis
