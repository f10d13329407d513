#pragma once

// The account screens against the fake backend: a window of a width, the
// screens built in it over a run of the app, and helpers to type, press and
// read what shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "../../accounts/accounts_test_support.h"
#include "../shell/shell_test_support.h"
#include "common_widgets/code_entry.h"
#include "common_widgets/common_button.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/common_text_form_field.h"
#include "common_widgets/dialogs.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "routing/page_transition.h"
#include "sandbox.h"
#include "storage/memory_box.h"
#include "styles/styles.h"
#include "ui/auth/auth_frame.h"
#include "ui/auth/auth_wrapper.h"
#include "ui/auth/reset_password_page.h"

namespace tarvano::accounts::test {

using routing::test::settle;

// Where the navigation of the pages went.
struct NavLog {
  bool canPop = false;
  std::vector<QString> calls;  // "select:kundali", "pop", "go:/kundali"

  AuthNavigation navigation() {
    AuthNavigation nav;
    nav.canPop = [this] { return canPop; };
    nav.pop = [this] { calls.push_back("pop"); };
    nav.go = [this](const QString& location) { calls.push_back("go:" + location); };
    nav.select = [this](AuthDestination d) {
      calls.push_back(QString("select:") + (d == AuthDestination::kundali ? "kundali"
                                            : d == AuthDestination::account ? "account"
                                                                            : "home"));
    };
    return nav;
  }
};

class ScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    routing::test::loadEnglish();
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    routing::PageTransition::setEnabled(false);
    auto deviceBox = storage::makeMemoryBox("device_info", storage::BoxKind::any());
    DeviceInfoHelper::configure([deviceBox] { return deviceBox; }, [] { return static_cast<prefs::PrefsStore*>(nullptr); });
    run = std::make_unique<AppRun>(inst);
    run->settled();
  }
  void TearDown() override {
    widgets::CommonSnackBar::dismiss();
    window.reset();
    settle();
    run.reset();
    settle();
    routing::PageTransition::setEnabled(true);
  }

  // A top-level window of the size holding `content` full size.
  QWidget* show(QWidget* content, int width, int height) {
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    window->show();
    settle();
    return content;
  }

  void signIn() {
    run->auth().login("a@b.com", "secret1");
    ASSERT_TRUE(run->is(AuthState::authenticated));
    settle();
  }

  // The visible one of that name and type (many widgets here have no meta
  // object of their own, so the type is tested with dynamic_cast).
  template <class W = QWidget>
  W* findShown(const char* name) {
    if (!window) return nullptr;
    for (QWidget* w : window->findChildren<QWidget*>(QString::fromLatin1(name))) {
      if (auto* typed = dynamic_cast<W*>(w); typed && w->isVisibleTo(window.get())) return typed;
    }
    return nullptr;
  }

  static void type(widgets::CommonTextFormField* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
  }
  static void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }
  bool waitIdle() { return waitUntil([&] { return !run->state().isLoading(); }) && (settle(), true); }

  // The open message dialog (title, message), or none.
  widgets::DialogOverlay* dialog() {
    if (!window) return nullptr;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      auto* d = dynamic_cast<widgets::DialogOverlay*>(w);
      if (d && !d->isClosed() && d->isVisible()) return d;
    }
    return nullptr;
  }
  QString dialogText(const char* part) {
    widgets::DialogOverlay* d = dialog();
    if (!d) return {};
    auto* label = d->findChild<QLabel*>(QString::fromLatin1(part));
    return label ? label->text() : QString();
  }
  static QString snack() {
    widgets::SnackBarView* view = widgets::CommonSnackBar::current();
    return view ? view->message() : QString();
  }
  static QString bottomSnack() {
    BottomSnackBar* view = BottomSnackBar::current();
    return view && view->isVisible() ? view->message() : QString();
  }

  // Saves a picture of the window into the sandbox (and TARVANO_GALLERY_DIR
  // when set).
  void shot(const QString& name) {
    settle();
    // The frosted panels grab their backdrop on the next turn.
    QTest::qWait(20);
    settle();
    const QImage image = window->grab().toImage();
    const QString folder = QString::fromStdString(tarvano::test::sandboxDir()) + "/shots";
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/" + name + ".png")) << name.toStdString();
    const QString extra = qEnvironmentVariable("TARVANO_GALLERY_DIR");
    if (!extra.isEmpty()) {
      QDir().mkpath(extra);
      image.save(extra + "/" + name + ".png");
    }
  }

  Installation inst;
  std::unique_ptr<AppRun> run;
  std::unique_ptr<QWidget> window;
  NavLog nav;
};

}  // namespace tarvano::accounts::test
