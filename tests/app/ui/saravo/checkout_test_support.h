#pragma once

// What the store's screen tests share: a settled sign-in state, the snack
// bar's text, a page stack that stands in for the router, and the
// checkout form filled in through its fields.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/payment_widgets.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"
#include "providers/auth_providers/auth_providers.h"
#include "ui/saravo/checkout_page.h"

namespace tarvano::store::test {

// A picture for a person to look at: into the sandbox's shots folder, and
// TARVANO_GALLERY_DIR when it is set.
inline void saveShot(const QImage& image, const QString& fileName) {
  const QString folder = QString::fromStdString(tarvano::test::sandboxDir()) + QStringLiteral("/shots");
  QDir().mkpath(folder);
  image.save(folder + QLatin1Char('/') + fileName);
  const QString extra = qEnvironmentVariable("TARVANO_GALLERY_DIR");
  if (!extra.isEmpty() && QDir().mkpath(extra)) image.save(extra + QLatin1Char('/') + fileName);
}

// A sign-in state that is settled as given.
class SettledAuth : public accounts::AuthNotifier {
 public:
  explicit SettledAuth(accounts::AuthState state) : state_(state) {}
  accounts::AuthValue build() override { return accounts::AuthValue::data(state_); }

 private:
  accounts::AuthState state_;
};

inline void settleAuth(providers::ProviderContainer& c, accounts::AuthState state) {
  c.overrideWith(accounts::authProvider, providers::NotifierProvider<accounts::AuthNotifier>(
                                             "auth", [state] { return std::make_unique<SettledAuth>(state); }));
}

// The app's texts, loaded once for the whole test program.
inline void loadTranslationsOnce() {
  static const bool once = [] {
    localization::TranslationsManager::shared().loadAllTranslations(
        localization::FolderAssetReader(tarvano::test::assetsDir()));
    return true;
  }();
  (void)once;
}

// What a payment leaves on screen: the overlay, dialogs and the kit's window.
inline void closePaymentWindows() {
  widgets::PaymentProcessingOverlay::hide();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QDialog*>(w)) w->close();
  }
}

inline QString snackText() {
  auto* bar = widgets::CommonSnackBar::current();
  return bar ? bar->message() : QString();
}

// Pages pushed on a stack, the top one shown; "go" only noted.
inline StoreNavigation stackNavigation(QStackedWidget* stack, std::vector<QString>* gone) {
  StoreNavigation n;
  n.pushPage = [s = QPointer<QStackedWidget>(stack)](std::function<QWidget*(QWidget*)> build) {
    if (!s) return;
    QWidget* page = build(s);
    s->addWidget(page);
    s->setCurrentWidget(page);
  };
  // A pop queued by a page may come after the test.
  n.pop = [s = QPointer<QStackedWidget>(stack)] {
    if (!s || s->count() < 2) return;
    QWidget* top = s->currentWidget();
    s->removeWidget(top);
    top->deleteLater();
  };
  n.canPop = [s = QPointer<QStackedWidget>(stack)] { return s && s->count() > 1; };
  n.go = [gone](const QString& l) { gone->push_back(l); };
  n.push = [](const QString&) {};
  n.pushAndWait = [](const QString&, std::function<void()>) {};
  return n;
}

// Types an address into the open form and saves it.
inline void typeAddress(CheckoutPageBase& page, const char* city, const char* state = "Maharashtra",
                        const char* title = "Home") {
  const std::vector<std::pair<AddressField, const char*>> values = {
      {AddressField::name, "Asha Rao"},          {AddressField::email, "asha@example.in"},
      {AddressField::phone, "+91 98765 43210"},  {AddressField::addressTitle, title},
      {AddressField::addressLine1, "12 MG Road"}, {AddressField::townOrCity, city},
      {AddressField::state, state},             {AddressField::zip, "411001"},
      {AddressField::country, "India"}};
  for (const auto& [field, text] : values) {
    page.form()->field(field)->clear();
    QTest::keyClicks(page.form()->field(field), text);
  }
  QTest::mouseClick(page.form()->saveButton(), Qt::LeftButton);
}

}  // namespace tarvano::store::test
