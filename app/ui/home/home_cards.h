#pragma once

// The home page's sections, each built for one day's record.

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/home/daily_content.h"
#include "features/home/home_data.h"
#include "features/home/horoscope_repository.h"
#include "ui/home/home_widgets.h"
#include "ui/home/share_pictures.h"
#include "utils/mantra.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::home_ui {

struct APP_EXPORT HeaderInputs {
  QString greeting;
  QString dateLine;
  std::optional<std::string> moonSign;
  std::optional<std::string> paksha;
  bool showKundaliButton = false;
  std::function<void()> openKundali;
};

// "home_today_moon_in" {sign} and the paksha, joined by " • "; empty
// without either.
APP_EXPORT QString moonLineText(const std::optional<std::string>& moonSign, const std::optional<std::string>& paksha,
                                const QWidget* context);

APP_EXPORT QWidget* buildHeader(const HeaderInputs& in, QWidget* parent);
APP_EXPORT HomeCard* buildSetYourDetailsCard(std::function<void()> action, QWidget* parent);
APP_EXPORT QWidget* buildCosmicShiftPill(const QString& text, QWidget* parent);
// Nothing (null) without a Sun sign or a readable date of birth.
APP_EXPORT QWidget* buildSunSignSummary(providers::ProviderContainer& container, QWidget* parent);
APP_EXPORT HomeCard* buildAiInsightCard(const std::string& area, const QString& text, QWidget* parent);
// Null when neither sign has a lord.
APP_EXPORT ExpandableCard* buildKnowYourMantraCard(const std::optional<std::string>& lagnaSign,
                                                   const std::optional<std::string>& moonSign,
                                                   std::function<void()> openSheet, QWidget* parent);
APP_EXPORT QWidget* buildMuhuratPanchangSection(bool wide, const home::HomeData& data,
                                                std::function<void()> openPanchang, QWidget* parent);
// Puts the section's two cards side by side (wide) or one above the other,
// as a new width asks, without building them again.
APP_EXPORT void setMuhuratPanchangWide(QWidget* section, bool wide);
APP_EXPORT HomeCard* buildDailyRemedyCard(const home::DailyRemedy& remedy, QWidget* parent);

// The preview rows of the mantra card: (label key, sign text, graha).
struct APP_EXPORT MantraPreview {
  std::string labelKey;
  std::string signText;
  utils::Graha graha;
  bool operator==(const MantraPreview&) const = default;
};
APP_EXPORT std::vector<MantraPreview> mantraPreviews(const std::optional<std::string>& lagnaSign,
                                                     const std::optional<std::string>& moonSign);

// "—" for an absent, empty or "---" value.
// The value in the screen's language of `context`, or a dash when absent.
APP_EXPORT QString cellValue(const std::optional<std::string>& value, const QWidget* context);

// The daily horoscope card: a skeleton while loading, nothing on an error or
// without a text, else the text on the day's photo (or the warm card).
// The share road of a card: it calls `done` when the share has ended.
template <class T>
using CardShare = std::function<void(const T&, ShareDone done)>;

class APP_EXPORT DailyHoroscopeCard : public QWidget {
 public:
  DailyHoroscopeCard(providers::ProviderContainer& container, std::function<void(const home::DailyHoroscope&)> open,
                     CardShare<home::DailyHoroscope> share, QWidget* parent);
  enum class Shown { nothing, skeleton, horoscope, failure };
  Shown shown() const { return shown_; }
  HomeCard* card() const;
  // The share button of the content shown now, or null.
  PillButton* shareButton() const;
  bool isSharing() const { return sharing_; }

 private:
  void refresh();
  void share(const home::DailyHoroscope& h);
  providers::ProviderContainer& container_;
  std::function<void(const home::DailyHoroscope&)> open_;
  CardShare<home::DailyHoroscope> share_;
  Shown shown_ = Shown::nothing;
  QWidget* inner_ = nullptr;
  bool sharing_ = false;
};

// The verse of the day: the shell's skeleton while loading, nothing without
// a verse, else the verse on its photo (or the warm card).
class APP_EXPORT DailyWisdomCard : public QWidget {
 public:
  DailyWisdomCard(providers::ProviderContainer& container, std::function<void(const home::GitaVerse&)> open,
                  CardShare<home::GitaVerse> share, QWidget* parent);
  enum class Shown { nothing, skeleton, verse };
  Shown shown() const { return shown_; }
  HomeCard* card() const;
  PillButton* shareButton() const;
  bool isSharing() const { return sharing_; }

 private:
  void refresh();
  void share(const home::GitaVerse& v);
  providers::ProviderContainer& container_;
  std::function<void(const home::GitaVerse&)> open_;
  CardShare<home::GitaVerse> share_;
  Shown shown_ = Shown::nothing;
  QWidget* inner_ = nullptr;
  bool sharing_ = false;
};

// "— BHAGAVAD GITA • CH 2, V 47".
APP_EXPORT QString verseReferenceLine(const home::GitaVerse& verse);

}  // namespace tarvano::home_ui
