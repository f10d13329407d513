/*
 * Draws one tab's saved entries and carries out what its cards ask for. The holder's published
 * state is read by refresh, which copies the entries newest first into a shown vector and hands
 * the model a function that builds a card's texts by row. Row numbers coming back from the view,
 * the delegate or the keys index that same vector, so open and confirmDelete check the range and
 * take the entry out before doing anything else. Opening computes charts first and publishes them
 * afterwards, while deleting goes through the holder, whose next state redraws the list.
 */
#include "ui/saved_kundalis/saved_kundali_lists.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "chart/chart_settings.h"
#include "chart/create_kundli_repo.h"
#include "common_widgets/card_list_view.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/search_widget.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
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

// Rethrows the stored exception, the only way to reach its type and text. A null pointer throws
// nothing and falls through to the last line, as does anything not derived from std::exception, so
// a caller gets some text in each case.
std::string errorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

// What a failed list says: its own sentence when the box could not be read.
QString errorSentence(const std::exception_ptr& error, const QWidget* context) {
  // The type decides the sentence: SavedChartsUnreadable has a translation of its own without the
  // raw error text, while other errors, and a null pointer, fall out of the try block and have
  // their text put in place of {error}.
  try {
    if (error) std::rethrow_exception(error);
  } catch (const SavedChartsUnreadable&) {
    return widgets::translated(QStringLiteral("saved_kundalis_unreadable"), context);
  } catch (...) {
  }
  return widgets::translated(QStringLiteral("error_with_message"), context)
      .replace(QStringLiteral("{error}"), qs(errorText(error)));
}

}  // namespace

// The entry's details go into the shared input holder first, because getPersonalKundali takes no
// birth data as an argument. Both charts are computed before the first setState, so a throw here
// leaves the four chart holders below as they were.
bool openSavedKundali(providers::ProviderContainer& container, const models::PersonalKundaliHiveModel& entry) {
  container.read(kundali::createKundaliProvider)->updateKundaliDetailModel(entry.kundaliDetailModel);
  const std::shared_ptr<chart::CreateKundliRepo> repo = container.read(kundali::createKundliRepoProvider);
  const models::KundaliModelPtr birth = repo->getPersonalKundali();
  // Must be asked between the two computations: the answer concerns the repo's last chart, and
  // after the next line that would be the present-moment chart instead of the birth chart.
  const bool porphyry = repo->lastChartHasPorphyryHouses();
  const models::KundaliModelPtr now = repo->getPersonalKundali(true);
  container.notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
  container.notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType::basic);
  container.notifier(kundali::personalKundaliProvider).setState(birth);
  container.notifier(kundali::currentKundaliProvider).setState(now);
  return porphyry;
}

// Both charts pass through one input holder, so the steps must stay in turn: set the male details,
// compute, set the female details, compute. Afterwards the input holder still carries the female
// details. The male chart is published through personalKundaliProvider, the holder a single chart
// uses too, and the current-chart holder is not touched.
bool openSavedPair(providers::ProviderContainer& container, const models::MatchMakingKundaliHiveModel& pair) {
  // Checked before the input holder is changed, so a pair without female details throws with
  // nothing altered. The caller, open, turns the throw into its failure dialog.
  if (!pair.femaleKundaliDetails) throw std::invalid_argument("this pair has no female birth data");
  const std::shared_ptr<chart::CreateKundaliProvider> input = container.read(kundali::createKundaliProvider);
  const std::shared_ptr<chart::CreateKundliRepo> repo = container.read(kundali::createKundliRepoProvider);
  input->updateKundaliDetailModel(pair.maleKundaliDetails);
  const models::KundaliModelPtr male = repo->getPersonalKundali();
  // Kept now, since computing the female chart replaces the repo's last chart.
  bool porphyry = repo->lastChartHasPorphyryHouses();
  input->updateKundaliDetailModel(pair.femaleKundaliDetails);
  const models::KundaliModelPtr female = repo->getPersonalKundali();
  // One chart with Porphyry houses is enough: male true and female false still gives true, and the
  // notice is shown once for the pair.
  porphyry = porphyry || repo->lastChartHasPorphyryHouses();
  container.notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::matchMaking);
  container.notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType::basic);
  container.notifier(kundali::personalKundaliProvider).setState(male);
  container.notifier(kundali::feMaleKundaliProvider).setState(female);
  return porphyry;
}

// Builds the three alternatives that refresh switches between: progress bar, error label and data
// box. The container is kept by reference and must outlive the list. Only the provider of this
// list's kind is listened to, so the other tab's changes cause no redraw here.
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
  // Equal minimum and maximum make Qt show a busy indicator without a percentage, as no measure of
  // progress is at hand.
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedSize(120, 4);
  column->addWidget(progress_, 0, Qt::AlignHCenter);

  error_ = widgets::plainLabel(QString(), this);
  error_->setObjectName(QStringLiteral("savedKundalisError"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->setFont(styles::AppText::body(this).font());
  column->addWidget(error_);

  dataBox_ = new QWidget(this);
  auto* data = new QVBoxLayout(dataBox_);
  data->setContentsMargins(0, 0, 0, 0);
  data->setSpacing(0);
  // The callback may hold a bare this, because the field is a descendant of the list and is
  // destroyed along with it. The number is the field's width factor for the layout.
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
  view_ = new widgets::CardListView(dataBox_);
  view_->setObjectName(QStringLiteral("savedKundaliCards"));
  // The view is the parent of both model and delegate, so they are destroyed with it and need no
  // deletion here.
  model_ = new SavedKundaliListModel(view_);
  view_->setModel(model_);
  const SavedKundaliCardDelegate::Form form = !phone ? SavedKundaliCardDelegate::Form::wide
                                              : kind_ == Kind::personal ? SavedKundaliCardDelegate::Form::square
                                                                        : SavedKundaliCardDelegate::Form::pair;
  // The delegate reports only a row number. It counts in the order of the shown vector, which is
  // why refresh must replace the vector and the model's rows together.
  delegate_ = new SavedKundaliCardDelegate(
      form, view_, [this](int row) { open(static_cast<std::size_t>(row)); },
      [this](int row) { confirmDelete(static_cast<std::size_t>(row)); });
  view_->setItemDelegate(delegate_);
  // Personal charts on the phone: two square tiles a row.
  if (form == SavedKundaliCardDelegate::Form::square) {
    view_->setSquareColumns(2, 16);
  } else {
    // The card is sized for the lines of text refresh supplies: two for a single chart (date and
    // time of birth), three for a pair (male, female and creation time). Adding a line there means
    // changing the number here.
    view_->setCardSize(delegate_->cardSize(kind_ == Kind::personal ? 2 : 3), 16);
  }
  view_->setAccessibleName(widgets::translated(
      QString::fromLatin1(kind_ == Kind::personal ? "personal_kundalis" : "match_making_kundalis"), this));
  // Opened after the key is handled: the open flow may leave the page.
  connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    // The row is taken out at once because a QModelIndex should not be kept across a return to the
    // event loop. By the time the timer fires the list may have become shorter, and open checks
    // the row again. With this as its context, the timer does nothing once the list is destroyed.
    const auto row = static_cast<std::size_t>(index.row());
    QTimer::singleShot(0, this, [this, row] { open(row); });
  });
  connect(view_, &widgets::CardListView::deleteRequested, this,
          [this](const QModelIndex& index) { confirmDelete(static_cast<std::size_t>(index.row())); });
  data->addWidget(view_);
  column->addWidget(dataBox_);
  column->addStretch(1);

  if (kind_ == Kind::personal) {
    container_.listen(savedPersonalKundaliProvider, this,
                      [this](const providers::AsyncValue<PersonalKundalis>&) { scheduleRefresh(); });
  } else {
    container_.listen(savedMatchMakingKundaliProvider, this,
                      [this](const providers::AsyncValue<MatchMakingKundalis>&) { scheduleRefresh(); });
  }
  // Draws the state the holder has now; the listeners above serve later changes.
  refresh();
}

// Folds several changes in one turn of the event loop into one redraw. If the holder publishes
// loading and then data, the first call queues the timer, the second returns at the flag, and
// refresh sees only the data.
void SavedKundaliList::scheduleRefresh() {
  if (refreshQueued_) return;
  refreshQueued_ = true;
  QTimer::singleShot(0, this, [this] { refresh(); });
}

// Passes the text to the holder of this kind, which does the filtering; the result comes back
// through the listener. An exception stays inside runGuarded instead of passing through the Qt
// signal that led here.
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
  // Cleared before the state is read, so a change published from here on queues another redraw
  // instead of being lost.
  refreshQueued_ = false;
  const providers::AsyncValueBase* state = nullptr;
  std::size_t rows = 0;
  SavedKundaliListModel::TextsOf textsOf;
  if (kind_ == Kind::personal) {
    const auto& value = container_.read(savedPersonalKundaliProvider);
    state = &value;
    // While loading, on an error or without a value the shown entries are emptied too, so a late
    // click or key finds no row and an old entry can't be opened or deleted by mistake.
    shownPersonal_ = value.isLoading() || value.isError() || !value.hasValue() ? PersonalKundalis()
                                                                                 : newestFirst(value.value());
    rows = shownPersonal_.size();
    const QString dob = widgets::translated(QStringLiteral("dob"), this) + QStringLiteral(": ");
    const QString time = widgets::translated(QStringLiteral("time"), this) + QStringLiteral(": ");
    // Only the phone's tiles show the place, so only they are read with it.
    const bool withPlace = layout_ == Layout::phone;
    textsOf = [this, dob, time, withPlace](std::size_t row) -> SavedKundaliCardTexts {
      // The texts are built when a row is asked for, not for the whole list here. The vector is
      // replaced before setRows swaps this function, so a request for an old row may find a
      // shorter vector; it gets empty texts instead of reading past the end.
      if (row >= shownPersonal_.size()) return {};
      const PersonalCardTexts t = personalCardTexts(*shownPersonal_[row]);
      return {qs(t.title), {dob + qs(t.dob), time + widgets::clockText(t.time, this)}, withPlace ? qs(t.place) : QString()};
    };
  } else {
    const auto& value = container_.read(savedMatchMakingKundaliProvider);
    state = &value;
    shownPairs_ =
        value.isLoading() || value.isError() || !value.hasValue() ? MatchMakingKundalis() : newestFirst(value.value());
    rows = shownPairs_.size();
    const QString createdAt = widgets::translated(QStringLiteral("created_at"), this) + QStringLiteral(": ");
    textsOf = [this, createdAt](std::size_t row) -> SavedKundaliCardTexts {
      if (row >= shownPairs_.size()) return {};
      const PairCardTexts t = pairCardTexts(*shownPairs_[row]);
      return {qs(t.title), {widgets::clockText(t.male, this), widgets::clockText(t.female, this), createdAt + qs(t.createdAt)},
              QString()};
    };
  }

  progress_->setVisible(state->isLoading());
  error_->setVisible(state->isError());
  if (state->isError()) error_->setText(errorSentence(state->error(), this));
  // The search field lives in this box, so it is hidden along with the cards during loading and on
  // an error.
  dataBox_->setVisible(!state->isLoading() && !state->isError());
  // Nothing saved at all, not a search that matched nothing.
  const bool nothingSaved = kind_ == Kind::personal ? container_.notifier(savedPersonalKundaliProvider).kundalis().empty()
                                                    : container_.notifier(savedMatchMakingKundaliProvider).kundalis().empty();
  empty_->setVisible(nothingSaved);
  // The keyboard stays in the list when a deletion redraws it.
  const bool hadFocus = view_->hasFocus();
  // Read before setRows replaces the rows, because the old index may not survive that; -1 stands
  // for no current card.
  const int current = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
  model_->setRows(rows, std::move(textsOf), widgets::translated(QStringLiteral("saved_kundali_card_keys"), this));
  // With 10 entries saved and none matching the search, both the cards and the empty sentence are
  // hidden and the search field stands alone.
  view_->setVisible(rows > 0);
  if (hadFocus && current >= 0 && rows > 0) {
    // Keeps the same row number, or the last row if that one is gone. With five cards and row 4
    // deleted, four remain and min(4, 3) selects row 3; deleting row 1 selects the entry that
    // moved up into its place.
    view_->setCurrentIndex(model_->index(std::min(current, static_cast<int>(rows) - 1)));
  }
}

int SavedKundaliList::count() const { return model_->rowCount(); }

QRect SavedKundaliList::cardRect(int row) const { return view_->cardRect(model_->index(row)); }

QRect SavedKundaliList::deleteButtonRect(int row) const { return delegate_->deleteButtonRect(cardRect(row)); }

// Computes and publishes the charts, then navigates. An index out of range returns quietly, and a
// failure is reported and, if the list is still on screen, shown in a dialog without leaving the
// page.
void SavedKundaliList::open(std::size_t index) {
  // Tells whether the list still exists after calls that run other code. It has to be tested
  // before isVisible, which is itself a call on this object.
  QPointer<SavedKundaliList> self(this);
  bool porphyry = false;
  try {
    if (kind_ == Kind::personal) {
      if (index >= shownPersonal_.size()) return;
      // A copy of the pointer, not a reference into the vector: a refresh during the computation
      // would replace the vector's elements.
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
  // The charts are already published at this point; if the list has gone or is hidden, only the
  // navigation and the notice are dropped.
  if (!self || !isVisible()) return;
  // Fetched before go, since navigating may destroy this list. After go only locals are used, and
  // the notice needs a window that outlasts the page.
  QWidget* shownIn = window();
  if (hooks_.go) hooks_.go(QStringLiteral("/kundali/kundali-details"));
  if (porphyry) kundali::showPorphyryHousesNotice(shownIn);
}

// Prepares everything the answer will need while the row is still valid, then asks. The dialog's
// callback works on the captured entry, not on the row, so a search or redraw in the meantime
// can't turn the answer on another card.
void SavedKundaliList::confirmDelete(std::size_t index) {
  std::string name;
  std::function<std::exception_ptr()> remove;
  // The removal captures the container and the entry instead of this, so a confirmed deletion
  // still runs when the list has been destroyed. The container must therefore outlive the dialog.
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
                                 // deleteKundali hands back its failure as a value, null on
                                 // success. Success needs no action here; the message needs a
                                 // living list to stand over, hence the second test.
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
