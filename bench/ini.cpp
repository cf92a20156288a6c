// Writing a list of settings into an ini file and reading it back, as the form state and the
// printer settings do: "IniWriteList" writes Count and 1,000 Item keys, "IniReadList" reads them
// back through a fresh object. Raw is Qt writing and reading the same text in one go.
#include "bench/BenchPeak.h"
#include "foundation/QorComponentState.h"
#include "platform/rtl/TStringList.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Times a generated list of lines on its way through QorComponentState and through plain Qt file
// calls. Each benchmark has its own temporary folder, so none depends on another having run. The
// writing pair removes the file and writes it anew in each pass, while the reading pair writes it
// once before the loop. RawText gives the layout that the raw reader takes apart again.
TStringList Lines(int count) {
    TStringList lines;
    for (int i = 0; i < count; ++i) lines.Add(QStringLiteral("Line %1 of the list").arg(i));
    return lines;
}

QByteArray RawText(const TStringList& lines) {
    QByteArray text = "[List]\r\nCount=" + QByteArray::number(lines.Count()) + "\r\n";
    for (int i = 0; i < lines.Count(); ++i)
        text += "Item" + QByteArray::number(i) + "=" + lines.Strings(i).toUtf8() + "\r\n";
    return text;
}

void IniWriteListOurs(benchmark::State& state) {
    const TStringList lines = Lines(int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state.ini"));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        // Part of the timed work on both sides, so that a pass never updates an existing file.
        QFile::remove(file);
        QorComponentState settings(nullptr, file);
        settings.WriteStrings(QStringLiteral("List"), QStringLiteral("Lines"), &lines);
    }
    qor::bench::ReportPeak(state);
}
BENCHMARK(IniWriteListOurs)->Name("IniWriteList/Ours")->Arg(1000)->Unit(benchmark::kMillisecond);

void IniWriteListRaw(benchmark::State& state) {
    const TStringList lines = Lines(int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state.ini"));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QFile::remove(file);
        QSaveFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(RawText(lines));
        // QSaveFile writes to a temporary file, and the target name appears only with this commit.
        out.commit();
    }
    qor::bench::ReportPeak(state);
}
BENCHMARK(IniWriteListRaw)->Name("IniWriteList/Raw")->Arg(1000)->Unit(benchmark::kMillisecond);

void IniReadListOurs(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state.ini"));
    const TStringList lines = Lines(int(state.range(0)));
    // The temporary object is gone at the end of this statement, before the first timed read.
    QorComponentState(nullptr, file).WriteStrings(QStringLiteral("List"), QStringLiteral("Lines"), &lines);
    qor::bench::ResetPeak();
    for (auto _ : state) {
        // A new object for each pass, so nothing held by the previous one can answer the read.
        QorComponentState settings(nullptr, file);
        TStringList back;
        settings.ReadStrings(QStringLiteral("List"), QStringLiteral("Lines"), &back);
        benchmark::DoNotOptimize(back.Count());
    }
    qor::bench::ReportPeak(state);
}
BENCHMARK(IniReadListOurs)->Name("IniReadList/Ours")->Arg(1000)->Unit(benchmark::kMillisecond);

void IniReadListRaw(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state.ini"));
    {
        // The inner block closes the file, which flushes it before the loop reads it.
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(RawText(Lines(int(state.range(0)))));
    }
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        QHash<QString, QString> values;
        for (const QString& line : QString::fromUtf8(in.readAll()).split(QStringLiteral("\r\n"))) {
            const qsizetype equals = line.indexOf(u'=');
            // Skips the section line and the empty piece after the last line break, as neither has
            // a key before an equals sign. The cut is at the first one, so a value may contain
            // more. Item7 is stored as item7, the form looked up below.
            if (equals > 0) values.insert(line.left(equals).toCaseFolded(), line.mid(equals + 1));
        }
        QStringList back;
        const int count = values.value(QStringLiteral("count")).toInt();
        // A missing key would add an empty string, so the list still gets Count entries.
        for (int i = 0; i < count; ++i) back << values.value(QStringLiteral("item%1").arg(i));
        benchmark::DoNotOptimize(back.size());
    }
    qor::bench::ReportPeak(state);
}
BENCHMARK(IniReadListRaw)->Name("IniReadList/Raw")->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
