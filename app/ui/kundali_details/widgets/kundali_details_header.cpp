/*
 * Draws the bar at the top of the chart details page, in a desktop and a phone form that share a
 * strip of section chips. The selected section lives in a provider of the container: a chip tap or
 * an arrow step writes it there, and the listeners answer by calling refresh(). That reads the
 * providers afresh and sets the chips, the selection, what is visible and, on the desktop, the
 * save label. Both headers also call refresh() at the end of construction, once the widgets it
 * touches exist. The strip keeps the list of sections it shows, and the arrows walk along that
 * list.
 */
#include "ui/kundali_details/widgets/kundali_details_header.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "common_widgets/keyboard_focus.h"
#include "common_widgets/sideways_scroll.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "core/state/provider_container.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "providers/route_inputs.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "features/kundali_details/kundali_details_button.h"
#include "features/kundali_details/details_inputs.h"
#include "ui/kundali_details/kundali_details_actions.h"
#include "features/kundali_details/kundali_details_types.h"
#include "features/kundali_details/detail_blocks.h"

namespace tarvano::kundali {

namespace {

// Save, create report and "Ask AI": 44 high, the accent fill, corners of
// radius 12, the label in the body style in the primary colour; "Ask AI"
// leads with a chat icon.
class HeaderActionButton : public QAbstractButton {
 public:
  HeaderActionButton(const QString& label, bool chatIcon, QWidget* parent)
      : QAbstractButton(parent), chatIcon_(chatIcon) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was; Tab reaches it.
    setFocusPolicy(Qt::TabFocus);
    // With a fixed policy the button is exactly as large as sizeHint() says, so that sum has to
    // leave room for what paintEvent() draws.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  void setLabel(const QString& label) {
    // refresh() passes the label in again on provider changes, so an unchanged one returns before
    // causing a layout pass.
    if (label == text()) return;
    setText(label);
    updateGeometry();
    update();
  }

  QSize sizeHint() const override {
    const int textWidth = QFontMetrics(style().font()).horizontalAdvance(text());
    // 32 is the inset of 16 on both sides; the icon adds its 14 and a gap of 4. A text 80 wide
    // gives 112, or 130 with the icon. Change these together with the offsets in paintEvent().
    return QSize(textWidth + 32 + (chatIcon_ ? 14 + 4 : 0), 44);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, styles::accentColor());
    const styles::TextStyle s = style();
    QRectF content = QRectF(rect()).adjusted(16, 0, -16, 0);
    if (chatIcon_) {
      // Centred vertically: at a height of 44 the icon runs from 15 to 29.
      const QRectF icon(content.left(), height() / 2.0 - 7, 14, 14);
      paintChat(painter, icon, s.color);
      // The text area now starts at 16 + 14 + 4 = 34, and the label is centred in what remains
      // rather than in the whole button.
      content.setLeft(icon.right() + 4);
    }
    painter.setFont(s.font());
    painter.setPen(s.color);
    painter.drawText(content, Qt::AlignCenter, text());
  }

 private:
  // Hides QWidget::style() inside this class. The style is built on each call, so a repaint picks
  // up the colours current at that moment.
  static styles::TextStyle style() {
    return styles::AppText::body(nullptr, styles::Styles::current().colorScheme.primary).withWeight(400);
  }

  // A speech bubble with three dots.
  static void paintChat(QPainter& painter, const QRectF& r, const QColor& color) {
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.78), 2, 2);
    QPainterPath tail;
    // The tail starts at 0.7 of the height, inside the bubble that ends at 0.78, so the union is
    // one shape without a seam.
    tail.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.7);
    tail.lineTo(r.left() + r.width() * 0.2, r.bottom());
    tail.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.7);
    tail.closeSubpath();
    painter.fillPath(bubble.united(tail), color);
    // The dots take the colour of the button's fill and so look like holes in the bubble.
    const QColor dot = styles::accentColor();
    for (int i = 0; i < 3; ++i) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(dot);
      // The centres fall at 0.28, 0.50 and 0.72 of the width, and at 0.39 of the height, the
      // middle of the bubble.
      painter.drawEllipse(QPointF(r.left() + r.width() * (0.28 + 0.22 * i), r.top() + r.height() * 0.39),
                          r.width() * 0.07, r.width() * 0.07);
    }
  }

  bool chatIcon_;
};

QLabel* errorText(QWidget* parent) {
  QLabel* label = widgets::plainLabel(QString(), parent);
  label->setObjectName("detailsHeaderError");
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // Starts hidden; refresh() shows it when loading the saved charts has failed.
  label->hide();
  return label;
}

}  // namespace

// ---------------------------------------------------------------------------

SectionChipStrip::SectionChipStrip(int height, int spacing, QWidget* parent)
    : QScrollArea(parent), content_(new QWidget), row_(new QHBoxLayout(content_)), spacing_(spacing) {
  setObjectName("sectionChipStrip");
  setFrameShape(QFrame::NoFrame);
  // Tab and the arrows bring each chip into view; the strip takes no focus.
  setFocusPolicy(Qt::NoFocus);
  // The content keeps its own width and may exceed the viewport, which is what gives the strip
  // something to scroll.
  setWidgetResizable(false);
  setFixedHeight(height);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  content_->setAutoFillBackground(false);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);
  // Ties the content's size to the row's size hint, so it follows chips being added or changing
  // width.
  row_->setSizeConstraint(QLayout::SetFixedSize);
  setWidget(content_);
  // The row is one Tab stop, entered at the chip of the section shown; the
  // arrows move along it.
  widgets::oneTabStop(content_, [this]() -> QWidget* {
    // Null before the first setChips(), and when the current section has no chip here.
    return current_ ? chipFor(*current_) : nullptr;
  });
  // Sideways by wheel or drag; a chevron at an edge says more chips lie
  // beyond it, so a chip cut by the edge reads as one scrolled away.
  widgets::scrollSideways(this);
  // Animates the scroll bar's value, so a running reveal moves the strip just as a scroll would.
  animation_ = new QPropertyAnimation(horizontalScrollBar(), "value", this);
  animation_->setDuration(300);
  QEasingCurve easeInOut(QEasingCurve::BezierSpline);
  easeInOut.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
  animation_->setEasingCurve(easeInOut);
}

void SectionChipStrip::setChips(const std::vector<KundaliDetailsType>& sections, KundaliDetailsType current) {
  // A tap changes the section but not the list, so the chip still sending its clicked signal is
  // not deleted by the refresh that follows.
  if (sections != sections_) {
    // takeAt() hands the item over to the caller. Spacing items have no widget, and deleting the
    // null pointer does nothing.
    while (QLayoutItem* item = row_->takeAt(0)) {
      delete item->widget();
      delete item;
    }
    chips_.clear();
    sections_ = sections;
    for (KundaliDetailsType section : sections_) {
      auto* chip = new KundaliDetailsButton(std::nullopt, kundali_details::sectionTitle(section, this), false,
                                            KundaliDetailsButton::Icon::none, false, 44, content_);
      chip->setObjectName(QStringLiteral("chip-") + kundali_details::sectionValueName(section));
      connect(chip, &QAbstractButton::clicked, this, [this, section] {
        // Looked up at the time of the click, so the callback may be set or replaced after the
        // chips are made.
        if (onChipTapped) onChipTapped(section);
      });
      // Keyed by the enum's number. Were a section listed twice, the later chip would replace the
      // earlier one here, so sections should be unique.
      chips_.insert(static_cast<int>(section), chip);
      // Room goes on both sides of a chip, so neighbours end up twice the spacing apart: a spacing
      // of 4 leaves 8 between chips and 4 at the ends.
      row_->addSpacing(spacing_);
      row_->addWidget(chip, 0, Qt::AlignVCenter);
      row_->addSpacing(spacing_);
    }
    content_->adjustSize();
  }
  // Runs even when the list is unchanged, as the selection may have moved. A current section
  // missing from the list leaves no chip selected.
  current_ = current;
  for (auto it = chips_.cbegin(); it != chips_.cend(); ++it) {
    it.value()->setSelected(it.key() == static_cast<int>(current));
  }
}

KundaliDetailsButton* SectionChipStrip::chipFor(KundaliDetailsType section) const {
  return chips_.value(static_cast<int>(section), nullptr);
}

void SectionChipStrip::revealChip(KundaliDetailsType section) {
  QPointer<SectionChipStrip> self(this);
  // Waiting for the event loop lets a pending layout give the chips their positions first. The
  // chip is looked up inside the callback because setChips() may have replaced it meanwhile.
  QTimer::singleShot(0, this, [self, section] {
    if (!self) return;
    KundaliDetailsButton* chip = self->chipFor(section);
    if (!chip) return;
    QScrollBar* bar = self->horizontalScrollBar();
    const int centre = chip->x() + chip->width() / 2;
    // A chip at 500 that is 100 wide has its centre at 550; in a viewport of 400 the target is
    // 350. The clamp keeps chips near either end from asking for an offset outside the bar's
    // range.
    const int target = std::clamp(centre - self->viewport()->width() / 2, bar->minimum(), bar->maximum());
    // A second step during a reveal starts from the offset reached so far instead of jumping back.
    self->animation_->stop();
    self->animation_->setStartValue(bar->value());
    self->animation_->setEndValue(target);
    self->animation_->start();
  });
}

std::optional<KundaliDetailsType> stepSection(const std::vector<KundaliDetailsType>& chips,
                                              KundaliDetailsType current, int delta) {
  if (chips.empty()) return std::nullopt;
  const auto found = std::find(chips.begin(), chips.end(), current);
  // Signed, so that the positions -1 and size can stand for just outside the list.
  const long size = static_cast<long>(chips.size());
  // With three chips and a section not among them, +1 starts at -1 and gives the first chip, while
  // -1 starts at 3 and gives the last.
  const long start = found != chips.end() ? static_cast<long>(found - chips.begin()) : (delta > 0 ? -1 : size);
  const long next = start + delta;
  if (next < 0 || next >= size) return std::nullopt;
  return chips[static_cast<std::size_t>(next)];
}

// ---------------------------------------------------------------------------

KundaliDetailsHeader::KundaliDetailsHeader(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName("kundaliDetailsHeader");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The error sits above the content in the same column; refresh() shows at most one of the two.
  error_ = errorText(this);
  outer->addWidget(error_);
  content_ = new QWidget(this);
  outer->addWidget(content_);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  back_ = new KundaliDetailsButton(styles::accentColor(), QString(), false, KundaliDetailsButton::Icon::arrowBack, false, 44,
                                   content_);
  back_->setObjectName("detailsBackArrow");
  strip_ = new SectionChipStrip(44, 0, content_);
  forward_ = new KundaliDetailsButton(styles::accentColor(), QString(), false, KundaliDetailsButton::Icon::arrowForward, true,
                                      44, content_);
  forward_->setObjectName("detailsForwardArrow");
  auto* save = new HeaderActionButton(QString(), false, content_);
  save->setObjectName("detailsSaveButton");
  // Kept under the base type, but refresh() casts it back to set the label, so this must remain a
  // HeaderActionButton.
  save_ = save;
  auto* create = new HeaderActionButton(widgets::translated(QStringLiteral("createReport"), this), false, content_);
  create->setObjectName("detailsCreateReportButton");
  createReport_ = create;
  auto* ask = new HeaderActionButton(widgets::translated(QStringLiteral("Ask AI"), this), true, content_);
  ask->setObjectName("detailsAskAiButton");
  askAi_ = ask;

  row->addWidget(back_, 0, Qt::AlignTop);
  // The strip alone has a stretch, so it takes the width the arrows and buttons leave.
  row->addWidget(strip_, 1, Qt::AlignTop);
  row->addWidget(forward_, 0, Qt::AlignTop);
  row->addSpacing(10);
  row->addWidget(save_, 0, Qt::AlignTop);
  row->addSpacing(10);
  row->addWidget(createReport_, 0, Qt::AlignTop);
  row->addSpacing(10);
  row->addWidget(askAi_, 0, Qt::AlignTop);

  // A tap writes the section and leaves the strip's offset alone; just the arrows go on to reveal
  // a chip.
  strip_->onChipTapped = [this](KundaliDetailsType section) {
    container_.notifier(kundaliDetailsTypeProvider).setState(section);
  };
  connect(back_, &QAbstractButton::clicked, this, [this] { step(-1); });
  connect(forward_, &QAbstractButton::clicked, this, [this] { step(1); });
  connect(save_, &QAbstractButton::clicked, this, [this] { kundali_details::saveKundali(container_, this, save_); });
  connect(createReport_, &QAbstractButton::clicked, this,
          [this] { kundali_details::createReport(container_, this, false); });
  connect(askAi_, &QAbstractButton::clicked, this, [this] { kundali_details::askAi(container_, this); });

  // The listeners deliver values of different types, so the lambda is generic and ignores them;
  // refresh() reads what it needs itself.
  auto again = [this](const auto&) { refresh(); };
  container_.listen(saved_kundalis::savedPersonalKundaliProvider, this, again);
  container_.listen(saved_kundalis::savedMatchMakingKundaliProvider, this, again);
  container_.listen(kundaliDetailsTypeProvider, this, again);
  container_.listen(kundaliTypeProvider, this, again);
  container_.listen(personalKundaliProvider, this, again);
  container_.listen(feMaleKundaliProvider, this, again);
  container_.listen(kundali_details::aiEnabledProvider, this, again);
  // Comes last because refresh() uses the strip, the buttons and the error label.
  refresh();
}

void KundaliDetailsHeader::step(int delta) {
  const std::optional<KundaliDetailsType> next =
      stepSection(strip_->sections(), container_.read(kundaliDetailsTypeProvider), delta);
  // Nothing to do at either end of the chips, or while the strip has not been given any.
  if (!next) return;
  container_.notifier(kundaliDetailsTypeProvider).setState(*next);
  strip_->revealChip(*next);
}

void KundaliDetailsHeader::refresh() {
  const auto& saved = container_.read(saved_kundalis::savedPersonalKundaliProvider);
  if (saved.isError()) {
    // The message goes in after translation, so each language can place {error} where its sentence
    // needs it.
    error_->setText(widgets::translated(QStringLiteral("error_with_message"), this)
                        .replace(QStringLiteral("{error}"), QString::fromStdString(saved.errorMessage())));
    error_->show();
    content_->hide();
    return;
  }
  // Clears an error left by an earlier refresh, before the loading check can return.
  error_->hide();
  if (saved.isLoading()) {
    content_->hide();
    return;
  }
  content_->show();
  const bool personal = container_.read(kundaliTypeProvider) == KundaliType::personal;
  const bool remedies = kundali_details::hasRemedies(container_.read(personalKundaliProvider));
  strip_->setChips(kundali_details::getTypes(personal, true, remedies), container_.read(kundaliDetailsTypeProvider));
  const bool linkSession = container_.read(routing::linkSessionActiveProvider);
  save_->setVisible(!linkSession);
  createReport_->setVisible(!linkSession);
  // Needs both conditions: no link session, and a chart for one person.
  askAi_->setVisible(!linkSession && personal);
  // The chips are built again with each section; Tab still reads the row
  // from its start.
  widgets::tabInOrder({back_, strip_, forward_, save_, createReport_, askAi_});
  if (!linkSession) {
    const bool alreadySaved = kundali_details::currentKundaliSaved(container_);
    // The cast relies on the constructor having stored a HeaderActionButton in save_. The label is
    // worked out just when the button shows.
    static_cast<HeaderActionButton*>(save_)->setLabel(
        widgets::translated(alreadySaved ? QStringLiteral("alreadySaved") : QStringLiteral("saveKundali"), this));
  }
}

// ---------------------------------------------------------------------------

KundaliDetailsHeaderMobile::KundaliDetailsHeaderMobile(providers::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName("kundaliDetailsHeaderMobile");
  auto* column = new QVBoxLayout(this);
  // 58 for the list: 48 of chips (44 and room to breathe), then 10 of padding.
  column->setContentsMargins(0, 8, 0, 10);
  column->setSpacing(0);
  error_ = errorText(this);
  column->addWidget(error_);
  // Chips 44 high are centred in 48, with 4 of room on each side of a chip.
  strip_ = new SectionChipStrip(48, 4, this);
  column->addWidget(strip_);
  strip_->onChipTapped = [this](KundaliDetailsType section) {
    container_.notifier(kundaliDetailsTypeProvider).setState(section);
  };
  auto again = [this](const auto&) { refresh(); };
  container_.listen(saved_kundalis::savedPersonalKundaliProvider, this, again);
  container_.listen(kundaliDetailsTypeProvider, this, again);
  container_.listen(kundaliTypeProvider, this, again);
  container_.listen(personalKundaliProvider, this, again);
  refresh();
}

void KundaliDetailsHeaderMobile::refresh() {
  const auto& saved = container_.read(saved_kundalis::savedPersonalKundaliProvider);
  if (saved.isError()) {
    error_->setText(widgets::translated(QStringLiteral("error_with_message"), this)
                        .replace(QStringLiteral("{error}"), QString::fromStdString(saved.errorMessage())));
    error_->show();
    strip_->hide();
    return;
  }
  error_->hide();
  // Hiding the strip while loading keeps its chips, so an unchanged list comes back without being
  // rebuilt.
  strip_->setVisible(!saved.isLoading());
  if (saved.isLoading()) return;
  const bool personal = container_.read(kundaliTypeProvider) == KundaliType::personal;
  const bool remedies = kundali_details::hasRemedies(container_.read(personalKundaliProvider));
  // The list depends on the chart kind and on whether there are remedies, not on the current
  // section, so changing section alone keeps the chips.
  strip_->setChips(kundali_details::getTypes(personal, true, remedies), container_.read(kundaliDetailsTypeProvider));
}

}  // namespace tarvano::kundali
