#include <QScrollArea>
#include <QScrollBar>

#include "common_widgets/autocomplete_options_layout.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/field_frame.h"
#include "kundali_test_support.h"

// What the user typed and what the form says about it: a country must be one
// of the list, a corrected field loses its error, the input survives the
// switch between the desktop and the phone page, and the suggestions stay
// inside the window.
namespace tarvano::kundali::test {
namespace {

using KundaliFormInputTest = KundaliUiTest;

TEST_F(KundaliFormInputTest, OnlyAListedCountryGoesOnTheChart) {
  showPage();
  KundaliForm* form = page->firstForm();
  fillForm(form, "Asha", "05", "03", "1990", "10", "30", false, "Ind", "Pune");
  widgets::CommonTextFormField* country = form->countryField()->field();

  // Free text that names no country is refused under its field.
  retype(country->lineEdit(), "Indi");
  clickCreate();
  EXPECT_TRUE(pushed.empty());
  EXPECT_TRUE(personalChart()->id->empty());
  ASSERT_TRUE(country->errorText().has_value());
  EXPECT_EQ(*country->errorText(), "Please choose a country from the suggestions");
  EXPECT_TRUE(country->errorLabel()->isVisible());

  // Typed in full in any case, it is the listed country, spelled as listed;
  // the error went as soon as the text was right.
  retype(country->lineEdit(), "india");
  EXPECT_FALSE(country->errorText().has_value());
  EXPECT_FALSE(country->errorLabel()->isVisible());
  clickCreate();
  EXPECT_EQ(pushed, std::vector<QString>{"/kundali/reports"});
  ASSERT_TRUE(engineInput());
  EXPECT_EQ(engineInput()->country, "India");
  EXPECT_EQ(country->text(), "India");
}

TEST_F(KundaliFormInputTest, ACorrectedFieldClearsItsErrorAtOnce) {
  showPage();
  KundaliForm* form = page->firstForm();
  clickCreate();
  struct Case {
    const char* field;
    widgets::CommonTextFormField* shown;
    QString correction;
  };
  const std::vector<Case> cases = {
      {"name", form->nameField(), "Ravi"},
      {"country", form->countryField()->field(), "Nepal"},
      {"place", form->placeField()->field(), "Pune"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.shown->errorText().has_value()) << c.field;
  }
  // The first letter of the name already makes it right; the country is
  // wrong until its whole name stands.
  retype(form->nameField()->lineEdit(), "R");
  EXPECT_FALSE(form->nameField()->errorText().has_value());
  retype(form->countryField()->field()->lineEdit(), "Nep");
  ASSERT_TRUE(form->countryField()->field()->errorText().has_value());
  EXPECT_EQ(*form->countryField()->field()->errorText(), "Please choose a country from the suggestions");
  for (const Case& c : cases) {
    retype(c.shown->lineEdit(), c.correction);
    EXPECT_FALSE(c.shown->errorText().has_value()) << c.field;
    EXPECT_FALSE(c.shown->errorLabel()->isVisible()) << c.field;
  }
  // A field without an error is not checked while typed in.
  retype(form->nameField()->lineEdit(), "");
  EXPECT_FALSE(form->nameField()->errorText().has_value());
}

TEST_F(KundaliFormInputTest, WhatWasTypedSurvivesTheSwitchToThePhonePageAndBack) {
  showPage();
  container->notifier(kundaliTypeProvider).setState(KundaliType::matchMaking);
  fillForm(page->firstForm(), "Ravi", "05", "03", "1990", "10", "30", true, "Ind", "Pune");
  retype(page->femaleForm()->nameField()->lineEdit(), "Sita");
  retype(page->femaleForm()->dayField()->lineEdit(), "7");
  settle();

  // The window gets narrow: the phone shell builds its own page.
  delete page;
  page = new KundaliPage(*container, {}, KundaliPage::Layout::phone, window.get());
  window->layout()->addWidget(page);
  settle();
  KundaliForm* male = page->firstForm();
  EXPECT_EQ(male->nameField()->text(), "Ravi");
  EXPECT_EQ(male->dayField()->text(), "5");
  EXPECT_EQ(male->yearField()->text(), "1990");
  EXPECT_EQ(male->minuteField()->text(), "30");
  EXPECT_TRUE(male->pmButton()->isChecked());
  EXPECT_EQ(male->countryField()->field()->text(), "India");
  EXPECT_EQ(male->placeField()->field()->text(), "Pune");
  EXPECT_EQ(page->femaleForm()->nameField()->text(), "Sita");
  EXPECT_EQ(page->femaleForm()->dayField()->text(), "7");
  EXPECT_EQ(page->personalKundaliData().birthDateProvider->state(), (LocalDate{1990, 3, 5}));
  ASSERT_TRUE(page->personalKundaliData().birthCityProvider->state());
  EXPECT_EQ(page->personalKundaliData().birthCityProvider->state()->name, "Pune");

  // Edited on the phone and back to the desktop.
  retype(male->nameField()->lineEdit(), "Ravi Kumar");
  delete page;
  page = new KundaliPage(*container, {}, KundaliPage::Layout::desktop, window.get());
  window->layout()->addWidget(page);
  settle();
  EXPECT_EQ(page->firstForm()->nameField()->text(), "Ravi Kumar");
  EXPECT_EQ(page->femaleForm()->nameField()->text(), "Sita");
}

QRect rectIn(const QWidget* widget, const QWidget* window) {
  return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

TEST_F(KundaliFormInputTest, TheSecondPersonsPlaceSuggestionsStayInsideTheWindow) {
  window->resize(1000, 700);
  // The navigation rail of the desktop shell on the left.
  window->layout()->setContentsMargins(240, 0, 0, 0);
  container->notifier(kundaliTypeProvider).setState(KundaliType::matchMaking);
  showPage();
  QLineEdit* edit = page->femaleForm()->placeField()->field()->lineEdit();
  retype(edit, "Pu");
  widgets::SuggestionPopup* popup = page->femaleForm()->placeField()->popup();
  ASSERT_TRUE(popup->isOpen());
  EXPECT_TRUE(window->rect().contains(popup->geometry())) << popup->geometry().x() << "+" << popup->width();
  // As wide as the field it belongs to.
  EXPECT_EQ(popup->width(), page->femaleForm()->placeField()->field()->frame()->width());
}

// The panel under a place or a country field is the field's width, and one
// suggestion shows no scroll bar: looked at on the window's pixels.
TEST_F(KundaliFormInputTest, TheSuggestionPanelIsTheFieldsWidthWithoutABarForOneRow) {
  for (const bool country : {false, true}) {
    SCOPED_TRACE(country ? "country" : "place");
    window->resize(1440, 900);
    showPage();
    KundaliForm* form = page->firstForm();
    widgets::AutoCompleteField* field = country ? static_cast<widgets::AutoCompleteField*>(form->countryField())
                                                : form->placeField();
    // One country contains "nepa"; one city of the list contains "mumb".
    retype(field->field()->lineEdit(), country ? "Nepa" : "Mumb");
    widgets::SuggestionPopup* popup = field->popup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isOpen(); }, 5000));
    ASSERT_EQ(popup->rows().size(), 1u);
    settle();
    EXPECT_FALSE(popup->list()->verticalScrollBar()->isVisible());

    const QRect box(field->field()->frame()->mapTo(window.get(), QPoint(0, 0)), field->field()->frame()->size());
    const QRect panel = popup->geometry();
    EXPECT_EQ(panel.left(), box.left());
    EXPECT_EQ(panel.width(), box.width());
    // On the grab: the panel's surface reaches the box's right edge and
    // stops there; a few pixels on, the page shows.
    const QImage shot = window->grab().toImage();
    const int y = panel.top() + panel.height() / 2;
    // The row's own fill, left of its code.
    const QColor row = shot.pixelColor(panel.left() + panel.width() / 2, y);
    EXPECT_EQ(shot.pixelColor(box.right() - 3, y), row) << shot.pixelColor(box.right() - 3, y).name().toStdString();
    const QColor beyond = shot.pixelColor(box.right() + 20, y);
    EXPECT_EQ(beyond, shot.pixelColor(box.right() + 20, panel.bottom() + 30)) << beyond.name().toStdString();
    popup->close();
  }
}

TEST_F(KundaliFormInputTest, OnThePhoneTheSuggestionsOpenAboveAFieldNearTheBottomBar) {
  window->resize(420, 760);
  // Two forms: a page taller than the window.
  container->notifier(kundaliTypeProvider).setState(KundaliType::matchMaking);
  showPage(KundaliPage::Layout::phone);
  // The phone shell's bottom bar under the page.
  auto* bar = new QWidget(window.get());
  bar->setFixedHeight(72);
  window->layout()->addWidget(bar);
  settle();
  auto* scroll = page->findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  widgets::PlacesAutoCompleteWidget* place = page->femaleForm()->placeField();
  // Scrolled so the place field sits just above the bar.
  scroll->verticalScrollBar()->setValue(0);
  const int fieldBottom = place->field()->mapTo(scroll->widget(), QPoint(0, place->field()->height())).y();
  scroll->verticalScrollBar()->setValue(fieldBottom - scroll->viewport()->height() + 20);
  settle();
  retype(place->field()->lineEdit(), "Pu");
  widgets::SuggestionPopup* popup = place->popup();
  ASSERT_TRUE(popup->isOpen());
  const QRect visible = rectIn(scroll->viewport(), window.get());
  EXPECT_TRUE(visible.contains(popup->geometry()))
      << popup->geometry().y() << "+" << popup->height() << " in " << visible.y() << "+" << visible.height();
  EXPECT_LE(popup->geometry().bottom(), rectIn(place->field(), window.get()).top());
  // Room for more than two rows.
  EXPECT_GE(widgets::AutocompleteOptionsLayout::of(place->field()).maxHeight, 3 * 44);
}

// A place typed before the cities came (a slow first load) is suggested as
// soon as they come, without another key; a field not in use opens nothing.
TEST_F(KundaliFormInputTest, APlaceTypedBeforeTheCitiesCameIsSuggestedWhenTheyCome) {
  showPage();
  const repos::CityList loaded = container->read(places::cityDataProvider);
  widgets::PlacesAutoCompleteWidget* place = page->firstForm()->placeField();
  place->setCities(std::make_shared<const std::vector<models::CityData>>());
  retype(place->field()->lineEdit(), "Pune");
  ASSERT_FALSE(place->popup()->isOpen());
  place->setCities(loaded);
  ASSERT_TRUE(place->popup()->isOpen());
  const std::vector<models::CityData> shown = place->suggestions();
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const models::CityData& c) { return c.name == "Pune"; }));

  page->firstForm()->nameField()->lineEdit()->setFocus();
  settle();
  ASSERT_FALSE(place->popup()->isOpen());
  place->setCities(loaded);
  EXPECT_FALSE(place->popup()->isOpen());
}

}  // namespace
}  // namespace tarvano::kundali::test
