/*
 * Builds the five phone onboarding pages, from welcome through name, birth details and analysis to
 * sign-in. The answers live in the shared onboarding provider: pages write them through its
 * notifier, and the birth and analysis pages listen to its state and redraw in sync. Up to
 * sign-in, a page first has its step or result recorded and only then calls the route hook, so a
 * failure keeps the user where they are. Recording may take the page down, so start, next and skip
 * test a QPointer before they touch the page again. The helpers at the top give the pages their
 * common labels, cards and scrolling frame.
 */
#include "ui/onboarding/onboarding_phone_pages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include "common_widgets/styled_label.h"
#include "common_widgets/birth_detail_fields.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/line_icons.h"
#include "common_widgets/places_auto_complete_widget.h"
#include "common_widgets/translate.h"
#include "common_widgets/shown_animation.h"
#include "core/state/provider_container.h"
#include "features/kundali/kundali_form_data.h"
#include "places/city_search.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/onboarding/onboarding_providers.h"
#include "providers/place_providers.h"
#include "styles/app_text.h"
#include "ui/onboarding/onboarding_components.h"

namespace tarvano::onboarding {

using styles::AppText;
using widgets::translated;
using P = OnboardingPalette;

namespace {

// The colour is taken by value, so the palette's own colour keeps its alpha.
QColor withAlpha(QColor c, double alpha) {
  c.setAlphaF(float(alpha));
  return c;
}

// The label has no parent until a layout takes it in. Word wrap is on by default here, so a caller
// that needs a single line has to turn it off again.
QLabel* styledLabel(const QString& text, const styles::TextStyle& style, const QColor& color, double spacing = 0,
                    bool italic = false, Qt::Alignment align = Qt::AlignCenter) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setAlignment(align);
  QFont font = style.font();
  font.setItalic(italic);
  // A spacing of 0 leaves the font as it is, and any other value takes effect only in the English
  // interface.
  if (spacing != 0 && widgets::isEnglishUi(nullptr)) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  label->setFont(font);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, color);
  label->setPalette(pal);
  return label;
}

// The red line under a field or above a retry button.
QLabel* errorLine(QWidget* context) {
  // The context supplies only the text style. The label starts hidden and so takes no room in its
  // layout until showErrorIn gives it a message.
  QLabel* label = styledLabel(QString(), AppText::bodySmall(context), QColor(0xBA, 0x1A, 0x1A));
  label->setObjectName(QStringLiteral("onboardingError"));
  label->hide();
  return label;
}

void showErrorIn(QLabel* label, const std::optional<QString>& message) {
  label->setText(message.value_or(QString()));
  // No message and an empty message both hide the line. The first test also keeps the second from
  // reading an optional that holds nothing.
  label->setVisible(message && !message->isEmpty());
}

// A transparent vertical scroll over the backdrop; the returned column is
// padded and holds the page's pieces.
QVBoxLayout* scrollingColumn(QWidget* body) {
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(body);
  scroll->setFrameShape(QFrame::NoFrame);
  // The inner widget grows with the viewport, which gives the stretches added by the pages room to
  // work. With the horizontal bar off, long texts have to wrap to the width.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll->viewport()->setAutoFillBackground(false);
  auto* inner = new QWidget;
  inner->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(24, 16, 24, 16);
  column->setSpacing(20);
  scroll->setWidget(inner);
  // setWidget switches the widget's background filling on, so it has to be switched off again
  // afterwards or the backdrop would be covered.
  inner->setAutoFillBackground(false);
  outer->addWidget(scroll);
  return column;
}

// The page fills itself with the scaffold around `body`.
OnboardingScaffold* frame(QWidget* page, QWidget* body, bool header, bool back, std::function<void()> onBack) {
  // The page becomes the scaffold's parent. The scaffold is returned so that a page can reach its
  // back button later; callers without that need ignore the result.
  auto* scaffold = new OnboardingScaffold(body, header, back, std::move(onBack), page);
  auto* fill = new QVBoxLayout(page);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scaffold);
  return scaffold;
}

void go(const OnboardingPhoneHooks& hooks, const char* location) {
  // Without a route hook the call does nothing, so the page simply stays.
  if (hooks.go) hooks.go(QString::fromLatin1(location));
}

// Records the step; a profile that could not be written is said on screen
// and the user stays where they are.
bool advance(providers::ProviderContainer& container, OnboardingStep step, QWidget* context) {
  try {
    container.notifier(onboardingProvider).advanceTo(step);
    // True means only that the step was recorded. The page may be gone by then, which is why
    // callers also test their own QPointer.
    return true;
  } catch (...) {
    // std::current_exception gives the caught failure only inside this handler, so the text has to
    // be made here.
    widgets::CommonSnackBar::show(context, failureText(std::current_exception()), true);
    return false;
  }
}

struct FeatureCard {
  OnboardingIcon icon;
  const char* titleKey;
  const char* bodyKey;
};

// The welcome page makes one card for each row, so a further feature needs no change to the layout
// code.
constexpr FeatureCard kFeatures[] = {
    {OnboardingIcon::bolt, "onb_feature1_title", "onb_feature1_body"},
    {OnboardingIcon::people, "onb_feature2_title", "onb_feature2_body"},
    {OnboardingIcon::timeline, "onb_feature3_title", "onb_feature3_body"},
};

// Draws whatever function it is given, so the onboarding icons and the line icons share one
// widget. The function is called without a test and must not be empty.
class IconMark : public QWidget {
 public:
  using Paint = std::function<void(QPainter&, const QRectF&, const QColor&)>;
  IconMark(Paint paint, int size, QColor color, QWidget* parent = nullptr)
      : QWidget(parent), paint_(std::move(paint)), color_(color) {
    setFixedSize(size, size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint_(p, QRectF(rect()), color_);
  }

 private:
  Paint paint_;
  QColor color_;
};

IconMark* onboardingMark(OnboardingIcon icon, int size, QColor color) {
  // The icon is captured by value because the function runs at each repaint, long after this call
  // has returned.
  return new IconMark([icon](QPainter& p, const QRectF& r, const QColor& c) { paintOnboardingIcon(p, icon, r, c); },
                      size, color);
}

// The context is used for translation and text styles only; the inner widget is handed to the
// returned card.
QWidget* featureCard(const FeatureCard& feature, QWidget* context) {
  auto* inner = new QWidget;
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  row->addWidget(onboardingMark(feature.icon, 24, P::ink()), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  QLabel* title = styledLabel(translated(QString::fromLatin1(feature.titleKey), context), AppText::subheading(context),
                              P::ink(), 0, false, Qt::AlignLeft);
  title->setObjectName(QStringLiteral("featureTitle"));
  texts->addWidget(title);
  texts->addWidget(styledLabel(translated(QString::fromLatin1(feature.bodyKey), context), AppText::bodySmall(context),
                               P::caption(), 0, false, Qt::AlignLeft));
  // The texts take all the width the icon leaves, so the body wraps inside the card.
  row->addLayout(texts, 1);
  return new OnboardingGlassCard(inner, 16);
}

// A field's label: a small ink icon and the text.
QWidget* fieldLabel(IconMark::Paint icon, const QString& text, QWidget* context) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  // The mark is made without a parent and gets one when the row takes it in.
  row->addWidget(new IconMark(std::move(icon), 16, P::ink()));
  row->addWidget(styledLabel(text, AppText::labelSmall(context), P::ink(), 0.5, false, Qt::AlignLeft), 1);
  return box;
}

widgets::PillField::Colors pillColors() {
  // The values are matched by position, so their order must follow the members of
  // PillField::Colors. A swap would still compile, as they are all colours.
  return {P::fieldFill(), P::fieldBorder(), P::ink(), P::fieldText(), P::muted(), P::ink()};
}

// The slowly turning picture of the analysis page.
class CosmicAnalysisVisual : public QWidget {
 public:
  explicit CosmicAnalysisVisual(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedSize(200, 200);
    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0.0);
    // One run from 0 to 1 is one full turn. The jump back to 0 at each loop is not visible,
    // because 360 degrees looks the same as 0.
    spin_->setEndValue(1.0);
    spin_->setDuration(12000);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant&) { update(); });
    widgets::runWhileShown(spin_, this);
    spin_->start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double turn = spin_->currentValue().toDouble();
    const QPointF c = QRectF(rect()).center();
    // At the fixed width of 200 the outer radius is 100 - 6 = 94. The dot of radius 4 that runs on
    // this ring reaches 98 and so stays inside the widget.
    const double outer = width() / 2.0 - 6;
    const double inner = outer * 0.72;
    p.setPen(QPen(withAlpha(P::ink(), 0.25), 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The opposite signs turn the two rings against each other, and the dashes are what makes the
    // turning visible. Saving and restoring keeps one ring's rotation out of the next and out of
    // the drawing below.
    for (const auto& [radius, sign] : {std::pair{outer, 1.0}, std::pair{inner, -1.0}}) {
      p.save();
      p.translate(c);
      p.rotate(sign * turn * 360.0);
      p.drawEllipse(QPointF(0, 0), radius, radius);
      p.restore();
    }
    // The gradient reaches alpha 0 at the same radius as the ellipse filled with it, so the glow
    // has no hard edge.
    QRadialGradient glow(c, inner * 0.8);
    glow.setColorAt(0, withAlpha(P::gold(), 0.95));
    glow.setColorAt(1, withAlpha(P::gold(), 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, inner * 0.8, inner * 0.8);
    paintOnboardingIcon(p, OnboardingIcon::sparkles, QRectF(c.x() - 24, c.y() - 24, 48, 48), P::accentRed());
    // The dot keeps pace with the outer ring. At turn 0.25 the angle is a quarter circle, which
    // puts the dot at the bottom, since y grows downwards; it therefore runs clockwise like the
    // ring.
    const double a = turn * 2 * M_PI;
    p.setBrush(P::ink());
    p.drawEllipse(QPointF(c.x() + outer * std::cos(a), c.y() + outer * std::sin(a)), 4, 4);
  }

 private:
  QVariantAnimation* spin_;
};

// "Skip" in white at the top right of the sign-in step.
class SkipButton : public QAbstractButton {
 public:
  explicit SkipButton(QWidget* parent) : QAbstractButton(parent) {
    setText(translated(QStringLiteral("Skip"), parent));
    setObjectName(QStringLiteral("onboardingSkip"));
    setCursor(Qt::PointingHandCursor);
    setFont(AppText::subheading(this).font());
  }
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    // This adds 12 pixels on the left and right and 8 above and below the text. The sign-in page
    // relies on this size when it calls adjustSize.
    return {fm.horizontalAdvance(text()) + 24, fm.height() + 16};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The paler white shows once finish has disabled the button.
    p.setPen(isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 110));
    p.drawText(rect(), Qt::AlignCenter, text());
  }
};

}  // namespace

// --- welcome

OnboardingWelcomePage::OnboardingWelcomePage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks,
                                             QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("OnboardingWelcomePage"));
  auto* body = new QWidget;
  // The body is made without a parent; frame hands it to the scaffold at the end, after the column
  // is filled.
  QVBoxLayout* column = scrollingColumn(body);
  column->addSpacing(16);
  column->addWidget(new OnboardingHeadline(translated(QStringLiteral("onb_welcome_headline"), this), 32, false));
  column->addWidget(new OnboardingCaption(translated(QStringLiteral("onb_welcome_caption"), this)));
  for (const FeatureCard& feature : kFeatures) column->addWidget(featureCard(feature, this));
  start_ = new OnboardingPrimaryButton(translated(QStringLiteral("onb_welcome_cta"), this), [this] { start(); },
                                       OnboardingIcon::arrowForward, true);
  start_->setObjectName(QStringLiteral("onboardingStart"));
  column->addWidget(start_);
  column->addWidget(
      styledLabel(translated(QStringLiteral("onb_welcome_footnote"), this), AppText::footnoteStrong(this), P::muted(), 1.5));
  column->addStretch(1);
  frame(this, body, false, false, {});
}

void OnboardingWelcomePage::start() {
  QPointer<OnboardingWelcomePage> self(this);
  // The name step is recorded before its route opens. The pointer is tested after advance because
  // hooks_ is a member and can be read only while the page exists.
  if (!advance(container_, OnboardingStep::name, this) || !self) return;
  go(hooks_, "/onboarding/name");
}

// --- name

QString OnboardingNamePage::capitalizeWords(const QString& text) {
  // Only white space starts a new word, and later letters stay as typed: "mary-jane  mcDonald"
  // becomes "Mary-jane  McDonald". Each character is replaced by exactly one, so the length and
  // the cursor positions stay valid.
  QString out = text;
  bool wordStart = true;
  for (QChar& c : out) {
    if (c.isSpace()) {
      wordStart = true;
    } else {
      if (wordStart) c = c.toUpper();
      wordStart = false;
    }
  }
  return out;
}

OnboardingNamePage::OnboardingNamePage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks,
                                       QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("OnboardingNamePage"));
  auto* body = new QWidget;
  QVBoxLayout* column = scrollingColumn(body);
  column->addWidget(new OnboardingStepDots(3, 0));
  column->addWidget(new OnboardingHeadline(translated(QStringLiteral("onb_name_headline"), this), 34, true));
  auto* rule = new QWidget;
  // A plain widget with a filled background serves as the thin line under the headline.
  rule->setFixedSize(56, 2);
  rule->setAutoFillBackground(true);
  QPalette rulePalette = rule->palette();
  rulePalette.setColor(QPalette::Window, withAlpha(P::ink(), 0.2));
  rule->setPalette(rulePalette);
  column->addWidget(rule, 0, Qt::AlignHCenter);

  auto* inner = new QWidget;
  auto* form = new QVBoxLayout(inner);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(12);
  form->addWidget(styledLabel(translated(QStringLiteral("onb_name_label"), this), AppText::labelSmall(this), P::caption(),
                              0.5, false, Qt::AlignLeft));
  // The field starts with the stored name, so a user coming back from the birth page finds it
  // again.
  name_ = new QLineEdit(container_.read(onboardingProvider).name, inner);
  name_->setObjectName(QStringLiteral("onboardingNameField"));
  name_->setFrame(false);
  name_->setMinimumHeight(48);
  name_->setFont(AppText::custom(this, 24, P::ink(), false, 700).font());
  name_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: none;"
                                      " border-bottom: 1px solid %2; }")
                           .arg(P::ink().name(), P::fieldBorder().name()));
  // textEdited reports only the user's typing. The setText call inside emits no textEdited, so the
  // handler does not call itself.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString capitalized = capitalizeWords(text);
    if (capitalized != text) {
      // setText would leave the cursor at the end, so a letter typed in the middle of the name
      // would throw the user out of place. The old position still fits because the length has not
      // changed.
      const int cursor = name_->cursorPosition();
      name_->setText(capitalized);
      name_->setCursorPosition(cursor);
    }
    // Blanks alone do not clear the message, as next would refuse them again.
    if (!text.trimmed().isEmpty()) showError(QString());
  });
  connect(name_, &QLineEdit::returnPressed, this, [this] { next(); });
  form->addWidget(name_);
  error_ = errorLine(this);
  // errorLine centres its text; here it lines up with the field above it.
  error_->setAlignment(Qt::AlignLeft);
  form->addWidget(error_);
  continue_ = new OnboardingPrimaryButton(translated(QStringLiteral("onb_continue"), this), [this] { next(); },
                                          OnboardingIcon::arrowForward, false);
  continue_->setObjectName(QStringLiteral("onboardingContinue"));
  form->addWidget(continue_, 0, Qt::AlignHCenter);
  column->addWidget(new OnboardingGlassCard(inner, 24));
  column->addWidget(new OnboardingCaption(translated(QStringLiteral("onb_name_caption"), this)));
  column->addStretch(1);
  // The back handler keeps its own copy of the hooks and needs nothing from the page.
  OnboardingPhoneHooks back = hooks_;
  scaffold_ = frame(this, body, true, true, [back] { go(back, "/onboarding/welcome"); });
}

QAbstractButton* OnboardingNamePage::backButton() const {
  // The cast holds because scaffold_ is set from frame, which creates an OnboardingScaffold.
  return static_cast<OnboardingScaffold*>(scaffold_)->backButton();
}

void OnboardingNamePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The field takes the focus each time the page is shown, not just the first time.
  name_->setFocus();
}

void OnboardingNamePage::showError(const QString& message) {
  // An empty message stands for no error, so callers clear the line by passing QString().
  showErrorIn(error_, message.isEmpty() ? std::nullopt : std::optional<QString>(message));
}

void OnboardingNamePage::next() {
  // Blanks at the ends are left out of the stored name, and a name of blanks alone counts as
  // empty.
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    // What was typed (blanks included) stays in the field.
    showError(translated(QStringLiteral("onb_name_required"), this));
    name_->setFocus();
    return;
  }
  showError(QString());
  // The name goes into the state before the step is recorded, so the step never moves on without
  // it.
  container_.notifier(onboardingProvider).setName(name);
  QPointer<OnboardingNamePage> self(this);
  if (!advance(container_, OnboardingStep::birth, this) || !self) return;
  go(hooks_, "/onboarding/birth");
}

// --- birth

OnboardingBirthPage::OnboardingBirthPage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks,
                                         QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)),
      cityText_(std::make_shared<kundali::TextController>()) {
  setObjectName(QStringLiteral("OnboardingBirthPage"));
  // The page and the place field share this controller, so a city name set here shows in the
  // field. A city chosen earlier is filled in again when the page is rebuilt.
  if (const auto& city = container_.read(onboardingProvider).city) cityText_->setText(QString::fromStdString(city->name));
  auto* body = new QWidget;
  QVBoxLayout* column = scrollingColumn(body);
  column->addWidget(new OnboardingStepDots(3, 1));
  column->addWidget(styledLabel(translated(QStringLiteral("onb_birth_pretitle"), this), AppText::footnoteStrong(this),
                                QColor(0xB7, 0x11, 0x32), 3));
  column->addWidget(new OnboardingHeadline(translated(QStringLiteral("onb_birth_headline"), this), 34, false));
  column->addWidget(new OnboardingCaption(translated(QStringLiteral("onb_birth_caption"), this)));

  auto* inner = new QWidget;
  auto* form = new QVBoxLayout(inner);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(10);
  form->addWidget(fieldLabel(&widgets::lineIcons::calendar, translated(QStringLiteral("onb_dob_label"), this), this));
  date_ = new widgets::PillField(false, pillColors(), inner);
  date_->setObjectName(QStringLiteral("onboardingDateField"));
  // A click only opens the picker; the chosen value comes back through the provider and sync.
  connect(date_, &QAbstractButton::clicked, this, [this] { pickDate(); });
  form->addWidget(date_);
  form->addSpacing(6);
  form->addWidget(fieldLabel(&widgets::lineIcons::clock, translated(QStringLiteral("onb_tob_label"), this), this));
  time_ = new widgets::PillField(true, pillColors(), inner);
  time_->setObjectName(QStringLiteral("onboardingTimeField"));
  connect(time_, &QAbstractButton::clicked, this, [this] { pickTime(); });
  form->addWidget(time_);

  auto* hint = new QHBoxLayout;
  hint->setSpacing(6);
  hint->addWidget(new IconMark(&widgets::lineIcons::info, 14, QColor(0xDC, 0x8C, 0x24)), 0, Qt::AlignTop);
  hint->addWidget(styledLabel(translated(QStringLiteral("onb_birth_accuracy_hint"), this), AppText::footnote(this),
                              P::caption(), 0, true, Qt::AlignLeft),
                  1);
  form->addLayout(hint);
  form->addSpacing(6);

  form->addWidget(fieldLabel(&widgets::lineIcons::pin, translated(QStringLiteral("onb_pob_label"), this), this));
  auto* placeRow = new QHBoxLayout;
  placeRow->setSpacing(8);
  auto* pickerBox = new QWidget;
  pickerBox->setObjectName(QStringLiteral("onboardingCityPicker"));
  pickerBox->setAttribute(Qt::WA_StyledBackground);
  // The selector names the box, so its fill and border do not spread to the widgets inside it.
  pickerBox->setStyleSheet(QStringLiteral("#onboardingCityPicker { background: %1; border: 1px solid %2;"
                                          " border-radius: 16px; }")
                               .arg(P::fieldFill().name(), P::fieldBorder().name()));
  auto* pickerLayout = new QVBoxLayout(pickerBox);
  pickerLayout->setContentsMargins(8, 2, 8, 2);
  widgets::PlacesAutoCompleteWidget::Options options;
  // The list may still be missing or empty at this point; the listener further down passes it on
  // when it arrives.
  options.cities = container_.read(places::cityDataProvider);
  options.hintText = translated(QStringLiteral("onb_search_city_placeholder"), this);
  options.controller = cityText_;
  options.widthFactor = std::numeric_limits<double>::infinity();
  options.borderless = true;
  options.showLocationIcon = false;
  // The card stays light in the dark theme: so does its text.
  options.textColor = P::ink();
  options.hintColor = P::muted();
  options.showSuffixIcon = true;
  options.suffixIconPath = QStringLiteral("assets/icons/location_on.svg");
  // The callbacks are set up before place_ is created, hence the null test in each of them.
  options.onSelected = [this](const models::CityData& city) {
    chooseCity(city);
    if (place_) place_->clearFocus();
  };
  options.onEditingComplete = [this] {
    if (place_) place_->clearFocus();
  };
  place_ = new widgets::PlacesAutoCompleteWidget(container_, options, pickerBox);
  place_->setObjectName(QStringLiteral("onboardingPlaceField"));
  pickerLayout->addWidget(place_);
  placeRow->addWidget(pickerBox, 1);
  addPlace_ = new widgets::RoundAddButton(P::ink(), inner);
  connect(addPlace_, &QAbstractButton::clicked, this, [this] {
    // The focus is dropped before the hook is looked at, so this happens even where no hook is
    // set.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    if (!hooks_.addCustomPlace) return;
    // The place may be returned long after the click, so the callback holds a QPointer and does
    // nothing if the page has gone.
    QPointer<OnboardingBirthPage> self(this);
    hooks_.addCustomPlace(this, container_, [self](const models::CityData& place) {
      // A custom place takes the same way as one picked from the list, so state and text change
      // together.
      if (self) self->chooseCity(place);
    });
  });
  placeRow->addWidget(addPlace_, 0, Qt::AlignVCenter);
  form->addLayout(placeRow);
  form->addWidget(styledLabel(translated(QStringLiteral("onb_city_help"), this), AppText::footnote(this), P::muted(), 0,
                              true, Qt::AlignLeft));
  error_ = errorLine(this);
  form->addWidget(error_);
  next_ = new OnboardingPrimaryButton(translated(QStringLiteral("onb_birth_cta"), this), [this] { next(); },
                                      OnboardingIcon::sparkles, true);
  next_->setObjectName(QStringLiteral("onboardingBirthNext"));
  form->addWidget(next_);
  skip_ = new OnboardingTextButton(translated(QStringLiteral("onb_skip_for_now"), this), [this] { skip(); });
  skip_->setObjectName(QStringLiteral("onboardingBirthSkip"));
  form->addWidget(skip_, 0, Qt::AlignHCenter);
  column->addWidget(new OnboardingGlassCard(inner, 20));
  column->addStretch(1);

  OnboardingPhoneHooks back = hooks_;
  frame(this, body, true, true, [back] { go(back, "/onboarding/name"); });

  // The pickers and chooseCity write only to the notifier, and the date, time and error lines
  // learn of it through this listener.
  container_.listen(onboardingProvider, this, [this](const OnboardingState&) { sync(); });
  container_.listen(places::cityDataProvider, this, [this](const repos::CityList& cities) { place_->setCities(cities); });
  // Fills the fields from the values already stored, which matters when the user comes back to
  // this page.
  sync();
  QPointer<OnboardingBirthPage> self(this);
  // Loading the cities waits until the event loop runs again, when the constructor has finished.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    const repos::CityList& cities = self->container_.read(places::cityDataProvider);
    // The list is loaded only when it is missing or empty; a list that is already there is used as
    // it is.
    if (!cities || cities->empty()) self->container_.notifier(places::cityDataProvider).getAllCityCoordinateData();
  });
}

QString OnboardingBirthPage::cityText() const { return cityText_->text(); }
// This changes the text and stores no city. next looks the text up later if no city has been
// chosen.
void OnboardingBirthPage::setCityText(const QString& text) { cityText_->setText(text); }

void OnboardingBirthPage::sync() {
  const OnboardingState& state = container_.read(onboardingProvider);
  const QLocale locale = this->locale();
  // With an English locale 7 March 1990 reads "7 Mar 1990". Without a date the value is empty and
  // the translated prompt is passed beside it.
  date_->showValue(state.dob ? locale.toString(QDate(state.dob->year, state.dob->month, state.dob->day),
                                               QStringLiteral("d MMM yyyy"))
                             : QString(),
                   translated(QStringLiteral("onb_select_date"), this));
  time_->showValue(
      state.tob ? locale.toString(QTime(state.tob->hour, state.tob->minute), QLocale::ShortFormat) : QString(),
      translated(QStringLiteral("onb_select_time"), this));
  // An error cleared in the state hides the line here as well.
  showErrorIn(error_, state.error);
}

void OnboardingBirthPage::chooseCity(const models::CityData& city) {
  // The city in the state is what next goes by; the text set after it is only what the user sees.
  container_.notifier(onboardingProvider).setCity(city);
  cityText_->setText(QString::fromStdString(city.name));
  // Only a focus inside this page is cleared, so a dialog or another page keeps its own.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
}

void OnboardingBirthPage::pickDate() {
  const OnboardingState& state = container_.read(onboardingProvider);
  QPointer<OnboardingBirthPage> self(this);
  // The picker opens on the stored date, or gets none if the user has not chosen yet. Its answer
  // may come after the page is gone, so the callback tests the pointer first.
  widgets::pickBirthDate(
      this, state.dob ? std::optional<QDate>(QDate(state.dob->year, state.dob->month, state.dob->day)) : std::nullopt,
      [self](const QDate& d) {
        if (self) self->container_.notifier(onboardingProvider).setDob(LocalDate{d.year(), d.month(), d.day()});
      },
      QStringLiteral("onboardingDatePicker"));
}

void OnboardingBirthPage::pickTime() {
  const OnboardingState& state = container_.read(onboardingProvider);
  QPointer<OnboardingBirthPage> self(this);
  widgets::pickBirthTime(
      this, state.tob ? std::optional<QTime>(QTime(state.tob->hour, state.tob->minute)) : std::nullopt,
      [self](const QTime& t) {
        // Only the hour and the minute are kept. The new value reaches the field through the
        // listener, as the date does.
        if (self) self->container_.notifier(onboardingProvider).setTob(TimeOfDay{t.hour(), t.minute()});
      },
      QStringLiteral("onboardingTimePicker"));
}

void OnboardingBirthPage::next() {
  // A typed place counts only while no city is chosen; a chosen one stays
  // even when the text was edited afterwards.
  if (!container_.read(onboardingProvider).city) {
    // For example, " Pune " is trimmed to "Pune" and looked up. If only blanks were typed no
    // lookup is made, and the missing city is caught by the check further down.
    const QString typed = cityText_->text().trimmed();
    if (!typed.isEmpty()) {
      const repos::CityList& cities = container_.read(places::cityDataProvider);
      const std::optional<models::CityData> match =
          cities ? places::bestCityMatch(*cities, typed.toStdString()) : std::nullopt;
      // This also covers a city list that has not been loaded, since the match is then empty too.
      if (!match) {
        widgets::CommonSnackBar::show(this, translated(QStringLiteral("onb_city_not_found"), this), true);
        return;
      }
      // The match is stored like a picked city, and the field now shows its full name in place of
      // what was typed.
      chooseCity(*match);
    }
  }
  // The state is read only now so that it includes a city matched just above.
  const OnboardingState& state = container_.read(onboardingProvider);
  // All three values are needed to go on, and one message covers whichever is missing. A user
  // without them can take the skip button.
  if (!state.dob || !state.tob || !state.city) {
    widgets::CommonSnackBar::show(this, translated(QStringLiteral("onb_birth_validation"), this), true);
    return;
  }
  QPointer<OnboardingBirthPage> self(this);
  // The analysis step is recorded first; if that fails, advance shows the message and the page
  // stays open.
  if (!advance(container_, OnboardingStep::analysis, this) || !self) return;
  go(hooks_, "/onboarding/analysis");
}

void OnboardingBirthPage::skip() {
  QPointer<OnboardingBirthPage> self(this);
  widgets::showConfirmDialog(
      this, translated(QStringLiteral("Cancel"), this), translated(QStringLiteral("onb_skip_anyway"), this),
      translated(QStringLiteral("onb_skip_message"), this), widgets::Glyph::error,
      translated(QStringLiteral("onb_skip_title"), this), [self](bool yes) {
        // The answer comes later, when the page may already be gone. The pointer is tested a
        // second time below because storing the skip can remove the page as well.
        if (!yes || !self) return;
        // A failure stays in the flow's state, which this page shows.
        if (!self->container_.notifier(onboardingProvider).skipBirthDetails() || !self) return;
        // Skipping goes straight to sign-in and passes over the analysis page, which has no birth
        // details to work on.
        go(self->hooks_, "/onboarding/login");
      });
}

// --- analysis

OnboardingAnalysisPage::OnboardingAnalysisPage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks,
                                               QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("OnboardingAnalysisPage"));
  auto* body = new QWidget;
  QVBoxLayout* column = scrollingColumn(body);
  column->addStretch(1);
  column->addWidget(new CosmicAnalysisVisual, 0, Qt::AlignHCenter);

  auto* pill = new QWidget;
  pill->setObjectName(QStringLiteral("analysisPill"));
  pill->setAttribute(Qt::WA_StyledBackground);
  pill->setStyleSheet(QStringLiteral("#analysisPill { background: %1; border: 1px solid %2; border-radius: 14px; }")
                          .arg(withAlpha(P::background(), 0.85).name(QColor::HexArgb),
                               withAlpha(P::ink(), 0.15).name(QColor::HexArgb)));
  auto* pillRow = new QHBoxLayout(pill);
  pillRow->setContentsMargins(12, 6, 14, 6);
  pillRow->setSpacing(8);
  pillRow->addWidget(new IconMark(
      [](QPainter& p, const QRectF& r, const QColor& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(r.center(), 3, 3);
      },
      8, P::accentRed()));
  QLabel* pillText = styledLabel(translated(QStringLiteral("onb_analysis_pill"), this), AppText::footnoteStrong(this),
                                 P::accentRed(), 2);
  // The pill should hug its text on one line, so the wrapping set by styledLabel is turned off.
  pillText->setWordWrap(false);
  pillRow->addWidget(pillText);
  column->addWidget(pill, 0, Qt::AlignHCenter);

  phaseText_ = styledLabel(QString(), AppText::custom(this, 22, P::ink(), false, 700), P::ink());
  phaseText_->setObjectName(QStringLiteral("analysisPhase"));
  column->addWidget(phaseText_);
  column->addWidget(new OnboardingCaption(translated(QStringLiteral("onb_analysis_caption"), this)));
  error_ = errorLine(this);
  column->addWidget(error_);
  // The button calls the same run as the automatic start, and sync shows it only after a failure.
  retry_ = new OnboardingPrimaryButton(translated(QStringLiteral("onb_try_again"), this), [this] { run(); },
                                       OnboardingIcon::refresh, false);
  retry_->setObjectName(QStringLiteral("analysisRetry"));
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  // Unlike the name and birth pages, this one asks for no back button.
  frame(this, body, true, false, {});

  tick_ = new QTimer(this);
  tick_->setInterval(kPhaseMs);
  connect(tick_, &QTimer::timeout, this, [this] {
    // The phases run in a circle, so after the last one the first returns for as long as the work
    // takes. The timer is started in run, not here.
    phase_ = (phase_ + 1) % kPhaseCount;
    sync();
  });
  container_.listen(onboardingProvider, this, [this](const OnboardingState&) { sync(); });
  sync();
  QPointer<OnboardingAnalysisPage> self(this);
  // The work starts by itself once the event loop runs again, and not if the page has been
  // destroyed before that.
  QTimer::singleShot(0, this, [self] {
    if (self) self->run();
  });
}

void OnboardingAnalysisPage::sync() {
  // phase_ counts from 0 and the text keys from 1, so phase 0 shows onb_phase1.
  phaseText_->setText(translated(QStringLiteral("onb_phase%1").arg(phase_ + 1), this));
  const std::optional<QString>& error = container_.read(onboardingProvider).error;
  // The failure and the retry show only once the work has stopped.
  const bool failed = !running_ && error && !error->isEmpty();
  // While the work runs an error left from an earlier try stays hidden, even though the state may
  // still hold it.
  showErrorIn(error_, failed ? error : std::nullopt);
  retry_->setVisible(failed);
}

void OnboardingAnalysisPage::run() {
  // A second call while the work is running does nothing, so the calculation is not started twice.
  if (running_) return;
  // The flag is set before sync, which then hides the old error and the retry button at once.
  running_ = true;
  sync();
  tick_->start();
  // The chart is computed on a worker while the phases tick on.
  container_.notifier(onboardingProvider).finishOnboarding(this, [this](bool done) {
    tick_->stop();
    // The flag must fall before the sync at the end. A state change reported while it was still
    // set kept the error hidden, so this last sync is what brings up the message and the retry
    // button.
    running_ = false;
    if (done) {
      go(hooks_, "/onboarding/login");
      return;
    }
    sync();
  });
}

// --- sign-in

OnboardingLoginPage::OnboardingLoginPage(providers::ProviderContainer& container, OnboardingPhoneHooks hooks,
                                         QWidget* parent)
    : QWidget(parent), container_(container), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("OnboardingLoginPage"));
  // Without a hook an empty widget takes the place, so the rest of the page needs no null test. A
  // hook that is set must return a widget, as the result is used at once.
  signIn_ = hooks_.signInScreen ? hooks_.signInScreen() : new QWidget;
  // Setting the parent makes the page the owner of the sign-in widget and puts it inside the page.
  signIn_->setParent(this);
  skip_ = new SkipButton(this);
  connect(skip_, &QAbstractButton::clicked, this, [this] { finish(); });
  container_.listen(accounts::isLoggedInProvider, this, [this](const bool& signedIn) {
    // A sign-in that happens while this page is hidden does not move the user on.
    if (signedIn && isVisible()) finish();
  });
  QPointer<OnboardingLoginPage> self(this);
  QTimer::singleShot(0, this, [self] {
    // This covers a user who is already signed in when the page opens. It waits for the event loop
    // so that the page is not left from within its own constructor.
    if (self && self->container_.read(accounts::isLoggedInProvider)) self->finish();
  });
}

void OnboardingLoginPage::resizeEvent(QResizeEvent*) {
  // The page has no layout, because the skip button lies over the sign-in screen; both are placed
  // by hand at each resize.
  signIn_->setGeometry(rect());
  skip_->adjustSize();
  // The button ends 8 pixels before the right edge: at a page width of 390 and a button width of
  // 60 it starts at 322.
  skip_->move(width() - 8 - skip_->width(), 4);
  // Raising it keeps the button above the sign-in widget, which fills the whole page.
  skip_->raise();
}

void OnboardingLoginPage::finish() {
  // The skip button, the sign-in listener and the check at the start can all arrive here, and
  // completing may itself set off another. The flag lets only the first one through.
  if (finishing_) return;
  finishing_ = true;
  skip_->setEnabled(false);
  QPointer<OnboardingLoginPage> self(this);
  // The window is looked up now because the page may be gone by the time afterFinish needs it.
  QPointer<QWidget> window(this->window());
  container_.notifier(onboardingProvider).completeAfterLoginPrompt();
  if (!self) return;
  // Opening the next route may destroy the page and hooks_ with it, so a copy carries both
  // remaining calls.
  const OnboardingPhoneHooks hooks = hooks_;
  go(hooks, "/kundali");
  // The follow-up gets the window, not the page, and is left out if the window has closed in the
  // meantime.
  if (hooks.afterFinish && window) hooks.afterFinish(window);
}

}  // namespace tarvano::onboarding
