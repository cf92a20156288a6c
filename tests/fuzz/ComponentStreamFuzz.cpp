// The component-stream reader on any bytes, as a page file is read: every record into a new
// object of its class through the class registry (every class this library registers), going
// on after each damaged record, then the references and Loaded steps.
#include "platform/component/ComponentReader.h"
#include "platform/component/ComponentStreamErrors.h"
#include "platform/component/TForm.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/BatchUiServices.h"
#include "platform/ui/UiServices.h"
#include "tests/fuzz/OffscreenApplication.h"
#include <QApplication>
#include <QBuffer>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qor::fuzz::StartOffscreenApplication<QApplication>(argc, argv);
    // A component that asks something while it is read must not wait for an answer.
    qor::SetUi(std::make_unique<qor::BatchUiServices>([](const QString&) {}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    TForm owner;
    try {
        qor::ComponentReader reader(buffer);
        // Each pass reads a record or moves past a line, so the lines bound the passes.
        for (qsizetype pass = 0; pass <= qsizetype(size) + 1 && !reader.AtEnd(); ++pass) {
            try {
                reader.ReadComponent(&owner);
            } catch (const qor::EComponentRecordError&) {
            }
        }
        if (!reader.AtEnd())
            std::abort();   // the reader did not come to the end
        reader.Finish();
    } catch (const Exception&) {
        // the stream refused, or a component read refused to start (a table without its data)
    }
    // What the components left for the event loop, which never runs here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
