#include "ui/kundali_details/widgets/section_scroll_view.h"

#include <QLayout>
#include <QScrollBar>

#include "common_widgets/outlined_box.h"
#include "features/kundali_details/detail_blocks.h"
#include "styles/styles.h"

namespace tarvano::kundali_details {

SectionScrollView::SectionScrollView(kundali::KundaliDetailsType section, bool isPersonal, QWidget* child,
                                     SectionScrollOffsets* offsets, QWidget* parent)
    : QScrollArea(parent), key_(storageKeyFor(isPersonal, section)), offsets_(offsets) {
  setObjectName("sectionScrollView");
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  if (offsets_) pending_ = offsets_->value(key_, -1);
  if (pending_ <= 0) pending_ = -1;
  QScrollBar* bar = verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) { rangeChanged(maximum); });
  connect(bar, &QScrollBar::valueChanged, this, [this](int value) { valueChanged(value); });
  if (child) setContent(child);
}

void SectionScrollView::setContent(QWidget* child) {
  setWidget(child);
  // setWidget turns the child's own fill on; the frame behind it shows instead.
  child->setAutoFillBackground(false);
}

void SectionScrollView::placeIn(QLayout* layout) {
  layout->addWidget(this);
  QWidget* holder = layout->parentWidget();
  if (!holder || !holder->isVisible()) return;
  // Shown before the layout's pass, which skips hidden widgets; the resize
  // it sends lays the viewport out. Nothing paints before the content is in.
  show();
  layout->activate();
}

// Tearing the content down shrinks the range; that must not overwrite the
// offset the user left.
SectionScrollView::~SectionScrollView() { verticalScrollBar()->disconnect(this); }

void SectionScrollView::rangeChanged(int maximum) {
  if (pending_ < 0) return;
  restoring_ = true;
  verticalScrollBar()->setValue(std::min(pending_, maximum));
  restoring_ = false;
  // Content that grows later (a section that lays out in steps) still gets
  // the whole offset.
  if (maximum >= pending_) pending_ = -1;
}

void SectionScrollView::valueChanged(int value) {
  if (restoring_) return;
  pending_ = -1;
  if (offsets_) offsets_->insert(key_, value);
}

}  // namespace tarvano::kundali_details

namespace tarvano::kundali_details {

void SectionScrollView::retire() {
  verticalScrollBar()->disconnect(this);
  offsets_ = nullptr;
  hide();
  deleteLater();
}

}  // namespace tarvano::kundali_details

namespace tarvano::kundali_details {

QFrame* sectionFrame(QWidget* parent) {
  auto* frame =
      new widgets::OutlinedBox(styles::Styles::current().colorScheme.primary, QColor(Qt::transparent), 5, parent);
  frame->setObjectName("detailsSectionFrame");
  return frame;
}

QFrame* phoneSectionBox(QWidget* parent) {
  auto* box =
      new widgets::OutlinedBox(styles::Styles::current().colorScheme.primary, QColor(Qt::transparent), 8, parent);
  box->setObjectName("detailsSectionBox");
  return box;
}

}  // namespace tarvano::kundali_details
