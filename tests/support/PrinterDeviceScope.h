#pragma once
// The process has one printer device. A test that selects printers, trays or papers installs a
// fake device for its own scope, so that it starts from the fake's known printers and leaves
// no selection behind for the next test.
#include "platform/report/FakePrinterDevice.h"
#include <memory>

namespace qor::test {

class PrinterDeviceScope {
public:
    explicit PrinterDeviceScope(std::unique_ptr<FakePrinterDevice> device = std::make_unique<FakePrinterDevice>())
    {
        device_ = device.get();
        previous_ = SetPrinterDevice(std::move(device));
    }
    ~PrinterDeviceScope() { SetPrinterDevice(std::move(previous_)); }
    PrinterDeviceScope(const PrinterDeviceScope&) = delete;
    PrinterDeviceScope& operator=(const PrinterDeviceScope&) = delete;

    FakePrinterDevice& Device() { return *device_; }

private:
    FakePrinterDevice* device_ = nullptr;
    std::unique_ptr<TPrinterDevice> previous_;
};

}  // namespace qor::test
