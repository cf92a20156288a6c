#pragma once
// A report system that always writes the report file (OutputFileName) in our own format, to be
// previewed or printed later by TRvRenderPreview and TRvRenderPrinter.
#include "platform/report/TRvSystem.h"

class TRvNDRWriter : public TRvSystem {
    Q_OBJECT
public:
    explicit TRvNDRWriter(QObject* owner = nullptr) : TRvSystem(owner) { DefaultDest = rdFile; }

protected:
    std::unique_ptr<qor::PageSink> DefaultSink(QString& error) override;
    bool SpoolsOutput() const override { return false; }
};
