#pragma once
// What a data folder or server database holds, as lines to compare: each table of the dictionary
// with its fields, indexes, auto-create flag and next auto-increment ID, and its rows in stored
// order with every value as the data-set layer reads it.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace qor::test {

QStringList DatabaseContents(const QString& location);

// Equal lists, or the first line that differs (a short message where a whole dump would not be
// readable).
::testing::AssertionResult SameLines(const QStringList& actual, const QStringList& expected);

}  // namespace qor::test
