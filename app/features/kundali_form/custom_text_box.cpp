/*
 * Builds a captioned input that is either a text box or a drop-down, chosen once in the
 * constructor from the options. Only the control in use is created, so the pointer to the other
 * one stays null and callers have to ask for the right one. The drop-down keeps a value behind
 * each shown text and reports that value, not the text, to onChanged.
 */
#include "features/kundali_form/custom_text_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "features/kundali_form/form_styles.h"

namespace tarvano::kundali {

using styles::AppColors;
using styles::AppText;

namespace {

QString boxStyle() {
  return QStringLiteral(
             "QLineEdit { background: white; color: #222; border: 1px solid %1; border-radius: 6px;"
             " padding: 6px 8px; min-height: 22px; }"
             "QLineEdit:focus { border: 1px solid %2; }")
      .arg(AppColors::greyMedium().name(), AppColors::brand().name());
}

}  // namespace

CustomTextBox::CustomTextBox(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  if (!options_.label.isEmpty()) {
    caption_ = new QLabel(options_.label, this);
    const styles::TextStyle style = AppText::label(this, AppColors::textPrimary());
    caption_->setFont(style.font());
    column->addWidget(caption_);
  }
  if (options_.isDropdown) {
    combo_ = new QComboBox(this);
    combo_->setStyleSheet(comboBoxStyleSheet(6, QStringLiteral("6px 8px"), QStringLiteral("white")));
    combo_->setPlaceholderText(options_.hint);
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo_->setMinimumContentsLength(3);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (qsizetype i = 0; i < options_.items.size(); ++i) {
      // With fewer values than items, the remaining entries stand for their own text: items A, B
      // with the single value x store x and B.
      const QString value = i < options_.values.size() ? options_.values[i] : options_.items[i];
      combo_->addItem(options_.items[i], value);
    }
    if (options_.elideItems) combo_->view()->setTextElideMode(Qt::ElideRight);
    // This has to follow the loop, because setValue looks the value up among the entries already
    // added.
    setValue(options_.value);
    connect(combo_, &QComboBox::activated, this, [this](int index) {
      if (index < 0) return;  // a change to none is ignored
      if (options_.onChanged) options_.onChanged(combo_->itemData(index).toString());
    });
    column->addWidget(combo_);
  } else {
    line_ = new QLineEdit(this);
    line_->setStyleSheet(boxStyle());
    line_->setPlaceholderText(options_.hint);
    if (options_.keyboardType == Keyboard::number) {
      // Digits with at most one dot get through, so a minus sign can't be typed.
      line_->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), line_));
    }
    column->addWidget(line_);
  }
}

// An unknown value gives index -1 from findData, the same as no value. Setting the index from code
// doesn't emit activated, so onChanged isn't called.
void CustomTextBox::setValue(const std::optional<QString>& value) {
  if (!combo_) return;
  combo_->setCurrentIndex(value ? combo_->findData(*value) : -1);
}

}  // namespace tarvano::kundali
