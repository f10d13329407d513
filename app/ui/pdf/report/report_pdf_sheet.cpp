/*
 * Lets the user choose a document language for a generated report, builds its PDF and saves,
 * prints or opens the result. showReportPdfSheet sets the shared language provider before it
 * creates the sheet, so the picker starts on the page's language. Both buttons take one path:
 * build waits briefly, produces the bytes and hands them to save or print, where empty bytes mean
 * failure. Closing the sheet deletes it, so work that outlives it runs in free functions on copies
 * of the services and a guarded pointer to the page.
 */
#include "ui/pdf/report/report_pdf_sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

#include "common_widgets/bottom_sheet.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/translate.h"
#include "features/pdf/report_pdf_texts.h"
#include "observability/logged_error.h"
#include "providers/provider_container.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "ui/funnel/funnel_delivery_view.h"
#include "ui/muhurta/widgets/muhurta_widgets.h"
#include "ui/pdf/pdf_export_state.h"
#include "ui/pdf/report/report_pdf.h"

namespace tarvano::pdf {

using localization::PDFLanguages;

// Only the part before the first "-" or "_" counts: "de_DE" is cut to "de" and gives german, while
// "pt-BR" becomes "pt", has no row and gives english. The comparison is case-sensitive, so "HI"
// also ends at english.
PDFLanguages pdfLanguageFromLocale(const std::string& code) {
  static const std::pair<const char*, PDFLanguages> table[] = {
      {"hi", PDFLanguages::hindi},   {"mr", PDFLanguages::marathi}, {"bn", PDFLanguages::bengali},
      {"gu", PDFLanguages::gujarati}, {"ta", PDFLanguages::tamil},   {"te", PDFLanguages::telugu},
      {"kn", PDFLanguages::kannada}, {"de", PDFLanguages::german},  {"nl", PDFLanguages::dutch},
      {"es", PDFLanguages::spanish}, {"fr", PDFLanguages::french}};
  // Without a separator find_first_of returns npos, and substr then keeps the whole code.
  const std::string lang = code.substr(0, code.find_first_of("-_"));
  for (const auto& [c, l] : table) {
    if (lang == c) return l;
  }
  return PDFLanguages::english;
}

namespace {

const QColor kSheetBrand{0x63, 0x1A, 0x25};

QString sheetText(const std::string& key, const QWidget* context) {
  return widgets::translated(QString::fromStdString(key), context);
}

// Falls back to the error's type when it carries no text, so the log line still says something
// about the cause.
std::string errorText(const std::exception_ptr& error) {
  const observability::LoggedError e = observability::LoggedError::fromException(error);
  return e.text.empty() ? e.type : e.text;
}

}  // namespace

// The sheet keeps its own report and services but only a reference to the container, which must
// therefore outlive it. The message host is watched through a QPointer and may disappear first.
ReportPdfSheet::ReportPdfSheet(providers::ProviderContainer& ref, models::KundaliModelPtr chart,
                               reports::GeneratedReport report, ReportPdfServices services, QWidget* messageHost,
                               QWidget* parent)
    : QWidget(parent),
      ref_(ref),
      chart_(std::move(chart)),
      report_(std::move(report)),
      services_(std::move(services)),
      messageHost_(messageHost) {
  setObjectName(QStringLiteral("ReportPdfSheet"));
  // Missing choosers and openers get the platform's version. An empty print function is left
  // alone, because print() takes it to mean that the file should be opened instead.
  if (!services_.chooser) services_.chooser = PDFSaver::systemChooser(this);
  if (!services_.open) {
    services_.open = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  }
  auto* c = new QVBoxLayout(this);
  c->setContentsMargins(20, 20, 20, 28);
  c->setSpacing(0);
  const QWidget* context = messageHost ? messageHost : this;
  c->addWidget(muhurta::styledLabel(sheetText(reports::titleKey(report_.type), context), styles::AppText::value(this), this, true));
  c->addSpacing(6);
  c->addWidget(muhurta::styledLabel(sheetText("report_pdf_blurb", context), styles::AppText::body(this), this, true));
  c->addSpacing(18);
  c->addWidget(muhurta::styledLabel(sheetText("report_pdf_language", context), styles::AppText::labelSmall(this), this, true));
  c->addSpacing(8);

  language_ = new QComboBox(this);
  language_->setObjectName(QStringLiteral("reportPdfLanguage"));
  const PDFLanguages current = ref_.read(pdfLanguageProvider);
  for (const funnel::FunnelLanguage& l : funnel::funnelLanguages()) {
    language_->addItem(QString::fromUtf8(l.label), int(l.language));
    // The entry just added sits at count() - 1. If no language matches, the combo box stays on its
    // first item.
    if (l.language == current) language_->setCurrentIndex(language_->count() - 1);
  }
  // activated is emitted for a user's choice only, so selecting the initial entry above never
  // writes to the provider. The item data holds the enum as an int and is cast back here.
  connect(language_, &QComboBox::activated, this, [this](int index) {
    ref_.notifier(pdfLanguageProvider).setState(static_cast<PDFLanguages>(language_->itemData(index).toInt()));
  });
  c->addWidget(language_);
  c->addSpacing(20);

  busyRow_ = new QWidget(this);
  auto* busy = new QHBoxLayout(busyRow_);
  busy->setContentsMargins(0, 12, 0, 12);
  busy->addWidget(new widgets::ProgressRing(28, kSheetBrand, busyRow_), 0, Qt::AlignCenter);
  busyRow_->hide();
  c->addWidget(busyRow_);

  buttons_ = new QWidget(this);
  auto* b = new QHBoxLayout(buttons_);
  b->setContentsMargins(0, 0, 0, 0);
  b->setSpacing(12);
  print_ = new widgets::CommonButton(sheetText("print", context), [this] { startPrint(); }, buttons_);
  print_->setObjectName(QStringLiteral("reportPdfPrint"));
  save_ = new widgets::CommonButton(sheetText("save_as_pdf", context), [this] { startSave(); }, buttons_);
  save_->setObjectName(QStringLiteral("reportPdfSave"));
  for (widgets::CommonButton* button : {print_, save_}) {
    button->setBackgroundColor(kSheetBrand);
    b->addWidget(button, 1);
  }
  c->addWidget(buttons_);
}

// The ring and the buttons take turns, so neither action can be clicked while a build is under
// way; busy_ also stops direct calls to startSave and startPrint.
void ReportPdfSheet::setBusy(bool busy) {
  busy_ = busy;
  busyRow_->setVisible(busy);
  buttons_->setVisible(!busy);
}

// Shows the busy state, then builds after a pause so that the ring can paint first. The next step
// receives the PDF, or an empty array when the build failed.
void ReportPdfSheet::build(std::function<void(QByteArray)> next) {
  setBusy(true);
  QPointer<ReportPdfSheet> self(this);
  QTimer::singleShot(services_.buildDelayMs, this, [self, next] {
    if (!self) return;
    // The build may answer after the sheet is gone, so the callback checks the QPointer before
    // touching any member.
    buildReportPdf(self->ref_, self->chart_, self->report_, {}, [self, next](ReportPdfResult result) {
      if (!self) return;
      if (!result.ok()) self->log("Report PDF build failed: " + errorText(result.error));
      // Busy is cleared before next runs, because next may close the sheet; nothing after that
      // call uses self.
      self->setBusy(false);
      next(result.ok() ? result.pdf : QByteArray());
    });
  });
}

void ReportPdfSheet::startSave() {
  if (busy_) return;
  // The plain this is valid here because build calls the function only after checking that the
  // sheet still exists.
  build([this](QByteArray pdf) { save(pdf); });
}

void ReportPdfSheet::startPrint() {
  if (busy_) return;
  build([this](QByteArray pdf) { print(pdf); });
}

namespace {

// Takes the services instead of the sheet, so printing can still log once the sheet has closed.
void logLine(const ReportPdfServices& services, const std::string& line) {
  if (services.log) {
    services.log(line);
  } else {
    qDebug().noquote() << QString::fromStdString(line);
  }
}

void notifyOn(QWidget* host, const std::string& key) {
  // The host is null when the page has gone or was never given; the message is then dropped.
  if (!host) return;
  widgets::CommonSnackBar::show(host, sheetText(key, host));
}

// Writes the document into the documents folder (replacing an earlier one)
// and opens it in the default viewer. Needs nothing of the closed sheet.
void openAsFile(const ReportPdfServices& services, QWidget* host, const QByteArray& pdf, const QString& fileName) {
  QString dir = services.documentsDir;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // mkpath also succeeds when the folder already exists, so only a missing location or a folder
  // that cannot be created ends here.
  if (dir.isEmpty() || !QDir().mkpath(dir)) {
    logLine(services, "Report PDF open-as-file failed: no documents folder");
    return;
  }
  const QString path = QDir(dir).filePath(fileName);
  QSaveFile file(path);
  // Each step runs only if the one before it worked. QSaveFile writes to a temporary file and
  // commit moves it over the target, so a failed or short write leaves an earlier report intact.
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
    logLine(services, "Report PDF open-as-file failed: " + file.errorString().toStdString());
    return;
  }
  // Leaves reading and writing to the owner. It follows commit because the new file has this path
  // only from then on.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (services.open) services.open(path);
  notifyOn(host, "report_pdf_opened_externally");
}

}  // namespace

// Closes the sheet, then either starts a print job or opens the PDF as a file. An empty PDF keeps
// the sheet open, so the user can try again.
void ReportPdfSheet::print(const QByteArray& pdf) {
  if (pdf.isEmpty()) {
    notify("report_pdf_failed");
    return;
  }
  const QString fileName = QString::fromStdString(reportPdfFileName(report_));
  // The sheet closes before the print dialog answers; what follows keeps
  // its own copy of what it needs.
  QPointer<QWidget> host = messageHost_;
  const ReportPdfServices services = services_;
  closeSheet();
  if (!services.print) {
    openAsFile(services, host, pdf, fileName);
    return;
  }
  // Shared by the timer and the print answer, so only the first outcome counts. With the default
  // 20000 ms, a success after 5 s makes the later timeout do nothing; an answer after 25 s is
  // ignored because the file has already been opened.
  auto settled = std::make_shared<bool>(false);
  auto fallback = [services, host, pdf, fileName, settled] {
    if (*settled) return;
    *settled = true;
    openAsFile(services, host, pdf, fileName);
  };
  // The page is the timer's context, so the timeout is cancelled if the page is destroyed; without
  // a page the application object takes its place.
  QTimer::singleShot(services.printTimeoutMs, host ? static_cast<QObject*>(host.data()) : qApp, fallback);
  services.print(pdf, fileName, [services, fallback, settled](bool printed) {
    if (*settled) return;
    if (printed) {
      *settled = true;
      return;
    }
    logLine(services, "Report PDF print call failed");
    fallback();
  });
}

void ReportPdfSheet::notify(const std::string& key) { notifyOn(messageHost_, key); }

// Asks for a target and writes the file while the sheet is still open, then closes it whether or
// not a file was produced. Only success is announced on the page; the other outcomes are just
// logged.
void ReportPdfSheet::save(const QByteArray& pdf) {
  if (pdf.isEmpty()) {
    notify("report_pdf_failed");
    return;
  }
  const PdfSaveResult result =
      PDFSaver::savePDF(pdf, QString::fromStdString(reportPdfFileName(report_)), services_.chooser);
  // Closing the sheet deletes it; the page under it keeps the message.
  QPointer<QWidget> host = messageHost_;
  if (!result.saved()) log("Report PDF save did not produce a file: " + result.message.toStdString());
  closeSheet();
  if (result.saved()) notifyOn(host, "report_saved_successfully");
}


void ReportPdfSheet::closeSheet() {
  // Closes the overlay only if this sheet is its content or lies inside it, so an overlay showing
  // something else stays open.
  if (auto* overlay = widgets::BottomSheetOverlay::openOver(this)) {
    if (overlay->content() && overlay->content()->isAncestorOf(this)) overlay->close();
    else if (overlay->content() == this) overlay->close();
  }
}

void ReportPdfSheet::log(const std::string& line) const { logLine(services_, line); }

widgets::BottomSheetOverlay* showReportPdfSheet(QWidget* page, providers::ProviderContainer& ref,
                                                models::KundaliModelPtr chart, const reports::GeneratedReport& report,
                                                ReportPdfServices services) {
  const PDFLanguages language = pdfLanguageFromLocale(styles::AppFonts::languageOf(page));
  // Must come before the sheet is created, as its constructor reads the provider to preselect the
  // language. Writing only on a difference avoids a needless state change.
  if (ref.read(pdfLanguageProvider) != language) ref.notifier(pdfLanguageProvider).setState(language);
  QWidget* window = page ? page->window() : nullptr;
  // Without a page there is no window to cover; the caller gets nullptr.
  if (!window) return nullptr;
  auto* overlay = new widgets::BottomSheetOverlay(window, {});
  if (styles::Styles::current().brightness == styles::Brightness::dark) {
    overlay->setPanelColor(QColor(0x1E, 0x1D, 0x1B));
  } else {
    overlay->setPanelColor(Qt::white);
  }
  overlay->setContent(new ReportPdfSheet(ref, std::move(chart), report, std::move(services), page));
  overlay->show();
  return overlay;
}

}  // namespace tarvano::pdf
