// App as the program starts it, against a stand-in for the hosted backend
// served from this same process on 127.0.0.1: an account that is signed in
// once the start-up has settled, three orders in its store history, and a
// diary whose tables answer every request with a server error, so that its
// sync fails. The program beside this library is the real one; only the
// backend's address and the keychain (memory: the walks' buses have no
// secret service) differ from main.cpp's start.

#include <QCoreApplication>
#include <QMainWindow>

#include <memory>

#include "../app/accounts/fake_backend.h"
#include "../app/store/store_test_support.h"
#include "app_export.h"
#include "channel/binary_messenger.h"
#include "core/secrets/secret_store.h"
#include "providers/auth_providers/auth_providers.h"
#include "root_application.h"
#include "shell/app_startup.h"

namespace {

using tarvano::accounts::test::FakeBackend;
using tarvano::accounts::test::FakeReply;
using tarvano::accounts::test::FakeRequest;
using tarvano::store::test::Json;

// The orders the account has placed: the walk reads each card by its id.
Json placedOrders() {
  const Json mala = tarvano::store::test::productRow("p1", "Rudraksha Mala", 500, 450);
  const Json yantra = tarvano::store::test::productRow("p2", "Sri Yantra", 300);
  Json orders = Json::array();
  const struct {
    const char* id;
    const char* status;
    const char* at;
    const Json& product;
  } placed[] = {{"order-1001", "Placed", "2024-03-09T10:00:00Z", mala},
                {"order-1002", "Shipped", "2024-03-10T12:00:00Z", yantra},
                {"order-1003", "Delivered", "2024-03-11T08:30:00Z", mala}};
  for (const auto& o : placed) {
    orders.push_back({{"_id", o.id},
                      {"status", o.status},
                      {"createdAt", o.at},
                      {"items", {{{"productId", tarvano::store::test::productObject(o.product)},
                                  {"quantity", 1},
                                  {"price", o.product["price"]}}}}});
  }
  return orders;
}

void serveAccount(FakeBackend& backend) {
  const QByteArray orders = QByteArray::fromStdString(Json({{"status", 1}, {"data", placedOrders()}}).dump());
  backend.on("GET /functions/v1/orders", [orders](const FakeRequest&) { return FakeReply{200, orders}; });
  for (const char* table : {"pooja_bookings", "pooja_name_list"}) {
    for (const char* method : {"GET", "POST"}) {
      backend.reply(std::string(method) + " /rest/v1/" + table, 500, R"({"message":"server trouble"})");
    }
  }
}

}  // namespace

extern "C" APP_EXPORT int tarvano_app_main(QMainWindow* window, tarvano::channel::BinaryMessenger* messenger) {
  if (!window) return 1;
  // Lives as long as the process, as the hosted backend outlives the app.
  auto* backend = new FakeBackend();
  serveAccount(*backend);
  auto environment = tarvano::startup::StartupEnvironment::platform(window, messenger);
  environment.backend = {backend->url(), QStringLiteral("anon")};
  environment.secrets = std::make_shared<tarvano::secrets::MemorySecretStore>();
  environment.home = [](tarvano::startup::AstrologyApp& app) {
    tarvano::showRootApplication(app.window(), app.container(), &app.localization());
  };
  auto* startup = new tarvano::startup::AppStartup(std::move(environment), QCoreApplication::instance());
  QObject::connect(startup, &tarvano::startup::AppStartup::settled, startup, [startup, backend] {
    if (auto* container = startup->container()) {
      container->notifier(tarvano::accounts::authProvider).login(backend->email, backend->password);
    }
  });
  startup->main();
  return 0;
}
