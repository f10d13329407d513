#include <gtest/gtest.h>

#include <QMainWindow>

#include <memory>
#include <stdexcept>

#include "common_widgets/common_snack_bar.h"
#include "core/startup/guarded_zone.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "observability/app_logger.h"
#include "root_application.h"
#include "sandbox.h"
#include "startup_test_support.h"

namespace tarvano::startup {
namespace {

// What App does with an error the host caught at event dispatch.
TEST(EventError, IsTheZoneRecordAndANoticeTheUserCanRead) {
  localization::TranslationsManager::shared().loadAllTranslations(
      localization::FolderAssetReader(tarvano::test::assetsDir()));
  auto sink = std::make_shared<test::CapturingSink>();
  observability::AppLogger::reset();
  observability::AppLogger::setSinks({sink});

  QMainWindow window;
  window.resize(1000, 600);
  window.show();
  reportEventError(&window, std::make_exception_ptr(std::runtime_error("paint failed")));

  const auto zone = sink->startingWith(GuardedZone::kZonePrefix);
  ASSERT_EQ(zone.size(), 1u);
  EXPECT_EQ(zone[0].message, "Uncaught zone error: paint failed");
  EXPECT_EQ(zone[0].tag, GuardedZone::kZoneTag);
  EXPECT_EQ(zone[0].level, observability::LogLevel::fatal);
  ASSERT_NE(widgets::CommonSnackBar::current(), nullptr);
  EXPECT_TRUE(widgets::CommonSnackBar::current()->isError());
  EXPECT_EQ(widgets::CommonSnackBar::current()->message(), "Something went wrong. Please try again.");
  widgets::CommonSnackBar::dismiss();

  // Without a window the record is still written.
  reportEventError(nullptr, std::make_exception_ptr(std::logic_error("no window")));
  EXPECT_EQ(sink->startingWith("Uncaught zone error: no window").size(), 1u);
  observability::AppLogger::reset();
}

}  // namespace
}  // namespace tarvano::startup
