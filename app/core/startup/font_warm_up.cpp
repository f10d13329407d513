#include "core/startup/font_warm_up.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QTimer>

#include <memory>
#include <vector>

#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::startup {
namespace {

using styles::AppText;
using styles::TextStyle;

// A handful per turn: each new size or weight costs a font match and the
// opening of its face.
constexpr std::size_t kFontsPerTurn = 2;

std::vector<TextStyle> textRoles() {
  std::vector<TextStyle> roles;
  for (const auto role : {&AppText::micro, &AppText::badge, &AppText::footnote, &AppText::footnoteStrong,
                          &AppText::chip, &AppText::labelSmall, &AppText::body, &AppText::label,
                          &AppText::labelCompact, &AppText::bodyLarge, &AppText::labelMedium, &AppText::heading,
                          &AppText::labelLarge, &AppText::headingLarge, &AppText::value, &AppText::valueLarge,
                          &AppText::title, &AppText::pageTitle, &AppText::hero}) {
    roles.push_back(role(nullptr, {}));
  }
  const styles::TextTheme& theme = styles::Styles::current().textTheme;
  for (const TextStyle* role :
       {&theme.displayLarge, &theme.displayMedium, &theme.displaySmall, &theme.headlineLarge, &theme.headlineMedium,
        &theme.headlineSmall, &theme.titleLarge, &theme.titleMedium, &theme.titleSmall, &theme.bodyLarge,
        &theme.bodyMedium, &theme.bodySmall, &theme.labelLarge, &theme.labelMedium, &theme.labelSmall}) {
    roles.push_back(*role);
  }
  // The sizes and weights of the UI family that screens ask for by number.
  for (const int size : {12, 13, 14, 15, 16}) {
    for (const int weight : {400, 500, 600, 700}) roles.push_back(AppText::custom(nullptr, size, {}, false, weight));
  }
  return roles;
}

struct Run {
  QString sample;
  std::vector<TextStyle> roles;
  std::size_t next = 0;
};

// The run in progress, and the fonts loaded so far: held so that the font
// cache keeps their engines. UI thread only.
std::shared_ptr<Run>& current() {
  static std::shared_ptr<Run> run;
  return run;
}

std::vector<QFont>& kept() {
  static std::vector<QFont> fonts;
  return fonts;
}

void step(const std::weak_ptr<Run>& weak) {
  const std::shared_ptr<Run> run = weak.lock();
  if (!run || run != current()) return;
  for (std::size_t i = 0; i < kFontsPerTurn && run->next < run->roles.size(); ++i, ++run->next) {
    const QFont font = run->roles[run->next].font();
    (void)QFontMetrics(font).horizontalAdvance(run->sample);
    kept().push_back(font);
  }
  if (run->next < run->roles.size()) {
    QTimer::singleShot(0, QCoreApplication::instance(), [weak] { step(weak); });
  } else {
    current().reset();
  }
}

}  // namespace

void FontWarmUp::start(const QString& sample, int delayMs) {
  if (!QCoreApplication::instance()) return;
  auto run = std::make_shared<Run>();
  run->sample = sample;
  current() = run;
  // A new language's fonts replace the previous ones.
  kept().clear();
  const std::weak_ptr<Run> weak = run;
  QTimer::singleShot(delayMs, QCoreApplication::instance(), [weak] {
    if (const std::shared_ptr<Run> run = weak.lock(); run && run == current()) {
      run->roles = textRoles();
      step(weak);
    }
  });
}

}  // namespace tarvano::startup
