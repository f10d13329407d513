/*
 * Lays out the birth chart screen and turns its forms into charts. The constructor builds the
 * widgets, listens to the chart kind and the ayanamsa mode, and applies both once; later changes
 * come back through applyKind and refreshAyanamsa. Pressing create commits pending input, then
 * validates fields, dates and cities, computes the charts, stores them in the providers and only
 * then navigates. The forms edit data objects that this page keeps, so resetting and creating work
 * on the data rather than on the widgets. Several widget pointers stay null depending on the
 * layout and the chart kind, and the code tests them before use.
 */
#include "ui/kundali/kundali_page.h"


#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "chart/chart_settings.h"
#include "chart/create_kundli_repo.h"
#include "common_widgets/keyboard_focus.h"
#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/styled_label.h"
#include "common_widgets/translate.h"
#include "extensions/build_context_ex.h"
#include "features/kundali_form/birth_form_rules.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/place_providers.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "time/clock.h"
#include "features/kundali_form/form_styles.h"
#include "features/kundali_form/kundali_form.h"
#include "ui/kundali/widgets/kundali_header.h"
#include "features/kundali_form/porphyry_notice.h"

namespace tarvano::kundali {

using styles::AppColors;
using styles::AppText;
namespace kf = kundali_form;

namespace {

// Caps a lone form on the desktop layout; applyKind lifts the cap when two forms share the row.
constexpr int kPersonalFormMaxWidth = 520;

// The length is passed explicitly because a string_view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QLabel* styledLabel(const QString& text, const styles::TextStyle& style, QWidget* parent) {
  return widgets::styledLabel(text, style, QString(), parent, false);
}

}  // namespace

// The order matters: build() must come first, since applyKind and refreshAyanamsa use first_,
// create_ and ayanamsa_ without null checks. Both are then called directly, so the initial state
// is right before any provider changes.
KundaliPage::KundaliPage(providers::ProviderContainer& container, KundaliPageHooks hooks, Layout layout,
                         QWidget* parent)
    : QWidget(parent),
      container_(container),
      hooks_(std::move(hooks)),
      layout_(layout),
      personalKundaliData_(container.read(kundaliPageFormsProvider)->personal),
      femaleKundaliData_(container.read(kundaliPageFormsProvider)
                             ->female.copyWith(widgets::translated(QStringLiteral("female_details"), this))) {
  setObjectName(layout_ == Layout::phone ? QStringLiteral("KundaliPageMobile") : QStringLiteral("KundaliPage"));
  build();
  widgets::focusFirstEmptyFieldWhenShown(this);
  container_.listen(kundaliTypeProvider, this, [this](const KundaliType&) { applyKind(); });
  container_.listen(ayanmassModeProvider, this, [this](const models::AyanmasModel&) { refreshAyanamsa(); });
  applyKind();
  refreshAyanamsa();
  if (layout_ == Layout::phone) {
    // After the first frame: the phone page loads the lists itself.
    QTimer::singleShot(0, this, [this] {
      // The timer is bound to the page, so nothing runs if the page is deleted before the event
      // loop turns. The cities are skipped when a load is already under way.
      container_.notifier(places::countryProvider).getAllCountryData();
      auto& cities = container_.notifier(places::cityDataProvider);
      if (!cities.isLoading()) cities.getAllCityCoordinateData();
    });
  }
}

KundaliPage::~KundaliPage() = default;

// Creates everything except the second form. On the phone layout header_, kindTitle_ and formsRow_
// stay null, on the desktop layout appBar_ does; other methods rely on this to tell the layouts
// apart.
void KundaliPage::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  const bool phone = layout_ == Layout::phone;

  if (phone) {
    appBar_ = new widgets::CommonAppBar(QString(), this);
    appBar_->setOnBack([this] {
      if (hooks_.go) hooks_.go(QStringLiteral("/services"));
    });
    auto* barRow = new QHBoxLayout(appBar_);
    barRow->setContentsMargins(0, 0, 8, 0);
    barRow->addStretch(1);
    auto* add = new FormIconButton(QStringLiteral("assets/icons/add.svg"), QStringLiteral("new_kundali"), appBar_);
    add->setObjectName(QStringLiteral("newKundaliAction"));
    connect(add, &QAbstractButton::clicked, this, [this] { resetKundaliForms(); });
    newKundali_ = add;
    barRow->addWidget(add);
    outer->addWidget(appBar_);
  }

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, so with the horizontal bar off the page scrolls only
  // vertically.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(phone ? 16 : 32, phone ? 12 : 20, phone ? 16 : 32, 24);
  column->setSpacing(18);

  if (!phone) {
    header_ = new KundaliHeader(container_, content);
    column->addWidget(header_);

    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    auto* button = new widgets::CommonButton(widgets::translated(QStringLiteral("new_kundali"), this),
                                             [this] { resetKundaliForms(); }, content);
    button->setObjectName(QStringLiteral("newKundaliButton"));
    newKundali_ = button;
    kindTitle_ = styledLabel(QString(), AppText::heading(this), content);
    row->addWidget(button);
    row->addWidget(kindTitle_);
    row->addStretch(1);
    column->addLayout(row);
  }

  // Parent of both forms. Its layout differs by page layout, and ensureFemaleForm adds the second
  // form to it later.
  formsBox_ = new QWidget(content);
  if (phone) {
    auto* stack = new QVBoxLayout(formsBox_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);
    first_ = new KundaliForm(container_, personalKundaliData_, KundaliForm::Layout::phone, formsBox_);
    stack->addWidget(first_);
  } else {
    formsRow_ = new QHBoxLayout(formsBox_);
    formsRow_->setContentsMargins(0, 0, 0, 0);
    first_ = new KundaliForm(container_, personalKundaliData_, KundaliForm::Layout::desktop, formsBox_);
    // The form has stretch 1 and takes the width first, up to its maximum; the two empty stretches
    // share what is left and keep it centred. In a row 1000 wide, a form capped at 520 leaves 240
    // on each side.
    formsRow_->addStretch(0);
    formsRow_->addWidget(first_, 1, Qt::AlignTop);
    formsRow_->addStretch(0);
  }
  first_->setObjectName(QStringLiteral("firstKundaliForm"));
  column->addWidget(formsBox_);

  create_ = new widgets::CommonButton(widgets::translated(QStringLiteral("create_kundali"), this),
                                      [this] { createKundali(); }, content);
  create_->setObjectName(QStringLiteral("createKundaliButton"));
  // An empty alignment lets the button fill the column on the phone; on the desktop it keeps its
  // own width, set in applyKind, and sits in the centre.
  column->addWidget(create_, 0, phone ? Qt::Alignment() : Qt::AlignHCenter);

  auto* ayanamsaBox = new QWidget(content);
  ayanamsaBox->setMinimumWidth(200);
  ayanamsaBox->setMaximumWidth(400);
  auto* ayanamsaColumn = new QVBoxLayout(ayanamsaBox);
  ayanamsaColumn->setContentsMargins(0, 0, 0, 0);
  ayanamsaColumn->setSpacing(6);
  ayanamsaColumn->addWidget(styledLabel(widgets::translated(QStringLiteral("ayanmas"), this), AppText::label(this), ayanamsaBox));
  ayanamsa_ = new QComboBox(ayanamsaBox);
  ayanamsa_->setObjectName(QStringLiteral("ayanamsaBox"));
  // A click leaves the keyboard focus where it was; Tab reaches it.
  ayanamsa_->setFocusPolicy(Qt::TabFocus);
  // The names of the Indian ayanamsas read in the screen's script; the
  // technical variants keep the ephemeris' names.
  for (const chart::AyanamsaEntry& entry : chart::ayanamsaTable) {
    // The sidereal mode travels as item data: the handler below sends it to the provider, and
    // refreshAyanamsa finds the row by it. The visible text is translated and must not serve as a
    // key.
    ayanamsa_->addItem(widgets::translated(qs(std::string(entry.name)), this), entry.siderealMode);
  }
  // The open menu is at most about 300 high.
  ayanamsa_->setMaxVisibleItems(10);
  ayanamsa_->setStyleSheet(comboBoxStyleSheet(8, QStringLiteral("8px 12px")));
  // activated fires for a user's choice only, not for setCurrentIndex, so refreshAyanamsa can move
  // the selection without writing back to the provider.
  connect(ayanamsa_, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    container_.notifier(ayanmassModeProvider).update(ayanamsa_->itemData(index).toInt());
  });
  ayanamsaColumn->addWidget(ayanamsa_);
  column->addWidget(ayanamsaBox, 0, phone ? Qt::Alignment() : Qt::AlignHCenter);

  if (phone) column->addSpacing(200);
  column->addStretch(1);
}

// The woman's form is made when match making first asks for it: a personal
// chart, the usual case, never pays for a form it hides.
void KundaliPage::ensureFemaleForm() {
  // applyKind comes here on each resize while match making is selected, so a second call must do
  // nothing.
  if (second_) return;
  const bool phone = layout_ == Layout::phone;
  second_ = new KundaliForm(container_, femaleKundaliData_, phone ? KundaliForm::Layout::phone : KundaliForm::Layout::desktop,
                            formsBox_);
  second_->setObjectName(QStringLiteral("femaleKundaliForm"));
  if (formsRow_) {
    // After the man's form, before the closing stretch.
    formsRow_->insertWidget(formsRow_->indexOf(first_) + 1, second_, 1, Qt::AlignTop);
  } else {
    formsBox_->layout()->addWidget(second_);
  }
  // Tab goes from the man's form into the woman's, then to the button.
  widgets::tabInOrder({first_, second_});
}

// The gap between the forms and the button width are shares of the available width, so they are
// worked out again at each new size.
void KundaliPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyKind();
}

// Brings titles, forms and widths in line with the selected kind. It runs at construction, on a
// change of kind and on each resize, so it must stay harmless when repeated.
void KundaliPage::applyKind() {
  const KundaliType type = container_.read(kundaliTypeProvider);
  const int width = BuildContextEx::width(this);
  if (kindTitle_) kindTitle_->setText(kundaliTypeTitle(type, this));
  if (appBar_) appBar_->setTitle(kundaliTypeTitle(type, this));
  if (type == KundaliType::matchMaking) {
    // The man's form is the first person's own data under another title.
    first_->setFormData(personalKundaliData_.copyWith(widgets::translated(QStringLiteral("male_details"), this)));
    ensureFemaleForm();
    second_->show();
    // Removes the cap a personal chart may have set, so that both forms can share the whole row.
    first_->setMaximumWidth(QWIDGETSIZE_MAX);
    // With a width of 1200 the gap becomes 60.
    if (formsRow_) formsRow_->setSpacing(int(std::lround(width * 0.05)));
  } else {
    first_->setFormData(personalKundaliData_);
    // Hidden rather than deleted, so the same form comes back when match making is chosen again.
    if (second_) second_->hide();
    if (layout_ == Layout::desktop) first_->setMaximumWidth(kPersonalFormMaxWidth);
  }
  if (layout_ == Layout::desktop) {
    // At a width of 1200 the button is 480 wide when Responsive reports a desktop, otherwise 720.
    const double share = Responsive::isDesktop(this) ? 0.4 : 0.6;
    create_->setButtonWidth(int(std::lround(width * share)));
  }
}

void KundaliPage::refreshAyanamsa() {
  const models::AyanmasModel& selected = container_.read(ayanmassModeProvider);
  // findData gives -1 when no entry has this mode, and setCurrentIndex(-1) then leaves the box
  // with no selection instead of a wrong name.
  const int index = ayanamsa_->findData(selected.siderealMode());
  ayanamsa_->setCurrentIndex(index);
}

// Works on the data, so the woman's entries are reset even while her form is hidden or not yet
// made.
void KundaliPage::resetKundaliForms() {
  KundaliFormDataExtension::reset(personalKundaliData_);
  KundaliFormDataExtension::reset(femaleKundaliData_);
}

void KundaliPage::showError(const QString& message) {
  widgets::showCustomDialog(this, QStringLiteral("ok"), message, {}, QStringLiteral("enter_valid_form_data"));
}

// Also false while a parent is hidden, for instance when the user has moved to another screen. The
// create methods then open no dialog and do not navigate.
bool KundaliPage::stillShown() const { return isVisible(); }

void KundaliPage::createKundali() {
  // A second press while a creation runs is ignored.
  if (creating_) return;
  creating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{creating_};

  // Set ahead of the checks, so it remains in place even when the input is then refused.
  container_.notifier(kundaliDetailsTypeProvider).setState(KundaliDetailsType::basic);
  // Input still inside its pause (or a corrected segment) is committed
  // first, so the chart is made of exactly what the segments show.
  first_->commitActiveInputs();
  if (container_.read(kundaliTypeProvider) == KundaliType::matchMaking) {
    // Makes sure second_ is not null before the next line uses it.
    ensureFemaleForm();
    second_->commitActiveInputs();
    createPair();
  } else {
    createPersonal();
  }
}

// The checks run in order and the first failure ends the attempt, before any birth data or chart
// is stored. Failed field validation returns without a dialog; a bad date or city opens one.
void KundaliPage::createPersonal() {
  const KundaliFormData& data = personalKundaliData_;
  if (!data.formKey->validate()) return;
  const kf::DateCheck check = KundaliFormDataExtension::validateDate(data, *container_.read(clockProvider));
  if (!check.ok) {
    showError(QString::fromStdString(check.message));
    return;
  }
  if (!KundaliFormDataExtension::ensureCityResolved(data, container_)) {
    showError(qs(kf::kSelectValidCity));
    return;
  }
  // Becomes null if the page is deleted during the work below, which lets the later checks notice
  // it.
  QPointer<KundaliPage> self(this);
  try {
    const models::KundaliDetailModelPtr model = KundaliFormDataExtension::createModel(data, container_);
    container_.read(createKundaliProvider)->updateKundaliDetailModel(model);
    const std::shared_ptr<chart::CreateKundliRepo> repo = container_.read(createKundliRepoProvider);
    // The birth chart first, then the present moment at the same place.
    const models::KundaliModelPtr birth = repo->getPersonalKundali();
    // Read between the two computations, because the flag describes the latest chart and the next
    // call would replace the birth chart's answer.
    const bool porphyry = repo->lastChartHasPorphyryHouses();
    const models::KundaliModelPtr now = repo->getPersonalKundali(true);
    // Both charts exist by now, so an exception from either computation leaves both holders as
    // they were.
    container_.notifier(personalKundaliProvider).setState(birth);
    container_.notifier(currentKundaliProvider).setState(now);
    // The charts stay stored even if the page is gone or hidden; only navigation and notice are
    // dropped. self is tested first, as stillShown() needs a living page.
    if (!self || !stillShown()) return;
    // Looked up before navigating, while the page still sits in its window.
    QWidget* shownIn = window();
    if (hooks_.push) hooks_.push(QStringLiteral("/kundali/reports"));
    if (hooks_.noteKundaliCreated) hooks_.noteKundaliCreated();
    if (porphyry) showPorphyryHousesNotice(shownIn);
  } catch (const std::exception& e) {
    if (self && stillShown()) showError(QString::fromStdString(kf::kundaliErrorMessage(e.what())));
  } catch (...) {
    // Anything not derived from std::exception carries no readable message, so a fixed text stands
    // in.
    if (self && stillShown()) showError(QString::fromStdString(kf::kundaliErrorMessage("unknown error")));
  }
}

void KundaliPage::createPair() {
  // Taken from the form because applyKind gave it the copy titled for the man; the date error
  // below puts that title in front of its message.
  const KundaliFormData male = first_->formData();
  const KundaliFormData& female = femaleKundaliData_;
  // Both forms show their field errors.
  const bool maleValid = male.formKey->validate();
  // Called separately, since joining the calls with && would skip the woman's form whenever the
  // man's fails.
  const bool femaleValid = female.formKey->validate();
  if (!maleValid || !femaleValid) return;
  // Both persons' dates and times are checked: a pair is never made of a
  // date or time other than the one on screen.
  const Clock& clock = *container_.read(clockProvider);
  // The man is checked first and the first bad date ends the attempt, so at most one dialog
  // appears.
  for (const KundaliFormData* data : {&male, &female}) {
    const kf::DateCheck check = KundaliFormDataExtension::validateDate(*data, clock);
    if (!check.ok) {
      showError(data->title + QStringLiteral(": ") + widgets::translated(QString::fromStdString(check.message), this));
      return;
    }
  }
  if (!KundaliFormDataExtension::ensureCityResolved(male, container_) ||
      !KundaliFormDataExtension::ensureCityResolved(female, container_)) {
    showError(qs(kf::kSelectValidCityBoth));
    return;
  }
  QPointer<KundaliPage> self(this);
  try {
    // Both birth data first, then both charts, then both holders: a failure
    // anywhere leaves the previous pair in place, never half a new one.
    const models::KundaliDetailModelPtr maleModel = KundaliFormDataExtension::createModel(male, container_);
    const models::KundaliDetailModelPtr femaleModel = KundaliFormDataExtension::createModel(female, container_);
    const std::shared_ptr<chart::CreateKundliRepo> repo = container_.read(createKundliRepoProvider);
    const std::shared_ptr<chart::CreateKundaliProvider> input = container_.read(createKundaliProvider);
    // getPersonalKundali takes no birth data, so the model set just before it decides whose chart
    // results. Each update must stay directly ahead of its own computation; setting both models
    // first would yield the woman's chart twice.
    input->updateKundaliDetailModel(maleModel);
    const models::KundaliModelPtr maleChart = repo->getPersonalKundali();
    bool porphyry = repo->lastChartHasPorphyryHouses();
    input->updateKundaliDetailModel(femaleModel);
    const models::KundaliModelPtr femaleChart = repo->getPersonalKundali();
    // Keeps the man's result, so one notice covers the pair if either chart has Porphyry houses.
    porphyry = porphyry || repo->lastChartHasPorphyryHouses();
    container_.notifier(personalKundaliProvider).setState(maleChart);
    container_.notifier(feMaleKundaliProvider).setState(femaleChart);
    if (!self || !stillShown()) return;
    QWidget* shownIn = window();
    // Unlike a personal chart, a pair does not call noteKundaliCreated.
    if (hooks_.push) hooks_.push(QStringLiteral("/kundali/kundali-details"));
    if (porphyry) showPorphyryHousesNotice(shownIn);
  } catch (const std::exception& e) {
    if (self && stillShown()) showError(QString::fromStdString(kf::kundaliErrorMessage(e.what())));
  } catch (...) {
    if (self && stillShown()) showError(QString::fromStdString(kf::kundaliErrorMessage("unknown error")));
  }
}

// Ownership follows Qt: the parent deletes the page, and without a parent the caller must.
QWidget* createKundaliPage(providers::ProviderContainer& container, KundaliPageHooks hooks, bool isMobile,
                           QWidget* parent) {
  return new KundaliPage(container, std::move(hooks), isMobile ? KundaliPage::Layout::phone : KundaliPage::Layout::desktop,
                         parent);
}

}  // namespace tarvano::kundali
