#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/dbcontrols/ControlFieldText.h"
#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/db/TField.h"
#include <QFocusEvent>
#include <algorithm>

TwwDBEdit::TwwDBEdit(QObject* owner) : QLineEdit(qobject_cast<QWidget*>(owner)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    connect(this, &QLineEdit::textEdited, this, [this] { if (link_.Field()) link_.Modified(); });
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnFocusControl = [this] { setFocus(); };
    link_.OnUpdateData = [this] { if (link_.Field()) qor::SetFieldFromControlText(*link_.Field(), text()); };
}

namespace {

// Lets the edit's mask judge and reshape every change the user makes.
class TwwDBEditMaskValidator : public QValidator {
public:
    explicit TwwDBEditMaskValidator(TwwDBEdit& edit) : QValidator(&edit), edit_(edit) {}
    State validate(QString& text, int& cursor) const override { return edit_.FitToMask(text, cursor); }

private:
    TwwDBEdit& edit_;
};

// The letters and digits of a text (what a user means when literal characters are in the way),
// with the cursor counted in them.
QString TwwDBEditSignificant(const QString& text, int& cursor) {
    QString kept;
    int keptBeforeCursor = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isLetterOrNumber()) continue;
        kept += text[i];
        if (i < cursor) ++keptBeforeCursor;
    }
    cursor = keptBeforeCursor;
    return kept;
}

}  // namespace

void TwwDBEdit::SetPictureMask(const QString& mask) {
    pictureMask_ = mask;
    mask_ = qor::PictureMask(mask);
    if (!validator() && !mask.isEmpty()) setValidator(new TwwDBEditMaskValidator(*this));
    setMaxLength(limitsTyping_ || mask.isEmpty() ? 32767 : int(mask.size()));
}

void TwwDBEdit::SetPictureLimitsTyping(bool value) {
    limitsTyping_ = value;
    SetPictureMask(pictureMask_);
}

bool TwwDBEdit::TextFitsMask() const { return text().isEmpty() || mask_.Matches(text()); }

// A change the mask refuses as typed (a digit deleted from the middle of a phone number, say)
// is tried again on its letters and digits alone, so that the literal characters move with them.
QValidator::State TwwDBEdit::FitToMask(QString& text, int& cursor) const {
    if (mask_.IsEmpty() || text.isEmpty() || !limitsTyping_) return QValidator::Acceptable;
    std::optional<qor::PictureMask::Typed> typed = mask_.Type(text, autoFill_);
    if (!typed) {
        int significantCursor = cursor;
        const QString significant = TwwDBEditSignificant(text, significantCursor);
        typed = mask_.Type(significant, autoFill_);
        if (!typed || significant.isEmpty()) return QValidator::Invalid;
        cursor = significantCursor;
    }
    if (maxLength() < typed->text.size()) return QValidator::Invalid;
    cursor = cursor <= 0 ? 0 : typed->endOfCharacter[size_t(std::min<int>(cursor, int(typed->endOfCharacter.size())) - 1)];
    text = typed->text;
    return typed->complete ? QValidator::Acceptable : QValidator::Intermediate;
}

void TwwDBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const QString typed = text();
    qor::WriteControlChange(link_, [this, typed] {
        if (text() != typed) setText(typed);
    });
}

void TwwDBEdit::ShowFieldValue() {
    showingField_ = true;
    setText(link_.Field() ? qor::ControlTextOf(*link_.Field()) : QString());
    showingField_ = false;
}

namespace {
void RegisterTwwDBEdit() { qor::RegisterClasses<TwwDBEdit>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTwwDBEdit);
