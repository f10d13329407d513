/*
 * Shows a confirmation dialog with a painted list of what gets deleted, and reports the choice as
 * a future. The box builds its labels once from the translation keys and paints its own
 * background; showDeleteAccountDialog passes it along as the dialog's details and returns at once,
 * while the dialog's callback later finishes the promise.
 */
#include "features/account_deletion/presentation/delete_account_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QVBoxLayout>

#include <memory>

#include "common_widgets/dialogs.h"
#include "common_widgets/translate.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::accounts {

using styles::AppColors;
using styles::AppText;

namespace {

constexpr int kMaxWidth = 460;

// The tinted, outlined box of what is destroyed.
class DeletedItemsBox : public QWidget {
 public:
  // The context serves only to look up texts and the heading's style; it does not become the box's
  // parent.
  explicit DeletedItemsBox(const QWidget* context) {
    setObjectName(QStringLiteral("deletedItems"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(0);
    auto* heading = new QLabel(widgets::translated(QStringLiteral("deleteAccountWhatWillBeDeleted"), context), this);
    heading->setObjectName(QStringLiteral("deletedItemsHeading"));
    style(heading, AppText::labelSmall(context, AppColors::textMuted()));
    column->addWidget(heading);
    column->addSpacing(8);
    for (const char* key : kDeletedItemKeys) {
      auto* row = new QHBoxLayout();
      // The gap of 6 belongs to each row, the last one included, so 6 + 12 = 18 stay free below
      // the list.
      row->setContentsMargins(0, 0, 0, 6);
      row->setSpacing(8);
      auto* bullet = new Bullet(this);
      row->addWidget(bullet, 0, Qt::AlignTop);
      auto* line = new QLabel(widgets::translated(QString::fromLatin1(key), context), this);
      line->setObjectName(QStringLiteral("deletedItem"));
      line->setWordWrap(true);
      style(line, AppText::ui(13, 400, styles::AppTextTone::secondary, AppColors::textSecondary()));
      // The stretch gives the text all width left beside the bullet, which is what its word wrap
      // works with.
      row->addWidget(line, 1);
      column->addLayout(row);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The pen is 1 wide and centred on the path, so the half-pixel inset keeps the outline inside:
    // for a box 200 wide the path runs from 0.5 to 199.5 and the stroke covers 0 to 200.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(shape, AppColors::surfaceAlt());
    p.setPen(QPen(AppColors::cardBorder(), 1));
    p.drawPath(shape);
  }

 private:
  // A dot 4 across, 6 below the line's top.
  class Bullet : public QWidget {
   public:
    // Height 10 is the offset of 6 plus the dot's 4; a change to the ellipse below needs the same
    // change here.
    explicit Bullet(QWidget* parent) : QWidget(parent) { setFixedSize(4, 10); }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(AppColors::textSecondary());
      p.drawEllipse(QRectF(0, 6, 4, 4));
    }
  };

  // WindowText is the palette role a QLabel draws its text with.
  static void style(QLabel* label, const styles::TextStyle& s) {
    label->setFont(s.font());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, s.color);
    label->setPalette(pal);
  }
};

}  // namespace

QFuture<bool> showDeleteAccountDialog(QWidget* context) {
  // Shared because the callback outlives this function and must be copyable, which a QPromise
  // alone is not.
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  QFuture<bool> future = promise->future();
  widgets::ConfirmDialogExtras extras;
  extras.details = new DeletedItemsBox(context);
  extras.maxCardWidth = kMaxWidth;
  widgets::DialogOverlay* dialog = widgets::showConfirmDialog(
      context, QStringLiteral("cancel"), QStringLiteral("delete"), QStringLiteral("deleteAccountConfirmationMessage"),
      widgets::Glyph::deleteForever, QStringLiteral("deleteAccount"),
      [promise](bool confirmed) {
        promise->addResult(confirmed);
        promise->finish();
      },
      extras);
  if (dialog) dialog->setObjectName(QStringLiteral("deleteAccountDialog"));
  return future;
}

}  // namespace tarvano::accounts
