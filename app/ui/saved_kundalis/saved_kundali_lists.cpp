#include "ui/saved_kundalis/saved_kundali_lists.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "chart/chart_settings.h"
#include "chart/create_kundli_repo.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/search_widget.h"
#include "common_widgets/translate.h"
#include "common_widgets/wrap_layout.h"
#include "extensions/build_context_ex.h"
#include "features/kundali_form/birth_form_rules.h"
#include "features/saved_kundalis/saved_kundali_cards.h"
#include "localization/localized_text.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/observability/uncaught.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/saved_kundalis/saved_kundali_cards.h"
#include "features/kundali_form/porphyry_notice.h"

namespace tarvano::saved_kundalis {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString labelled(const char* key, const std::string& value, const QWidget* context) {
  return widgets::translated(QString::fromLatin1(key), context) + QStringLiteral(": ") + qs(value);
}

std::string errorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

bool openSavedKundali(providers::ProviderContainer& container, const models::PersonalKundaliHiveModel& entry) {
  container.read(kundali::createKundaliProvider)->updateKundaliDetailModel(entry.kundaliDetailModel);
  const std::shared_ptr<chart::CreateKundliRepo> repo = container.read(kundali::createKundliRepoProvider);
  const models::KundaliModelPtr birth = repo->getPersonalKundali();
  const bool porphyry = repo->lastChartHasPorphyryHouses();
  const models::KundaliModelPtr now = repo->getPersonalKundali(true);
  container.notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
  container.notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType::basic);
  container.notifier(kundali::personalKundaliProvider).setState(birth);
  container.notifier(kundali::currentKundaliProvider).setState(now);
  return porphyry;
}

bool openSavedPair(providers::ProviderContainer& container, const models::MatchMakingKundaliHiveModel& pair) {
  if (!pair.femaleKundaliDetails) throw std::invalid_argument("this pair has no female birth data");
  const std::shared_ptr<chart::CreateKundaliProvider> input = container.read(kundali::createKundaliProvider);
  const std::shared_ptr<chart::CreateKundliRepo> repo = container.read(kundali::createKundliRepoProvider);
  input->updateKundaliDetailModel(pair.maleKundaliDetails);
  const models::KundaliModelPtr male = repo->getPersonalKundali();
  bool porphyry = repo->lastChartHasPorphyryHouses();
  input->updateKundaliDetailModel(pair.femaleKundaliDetails);
  const models::KundaliModelPtr female = repo->getPersonalKundali();
  porphyry = porphyry || repo->lastChartHasPorphyryHouses();
  container.notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::matchMaking);
  container.notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType::basic);
  container.notifier(kundali::personalKundaliProvider).setState(male);
  container.notifier(kundali::feMaleKundaliProvider).setState(female);
  return porphyry;
}

SavedKundaliList::SavedKundaliList(providers::ProviderContainer& container, SavedKundalisPageHooks hooks, Kind kind,
                                   Layout layout, QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)), kind_(kind), layout_(layout) {
  const bool phone = layout_ == Layout::phone;
  setObjectName(kind_ == Kind::personal ? (phone ? QStringLiteral("PersonalKundalisMobile") : QStringLiteral("PersonalKundalis"))
                                        : (phone ? QStringLiteral("MatchMakingKundalisMobile")
                                                 : QStringLiteral("MatchMakingKundalis")));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("savedKundalisProgress"));
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedSize(120, 4);
  column->addWidget(progress_, 0, Qt::AlignHCenter);

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("savedKundalisError"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->setFont(styles::AppText::body(this).font());
  column->addWidget(error_);

  dataBox_ = new QWidget(this);
  auto* data = new QVBoxLayout(dataBox_);
  data->setContentsMargins(0, 0, 0, 0);
  data->setSpacing(0);
  search_ = new widgets::SearchWidget([this](const QString& text) { search(text); }, phone ? 0.95 : 0.3, dataBox_);
  search_->setObjectName(QStringLiteral("savedKundalisSearch"));
  data->addWidget(search_, 0, Qt::AlignHCenter);
  data->addSpacing(phone ? 16 : int(std::lround(BuildContextEx::getHeight(this, 0.04))));
  empty_ = new QLabel(widgets::translated(QStringLiteral("saved_kundalis_empty"), this), dataBox_);
  empty_->setObjectName(QStringLiteral("savedKundalisEmpty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  empty_->setFont(styles::AppText::body(this).font());
  empty_->setContentsMargins(16, 24, 16, 24);
  data->addWidget(empty_);
  cardsBox_ = new QWidget(dataBox_);
  cardsLayout_ = new widgets::WrapLayout(16, 16, cardsBox_);
  // Personal charts on the phone: two square tiles a row.
  if (phone && kind_ == Kind::personal) cardsLayout_->setSquareColumns(2);
  data->addWidget(cardsBox_);
  column->addWidget(dataBox_);
  column->addStretch(1);

  if (kind_ == Kind::personal) {
    container_.listen(savedPersonalKundaliProvider, this,
                      [this](const providers::AsyncValue<PersonalKundalis>&) { scheduleRefresh(); });
  } else {
    container_.listen(savedMatchMakingKundaliProvider, this,
                      [this](const providers::AsyncValue<MatchMakingKundalis>&) { scheduleRefresh(); });
  }
  refresh();
}

void SavedKundaliList::scheduleRefresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QTimer::singleShot(0, this, [this] { refresh(); });
}

void SavedKundaliList::search(const QString& text) {
  routing::runGuarded([&] {
    if (kind_ == Kind::personal) {
      container_.notifier(savedPersonalKundaliProvider).searchKundalis(text.toStdString());
    } else {
      container_.notifier(savedMatchMakingKundaliProvider).search(text.toStdString());
    }
  });
}

void SavedKundaliList::clearSearch() {
  // Emptying the field hands "" to the search; with the field empty already
  // the holder may still hold a filter from before, so it is dropped too.
  if (!search_->lineEdit()->text().isEmpty()) {
    search_->lineEdit()->clear();
  } else {
    search(QString());
  }
}

void SavedKundaliList::refresh() {
  refreshQueued_ = false;
  const providers::AsyncValueBase* state = nullptr;
  std::vector<SavedKundaliCardTexts> texts;
  const bool phone = layout_ == Layout::phone;
  if (kind_ == Kind::personal) {
    const auto& value = container_.read(savedPersonalKundaliProvider);
    state = &value;
    shownPersonal_ = value.isLoading() || value.isError() || !value.hasValue() ? PersonalKundalis()
                                                                                 : newestFirst(value.value());
    for (const auto& entry : shownPersonal_) {
      const PersonalCardTexts t = personalCardTexts(*entry);
      texts.push_back({qs(t.title), {labelled("dob", t.dob, this), labelled("time", t.time, this)}, qs(t.place)});
    }
  } else {
    const auto& value = container_.read(savedMatchMakingKundaliProvider);
    state = &value;
    shownPairs_ =
        value.isLoading() || value.isError() || !value.hasValue() ? MatchMakingKundalis() : newestFirst(value.value());
    for (const auto& pair : shownPairs_) {
      const PairCardTexts t = pairCardTexts(*pair);
      texts.push_back({qs(t.title), {qs(t.male), qs(t.female), labelled("created_at", t.createdAt, this)}, QString()});
    }
  }

  progress_->setVisible(state->isLoading());
  error_->setVisible(state->isError());
  if (state->isError()) {
    error_->setText(widgets::translated(QStringLiteral("error_with_message"), this)
                        .replace(QStringLiteral("{error}"), qs(errorText(state->error()))));
  }
  dataBox_->setVisible(!state->isLoading() && !state->isError());
  // Nothing saved at all, not a search that matched nothing.
  const bool nothingSaved = kind_ == Kind::personal ? container_.notifier(savedPersonalKundaliProvider).kundalis().empty()
                                                    : container_.notifier(savedMatchMakingKundaliProvider).kundalis().empty();
  empty_->setVisible(nothingSaved);

  cardsLayout_->clearWidgets();
  cards_.clear();
  const SavedKundaliCard::Form form = !phone ? SavedKundaliCard::Form::wide
                                      : kind_ == Kind::personal ? SavedKundaliCard::Form::square
                                                                : SavedKundaliCard::Form::pair;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto* card = new SavedKundaliCard(texts[i], form, [this, i] { open(i); }, [this, i] { confirmDelete(i); }, cardsBox_);
    cardsLayout_->addWidget(card);
    cards_.push_back(card);
  }
  fitCards();
}

void SavedKundaliList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitCards();
}

void SavedKundaliList::fitCards() {
  // The scroll area does not ask its content for a height at its width, so
  // the card rows set it themselves.
  cardsBox_->setMinimumHeight(cardsLayout_->heightForWidth(width()));
}

void SavedKundaliList::open(std::size_t index) {
  QPointer<SavedKundaliList> self(this);
  bool porphyry = false;
  try {
    if (kind_ == Kind::personal) {
      if (index >= shownPersonal_.size()) return;
      const models::PersonalKundaliHiveModelPtr entry = shownPersonal_[index];
      porphyry = openSavedKundali(container_, *entry);
    } else {
      if (index >= shownPairs_.size()) return;
      const models::MatchMakingKundaliHiveModelPtr pair = shownPairs_[index];
      porphyry = openSavedPair(container_, *pair);
    }
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    routing::reportUncaught(error);
    if (self && isVisible()) {
      widgets::showCustomDialog(this, QStringLiteral("ok"),
                                qs(kundali_form::kundaliErrorMessage(errorText(error))), {},
                                widgets::translated(QStringLiteral("open_kundali_failed"), this));
    }
    return;
  }
  if (!self || !isVisible()) return;
  QWidget* shownIn = window();
  if (hooks_.go) hooks_.go(QStringLiteral("/kundali/kundali-details"));
  if (porphyry) kundali::showPorphyryHousesNotice(shownIn);
}

void SavedKundaliList::confirmDelete(std::size_t index) {
  std::string name;
  std::function<std::exception_ptr()> remove;
  providers::ProviderContainer* container = &container_;
  if (kind_ == Kind::personal) {
    if (index >= shownPersonal_.size()) return;
    const models::PersonalKundaliHiveModelPtr entry = shownPersonal_[index];
    name = deleteConfirmName(*entry);
    remove = [container, entry] { return container->notifier(savedPersonalKundaliProvider).deleteKundali(entry); };
  } else {
    if (index >= shownPairs_.size()) return;
    const models::MatchMakingKundaliHiveModelPtr pair = shownPairs_[index];
    name = deleteConfirmName(*pair);
    remove = [container, pair] { return container->notifier(savedMatchMakingKundaliProvider).deleteKundali(pair); };
  }
  const QString body = qs(localization::fillPlaceholders(
      widgets::translated(QStringLiteral("delete_kundali_body"), this).toStdString(), {{"name", name}}));
  widgets::showConfirmDialog(this, widgets::translated(QStringLiteral("cancel"), this),
                             widgets::translated(QStringLiteral("delete"), this), body, widgets::Glyph::deleteOutline,
                             widgets::translated(QStringLiteral("delete_kundali_title"), this),
                             [remove = std::move(remove), self = QPointer<SavedKundaliList>(this)](bool confirmed) {
                               if (!confirmed) return;
                               routing::runGuarded([&remove, self] {
                                 // The list keeps its entries; the failure is
                                 // said over it.
                                 const std::exception_ptr failure = remove();
                                 if (failure && self) {
                                   widgets::CommonSnackBar::show(
                                       self, widgets::translated(QStringLiteral("delete_kundali_failed"), self)
                                                 .replace(QStringLiteral("{error}"), qs(errorText(failure))),
                                       true);
                                 }
                               });
                             });
}

}  // namespace tarvano::saved_kundalis
