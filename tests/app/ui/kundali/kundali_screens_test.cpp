// Renders the kundali page in its two kinds, filled in, and the custom place
// dialog, to PNG files a person can look at: into the test's temporary
// folder and, when TARVANO_SCREENS_DIR is set, there as well.
#include <QDir>
#include <QImage>

#include "kundali_test_support.h"

namespace tarvano::kundali::test {
namespace {

class KundaliScreensTest : public KundaliUiTest {
 protected:
  void save(const QString& name) {
    settle();
    const QImage image = window->grab().toImage();
    ASSERT_FALSE(image.isNull());
    QStringList folders{QDir::tempPath()};
    const QString extra = qEnvironmentVariable("TARVANO_SCREENS_DIR");
    if (!extra.isEmpty()) folders << extra;
    for (const QString& folder : folders) {
      QDir().mkpath(folder);
      EXPECT_TRUE(image.save(folder + "/" + name));
    }
  }
};

TEST_F(KundaliScreensTest, PersonalAndMatchMakingPages) {
  showPage();
  fillForm(page->firstForm(), "Asha Rao", "05", "03", "1990", "12", "30", false, "Ind", "Pune");
  save("kundali_page_personal.png");

  QTest::mouseClick(page->header()->matchMakingSegment(), Qt::LeftButton);
  fillForm(page->femaleForm(), "Sita", "07", "08", "1992", "11", "05", true, "Ind", "Mumbai");
  // One field error on show: the woman's name left empty.
  retype(page->femaleForm()->nameField()->lineEdit(), "");
  clickCreate();
  save("kundali_page_match_making.png");

  // The place suggestions open under the field.
  retype(page->firstForm()->placeField()->field()->lineEdit(), "pu");
  save("kundali_page_place_suggestions.png");
}

TEST_F(KundaliScreensTest, ValidationDialogAndCustomPlaceDialog) {
  searchAnswer = {places::PlaceSearchResult{
      models::CityData("Lonavala, Pune, Maharashtra, India", 18.7481, 77, 73.4076, "Asia/Kolkata", "IN"), "Lonavala",
      "Maharashtra", "India", "410401"}};
  showPage();
  fillForm(page->firstForm(), "Asha Rao", "05", "03", "1990", "13", "30", false, "Ind", "Pune");
  clickCreate();
  save("kundali_page_date_dialog.png");
  closeDialogs();

  QTest::mouseClick(page->firstForm()->addPlaceButton(), Qt::LeftButton);
  AddCustomPlaceDialog* dialog = widgetOf<AddCustomPlaceDialog>(window.get());
  ASSERT_TRUE(dialog);
  QTest::keyClicks(dialog->searchBox(), "Lonavala");
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->resultsList()->count() == 1; }, 3000));
  save("custom_place_dialog_search.png");
  dialog->selectResult(0);
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  save("kundali_page_custom_place.png");
}

TEST_F(KundaliScreensTest, PhonePage) {
  container->notifier(kundaliTypeProvider).setState(KundaliType::matchMaking);
  window->resize(420, 1500);
  showPage(KundaliPage::Layout::phone);
  fillForm(page->firstForm(), "Ravi", "05", "03", "1990", "10", "15", true, "Ind", "Pune");
  save("kundali_page_phone.png");
}

}  // namespace
}  // namespace tarvano::kundali::test
