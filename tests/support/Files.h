#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QtTest>

#include "support/FileStarts.h"

inline QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Every file below a folder, hidden ones too, relative to it, sorted.
inline QStringList filesBelow(const QString& folder) {
  QStringList files;
  QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (entries.hasNext()) files << QDir(folder).relativeFilePath(entries.next());
  files.sort();
  return files;
}

// Files by their path relative to a folder.
using Files = QMap<QString, QByteArray>;

// Writes each file with its folders.
inline void writeTree(const QString& folder, const Files& files) {
  for (auto file = files.begin(); file != files.end(); ++file) {
    const QString path = folder + "/" + file.key();
    QDir().mkpath(QFileInfo(path).path());
    writeFile(path, file.value());
  }
}
