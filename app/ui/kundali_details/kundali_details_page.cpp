#include "ui/kundali_details/kundali_details_page.h"

#include <functional>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common_widgets/glyphs.h"
#include "common_widgets/translate.h"
#include "core/state/provider_container.h"
#include "providers/route_inputs.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "ui/kundali_details/widgets/kundali_details_header.h"
#include "features/kundali_details/details_inputs.h"
#include "ui/kundali_details/kundali_details_actions.h"
#include "features/kundali_details/section_views.h"

namespace tarvano::kundali_details {

namespace {

using kundali::KundaliType;

const styles::ThemeData& theme() { return styles::Styles::current(); }

QAbstractButton* addLinkBack(QWidget* view, std::function<void()> leave);

// Both layouts show the section anew whenever the kind, the section or one
// of the charts changes, for as long as the page lives.
void rebuildOnChartChanges(providers::ProviderContainer& container, QObject* page, const std::function<void()>& rebuild) {
  const auto again = [rebuild](const auto&) { rebuild(); };
  container.listen(kundali::kundaliTypeProvider, page, again);
  container.listen(kundali::kundaliDetailsTypeProvider, page, again);
  container.listen(kundali::personalKundaliProvider, page, again);
  container.listen(kundali::feMaleKundaliProvider, page, again);
  container.listen(kundali::currentKundaliProvider, page, again);
}

bool isPersonal(providers::ProviderContainer& container) {
  return container.read(kundali::kundaliTypeProvider) == KundaliType::personal;
}

// The link session's view, or null where the container brings none: the
// page then shows the chart as it does outside a link session.
QWidget* deliveryView(providers::ProviderContainer& container, QWidget* parent) {
  if (!container.read(routing::linkSessionActiveProvider)) return nullptr;
  const DetailsPageServices& services = container.read(detailsPageServicesProvider);
  return services.linkDeliveryView ? services.linkDeliveryView(container, parent) : nullptr;
}

// What every build does first, also during a link session.
void noteOpened(providers::ProviderContainer& container) {
  const DetailsPageServices& services = container.read(detailsPageServicesProvider);
  if (services.noteChartOpened) services.noteChartOpened(container);
}

// The chart's detailed report starts once per page, after the page's first
// frame, the first time it shows a personal chart. Later section, kind or
// chart changes start nothing: after a failure only the user's Retry or
// Continue does.
void autoStartReportOnce(providers::ProviderContainer& container, QWidget* page, bool& placed) {
  if (placed) return;
  placed = true;
  QTimer::singleShot(0, page, [&container] {
    const DetailsPageServices& services = container.read(detailsPageServicesProvider);
    if (services.autoStartDetailedReport) {
      services.autoStartDetailedReport(container, container.read(kundali::personalKundaliProvider));
    }
  });
}

QWidget* sectionViewFor(providers::ProviderContainer& container, bool phone, QWidget* parent) {
  SectionInputs inputs{container,
                       container.read(kundali::personalKundaliProvider),
                       container.read(kundali::feMaleKundaliProvider),
                       container.read(kundali::currentKundaliProvider),
                       phone};
  return buildSectionView(container.read(kundali::kundaliTypeProvider),
                          container.read(kundali::kundaliDetailsTypeProvider), inputs, parent);
}

}  // namespace

// ---------------------------------------------------------------------------

KundaliDetailsPage::KundaliDetailsPage(providers::ProviderContainer& container, QWidget* parent,
                                       std::function<void()> leaveLink)
    : QWidget(parent), container_(container), leaveLink_(std::move(leaveLink)) {
  setObjectName("kundaliDetailsPage");
  build();
}

QWidget* KundaliDetailsPage::sectionView() const { return scroll_ ? scroll_->widget() : nullptr; }

void KundaliDetailsPage::build() {
  noteOpened(container_);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  if ((delivery_ = deliveryView(container_, this))) {
    column_->addWidget(delivery_);
    linkBack_ = addLinkBack(delivery_, leaveLink_);
    return;
  }
  preloadSectionPictures(container_);
  header_ = new kundali::KundaliDetailsHeader(container_, this);
  column_->addWidget(header_);
  gap_ = new QWidget(this);
  column_->addWidget(gap_);
  frame_ = kundali_details::sectionFrame(this);
  new QVBoxLayout(frame_);
  column_->addWidget(frame_);
  column_->addStretch(1);
  applySizes();
  showSection();
  rebuildOnChartChanges(container_, this, [this] { showSection(); });
}

void KundaliDetailsPage::showSection() {
  if (!frame_) return;
  noteOpened(container_);
  const bool personal = isPersonal(container_);
  if (personal) autoStartReportOnce(container_, this, autoStartPlaced_);
  // What the sections compute for a chart starts on a worker as soon as the
  // chart is in hand, before the user picks the section.
  if (personal) preloadSectionData(container_);
  if (scroll_) scroll_->retire();
  scroll_ = new SectionScrollView(container_.read(kundali::kundaliDetailsTypeProvider), personal, nullptr, &offsets_,
                                  frame_);
  // Built where it is shown: inside the frame, so its texts take the page's
  // language, and not moved afterwards, so it is styled once.
  scroll_->placeIn(frame_->layout());
  scroll_->setContent(sectionViewFor(container_, false, scroll_->viewport()));
}

void KundaliDetailsPage::applySizes() {
  if (!frame_) return;
  const int w = width();
  const int h = height();
  gap_->setFixedHeight(qRound(h * 0.04));
  frame_->setFixedHeight(qRound(h * 0.80));
  frame_->layout()->setContentsMargins(qRound(w * 0.03), qRound(h * 0.03), qRound(w * 0.03), 0);
}

void KundaliDetailsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applySizes();
}

// ---------------------------------------------------------------------------

namespace {

QIcon paintedIcon(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(2, 2);
  paint(painter);
  return QIcon(pixmap);
}

// A stack of three discs: the storage icon.
QIcon storageIcon(const QColor& color) {
  return paintedIcon([color](QPainter& p) {
    p.setPen(QPen(color, 1.8));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(4, 3.5 + i * 6, 16, 5), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(7, 6 + i * 6), 1, 1);
  });
}

QIcon backIcon(const QColor& color) {
  return paintedIcon([color](QPainter& p) { widgets::paintGlyph(p, widgets::Glyph::arrowBack, QRectF(0, 0, 24, 24), color); });
}

// A page with a folded corner and "PDF" across it.
QIcon pdfIcon(const QColor& color) {
  return paintedIcon([color](QPainter& p) {
    QPainterPath page;
    page.moveTo(5, 2);
    page.lineTo(15, 2);
    page.lineTo(20, 7);
    page.lineTo(20, 22);
    page.lineTo(5, 22);
    page.closeSubpath();
    p.setPen(QPen(color, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(page);
    QFont font = styles::AppText::badge().font();
    font.setPixelSize(6);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(5, 10, 15, 8), Qt::AlignCenter, QStringLiteral("PDF"));
  });
}

QIcon chatIcon(const QColor& color) {
  return paintedIcon([color](QPainter& p) {
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2, 3, 20, 14), 3, 3);
    QPainterPath tail;
    tail.moveTo(6, 16);
    tail.lineTo(6, 22);
    tail.lineTo(11, 16);
    tail.closeSubpath();
    p.fillPath(bubble.united(tail), color);
  });
}

QToolButton* barButton(const QIcon& icon, const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(icon);
  button->setIconSize(QSize(24, 24));
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFixedSize(48, 48);
  return button;
}

}  // namespace

namespace {

// The link view has no rail and no app bar: a back control over its top
// left corner and Escape leave it.
QAbstractButton* addLinkBack(QWidget* view, std::function<void()> leave) {
  if (!leave) return nullptr;
  QToolButton* back = barButton(backIcon(Qt::white), "linkBackButton", view);
  back->setToolTip(widgets::translated(QStringLiteral("back"), view));
  back->setAccessibleName(back->toolTip());
  back->move(8, 8);
  back->raise();
  back->show();
  QObject::connect(back, &QAbstractButton::clicked, view, [leave] { leave(); });
  // Only while the view is shown: a covered page takes no keys.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), back);
  escape->setContext(Qt::WindowShortcut);
  QObject::connect(escape, &QShortcut::activated, view, [leave] { leave(); });
  return back;
}

}  // namespace

KundaliDetailsPageMobile::KundaliDetailsPageMobile(providers::ProviderContainer& container, QWidget* parent,
                                                   std::function<void()> back, std::function<void()> leaveLink)
    : QWidget(parent), container_(container), onBack_(std::move(back)), leaveLink_(std::move(leaveLink)) {
  setObjectName("kundaliDetailsPageMobile");
  build();
}

void KundaliDetailsPageMobile::build() {
  noteOpened(container_);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  if ((delivery_ = deliveryView(container_, this))) {
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(5, 9, 18));
    setPalette(dark);
    column_->addWidget(delivery_);
    linkBack_ = addLinkBack(delivery_, leaveLink_);
    return;
  }
  preloadSectionPictures(container_);
  const styles::ThemeData& t = theme();

  // The app bar: the title centred, save and PDF at the end.
  appBar_ = new QWidget(this);
  appBar_->setObjectName("detailsAppBar");
  appBar_->setFixedHeight(56);
  appBar_->setAutoFillBackground(true);
  QPalette barPalette = appBar_->palette();
  barPalette.setColor(QPalette::Window, t.appBar.background);
  appBar_->setPalette(barPalette);
  auto* bar = new QHBoxLayout(appBar_);
  bar->setContentsMargins(4, 0, 4, 0);
  bar->setSpacing(0);
  auto* title = new QLabel(widgets::translated(QStringLiteral("kundali_details_title"), this), appBar_);
  title->setObjectName("detailsAppBarTitle");
  title->setAlignment(Qt::AlignCenter);
  title->setFont(t.appBar.title.font());
  QPalette titlePalette = title->palette();
  titlePalette.setColor(QPalette::WindowText, t.appBar.foreground);
  title->setPalette(titlePalette);
  save_ = barButton(storageIcon(t.appBar.icon), "detailsSaveButton", appBar_);
  pdf_ = barButton(pdfIcon(t.appBar.icon), "detailsPdfButton", appBar_);
  // As wide as the two buttons, so the title sits in the middle of the bar;
  // on a narrow phone it gives way rather than push the page past the
  // window's edge.
  if (onBack_) {
    back_ = barButton(backIcon(t.appBar.icon), "detailsBackButton", appBar_);
    back_->setToolTip(widgets::translated(QStringLiteral("back"), this));
    back_->setAccessibleName(back_->toolTip());
    connect(back_, &QAbstractButton::clicked, this, [this] {
      if (onBack_) onBack_();
    });
    bar->addWidget(back_);
  }
  bar->addSpacerItem(new QSpacerItem(back_ ? 48 : 96, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
  bar->addWidget(title, 1);
  bar->addWidget(save_);
  bar->addWidget(pdf_);
  column_->addWidget(appBar_);
  connect(save_, &QAbstractButton::clicked, this, [this] { saveKundali(container_, this, save_); });
  connect(pdf_, &QAbstractButton::clicked, this, [this] { createReport(container_, this, true); });

  auto* headerBox = new QWidget(this);
  auto* headerLayout = new QVBoxLayout(headerBox);
  headerLayout->setContentsMargins(12, 12, 12, 0);
  header_ = new kundali::KundaliDetailsHeaderMobile(container_, headerBox);
  headerLayout->addWidget(header_);
  column_->addWidget(headerBox);
  auto* divider = new QFrame(this);
  divider->setObjectName("detailsDivider");
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette dividerPalette = divider->palette();
  dividerPalette.setColor(QPalette::Window, t.divider);
  divider->setPalette(dividerPalette);
  column_->addWidget(divider);

  body_ = new QWidget(this);
  auto* bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(12, 12, 12, 12);
  column_->addWidget(body_, 1);

  // Made whatever the kind: a page first built for a pair shows it once the
  // chart shown is a personal one (showSection).
  {
    auto* ask = new QPushButton(chatIcon(t.colorScheme.primary), widgets::translated(QStringLiteral("Ask AI"), this), this);
    ask->setObjectName("detailsAskAiButton");
    ask->setIconSize(QSize(20, 20));
    ask->setCursor(Qt::PointingHandCursor);
    ask->setFont(styles::AppText::label().font());
    ask->setStyleSheet(QStringLiteral("QPushButton#detailsAskAiButton { background: %1; color: %2; border: none;"
                                      " border-radius: 16px; padding: 0 20px; min-height: 56px; }")
                           .arg(styles::accentColor().name(), t.colorScheme.primary.name()));
    askAi_ = ask;
    connect(askAi_, &QAbstractButton::clicked, this, [this] { askAi(container_, this); });
  }
  showSection();
  rebuildOnChartChanges(container_, this, [this] { showSection(); });
}

void KundaliDetailsPageMobile::showSection() {
  if (!body_) return;
  noteOpened(container_);
  const bool personal = isPersonal(container_);
  if (personal) autoStartReportOnce(container_, this, autoStartPlaced_);
  // What the sections compute for a chart starts on a worker as soon as the
  // chart is in hand, before the user picks the section.
  if (personal) preloadSectionData(container_);
  if (askAi_) askAi_->setVisible(personal);
  if (scroll_) scroll_->retire();
  scroll_ = new SectionScrollView(container_.read(kundali::kundaliDetailsTypeProvider), personal, nullptr, &offsets_,
                                  body_);
  scroll_->placeIn(body_->layout());
  // Built where it is shown, so it is styled once.
  QFrame* box = phoneSectionBox(scroll_->viewport());
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(12, 12, 12, 12);
  section_ = sectionViewFor(container_, true, box);
  boxLayout->addWidget(section_);
  boxLayout->addStretch(1);
  scroll_->setContent(box);
  placeAskAi();
}

void KundaliDetailsPageMobile::placeAskAi() {
  if (!askAi_) return;
  askAi_->adjustSize();
  askAi_->move(width() - askAi_->width() - 16, height() - askAi_->height() - 16);
  askAi_->raise();
}

void KundaliDetailsPageMobile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeAskAi();
}

}  // namespace tarvano::kundali_details
