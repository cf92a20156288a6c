#pragma once
// For as long as it lives, the printer's paper is a Com-10 envelope (4 1/8 x 9 1/2 inches), the
// printer's own when it lists one; the paper chosen before, listed or of a custom size, comes
// back after. The printer is chosen first: a printer chosen while the envelope prints would
// start on its own first paper.
#include "platform/report/TPrinterDevice.h"

class Com10EnvelopePaper {
public:
    Com10EnvelopePaper();
    ~Com10EnvelopePaper();
    Com10EnvelopePaper(const Com10EnvelopePaper&) = delete;
    Com10EnvelopePaper& operator=(const Com10EnvelopePaper&) = delete;

    static constexpr int kCom10Code = 20;  // the paper code printers give the Com-10 envelope

private:
    TPrinterDevice& device_;
    const TPrinterPaper before_;
};
