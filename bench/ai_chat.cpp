// A conversation of 500 messages on the chat screen: opening it (budget
// 100 ms), one streamed piece appended to the last bubble without laying
// out the earlier ones again (4 ms), and a scrolled frame (16 ms). The
// messages go into the chat's store as a stored conversation, so opening
// reads and draws them as a reopened chat does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

#include "app_bench_support.h"
#include "core/state/provider_container.h"
#include "features/ai_chat/ai_store.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/ai/kundali_chat_provider.h"
#include "qt_bench_main.h"
#include "ui/ai_chat/kundali_chat_screen.h"

namespace {

using namespace tarvano;

const DateTime kNow = DateTime::utc(2026, 3, 2, 9, 41, 37);

ai_chat::KundaliData kundali() {
  ai_chat::KundaliData k;
  k.name = "Bench";
  k.birthDatetime = "1990-01-05 10:00";
  k.birthPlace = "New Delhi";
  k.lagna = "Aries";
  return k;
}

// 250 questions and their answers of a few lines, some with bold spans.
std::vector<ai_chat::ChatMessage> conversation() {
  std::vector<ai_chat::ChatMessage> list;
  for (int i = 0; i < 250; ++i) {
    list.emplace_back("How is my career in year " + std::to_string(2026 + i % 20) + "?", "user", kNow);
    list.emplace_back("Your **tenth house** is strong this year. Saturn steadies work, Jupiter widens it.\n"
                      "Expect a change of role around the middle of the year; **patience** pays.",
                      "assistant", kNow);
  }
  return list;
}

struct Chat {
  Chat() {
    bench::setUpApp();
    container.overrideWith(ai::aiServiceConfigProvider, providers::Provider<ai::AiServiceConfig>("c", [](providers::Ref& ref) {
                             ai::AiServiceConfig c;
                             c.clock = std::make_shared<FixedClock>(kNow);
                             c.usageBox = ref.read(ai::aiUsageBoxProvider);
                             return c;
                           }));
    container.notifier(ai::aiEnabledProvider).setEnabled(true);
    ai_chat::saveChatHistory(*container.read(ai::chatHistoryBoxProvider),
                             ai_chat::kundaliKeyFor(kundali().name, kundali().birthDatetime), conversation());
  }
  std::unique_ptr<ai::KundaliChatScreen> open() {
    auto screen = std::make_unique<ai::KundaliChatScreen>(container, kundali(), std::nullopt, ai::ChatScreenHooks{});
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->resize(1100, 820);
    screen->show();
    QApplication::processEvents();
    screen->repaint();
    return screen;
  }
  providers::ProviderContainer container;
};

void BM_OpenChatOf500Messages(benchmark::State& state) {
  Chat chat;
  for (auto _ : state) {
    auto screen = chat.open();
    benchmark::DoNotOptimize(screen.get());
    state.PauseTiming();
    screen.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenChatOf500Messages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_StreamedPieceIntoTheLastBubble(benchmark::State& state) {
  Chat chat;
  auto screen = chat.open();
  ai::KundaliChatState s = screen->notifier().state();
  s.messages.emplace_back("Tell me more", "user", kNow);
  s.messages.emplace_back("", "assistant", kNow);
  s.isStreaming = true;
  std::string answer;
  for (auto _ : state) {
    answer += "More words arrive. ";
    s.messages.back() = ai_chat::ChatMessage(answer, "assistant", kNow);
    screen->notifier().setState(s);
    QApplication::processEvents();
    screen->repaint();
  }
}
BENCHMARK(BM_StreamedPieceIntoTheLastBubble)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ScrolledFrame(benchmark::State& state) {
  Chat chat;
  auto screen = chat.open();
  QScrollBar* bar = screen->findChild<QScrollArea*>()->verticalScrollBar();
  int step = 0;
  for (auto _ : state) {
    bar->setValue((step++ * 120) % std::max(1, bar->maximum()));
    screen->repaint();
  }
}
BENCHMARK(BM_ScrolledFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
