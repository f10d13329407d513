#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/localization/localization_layer.h"
#include "core/network/connectivity.h"
#include "core/network/backend_client.h"
#include "core/observability/crash_reporting.h"
#include "core/observability/startup_trace.h"
#include "shell/app_startup.h"
#include "ui/splash/splash_screen.h"
#include "core/startup/ephemeris_files.h"
#include "core/startup/guarded_zone.h"
#include "core/startup/push_messaging.h"
#include "core/updates/desktop_updater.h"
#include "ephemeris/swiss_ephemeris.h"
#include "desktop_home.h"
#include "localization/languages.h"
#include "localization/translations_manager.h"
#include "prefs/prefs_store.h"
#include "providers/muhurta_providers/muhurta_providers.h"
#include "providers/place_providers.h"
#include "routing/router_view.h"
#include "ui/services/jaap_counter_screen.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "startup_test_support.h"
#include "storage/store.h"
#include "styles/styles.h"
#include "styles/theme_mode.h"
#include "text/ids.h"
#include "time/clock.h"
#include "time/date_time.h"

namespace tarvano::startup {
namespace {

using observability::LogLevel;
using observability::StartupTrace;
using test::CapturingSink;
using test::waitUntil;

class ThrowingPush : public PushMessaging {
 public:
  void initialize() override { throw std::runtime_error("no push service"); }
};

class AppStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observability::AppLogger::reset();
    observability::AppLogger::setSinks({sink});
    StartupTrace::resetForTesting(std::make_shared<SystemClock>());
    network::BackendClient::resetForTesting();
    updates::DesktopUpdater::resetForTesting();
    // Earlier tests in the process leave their decoded languages behind.
    localization::TranslationsManager::shared().resetForTesting();
    // One profile folder for the whole process: the ephemeris library takes
    // its data path once.
    const QString profile = QString::fromStdString(tarvano::test::sandboxDir()) + "/profile";
    QDir(profile).removeRecursively();
    support = profile + "/support";
    documents = profile + "/documents";
  }
  void TearDown() override {
    GuardedZone::uninstallErrorHooks();
    observability::CrashReporting::stop();
    network::BackendClient::resetForTesting();
    updates::DesktopUpdater::resetForTesting();
    DateTime::setDeviceZone("UTC");
    observability::AppLogger::reset();
  }

  StartupEnvironment environment() {
    StartupEnvironment env;
    env.window = &window;
    env.applicationSupportDir = support;
    env.documentsDir = documents;
    env.assetsRoot = QString::fromStdString(tarvano::test::assetsDir());
    env.deviceLocaleName = QStringLiteral("en_US");
    env.prefs = prefs;
    env.sleeper = [this](Duration d) { waits.push_back(d.inMilliseconds()); };
    env.localZoneName = [] { return std::string("Asia/Kolkata"); };
    env.backend = {QString(), QString()};
    env.devLog = [this](const std::string& name, const std::string& line) { devLines.push_back(name + ": " + line); };
    env.home = [this](AstrologyApp& app) {
      ++homeBuilds;
      app.window()->setCentralWidget(new QLabel(QStringLiteral("home")));
    };
    env.installErrorHooks = false;
    return env;
  }

  bool devLogHas(const std::string& text) const {
    return std::any_of(devLines.begin(), devLines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  std::vector<observability::LogRecord> zoneErrors() const {
    std::vector<observability::LogRecord> found;
    for (const auto& r : sink->startingWith(GuardedZone::kZonePrefix)) {
      if (r.tag == GuardedZone::kZoneTag && r.level == LogLevel::fatal) found.push_back(r);
    }
    return found;
  }
  bool marked(const std::string& text) const {
    for (const std::string& line : StartupTrace::recorder().marks()) {
      if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) return true;
    }
    return false;
  }
  void expectStoppedWithoutScreen(const AppStartup& startup, int step) {
    EXPECT_EQ(startup.state(), AppStartup::State::stopped);
    EXPECT_EQ(startup.stoppedAtStep(), step);
    EXPECT_EQ(zoneErrors().size(), 1u);
    EXPECT_EQ(homeBuilds, 0);
    EXPECT_EQ(window.centralWidget(), nullptr);
    EXPECT_EQ(startup.app(), nullptr);
    EXPECT_TRUE(sink->startingWith("App initialized successfully").empty());
  }

  std::shared_ptr<CapturingSink> sink = std::make_shared<CapturingSink>();
  std::shared_ptr<prefs::MemoryPrefsStore> prefs = std::make_shared<prefs::MemoryPrefsStore>();
  QMainWindow window;
  QString support;
  QString documents;
  std::vector<std::int64_t> waits;
  std::vector<std::string> devLines;
  int homeBuilds = 0;
};

TEST_F(AppStartupTest, AFreshProfileRunsEveryStepAndShowsTheHome) {
  AppStartup startup(environment());
  startup.main();

  ASSERT_EQ(startup.state(), AppStartup::State::runningApp) << (zoneErrors().empty() ? "" : zoneErrors()[0].message);
  EXPECT_EQ(startup.currentStep(), 23);
  EXPECT_EQ(homeBuilds, 1);
  ASSERT_NE(qobject_cast<QLabel*>(window.centralWidget()), nullptr);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvano Astrology"));
  EXPECT_TRUE(zoneErrors().empty());

  const auto initialized = sink->startingWith("App initialized successfully");
  ASSERT_EQ(initialized.size(), 1u);
  EXPECT_EQ(initialized[0].tag, "app.lifecycle");
  EXPECT_EQ(initialized[0].data["version"], "1.0.0");
  EXPECT_TRUE(initialized[0].data.contains("build"));
  EXPECT_TRUE(initialized[0].data.contains("environment"));
  EXPECT_EQ(sink->startingWith("Telemetry initialized").size(), 1u);
  EXPECT_EQ(sink->startingWith("Backend health probe: not configured").size(), 1u);

  // The ephemeris files, copied whole, and the library pointed at them.
  const QString folder = support + "/ephe_files";
  EXPECT_EQ(startup.ephemerisFolder(), folder);
  EXPECT_EQ(QString::fromStdString(ephemeris::SwissEphemeris::dataPath()), folder);
  for (const char* asset : kEphemerisAssets) {
    const QString name = QString::fromLatin1(asset).section('/', -1);
    const QFileInfo copy(folder + "/" + name);
    ASSERT_TRUE(copy.exists()) << name.toStdString();
    EXPECT_EQ(copy.size(), QFileInfo(QString::fromStdString(tarvano::test::assetsDir()) + "/emp/" + name).size());
  }
  EXPECT_TRUE(QDir(folder).entryList({"*.partial"}, QDir::Files).isEmpty());

  // Every box open (and the device identity's, which the rotation seed
  // reads; the saved charts' once their read on a worker is taken in),
  // every record kind registered.
  ASSERT_NE(startup.storeBoot(), nullptr);
  EXPECT_TRUE(waitUntil([&] { return startup.storeBoot()->openedBoxes().size() == storage::kStoreBoxes.size() + 1; }))
      << startup.storeBoot()->openedBoxes().size();
  EXPECT_EQ(startup.storeBoot()->openedBoxes().count("device_info"), 1u);
  EXPECT_TRUE(QFileInfo::exists(support + "/kundalibox.hive"));
  for (const storage::RecordKindEntry& kind : storage::kRecordKinds) {
    EXPECT_TRUE(startup.store()->isAdapterRegistered(kind.typeId)) << kind.kind;
  }

  EXPECT_EQ(DateTime::deviceZoneName(), "Asia/Kolkata");
  EXPECT_TRUE(devLogHas("push: no device token on this platform; push registration skipped"));
  EXPECT_FALSE(GuardedZone::errorHooksInstalled());
  EXPECT_TRUE(marked("bindings initialised"));
  EXPECT_TRUE(marked("runApp"));

  EXPECT_EQ(window.minimumSize(), QSize(1000, 600));
  // The first frame is marked once the window has painted.
  EXPECT_FALSE(marked(AppStartup::kFirstFrameMark));
  window.show();
  EXPECT_TRUE(waitUntil([&] { return marked(AppStartup::kFirstFrameMark); }));
}

// The platform's start runs the steps in stages, each on a turn of the
// event loop: main() returns with the window showing the brand's ground, the
// first frame is that ground, and the turns after it finish every step with
// the same outcome as a start in one go.
TEST_F(AppStartupTest, StagesOnTurnsShowTheBrandsGroundFirstThenFinishEveryStep) {
  StartupEnvironment env = environment();
  env.stagesOnTurns = true;
  AppStartup startup(std::move(env));
  startup.main();

  EXPECT_EQ(startup.state(), AppStartup::State::runningBody);
  EXPECT_LT(startup.currentStep(), 10);
  EXPECT_EQ(homeBuilds, 0);
  ASSERT_TRUE(window.centralWidget());
  EXPECT_EQ(window.centralWidget()->objectName(), QStringLiteral("splashGround"));
  EXPECT_EQ(window.centralWidget()->palette().color(QPalette::Window), QColor(splash::SplashScreen::kBackground));

  window.show();
  ASSERT_TRUE(waitUntil([&] { return startup.state() != AppStartup::State::runningBody; }));
  ASSERT_EQ(startup.state(), AppStartup::State::runningApp) << (zoneErrors().empty() ? "" : zoneErrors()[0].message);
  EXPECT_EQ(startup.currentStep(), 23);
  EXPECT_EQ(homeBuilds, 1);
  EXPECT_NE(qobject_cast<QLabel*>(window.centralWidget()), nullptr);
  // A box read apart on a worker is taken in on a later turn.
  EXPECT_TRUE(waitUntil([&] { return startup.storeBoot()->openedBoxes().size() == storage::kStoreBoxes.size() + 1; }))
      << startup.storeBoot()->openedBoxes().size();
  EXPECT_EQ(DateTime::deviceZoneName(), "Asia/Kolkata");
  EXPECT_EQ(window.minimumSize(), QSize(1000, 600));
  EXPECT_EQ(sink->startingWith("App initialized successfully").size(), 1u);
  EXPECT_TRUE(zoneErrors().empty());
  EXPECT_TRUE(waitUntil([&] { return marked(AppStartup::kFirstFrameMark); }));
}

// A step of a later stage that fails stops the staged start there, and the
// window is left without a screen, the brand's ground included.
TEST_F(AppStartupTest, AStepThatFailsInALaterStageStopsTheStagedStartWithoutAScreen) {
  storage::Store otherInstance;
  otherInstance.init(support.toStdString());
  otherInstance.openBox("kundaliBox", storage::BoxKind::any());

  StartupEnvironment env = environment();
  env.stagesOnTurns = true;
  AppStartup startup(std::move(env));
  startup.main();
  ASSERT_TRUE(waitUntil([&] { return startup.state() != AppStartup::State::runningBody; }));

  expectStoppedWithoutScreen(startup, 16);
}

// Local notifications start after the first frame, once the first screen
// has settled, not in the turn after it.
TEST_F(AppStartupTest, LocalNotificationsStartOnceTheFirstScreenHasSettled) {
  AppStartup startup(environment());
  startup.main();
  ASSERT_EQ(startup.state(), AppStartup::State::runningApp);
  QSignalSpy settled(&startup, &AppStartup::settled);
  window.show();
  ASSERT_TRUE(waitUntil([&] { return marked(AppStartup::kFirstFrameMark); }));
  const auto bootstrapped = [] {
    const auto marks = StartupTrace::recorder().marks();
    return std::any_of(marks.begin(), marks.end(), [](const std::string& line) {
      return line.find("notification bootstrap delivered") != std::string::npos;
    });
  };
  QCoreApplication::processEvents();
  EXPECT_FALSE(bootstrapped());
  EXPECT_TRUE(waitUntil(bootstrapped, 3 * AppStartup::kSettledAfterFirstFrameMs));
  EXPECT_EQ(settled.count(), 1);
}

// The shell the start-up leads to loads the countries (the chart form's
// suggestions) and watches the connection, so going offline is noticed.
TEST_F(AppStartupTest, TheDesktopShellStartsTheCountryListTheConnectivityWatchAndTheSessionRestore) {
  AppStartup startup(environment());
  startup.main();
  ASSERT_EQ(startup.state(), AppStartup::State::runningApp);
  providers::ProviderContainer& container = *startup.container();
  auto service = std::make_shared<network::ConnectivityService>();
  container.overrideWith(network::connectivityServiceProvider,
                         providers::Provider<std::shared_ptr<network::ConnectivityService>>(
                             "connectivityServiceProvider", [service](providers::Ref&) { return service; }));
  EXPECT_TRUE(container.read(places::countryProvider).empty());

  QWidget host;
  auto* shell = new TarvanoAstrologyDesktop(container, nullptr, &host);
  ASSERT_TRUE(waitUntil([&] { return !container.read(places::countryProvider).empty(); }));
  EXPECT_TRUE(container.read(network::connectionProvider));
  service->report({QStringLiteral("none")});
  EXPECT_FALSE(container.read(network::connectionProvider));
  service->report({QStringLiteral("wifi")});
  EXPECT_TRUE(container.read(network::connectionProvider));
  // The session restore is watched: with no saved session it settles on
  // data, and the shell marks it.
  EXPECT_TRUE(waitUntil([&] { return marked("auth settled: data") || marked("auth settled: error"); }));
  EXPECT_TRUE(marked("auth settled: data"));
  delete shell;
}

TEST_F(AppStartupTest, BeginChantingOnTheAuspiciousDaySheetPushesTheRealCounter) {
  AppStartup startup(environment());
  startup.main();
  ASSERT_EQ(startup.state(), AppStartup::State::runningApp);
  providers::ProviderContainer& container = *startup.container();
  QWidget host;
  host.resize(1280, 800);
  auto* shell = new TarvanoAstrologyDesktop(container, nullptr, &host);
  auto* view = shell->findChild<routing::RouterView*>();
  ASSERT_NE(view, nullptr);

  const muhurta::MuhurtaHandOffs handOffs = container.read(muhurta::muhurtaHandOffsProvider);
  ASSERT_TRUE(handOffs.openJaapCounter);
  EXPECT_TRUE(handOffs.noteMuhurtaChecked);
  handOffs.openJaapCounter(container, view, muhurta::JaapCounterRequest{QStringLiteral("Om Namah Shivaya"),
                                                                         QStringLiteral("SHIVA"),
                                                                         QStringLiteral("Om Namah Shivaya"), 3});
  ASSERT_TRUE(waitUntil([&] { return dynamic_cast<services::JaapCounterScreen*>(view->currentPage()) != nullptr; }))
      << (view->currentPage() ? view->currentPage()->objectName().toStdString() : "no page");
  delete shell;
}

TEST_F(AppStartupTest, AProfileLeftByAnEarlierRunStartsWithItsContent) {
  {
    AppStartup first(environment());
    first.main();
    ASSERT_EQ(first.state(), AppStartup::State::runningApp);
    first.container()->notifier(styles::themeModeProvider).setMode(styles::ThemeMode::dark);
    prefs->setString("locale", "hi");
  }
  // An outdated file is kept; a missing one is written again.
  const QString folder = support + "/ephe_files";
  {
    QFile outdated(folder + "/seorbel.txt");
    ASSERT_TRUE(outdated.open(QIODevice::WriteOnly | QIODevice::Truncate));
    outdated.write("outdated");
  }
  ASSERT_TRUE(QFile::remove(folder + "/semo_18.se1"));
  network::BackendClient::resetForTesting();
  homeBuilds = 0;

  AppStartup second(environment());
  second.main();
  ASSERT_EQ(second.state(), AppStartup::State::runningApp) << (zoneErrors().empty() ? "" : zoneErrors()[0].message);
  EXPECT_EQ(homeBuilds, 1);
  QFile kept(folder + "/seorbel.txt");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("outdated"));
  EXPECT_TRUE(QFileInfo::exists(folder + "/semo_18.se1"));
  EXPECT_EQ(second.container()->read(styles::themeModeProvider), styles::ThemeMode::dark);
  EXPECT_EQ(styles::Styles::current().brightness, styles::Brightness::dark);
  EXPECT_EQ(second.localization()->currentLanguage(), "hi");
  EXPECT_TRUE(QFileInfo::exists(support + "/.boxes_migrated"));
}

TEST_F(AppStartupTest, ASecondInstanceHoldingTheBoxesStopsTheStartAfterThreeAttempts) {
  storage::Store otherInstance;
  otherInstance.init(support.toStdString());
  otherInstance.openBox("kundaliBox", storage::BoxKind::any());

  AppStartup startup(environment());
  startup.main();

  expectStoppedWithoutScreen(startup, 16);
  EXPECT_EQ(waits, (std::vector<std::int64_t>{150, 300}));
  EXPECT_EQ(sink->startingWith("Box \"kundaliBox\" is locked, retry 1/3").size(), 1u);
  EXPECT_EQ(sink->startingWith("Box \"kundaliBox\" is locked, retry 2/3").size(), 1u);
}

// A frame whose checksum holds around the key and value bytes given.
QByteArray checksummedFrame(const QByteArray& keyAndValue) {
  QByteArray frame(4, '\0');
  frame += keyAndValue;
  const auto length = static_cast<std::uint32_t>(frame.size() + 4);
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>(length >> (8 * i));
  const std::uint32_t crc =
      text::crc32(reinterpret_cast<const std::uint8_t*>(frame.constData()), static_cast<std::size_t>(frame.size()));
  for (int i = 0; i < 4; ++i) frame += static_cast<char>(crc >> (8 * i));
  return frame;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A crafted frame in a cache box and a value nested 8,000 deep in the saved
// charts stop no start: both boxes open without them, the frames are set
// aside beside the boxes, and the user is told once about the saved charts'
// copy and where it is (the cache's loss is nobody's concern).
TEST_F(AppStartupTest, BoxesThatCannotBeDecodedAreSetAsideAndTheAppStarts) {
  ASSERT_TRUE(QDir().mkpath(support));
  QByteArray nested = QByteArray::fromHex("01016b");  // the text key "k"
  for (int i = 0; i < 8000; ++i) nested += QByteArray::fromHex("0a01000000");
  nested += '\0';
  writeBytes(support + "/personal_kundali.hive", checksummedFrame(nested));
  writeBytes(support + "/generated_reports.hive", checksummedFrame(QByteArray::fromHex("01016b0402000000fffe")));

  {
    AppStartup startup(environment());
    startup.main();
    ASSERT_EQ(startup.state(), AppStartup::State::runningApp)
        << (zoneErrors().empty() ? "" : zoneErrors()[0].message);
    EXPECT_EQ(homeBuilds, 1);
    // The saved charts are read on a worker.
    ASSERT_TRUE(waitUntil([&] { return startup.storeBoot()->openedBoxes().count("personal_kundali") == 1; }));
    for (const char* box : {"personal_kundali", "generated_reports"}) {
      EXPECT_EQ(startup.storeBoot()->openedBoxes().at(box)->length(), 0u) << box;
      EXPECT_EQ(QDir(support).entryList({QString(box) + ".hive.unreadable-*"}).size(), 1) << box;
    }
    QMessageBox* notice = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      notice = window.findChild<QMessageBox*>(QStringLiteral("storeRepairNotice"));
      return notice && notice->isVisible();
    }));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("could not be read and was set aside")));
    EXPECT_TRUE(notice->text().contains(QStringLiteral("personal_kundali.hive.unreadable-")));
    EXPECT_TRUE(notice->text().contains(QDir::toNativeSeparators(support)));
    EXPECT_FALSE(notice->text().contains(QStringLiteral("generated_reports")));
    notice->close();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  network::BackendClient::resetForTesting();
  AppStartup second(environment());
  second.main();
  ASSERT_EQ(second.state(), AppStartup::State::runningApp);
  waitUntil([] { return false; }, 200);
  EXPECT_EQ(window.findChild<QMessageBox*>(QStringLiteral("storeRepairNotice")), nullptr) << "told once";
}

// A missing file, or a broken file of English or of the start language,
// stops the start; a broken file of another language is only decoded when
// that language is first asked for, and then shows English.
TEST_F(AppStartupTest, TranslationFilesAtStepTen) {
  struct Case {
    const char* name;
    const char* file;
    const char* content;  // null: the file is missing
    const char* savedLanguage;
    bool stops;
  } cases[] = {
      {"missing", "ta.json", nullptr, "en", true},
      {"English not a JSON object", "en.json", "[\"a\"]", "en", true},
      {"start language not JSON", "fr.json", "{", "fr", true},
      {"another language not JSON", "fr.json", "{", "hi", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink->records.clear();
    devLines.clear();
    QTemporaryDir assets;
    QDir().mkpath(assets.path() + "/translations");
    const QString source = QString::fromStdString(tarvano::test::assetsDir()) + "/translations";
    for (const QString& name : QDir(source).entryList({"*.json"}, QDir::Files)) {
      QFile::copy(source + "/" + name, assets.path() + "/translations/" + name);
    }
    // The ephemeris files, for the start that goes on.
    QDir().mkpath(assets.path() + "/emp");
    const QString ephemeris = QString::fromStdString(tarvano::test::assetsDir()) + "/emp";
    for (const QString& name : QDir(ephemeris).entryList(QDir::Files)) {
      QFile::copy(ephemeris + "/" + name, assets.path() + "/emp/" + name);
    }
    QFile::remove(assets.path() + "/translations/" + c.file);
    if (c.content) {
      QFile file(assets.path() + "/translations/" + c.file);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.content);
    }
    prefs->setString("locale", c.savedLanguage);
    StartupEnvironment env = environment();
    env.assetsRoot = assets.path();
    auto startup = std::make_unique<AppStartup>(env);
    startup->main();
    if (c.stops) {
      expectStoppedWithoutScreen(*startup, 10);
      EXPECT_EQ(startup->storeBoot(), nullptr);
      continue;
    }
    ASSERT_EQ(startup->state(), AppStartup::State::runningApp)
        << startup->stoppedAtStep() << (zoneErrors().empty() ? "" : zoneErrors()[0].message);
    EXPECT_EQ(startup->localization()->currentLanguage(), "hi");
    const auto& translations = localization::TranslationsManager::shared();
    EXPECT_FALSE(translations.isDecoded("fr"));
    EXPECT_EQ(translations.getTranslation("account", "fr"), "Account");
    EXPECT_TRUE(devLogHas("translations: Error loading fr translations: "));
    startup.reset();
    window.setCentralWidget(nullptr);
  }
  prefs->remove("locale");
}

// One line for the load, and only English and the start language decoded.
TEST_F(AppStartupTest, TheStartDecodesOnlyEnglishAndTheStartLanguage) {
  prefs->setString("locale", "ta");
  AppStartup startup(environment());
  startup.main();
  ASSERT_EQ(startup.state(), AppStartup::State::runningApp);
  const auto& translations = localization::TranslationsManager::shared();
  std::vector<std::string> decoded;
  for (std::string_view code : localization::kSupportedLanguages) {
    if (translations.isDecoded(code)) decoded.emplace_back(code);
  }
  EXPECT_EQ(decoded, (std::vector<std::string>{"en", "ta"}));
  std::vector<std::string> loadLines;
  for (const std::string& line : devLines) {
    if (line.rfind("translations: ", 0) == 0) loadLines.push_back(line);
  }
  ASSERT_EQ(loadLines.size(), 1u);
  EXPECT_NE(loadLines[0].find("en "), std::string::npos) << loadLines[0];
  EXPECT_NE(loadLines[0].find("ta "), std::string::npos) << loadLines[0];
  EXPECT_NE(loadLines[0].find("10 languages decoded when first used"), std::string::npos) << loadLines[0];
  // A language asked for later is there, from its own file.
  EXPECT_EQ(translations.getTranslation("account", "de"), "Konto");
  EXPECT_TRUE(translations.isDecoded("de"));
  prefs->remove("locale");
}

TEST_F(AppStartupTest, AnUnresolvableLocalZoneLeavesUtcAndTheStartGoesOn) {
  struct Case {
    const char* name;
    std::function<std::string()> zone;
    const char* logged;
  } cases[] = {
      {"no name", [] { return std::string(); }, "the platform gave no local time zone name"},
      {"unknown name", [] { return std::string("Mars/Olympus"); }, "Mars/Olympus"},
      {"platform fails", []() -> std::string { throw std::runtime_error("no zone service"); }, "no zone service"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    devLines.clear();
    network::BackendClient::resetForTesting();
    DateTime::setDeviceZone("Europe/Berlin");  // whatever an earlier start set
    StartupEnvironment env = environment();
    env.localZoneName = c.zone;
    auto startup = std::make_unique<AppStartup>(env);
    startup->main();
    EXPECT_EQ(startup->state(), AppStartup::State::runningApp);
    EXPECT_EQ(DateTime::deviceZoneName(), "UTC");
    EXPECT_TRUE(devLogHas(std::string("startup: Failed to resolve local timezone: ")));
    EXPECT_TRUE(devLogHas(c.logged));
    window.setCentralWidget(nullptr);
  }
}

TEST_F(AppStartupTest, PushThatCannotStartLeavesTheAppWithoutPush) {
  StartupEnvironment env = environment();
  env.push = std::make_shared<ThrowingPush>();
  AppStartup startup(env);
  startup.main();
  EXPECT_EQ(startup.state(), AppStartup::State::runningApp);
  EXPECT_TRUE(devLogHas("push: Push initialisation failed, push is disabled: no push service"));
}

TEST_F(AppStartupTest, AnUnreachableBackendDoesNotDelayTheFirstScreen) {
  test::FakeHttpServer backend;
  backend.silent = true;  // takes the request and never answers
  StartupEnvironment env = environment();
  env.backend = {backend.url(), QStringLiteral("anon")};
  AppStartup startup(env);
  startup.main();

  // The home is up while the probe is still waiting.
  EXPECT_EQ(startup.state(), AppStartup::State::runningApp);
  EXPECT_EQ(homeBuilds, 1);
  ASSERT_NE(network::BackendClient::instance(), nullptr);
  EXPECT_TRUE(network::BackendClient::instance()->isConfigured());
  EXPECT_TRUE(waitUntil([&] { return !backend.requests.empty(); }));
  EXPECT_TRUE(sink->startingWith("Backend start-up connectivity probe failed").empty());
  EXPECT_TRUE(sink->startingWith("Backend reachable").empty());
}

TEST_F(AppStartupTest, TheRootIsRebuiltOnThemeAndLanguageChanges) {
  AppStartup startup(environment());
  startup.main();
  ASSERT_EQ(startup.state(), AppStartup::State::runningApp);
  AstrologyApp* app = startup.app();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->buildCount(), 1);
  EXPECT_EQ(styles::Styles::current().brightness, styles::Brightness::light);

  startup.container()->notifier(styles::themeModeProvider).setMode(styles::ThemeMode::dark);
  EXPECT_EQ(app->buildCount(), 2);
  EXPECT_EQ(styles::Styles::current().brightness, styles::Brightness::dark);

  ASSERT_TRUE(startup.localization()->setLanguage("de"));
  EXPECT_EQ(app->buildCount(), 3);
  EXPECT_EQ(QLocale().language(), QLocale::German);
  EXPECT_EQ(homeBuilds, 1);  // the screens stay; they follow the change themselves

  startup.container()->notifier(styles::themeModeProvider).setMode(styles::ThemeMode::light);
  ASSERT_TRUE(startup.localization()->setLanguage("en"));
}

Q_LOGGING_CATEGORY(lcOwn, "tarvano.own")

TEST_F(AppStartupTest, ErrorsAfterTheStartReachTheirHooks) {
  StartupEnvironment env = environment();
  env.installErrorHooks = true;
  AppStartup startup(env);
  startup.main();
  ASSERT_EQ(startup.state(), AppStartup::State::runningApp);
  ASSERT_TRUE(GuardedZone::errorHooksInstalled());

  // A toolkit error during layout: counted in the trace, logged at error.
  qWarning("QLayout: Attempting to add QLayout \"\" to QWidget \"\", which already has a layout");
  const auto toolkit = sink->startingWith("Qt error in Qt: QLayout: Attempting");
  ASSERT_EQ(toolkit.size(), 1u);
  EXPECT_EQ(toolkit[0].tag, GuardedZone::kToolkitTag);
  EXPECT_EQ(toolkit[0].level, LogLevel::error);
  ASSERT_FALSE(StartupTrace::recorder().errorCounts().empty());
  EXPECT_NE(StartupTrace::recorder().errorCounts().back().first.find("QLayout: Attempting"), std::string::npos);

  // Qt's note that a face lacks a script's shaping tables, said for every
  // fallback face at every size, is no error: nothing is logged of it.
  const std::size_t tracedBefore = StartupTrace::recorder().errorCounts().size();
  for (int size = 10; size < 40; ++size) {
    qWarning().noquote() << QStringLiteral("  OpenType support missing for \"Poppins\", script %1").arg(size);
  }
  EXPECT_TRUE(sink->startingWith("Qt error in Qt:   OpenType").empty());
  EXPECT_TRUE(sink->startingWith("Qt error in Qt: OpenType").empty());
  EXPECT_EQ(StartupTrace::recorder().errorCounts().size(), tracedBefore);

  // The app's own warnings are not toolkit errors.
  qCWarning(lcOwn) << "own warning";
  EXPECT_TRUE(sink->startingWith("Qt error in tarvano.own").empty());

  // A button handler that throws long after the start.
  bool ran = false;
  QTimer::singleShot(0, &window, GuardedZone::guard([&] {
                       ran = true;
                       throw std::runtime_error("handler failed");
                     }));
  ASSERT_TRUE(waitUntil([&] { return ran; }));
  const auto zone = zoneErrors();
  ASSERT_EQ(zone.size(), 1u);
  EXPECT_EQ(zone[0].message, "Uncaught zone error: handler failed");

  // An error that reached the runtime unhandled.
  const std::size_t errorsBefore = StartupTrace::recorder().errorCounts().size();
  GuardedZone::platformError(std::make_exception_ptr(std::logic_error("escaped")));
  const auto platform = sink->startingWith("Uncaught platform error: escaped");
  ASSERT_EQ(platform.size(), 1u);
  EXPECT_EQ(platform[0].tag, GuardedZone::kPlatformTag);
  EXPECT_EQ(platform[0].level, LogLevel::fatal);
  EXPECT_EQ(StartupTrace::recorder().errorCounts().size(), errorsBefore + 1);
}

TEST(GuardedZoneDeathTest, AnExceptionThatEscapesEverythingIsLoggedBeforeTheProcessEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        GuardedZone::installErrorHooks();
        try {
          throw std::runtime_error("escaped the event loop");
        } catch (...) {
          std::terminate();
        }
      },
      "Uncaught platform error: escaped the event loop");
}

}  // namespace
}  // namespace tarvano::startup
