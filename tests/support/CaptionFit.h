#pragma once
// Whether the captions of a form fit their controls at the form's own size: the text of every
// label, button, check box, radio button and group box that is not hidden on the form, every
// column title of its grids and lists, and the value every edit and spin box shows, is measured
// with the control's font and compared with the room the control gives it. A caption is cut too
// where a sibling lies on it or runs one of its frame lines across it, and a toolbar is cut when
// it has to put some of its buttons behind its extension button.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace qor::test {

// One line per cut caption: "Form.Control "text": needs N px, has M", "Form.Control "text":
// covered by Form.Other", "Form.Grid column "title": needs N px, has M", "Form.Edit value
// "text": needs N px, has M" or "Form.ToolBar: buttons cut at N px, behind its extension button".
QStringList CutCaptions(QWidget& form);

// The registered classes that are forms (dialogs), by class name.
QStringList RegisteredForms();

// Makes each registered form with no owner, lays it out at its own size and lists every cut
// caption of every form; classes in skip are left out.
QStringList CutCaptionsOfRegisteredForms(const QStringList& skip = {});

// The cut captions of each of the given forms, each made with no owner.
template <class... Forms>
QStringList CutCaptionsOf()
{
    QStringList cut;
    ((cut << CutCaptions(*std::make_unique<Forms>())), ...);
    return cut;
}

}  // namespace qor::test
