#pragma once
// Dialogs in tests. TestMain installs scripted UI services before any test runs, so a dialog
// that no test expects fails the test instead of waiting for a user. Script what a test will be
// asked, in order, before the code runs:
//
//   qor::test::Script().ExpectMessage("Delete this person?", IDYES);  // message box, answer Yes
//   qor::test::Script().ExpectInput("Smith", "Last name");            // input box text
//   qor::test::Script().ExpectCancel(qor::DialogKind::Input);         // input box cancelled
//   qor::test::Script().ExpectOpenFile(folder.File("a.ltr"));         // open/save/folder dialogs:
//   qor::test::Script().ExpectSaveFile(path); ExpectFolder(path);     //   the chosen path
//   qor::test::Script().ExpectFont(font, color); ExpectColor(color); ExpectPrint(editRequest);
//   qor::test::Script().ExpectForm([](QDialog& form) {                // a modal form, shown:
//       auto& logon = static_cast<TLogon&>(form);                     //   type and click in it;
//       logon.OkButton->click(); }, "TLogon");                         //   its result is returned
//   qor::test::Script().ExpectFormResult(mrCancel, "TPersonEdit");    // form closed at once
//   qor::test::Script().ExpectEngineError("locked");
//   qor::test::Script().SetNow(EncodeDate(2024, 2, 29));              // the clock, also for ::Now()
//
// Text arguments are substrings of the message text, prompt, dialog title or the form's
// caption/class/object name; empty matches any. Shown() lists every dialog with its caption,
// text and answer; BusyDepth() and PausedMilliseconds() tell about the hourglass and pauses.
// After each test the listener fails it when expectations are left over or the hourglass is
// still on, then resets the script, the record and the clock.
#include "platform/ui/ScriptedUiServices.h"

namespace qor::test {

// The scripted services TestMain installed.
ScriptedUiServices& Script();

// Installs the scripted services and the listener that checks each test's script; returns the
// services that were installed before (TestMain puts them back after the tests).
std::unique_ptr<UiServices> InstallScriptedUi();

}  // namespace qor::test
