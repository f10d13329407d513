#pragma once

#include <QLineEdit>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"
#include "common_widgets/line_icons.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "models/saved_chat_report_model.h"
#include "core/state/provider_container.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace tarvano::widgets {
class CardListView;
class CardRowsModel;
class CommonAppBar;
class ListRowDelegate;
}

namespace tarvano::ai {

struct SavedReportHooks {
  std::function<void()> back;
  std::function<void(const models::SavedChatReportModelPtr&)> openReport;
};

// The rows of a list of saved reports, which grows with the user's reports:
// a CardListView over a model of the reports shown, painted by a delegate, in
// the screen's scroll area. The keys move between the rows, Return opens one
// and Delete asks to delete it; a screen reader reads each row's texts.
class APP_EXPORT SavedReportRows {
 public:
  SavedReportRows(QWidget* screen, const QString& name, int titleLines, int lines, bool boldTitle,
                  std::function<void(std::size_t)> open, std::function<void(std::size_t)> remove);
  QScrollArea* area() const { return area_; }
  widgets::CardListView* view() const { return view_; }
  widgets::CardRowsModel* model() const { return model_; }
  // Shows the reports with their texts; the keys stay on the list.
  void show(const ai_chat::ReportList& reports,
            std::function<QStringList(const models::SavedChatReportModel&)> lines,
            std::function<QString(const models::SavedChatReportModel&)> title,
            std::function<QString(const models::SavedChatReportModel&)> note = {});
  const ai_chat::ReportList& shown() const { return shown_; }
  QStringList texts(int role) const;
  QRect rowRect(int row) const;
  QRect deleteButtonRect(int row) const;
  QRect titleRect(int row) const;
  QFont titleFont() const;

 private:
  QScrollArea* area_;
  widgets::CardListView* view_;
  widgets::CardRowsModel* model_;
  widgets::ListRowDelegate* delegate_;
  ai_chat::ReportList shown_;
};

// One chart's saved reports, newest first, each with its delete button.
class APP_EXPORT SavedReportsScreen : public QWidget {
  Q_OBJECT

 public:
  SavedReportsScreen(providers::ProviderContainer& container, ai_chat::KundaliData kundali, SavedReportHooks hooks,
                     QWidget* parent = nullptr);
  QStringList rowTitles() const;
  widgets::CommonAppBar* appBar() const { return bar_; }
  const SavedReportRows& rows() const { return *rows_; }

 private:
  void render();
  void confirmDelete(std::size_t row);
  providers::ProviderContainer& container_;
  widgets::CommonAppBar* bar_ = nullptr;
  std::string key_;
  SavedReportHooks hooks_;
  std::unique_ptr<SavedReportRows> rows_;
  QLabel* empty_;
};

// Every detailed report of every chart, searchable by name or birth date.
class APP_EXPORT DetailedReportHistoryScreen : public QWidget {
  Q_OBJECT

 public:
  DetailedReportHistoryScreen(providers::ProviderContainer& container, SavedReportHooks hooks,
                              QWidget* parent = nullptr);
  QLineEdit* search() const { return search_; }
  // What each row shows (and a screen reader reads), in order.
  QStringList rowTexts() const;
  QString emptyText() const;
  const SavedReportRows& rows() const { return *rows_; }

 private:
  void render();
  void confirmDelete(std::size_t row);
  providers::ProviderContainer& container_;
  SavedReportHooks hooks_;
  QLineEdit* search_;
  ai_chat::HistorySearch search_list_;
  std::unique_ptr<SavedReportRows> rows_;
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
