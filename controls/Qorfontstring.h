#pragma once
// A report font setting with a text of its own, such as a report title; while a picker is
// linked, the picker's text is the one in force.
#include "controls/Qorfont.h"
#include <QString>

class QORFontString : public QORFont {
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
public:
    explicit QORFontString(QObject* parent = nullptr) : QORFont(parent) {}

    QString GetText() const;
    void SetText(const QString& text) { text_ = text; }

private:
    QString text_;
};
