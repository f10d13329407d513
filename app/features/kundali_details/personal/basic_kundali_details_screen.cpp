#include "features/kundali_details/personal/basic_kundali_details_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common_widgets/translate.h"
#include "features/kundali_details/basic/basic_details_rows.h"
#include "localization/translations_manager.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"

namespace tarvano::kundali_details {

namespace {

std::optional<BasicDetailsRows> rowsFor(const models::KundaliModelPtr& chart, bool phone, const QWidget* context) {
  if (!chart) return std::nullopt;
  const std::string language = styles::AppFonts::languageOf(context);
  const auto& translations = localization::TranslationsManager::shared();
  const utils::TranslateFn translate = [&](const std::string& key) {
    return translations.getTranslation(key, language);
  };
  return basicDetailsRows(*chart, phone, translate, language);
}

std::vector<Info> infos(const std::vector<BasicInfoRow>& rows) {
  std::vector<Info> out;
  out.reserve(rows.size());
  for (const BasicInfoRow& row : rows) out.push_back({QString::fromStdString(row.label), QString::fromStdString(row.value)});
  return out;
}

QLabel* unavailable(QWidget* parent) {
  auto* label = new QLabel(widgets::translated(QString::fromLatin1(kBasicDetailsUnavailableKey.data()), parent), parent);
  label->setObjectName("sectionUnavailable");
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setFont(styles::AppText::body(parent).font());
  return label;
}

const SectionRegistration registration{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::basic,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      if (in.phone) return new BasicKundaliDetailsScreenMobile(in.chart, parent);
      return new BasicKundaliDetailsScreen(in.chart, parent);
    }};

}  // namespace

BasicKundaliDetailsScreen::BasicKundaliDetailsScreen(models::KundaliModelPtr chart, QWidget* parent, bool)
    : QWidget(parent) {
  setObjectName("basicKundaliDetailsScreen");
  const std::optional<BasicDetailsRows> rows = rowsFor(chart, false, parent ? parent : this);
  if (!rows) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(unavailable(this));
    return;
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* user = new KundaliInfoWidget(QString::fromStdString(rows->userTitle), infos(rows->userDetails), 100, this);
  auto* avakahada =
      new KundaliInfoWidget(QString::fromStdString(rows->avakahadaTitle), infos(rows->avakahada), 150, this);
  // Each card takes half of the width whatever its texts.
  for (QWidget* card : {static_cast<QWidget*>(user), static_cast<QWidget*>(avakahada)}) {
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    card->setSizePolicy(policy);
  }
  row->addWidget(user, 1, Qt::AlignTop);
  row->addWidget(avakahada, 1, Qt::AlignTop);
}

BasicKundaliDetailsScreenMobile::BasicKundaliDetailsScreenMobile(models::KundaliModelPtr chart, QWidget* parent,
                                                                 bool)
    : QWidget(parent) {
  setObjectName("basicKundaliDetailsScreenMobile");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(24);
  const std::optional<BasicDetailsRows> rows = rowsFor(chart, true, parent ? parent : this);
  if (!rows) {
    column->addWidget(unavailable(this));
    return;
  }
  column->addWidget(
      new KundaliInfoWidgetMobile(QString::fromStdString(rows->userTitle), infos(rows->userDetails), this));
  column->addWidget(
      new KundaliInfoWidgetMobile(QString::fromStdString(rows->avakahadaTitle), infos(rows->avakahada), this));
}

}  // namespace tarvano::kundali_details
