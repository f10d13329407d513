#pragma once

// The home page: today's dashboard for the user's own chart over an ambient
// backdrop, with the Ask-AI bar floating over its bottom. The same page on
// every platform and at every width.

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

#include "app_export.h"
#include "features/home/home_data.h"
#include "features/home/home_hooks.h"

class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::home_ui {

class AskAiBar;

// The roads out of the page, given by its route registration.
struct APP_EXPORT HomePageHooks {
  // Pushes a route of the table ("/edit-profile").
  std::function<void(const QString& route)> push;
  std::function<void(const home::AskAiRequest&)> openChat;
  std::function<void(const home::JaapCounterRequest&)> openJaap;
  // Once, after the page's first frame, while the page still stands (the
  // run's launch prompts).
  std::function<void(QWidget* page)> afterFirstFrame;
};

// The backdrop: two constant glows (drawn once into a cached image) and
// three stars that drift while the animation runs.
class APP_EXPORT AmbientBackground : public QWidget {
 public:
  explicit AmbientBackground(QWidget* parent);
  // The animation's value, 0 to 1 and back in 4 s each way.
  double value() const { return value_; }
  void setValue(double value);
  // The stars' centres at a value (page coordinates).
  static std::array<QPointF, 3> starCentres(double value, int width);
  bool isRunning() const;
  void setRunning(bool running);
  // How often the backdrop took up a glow layer: drawn into its image, or
  // the one an earlier backdrop of the same size and theme drew (tests).
  int glowPaints() const { return glowPaints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation* animation_;
  double value_ = 0;
  QImage glows_;
  // The theme the glow image was drawn for.
  bool glowsDark_ = false;
  int glowPaints_ = 0;
};

class APP_EXPORT HomePage : public QWidget {
  Q_OBJECT

 public:
  HomePage(providers::ProviderContainer& container, HomePageHooks hooks, QWidget* parent = nullptr);
  ~HomePage() override;

  enum class Shown { loading, error, dashboard };
  Shown shown() const { return shown_; }
  // The dashboard's sections top to bottom (their object names).
  QStringList sectionNames() const;
  QWidget* section(const QString& name) const;
  AmbientBackground* background() const { return background_; }
  AskAiBar* askAiBar() const { return askBar_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // Reloads the day (the desktop's pull-to-refresh: F5).
  void refresh();
  // Opens the lagna kundali sheet.
  void openLagnaKundali();

  // "home_good_morning" below 12, "home_good_afternoon" to 16, then evening.
  static QString greetingKey(const DateTime& now);
  // Side margins: 32 from 720 wide, else 20.
  static int sideMargin(int width) { return width >= 720 ? 32 : 20; }
  // The dashboard's top margin: 16, or clear of a 56-high leading button.
  int topMargin() const;
  // The room below the last section: 220, or more when the Ask-AI bar is
  // taller, so the last lines scroll clear of it.
  int bottomMargin() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void rebuild();
  // A switch between light and dark builds every layer afresh: the
  // backdrop, the dashboard and the Ask-AI bar (typed text is gone).
  void followTheme();
  void scheduleThemeCheck();
  void buildBar();
  void buildDashboard(const home::HomeData& data);
  // The sections below the first screen come in the turns after it.
  void scheduleLaterSections();
  void addLaterSections();
  void finishDashboard();
  void dropRetired();
  void addSection(QWidget* section, const char* name);
  void syncAmbient();
  void layoutBar();

  providers::ProviderContainer& container_;
  HomePageHooks hooks_;
  AmbientBackground* background_;
  QScrollArea* scroll_;
  QWidget* content_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  // The sections still to add to content_, top to bottom, and where the
  // page stood scrolled when its build began.
  std::deque<std::function<void()>> laterSections_;
  // Contents replaced while later sections were still to come; they go
  // once the dashboard is whole.
  std::vector<QPointer<QWidget>> retired_;
  int scrollTop_ = 0;
  static constexpr qint64 kSectionTurnMs = 4;
  AskAiBar* askBar_ = nullptr;
  Shown shown_ = Shown::loading;
  // The names of the expandable cards the user left open.
  QSet<QString> openedCards_;
  bool appActive_ = true;
  bool wide_ = false;
  // The brightness the layers were built for.
  bool builtDark_ = false;
  bool themeCheckPending_ = false;
};

APP_EXPORT QWidget* createHomePage(providers::ProviderContainer& container, HomePageHooks hooks, QWidget* parent);

}  // namespace tarvano::home_ui
