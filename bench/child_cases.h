#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <utility>

// Cases that must run in a process of their own (a platform other than
// this one's, or a whole shell whose memory would weigh on the other cases'
// figures): this program started again with `variable` set, runs the cases
// the filter names, and its figures are reported here as cases of this run.
namespace tarvano::bench {

struct ChildCases {
  // Each case by its name up to the first '/' (the benchmark's own name).
  QJsonObject cases;
  std::string failure;
};

// `wrapper` runs the program (xvfb-run and its options); empty: started
// directly. The child measures no ephemeris bound: this run's stands.
inline ChildCases runChildCases(const char* variable, const QString& filter, const QStringList& wrapper = {},
                                std::initializer_list<std::pair<QString, QString>> extra = {}) {
  ChildCases run;
  QTemporaryDir folder;
  const QString out = folder.filePath(QStringLiteral("child.json"));
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(variable), QStringLiteral("1"));
  env.insert(QStringLiteral("TARVANO_BENCH_NO_CALIBRATION"), QStringLiteral("1"));
  for (const auto& [name, value] : extra) env.insert(name, value);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList words = wrapper;
  words << QCoreApplication::applicationFilePath() << QStringLiteral("--benchmark_filter=") + filter
        << QStringLiteral("--benchmark_out=") + out << QStringLiteral("--benchmark_out_format=json");
  const QString program = words.takeFirst();
  child.start(program, words);
  if (!child.waitForFinished(900000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    run.failure = "the cases' own process failed (" + program.toStdString() + ")";
    return run;
  }
  QFile file(out);
  if (!file.open(QIODevice::ReadOnly)) {
    run.failure = "the cases' own process wrote no figures";
    return run;
  }
  for (const QJsonValue& b : QJsonDocument::fromJson(file.readAll()).object().value("benchmarks").toArray()) {
    const QString name = b.toObject().value("name").toString().section(QLatin1Char('/'), 0, 0);
    run.cases.insert(name, b.toObject());
  }
  return run;
}

// One case of such a run, with its time (as manual time, in milliseconds
// in the child) and the counters named.
inline void reportChildCase(benchmark::State& state, const ChildCases& run, const char* name,
                            std::initializer_list<const char*> counters) {
  const QJsonObject b = run.cases.value(QLatin1String(name)).toObject();
  if (!run.failure.empty() || b.isEmpty() || b.value("error_occurred").toBool()) {
    state.SkipWithError(!run.failure.empty() ? run.failure.c_str()
                        : b.isEmpty()        ? "the case did not run in its own process"
                                             : "the case failed in its own process");
    return;
  }
  for (auto _ : state) state.SetIterationTime(b.value("real_time").toDouble() / 1000.0);
  for (const char* counter : counters) state.counters[counter] = b.value(QLatin1String(counter)).toDouble();
}

}  // namespace tarvano::bench
