// SPDX-License-Identifier: GPL-3.0-or-later
#include "element_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include "elements/stored_set.h"

namespace velmoran {
namespace {

constexpr int kStateVersion = 1;
constexpr const char* kSetSuffix = ".vset";

QString Quoted(const QString& text) { return QStringLiteral("\u201E") + text + QStringLiteral("\u201C"); }

std::shared_ptr<const elements::ElementSet> ReadSetFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  std::optional<elements::ElementSet> set =
      elements::ReadStoredSet(std::uint64_t(file.size()), [&file](void* into, std::size_t bytes) {
        return file.read(static_cast<char*>(into), qint64(bytes)) == qint64(bytes);
      });
  if (!set) return nullptr;
  return std::make_shared<const elements::ElementSet>(std::move(*set));
}

}  // namespace

ElementStore::ElementStore(QString folder) : folder_(std::move(folder)) {}

QString ElementStore::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Bahnelemente");
}

QString ElementStore::DataFileOf(const QString& path) const {
  const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return QStringLiteral("satz-") + QString::fromLatin1(hash) + QLatin1String(kSetSuffix);
}

QString ElementStore::SetAside(const QString& fileName) {
  QDir dir(folder_);
  QString target = fileName + QString::fromUtf8(kDamagedSuffix);
  for (int n = 2; dir.exists(target); ++n) target = fileName + QStringLiteral(".%1").arg(n) + QString::fromUtf8(kDamagedSuffix);
  dir.rename(fileName, target);
  return target;
}

bool ElementStore::SaveBrowserGeometry(const QByteArray& geometry) {
  QDir dir(folder_);
  if (!dir.mkpath(QStringLiteral("."))) return false;
  QSaveFile file(dir.filePath(QLatin1String(kBrowserFile)));
  return file.open(QIODevice::WriteOnly) && file.write(geometry) == geometry.size() && file.commit();
}

ElementStore::Restored ElementStore::Restore() {
  Restored restored;
  QDir dir(folder_);
  QFile geometry(dir.filePath(QLatin1String(kBrowserFile)));
  if (geometry.size() < 4096 && geometry.open(QIODevice::ReadOnly)) restored.browserGeometry = geometry.readAll();
  QFile stateFile(dir.filePath(QLatin1String(kStateFile)));
  if (!stateFile.exists()) return restored;
  QJsonParseError parseError{};
  const QByteArray stateBytes = stateFile.open(QIODevice::ReadOnly) ? stateFile.readAll() : QByteArray();
  stateFile.close();
  const QJsonDocument document = QJsonDocument::fromJson(stateBytes, &parseError);
  const QJsonObject state = document.object();
  if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
      state.value(QStringLiteral("version")).toInt() != kStateVersion || !state.value(QStringLiteral("sets")).isArray()) {
    const QString aside = SetAside(QLatin1String(kStateFile));
    restored.problems.append(QStringLiteral("Die Liste der gespeicherten Bahnelemente war besch\u00E4digt; sie wurde als ") +
                             Quoted(dir.filePath(aside)) + QStringLiteral(" beiseitegelegt."));
    return restored;
  }
  for (const QJsonValue& value : state.value(QStringLiteral("sets")).toArray()) {
    const QJsonObject entry = value.toObject();
    LoadedSet set;
    set.path = entry.value(QStringLiteral("path")).toString();
    set.fileName = entry.value(QStringLiteral("fileName")).toString();
    set.asPoints = entry.value(QStringLiteral("asPoints")).toBool();
    const QString data = DataFileOf(set.path);
    if (set.path.isEmpty() || entry.value(QStringLiteral("data")).toString() != data) {
      restored.problems.append(QStringLiteral("Ein Eintrag der gespeicherten Bahnelemente war unlesbar und wurde \u00FCbergangen."));
      continue;
    }
    set.bodies = ReadSetFile(dir.filePath(data));
    if (!set.bodies) {
      QString where = QStringLiteral("fehlt");
      if (dir.exists(data)) where = QStringLiteral("wurde als ") + Quoted(dir.filePath(SetAside(data))) + QStringLiteral(" beiseitegelegt");
      restored.problems.append(QStringLiteral("Die gespeicherten Bahnelemente aus ") + Quoted(set.fileName) +
                               QStringLiteral(" waren besch\u00E4digt und ") + where + QStringLiteral("."));
      continue;
    }
    set.ticked.assign(set.bodies->size(), 0);
    for (const QJsonValue& tick : entry.value(QStringLiteral("ticked")).toArray()) {
      const qint64 body = tick.toInteger(-1);
      if (body >= 0 && std::uint64_t(body) < set.ticked.size()) set.ticked[std::size_t(body)] = 1;
    }
    written_.insert(data, set.bodies);
    restored.bodies.sets.push_back(std::move(set));
  }
  // What was set aside is no longer named, so that it is reported once only.
  if (!restored.problems.isEmpty()) Save(restored.bodies, nullptr);
  return restored;
}

bool ElementStore::Save(const LoadedBodies& bodies, QString* error) {
  QDir dir(folder_);
  if (!dir.mkpath(QStringLiteral("."))) {
    if (error) *error = Quoted(folder_) + QStringLiteral(" kann nicht angelegt werden.");
    return false;
  }
  QJsonArray sets;
  QSet<QString> kept;
  for (const LoadedSet& set : bodies.sets) {
    const QString data = DataFileOf(set.path);
    kept.insert(data);
    if (written_.value(data) != set.bodies) {
      QSaveFile file(dir.filePath(data));
      bool ok = file.open(QIODevice::WriteOnly) &&
                elements::WriteStoredSet(*set.bodies, [&file](std::string_view bytes) {
                  return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
                });
      ok = file.commit() && ok;
      if (!ok) {
        if (error) *error = Quoted(file.fileName()) + QStringLiteral(" kann nicht geschrieben werden: ") + file.errorString();
        return false;
      }
      written_.insert(data, set.bodies);
    }
    QJsonArray ticked;
    for (std::size_t i = 0; i < set.ticked.size(); ++i) {
      if (set.ticked[i]) ticked.append(qint64(i));
    }
    sets.append(QJsonObject{{QStringLiteral("path"), set.path},
                            {QStringLiteral("fileName"), set.fileName},
                            {QStringLiteral("data"), data},
                            {QStringLiteral("asPoints"), set.asPoints},
                            {QStringLiteral("ticked"), ticked}});
  }
  QSaveFile state(dir.filePath(QLatin1String(kStateFile)));
  const QByteArray json =
      QJsonDocument(QJsonObject{{QStringLiteral("version"), kStateVersion}, {QStringLiteral("sets"), sets}}).toJson();
  if (!state.open(QIODevice::WriteOnly) || state.write(json) != json.size() || !state.commit()) {
    if (error) *error = Quoted(state.fileName()) + QStringLiteral(" kann nicht geschrieben werden: ") + state.errorString();
    return false;
  }
  // Sets no longer loaded: their files go, now that the state no longer names them.
  for (auto it = written_.begin(); it != written_.end();) {
    if (kept.contains(it.key())) {
      ++it;
      continue;
    }
    dir.remove(it.key());
    it = written_.erase(it);
  }
  return true;
}

}  // namespace velmoran
