#include "platform/wordproc/TDBWPRichText.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/richtext/RichText.h"
#include <QBuffer>
#include <QIODevice>
#include <QKeyEvent>

TDBWPRichText::TDBWPRichText(QWidget* parent) : WPRichText(parent) {
    connect(&Document(), &QTextDocument::contentsChanged, this, [this] {
        if (!loading_ && link_.Field() && link_.Editing()) link_.Modified();
    });
    link_.OnDataChange = [this] {
        // Starting an edit shows the stored record again; the control's text is the newer.
        if (!startingEdit_) LoadData();
    };
    link_.OnEditingChange = [this] { EditingChange(); };
    link_.OnFocusControl = [this] { setFocus(); };
    link_.OnUpdateData = [this] { WriteField(); };
}

TDBWPRichText::~TDBWPRichText() {
    // The base class still changes the document while it is torn down; by then this part is gone.
    disconnect(&Document(), nullptr, this, nullptr);
    link_.OnDataChange = nullptr;
    link_.OnEditingChange = nullptr;
    link_.SetDataSource(nullptr);
}

void TDBWPRichText::Loaded() { LoadData(); }

void TDBWPRichText::LoadData() {
    const QString value = link_.Field() ? link_.Field()->AsString() : QString();
    const bool rtf = qor::IsRtf(value.left(16).toLatin1());
    QByteArray bytes = rtf ? qor::RtfBytesOfText(value) : value.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    loading_ = true;
    LoadFromStream(buffer, rtf ? QStringLiteral("RTF") : QStringLiteral("TEXT"), false);
    loading_ = false;
    link_.Modified(false);
}

bool TDBWPRichText::LoadFromStream(QIODevice& stream, const QString& format, bool) {
    const QByteArray bytes = stream.readAll();
    if (bytes.isEmpty() && !stream.atEnd()) return false;
    const bool plain = format.compare(QStringLiteral("TEXT"), Qt::CaseInsensitive) == 0 ||
                       format.compare(QStringLiteral("ANSI"), Qt::CaseInsensitive) == 0;
    if (plain) {
        Clear();
        InputString(QString::fromUtf8(bytes));
        SetCPPosition(0);
    } else {
        SetAsBytes(bytes);
    }
    Document().setModified(false);
    return true;
}

// A data set whose controls are held is not heard going into edit: its state says so all the
// same, and an editor open on it meanwhile may change the text.
bool TDBWPRichText::Changing() {
    if (!link_.Field() || link_.ReadOnly()) return false;
    if (!link_.Editing()) {
        startingEdit_ = true;
        const bool editing = link_.Edit();
        startingEdit_ = false;
        const TDataSetState state = link_.DataSource() ? link_.DataSource()->State() : dsInactive;
        if (!editing && state != dsEdit && state != dsInsert) return false;
    }
    link_.Modified();
    return true;
}

void TDBWPRichText::WriteField() {
    if (link_.Field()) link_.Field()->SetAsString(AsString());
}

void TDBWPRichText::keyPressEvent(QKeyEvent* event) {
    const bool edits = !event->text().isEmpty() || event->key() == Qt::Key_Backspace ||
                       event->key() == Qt::Key_Delete || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter;
    if (edits && link_.Field() && !Changing()) return;  // a field that cannot be edited
    WPRichText::keyPressEvent(event);
}
