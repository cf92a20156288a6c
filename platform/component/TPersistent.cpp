/*
 * Gives the fallback for classes that do not override Assign: it always throws.
 */
#include "platform/component/TPersistent.h"
#include "platform/rtl/Exception.h"

void TPersistent::Assign(const TPersistent* source) {
    // The virtual metaObject yields the derived class's name, not TPersistent.
    const QString from = source ? QString::fromLatin1(source->metaObject()->className())
                                : QStringLiteral("nil");
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(from, QString::fromLatin1(metaObject()->className())));
}
