#include "platform/db/OneStep.h"

namespace qor::db {

namespace {

// Data sets belong to the thread that uses them, and so do their steps.
thread_local uint64_t lastStep = 0;
thread_local uint64_t currentStep = 0;
thread_local int depth = 0;

}  // namespace

OneStep::OneStep()
{
    if (depth++ == 0)
        currentStep = ++lastStep;
}

OneStep::~OneStep()
{
    if (--depth == 0)
        currentStep = 0;
}

uint64_t OneStep::Current() { return currentStep; }

}  // namespace qor::db
