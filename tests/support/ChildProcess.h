// Runs a program (mostly the test binary again, with a filter) as a child
// process to its end, its standard output and errors read as one.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

namespace test_support {

struct ChildResult {
  bool started = false;
  bool ended = false;  // false: still running after a minute, then killed
  QProcess::ExitStatus exit_status = QProcess::CrashExit;
  int exit_code = -1;
  std::string output;  // what it wrote (up to the kill, if it was killed)
};

inline ChildResult RunChild(const QString& program, const QStringList& arguments,
                            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  ChildResult result;
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(program, arguments);
  result.started = child.waitForStarted(10000);
  if (!result.started) return result;
  result.ended = child.waitForFinished(60000);
  if (!result.ended) {
    child.kill();
    child.waitForFinished(5000);
  }
  result.output = child.readAll().toStdString();
  if (result.ended) {
    result.exit_status = child.exitStatus();
    result.exit_code = child.exitCode();
  }
  return result;
}

}  // namespace test_support
