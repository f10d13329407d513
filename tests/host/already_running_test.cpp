#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <string>

#include "already_running.h"
#include "sandbox.h"

namespace veltrana {
namespace {

QString assets() { return QString::fromStdString(tarvano::test::assetsDir()); }

QString shippedText(const char* language) {
  QFile file(QDir(assets()).filePath(QStringLiteral("translations/%1.json").arg(QLatin1String(language))));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(kAlreadyRunningText)).toString();
}

// The host has no App to ask: it reads the language the user chose and the
// shipped translations itself.
TEST(AlreadyRunning, TheSentenceIsInTheUsersScreenLanguage) {
  struct Case {
    std::optional<std::string> saved;
    const char* device;
    const char* expected;
  };
  const Case cases[] = {
      {std::nullopt, "de_DE", "de"},  // the device's language
      {"hi", "de_DE", "hi"},          // the one chosen in the app wins
      {"ta", "en_US", "ta"},
      {"xx", "fr_FR", "fr"},          // a saved value outside the twelve is ignored
      {std::nullopt, "ja_JP", "en"},  // a device language the app lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const QString expected = shippedText(c.expected);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(alreadyRunningSentence(assets(), c.saved, QLatin1String(c.device)), expected);
  }
  EXPECT_NE(shippedText("hi"), QLatin1String(kAlreadyRunningText));
  // Without readable translations the user still reads a sentence.
  EXPECT_EQ(alreadyRunningSentence(QDir(assets()).filePath(QStringLiteral("missing")), "de", QStringLiteral("de_DE")),
            QLatin1String(kAlreadyRunningText));
}

}  // namespace
}  // namespace veltrana
