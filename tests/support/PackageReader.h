/*
 * Qt-typed wrappers over the std::string package reader and writer, converting names and bytes
 * both ways, plus Python's view of a package and a SHA-256 digest.
 */
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>

#include "support/Files.h"
#include "support/PackageEntries.h"

// PackageEntries.h in Qt's types, for the tests on Qt Test.
inline QMap<QString, QByteArray> readPackage(const QString& path) {
  QMap<QString, QByteArray> entries;
  // Throws when libzip cannot open the package; entries come sorted by name.
  for (const auto& [name, bytes] : readPackage(path.toStdString())) {
    entries.insert(QString::fromStdString(name), QByteArray::fromStdString(bytes));
  }
  return entries;
}

inline bool writePackage(const QString& path, const QMap<QString, QByteArray>& entries) {
  PackageEntries plain;
  for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
    plain.emplace(entry.key().toStdString(), entry.value().toStdString());
  }
  return writePackage(path.toStdString(), plain);
}

// The same package as Python's zip reader sees it (see read_package.py).
inline QJsonObject inspectPackage(const QString& path) {
  QProcess python;
  python.start("python3", {QStringLiteral(TEST_SOURCE_DIR "/read_package.py"), path});
  // Waits at most 60 seconds; if Python cannot start or prints no JSON object, the result is an
  // empty object.
  python.waitForFinished(60000);
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

inline QString sha256(const QByteArray& bytes) {
  // 64 lower-case hex digits.
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
