// Renderings of the first-run page and the settings pages, for a person to
// look at: saved in the sandbox and, when set, in TARVANO_GALLERY_DIR.

#include <QDir>
#include <QImage>

#include "settings_test_support.h"
#include "styles/theme_mode.h"
#include "ui/onboarding/onboarding_desktop_page.h"
#include "ui/settings/astrologer_details_page.h"
#include "ui/settings/dev_mode_page.h"
#include "ui/settings/edit_profile_page.h"
#include "ui/settings/report_settings_page.h"
#include "ui/settings/settings_page.h"

namespace tarvano::settings {
namespace {

void save(QWidget* page, const QString& name) {
  const QImage image = page->grab().toImage();
  EXPECT_FALSE(image.isNull()) << name.toStdString();
  const QString folder = QString::fromStdString(tarvano::test::sandboxDir()) + "/shots";
  QDir().mkpath(folder);
  EXPECT_TRUE(image.save(folder + "/" + name + ".png"));
  const QString extra = qEnvironmentVariable("TARVANO_GALLERY_DIR");
  if (!extra.isEmpty() && QDir().mkpath(extra)) image.save(extra + "/" + name + ".png");
}

class SettingsScreens : public test::SettingsFixture {};

TEST_F(SettingsScreens, EveryPageRendersInLightAndDark) {
  for (const bool dark : {false, true}) {
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    save(show(new SettingsPage(*container, {})), "settings" + suffix);
    save(show(new ReportSettings(*container, [] {})), "report_settings" + suffix);
    save(show(new AstrologerDetails(*container, [] {})), "astrologer_details" + suffix);
    save(show(new EditProfilePage(*container, {})), "edit_profile" + suffix);
    save(show(new DevModePage(*container, [] {})), "dev_mode" + suffix);
  }
  // The first-run page keeps its own light palette in either theme.
  save(show(new onboarding::OnboardingDesktopPage(*container, {})), "onboarding_desktop");
}

}  // namespace
}  // namespace tarvano::settings
