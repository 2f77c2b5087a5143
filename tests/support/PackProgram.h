#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of cratewright-pack as a script runs it: a separate process, its
// output and its exit status (-1 when it crashed).
struct Run {
  int status = -1;
  QString out;
  QString err;
};

inline Run pack(const QStringList& arguments, const QString& workingFolder,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setWorkingDirectory(workingFolder);
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(PACK_PROGRAM), arguments);
  process.waitForFinished(60000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
