// The store's catalogue: reading an answer of 1,000 products (budget:
// 10 ms), and the catalogue page over 500 products drawn for the first
// time (budget: 100 ms) and after a search keystroke (budget: 10 ms); and
// the orders page over a long history of 1,000 orders drawn for the first
// time (budget: 50 ms). The pictures load through the image cache, off the
// window's thread. Run by hand.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app_bench_support.h"
#include "core/state/provider_container.h"
#include "providers/store/store_providers.h"
#include "qt_bench_main.h"
#include "repos/saravo_repo/product_rows.h"
#include "ui/saravo/orders_page.h"
#include "ui/saravo/saravo_page.h"

namespace {

using namespace tarvano;
using Json = nlohmann::ordered_json;

const char* const kCategories[] = {"Rudraksha", "Yantras", "Bracelets", "Gemstones", "Malas", "Pendant"};

// Rows as the "products" table sends them; the pictures point at a port
// nothing listens on, so a load ends quickly without a picture.
Json productRows(int count) {
  Json rows = Json::array();
  for (int i = 0; i < count; ++i) {
    const std::string id = "p" + std::to_string(i);
    rows.push_back({{"id", id},
                    {"name", std::string(i % 3 ? "Tulsi Mala " : "Sri Yantra ") + std::to_string(i)},
                    {"description", "Hand made and blessed at the temple; comes with a small cloth pouch."},
                    {"category", kCategories[i % 6]},
                    {"price", 300 + i % 700},
                    {"offer_price", i % 4 ? 0 : 250 + i % 500},
                    {"images", {"http://127.0.0.1:9/" + id + "-a.jpg", "http://127.0.0.1:9/" + id + "-b.jpg"}},
                    {"stock", 5},
                    {"created_at", "2024-03-01T10:00:00+00:00"}});
  }
  return rows;
}

void BM_ReadCatalogueAnswer(benchmark::State& state) {
  const QByteArray body = QByteArray::fromStdString(productRows(1000).dump());
  for (auto _ : state) {
    auto rows = store::readProductRows(body, 200);
    benchmark::DoNotOptimize(rows.products.data());
  }
}
BENCHMARK(BM_ReadCatalogueAnswer)->Unit(benchmark::kMillisecond)->UseRealTime();

// A catalogue that is already loaded.
class LoadedCatalogue : public store::ProductDataNotifier {
 public:
  explicit LoadedCatalogue(models::ProductData data) : data_(std::move(data)) {}
  store::ProductDataValue build() override { return store::ProductDataValue::data(data_); }

 private:
  models::ProductData data_;
};

void loadCatalogue(providers::ProviderContainer& container, int count) {
  const QByteArray body = QByteArray::fromStdString(productRows(count).dump());
  models::ProductData data{store::readProductRows(body, 200).products, 1};
  container.overrideWith(store::productDataProvider, providers::NotifierProvider<store::ProductDataNotifier>(
                                                         "productDataProvider", [data] {
                                                           return std::make_unique<LoadedCatalogue>(data);
                                                         }));
}

// The app's assets, a loaded catalogue of 500 and a window of 1440 by 900.
struct CatalogueRun {
  CatalogueRun() {
    bench::setUpApp();
    loadCatalogue(container, 500);
    window.resize(1440, 900);
  }
  providers::ProviderContainer container;
  QMainWindow window;
};

void BM_CataloguePageFirstPaint(benchmark::State& state) {
  CatalogueRun run;
  providers::ProviderContainer& container = run.container;
  QMainWindow& window = run.window;
  window.show();
  for (auto _ : state) {
    auto* page = new store::SaravoPage(container, {});
    window.setCentralWidget(page);
    page->grab();
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CataloguePageFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogueSearchKeystroke(benchmark::State& state) {
  CatalogueRun run;
  QMainWindow& window = run.window;
  auto* page = new store::SaravoPage(run.container, {});
  window.setCentralWidget(page);
  window.show();
  page->grab();
  QApplication::processEvents();
  // One letter more, then one less: the grid narrows and widens again.
  bool typed = false;
  for (auto _ : state) {
    page->searchField()->setText(typed ? QStringLiteral("mal") : QStringLiteral("mala"));
    typed = !typed;
    page->grab();
  }
}
BENCHMARK(BM_CatalogueSearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The orders as the backend listed them, held as they are.
class HeldOrders : public store::MyOrdersNotifier {
 public:
  void hold(std::vector<models::OrderModel> orders) { setState(std::move(orders)); }
};

// A customer's orders over three years, one to three products each.
std::vector<models::OrderModel> orderHistory(int count) {
  const QByteArray body = QByteArray::fromStdString(productRows(200).dump());
  const std::vector<models::ProductPtr> products = store::readProductRows(body, 200).products;
  std::vector<models::OrderModel> orders;
  for (int i = 0; i < count; ++i) {
    models::OrderModel order;
    order.id = "665f1c0e9b" + std::to_string(100000 + i);
    order.status = i % 9 ? "Delivered" : "Placed";
    const int day = i % 1000;
    order.createdAt = std::to_string(2022 + day / 365) + "-" + (day % 12 < 9 ? "0" : "") + std::to_string(1 + day % 12) +
                      "-1" + std::to_string(day % 9) + "T10:00:00.000Z";
    for (int k = 0; k <= i % 3; ++k) {
      const models::ProductPtr& product = products[static_cast<std::size_t>((i + k) % products.size())];
      order.items.push_back({product, 1 + k, product->price.value_or(300)});
    }
    orders.push_back(std::move(order));
  }
  return orders;
}

void BM_OrdersPageFirstPaint(benchmark::State& state) {
  bench::setUpApp();
  providers::ProviderContainer container;
  container.overrideWith(store::myOrdersProvider, providers::NotifierProvider<store::MyOrdersNotifier>(
                                                      "myOrdersProvider", [] { return std::make_unique<HeldOrders>(); }));
  // With no one signed in the fetch ends at once; the history is then held.
  container.notifier(store::myOrdersProvider).fetchOrders();
  static_cast<HeldOrders&>(container.notifier(store::myOrdersProvider)).hold(orderHistory(static_cast<int>(state.range(0))));
  QMainWindow window;
  window.resize(1440, 900);
  window.show();
  for (auto _ : state) {
    auto* page = new store::OrdersPageMac(container, {});
    window.setCentralWidget(page);
    page->grab();
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OrdersPageFirstPaint)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The image cache writes its index and files under the cache folder: a
  // folder of the run's own.
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
  return tarvano::bench::runOffscreenBenchmarks(argc, argv);
}
