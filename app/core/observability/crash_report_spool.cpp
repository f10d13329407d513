#include "core/observability/crash_report_spool.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "extensions/app_folders.h"
#include "observability/app_logger.h"

namespace tarvano::observability {
namespace {

Q_LOGGING_CATEGORY(lcSpool, "crash_reports")

int index(SpoolKind kind) { return kind == SpoolKind::event ? 0 : 1; }

using Json = nlohmann::ordered_json;

// Every text of an item, object keys included (an address can be a key:
// {"extra":{"user@example.com":1}}).
void eachString(Json& value, const std::function<void(std::string&)>& change) {
  if (value.is_string()) {
    change(value.get_ref<std::string&>());
  } else if (value.is_object()) {
    Json rebuilt = Json::object();
    for (auto& [key, child] : value.items()) {
      std::string name = key;
      change(name);
      // Two keys scrubbed to the same text both stay.
      for (int n = 2; name != key && rebuilt.contains(name); ++n) name = name.substr(0, name.rfind('#')) + "#" + std::to_string(n);
      eachString(child, change);
      rebuilt[name] = std::move(child);
    }
    value = std::move(rebuilt);
  } else if (value.is_array()) {
    for (auto& child : value) eachString(child, change);
  }
}

// In any letter case: an address typed in capitals is the same address.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty() || text.size() < what.size()) return;
  QString changed = QString::fromStdString(text);
  const QString needle = QString::fromStdString(what);
  if (!changed.contains(needle, Qt::CaseInsensitive)) return;
  text = changed.replace(needle, QString::fromStdString(with), Qt::CaseInsensitive).toStdString();
}

// The same, where `what` stands as a word of its own: a known name goes
// from "Asha Kumari opened" and "?q=Asha%20Kumari", not from inside
// another word.
void replaceWords(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty() || text.size() < what.size()) return;
  QString changed = QString::fromStdString(text);
  const QString needle = QString::fromStdString(what);
  if (!changed.contains(needle, Qt::CaseInsensitive)) return;
  const QString replacement = QString::fromStdString(with);
  const auto partOfWord = [](QChar c) { return c.isLetterOrNumber() || c.isMark(); };
  // In a link the word before may end in an escape: "%22Asha%20Kumari%22".
  const auto hex = [](QChar c) {
    const char16_t u = c.toLower().unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f');
  };
  const auto afterEscape = [&](qsizetype at) {
    return at >= 3 && changed[at - 3] == QLatin1Char('%') && hex(changed[at - 2]) && hex(changed[at - 1]);
  };
  for (qsizetype at = changed.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
       at = changed.indexOf(needle, at, Qt::CaseInsensitive)) {
    const qsizetype end = at + needle.size();
    const bool alone = (at == 0 || !partOfWord(changed[at - 1]) || afterEscape(at)) &&
                       (end == changed.size() || !partOfWord(changed[end]));
    if (!alone) {
      ++at;
      continue;
    }
    changed.replace(at, needle.size(), replacement);
    at += replacement.size();
  }
  text = changed.toStdString();
}

constexpr const char* kRedacted = "[REDACTED]";

// Anything shaped like an address, also percent-encoded once or twice
// (user%40example.com in a link), known or not; letters of any script, as
// in an address at a domain like bücher.de (its bytes percent-encoded in a
// link: b%C3%BCcher.de).
void scrubAddresses(std::string& text) {
  if (text.find('@') == std::string::npos && text.find('%') == std::string::npos) return;
  static const QRegularExpression address(
      QStringLiteral(R"((?:[\p{L}\p{M}\p{N}._%+\-])+(?:@|%40|%2540))"
                     R"((?:[\p{L}\p{M}\p{N}\-]|%(?:25)?[89A-F][0-9A-F])+)"
                     R"((?:\.(?:[\p{L}\p{M}\p{N}\-]|%(?:25)?[89A-F][0-9A-F])+)*)"
                     R"(\.(?:[\p{L}\p{M}]|%(?:25)?[89A-F][0-9A-F]){2,})"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  QString changed = QString::fromStdString(text);
  if (!changed.contains(address)) return;
  text = changed.replace(address, QString::fromLatin1(kRedacted)).toStdString();
}

// The forms a known text is quoted in: as it is, and percent-encoded.
std::vector<std::string> quotedForms(const std::string& text) {
  std::vector<std::string> forms{text};
  const std::string encoded = QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
  if (encoded != text) forms.push_back(encoded);
  const std::string plusForSpace = QString::fromStdString(encoded).replace(QStringLiteral("%20"), QStringLiteral("+")).toStdString();
  if (plusForSpace != encoded) forms.push_back(plusForSpace);
  return forms;
}

// What stands for a user in an item: the user object, and tags, contexts
// and attributes holding the user's id (or its pseudonym).
void dropUser(Json& item, const std::vector<std::string>& ids) {
  const auto isId = [&ids](const Json& value) {
    const Json& v = value.is_object() && value.contains("value") ? value["value"] : value;
    return v.is_string() && std::find(ids.begin(), ids.end(), v.get<std::string>()) != ids.end();
  };
  if (item.contains("user") && item["user"].is_object() && item["user"].contains("id") && isId(item["user"]["id"])) {
    item.erase("user");
  }
  if (item.contains("tags") && item["tags"].is_object() && item["tags"].contains("user_id") && isId(item["tags"]["user_id"])) {
    item["tags"].erase("user_id");
  }
  if (item.contains("contexts") && item["contexts"].is_object()) {
    for (auto& [key, context] : item["contexts"].items()) {
      if (context.is_object() && context.contains("user_id") && isId(context["user_id"])) context.erase("user_id");
    }
  }
  if (item.contains("attributes") && item["attributes"].is_object() && item["attributes"].contains("user.id") &&
      isId(item["attributes"]["user.id"])) {
    item["attributes"].erase("user.id");
  }
}

Json readJsonFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Json::object();
  const QByteArray bytes = file.readAll();
  Json value = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
  return value.is_object() ? value : Json::object();
}

}  // namespace

// The spool is a file on disk: it keeps who an item is about by id (and the
// id's hash) only. Names and e-mails are taken out of the fields that hold
// them, and out of every text and key that quotes them (a user's label is
// "name<id>"); addresses of any shape go whether known or not. The names
// and addresses seen are remembered for items that quote them later
// without naming the user, across runs, in a file only this user can read;
// a user who signs out is forgotten, and so is what the items held of them.
std::string CrashReportSpool::withoutNameOrEmail(SpoolKind kind, const std::string& json) {
  Json item = Json::parse(json, nullptr, false);
  if (!item.is_object()) return json;
  loadKnown();
  const auto take = [](Json& parent, const char* key, std::vector<std::string>& into) {
    if (!parent.is_object()) return;
    const auto it = parent.find(key);
    if (it == parent.end()) return;
    // A log attribute is {"value": ..., "type": ...}.
    const Json& value = it->is_object() && it->contains("value") ? (*it)["value"] : *it;
    if (value.is_string()) into.push_back(value.get<std::string>());
    parent.erase(it);
  };
  std::vector<std::string> names;
  std::vector<std::string> emails;
  if (kind == SpoolKind::event) {
    if (item.contains("user")) {
      take(item["user"], "username", names);
      take(item["user"], "name", names);
      take(item["user"], "email", emails);
      take(item["user"], "ip_address", emails);
    }
    if (item.contains("tags")) take(item["tags"], "user_name", names);
    if (item.contains("contexts") && item["contexts"].is_object()) {
      for (auto& [key, context] : item["contexts"].items()) take(context, "user_name", names);
    }
  } else if (item.contains("attributes")) {
    take(item["attributes"], "user.name", names);
    take(item["attributes"], "user.email", emails);
  }
  bool learned = false;
  for (const std::string& name : names) {
    const std::string trimmed = QString::fromStdString(name).trimmed().toStdString();
    for (const std::string& form : {name, trimmed}) {
      if (!form.empty() && form != "unknown" && form != "anonymous") learned |= knownNames_.insert(form).second;
    }
  }
  for (const std::string& email : emails) {
    if (!email.empty()) learned |= knownEmails_.insert(email).second;
  }
  if (learned) saveKnown();
  scrubKnown(item);
  // What was spooled before (before the sign-in, or by an earlier run) may
  // quote the name or address just learned.
  if (learned) rescrubStored();
  return item.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void CrashReportSpool::scrubKnown(Json& item) const {
  eachString(item, [this](std::string& text) {
    // A label keeps its id.
    for (const std::string& name : knownNames_) {
      for (const std::string& form : quotedForms(name)) replaceAll(text, form + "<", "<");
    }
    for (const std::string& email : knownEmails_) {
      for (const std::string& form : quotedForms(email)) replaceAll(text, form, kRedacted);
    }
    scrubAddresses(text);
    // After the addresses, so a name that is an address's first part leaves
    // no "[REDACTED]@domain" behind. One letter alone is any "A" in a
    // sentence.
    for (const std::string& name : knownNames_) {
      if (QString::fromStdString(name).trimmed().size() < 2) continue;
      for (const std::string& form : quotedForms(name)) replaceWords(text, form, kRedacted);
    }
  });
}

void CrashReportSpool::rescrubStored(const std::function<void(Json&)>& also) {
  for (const SpoolKind kind : {SpoolKind::event, SpoolKind::log}) {
    if (kind == SpoolKind::log && !keepLogs_) continue;
    bool changed = false;
    for (std::string& stored : items(kind)) {
      Json item = Json::parse(stored, nullptr, false);
      if (item.is_discarded()) continue;
      if (also) also(item);
      scrubKnown(item);
      std::string scrubbed = item.dump(-1, ' ', false, Json::error_handler_t::replace);
      if (scrubbed != stored) {
        stored = std::move(scrubbed);
        changed = true;
      }
    }
    if (changed) save(kind);
  }
}

void CrashReportSpool::forgetUser(const LoggedUser& user) {
  try {
    std::lock_guard lock(mutex_);
    loadKnown();
    std::vector<std::string> ids;
    if (!user.id.empty()) ids = {user.id, user.pseudonym(), AppLogger::hashId(user.id)};
    const std::string name = QString::fromStdString(user.displayName).trimmed().toStdString();
    rescrubStored([&](Json& item) {
      dropUser(item, ids);
      eachString(item, [&](std::string& text) {
        // The name in every form, not only as a label: the user is gone.
        if (!name.empty()) {
          for (const std::string& form : quotedForms(name)) replaceAll(text, form, kRedacted);
        }
        if (!user.email.empty()) {
          for (const std::string& form : quotedForms(user.email)) replaceAll(text, form, kRedacted);
        }
        // Ids are long random texts; a short one could stand for anything.
        if (user.id.size() >= 8) {
          for (const std::string& id : ids) replaceAll(text, id, kRedacted);
        }
      });
    });
    knownNames_.erase(user.displayName);
    knownNames_.erase(name);
    knownEmails_.erase(user.email);
    saveKnown();
  } catch (...) {
    // losing the scrub must not take the sign-out down
  }
}

QString CrashReportSpool::knownPath() const { return directory_ + QStringLiteral("/known.json"); }

void CrashReportSpool::loadKnown() {
  if (knownLoaded_) return;
  knownLoaded_ = true;
  const Json known = readJsonFile(knownPath());
  for (const char* key : {"names", "emails"}) {
    if (!known.contains(key) || !known[key].is_array()) continue;
    for (const Json& v : known[key]) {
      if (!v.is_string()) continue;
      (std::string(key) == "names" ? knownNames_ : knownEmails_).insert(v.get<std::string>());
    }
  }
}

void CrashReportSpool::saveKnown() const {
  if (!QDir().mkpath(directory_)) return;
  QFile::setPermissions(directory_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (knownNames_.empty() && knownEmails_.empty()) {
    QFile::remove(knownPath());
    return;
  }
  const Json known{{"names", knownNames_}, {"emails", knownEmails_}};
  const QByteArray content = QByteArray::fromStdString(known.dump());
  QSaveFile file(knownPath());
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
      file.write(content) != content.size() || !file.commit()) {
    qCWarning(lcSpool) << "cannot write" << knownPath() << file.errorString();
  }
}


CrashReportSpool::CrashReportSpool(QString directory, int maxItems, bool keepLogs)
    : directory_(std::move(directory)), maxItems_(static_cast<std::size_t>(std::max(1, maxItems))), keepLogs_(keepLogs) {}

QString CrashReportSpool::defaultDirectory() {
  return AppFolders::data() + QStringLiteral("/crash_reports");
}

QString CrashReportSpool::filePath(SpoolKind kind) const {
  return directory_ + (kind == SpoolKind::event ? QStringLiteral("/events.jsonl") : QStringLiteral("/logs.jsonl"));
}

std::deque<std::string>& CrashReportSpool::items(SpoolKind kind) const {
  const int i = index(kind);
  if (!loaded_[i]) {
    loaded_[i] = true;
    QFile file(filePath(kind));
    if (file.open(QIODevice::ReadOnly)) {
      while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty()) items_[i].push_back(line.toStdString());
      }
    }
    while (items_[i].size() > maxItems_) items_[i].pop_front();
  }
  return items_[i];
}

void CrashReportSpool::save(SpoolKind kind) const {
  // The spool holds user ids: keep the folder to this user.
  if (!QDir().mkpath(directory_)) {
    qCWarning(lcSpool) << "cannot create" << directory_;
    return;
  }
  QFile::setPermissions(directory_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QByteArray content;
  for (const auto& line : items_[index(kind)]) {
    content.append(line.data(), static_cast<qsizetype>(line.size()));
    content.append('\n');
  }
  QSaveFile file(filePath(kind));
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
      file.write(content) != content.size() || !file.commit()) {
    qCWarning(lcSpool) << "cannot write" << filePath(kind) << file.errorString();
  }
}

void CrashReportSpool::write(SpoolKind kind, const std::string& json) {
  if (kind == SpoolKind::log && !keepLogs_) return;
  std::function<void(SpoolKind)> callback;
  try {
    std::lock_guard lock(mutex_);
    auto& list = items(kind);
    list.push_back(withoutNameOrEmail(kind, json));
    while (list.size() > maxItems_) list.pop_front();
    save(kind);
    callback = onWritten_;
  } catch (...) {
    return;  // losing a report must not take the caller down
  }
  if (callback) callback(kind);
}

std::vector<std::string> CrashReportSpool::pending(SpoolKind kind) const {
  std::lock_guard lock(mutex_);
  const auto& list = items(kind);
  return {list.begin(), list.end()};
}

void CrashReportSpool::remove(SpoolKind kind, const std::vector<std::string>& sent) {
  std::lock_guard lock(mutex_);
  auto& list = items(kind);
  bool changed = false;
  for (const auto& item : sent) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) {
      list.erase(found);
      changed = true;
    }
  }
  if (changed) save(kind);
}

void CrashReportSpool::setOnWritten(std::function<void(SpoolKind)> callback) {
  std::lock_guard lock(mutex_);
  onWritten_ = std::move(callback);
}

}  // namespace tarvano::observability
