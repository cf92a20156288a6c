#pragma once
// Dropped on a form, remembers the form's size and position between runs in FormState.ini
// (one section per form name): Loaded puts the stored values on the form, destruction writes
// the current ones.
#include "platform/component/TComponent.h"
#include <functional>
#include <memory>

class TForm;
class TIniFile;

class QorFormStateIni : public TComponent {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // Without a form as owner it says so and afterwards does nothing.
    explicit QorFormStateIni(QObject* owner = nullptr);
    // Writes the form's size and position; a write that fails is logged, never thrown.
    ~QorFormStateIni() override;

    void Loaded() override;
    // Fire the events for callers that want them; both return true.
    virtual bool RestoreState();
    virtual bool SaveState();

    TForm* Form() const { return form_; }
    TIniFile* Ini() const { return ini_.get(); }

    TNotifyEvent OnSaveState;
    TNotifyEvent OnRestoreState;

private:
    void WriteFormState();

    // The owner form; it destroys this component while it is itself being destroyed, so no
    // guarded pointer would still name it then.
    TForm* form_ = nullptr;
    std::unique_ptr<TIniFile> ini_;
};

namespace qor {
// FormState.ini in the folder that receives the program's own files.
QString FormStateIniPath();
// RoderavAvud.ini, the program's other settings file, in the same folder.
QString RoderavAvudIniPath();
// A settings file of that name in the same folder. Names on disk compare without regard to
// case, so an existing file spelled in other capitals is that file.
QString ProgramSettingsPath(const QString& fileName);
// Report.ini, the envelope and report settings, in the same folder.
QString ReportIniPath();
}  // namespace qor
