// Printing RTF memo fields through the canvas's rich-text layout.
#include "platform/db/TMemoField.h"
#include "platform/report/TBaseReport.h"
#include "platform/richtext/RichText.h"
#include "platform/ui/UiServices.h"
#include "printing/Qorreportsystem.h"
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Any value other than centre, right or block gives left alignment.
Qt::Alignment AlignmentOf(TPrintJustify justify)
{
    switch (justify) {
    case pjCenter: return Qt::AlignHCenter;
    case pjRight: return Qt::AlignRight;
    case pjBlock: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// The engine's justification holds for every paragraph of the memo.
void Justify(QTextDocument& document, TPrintJustify justify)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        // setBlockFormat replaces the whole format, so the block's own is copied and only its
        // alignment changed; indents and spacing survive.
        QTextBlockFormat format = block.blockFormat();
        format.setAlignment(AlignmentOf(justify));
        cursor.setBlockFormat(format);
    }
}

}  // namespace

void QORReportSystem::PrintRtfField(TPrintJustify justify, float left, float right, const TMemoField* field)
{
    TBaseReport* report = BaseReport();
    if (!report) {
        qor::ui().ShowMessage(Name() + QStringLiteral(": unable to print memos w/o BaseReport"));
        return;
    }
    if (!field)
        return;
    QTextDocument document;
    qor::SetDocumentRtf(document, qor::RtfBytesOfText(field->AsString()));
    // Has to follow the loading, since it changes the paragraphs that exist at that moment.
    Justify(document, justify);
    report->PrintRichText(document, left, right);
}

// The same printing from a given height: x and width become the left and right edges, so x 1 and
// width 6.5 print between 1 and 7.5.
void QORReportSystem::PrintRtfField(float x, float y, float width, TPrintJustify justify, const TMemoField* field)
{
    TBaseReport* report = BaseReport();
    if (!report) {
        qor::ui().ShowMessage(QStringLiteral("unable to print memos w/o BaseReport"));
        return;
    }
    // The other overload starts at the cursor's line, so the cursor is set first. With a null
    // field nothing prints, but the cursor has moved.
    report->SetYPos(y);
    PrintRtfField(justify, x, x + width, field);
}
