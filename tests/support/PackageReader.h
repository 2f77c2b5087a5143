#pragma once

#include <zip.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>

#include "support/Files.h"

// A package's entries and their bytes, as libzip reads them back.
inline QMap<QString, QByteArray> readPackage(const QString& path) {
  QMap<QString, QByteArray> entries;
  zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  if (archive == nullptr) return entries;
  for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
    zip_stat_t info;
    zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &info);
    QByteArray bytes(static_cast<qsizetype>(info.size), Qt::Uninitialized);
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    const zip_int64_t got = zip_fread(file, bytes.data(), info.size);
    zip_fclose(file);
    entries.insert(QString::fromUtf8(info.name), got == static_cast<zip_int64_t>(info.size) ? bytes : "<unreadable>");
  }
  zip_close(archive);
  return entries;
}

// Writes a package holding these entries, stored, as another zip tool would.
inline bool writePackage(const QString& path, const QMap<QString, QByteArray>& entries) {
  zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  if (archive == nullptr) return false;
  for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
    zip_source_t* data = zip_source_buffer(archive, entry.value().constData(), entry.value().size(), 0);
    zip_file_add(archive, entry.key().toUtf8().constData(), data, 0);
  }
  return zip_close(archive) == 0;
}

// The same package as Python's zip reader sees it (see read_package.py).
inline QJsonObject inspectPackage(const QString& path) {
  QProcess python;
  python.start("python3", {QStringLiteral(TEST_SOURCE_DIR "/read_package.py"), path});
  python.waitForFinished(60000);
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

inline QString sha256(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
