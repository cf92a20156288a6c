// The entity check that every XML template passes before it is parsed, on documents of 10,000,
// 100,000 and 1,000,000 characters; it must grow linearly.
// "XmlEntityCheck": a template with a document type declaring an entity and a default attribute,
// elements with attributes, character and entity references. Raw is Qt's stream reader reading
// the same text once, token by token, as the parse that follows does.
// "XmlEntityCheckAmpersands": a hostile text of '&' characters with one entity declared (a
// quadratic check took seconds on 100,000 of them). It has no raw side.
#include "bench/BenchPeak.h"
#include "platform/xml/TXMLDocument.h"
#include "platform/xml/XmlEntityCheck.h"
#include <QXmlStreamReader>

namespace {

QString TemplateOf(qsizetype characters)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE filing [<!ENTITY home \"Oak Lane\">"
                                  "<!ATTLIST field kind CDATA \"text\">]>\n<filing>\n");
    const QString element = QStringLiteral("  <field id=\"%1\">Smith &amp; Sons &#233;</field>\n");
    for (int i = 0; text.size() < characters - 20; ++i)
        text += i % 100 == 0 ? QStringLiteral("  <home>&home;</home>\n") : element.arg(i % 1000, 3, 10, QLatin1Char('0'));
    return text + QStringLiteral("</filing>\n");
}

QString AmpersandsOf(qsizetype characters)
{
    const QString head = QStringLiteral("<!DOCTYPE a [<!ENTITY e \"x\">]><a>");
    return head + QString(characters - head.size() - 5, QLatin1Char('&')) + QStringLiteral(";</a>");
}

void XmlEntityCheckOurs(benchmark::State& state)
{
    const QString text = TemplateOf(state.range(0));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        const bool within = qor::XmlEntityCheck::DocumentWithin(text, TXMLDocument::EntityExpansionLimit);
        if (!within) state.SkipWithError("the template was refused");
        benchmark::DoNotOptimize(within);
    }
    qor::bench::ReportPeak(state);
}
BENCHMARK(XmlEntityCheckOurs)->Name("XmlEntityCheck/Ours")->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void XmlEntityCheckRaw(benchmark::State& state)
{
    const QString text = TemplateOf(state.range(0));
    qor::bench::ResetPeak();
    for (auto _ : state) {
        QXmlStreamReader reader(text);
        int tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        if (reader.hasError()) state.SkipWithError("Qt could not read the template");
        benchmark::DoNotOptimize(tokens);
    }
    qor::bench::ReportPeak(state);
}
BENCHMARK(XmlEntityCheckRaw)->Name("XmlEntityCheck/Raw")->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void XmlEntityCheckAmpersands(benchmark::State& state)
{
    const QString text = AmpersandsOf(state.range(0));
    qor::bench::ResetPeak();
    for (auto _ : state)
        benchmark::DoNotOptimize(qor::XmlEntityCheck::DocumentWithin(text, TXMLDocument::EntityExpansionLimit));
    qor::bench::ReportPeak(state);
}
BENCHMARK(XmlEntityCheckAmpersands)->Name("XmlEntityCheckAmpersands/Ours")->Arg(10000)->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
