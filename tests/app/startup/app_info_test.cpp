/*
 * Checks small start-up pieces one at a time: the version label, the build's package information,
 * the update wrapper, the support mail draft and the image cache probe. The label tests put their
 * own package information in place, let the event loop deliver it, then take the override away so
 * that it does not carry over into later tests.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "core/network/support_email.h"
#include "core/startup/image_cache_probe.h"
#include "core/updates/app_version_label.h"
#include "core/updates/package_info.h"
#include "core/updates/update_bootstrap.h"

namespace tarvano {
namespace {

TEST(AppVersionLabelTest, EmptyUntilThePackageInformationArrives) {
  const updates::PackageInfo info{"Tarvano Astrology", "com.orvelle.tarvano_astrology", "1.0.0", "3"};
  updates::PackageInfo::overrideForTesting(&info);
  styles::TextStyle style;
  style.size = 12;
  updates::AppVersionLabel label(style, QStringLiteral("Version "));
  EXPECT_TRUE(label.text().isEmpty());
  EXPECT_EQ(label.alignment(), Qt::AlignCenter);
  QCoreApplication::processEvents();
  // The label joins its prefix, the version and the build number in brackets: "Version " with
  // "1.0.0" and "3" reads "Version 1.0.0 (3)".
  EXPECT_EQ(label.text(), QStringLiteral("Version 1.0.0 (3)"));
  updates::PackageInfo::overrideForTesting(nullptr);
}

TEST(AppVersionLabelTest, ALabelGoneBeforeTheInformationArrivesIsLeftAlone) {
  const updates::PackageInfo info{"Tarvano Astrology", "com.orvelle.tarvano_astrology", "2.0.0", "9"};
  updates::PackageInfo::overrideForTesting(&info);
  QWidget parent;
  QPointer<updates::AppVersionLabel> gone = new updates::AppVersionLabel({}, QStringLiteral("v"), &parent);
  auto* kept = new updates::AppVersionLabel({}, QStringLiteral("v"), &parent);
  // The deletion has to come before the events are processed, while this label is still waiting
  // for its text; the QPointer then turns null by itself.
  delete gone.data();
  QCoreApplication::processEvents();  // the information arrives
  EXPECT_TRUE(gone.isNull());
  // Only the label still there was filled, and nothing was put in the
  // place of the one that went.
  EXPECT_EQ(kept->text(), QStringLiteral("v2.0.0 (9)"));
  const QList<QLabel*> labels = parent.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels.front(), kept);
  updates::PackageInfo::overrideForTesting(nullptr);
}

TEST(PackageInfoTest, TheBuildCarriesTheProjectVersion) {
  const updates::PackageInfo info = updates::PackageInfo::current();
  EXPECT_EQ(info.version, QStringLiteral("1.0.0"));
  EXPECT_FALSE(info.buildNumber.isEmpty());
  EXPECT_EQ(info.packageName, QStringLiteral("com.orvelle.tarvano_astrology"));
}

TEST(UpdateBootstrapTest, ShowsItsChildUnchanged) {
  auto* child = new QLabel(QStringLiteral("home"));
  updates::UpdateBootstrap wrapper(child);
  wrapper.resize(300, 200);
  wrapper.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(wrapper.child(), child);
  EXPECT_EQ(child->parentWidget(), &wrapper);
  // The child's geometry is relative to the wrapper, so equality with rect() means it fills the
  // full 300 by 200 with no margin.
  EXPECT_EQ(child->geometry(), wrapper.rect());
}

TEST(SupportEmailTest, TheDraftIsEncodedAsUriComponents) {
  // The text between the %40 marks is a placeholder that each case replaces with its encoded
  // address. The device line reads Linux, so the expected body holds for that platform only.
  const QString expectedBody =
      "Hi%20Tarvano%20Astrology%20Support%20Team%2C%0A%0A%0AName%3A%0ARegistered%20email%20address%3A%20"
      "%40EMAIL%40%0ADevice%3A%20Linux%0A%0AWhat%20issue%20are%20you%20facing%3F%20Please%20describe%20it%20in%20as"
      "%20much%20detail%20as%20possible%20(what%20you%20were%20doing%2C%20what%20you%20expected%2C%20and%20what%20"
      "actually%20happened)%3A%0A%0A%0AThank%20you.";
  const QString subject = "subject=Tarvano%20Astrology%20%E2%80%94%20Support%20Request";
  struct Case {
    const char* name;
    std::optional<QString> email;
    QString encodedEmail;
  } cases[] = {
      {"signed in", QStringLiteral("a.b+c@example.org"), "a.b%2Bc%40example.org"},
      {"no profile", std::nullopt, ""},
      {"empty address", QString(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QUrl uri = network::supportEmailUri(c.email, QStringLiteral("support@tarvano.example"));
    // QString::replace changes the string in place, so each case works on a copy and the
    // placeholder is still there for the next.
    const QString body = QString(expectedBody).replace("%40EMAIL%40", c.encodedEmail);
    EXPECT_EQ(uri.toString(QUrl::FullyEncoded),
              "mailto:support@tarvano.example?" + subject + "&body=" + body);
    EXPECT_EQ(uri.scheme(), QStringLiteral("mailto"));
  }
}

TEST(SupportEmailTest, TheOpenerGetsTheDraftAndItsErrorReachesTheCaller) {
  QUrl opened;
  // An opener that returns false raises nothing here, whereas an exception thrown by the opener
  // passes through to the caller.
  network::launchSupportEmail(QStringLiteral("x@y.z"), [&](const QUrl& url) {
    opened = url;
    return false;  // ignored
  });
  EXPECT_EQ(opened.scheme(), QStringLiteral("mailto"));
  EXPECT_TRUE(opened.query(QUrl::FullyEncoded).contains("x%40y.z"));
  EXPECT_THROW(network::launchSupportEmail(std::nullopt, [](const QUrl&) -> bool { throw std::runtime_error("no opener"); }),
               std::runtime_error);
}

TEST(ImageCacheProbeTest, StartingPrintsItsOneLine) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  startup::ImageCacheProbe::start(out);
  // The stream was just written, and C requires a repositioning call before reading from it. fgets
  // keeps the newline, and the EOF after it shows that exactly one line was printed.
  std::rewind(out);
  char buffer[200] = {};
  ASSERT_NE(std::fgets(buffer, sizeof buffer, out), nullptr);
  EXPECT_STREQ(buffer, "[memprobe] init enabled=false profileMode=false forced=false\n");
  EXPECT_EQ(std::fgetc(out), EOF);
  std::fclose(out);
}

}  // namespace
}  // namespace tarvano
