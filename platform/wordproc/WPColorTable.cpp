/*
 * Numbers colours in a list kept as a dynamic property of the QTextDocument. Lookups read that
 * list, or the standard colours while none is stored, and only adding a colour writes it back.
 */
#include "platform/wordproc/WPColorTable.h"
#include <QTextDocument>
#include <QVariant>

namespace qor {
namespace {

constexpr char kWPColorTableProperty[] = "qorWPColorTable";

QList<QColor> WPStandardColors() {
    return {QColor(0, 0, 0),       QColor(0, 0, 255),     QColor(0, 255, 255),
            QColor(0, 255, 0),     QColor(255, 0, 255),   QColor(255, 0, 0),
            QColor(255, 255, 0),   QColor(255, 255, 255), QColor(0, 0, 128),
            QColor(0, 128, 128),   QColor(0, 128, 0),     QColor(128, 0, 128),
            QColor(128, 0, 0),     QColor(128, 128, 0),   QColor(128, 128, 128),
            QColor(192, 192, 192)};
}

}  // namespace

QList<QColor> WPColorTable::Colors(const QTextDocument& document) {
    const QVariant stored = document.property(kWPColorTableProperty);
    // The property is missing until the first colour is added; that colour is then stored behind
    // the sixteen standard ones as number 16.
    if (!stored.isValid()) return WPStandardColors();
    return stored.value<QList<QColor>>();
}

int WPColorTable::ColorToNr(QTextDocument& document, const QColor& color, bool add) {
    QList<QColor> colors = Colors(document);
    // Alpha is left out of both the comparison and the stored colour, so colours that differ only
    // in transparency share one number.
    const QRgb wanted = color.rgb();
    for (qsizetype i = 0; i < colors.size(); ++i)
        if (colors[i].rgb() == wanted) return int(i);
    if (!add) return -1;
    colors.append(QColor::fromRgb(wanted));
    document.setProperty(kWPColorTableProperty, QVariant::fromValue(colors));
    return int(colors.size() - 1);
}

QColor WPColorTable::TextColor(const QTextDocument& document, int number) {
    const QList<QColor> colors = Colors(document);
    if (number < 0 || number >= colors.size()) return QColor(Qt::black);
    return colors[number];
}

int WPColorTable::Count(const QTextDocument& document) { return int(Colors(document).size()); }

}  // namespace qor
