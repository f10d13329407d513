// Renders the shared widgets in the light and dark themes to PNG files, so a
// person can look at them: written to the test's temporary folder and, when
// TARVANO_GALLERY_DIR is set, there as well.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "common_widgets/common_app_bar.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/glass_morphism.h"
#include "common_widgets/search_widget.h"
#include "common_widgets/section_layouts.h"
#include "common_widgets/svg_icon.h"
#include "extensions/app_assets.h"
#include "sandbox.h"
#include "styles/app_colors.h"
#include "styles/app_fonts.h"
#include "styles/app_text.h"
#include "styles/styles.h"

using namespace tarvano::widgets;
using namespace tarvano::styles;

namespace {

// Until the message's entry animation has ended.
void settle() {
  // Runs the event loop until the predicate holds, for at most 1900 ms. The null check covers the
  // time when no message is current, and the exact 1.0 means a message still fading in is never
  // grabbed half transparent. A timeout is recorded as a failure, but the test goes on.
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return CommonSnackBar::current() && CommonSnackBar::current()->opacity() == 1.0; }, 1900));
}

// Builds a label from a text style. The colour is copied into the label's palette here, once, so a
// theme applied later does not reach it through this palette. With no parent given, the caller has
// to hand the label to a layout or another owner.
QLabel* text(const QString& s, const TextStyle& style, QWidget* parent = nullptr) {
  auto* l = new QLabel(s, parent);
  l->setFont(style.font());
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, style.color);
  l->setPalette(p);
  return l;
}

// A colourful backdrop for the frosted panel.
class Backdrop : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The gradient runs from the top left to the top right corner, so the colour changes across
    // the width only.
    QLinearGradient g(rect().topLeft(), rect().topRight());
    g.setColorAt(0, QColor(0xFF631A25));
    g.setColorAt(0.5, QColor(0xFFE4935D));
    g.setColorAt(1, QColor(0xFF1F384C));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    p.setFont(AppText::heading().font());
    // The words start at x = 20, 140, 260 and 380 with baselines alternating between 40 and 80,
    // which puts some of them behind the glass panel that buildGallery() lays over this widget.
    for (int i = 0; i < 4; ++i) p.drawText(20 + i * 120, 40 + (i % 2) * 40, QStringLiteral("Jyotish"));
  }
};

class Card : public QWidget {
 public:
  Card(const QString& title, const QString& body) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    l->addWidget(text(title, AppText::subheading()));
    auto* b = text(body, AppText::bodySmall());
    // Without wrapping, the label's minimum width would be the whole sentence, and the cards could
    // not share a row.
    b->setWordWrap(true);
    l->addWidget(b);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::cardBorder(), 1));
    p.setBrush(AppColors::card());
    // The 1 px pen is centred on the outline, so the half pixel inset keeps the whole stroke
    // inside the widget; on the bare rect the outer half would be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  }
};

// Builds and shows the window that both tests grab. The caller owns only the window: the widgets
// made with new become its descendants through the layouts and are deleted with it. The theme must
// be applied before this call, because label colours are fixed while building.
std::unique_ptr<QWidget> buildGallery() {
  auto window = std::make_unique<QWidget>();
  window->resize(1100, 860);
  window->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  auto* bar = new CommonAppBar("Kundali details");
  bar->setOnBack([] {});
  column->addWidget(bar);

  auto* body = new QWidget;
  auto* grid = new QVBoxLayout(body);
  // The right and bottom margins also serve the tests: they read the pixel 5 px in from the bottom
  // right corner, which lies inside these 24 px and so shows bare page background.
  grid->setContentsMargins(24, 0, 24, 24);
  grid->setSpacing(16);
  column->addWidget(body, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(16);
  auto* save = new CommonButton("Generate report", [] {});
  save->setButtonWidth(220);
  auto* busy = new CommonButton("Generate report", [] {});
  busy->setButtonWidth(220);
  busy->setLoading(true);
  auto* withIcon = new CommonButton("Search", [] {});
  withIcon->setIconPath("assets/icons/search.svg");
  withIcon->setButtonWidth(180);
  auto* disabled = new CommonButton("No action");
  disabled->setButtonWidth(160);
  disabled->setBackgroundColor(AppColors::greyStrong());
  for (QWidget* w : {static_cast<QWidget*>(save), static_cast<QWidget*>(busy), static_cast<QWidget*>(withIcon),
                     static_cast<QWidget*>(disabled)})
    buttons->addWidget(w);
  buttons->addStretch();
  grid->addLayout(buttons);

  auto* fields = new QHBoxLayout;
  fields->setSpacing(24);
  TextFieldOptions email;
  email.hintText = "Enter your email";
  email.label = text("Email", AppText::label());
  email.prefixIconPath = "assets/icons/search.svg";
  auto* emailField = new CommonTextFormField(email);
  TextFieldOptions date;
  date.hintText = "dd/mm/yyyy";
  date.initialText = "31/04/2024";
  date.label = text("Birth date", AppText::label());
  // Returns the error for any input, so the picture shows the field's error state whatever the
  // text is.
  date.validator = [](const QString&) -> std::optional<QString> {
    return QString("Invalid day for the given month and year");
  };
  auto* dateField = new CommonTextFormField(date);
  dateField->validate();
  // Top alignment keeps the two fields level even when one is taller than the other.
  fields->addWidget(emailField, 0, Qt::AlignTop);
  fields->addWidget(dateField, 0, Qt::AlignTop);
  fields->addStretch();
  grid->addLayout(fields);

  TextFieldOptions notes;
  notes.hintText = "Notes about this chart";
  notes.maxLines = 3;
  notes.widthFraction = 0.5;
  notes.fillColor = AppColors::panel();
  grid->addWidget(new CommonTextFormField(notes));

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(new SearchWidget({}, 0.3));
  // This second search field is given text at the end of the function, so the picture shows one
  // empty and one filled.
  auto* typed = new SearchWidget({}, 0.3);
  searchRow->addWidget(typed);
  searchRow->addStretch();
  grid->addLayout(searchRow);

  auto* backdrop = new Backdrop;
  backdrop->setFixedHeight(150);
  auto* glassContent = new QWidget;
  auto* gl = new QVBoxLayout(glassContent);
  gl->setContentsMargins(20, 16, 20, 16);
  gl->addWidget(text("Frosted panel", AppText::heading(nullptr, QColor(0xFF1E1B18))));
  gl->addWidget(text("Start 0.9, end 0.6", AppText::bodySmall(nullptr, AppTextTone::secondary, QColor(0xFF514F4D))));
  auto* glass = new GlassMorphism(glassContent, 0.9, 0.6, backdrop);
  // The panel is in no layout, so it is placed by hand: 100 px high from y = 25, it leaves 25 px
  // of the 150 px backdrop visible above and below.
  glass->setGeometry(40, 25, 360, 100);
  grid->addWidget(backdrop);

  grid->addWidget(new SectionPairedList({new Card("Lagna", "Aries rising, Mars in the tenth house."),
                                         new Card("Moon", "Moon in Rohini, pada 2."),
                                         new Card("Dasha", "Jupiter mahadasha until 2031, then Saturn.")}));
  grid->addStretch();

  window->show();
  typed->lineEdit()->setText("Pune");
  return window;
}

QString galleryFolder() {
  const QString dir = QDir::tempPath() + "/gallery";
  QDir().mkpath(dir);
  return dir;
}

// The ASSERT returns from this function only, so after a null image the calling test still runs
// on. An unset and an empty variable are treated alike: no second copy is written.
void save(const QImage& image, const QString& name) {
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(image.save(galleryFolder() + "/" + name)) << name.toStdString();
  const QString extra = qEnvironmentVariable("TARVANO_GALLERY_DIR");
  if (!extra.isEmpty()) {
    QDir().mkpath(extra);
    EXPECT_TRUE(image.save(extra + "/" + name)) << name.toStdString();
  }
}

// The parameter picks the theme: true is dark, false is light.
class GalleryTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    tarvano::AppAssets::setRoot(QString::fromStdString(tarvano::test::assetsDir()));
    AppFonts::registerFonts(AppFonts::defaultFolder());
    Styles::apply(GetParam() ? Styles().setDarkTheme("en") : Styles().setWhiteTheme("en"));
  }
  void TearDown() override {
    CommonSnackBar::dismiss();
    // Deletes what was queued with deleteLater() now, since processEvents() does not deliver such
    // events here and the objects would outlive the test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The applied style outlasts the fixture, so the light theme is put back for whichever test
    // runs next.
    Styles::apply(Styles().setWhiteTheme("en"));
  }
  QString suffix() const { return GetParam() ? "dark" : "light"; }
};

TEST_P(GalleryTest, RendersTheWidgets) {
  auto window = buildGallery();
  // Lets pending layout and paint events run before the window is grabbed.
  QApplication::processEvents();
  const QImage image = window->grab().toImage();
  save(image, "widgets_" + suffix() + ".png");
  // The page background is the theme's scaffold colour.
  EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() - 5).rgb(),
            Styles::current().scaffoldBackground.rgb());

  CommonSnackBar::show(window.get(), "Your chart has been saved.");
  settle();
  // Only the top 160 px are kept, the strip where the message appears.
  save(window->grab(QRect(0, 0, window->width(), 160)).toImage(), "snack_bar_" + suffix() + ".png");

  CommonSnackBar::show(window.get(),
                       "Could not reach the server. Check your connection and try again; the chart is kept on "
                       "this device until it can be sent. A third line of text is cut with an ellipsis at the end "
                       "of the line so that the message never grows beyond three lines.",
                       true);
  settle();
  save(window->grab(QRect(0, 0, window->width(), 160)).toImage(), "snack_bar_error_" + suffix() + ".png");

  // A tablet-width window: wider margins, larger icon and text.
  window->resize(900, 600);
  // Shown after the resize, so the message is built for the 900 px width.
  CommonSnackBar::show(window.get(), "Saved on a tablet-width window.");
  settle();
  save(window->grab(QRect(0, 0, window->width(), 160)).toImage(), "snack_bar_tablet_" + suffix() + ".png");
}

TEST_P(GalleryTest, RendersTheDialogs) {
  auto window = buildGallery();
  DialogOverlay* confirm = showConfirmDialog(window.get(), "Cancel", "Delete",
                                             "This chart and its reports will be removed from this device.",
                                             Glyph::deleteOutline, "Delete chart?", [](bool) {});
  QApplication::processEvents();
  const QImage shown = window->grab().toImage();
  save(shown, "confirm_dialog_" + suffix() + ".png");
  // The barrier dims the page: black at 54 % over the scaffold colour.
  const QColor page = Styles::current().scaffoldBackground;
  const QColor dimmed = shown.pixelColor(shown.width() - 5, shown.height() - 5);
  // 0x8A is 138, and 138 / 255 is about 0.54, so a red of 250 should come out near 115. The
  // tolerance of 2 absorbs rounding in the blend.
  EXPECT_NEAR(dimmed.red(), qRound(page.red() * (1 - 0x8A / 255.0)), 2);
  EXPECT_EQ(dimmed.alpha(), 255) << "the page stays opaque under the barrier";
  // Closed before the next dialog opens; two barriers at once would dim the page twice, 250 to 115
  // to 53, and the last comparison would fail.
  confirm->closeWith(false);

  showCustomDialog(window.get(), "OK", "Your report has been generated and saved to your documents.", [] {},
                   "Report ready");
  QApplication::processEvents();
  const QImage custom = window->grab().toImage();
  save(custom, "custom_dialog_" + suffix() + ".png");
  // The same corner pixel must match the first dialog's exactly, so both dialogs dim the page
  // equally.
  EXPECT_EQ(custom.pixelColor(custom.width() - 5, custom.height() - 5).rgba(), dimmed.rgba());
}

// Each test runs once per theme, and the generator ends its name in light or dark instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Themes, GalleryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
