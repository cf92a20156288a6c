/*
 * Answers dialogs from a queue of expectations instead of a user, and keeps a record of what was
 * shown. The Expect methods fill the queue in the order the dialogs should come; each dialog
 * method then asks Take for the front entry, applies its answer and calls Record. A dialog that
 * does not fit the front entry goes to Fail and is then answered as if cancelled, so the calling
 * code runs on. The clock can be fixed for the whole process with SetNow, and is released by Reset
 * or the destructor.
 */
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/MessageButtons.h"
#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QtDebug>
#include <algorithm>
#include <optional>

namespace qor {
namespace {

QString ModalResultName(int result) {
    static const char* const names[] = {"None", "OK", "Cancel", "Abort", "Retry", "Ignore",
                                        "Yes", "No", "All", "NoToAll", "YesToAll", "Close"};
    // The table is indexed by the result itself, so its order must follow the mr constants: 2
    // gives "Cancel", while 12 lies past the end and gives "#12".
    if (result >= 0 && result < int(std::size(names))) return QString::fromLatin1(names[result]);
    return QStringLiteral("#%1").arg(result);
}

QString InQuotes(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

const QString kScriptCancel = QStringLiteral("cancel");

}  // namespace

QString DialogKindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::Message: return QStringLiteral("message box");
    case DialogKind::Input: return QStringLiteral("input box");
    case DialogKind::OpenFile: return QStringLiteral("open-file dialog");
    case DialogKind::SaveFile: return QStringLiteral("save-file dialog");
    case DialogKind::Folder: return QStringLiteral("folder dialog");
    case DialogKind::Font: return QStringLiteral("font dialog");
    case DialogKind::Color: return QStringLiteral("colour dialog");
    case DialogKind::Print: return QStringLiteral("print dialog");
    case DialogKind::Form: return QStringLiteral("modal form");
    case DialogKind::EngineError: return QStringLiteral("engine error");
    }
    // Only a value outside the enumeration gets here. The switch has no default, so a compiler can
    // warn when a new kind lacks a name.
    return QString();
}

QString DialogExpectation::Describe() const {
    QString text = DialogKindName(kind);
    if (!textContains.isEmpty()) text += QStringLiteral(" containing ") + InQuotes(textContains);
    return text;
}

ScriptedUiServices::ScriptedUiServices(FailureHandler onFailure)
    : onFailure_(std::move(onFailure)) {}

// The clock function installed by SetNow reads this object, so it must be taken out before the
// object goes.
ScriptedUiServices::~ScriptedUiServices() { ResetClock(); }

// ---- script ----

ScriptedUiServices& ScriptedUiServices::Expect(DialogExpectation expectation) {
    // Appended at the back while Take removes from the front: the order of the calls is the order
    // expected of the dialogs. Returning the object lets calls be chained.
    script_.push_back(std::move(expectation));
    return *this;
}

ScriptedUiServices& ScriptedUiServices::ExpectValue(DialogKind kind, const QString& textContains,
                                                    const QString& value) {
    DialogExpectation e;
    e.kind = kind;
    e.textContains = textContains;
    e.value = value;
    return Expect(std::move(e));
}

// The kind is not set because an expectation is a message box by default.
ScriptedUiServices& ScriptedUiServices::ExpectMessage(const QString& textContains, int button) {
    DialogExpectation e;
    e.textContains = textContains;
    e.button = button;
    return Expect(std::move(e));
}

ScriptedUiServices& ScriptedUiServices::ExpectInput(const QString& answer, const QString& promptContains) {
    return ExpectValue(DialogKind::Input, promptContains, answer);
}

ScriptedUiServices& ScriptedUiServices::ExpectOpenFile(const QString& path, const QString& titleContains) {
    return ExpectValue(DialogKind::OpenFile, titleContains, path);
}

ScriptedUiServices& ScriptedUiServices::ExpectSaveFile(const QString& path, const QString& titleContains,
                                                       int filter) {
    DialogExpectation e;
    e.kind = DialogKind::SaveFile;
    e.textContains = titleContains;
    e.value = path;
    e.filter = filter;
    return Expect(std::move(e));
}

ScriptedUiServices& ScriptedUiServices::ExpectFolder(const QString& folder, const QString& titleContains) {
    return ExpectValue(DialogKind::Folder, titleContains, folder);
}

ScriptedUiServices& ScriptedUiServices::ExpectFont(const QFont& font, const QColor& color) {
    DialogExpectation e;
    e.kind = DialogKind::Font;
    e.font = font;
    e.color = color;
    return Expect(std::move(e));
}

ScriptedUiServices& ScriptedUiServices::ExpectColor(const QColor& color) {
    DialogExpectation e;
    e.kind = DialogKind::Color;
    e.color = color;
    return Expect(std::move(e));
}

ScriptedUiServices& ScriptedUiServices::ExpectPrint(std::function<void(PrintDialogRequest&)> edit) {
    DialogExpectation e;
    e.kind = DialogKind::Print;
    e.onPrint = std::move(edit);
    return Expect(std::move(e));
}

ScriptedUiServices& ScriptedUiServices::ExpectForm(std::function<void(QDialog&)> callback,
                                                   const QString& textContains) {
    DialogExpectation e;
    e.kind = DialogKind::Form;
    e.textContains = textContains;
    e.onForm = std::move(callback);
    return Expect(std::move(e));
}

ScriptedUiServices& ScriptedUiServices::ExpectFormResult(int modalResult,
                                                         const QString& textContains) {
    // The result is captured by value, since the lambda runs later, when the form is shown.
    // Calling done both sets the result and hides the form, which ExecModal checks for.
    return ExpectForm([modalResult](QDialog& form) { form.done(modalResult); }, textContains);
}

ScriptedUiServices& ScriptedUiServices::ExpectEngineError(const QString& textContains) {
    DialogExpectation e;
    e.kind = DialogKind::EngineError;
    e.textContains = textContains;
    return Expect(std::move(e));
}

// Fills in the refusal for every kind at once: message boxes read button, forms run onForm, and
// the other dialogs read accept.
ScriptedUiServices& ScriptedUiServices::ExpectCancel(DialogKind kind, const QString& textContains) {
    DialogExpectation e;
    e.kind = kind;
    e.textContains = textContains;
    e.accept = false;
    e.button = IDCANCEL;
    if (kind == DialogKind::Form) e.onForm = [](QDialog& form) { form.done(mrCancel); };
    return Expect(std::move(e));
}

// ---- record ----

QStringList ScriptedUiServices::ShownTexts() const {
    QStringList texts;
    for (const ShownDialog& dialog : shown_) texts << dialog.text;
    return texts;
}

// Lists the steps no dialog has used yet. A script that ran to its end gives an empty list.
std::vector<QString> ScriptedUiServices::PendingExpectations() const {
    std::vector<QString> pending;
    for (const DialogExpectation& e : script_) pending.push_back(e.Describe());
    return pending;
}

void ScriptedUiServices::SetNow(TDateTime now) {
    now_ = now;
    clockSet_ = true;
    // The function reads now_ at each call, so a later SetNow moves the time without depending on
    // a new function.
    SetClock([this] { return now_; });
}

void ScriptedUiServices::ResetClock() {
    // Only a clock set by this object is taken out; without the flag, destroying an unused
    // instance would clear one set by somebody else.
    if (!clockSet_) return;
    clockSet_ = false;
    SetClock({});
}

// Returns to the state before any script, for use of the same object again. The failure handler is
// kept.
void ScriptedUiServices::Reset() {
    script_.clear();
    shown_.clear();
    ResetClock();
    allowUnscriptedMessages_ = false;
    debuggerAttached_ = false;
    busyDepth_ = 0;
    pausedMilliseconds_ = 0;
}

// Without a handler the failure is only a warning in the log. When the handler returns, the caller
// carries on with its cancelled answer.
void ScriptedUiServices::Fail(const QString& message) {
    if (onFailure_) onFailure_(message);
    else qWarning().noquote() << "scripted UI:" << message;
}

// Gives the front expectation when it fits the dialog by kind and text, and removes it. Otherwise
// the failure is reported and nothing is returned, which callers treat as a cancel.
std::optional<DialogExpectation> ScriptedUiServices::Take(DialogKind kind, const QString& caption,
                                                          const QString& text) {
    const QString shown = DialogKindName(kind) + QLatin1Char(' ') + InQuotes(caption) +
                          QStringLiteral(": ") + InQuotes(text);
    if (script_.empty()) {
        Fail(QStringLiteral("unexpected ") + shown);
        return std::nullopt;
    }
    const DialogExpectation& next = script_.front();
    if (next.kind != kind || !text.contains(next.textContains)) {
        // The expectation stays queued: a stray dialog before the expected one is one fault.
        Fail(QStringLiteral("expected ") + next.Describe() + QStringLiteral(" but got ") + shown);
        return std::nullopt;
    }
    // Moved out before pop_front, which destroys the element that next refers to; next must not be
    // used after this.
    DialogExpectation taken = std::move(script_.front());
    script_.pop_front();
    return taken;
}

void ScriptedUiServices::Record(DialogKind kind, const QString& caption, const QString& text,
                                int flags, const QString& answer) {
    ShownDialog shown;
    shown.kind = kind;
    shown.caption = caption;
    shown.text = text;
    shown.flags = flags;
    shown.answer = answer;
    shown_.push_back(std::move(shown));
}

// ---- dialogs ----

int ScriptedUiServices::MessageBox(const QString& text, const QString& caption, int flags) {
    const std::vector<int> buttons = MessageButtons(flags);
    // Starts from the backing-out answer, which stands if the script is empty, does not fit, or
    // names a button the box lacks.
    int answer = CancelMessageButton(flags);
    // With unscripted messages allowed, a box is let through with its default answer only if no
    // message is expected next. If one is, the box must still fit it, so a wrong text is reported.
    if (allowUnscriptedMessages_ && (script_.empty() || script_.front().kind != DialogKind::Message)) {
        answer = DefaultMessageButton(flags);
    } else if (auto e = Take(DialogKind::Message, caption, text)) {
        // A script cannot press a button that is not shown: IDYES on an OK/Cancel box is reported
        // as a failure, and the answer stays Cancel.
        if (std::find(buttons.begin(), buttons.end(), e->button) != buttons.end())
            answer = e->button;
        else
            Fail(QStringLiteral("the script answers %1 to a message box without that button: ")
                     .arg(MessageButtonName(e->button)) + InQuotes(text));
    }
    Record(DialogKind::Message, caption, text, flags, MessageButtonName(answer));
    return answer;
}

bool ScriptedUiServices::InputQuery(const QString& caption, const QString& prompt, QString& value,
                                    bool password) {
    auto e = Take(DialogKind::Input, caption, prompt);
    const bool accepted = e && e->accept;
    if (accepted) value = e->value;
    // The password itself is kept out of the record. By this point value already holds the
    // scripted input.
    Record(DialogKind::Input, caption, prompt, 0,
           !accepted ? kScriptCancel : password ? QStringLiteral("(password)") : value);
    return accepted;
}

// Shared by the open, save and folder dialogs, which differ only in kind and in whether a file
// type is wanted; filter may be null.
bool ScriptedUiServices::AnswerPath(DialogKind kind, const QString& title, QString& path, int* filter) {
    auto e = Take(kind, QString(), title);
    const bool accepted = e && e->accept;
    if (accepted) path = e->value;
    if (accepted && filter) *filter = e->filter;
    Record(kind, QString(), title, 0, accepted ? path : kScriptCancel);
    return accepted;
}

bool ScriptedUiServices::OpenFile(const FileDialogRequest& request, QString& path) {
    const bool accepted = AnswerPath(DialogKind::OpenFile, request.title, path);
    // Must come after AnswerPath, which has just added the record that RecordRequest completes.
    RecordRequest(request);
    return accepted;
}

bool ScriptedUiServices::SaveFile(const FileDialogRequest& request, QString& path) {
    int filter = 0;
    const bool accepted = AnswerPath(DialogKind::SaveFile, request.title, path, &filter);
    RecordRequest(request);
    // A script that names no file type leaves 0, and the proposed index is reported instead. The
    // same happens on cancel: with a proposed 1, a scripted 2 gives 2 if accepted, and 1
    // otherwise.
    if (request.chosenFilter) *request.chosenFilter = filter > 0 ? filter : request.filterIndex;
    return accepted;
}

void ScriptedUiServices::RecordRequest(const FileDialogRequest& request) {
    // Writes into the newest record, so there has to be one, and it must belong to this request.
    shown_.back().folder = request.folder;
    shown_.back().fileName = request.fileName;
    shown_.back().filter = request.filter;
}

bool ScriptedUiServices::SelectFolder(const QString& title, QString& folder) {
    return AnswerPath(DialogKind::Folder, title, folder);
}

bool ScriptedUiServices::SelectFont(QFont& font, QColor& color, const ColorChooser&) {
    // A font dialog has no title to match, so the expectation's text is compared with the family
    // proposed, before the font is replaced.
    auto e = Take(DialogKind::Font, QString(), font.family());
    const bool accepted = e && e->accept;
    if (accepted) {
        font = e->font;
        color = e->color;
    }
    Record(DialogKind::Font, QString(), font.family(), 0, accepted ? font.toString() : kScriptCancel);
    return accepted;
}

bool ScriptedUiServices::SelectColor(QColor& color) {
    // Likewise matched by the proposed colour's name, in Qt's "#rrggbb" form.
    auto e = Take(DialogKind::Color, QString(), color.name());
    const bool accepted = e && e->accept;
    if (accepted) color = e->color;
    Record(DialogKind::Color, QString(), color.name(), 0, accepted ? color.name() : kScriptCancel);
    return accepted;
}

bool ScriptedUiServices::PrintDialog(PrintDialogRequest& request) {
    auto e = Take(DialogKind::Print, QString(), QString());
    const bool accepted = e && e->accept;
    // The callback edits the caller's request in place, as a user changing pages or copies would.
    // Without one the request is accepted as it stands.
    if (accepted && e->onPrint) e->onPrint(request);
    Record(DialogKind::Print, QString(), QString(), 0,
           accepted ? QStringLiteral("OK") : kScriptCancel);
    return accepted;
}

int ScriptedUiServices::ExecModal(QDialog& form) {
    const QString caption = form.windowTitle();
    const QString className = QString::fromLatin1(form.metaObject()->className());
    // The script may name the form by caption, class or object name.
    const QString text =
        (className + QLatin1Char(' ') + form.objectName() + QLatin1Char(' ') + caption).simplified();
    // Clears a result left from an earlier run of the same form, which would otherwise pass for
    // this run's answer.
    form.setResult(mrNone);
    auto e = Take(DialogKind::Form, caption, text);
    // The place of this form's record is kept because the script may open more dialogs from inside
    // the form, and those are recorded behind it.
    const size_t index = shown_.size();
    // Recorded before the form runs, so the record keeps the order in which dialogs appeared.
    // "Cancel" is provisional and stands if the form is refused or deleted.
    Record(DialogKind::Form, caption, className, 0, ModalResultName(mrCancel));
    if (!e) return mrCancel;

    // Turns null when the form is destroyed, which a handler may do. After that the form must not
    // be touched; the message below uses the class name copied earlier.
    QPointer<QDialog> guard(&form);
    // Shown without exec, so no nested event loop waits for a user: the handler runs at once,
    // between two rounds of event processing.
    form.show();
    QCoreApplication::processEvents();
    if (e->onForm) e->onForm(form);
    QCoreApplication::processEvents();  // lets a result set by a handler close the form
    if (!guard) {
        Fail(QStringLiteral("the form ") + className + QStringLiteral(" was deleted while it ran"));
        return mrCancel;
    }
    // A real modal call would still be waiting here. The form is closed as cancelled so that the
    // caller gets an answer and no window stays behind.
    if (form.isVisible()) {
        Fail(QStringLiteral("the script left the form ") + className + QStringLiteral(" open"));
        form.done(mrCancel);
    }
    // Not back(): if the form was entry 3 and a message box opened from it became entry 4, back()
    // would overwrite the message's answer.
    shown_[index].answer = ModalResultName(form.result());
    return form.result();
}

void ScriptedUiServices::ShowEngineError(const QString& text) {
    // The outcome of Take is not needed, since an engine error can only be acknowledged. A
    // mismatch is still reported, and the error is recorded either way.
    Take(DialogKind::EngineError, QString(), text);
    Record(DialogKind::EngineError, QString(), text, 0, ModalResultName(mrOk));
}

// ---- cursor, pauses, clock ----

void ScriptedUiServices::BeginBusy() { ++busyDepth_; }

void ScriptedUiServices::EndBusy() {
    // Reported rather than ignored, so that unpaired calls show up in a scripted run; the depth
    // stays at zero.
    if (busyDepth_ == 0) {
        Fail(QStringLiteral("EndBusy without BeginBusy"));
        return;
    }
    --busyDepth_;
}

// Adds up the time without waiting. Negative values count as zero, so they cannot reduce the
// total.
void ScriptedUiServices::Pause(int milliseconds) { pausedMilliseconds_ += std::max(0, milliseconds); }

void ScriptedUiServices::ProcessMessages() { QCoreApplication::processEvents(); }

// Goes through the global clock, the one SetNow replaces, so that this call and direct callers of
// that clock agree on the time.
TDateTime ScriptedUiServices::Now() { return ::Now(); }

}  // namespace qor
