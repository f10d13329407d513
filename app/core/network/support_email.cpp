/*
 * Builds a percent-encoded mailto link with a prefilled support draft and hands it to the caller's
 * opener or, without one, to the desktop.
 */
#include "core/network/support_email.h"

#include <QDesktopServices>

#include "core/network/build_settings.h"

namespace tarvano::network {
namespace {

// A URI component as browsers encode one: everything but letters, digits
// and - _ . ! ~ * ' ( ) is percent-encoded (a blank is %20, a line feed %0A).
QByteArray component(const QString& text) { return QUrl::toPercentEncoding(text, "!*'()"); }

}  // namespace

QUrl supportEmailUri(const std::optional<QString>& profileEmail, const QString& supportAddress) {
  const QString email = profileEmail && !profileEmail->isEmpty() ? *profileEmail : QString();
  const QString subject = QStringLiteral("Tarvano Astrology \u2014 Support Request");
  const QString body = QStringLiteral(
                           "Hi Tarvano Astrology Support Team,\n\n\nName:\nRegistered email address: ") +
                       email +
                       QStringLiteral(
                           "\nDevice: Linux\n\nWhat issue are you facing? Please describe it in as much detail as "
                           "possible (what you were doing, what you expected, and what actually happened):\n\n\n"
                           "Thank you.");
  const QByteArray query = component(QStringLiteral("subject")) + '=' + component(subject) + '&' +
                           component(QStringLiteral("body")) + '=' + component(body);
  // Encoding turns the '@' into %40, so it is put back for the recipient; surrounding blanks are
  // trimmed first, or they would become %20. The text is already encoded, hence fromEncoded.
  return QUrl::fromEncoded("mailto:" + component(supportAddress.trimmed()).replace("%40", "@") + '?' + query,
                           QUrl::StrictMode);
}

void launchSupportEmail(const std::optional<QString>& profileEmail, const UrlOpener& opener) {
  const QUrl uri = supportEmailUri(profileEmail, BuildSettings::compiled().supportEmail);
  if (opener) {
    opener(uri);
  } else {
    QDesktopServices::openUrl(uri);
  }
}

}  // namespace tarvano::network
