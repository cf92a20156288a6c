/*
 * Keeps a form's size and position in an ini section named after the form, and works out the paths
 * of the program's settings files. Loaded applies the stored numbers and the destructor writes the
 * current ones, so the form must have its final name before Loaded runs and keep it until the end.
 * Both do nothing in the form designer or without an owner form.
 */
#include "foundation/QorFormStateIni.h"
#include "foundation/DesignMode.h"
#include "foundation/QorComponentState.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TForm.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramFolder.h"
#include "platform/rtl/TIniFile.h"
#include "platform/ui/UiServices.h"
#include <QDir>
#include <QFileInfo>

namespace {
// Loaded and WriteFormState share these keys; renaming one loses the values already stored under
// it.
const QString kHeight = QStringLiteral("Height");
const QString kWidth = QStringLiteral("Width");
const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
}  // namespace

namespace qor {
QString FormStateIniPath() { return InProgramWriteFolder(QStringLiteral("FormState.ini")); }
QString RoderavAvudIniPath() { return InProgramWriteFolder(QStringLiteral("RoderavAvud.ini")); }

QString ProgramSettingsPath(const QString& fileName) {
    const QString exact = InProgramWriteFolder(fileName);
    // The exact spelling wins when it exists, and a name with a folder in it is not searched for.
    if (fileName.contains(QLatin1Char('/')) || QFileInfo::exists(exact)) return exact;
    const QDir folder(ProgramWriteFolder());
    // Looks for another spelling, so that a request for "Report.ini" finds an existing
    // "REPORT.INI". With no match the requested spelling is returned, ready for a new file.
    for (const QString& existing : folder.entryList(QDir::Files | QDir::Hidden))
        if (existing.compare(fileName, Qt::CaseInsensitive) == 0) return folder.filePath(existing);
    return exact;
}

QString ReportIniPath() { return ProgramSettingsPath(QStringLiteral("Report.ini")); }
}  // namespace qor

// Without a form ini_ stays null, and Loaded and the destructor return early.
QorFormStateIni::QorFormStateIni(QObject* owner)
    : TComponent(owner), form_(qobject_cast<TForm*>(owner)) {
    if (!form_) {
        qor::ui().ShowMessage(QStringLiteral("QorFormStateIni constructor: Form null"));
        return;
    }
    ini_ = std::make_unique<TIniFile>(qor::FormStateIniPath());
}

QorFormStateIni::~QorFormStateIni() {
    if (!form_ || qor::InFormDesigner()) return;
    OnSaveState = nullptr;
    OnRestoreState = nullptr;
    if (!ini_) {
        qor::ui().ShowMessage(QStringLiteral("ini construtor failed - no ini file"));
        return;
    }
    WriteFormState();
    ini_.reset();
}

void QorFormStateIni::WriteFormState() {
    const QString section = form_->Name();
    // This runs inside the destructor, where an escaping exception would end the program. Commit
    // is within the try, so a failed save is caught as well.
    try {
        TIniFile::Batch batch(*ini_);  // the four keys go in one save
        ini_->WriteInteger(section, kHeight, form_->height());
        ini_->WriteInteger(section, kWidth, form_->width());
        ini_->WriteInteger(section, kTop, form_->y());
        ini_->WriteInteger(section, kLeft, form_->x());
        batch.Commit();
    } catch (const Exception& error) {
        ShowLogMessage(QStringLiteral("Unable to save the window position of ") + section + " - "
                       + error.Message);
    }
}

void QorFormStateIni::Loaded() {
    if (!form_ || !ini_ || qor::InFormDesigner()) return;
    const QString section = form_->Name();
    // Each fallback is the form's present value, so a missing key leaves that measure unchanged,
    // as on the first run.
    const int height = ini_->ReadInteger(section, kHeight, form_->height());
    const int width = ini_->ReadInteger(section, kWidth, form_->width());
    const int top = ini_->ReadInteger(section, kTop, form_->y());
    const int left = ini_->ReadInteger(section, kLeft, form_->x());
    form_->resize(width, height);
    form_->move(left, top);
}

bool QorFormStateIni::RestoreState() {
    if (OnRestoreState) OnRestoreState(this);
    return true;
}

bool QorFormStateIni::SaveState() {
    if (OnSaveState) OnSaveState(this);
    return true;
}

namespace Formstate {
void Register() {
    qor::RegisterComponents<QorFormStateIni, QorComponentState>(qor::palette::Qor);
}
}  // namespace Formstate
QOR_REGISTER_UNIT(Formstate::Register);
