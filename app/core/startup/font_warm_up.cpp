#include "core/startup/font_warm_up.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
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

// Each turn loads fonts until this much time has gone (at least one): a
// font's first text of a script matches and opens its face, and for a
// script the UI family lacks also each fallback family tried before the
// one that has it (a few milliseconds).
constexpr qint64 kSliceNs = 6'000'000;

// A few letters of each script the app's languages are written in, other
// than the language in view: a switch to another language then finds its
// script's faces open. The Noto fallbacks (AppFonts::familiesFor) serve
// the same scripts.
const char* const kScriptSamples[] = {
    "Ag0",                                     // Latin: en, de, nl, es, fr
    "\u0905\u0917\u094d\u0930",                 // Devanagari: hi, mr
    "\u0a85\u0a97\u0acd\u0ab0",                 // Gujarati
    "\u0ba4\u0bae\u0bbf\u0bb4\u0bcd",           // Tamil
    "\u0c24\u0c46\u0c32\u0c41\u0c17\u0c41",     // Telugu
    "\u0c95\u0ca8\u0ccd\u0ca8\u0ca1",           // Kannada
    "\u09ac\u09be\u0982\u09b2\u09be",           // Bengali
};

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

// One font shaping one sample.
struct Step {
  QFont font;
  QString sample;
};

// The run in progress: the language's own sample in every role first, then
// the other scripts.
struct Run {
  std::vector<Step> steps;
  std::size_t next = 0;
};

std::shared_ptr<Run>& current() {
  static std::shared_ptr<Run> run;
  return run;
}

// What is loaded, kept for the process: the font cache keeps an engine
// while a font refers to it, and the fonts of the text roles are the same
// in every language but for the display family. UI thread only.
struct Loaded {
  QHash<QString, QFont> fonts;  // by QFont::key()
  QSet<QString> shaped;         // font key + sample
};

Loaded& loaded() {
  static Loaded l;
  return l;
}

std::vector<Step> stepsFor(const QString& sample) {
  std::vector<TextStyle> roles = textRoles();
  std::vector<Step> steps;
  const auto add = [&](const QString& text) {
    for (const TextStyle& role : roles) {
      QFont font = role.font();
      if (!loaded().shaped.contains(font.key() + text)) steps.push_back({std::move(font), text});
    }
  };
  add(sample);
  for (const char* other : kScriptSamples) add(QString::fromUtf8(other));
  return steps;
}

void step(const std::weak_ptr<Run>& weak) {
  const std::shared_ptr<Run> run = weak.lock();
  if (!run || run != current()) return;
  QElapsedTimer spent;
  spent.start();
  Loaded& done = loaded();
  do {
    const Step& s = run->steps[run->next++];
    const QString key = s.font.key();
    const QString shapedKey = key + s.sample;
    if (done.shaped.contains(shapedKey)) continue;
    (void)QFontMetrics(s.font).horizontalAdvance(s.sample);
    done.shaped.insert(shapedKey);
    if (!done.fonts.contains(key)) done.fonts.insert(key, s.font);
  } while (run->next < run->steps.size() && spent.nsecsElapsed() < kSliceNs);
  if (run->next < run->steps.size()) {
    QTimer::singleShot(0, QCoreApplication::instance(), [weak] { step(weak); });
  } else {
    current().reset();
  }
}

}  // namespace

void FontWarmUp::start(const QString& sample, int delayMs) {
  if (!QCoreApplication::instance()) return;
  auto run = std::make_shared<Run>();
  current() = run;
  const std::weak_ptr<Run> weak = run;
  QTimer::singleShot(delayMs, QCoreApplication::instance(), [weak, sample] {
    if (const std::shared_ptr<Run> run = weak.lock(); run && run == current()) {
      run->steps = stepsFor(sample);
      if (!run->steps.empty()) step(weak);
    }
  });
}

}  // namespace tarvano::startup
