// RTF read, written and read again must give the same text and the same kept parts as the first
// read: whatever the input, saving a document never adds, drops or repeats anything.
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfDocumentVariables.h"
#include <QByteArray>
#include <QGuiApplication>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The text, and what the reader kept as it came: each opaque part once, each field's
// instruction once, each table row's definition, the document area and the variables.
QStringList Contents(const QTextDocument& document) {
    QStringList contents{QStringLiteral("text: ") + document.toRawText()};
    int lastPart = 0;
    int lastField = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QVariant row = block.blockFormat().property(qor::kTableRowProperty);
        if (row.isValid()) contents << QStringLiteral("row: ") + QString::fromLatin1(row.toByteArray());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const int part = format.intProperty(qor::kOpaqueRtfIdProperty);
            if (format.hasProperty(qor::kOpaqueRtfProperty) && (part == 0 || part != lastPart))
                contents << QStringLiteral("part: ") +
                                QString::fromLatin1(format.property(qor::kOpaqueRtfProperty).toByteArray());
            lastPart = part;
            const int field = format.intProperty(qor::kFieldIdProperty);
            if (field != 0 && field != lastField)
                contents << QStringLiteral("field: ") +
                                QString::fromLatin1(format.property(qor::kFieldInstructionProperty).toByteArray());
            lastField = field;
        }
    }
    for (const QByteArray& part : qor::DocumentHeaderParts(document))
        contents << QStringLiteral("header: ") + QString::fromLatin1(part);
    for (const qor::RtfVariable& variable : qor::DocumentVariables(document))
        contents << QStringLiteral("variable: ") + variable.first + QLatin1Char('=') + variable.second;
    return contents;
}

void Report(const QStringList& first, const QStringList& again, const QByteArray& written) {
    std::fprintf(stderr, "--- read ---\n%s\n--- written ---\n%s\n--- read again ---\n%s\n",
                 qPrintable(first.join('\n')), written.constData(), qPrintable(again.join('\n')));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // QTextDocument lays out text with fonts, which needs a GUI application; no display is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) qputenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype");
    // Never destroyed: at exit Qt's own statics may already be gone, and its destructor needs them.
    static auto* application = new QGuiApplication(*argc, *argv);
    Q_UNUSED(application);
    // Damaged pictures make the image decoders complain; that is expected here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument first;
    qor::SetDocumentRtf(first, input);
    const QByteArray written = qor::DocumentRtf(first);
    QTextDocument again;
    qor::SetDocumentRtf(again, written);
    const QStringList before = Contents(first);
    const QStringList after = Contents(again);
    if (before != after) {
        Report(before, after, written);
        std::abort();
    }
    for (const char c : written) {
        if (static_cast<unsigned char>(c) < 0x80) continue;
        std::fprintf(stderr, "8-bit byte written:\n%s\n", written.constData());
        std::abort();
    }
    return 0;
}
