#include "common_widgets/section_layouts.h"

#include <QBoxLayout>
#include <QLayout>

#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"

namespace tarvano::widgets {

namespace {

// One item, centred, at most maxWidth wide; heights follow the item.
class CenteredMaxWidthLayout : public QLayout {
 public:
  CenteredMaxWidthLayout(QWidget* parent, int maxWidth) : QLayout(parent), maxWidth_(maxWidth) {
    setContentsMargins(0, 0, 0, 0);
  }
  ~CenteredMaxWidthLayout() override { delete item_; }

  void addItem(QLayoutItem* item) override {
    delete item_;
    item_ = item;
  }
  int count() const override { return item_ ? 1 : 0; }
  QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
  QLayoutItem* takeAt(int index) override {
    if (index != 0 || !item_) return nullptr;
    QLayoutItem* item = item_;
    item_ = nullptr;
    return item;
  }
  QSize sizeHint() const override { return item_ ? clamp(item_->sizeHint()) : QSize(); }
  QSize minimumSize() const override { return item_ ? clamp(item_->minimumSize()) : QSize(); }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return item_ && item_->hasHeightForWidth(); }
  int heightForWidth(int width) const override { return item_->heightForWidth(std::min(width, maxWidth_)); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    if (!item_) return;
    const int w = std::min(rect.width(), maxWidth_);
    item_->setGeometry(QRect(rect.x() + (rect.width() - w) / 2, rect.y(), w, rect.height()));
  }

 private:
  QSize clamp(QSize s) const { return {std::min(s.width(), maxWidth_), s.height()}; }
  int maxWidth_;
  QLayoutItem* item_ = nullptr;
};

}  // namespace

SectionShell::SectionShell(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* layout = new CenteredMaxWidthLayout(this, kMaxWidth);
  child_->setParent(this);
  layout->addWidget(child_);
}

SectionColumnPair::SectionColumnPair(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent), first_(first), second_(second) {
  layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  layout_->setContentsMargins(0, 0, 0, 0);
  first_->setParent(this);
  second_->setParent(this);
  layout_->addWidget(first_);
  layout_->addWidget(second_);
  new WindowSizeWatcher(this, [this] { arrange(); });
  arrange(true);
}

void SectionColumnPair::arrange(bool force) {
  const bool desktop = Responsive::isDesktop(this);
  if (!force && desktop == sideBySide_) return;
  sideBySide_ = desktop;
  layout_->setDirection(desktop ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  layout_->setSpacing(desktop ? kGap : 0);
  for (QWidget* w : {first_, second_}) {
    layout_->setStretchFactor(w, desktop ? 1 : 0);
    layout_->setAlignment(w, desktop ? Qt::AlignTop : Qt::Alignment());
  }
}

SectionPairedList::SectionPairedList(std::vector<QWidget*> blocks, QWidget* parent)
    : QWidget(parent), blocks_(std::move(blocks)) {
  for (QWidget* b : blocks_) b->setParent(this);
  new WindowSizeWatcher(this, [this] { arrange(); });
  arrange(true);
}

QSize SectionPairedList::sizeHint() const { return blocks_.empty() ? QSize(0, 0) : QWidget::sizeHint(); }

void SectionPairedList::arrange(bool force) {
  const bool desktop = Responsive::isDesktop(this);
  if (!force && desktop == paired_) return;
  paired_ = desktop;
  if (blocks_.empty()) return;
  // Replace the whole arrangement; deleting layouts leaves the blocks alone.
  delete layout();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kGap);
  if (!desktop) {
    for (QWidget* b : blocks_) column->addWidget(b);
  }
  for (std::size_t i = 0; desktop && i < blocks_.size(); i += 2) {
    if (i + 1 == blocks_.size()) {
      column->addWidget(blocks_[i]);
      break;
    }
    auto* row = new QHBoxLayout();
    row->setSpacing(kGap);
    row->addWidget(blocks_[i], 1);
    row->addWidget(blocks_[i + 1], 1);
    column->addLayout(row);
  }
  updateGeometry();
}

}  // namespace tarvano::widgets
