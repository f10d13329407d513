#include "ui/settings/astrologer_details_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/translate.h"
#include "models/user_records.h"
#include "providers/auth_providers/auth_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/settings/settings_widgets.h"

namespace tarvano::settings {

using widgets::translated;

namespace {

struct FieldRow {
  const char* labelKey;
  int lines;
};

constexpr std::array<FieldRow, 5> kFields{{
    {"officeName", 1},
    {"astrologerName", 1},
    {"address", 3},
    {"phone", 1},
    {"email", 1},
}};

std::string textOf(const widgets::CommonTextFormField* field) { return field->text().toStdString(); }

}  // namespace

QString AstrologerDetails::phoneCharacters(const QString& text) {
  QString kept;
  for (const QChar c : text) {
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-') ||
        c == QLatin1Char(' '))
      kept += c;
  }
  return kept;
}

AstrologerDetails::AstrologerDetails(providers::ProviderContainer& container, std::function<void()> onBack,
                                     bool mobile, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName(mobile ? QStringLiteral("AstrologerDetailsMobile") : QStringLiteral("AstrologerDetails"));
  const QString title = translated(QStringLiteral("astrologer_details"), this);
  QWidget* top = subPageTop(title, onBack, mobile, this);
  QVBoxLayout* column = scrollingColumn(this, top);
  stack_ = new QStackedWidget;
  column->addWidget(stack_);
  column->addStretch(1);

  auto* ringBox = new QWidget;
  auto* ringColumn = new QVBoxLayout(ringBox);
  ringColumn->addWidget(new widgets::ProgressRing(32, styles::AppColors::brand()), 0, Qt::AlignCenter);
  loading_ = ringBox;
  loading_->setObjectName(QStringLiteral("loading"));
  auto* failed = new QLabel(translated(QStringLiteral("error"), this));
  failed->setAlignment(Qt::AlignCenter);
  failed_ = failed;
  failed_->setObjectName(QStringLiteral("error"));

  form_ = new QWidget;
  form_->setObjectName(QStringLiteral("astrologerForm"));
  auto* grid = new QGridLayout(form_);
  grid->setContentsMargins(0, mobile ? 30 : 16, 0, mobile ? 30 : 0);
  grid->setVerticalSpacing(15);
  grid->setColumnStretch(1, 1);
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const QString label = translated(QString::fromLatin1(kFields[i].labelKey), this);
    widgets::TextFieldOptions options;
    options.hintText = label;
    options.maxLines = kFields[i].lines;
    options.widthFraction = mobile ? 0.9 : 0.6;
    if (kFields[i].lines > 1) options.contentPadding = QMargins(14, 14, 14, 14);
    if (i == std::size_t(phone)) options.inputFormatters.push_back(&AstrologerDetails::phoneCharacters);
    auto* field = new widgets::CommonTextFormField(options);
    field->setObjectName(QString::fromLatin1(kFields[i].labelKey));
    fields_[i] = field;
    if (mobile) {
      grid->addWidget(field, int(i), 0, 1, 2);
    } else {
      auto* caption = new QLabel(label);
      caption->setFont(styles::AppText::body(this).font());
      caption->setMinimumWidth(200);
      grid->addWidget(caption, int(i), 0, Qt::AlignTop);
      grid->addWidget(field, int(i), 1);
    }
  }
  save_ = new widgets::CommonButton(translated(QStringLiteral("save"), this), [this] { save(); });
  save_->setObjectName(QStringLiteral("saveButton"));
  grid->addItem(new QSpacerItem(0, mobile ? 30 : 50), int(kFields.size()), 0);
  grid->addWidget(save_, int(kFields.size()) + 1, 0, 1, 2, Qt::AlignHCenter);
  if (!mobile) save_->setButtonWidth(480);

  stack_->addWidget(loading_);
  stack_->addWidget(failed_);
  stack_->addWidget(form_);
  sync();
  container_.listen(accounts::userProvider, this, [this](const providers::AsyncValue<models::UserModelPtr>&) { sync(); });
}

void AstrologerDetails::sync() {
  const auto& profile = container_.read(accounts::userProvider);
  if (profile.isLoading()) {
    stack_->setCurrentWidget(loading_);
    return;
  }
  if (profile.isError()) {
    // The typed texts are not kept: the profile read again fills the form.
    filled_ = false;
    saving_ = false;
    stack_->setCurrentWidget(failed_);
    return;
  }
  const models::UserModelPtr* loaded = profile.valueOrNull();
  const models::UserModelPtr user = loaded && *loaded ? *loaded : models::UserModel::empty();
  const std::array<const std::string*, 5> values = {&user->officeName, &user->name, &user->address, &user->phone,
                                                    &user->email};
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (filled_ && !saving_ && fields_[i]->text() != filledWith_[i]) continue;  // being edited
    filledWith_[i] = QString::fromStdString(*values[i]);
    fields_[i]->setText(filledWith_[i]);
  }
  filled_ = true;
  saving_ = false;
  stack_->setCurrentWidget(form_);
}

void AstrologerDetails::save() {
  const auto& profile = container_.read(accounts::userProvider);
  const models::UserModelPtr* loaded = profile.valueOrNull();
  const models::UserModelPtr base = loaded && *loaded ? *loaded : models::UserModel::empty();
  models::UserModelChanges changes;
  changes.officeName = textOf(fields_[officeName]);
  changes.name = textOf(fields_[astrologerName]);
  changes.address = textOf(fields_[address]);
  changes.phone = textOf(fields_[phone]);
  changes.email = textOf(fields_[email]);
  // The holder shows its own failure (the page then says "error").
  saving_ = true;
  container_.notifier(accounts::userProvider).updateUser(base->copyWith(changes));
}

}  // namespace tarvano::settings
