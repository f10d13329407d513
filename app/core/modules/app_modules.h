#pragma once

// Modules beside App: parts that bring a large library with them (the web
// engine, libqpdf) are built as modules of their own and loaded the first
// time they are needed, so the start-up does not pay for loading them.

#include <QFunctionPointer>
#include <QString>

#include "app_export.h"

namespace tarvano::modules {

// The module's file as QLibrary takes it: `name` in App's own folder.
APP_EXPORT QString appModulePath(const QString& name);

// The module's entry point, loading the module on the first call; it stays
// loaded for the life of the process. Null, with the reason in `error`,
// when the module or its entry point is missing. Any thread.
APP_EXPORT QFunctionPointer resolveAppModule(const QString& name, const char* entry, QString* error = nullptr);

// Whether resolveAppModule has loaded the module.
APP_EXPORT bool appModuleLoaded(const QString& name);

}  // namespace tarvano::modules
