#pragma once

#include <QtGlobal>

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "app_export.h"

class QMessageLogContext;
class QString;

namespace tarvano::startup {

// The guarded zone of the whole application: every error that nothing else
// caught ends here and is logged at fatal level. An exception must not
// escape a Qt event handler (it would end the process), so event handlers,
// timers and loaders run their work through run() or guard().
class APP_EXPORT GuardedZone {
 public:
  static constexpr const char* kZonePrefix = "Uncaught zone error: ";
  static constexpr const char* kZoneTag = "zone.error";
  static constexpr const char* kToolkitTag = "qt.error";
  static constexpr const char* kPlatformPrefix = "Uncaught platform error: ";
  static constexpr const char* kPlatformTag = "platform.error";

  // The zone handler: "Uncaught zone error: <error>", tag "zone.error",
  // fatal. Never throws.
  static void handleError(const std::exception_ptr& error) noexcept;

  // Runs the work; an error escaping it goes to handleError. Returns whether
  // the work completed.
  static bool run(const std::function<void()>& work) noexcept;

  // The work wrapped for a signal, slot or timer: arguments are passed on,
  // errors go to handleError.
  template <class F>
  static auto guard(F work) {
    return [work = std::move(work)](auto&&... args) mutable {
      run([&] { work(std::forward<decltype(args)>(args)...); });
    };
  }

  // The two error hooks, replacing whatever was installed before:
  // - the toolkit's: Qt's warnings, criticals and fatals from Qt itself (its
  //   "default" and "qt.*" categories) are marked in the start-up trace and
  //   logged at error level as "Qt error in <category>: <text>", tag
  //   "qt.error"; every other message goes to the previous handler;
  // - the dispatcher's: an exception that reaches the C++ runtime unhandled
  //   (std::terminate) is marked and logged at fatal level as "Uncaught
  //   platform error: <error>", tag "platform.error", before the process
  //   ends as it would have.
  static void installErrorHooks();
  static bool errorHooksInstalled();
  // Tests: puts the previous handlers back.
  static void uninstallErrorHooks();

  // The hooks themselves.
  static void toolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
  static void platformError(const std::exception_ptr& error) noexcept;

  // Whether a Qt message counts as a toolkit error.
  static bool isToolkitError(QtMsgType type, const char* category);
  // The text of an error object (what() of a std::exception).
  static std::string errorText(const std::exception_ptr& error);
};

}  // namespace tarvano::startup
