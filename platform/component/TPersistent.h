#pragma once
// An object with published properties that is streamed as part of the component that holds
// it (a font, a font setting), and that can take over another one's values through Assign.
#include <QObject>

class TPersistent : public QObject {
    Q_OBJECT
public:
    explicit TPersistent(QObject* parent = nullptr) : QObject(parent) {}

    // Takes over what the source holds. The base knows no source: it raises EConvertError
    // naming both classes; classes override it for the sources they understand.
    virtual void Assign(const TPersistent* source);
};
