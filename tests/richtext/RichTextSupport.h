#pragma once
// Shared by the rich-text tests: documents described as text, so that two documents compare
// with one readable difference, and the golden samples beside the tests.
#include "support/QtPrinters.h"
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace qor::test {

// One line per paragraph and per run: the text and every attribute the RTF carries.
QString DescribeDocument(const QTextDocument& document);
// The body in a document with Arial as its default font.
QByteArray WholeRtf(const QByteArray& body);
// A sample of tests/richtext/data.
QByteArray RichTextSample(const QString& name);

}  // namespace qor::test
