#pragma once
// What a fuzz target that draws or makes widgets needs before its first input: Qt's offscreen
// platform with the fonts the tests use, and one application object for the whole run. Included
// by one source of each target.
#include <cstdlib>

namespace qor::fuzz {

template <class Application>
void StartOffscreenApplication(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype", 0);
    static Application application(*argc, *argv);
}

}  // namespace qor::fuzz

// Qt keeps every font it has looked up through fontconfig for the life of the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
