/*
 * Loads shared libraries by name from the folder of the binary holding this code and looks up
 * functions in them. One mutex guards the table of results, so concurrent first calls load a
 * module once.
 */
#include "core/modules/app_modules.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace tarvano::modules {

namespace {

// After the first attempt exactly one side tells the outcome: library is set, or it is null and
// error holds the reason.
struct Loaded {
  std::unique_ptr<QLibrary> library;
  QString error;
};

std::mutex& modulesMutex() {
  static std::mutex m;
  return m;
}

// Tried once per name: a missing module is not looked for on every call.
std::map<QString, Loaded>& modules() {
  static std::map<QString, Loaded> loaded;
  return loaded;
}

}  // namespace

QString appModulePath(const QString& name) {
  Dl_info info;
  // The address of this very function leads dladdr to the file that contains it, so the result
  // depends on neither the working directory nor the executable's place.
  if (dladdr(reinterpret_cast<void*>(&appModulePath), &info) && info.dli_fname) {
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(name);
  }
  return name;
}

QFunctionPointer resolveAppModule(const QString& name, const char* entry, QString* error) {
  const std::lock_guard lock(modulesMutex());
  // try_emplace inserts only for a new name, so a failed load is remembered and its error repeated
  // on later calls.
  auto [it, first] = modules().try_emplace(name);
  Loaded& module = it->second;
  if (first) {
    auto library = std::make_unique<QLibrary>(appModulePath(name));
    if (library->load()) {
      module.library = std::move(library);
    } else {
      module.error = library->errorString();
    }
  }
  if (!module.library) {
    if (error) *error = module.error;
    return nullptr;
  }
  // A missing entry point is not remembered: the module stays loaded and other entries can still
  // be resolved.
  const QFunctionPointer function = module.library->resolve(entry);
  if (!function && error) *error = module.library->errorString();
  return function;
}

bool appModuleLoaded(const QString& name) {
  const std::lock_guard lock(modulesMutex());
  const auto it = modules().find(name);
  return it != modules().end() && it->second.library;
}

}  // namespace tarvano::modules
