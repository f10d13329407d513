/*
 * Turns a tap on a report tile into a PDF that is handed over, one report at a time. The tap is
 * recorded in preparing_, the spinner gets time to be painted, then the shelf subscribes to the
 * chart's report holder and, once that has a value, builds the PDF and passes its bytes to the
 * function in funnelPdfShareProvider. Success and failure both end in done, which clears
 * preparing_ and so opens the tiles again. showState copies preparing_ and message_ into the
 * widgets, so it has to follow a change of either.
 */
#include "ui/funnel/funnel_report_shelf.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <exception>
#include <memory>

#include "common_widgets/progress_ring.h"
#include "common_widgets/text_paint.h"
#include "common_widgets/translate.h"
#include "features/pdf/report_pdf_texts.h"
#include "providers/funnel_session_provider.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/report_providers/report_providers.h"
#include "ui/funnel/funnel_card.h"
#include "ui/funnel/funnel_pdf_service.h"
#include "common_widgets/muhurta_icons.h"
#include "features/pdf/report/report_pdf.h"
#include "features/reports/report_glyph.h"

namespace tarvano::funnel {

using reports::ReportType;

namespace {

constexpr int kPadding = 12;
constexpr int kIcon = 20;
constexpr int kMark = 18;
// start waits this long twice in a row, so about 64 ms pass between a tap and the request for the
// report.
constexpr int kFirstFrameWaitMs = 32;

// These sentences stay in English while held in message_; showState translates them when it shows
// them.
QString stillLoadingMessage() { return QStringLiteral("Your chart is still loading. One moment."); }
QString noReportMessage() { return QStringLiteral("That report could not be built from this chart."); }
QString pdfFailedMessage() { return QStringLiteral("Could not build the PDF. Please try again."); }

QFont pixelFont(const QFont& base, int pixels, int weight) {
  QFont f = base;
  f.setPixelSize(pixels);
  f.setWeight(QFont::Weight(weight));
  return f;
}

QString keyText(const std::string& key, const QWidget* context) {
  return widgets::translated(QString::fromStdString(key), context);
}

}  // namespace

// The list is built on the first call and lives as long as the program, so callers may keep the
// reference.
const std::vector<ReportType>& funnelShelfReports() {
  static const std::vector<ReportType> list = [] {
    std::vector<ReportType> r;
    for (const ReportType type : reports::kReportTypes) {
      if (type != ReportType::general) r.push_back(type);
    }
    return r;
  }();
  return list;
}

FunnelReportTile::FunnelReportTile(ReportType type, QWidget* parent) : QAbstractButton(parent), type_(type) {
  // The size goes along with the data, so the id need not end in a zero byte.
  setObjectName(QStringLiteral("reportTile_%1").arg(QString::fromUtf8(reports::id(type).data(),
                                                                       qsizetype(reports::id(type).size()))));
  setCursor(Qt::PointingHandCursor);
  setText(keyText(reports::titleKey(type), this));
  subtitle_ = keyText(reports::subtitleKey(type), this);
  setAccessibleName(text());
  // The height is fixed for a given width but follows it: a narrower tile wraps its texts and
  // grows through heightForWidth.
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// Returns early when nothing changes, because showState calls this on each tile every time;
// without that a running ring would be deleted and started afresh. The ring is a child widget over
// the painted tile, and lets the mouse through so that hover and clicks still reach the tile.
void FunnelReportTile::setPreparing(bool preparing) {
  if (preparing_ == preparing) return;
  preparing_ = preparing;
  delete ring_;
  ring_ = nullptr;
  if (preparing_) {
    ring_ = new widgets::ProgressRing(kMark, palette::goldLight, this);
    ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeRing();
    ring_->show();
  }
  update();
}

// Changes only the look: the button still emits clicked, and FunnelReportShelf::tap is what drops
// the click while a report is being prepared.
void FunnelReportTile::setTakesTaps(bool takes) {
  takesTaps_ = takes;
  setCursor(takes ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void FunnelReportTile::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  placeRing();
}

// The x position is the same sum as markLeft in paintEvent, so the ring covers the place of the
// download mark. Change the two together. It depends on the width, hence the call from
// resizeEvent.
void FunnelReportTile::placeRing() {
  if (ring_) ring_->move(int(kPadding + kIcon + 12 + textWidth(width()) + 10), (height() - kMark) / 2);
}

namespace {

// Title and subtitle are described here once for both measuring and painting; a font or line limit
// that differed between heightForWidth and paintEvent would cut or misplace the text.
widgets::WrappedText titleText(const QString& text, const QFont& base) {
  return {text, pixelFont(base, 14, 600), 2, Qt::AlignLeft, 0};
}
widgets::WrappedText subtitleText(const QString& text, const QFont& base) {
  return {text, pixelFont(base, 12, 400), 2, Qt::AlignLeft, 0};
}
int pdfLabelWidth(const QFont& base) { return QFontMetrics(pixelFont(base, 12, 700)).horizontalAdvance("PDF"); }

}  // namespace

// What is left for the texts after the padding, the icon, the gaps and the mark with its label.
// With a label 25 px wide, a tile of 360 px gives 360 - 24 - 20 - 12 - 10 - 49 = 245. Very narrow
// tiles still get 40, so the result is never zero or negative.
double FunnelReportTile::textWidth(int width) const {
  const int rightPart = kMark + 6 + pdfLabelWidth(font());
  return std::max(40, width - 2 * kPadding - kIcon - 12 - 10 - rightPart);
}

// The taller of the icon and the two texts with their 2 px gap, plus padding above and below.
// Texts of 17 and 15 px make 34, so the tile is 24 + 34 = 58 px high; the icon's 20 px count only
// when the texts are lower. Rounding up keeps the last pixel row of text.
int FunnelReportTile::heightForWidth(int width) const {
  const double w = textWidth(width);
  const double texts = titleText(text(), font()).heightFor(w) + 2 + subtitleText(subtitle_, font()).heightFor(w);
  return 2 * kPadding + int(std::ceil(std::max<double>(kIcon, texts)));
}

QSize FunnelReportTile::sizeHint() const { return {360, heightForWidth(360)}; }

void FunnelReportTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Three fills: 10 while pressed, 8 under the mouse, 6 at rest. A tile that takes no taps stays
  // at 6 whatever the mouse does.
  p.setBrush(palette::white(takesTaps_ && isDown() ? 10 : takesTaps_ && underMouse() ? 8 : 6));
  p.drawRoundedRect(QRectF(rect()), 12, 12);

  const double w = textWidth(width());
  const widgets::WrappedText title = titleText(text(), font());
  const widgets::WrappedText subtitle = subtitleText(subtitle_, font());
  const double titleHeight = title.heightFor(w);
  const double textsHeight = titleHeight + 2 + subtitle.heightFor(w);
  // The texts are centred as one block, so a tile made taller than it needs keeps them level with
  // the icon and the mark.
  const double top = (height() - textsHeight) / 2.0;
  muhurta::paintMuhurtaGlyph(p, reports::reportGlyph(type_),
                             QRectF(kPadding, (height() - kIcon) / 2.0, kIcon, kIcon), palette::goldLight);
  const double textLeft = kPadding + kIcon + 12;
  p.setPen(palette::light);
  title.paint(p, QRectF(textLeft, top, w, titleHeight));
  p.setPen(palette::muted);
  subtitle.paint(p, QRectF(textLeft, top + titleHeight + 2, w, height()));

  const double markLeft = textLeft + w + 10;
  const QRectF mark(markLeft, (height() - kMark) / 2.0, kMark, kMark);
  // The ring stands there while the report is prepared.
  if (preparing_) return;
  paintFunnelDownloadIcon(p, mark, palette::goldLight);
  p.setPen(palette::goldLight);
  p.setFont(pixelFont(font(), 12, 700));
  p.drawText(QRectF(markLeft + kMark + 6, 0, width() - markLeft - kMark - 6, height()),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PDF"));
}

FunnelReportShelf::FunnelReportShelf(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("funnelReportShelf"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new FunnelCard(this);
  outer->addWidget(card);
  QVBoxLayout* v = card->column();

  auto* heading = new QHBoxLayout();
  heading->setSpacing(8);
  heading->addWidget(new muhurta::MuhurtaIcon(muhurta::MuhurtaGlyph::book, 20, palette::gold, card));
  heading->addWidget(funnelLabel(keyText("Specific Reports", parent), 15, palette::light, card, 600), 1);
  v->addLayout(heading);
  v->addSpacing(6);
  v->addWidget(funnelLabel(keyText("Written from your own chart, not a sun-sign template. Each one is a "
                                   "print-ready PDF.",
                                   parent),
                           12, palette::muted, card));
  v->addSpacing(14);
  for (const ReportType type : funnelShelfReports()) {
    // The gap goes before each tile but the first, so none is left over at the end of the list.
    if (!tiles_.empty()) v->addSpacing(8);
    auto* tile = new FunnelReportTile(type, card);
    connect(tile, &QAbstractButton::clicked, this, [this, type] { tap(type); });
    tiles_.push_back(tile);
    v->addWidget(tile);
  }
  messageGap_ = new QWidget(card);
  messageGap_->setFixedHeight(12);
  v->addWidget(messageGap_);
  messageLabel_ = funnelLabel(QString(), 12, palette::salmon, card);
  messageLabel_->setObjectName(QStringLiteral("shelfMessage"));
  v->addWidget(messageLabel_);

  // The session may begin or end while the shelf exists, and the listener then shows or hides it.
  // The direct call below sets the first state without waiting for a change.
  container_.listen(funnelSessionProvider, this, [this](const std::optional<FunnelSession>&) { showState(); });
  showState();
}

// Null for a kind without a tile, such as the general report.
FunnelReportTile* FunnelReportShelf::tile(ReportType type) const {
  for (FunnelReportTile* t : tiles_) {
    if (t->type() == type) return t;
  }
  return nullptr;
}

void FunnelReportShelf::showState() {
  setVisible(container_.read(funnelSessionProvider).has_value());
  for (FunnelReportTile* t : tiles_) {
    // An empty preparing_ equals no kind, so when nothing runs this takes the ring off each tile.
    t->setPreparing(preparing_ == t->type());
    t->setTakesTaps(!preparing_);
  }
  messageLabel_->setText(widgets::translated(message_.value_or(QString()), this));
  messageLabel_->setVisible(message_.has_value());
  // The gap comes and goes with the message; left visible, it would add 12 px of empty space under
  // the last tile.
  messageGap_->setVisible(message_.has_value());
}

void FunnelReportShelf::tap(ReportType type) {
  if (preparing_) return;
  start(type);
}

// Needs a chart whose ascendant planets are filled. Until then it only sets a message and leaves
// preparing_ empty, so the visitor can simply tap again. The chart read here is carried through
// all later steps, so a change of the current chart during the run cannot mix two charts.
void FunnelReportShelf::start(ReportType type) {
  const models::KundaliModelPtr chart = container_.read(kundali::personalKundaliProvider);
  if (!chart || !chart->ascendantPlanets || chart->ascendantPlanets->empty()) {
    message_ = stillLoadingMessage();
    showState();
    return;
  }
  preparing_ = type;
  message_.reset();
  showState();
  // Twice, so the spinner is drawn before the work begins.
  QPointer<FunnelReportShelf> self(this);
  QTimer::singleShot(kFirstFrameWaitMs, this, [self, type, chart] {
    QTimer::singleShot(kFirstFrameWaitMs, self, [self, type, chart] {
      if (self) self->fetch(type, chart);
    });
  });
}

// The chart's report holder gives the stored report at once, or writes and
// stores a new one on a worker; the report pages share it.
void FunnelReportShelf::fetch(ReportType type, models::KundaliModelPtr chart) {
  try {
    // Must be reset before the listener exists, or the guard left from the previous report would
    // swallow this one's answer.
    settled_ = false;
    const auto& provider = reports::reportProvider(reports::ReportKey{chart, type});
    waiting_ = container_.listen(provider, [this, type, chart](const reports::ReportValue& value) {
      if (!value.isLoading()) {
        // Answered from the event loop, out of the holder's notification.
        QPointer<FunnelReportShelf> self(this);
        QTimer::singleShot(0, this, [self, type, chart] {
          if (self) self->settle(type, chart);
        });
      }
    });
    // A report that is already stored may bring no further notification, so the value is also read
    // once directly. Subscribing first means that a report finished in between is not missed.
    if (!container_.read(provider).isLoading()) settle(type, chart);
  } catch (...) {
    fail(pdfFailedMessage());
  }
}

// Reached from fetch directly and from the holder's listener through the event loop, possibly both
// for one tap. settled_ lets through the first call that finds a finished value, so one tap makes
// one PDF.
void FunnelReportShelf::settle(ReportType type, models::KundaliModelPtr chart) {
  if (settled_) return;
  try {
    const reports::ReportValue value = container_.read(reports::reportProvider(reports::ReportKey{chart, type}));
    // Leaves settled_ false, so that a later notification can still finish the job.
    if (value.isLoading()) return;
    settled_ = true;
    if (value.isError()) {
      fail(pdfFailedMessage());
      return;
    }
    // A value without an error can still hold no report; that gets its own sentence, since
    // building the PDF was never tried.
    const reports::ReportResult* result = value.valueOrNull();
    const reports::GeneratedReport* report = result ? result->report() : nullptr;
    if (!report) {
      fail(noReportMessage());
      return;
    }
    // The report is copied into makePdf's parameter and no longer depends on the holder's value.
    makePdf(std::move(chart), *report);
  } catch (...) {
    settled_ = true;
    fail(pdfFailedMessage());
  }
}

void FunnelReportShelf::makePdf(models::KundaliModelPtr chart, reports::GeneratedReport report) {
  QPointer<FunnelReportShelf> self(this);
  // Taken before the report is moved into the builder below.
  const QString fileName = QString::fromStdString(pdf::reportPdfFileName(report));
  pdf::ReportPdfOptions options;
  options.includeCover = true;
  options.includeAppPromo = true;
  options.includeThankYou = true;
  pdf::buildReportPdf(container_, std::move(chart), std::move(report), options,
                      [self, fileName](pdf::ReportPdfResult result) {
                        // Answered from the event loop: the result may come inside the call.
                        auto shared = std::make_shared<pdf::ReportPdfResult>(std::move(result));
                        QTimer::singleShot(0, self, [self, shared, fileName] {
                          if (!self) return;
                          if (!shared->ok()) {
                            self->fail(pdfFailedMessage());
                            return;
                          }
                          try {
                            // The hand-over may answer at once or much later, so its callback
                            // checks again that the shelf still exists. Every outcome other than
                            // failed ends in done without a message.
                            self->container_.read(funnelPdfShareProvider)(
                                shared->pdf, fileName, self, [self](const pdf::PdfSaveResult& saved) {
                                  if (!self) return;
                                  // A file that could not be written says why.
                                  if (saved.outcome == pdf::PdfSaveResult::Outcome::failed) {
                                    self->fail(saved.message.isEmpty() ? pdfFailedMessage() : saved.message);
                                    return;
                                  }
                                  self->done();
                                });
                          } catch (...) {
                            if (self) self->fail(pdfFailedMessage());
                          }
                        });
                      });
}

// The message is set first because done ends with showState, which shows it together with the
// reopened tiles.
void FunnelReportShelf::fail(const QString& message) {
  message_ = message;
  done();
}

void FunnelReportShelf::done() {
  preparing_.reset();
  // Closed from the event loop: this may run inside the holder's listener.
  QPointer<FunnelReportShelf> self(this);
  QTimer::singleShot(0, this, [self] {
    // A new tap may have come before this runs. Its preparing_ then keeps the subscription, which
    // fetch replaces with its own.
    if (self && !self->preparing_) self->waiting_ = {};
  });
  showState();
}

}  // namespace tarvano::funnel
