#pragma once
// Installs a fake printer device for one test and puts the previous one back afterwards.
#include "platform/report/FakePrinterDevice.h"

namespace qor::test {

class FakeDeviceScope {
public:
    FakeDeviceScope()
    {
        auto device = std::make_unique<FakePrinterDevice>();
        device_ = device.get();
        previous_ = SetPrinterDevice(std::move(device));
    }
    ~FakeDeviceScope() { SetPrinterDevice(std::move(previous_)); }
    FakePrinterDevice& Device() { return *device_; }

private:
    FakePrinterDevice* device_ = nullptr;
    std::unique_ptr<TPrinterDevice> previous_;
};

}  // namespace qor::test
