#pragma once
// A renderer: a component that writes the pages of a report run into a file of its format.
// The report system hands it each page as the page ends.
#include "platform/component/TComponent.h"
#include "platform/report/PageSink.h"

class TRvRender : public TComponent, public qor::PageSink {
    Q_OBJECT
public:
    explicit TRvRender(QObject* owner = nullptr) : TComponent(owner) {}
    QString Error() const override { return error_; }

protected:
    QString error_;
};
