#pragma once

// What a visitor who came through a quick-kundali link sees in place of the
// chart sections: the dark delivery page with the PDF download, the reports,
// what the report holds and the app itself. Fixed English texts.

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "localization/pdf_languages.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

class QBoxLayout;
class QComboBox;
class QLabel;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::funnel {

// The work the view hands on; tests replace it.
struct APP_EXPORT FunnelDeliveryServices {
  // Makes and hands over the kundali PDF, then calls back with the message
  // to show (none on success); FunnelPdfService::download by default.
  std::function<void(providers::ProviderContainer&, QWidget* context, std::function<void(std::optional<QString>)>)>
      download;
  // The report shelf (FunnelReportShelf by default); none shows nothing.
  std::function<QWidget*(providers::ProviderContainer&, QWidget* parent)> reportShelf;
  // Opens a web address in the system browser.
  std::function<void(const QUrl&)> openUrl;
  // The footer's support contact; empty parts and "---" are left out.
  QString supportName;
  QString supportEmail;
  QString supportPhone;
};
extern APP_EXPORT const providers::Provider<FunnelDeliveryServices> funnelDeliveryServicesProvider;

// The picker's languages (of pdfLanguageProvider) in order, with labels.
struct FunnelLanguage {
  localization::PDFLanguages language;
  const char* label;
};
APP_EXPORT const std::vector<FunnelLanguage>& funnelLanguages();

// The line under the chart's name: date, time and city, each when given and
// not "---", joined by " · "; empty without a name.
struct ChartLine {
  QString name;
  QString facts;
};
APP_EXPORT ChartLine chartLineOf(providers::ProviderContainer& container);

// The primary (gold) and secondary (ghost) buttons of the page. Enabled when
// they have an action; busy shows a spinner in place of the icon.
class APP_EXPORT FunnelButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Kind { gold, ghost };
  enum class Icon { download, none };

  FunnelButton(Kind kind, QString label, Icon icon, QWidget* parent = nullptr);
  void setAction(std::function<void()> action);
  void setBusy(bool busy);
  bool isBusy() const { return busy_; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  Kind kind_;
  Icon icon_;
  std::function<void()> action_;
  bool busy_ = false;
  int spinTimer_ = 0;
  int phase_ = 0;
};

// The chart line, the language picker and the download button; nothing
// without a link session.
class APP_EXPORT FunnelActionBar : public QWidget {
  Q_OBJECT

 public:
  FunnelActionBar(providers::ProviderContainer& container, QWidget* parent = nullptr);

  bool isDownloading() const { return downloading_; }
  const std::optional<QString>& message() const { return message_; }
  FunnelButton* downloadButton() const { return download_; }
  QComboBox* languagePicker() const { return picker_; }

  void startDownload();

 private:
  void rebuild();
  void showState();

  providers::ProviderContainer& container_;
  bool downloading_ = false;
  std::optional<QString> message_;
  QWidget* card_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* facts_ = nullptr;
  QComboBox* picker_ = nullptr;
  FunnelButton* download_ = nullptr;
  QLabel* messageLabel_ = nullptr;
};

// The whole page (FunnelDeliveryView). Object name "linkDeliveryView".
APP_EXPORT QWidget* createFunnelDeliveryView(providers::ProviderContainer& container, QWidget* parent);

}  // namespace tarvano::funnel
