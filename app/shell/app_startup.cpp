#include "shell/app_startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTimeZone>
#include <QPointer>
#include <QThreadPool>

#include "core/async/box_read_apart.h"
#include <QTimer>

#include <dlfcn.h>

#include <iterator>
#include <stdexcept>

#include "channel/binary_messenger.h"
#include "common_widgets/common_snack_bar.h"
#include "core/links/link_dispatcher.h"
#include "core/memory/free_memory.h"
#include "core/localization/localization_layer.h"
#include "core/localization/qt_dialog_translations.h"
#include "core/network/backend_client.h"
#include "core/network/backend_health_check.h"
#include "core/network/connectivity.h"
#include "core/network/resilient_http.h"
#include "core/observability/crash_reporting.h"
#include "core/observability/provider_telemetry_observer.h"
#include "core/observability/startup_trace.h"
#include "core/prefs/settings_prefs_store.h"
#include "core/startup/ephemeris_files.h"
#include "core/startup/font_warm_up.h"
#include "core/startup/guarded_zone.h"
#include "core/startup/image_cache_probe.h"
#include "core/startup/platform_warm_up.h"
#include "core/startup/push_messaging.h"
#include "shell/store_repair_notice.h"
#include "ui/splash/splash_screen.h"
#include "core/startup/window_management.h"
#include "core/updates/desktop_updater.h"
#include "core/updates/package_info.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "extensions/app_folders.h"
#include "extensions/platform_info.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "models/chart_record_adapters.h"
#include "models/user_records.h"
#include "shell/notification_bootstrap.h"
#include "shell/notification_wiring.h"
#include "providers/ai/ai_settings_providers.h"
#include "models/store_records.h"
#include "providers/auth_providers/account_cleanup.h"
#include "providers/auth_providers/account_wiring.h"
#include "providers/store/store_providers.h"
#include "providers/auth_providers/auth_providers.h"
#include "core/secrets/secret_store.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/my_number_card.h"
#include "common_widgets/translate.h"
#include "observability/app_logger.h"
#include "observability/crash_report_config.h"
#include "observability/telemetry.h"
#include "providers/chart_type/chart_type_provider.h"
#include "features/panchang/panchang_providers.h"
#include "providers/custom_place_provider.h"
#include "providers/place_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/onboarding/onboarding_wiring.h"
#include "providers/engagement_providers/rating_prompt_service.h"
#include "providers/report_providers/report_providers.h"
#include "providers/weekly_providers/weekly_providers.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "routing/route_pages.h"
#include "providers/route_inputs.h"
#include "shell/funnel_routes.h"
#include "shell/home_routes.h"
#include "ui/weekly/weekly_forecast_card.h"
#include "features/home/home_backend.h"
#include "features/home/home_hooks.h"
#include "features/home/horoscope_repository.h"
#include "shell/auth_routes.h"
#include "providers/store/pending_payment.h"
#include "shell/saravo_routes.h"
#include "shell/kundali_routes.h"
#include "shell/ai_chat_routes.h"
#include "features/pdf/ai_report/chat_report_pdf.h"
#include "ui/kundali/widgets/language_selector.h"
#include "shell/kundali_details_routes.h"
#include "shell/muhurta_routes.h"
#include "ui/muhurta/today_auspicious_banner.h"
#include "shell/panchang_routes.h"
#include "shell/astrocartography_routes.h"
#include "shell/report_routes.h"
#include "shell/saved_kundali_routes.h"
#include "shell/services_routes.h"
#include "providers/jaap/jaap_providers.h"
#include "shell/calendar_crm_routes.h"
#include "features/calendar_crm/pooja_diary.h"
#include "shell/settings_routes.h"
#include "storage/store.h"
#include "styles/app_fonts.h"
#include "styles/theme_mode.h"
#include "time/date_time.h"
#include "time/time_zone.h"

namespace tarvano::startup {
namespace {

using observability::AppLogger;
using observability::StartupTrace;
using observability::Telemetry;

Q_LOGGING_CATEGORY(lcDeveloper, "tarvano.dev")

void platformDevLog(const std::string& name, const std::string& line) {
  qCInfo(lcDeveloper).noquote() << QString::fromStdString("[" + name + "] " + line);
}

std::string systemZoneName() { return QTimeZone::systemTimeZoneId().toStdString(); }

// Qt carries the date formats of every locale with it: nothing to load.
void initializeDateFormatting() {}

// The assets folder: where AppAssets finds it beside the executable, else
// beside this library (a host installed elsewhere than App).
QString assetsFolder() {
  const QString root = AppAssets::root();
  if (QFileInfo(root + QStringLiteral("/emp")).isDir()) return root;
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&assetsFolder), &info) && info.dli_fname) {
    const QString besideLibrary =
        QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/../assets"));
    if (QFileInfo(besideLibrary + QStringLiteral("/emp")).isDir()) {
      AppAssets::setRoot(besideLibrary);
      return besideLibrary;
    }
  }
  return root;
}

}  // namespace

StartupEnvironment StartupEnvironment::platform(QMainWindow* window, channel::BinaryMessenger* messenger) {
  StartupEnvironment env;
  env.window = window;
  env.messenger = messenger;
  env.applicationSupportDir = AppFolders::data();
  env.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  env.assetsRoot = assetsFolder();
  env.deviceLocaleName = QLocale::system().name();
  env.prefs = std::make_shared<prefs::SettingsPrefsStore>();
  env.sleeper = storage::blockingSleeper();
  env.localZoneName = systemZoneName;
  env.backend = network::BackendSettings::fromBuild();
  env.push = std::make_shared<PushMessaging>();
  // Empty: the start-up asks the installation's device identity.
  env.deviceInfo = {};
  env.secrets = std::make_shared<secrets::KeychainSecretStore>(QStringLiteral("Tarvano Astrology"));
  env.devLog = platformDevLog;
  env.stagesOnTurns = true;
  return env;
}

AppStartup::AppStartup(StartupEnvironment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
  if (!env_.devLog) env_.devLog = platformDevLog;
  if (!env_.sleeper) env_.sleeper = storage::blockingSleeper();
  if (!env_.localZoneName) env_.localZoneName = systemZoneName;
  if (!env_.push) env_.push = std::make_shared<PushMessaging>();
}

AppStartup::~AppStartup() {
  // Languages decoded later log through this object.
  if (localization_) localization::TranslationsManager::shared().setDevLog({});
  // The root and the container refer to the localisation layer, the
  // observer and the boxes: they go first.
  delete app_.data();
  delete container_.data();
}

void AppStartup::devLog(const std::string& name, const std::string& line) const {
  try {
    env_.devLog(name, line);
  } catch (...) {
  }
}

void AppStartup::main() {
  if (state_ != State::notStarted) return;
  _initializeAndRunApp();
}

void AppStartup::_initializeAndRunApp() {
  state_ = State::runningBody;
  // A close soon after the start (SIGTERM while the stages run on their
  // turns) leaves stages posted; the host delivers posted events once the
  // window, and the host services a stage would use, are gone.
  if (QCoreApplication* application = QCoreApplication::instance()) {
    connect(application, &QCoreApplication::aboutToQuit, this, [this] { quitting_ = true; });
  }
  runStagesFrom(0);
}

void AppStartup::runStagesFrom(std::size_t first) {
  if (quitting_) return;
  // The steps in order, in stages that each hold the window's thread briefly.
  using Stage = void (AppStartup::*)();
  static constexpr Stage kStages[] = {&AppStartup::bodyFirstSteps,   &AppStartup::bodyTranslationsAndStore,
                                      &AppStartup::bodyZonesAndBoxes, &AppStartup::bodyServices,
                                      &AppStartup::bodyRoot,          &AppStartup::bodyAfterRoot};
  for (std::size_t i = first; i < std::size(kStages); ++i) {
    // The guarded zone: an error of any step ends up here, and the start-up
    // stops at that step.
    if (!GuardedZone::run([this, i] { (this->*kStages[i])(); })) {
      state_ = State::stopped;
      // No screen after a stop: the brand's ground goes too.
      if (ground_ && env_.window && env_.window->centralWidget() == ground_) delete env_.window->takeCentralWidget();
      return;
    }
    if (env_.stagesOnTurns && i + 1 < std::size(kStages)) {
      QTimer::singleShot(0, this, [this, i] { runStagesFrom(i + 1); });
      return;
    }
  }
}

void AppStartup::bodyFirstSteps() {
  // 1. The toolkit: the host has made the application object.
  step_ = 1;
  if (!QCoreApplication::instance()) throw std::runtime_error("No application object");

  // 2. The trace's first mark starts its clock.
  step_ = 2;
  StartupTrace::mark("bindings initialised");
  StartupTrace::watchForStalls();
  // The window shows the brand's ground while the later stages run; the
  // first frame is that one.
  if (env_.stagesOnTurns && env_.window && !env_.window->centralWidget()) {
    ground_ = splash::createSplashGround();
    env_.window->setCentralWidget(ground_);
    splash::prefetchLogoAsset();
  }
  watchFirstFrame();
  // The app's fonts go to the font database here, on the window's thread
  // and before the splash lays out any text: fontconfig breaks when its
  // configuration changes while another thread lays text out with it.
  styles::AppFonts::ensureRegistered();
  StartupTrace::mark("app fonts registered");
  // So is the zone list, which the device zone (step 13) reads.
  QThreadPool::globalInstance()->start([] { TimeZone::preloadZoneList(); });
  // And what the first screens ask of the platform, a little after the
  // first frame: loading its plug-ins holds the loader's lock, which the
  // window's thread waits for whenever it starts a thread while the splash
  // is built.
  connect(this, &AppStartup::firstFramePainted, this, [this] {
    QTimer::singleShot(kPlatformWarmUpAfterFirstFrameMs, this, [] { PlatformWarmUp::start(); });
  });

  // 3. Phones only: the orientations. Nothing on the desktop.
  step_ = 3;
  static_assert(!PlatformInfo::isMobile, "this build has no phone orientation step");

  // 4. The package information.
  step_ = 4;
  package_ = updates::PackageInfo::current();
  const updates::PackageInfo& package = package_;

  // 5. Crash reporting.
  step_ = 5;
  observability::CrashReporting::start(package.version, package.buildNumber);

  // 6. Telemetry and the image-cache probe.
  step_ = 6;
  Telemetry::init();
  ImageCacheProbe::start();

  // 7. Scope facts of every report.
  step_ = 7;
  environment_ =
      QString::fromStdString(observability::CrashReportConfig::environmentName()).toLower().toStdString();
  nlohmann::ordered_json context = nlohmann::ordered_json::object();
  context["app_name"] = "Tarvano Astrology";
  context["app_version"] = package.version.toStdString();
  context["build_number"] = package.buildNumber.toStdString();
  context["package_name"] = package.packageName.toStdString();
  context["environment"] = environment_;
  context["build_mode"] = "release";
  context["platform"] = "linux";
  Telemetry::setContext(context);

  // 8. Date formatting.
  step_ = 8;
  initializeDateFormatting();

  // 9. The localisation layer, with the language saved by an earlier run.
  step_ = 9;
  if (!env_.prefs) env_.prefs = std::make_shared<prefs::SettingsPrefsStore>();
  localization::TranslationsManager& translations = localization::TranslationsManager::shared();
  localization_ = std::make_unique<localization::LocalizationLayer>(translations, *env_.prefs);
  localization_->initialize(env_.deviceLocaleName);
  // Qt's own print and file dialogs follow the language where Qt is
  // translated into it.
  new localization::QtDialogTranslations(*localization_);
}

void AppStartup::bodyTranslationsAndStore() {
  localization::TranslationsManager& translations = localization::TranslationsManager::shared();

  // 10. Every translation file; a missing one, or a broken English or start
  // language file, stops the start. Only those two are decoded here: the
  // others when first asked, so the window does not wait for languages
  // nobody may use.
  step_ = 10;
  translations.setDevLog([this](const std::string& line) { devLog("translations", line); });
  translations.loadTranslations(std::make_shared<localization::FolderAssetReader>(env_.assetsRoot.toStdString()),
                                localization_->currentLanguage());

  // 11. The store folder (and the one-time copy of legacy boxes).
  step_ = 11;
  store_ = std::make_unique<storage::Store>();
  storeBoot_ = std::make_unique<storage::StoreBoot>(*store_, env_.sleeper);
  storeBoot_->initStoreDirectory({env_.applicationSupportDir.toStdString(), env_.documentsDir.toStdString()});

  // 12. Window management.
  step_ = 12;
  if (PlatformInfo::isDesktop) WindowManagement(env_.window).ensureInitialized();
}

void AppStartup::bodyZonesAndBoxes() {
  // 13. Time zones: UTC until the platform's zone is known.
  step_ = 13;
  DateTime::setDeviceZone("UTC");
  try {
    const std::string zone = env_.localZoneName();
    if (zone.empty()) throw std::runtime_error("the platform gave no local time zone name");
    DateTime::setDeviceZone(zone);
  } catch (const std::exception& e) {
    devLog("startup", std::string("Failed to resolve local timezone: ") + e.what());
  }

  // 14. The ephemeris files, copied once per installation.
  step_ = 14;
  ephemerisFolder_ = installEphemerisFiles(env_.assetsRoot, env_.applicationSupportDir);
  ephemeris::SwissEphemeris::setDataPath(QDir::toNativeSeparators(ephemerisFolder_).toStdString());

  // 15. The minimum window size; nobody waits for it.
  step_ = 15;
  if (PlatformInfo::isDesktop) WindowManagement(env_.window).setMinimumSize(WindowManagement::kMinimumSize);

  // 16. Record kinds, then every box.
  step_ = 16;
  std::vector<std::shared_ptr<const storage::TypeAdapter>> adapters;
  for (const storage::RecordKindEntry& kind : storage::kRecordKinds) {
    if (auto adapter = models::chartRecordAdapter(kind.typeId)) {
      adapters.push_back(std::move(adapter));
    } else if (auto user = models::userRecordAdapter(kind.typeId)) {
      adapters.push_back(std::move(user));
    } else if (auto store = models::storeRecordAdapter(kind.typeId)) {
      adapters.push_back(std::move(store));
    }
  }
  storeBoot_->registerRecordKinds(adapters);
  // The saved charts grow with the user's work (an astrologer keeps
  // thousands): their files are read on a worker thread while start-up goes
  // on, and their lists show progress until then.
  const std::vector<std::string> apart{saved_kundalis::kPersonalKundaliBoxName,
                                       saved_kundalis::kMatchMakingKundaliBoxName};
  storeBoot_->openStoreBoxes(apart);
  const auto readApart = [this](const std::string& name) {
    storage::StoreBoot* boot = storeBoot_.get();
    return std::make_shared<async::BoxReadApart>(
        boot->storeBoxReader(name),
        [boot, name](std::shared_ptr<storage::Box> read) { return boot->adoptStoreBox(name, std::move(read)); });
  };
  personalKundalisRead_ = readApart(apart[0]);
  pairKundalisRead_ = readApart(apart[1]);
}

void AppStartup::bodyServices() {
  const updates::PackageInfo& package = package_;

  // 17. The install seed of day-rotated content.
  step_ = 17;
  accounts::configureDeviceIdentity(*storeBoot_, env_.prefs);
  jaap::setJaapPrefsStore(env_.prefs);
  if (!env_.deviceInfo) env_.deviceInfo = [] { return accounts::DeviceInfoHelper::getDeviceInfo(); };
  daily_rotation::initDailyRotationSeed(env_.deviceInfo,
                                        [this](const std::string& name, const std::string& line) { devLog(name, line); });

  // 18. The backend's client, then its probe, which nobody waits for.
  step_ = 18;
  network::BackendClient::initialize(env_.backend, network::ResilientHttp::createPackageHttpClient(this));
  network::BackendHealthCheck::run();

  // 19. Push messaging; without it the app runs on.
  step_ = 19;
  if (PushService::isSupported()) {
    try {
      env_.push->initialize();
      env_.push->onBackgroundMessage(pushBackgroundHandler);
      if (!env_.push->deviceToken()) devLog("push", "no device token on this platform; push registration skipped");
    } catch (const std::exception& e) {
      devLog("push", std::string("Push initialisation failed, push is disabled: ") + e.what());
    } catch (...) {
      devLog("push", "Push initialisation failed, push is disabled: unknown error");
    }
  }

  // 20. The toolkit's and the dispatcher's error hooks.
  step_ = 20;
  if (env_.installErrorHooks) GuardedZone::installErrorHooks();

  // 21.
  step_ = 21;
  AppLogger::i("App initialized successfully", "app.lifecycle",
               {{"version", package.version.toStdString()},
                {"build", package.buildNumber.toStdString()},
                {"environment", environment_}});

  // 22. The trace file's three writes (the first frame is watched from step 2).
  step_ = 22;
  StartupTrace::mark("runApp");
  for (const int delay : kFlushDelaysMs) {
    QTimer::singleShot(delay, this, GuardedZone::guard([] { StartupTrace::flush(); }));
  }

  // 23. The root, in the container watched by the telemetry observer.
  step_ = 23;
  updates::DesktopUpdater::setMessenger(env_.messenger);
  observer_ = std::make_unique<observability::ProviderTelemetryObserver>();
  container_ = new providers::ProviderContainer({observer_.get()}, this);
  // The boxes the screens use are the ones opened above, not the in-memory
  // stand-ins the providers default to.
  const auto useOpenedBox = [this](const providers::Provider<std::shared_ptr<storage::Box>>& provider,
                                   const char* name, const char* boxName) {
    const std::shared_ptr<storage::Box> box = storeBoot_->openedBoxes().at(boxName);
    container_->overrideWith(provider, providers::Provider<std::shared_ptr<storage::Box>>(
                                           name, [box](providers::Ref&) { return box; }));
  };
  const auto secretStore = accounts::wireAccounts(*container_, *store_, *storeBoot_, env_.secrets);
  onboarding::wireOnboarding(*container_);
  // Without a secret service a sign-in lasts for this run only; the user is
  // told once, when it happens.
  connect(secretStore.get(), &secrets::SessionSecretStore::secretNotRemembered, this, [this] {
    widgets::CommonSnackBar::show(env_.window, widgets::translated(QStringLiteral("signInNotRemembered"), env_.window));
  });
  useOpenedBox(styles::themePrefsBoxProvider, "themePrefsBoxProvider", "theme_prefs");
  useOpenedBox(kundali::customPlacesBoxProvider, "customPlacesBoxProvider", "custom_places");
  const auto useReadApart = [this](const providers::Provider<std::shared_ptr<async::BoxReadApart>>& provider,
                                   const char* name, const std::shared_ptr<async::BoxReadApart>& read) {
    container_->overrideWith(provider, providers::Provider<std::shared_ptr<async::BoxReadApart>>(
                                           name, [read](providers::Ref&) { return read; }));
  };
  useReadApart(saved_kundalis::personalKundaliBoxReadProvider, "personalKundaliBoxReadProvider",
               personalKundalisRead_);
  useReadApart(saved_kundalis::matchMakingKundaliBoxReadProvider, "matchMakingKundaliBoxReadProvider",
               pairKundalisRead_);
  useOpenedBox(charts::chartTypeBoxProvider, "chartTypeBoxProvider", "chartTypeBox");
  useOpenedBox(user_kundali::userKundaliBoxProvider, "userKundaliBoxProvider", "user_kundali");
  useOpenedBox(panchang::panchangPrefsBoxProvider, "panchangPrefsBoxProvider", "panchang_prefs");
  useOpenedBox(reports::generatedReportsBoxProvider, "generatedReportsBoxProvider", "generated_reports");
  useOpenedBox(weekly::weeklyForecastBoxProvider, "weeklyForecastBoxProvider", "weekly_forecast");
  notifications::wireNotifications(
      *container_,
      notifications::NotificationWiring{
          {storeBoot_->openedBoxes().begin(), storeBoot_->openedBoxes().end()}, env_.push,
          [this](const std::string& name, const std::string& line) { devLog(name, line); }},
      routing::RoutePages::shared());
  useOpenedBox(ai::aiSettingsBoxProvider, "aiSettingsBoxProvider", "ai_settings");
  useOpenedBox(ai::aiUsageBoxProvider, "aiUsageBoxProvider", "ai_usage");
  useOpenedBox(ai::chatHistoryBoxProvider, "chatHistoryBoxProvider", "chat_history");
  useOpenedBox(ai::savedChatReportsBoxProvider, "savedChatReportsBoxProvider", "saved_chat_reports");
  ai::registerAiChat(*container_);
  ai::registerAiPages(routing::RoutePages::shared());
  pdf::registerChatReportPdf(*container_);
  useOpenedBox(engagement::ratingPromptBoxProvider, "ratingPromptBoxProvider", "rating_prompt");
  useOpenedBox(store::addressesBoxProvider, "addressesBoxProvider", store::kAddressesBox);
  useOpenedBox(store::localCartBoxProvider, "localCartBoxProvider", store::kLocalCartBox);
  // A payment that went through in an earlier run and still waits for its
  // order is confirmed again from the start.
  (void)container_->read(store::pendingPaymentProvider);
  store::tellOrdersFromKeptPayments(*container_, env_.window);
  // Every language control switches the language through the layer, which
  // saves the choice for the next start and tells the screens.
  localization::LocalizationLayer* layer = localization_.get();
  container_->overrideWith(kundali::appLocaleHooksProvider,
                           providers::Provider<kundali::AppLocaleHooks>("appLocaleHooksProvider", [layer](providers::Ref&) {
                             kundali::AppLocaleHooks hooks;
                             hooks.currentLanguage = [layer] { return layer->currentLanguage(); };
                             hooks.setAppLocale = [layer](const std::string& code) { layer->setLanguage(code); };
                             return hooks;
                           }));
  container_->overrideWith(routing::railActionsProvider,
                           providers::Provider<routing::RailActions>("railActionsProvider", [](providers::Ref&) {
                             routing::RailActions actions;
                             actions.logout = [](providers::ProviderContainer& c) {
                               c.notifier(accounts::authProvider).logout();
                             };
                             actions.hideOtpScreen = [](providers::ProviderContainer& c) {
                               c.notifier(accounts::showOTPScreenProvider).setState(false);
                             };
                             actions.setUpPanchang = panchang::setUpPanchang;
                             actions.openAiChat = ai::openChatForOwnChart;
                             return actions;
                           }));
  // The desktop shell starts the country list, the connectivity watch and
  // the session restore, whose states it marks.
  container_->overrideWith(routing::desktopShellStartsProvider,
                           providers::Provider<routing::DesktopShellStarts>(
                               "desktopShellStartsProvider", [](providers::Ref&) {
                                 routing::DesktopShellStarts starts;
                                 starts.loadCountries = [](providers::ProviderContainer& c) {
                                   c.notifier(places::countryProvider).getAllCountryData();
                                 };
                                 starts.readConnectivity = [](providers::ProviderContainer& c) {
                                   c.read(network::connectivityProvider);
                                 };
                                 starts.listenAuth = [](providers::ProviderContainer& c,
                                                        std::function<void(std::string_view)> settled) {
                                   c.read(accounts::authProvider);  // starts the session restore
                                   return c.listen(accounts::authProvider, [settled](const accounts::AuthValue& v) {
                                     settled(v.isLoading() ? "loading" : v.isError() ? "error" : "data");
                                   });
                                 };
                                 return starts;
                               }));
  container_->overrideWith(panchang::panchangBannerBuilderProvider,
                           providers::Provider<panchang::PanchangBannerBuilder>(
                               "panchangBannerBuilderProvider",
                               [](providers::Ref&) { return panchang::PanchangBannerBuilder(muhurta::createTodayAuspiciousBanner); }));
  std::shared_ptr<prefs::PrefsStore> prefsStore = env_.prefs;
  container_->overrideWith(home::homePrefsProvider, providers::Provider<std::shared_ptr<prefs::PrefsStore>>(
                                                        "homePrefsProvider", [prefsStore](providers::Ref&) { return prefsStore; }));
  container_->overrideWith(home::homeCardBuildersProvider,
                           providers::Provider<home::HomeCardBuilders>("homeCardBuildersProvider", [](providers::Ref&) {
                             home::HomeCardBuilders builders;
                             builders.weeklyForecast = [](providers::ProviderContainer& c, QWidget* parent) -> QWidget* {
                               return new weekly::WeeklyForecastCard(c, parent);
                             };
                             builders.auspiciousBanner = muhurta::createTodayAuspiciousBanner;
                             builders.myNumber = [](providers::ProviderContainer& c, QWidget* parent) -> QWidget* {
                               return new widgets::MyNumberCard(c, parent);
                             };
                             return builders;
                           }));
  home_ui::registerHomePages(routing::RoutePages::shared());
  kundali::registerKundaliPages(routing::RoutePages::shared());
  calendar_crm::registerCalendarCrmPages(routing::RoutePages::shared());
  // The diary keeps its lists in the app's preferences; a sign-out that
  // could not send every edit says so.
  // The diary reads and writes its lists on a worker of its own: it gets a
  // store of its own over the same settings file, so that worker never
  // shares a QSettings object with the window's thread.
  container_->overrideWith(calendar_crm::poojaDiaryPrefsProvider,
                           providers::Provider<std::shared_ptr<prefs::PrefsStore>>(
                               "poojaDiaryPrefsProvider", [prefs = env_.prefs](providers::Ref&) -> std::shared_ptr<prefs::PrefsStore> {
                                 if (const auto* settings = dynamic_cast<const prefs::SettingsPrefsStore*>(prefs.get())) {
                                   return settings->anotherOnTheSameFile();
                                 }
                                 return prefs;
                               }));
  container_->listen(calendar_crm::poojaDiaryUnsentAtSignOutProvider, this, [this](const int& unsent) {
    if (unsent > 0) {
      widgets::CommonSnackBar::show(env_.window, widgets::translated(QStringLiteral("appt_unsent_at_sign_out"), env_.window));
    }
  });
  // A sign-out or deletion that left data of the account on the device says
  // so; what an earlier run left is removed now, before any screen reads it.
  QPointer<QMainWindow> noticeWindow(env_.window);
  container_->listen(accounts::localCleanupNoticeProvider, this, [noticeWindow](const accounts::CleanupNotice& notice) {
    if (notice.textKey.empty()) return;
    const QString key = QString::fromStdString(notice.textKey);
    QTimer::singleShot(0, noticeWindow, GuardedZone::guard([noticeWindow, key] {
                         if (noticeWindow) {
                           widgets::CommonSnackBar::show(noticeWindow, widgets::translated(key, noticeWindow), true);
                         }
                       }));
  });
  // The saved charts' boxes are cleared once their reads are taken in: the
  // worker holds their files till then, and their lists show progress. Run
  // first of what waits for each read, so their holders open the cleared box;
  // one built before is built again.
  std::vector<std::string> heldBack;
  const auto clearWhenRead = [this, &heldBack](const std::shared_ptr<async::BoxReadApart>& read, const char* box,
                                               const providers::ProviderBase* holder) {
    if (!read) return;
    const std::string step = accounts::boxCleanupStep(box);
    heldBack.push_back(step);
    read->whenReady(this, [this, step, holder] {
      if (accounts::redoPendingCleanupStep(*container_, step)) container_->invalidate(*holder);
    });
  };
  clearWhenRead(personalKundalisRead_, saved_kundalis::kPersonalKundaliBoxName,
                &saved_kundalis::savedPersonalKundaliProvider);
  clearWhenRead(pairKundalisRead_, saved_kundalis::kMatchMakingKundaliBoxName,
                &saved_kundalis::savedMatchMakingKundaliProvider);
  accounts::redoPendingLocalCleanup(*container_, heldBack);
  kundali_details::registerKundaliDetailsPages(routing::RoutePages::shared());
  reports::registerReportPages(routing::RoutePages::shared(), reports::reportPageOpener());
  panchang::registerPanchangPages(routing::RoutePages::shared());
  astrocartography::registerAstrocartographyPages(routing::RoutePages::shared());
  muhurta::registerMuhurtaPages(routing::RoutePages::shared());
  muhurta::wireMuhurtaHandOffs(*container_);
  saved_kundalis::registerSavedKundaliPages(routing::RoutePages::shared());
  funnel::registerFunnelPages(routing::RoutePages::shared());
  accounts::registerAuthPages(routing::RoutePages::shared());
  services::registerServicesPages(routing::RoutePages::shared());
  settings::registerSettingsPages(routing::RoutePages::shared());
  store::registerSaravoPages(routing::RoutePages::shared());
  // Links from outside: held until the first screen stands, then each goes
  // to its handler; a link that cannot be opened is said so on screen.
  const std::shared_ptr<links::LinkDispatcher> dispatcher = container_->read(links::linkDispatcherProvider);
  accounts::takeOAuthCallbacks(*container_);
  QPointer<QMainWindow> window(env_.window);
  connect(dispatcher.get(), &links::LinkDispatcher::rejected, this, [window](const QString& message) {
    if (window) widgets::CommonSnackBar::show(window, message, true);
  });
  funnel::registerQuickKundaliLinks(*container_);
  dispatcher->attach(env_.messenger);
}

void AppStartup::bodyRoot() {
  app_ = new AstrologyApp(env_.window, *container_, *localization_, env_.home, this);
  state_ = State::runningApp;
  app_->start();
}

void AppStartup::bodyAfterRoot() {
  // Local notifications start once the first screen has settled: planning
  // their days holds the window's thread for a few hundred milliseconds,
  // which would hold the splash's logo and its fade. Taps reach the shell
  // from now on.
  notifications::useHomeDeepLinks(*container_, env_.window);
  auto* notificationBootstrap = new notifications::NotificationBootstrap(*container_, env_.window, this);
  connect(this, &AppStartup::settled, notificationBootstrap,
          GuardedZone::guard([notificationBootstrap] { notificationBootstrap->start(); }));
  const std::shared_ptr<links::LinkDispatcher> dispatcher = container_->read(links::linkDispatcherProvider);
  QTimer::singleShot(0, this, GuardedZone::guard([dispatcher] { dispatcher->start(); }));
  // The text roles' fonts load in idle turns after each language switch, in
  // the script switched to first. Not at the start: the faces of every
  // script in every role would keep about a quarter of a bare window's
  // memory more while the app stands idle; the start's screens load what
  // they use.
  const auto warmUpFonts = [this] {
    const std::string language = localization_->currentLanguage();
    QString sample = QStringLiteral("Ag0 ");
    for (const kundali::AppLanguage& entry : kundali::kAppLanguages) {
      if (entry.code == language) sample += QString::fromUtf8(entry.label.data(), qsizetype(entry.label.size()));
    }
    FontWarmUp::start(sample, 0);
  };
  connect(localization_.get(), &localization::LocalizationLayer::changed, this, GuardedZone::guard(warmUpFonts));
  // Once the saved charts are read too (their boxes are read apart):
  const auto afterSavedCharts = [this](std::function<void()> then) {
    if (!personalKundalisRead_ || !pairKundalisRead_) return then();
    personalKundalisRead_->whenReady(this, [this, then] { pairKundalisRead_->whenReady(this, then); });
  };
  QPointer<QMainWindow> window(env_.window);
  QPointer<providers::ProviderContainer> container(container_);
  afterSavedCharts([this, window, container] {
    // What the box openings set aside is said once, over the first screen.
    if (const QString notice = storeRepairNotice(store_->repairs()); !notice.isEmpty()) {
      QTimer::singleShot(0, this, GuardedZone::guard([window, notice] {
                           if (window) showStoreRepairNotice(window, notice);
                         }));
    }
    // Stored reports of charts that are gone are dropped once the first
    // screen stands and every saved chart is known.
    QTimer::singleShot(0, this, GuardedZone::guard([container] {
                         if (container) reports::pruneGeneratedReports(*container);
                       }));
  });
}

void AppStartup::watchFirstFrame() {
  if (env_.window && !firstFrameSeen_) env_.window->installEventFilter(this);
}

bool AppStartup::eventFilter(QObject* watched, QEvent* event) {
  if (!firstFrameSeen_ && watched == env_.window &&
      (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)) {
    firstFrameSeen_ = true;
    env_.window->removeEventFilter(this);
    // Posted, so the mark follows the frame this event paints.
    QTimer::singleShot(0, this, GuardedZone::guard([this] {
                         StartupTrace::mark(kFirstFrameMark);
                         emit firstFramePainted();
                       }));
    // What the start-up parsed and dropped (translation files, boxes, the
    // shell's first build once the splash has handed over) stays in the
    // heap as free pages unless they are handed back.
    QTimer::singleShot(0, this, [] { returnFreeMemoryToSystem(); });
    QTimer::singleShot(kSettledAfterFirstFrameMs, this, GuardedZone::guard([this] {
                         emit settled();
                         returnFreeMemoryToSystem();
                       }));
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tarvano::startup
