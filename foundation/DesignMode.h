#pragma once
// Whether the program runs as a form designer: components placed on a form being designed
// must not read or write the state they keep for a running program. A designer host sets it
// once at start-up.
namespace qor {
bool InFormDesigner();
void SetInFormDesigner(bool designing);
}  // namespace qor
