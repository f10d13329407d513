#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include <functional>
#include <optional>

#include "app_export.h"
#include "common_widgets/line_icons.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "models/saved_chat_report_model.h"
#include "core/state/provider_container.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tarvano::widgets {
class CommonAppBar;
}

namespace tarvano::ai {

struct SavedReportHooks {
  std::function<void()> back;
  std::function<void(const models::SavedChatReportModelPtr&)> openReport;
};

// One chart's saved reports, newest first, each with its delete button.
class APP_EXPORT SavedReportsScreen : public QWidget {
  Q_OBJECT

 public:
  SavedReportsScreen(providers::ProviderContainer& container, ai_chat::KundaliData kundali, SavedReportHooks hooks,
                     QWidget* parent = nullptr);
  QStringList rowTitles() const;
  widgets::CommonAppBar* appBar() const { return bar_; }

 private:
  void render();
  providers::ProviderContainer& container_;
  widgets::CommonAppBar* bar_ = nullptr;
  std::string key_;
  SavedReportHooks hooks_;
  QWidget* list_;
  QVBoxLayout* rows_;
  QLabel* empty_;
};

// Every detailed report of every chart, searchable by name or birth date.
class APP_EXPORT DetailedReportHistoryScreen : public QWidget {
  Q_OBJECT

 public:
  DetailedReportHistoryScreen(providers::ProviderContainer& container, SavedReportHooks hooks,
                              QWidget* parent = nullptr);
  QLineEdit* search() const { return search_; }
  QStringList rowTexts() const;
  QString emptyText() const;

 private:
  void render();
  providers::ProviderContainer& container_;
  SavedReportHooks hooks_;
  QLineEdit* search_;
  QWidget* list_;
  QVBoxLayout* rows_;
  QLabel* empty_;
};

// One saved report, readable and selectable, with its flag button; opened
// with the chart it belongs to, also printed and saved as PDF.
class APP_EXPORT SavedReportViewerScreen : public QWidget {
  Q_OBJECT

 public:
  SavedReportViewerScreen(providers::ProviderContainer& container, models::SavedChatReportModelPtr report,
                          std::optional<ai_chat::KundaliData> kundali, std::function<void()> back,
                          QWidget* parent = nullptr);
  QString shownText() const;
  // Null without a chart.
  QToolButton* printButton() const { return print_; }
  QToolButton* saveButton() const { return save_; }
  bool isPrinting() const { return printing_; }
  bool isExporting() const { return exporting_; }

 private:
  void print();
  void savePdf();
  void setBusy(QToolButton* button, bool busy, const widgets::IconPainter& icon);

  providers::ProviderContainer& container_;
  models::SavedChatReportModelPtr report_;
  std::optional<ai_chat::KundaliData> kundali_;
  QLabel* text_;
  QToolButton* print_ = nullptr;
  QToolButton* save_ = nullptr;
  bool printing_ = false;
  bool exporting_ = false;
};

}  // namespace tarvano::ai
