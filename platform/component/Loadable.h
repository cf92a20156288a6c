#pragma once
// The Loaded step: whoever builds or streams a component calls it once its properties are set.
// Components that are widgets (forms, buttons, panels) cannot derive from TComponent, so the
// step is an interface of its own.
class QObject;

namespace qor {

class Loadable {
public:
    virtual ~Loadable() = default;
    virtual void Loaded() {}
};

// Calls Loaded on the object when it has the step.
void NotifyLoaded(QObject* object);
// Calls Loaded on everything the owner owns, depth first, and then on the owner.
void NotifyLoadedTree(QObject* owner);

}  // namespace qor
