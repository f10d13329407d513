// Renderings of the first-run page and the settings pages, for a person to
// look at: saved in the sandbox and, when set, in TARVANO_GALLERY_DIR.

#include <QDir>
#include <QImage>
#include <QLineEdit>

#include <cstdlib>

#include "common_widgets/common_text_form_field.h"

#include "settings_test_support.h"
#include "styles/theme_mode.h"
#include "ui/onboarding/onboarding_desktop_page.h"
#include "ui/onboarding/onboarding_components.h"
#include "ui/onboarding/onboarding_phone_pages.h"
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

// The phone's settings and its first run's birth page, at 390 px in both
// themes. The place field shows its own fill behind the text, never a white
// box, and its text keeps the first run's ink in the dark theme too.
TEST_F(SettingsScreens, PhonePagesRenderInLightAndDarkAndThePlaceFieldKeepsItsFill) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    save(show(new SettingsPage(*container, {}, true), 390, 844), "settings_phone" + suffix);
    auto* birth = show(new onboarding::OnboardingBirthPage(*container, {}), 390, 844);
    save(birth, "onboarding_birth_phone" + suffix);
    auto* field = test::firstOf<widgets::CommonTextFormField>(birth);
    ASSERT_NE(field, nullptr);
    QLineEdit* line = field->lineEdit();
    const QImage image = window->grab().toImage();
    // Right of the hint, inside the text's box.
    const QPoint inside = line->mapTo(window.get(), QPoint(line->width() - 4, line->height() / 2));
    const QColor seen = image.pixelColor(inside * image.devicePixelRatio());
    const QColor fill = onboarding::OnboardingPalette::fieldFill();
    EXPECT_LE(std::abs(seen.red() - fill.red()) + std::abs(seen.green() - fill.green()) +
                  std::abs(seen.blue() - fill.blue()),
              12)
        << seen.name().toStdString();
    EXPECT_EQ(line->palette().color(QPalette::Text), onboarding::OnboardingPalette::ink());
    EXPECT_EQ(line->palette().color(QPalette::PlaceholderText), onboarding::OnboardingPalette::muted());
  }
  styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
}

}  // namespace
}  // namespace tarvano::settings
