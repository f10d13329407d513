#pragma once

#include <QApplication>

#include <exception>

namespace veltrana {

// What App does with an exception that escaped an event handler; resolved
// from App beside its entry point (see app/main.cpp).
using EventErrorHandler = void (*)(const std::exception_ptr* error);
inline constexpr const char* kAppEventErrorHandler = "tarvano_app_event_error";

// The program's application object. An exception thrown by any event
// handler (a slot, a paint, a key press) would unwind into Qt's event loop
// and end the process; it is caught here, at the one place every event
// passes, handed to App's handler, and the program runs on.
class HostApplication : public QApplication {
 public:
  static constexpr const char* kApplicationName = "Veltrana";
  // Reversed, the start of the desktop entry's name and the channels'.
  static constexpr const char* kOrganizationDomain = "orvelle.com";

  // Names the program: the names place its settings file, so they are
  // given before anything can read a setting.
  HostApplication(int& argc, char** argv);

  // The folder of the app's own data (its boxes, the instance lock),
  // "<data home>/Veltrana" as App has it (AppFolders::data): Qt's
  // per-application location would put the organisation's name in between.
  static QString dataFolder();

  bool notify(QObject* receiver, QEvent* event) override;

  // The handler of escaped errors; null writes them to Qt's log only.
  static void setEventErrorHandler(EventErrorHandler handler);
  static EventErrorHandler eventErrorHandler();

  // Hands one escaped error to the handler; never throws.
  static void reportEventError(const std::exception_ptr& error) noexcept;
};

}  // namespace veltrana
