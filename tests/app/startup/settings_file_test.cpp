#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "core/prefs/settings_prefs_store.h"
#include "features/calendar_crm/pooja_stores.h"
#include "features/jaap/custom_mantra.h"
#include "sandbox.h"
#include "shell/app_startup.h"
#include "time/clock.h"

namespace tarvano {
namespace {

using prefs::SettingsPrefsStore;

// The application named as the host names it, for one test; the names of
// the test program come back after it.
class NamedAsTheHost {
 public:
  NamedAsTheHost()
      : application_(QCoreApplication::applicationName()),
        organization_(QCoreApplication::organizationName()),
        domain_(QCoreApplication::organizationDomain()) {
    QCoreApplication::setApplicationName(QStringLiteral("Veltrana"));
    QCoreApplication::setOrganizationName(QStringLiteral("Veltrana"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("orvelle.com"));
  }
  ~NamedAsTheHost() {
    QCoreApplication::setApplicationName(application_);
    QCoreApplication::setOrganizationName(organization_);
    QCoreApplication::setOrganizationDomain(domain_);
  }

 private:
  QString application_, organization_, domain_;
};

QString configHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }
QString ownFile() { return configHome() + QStringLiteral("/Veltrana/Veltrana.conf"); }
QString namelessFile() { return configHome() + QStringLiteral("/Unknown Organization/Veltrana.conf"); }

mode_t modeOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

void forgetFiles() {
  QDir(configHome() + QStringLiteral("/Veltrana")).removeRecursively();
  QDir(configHome() + QStringLiteral("/Unknown Organization")).removeRecursively();
}

// The settings hold the diary's clients, the custom mantras and the device
// id: the start-up's store keeps them in the app's own folder, 0600 in a
// 0700 folder, after every write (QSettings writes a new file each time).
TEST(SettingsFile, EveryWriteKeepsTheFilePrivateInTheAppsOwnFolder) {
  NamedAsTheHost named;
  forgetFiles();
  // An earlier copy of the folder left open to others is closed too.
  QDir().mkpath(configHome() + QStringLiteral("/Veltrana"));
  ::chmod(QFile::encodeName(configHome() + QStringLiteral("/Veltrana")).constData(), 0755);

  const startup::StartupEnvironment env = startup::StartupEnvironment::platform(nullptr, nullptr);
  ASSERT_TRUE(env.prefs);
  // Only the settings file moved: the boxes stay where they always were.
  EXPECT_EQ(env.applicationSupportDir,
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Veltrana"));
  EXPECT_EQ(modeOf(ownFile()), 0600u);
  EXPECT_EQ(modeOf(QFileInfo(ownFile()).absolutePath()), 0700u);
  EXPECT_FALSE(QFile::exists(namelessFile()));

  const FixedClock clock(DateTime::utc(2026, 3, 2, 10));
  calendar_crm::PoojaBookingStore bookings(*env.prefs, clock);
  calendar_crm::PoojaBooking booking = calendar_crm::PoojaBooking::created(clock.now());
  booking.title = "Griha pravesh";
  booking.clientName = "Asha Rao";
  booking.phone = "+91 98200 00000";
  bookings.upsert(booking);
  EXPECT_EQ(modeOf(ownFile()), 0600u);

  // Opened by hand in between: the next write closes it again.
  ::chmod(QFile::encodeName(ownFile()).constData(), 0644);
  jaap::CustomMantraStore mantras(*env.prefs);
  mantras.upsert({"1772445600000000", "Morning", "Om Namah Shivaya", 3, 1772445600000});
  EXPECT_EQ(modeOf(ownFile()), 0600u);
  EXPECT_EQ(modeOf(QFileInfo(ownFile()).absolutePath()), 0700u);

  const QSettings written(ownFile(), QSettings::IniFormat);
  EXPECT_TRUE(written.value(QLatin1String(calendar_crm::kBookingsKey)).toString().contains(QStringLiteral("Asha Rao")));
  EXPECT_TRUE(written.value(QLatin1String(jaap::CustomMantraStore::kKey)).toString().contains(QStringLiteral("Shivaya")));
}

// A save killed between writing its copy and renaming it leaves the copy
// ("Veltrana.conf.XXXXXX", the clients' data): the next start removes it,
// and only it. A copy still being written by another instance (a few
// seconds old) stays.
TEST(SettingsFile, CopiesLeftByASaveCutShortAreRemovedAtTheNextStart) {
  NamedAsTheHost named;
  forgetFiles();
  QDir().mkpath(QFileInfo(ownFile()).absolutePath());
  const auto leave = [](const QString& path, int ageSeconds) {
    QFile copy(path);
    EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("[General]\npooja_bookings=Asha Rao +91 98200 00000\n");
    copy.close();
    copy.open(QIODevice::ReadWrite);
    copy.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
  };
  const QString folder = QFileInfo(ownFile()).absolutePath();
  leave(ownFile() + QStringLiteral(".aB3xYz"), 3600);
  leave(ownFile() + QStringLiteral(".Q9w8E7"), 120);
  leave(ownFile() + QStringLiteral(".fresh1"), 2);
  leave(ownFile() + QStringLiteral(".bak"), 3600);
  leave(folder + QStringLiteral("/Other.conf.aB3xYz"), 3600);

  const startup::StartupEnvironment env = startup::StartupEnvironment::platform(nullptr, nullptr);
  ASSERT_TRUE(env.prefs);
  EXPECT_FALSE(QFile::exists(ownFile() + QStringLiteral(".aB3xYz")));
  EXPECT_FALSE(QFile::exists(ownFile() + QStringLiteral(".Q9w8E7")));
  EXPECT_TRUE(QFile::exists(ownFile() + QStringLiteral(".fresh1")));
  EXPECT_TRUE(QFile::exists(ownFile() + QStringLiteral(".bak")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Other.conf.aB3xYz")));
  env.prefs->setString("k", "v");
  EXPECT_EQ(env.prefs->getString("k").value_or(""), "v");
}

// A file an earlier version wrote under "Unknown Organization" is taken
// over once: every value, with its type, and the old file goes.
TEST(SettingsFile, AFileInTheOldFolderIsTakenOverWithEveryValue) {
  NamedAsTheHost named;
  forgetFiles();
  const std::pair<const char*, QVariant> values[] = {
      {"deviceId", QStringLiteral("6f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f")},
      {"locale", QStringLiteral("hi")},
      {"pooja_bookings", QStringLiteral(R"([{"id":"1","clientName":"Ravi, Delhi = \"north\"; ok"}])")},
      {"custom_jaap_mantras", QStringLiteral(R"([{"id":"2","name":"ॐ","text":"ॐ नमः शिवाय"}])")},
      {"astrocartography/boundaryTermsUrl", QStringLiteral("https://example.org/terms")},
      {"count", 42},
      {"empty", QString()},
  };
  {
    QSettings earlier(namelessFile(), QSettings::IniFormat);
    for (const auto& [key, value] : values) earlier.setValue(QLatin1String(key), value);
    earlier.sync();
    ASSERT_EQ(earlier.status(), QSettings::NoError);
  }
  {
    // This version already set the language: its value is the newer one.
    SettingsPrefsStore now;
    now.setString("locale", "de");
  }
  // Written again by an earlier version still installed beside this one.
  {
    QSettings earlier(namelessFile(), QSettings::IniFormat);
    for (const auto& [key, value] : values) earlier.setValue(QLatin1String(key), value);
  }

  SettingsPrefsStore store;
  EXPECT_EQ(store.fileName(), ownFile());
  EXPECT_FALSE(QFile::exists(namelessFile()));
  EXPECT_FALSE(QDir(configHome() + QStringLiteral("/Unknown Organization")).exists());
  EXPECT_EQ(modeOf(ownFile()), 0600u);
  const QSettings taken(ownFile(), QSettings::IniFormat);
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key);
    if (std::string(key) == "locale") continue;
    // INI keeps every value as text.
    EXPECT_EQ(taken.value(QLatin1String(key)).toString(), value.toString());
  }
  EXPECT_EQ(store.getString("locale"), "de");
  EXPECT_EQ(store.getString("deviceId"), "6f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f");

  // Once: a later start finds nothing to take, and nothing is lost.
  SettingsPrefsStore later;
  EXPECT_EQ(later.getString("pooja_bookings"), values[2].second.toString().toStdString());
}

// Another program without an organisation keeps its file in the old folder:
// the folder stays with it.
TEST(SettingsFile, TheOldFolderStaysWhileAnotherProgramUsesIt) {
  NamedAsTheHost named;
  forgetFiles();
  const QString other = configHome() + QStringLiteral("/Unknown Organization/other.conf");
  {
    QSettings earlier(namelessFile(), QSettings::IniFormat);
    earlier.setValue(QStringLiteral("deviceId"), QStringLiteral("x"));
    QSettings theirs(other, QSettings::IniFormat);
    theirs.setValue(QStringLiteral("theirs"), 1);
  }
  SettingsPrefsStore store;
  EXPECT_EQ(store.getString("deviceId"), "x");
  EXPECT_FALSE(QFile::exists(namelessFile()));
  EXPECT_TRUE(QFile::exists(other));
}

}  // namespace
}  // namespace tarvano
