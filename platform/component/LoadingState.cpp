#include "platform/component/LoadingState.h"
#include <QObject>
#include <QVariant>

namespace qor {
namespace {
// A dynamic property lives and dies with its object, so a freed object leaves no stale entry.
constexpr char kLoadingProperty[] = "qorLoading";
}  // namespace

bool IsLoading(const QObject* object) { return object && object->property(kLoadingProperty).toBool(); }

void SetLoading(QObject* object, bool loading) {
    if (object) object->setProperty(kLoadingProperty, loading ? QVariant(true) : QVariant());
}

}  // namespace qor
