#include "platform/component/LoadingState.h"
#include <QHash>
#include <QObject>
#include <QPointer>

namespace qor {
namespace {

// The objects loading on this thread. Each entry keeps a guarded pointer, so that an object
// freed while loading leaves no entry that a later object at the same address could inherit.
QHash<const QObject*, QPointer<QObject>>& LoadingObjects() {
    thread_local QHash<const QObject*, QPointer<QObject>> loading;
    return loading;
}

}  // namespace

bool IsLoading(const QObject* object) {
    if (!object) return false;
    const auto found = LoadingObjects().constFind(object);
    return found != LoadingObjects().constEnd() && found->data() == object;
}

void SetLoading(QObject* object, bool loading) {
    if (!object) return;
    if (loading) LoadingObjects().insert(object, object);
    else LoadingObjects().remove(object);
}

}  // namespace qor
