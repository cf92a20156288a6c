#include "CaptionFit.h"
#include "platform/component/ClassRegistry.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace qor::test {

namespace {

QString Shown(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int TextWidth(const QWidget& control, const QString& text)
{
    int widest = 0;
    for (const QString& line : Shown(text).split(QLatin1Char('\n')))
        widest = std::max(widest, control.fontMetrics().horizontalAdvance(line));
    return widest;
}

// The room a control leaves its caption, and the caption; an empty caption is not checked.
struct Room {
    QString text;
    int needed = 0;
    int width = 0;
};

Room LabelRoom(const QLabel& label)
{
    if (label.wordWrap() || label.textFormat() == Qt::RichText || Qt::mightBeRichText(label.text()))
        return {};
    const int indent = label.indent() > 0 ? label.indent() : 0;
    return {label.text(), TextWidth(label, label.text()) + indent + 2 * label.margin(), label.contentsRect().width()};
}

Room ButtonRoom(const QAbstractButton& button)
{
    const QStyle& style = *button.style();
    int chrome = 0;
    if (qobject_cast<const QCheckBox*>(&button))
        chrome = style.pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &button)
                 + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &button);
    else if (qobject_cast<const QRadioButton*>(&button))
        chrome = style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &button)
                 + style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &button);
    else   // a push button draws its text inside its frame, centred, and cuts both ends
        chrome = 2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    if (!button.icon().isNull())
        chrome += button.iconSize().width() + 4;
    return {button.text(), TextWidth(button, button.text()) + chrome, button.width()};
}

Room GroupRoom(const QGroupBox& group)
{
    const int chrome = group.isCheckable() ? group.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6 : 0;
    return {group.title(), TextWidth(group, group.title()) + chrome + 12, group.width()};
}

Room RoomOf(const QWidget& control)
{
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return LabelRoom(*label);
    if (qobject_cast<const QToolButton*>(&control))
        return {};
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return ButtonRoom(*button);
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return GroupRoom(*group);
    return {};
}

// Qt's line edit, alone or inside a spin box, keeps this many pixels either side of its text.
constexpr int kEditTextMargin = 2;

// The field a line edit draws its text in: inside its frame and its text margins.
int EditFieldWidth(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins margins = edit.textMargins();
    return edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() - margins.left()
           - margins.right();
}

// The field a spin box draws its value in: what its frame and arrows leave.
int SpinFieldWidth(const QAbstractSpinBox& spin)
{
    QStyleOptionSpinBox option;
    option.initFrom(&spin);
    option.rect = spin.rect();
    option.frame = spin.hasFrame();
    option.buttonSymbols = spin.buttonSymbols();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    if (spin.buttonSymbols() != QAbstractSpinBox::NoButtons)
        option.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    return spin.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, &spin).width();
}

// The value an edit or a spin box shows, against the room its box gives it; empty for other
// controls and for the line edit a spin box or a combo box holds, which is measured with its box.
Room ValueRoom(const QWidget& control)
{
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&control))
        return {spin->text(), spin->fontMetrics().horizontalAdvance(spin->text()) + 2 * kEditTextMargin,
                SpinFieldWidth(*spin)};
    const auto* edit = qobject_cast<const QLineEdit*>(&control);
    if (!edit || qobject_cast<const QAbstractSpinBox*>(edit->parentWidget())
        || qobject_cast<const QComboBox*>(edit->parentWidget()))
        return {};
    return {edit->displayText(), edit->fontMetrics().horizontalAdvance(edit->displayText()) + 2 * kEditTextMargin,
            EditFieldWidth(*edit)};
}

// A box whose whole face is its content: a page number, a choice.
bool IsValueBox(const QWidget& control)
{
    return qobject_cast<const QAbstractSpinBox*>(&control) || qobject_cast<const QComboBox*>(&control);
}

// Where the caption is drawn, in the parent's coordinates: what another control on top of it
// covers is cut as surely as what runs past its own edge.
QRect CaptionRect(const QWidget& control, const Room& room)
{
    QRect frame = control.geometry();
    if (IsValueBox(control))
        return frame;
    const int width = std::min(room.needed, frame.width());
    const int height = std::min(control.fontMetrics().height(), frame.height());
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        align = label->alignment();
    else if (qobject_cast<const QPushButton*>(&control))
        align = Qt::AlignCenter;
    else if (qobject_cast<const QGroupBox*>(&control))
        align = Qt::AlignLeft | Qt::AlignTop;
    int top = frame.y() + (frame.height() - height) / 2;
    if (align & Qt::AlignTop)
        top = frame.y();
    else if (align & Qt::AlignBottom)
        top = frame.bottom() + 1 - height;
    int left = frame.x();
    if (align & Qt::AlignRight)
        left = frame.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        left = frame.x() + (frame.width() - width) / 2;
    return QRect(left, top, width, height);
}

// Whether a control draws a frame line around itself: a box, a button, a framed panel or list.
bool DrawsEdge(const QWidget& control)
{
    if (const auto* frame = qobject_cast<const QFrame*>(&control))
        return frame->frameShape() != QFrame::NoFrame;
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return edit->hasFrame();
    return qobject_cast<const QAbstractSpinBox*>(&control) || qobject_cast<const QComboBox*>(&control)
           || qobject_cast<const QPushButton*>(&control) || qobject_cast<const QGroupBox*>(&control);
}

// The first sibling that spoils the rectangle, or null: a later sibling lies on top of it, and
// an earlier one, drawn underneath, strikes it through with its frame line where one of its
// edges runs across it.
const QWidget* CoveredBy(const QWidget& control, const QRect& rect)
{
    const QWidget* parent = control.parentWidget();
    if (!parent || qobject_cast<const QStackedWidget*>(parent))
        return nullptr;
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    const QObjectList& siblings = parent->children();
    const qsizetype self = siblings.indexOf(const_cast<QWidget*>(&control));
    for (qsizetype i = 0; i < siblings.size(); ++i) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
        if (i == self || !sibling || sibling->isWindow() || sibling->isHidden()
            || !sibling->geometry().intersects(inner))
            continue;
        // A control lying wholly under another is not on the screen at all.
        if (i > self && !sibling->geometry().contains(control.geometry()))
            return sibling;
        if (i < self && DrawsEdge(*sibling) && !sibling->geometry().contains(rect))
            return sibling;
    }
    return nullptr;
}

// Layouts are run without showing the form, so that no show handler runs.
void LayOut(QWidget& widget)
{
    if (QLayout* layout = widget.layout())
        layout->activate();
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            LayOut(*child);
}

// Shown on one of the form's pages: nothing between the control and the form is hidden, but
// for the pages a page control is not showing now.
bool ShownOnSomePage(const QWidget& control, const QWidget& form)
{
    for (const QWidget* widget = &control; widget && widget != &form; widget = widget->parentWidget()) {
        if (widget->isWindow())
            return false;
        if (widget->isHidden() && !qobject_cast<const QStackedWidget*>(widget->parentWidget()))
            return false;
    }
    return true;
}

QString NameOf(const QWidget& form, const QWidget& control)
{
    const QString name = control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className())
                                                         : control.objectName();
    return QString::fromLatin1(form.metaObject()->className()) + QLatin1Char('.') + name;
}

// The column titles of a grid or list that are narrower than their text, one line each.
QStringList CutHeaders(const QWidget& form, const QHeaderView& header)
{
    QStringList cut;
    const QWidget* view = header.parentWidget();
    if (header.orientation() != Qt::Horizontal || !header.model() || !view)
        return cut;
    for (int section = 0; section < header.count(); ++section) {
        const QString title = header.model()->headerData(section, Qt::Horizontal).toString();
        if (header.isSectionHidden(section) || title.trimmed().isEmpty())
            continue;
        const int needed = header.sectionSizeHint(section);
        if (needed > header.sectionSize(section))
            cut << QStringLiteral("%1 column \"%2\": needs %3 px, has %4")
                       .arg(NameOf(form, *view), title)
                       .arg(needed)
                       .arg(header.sectionSize(section));
    }
    return cut;
}

// A toolbar too narrow for its buttons puts the last of them behind its extension button.
QStringList CutToolBar(const QWidget& form, QToolBar& bar)
{
    // Laid out for its own width, as the window it is in gives it, shown or not.
    bar.layout()->setGeometry(bar.rect());
    for (const QToolButton* button : bar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button") && !button->isHidden())
            return {QStringLiteral("%1: buttons cut at %2 px, behind its extension button")
                        .arg(NameOf(form, bar))
                        .arg(bar.width())};
    return {};
}

}  // namespace

QStringList CutCaptions(QWidget& form)
{
    LayOut(form);
    QStringList cut;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        if (!ShownOnSomePage(*control, form))
            continue;
        if (const auto* header = qobject_cast<const QHeaderView*>(control)) {
            cut << CutHeaders(form, *header);
            continue;
        }
        if (auto* bar = qobject_cast<QToolBar*>(control)) {
            cut << CutToolBar(form, *bar);
            continue;
        }
        if (const Room value = ValueRoom(*control); !value.text.isEmpty() && value.needed > value.width)
            cut << QStringLiteral("%1 value \"%2\": needs %3 px, has %4")
                       .arg(NameOf(form, *control), value.text)
                       .arg(value.needed)
                       .arg(value.width);
        Room room = RoomOf(*control);
        if (IsValueBox(*control))
            room = {control->objectName(), control->width(), control->width()};
        if (Shown(room.text).trimmed().isEmpty())
            continue;
        if (room.needed > room.width)
            cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                       .arg(NameOf(form, *control), Shown(room.text))
                       .arg(room.needed)
                       .arg(room.width);
        else if (const QWidget* cover = CoveredBy(*control, CaptionRect(*control, room)))
            cut << QStringLiteral("%1 \"%2\": covered by %3").arg(NameOf(form, *control), Shown(room.text),
                                                                 NameOf(form, *cover));
    }
    return cut;
}

QStringList RegisteredForms()
{
    QStringList forms;
    ClassRegistry& registry = ClassRegistry::Instance();
    for (const QString& name : registry.ClassNames()) {
        const RegisteredClass* entry = registry.Find(name);
        if (entry && entry->metaObject && entry->metaObject->inherits(&QDialog::staticMetaObject))
            forms << name;
    }
    return forms;
}

QStringList CutCaptionsOfRegisteredForms(const QStringList& skip)
{
    QStringList cut;
    for (const QString& name : RegisteredForms()) {
        if (skip.contains(name))
            continue;
        std::unique_ptr<QObject> made(ClassRegistry::Instance().Create(name, nullptr));
        if (auto* form = qobject_cast<QWidget*>(made.get()))
            cut << CutCaptions(*form);
    }
    return cut;
}

}  // namespace qor::test
