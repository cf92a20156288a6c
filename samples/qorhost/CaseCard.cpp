/*
 * Builds and prints the prayer card of the open case by answering the events of the form's
 * stationery panel. Remake and Print press the panel's own buttons; the panel calls back into
 * Build or PrintSheet, which report success through done_. Build reads fonts, layout and card data
 * from the stationery files, takes the name and dates from the case form, lays the pieces on the
 * card and posts the stationery record. The form must outlive the object, since the handlers and
 * the destructor reach the panel through it.
 */
#include "CaseCard.h"
#include "CaseForm.h"
#include "CasePrints.h"
#include "DemoStationery.h"
#include "data/Datapaths.h"
#include "data/QORTable.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordates.h"
#include "foundation/Qorstatus.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDBNavigator.h"
#include "platform/dbcontrols/TDBText.h"
#include "platform/graphics/TBitmap.h"
#include "printing/Qorprinterdialogform.h"
#include "printing/Qorreportsystem.h"
#include "controls/BusyButton.h"
#include "controls/Qordbcombobox.h"  // the card header uses it without including it
#include "stationery/QORCard.h"
#include "stationery/QORVespraGroup.h"
#include "stationery/QorRtfResizer.h"
#include <QCheckBox>
#include <QDir>

namespace {

const QString kCardField = QStringLiteral("PrayerCardFront");
constexpr long kCardGapPoints = 14;

// Empty both when the form has no field behind the component and when the value is blank, so
// callers need only one test.
QString CaseCardFieldText(CaseForm& form, const char* component) {
    TField* field = form.Field(QString::fromLatin1(component));
    return field ? field->AsString().trimmed() : QString();
}

// "John Henry Doe".
QString CaseCardName(CaseForm& form) {
    // Empty parts are skipped before joining, so a case without a middle name gives "John Doe"
    // with a single space.
    QStringList parts;
    for (const char* component : {"DeceasedFirstName", "DeceasedMiddleName", "DeceasedLastName"})
        if (const QString part = CaseCardFieldText(form, component); !part.isEmpty()) parts << part;
    return parts.join(QLatin1Char(' '));
}

QString CaseCardDates(CaseForm& form, const StationeryCardData& data) {
    const auto date = [&form, &data](const char* component) {
        TField* field = form.Field(QString::fromLatin1(component));
        return field && !field->IsNull() ? FormatDate(field->AsDateTime(), data.dateFormat) : QString();
    };
    const QString born = date("DeceasedBirthDate");
    const QString died = date("DeceasedDeathDate");
    // With one date missing the other stands alone, without the join text; with both missing the
    // result is empty.
    if (born.isEmpty() || died.isEmpty()) return born + died;
    return born + data.datesJoin + died;
}

}  // namespace

// Takes over the panel for as long as the object lives: the sources and file names are bound
// first, then the two events, so that a Remake finds everything in place.
CaseCard::CaseCard(CaseForm& form, QORDBRichEdit* log, QString folder, bool toPdf)
    : form_(form), log_(log), folder_(std::move(folder)), toPdf_(toPdf) {
    QORVespraGroup& panel = *form_.PrayerCard;
    panel.PrayerSource = form_.Module(QStringLiteral("PrayerVerses"))->Source();
    panel.SetVerseType(QorPrayerVerse);
    panel.SetRtfSource(form_.Module(QStringLiteral("Vespra"))->Source());
    panel.SetRtfField(kCardField);
    panel.SetDataExt(QStringLiteral("*.pc"));
    panel.SetFontIni(QStringLiteral("Prayer Card.font"));
    panel.SetLayoutIni(QStringLiteral("Prayer Card.layout"));
    panel.SetDataIni(QStringLiteral("Prayer Card.pc"));
    panel.OnRemake = [this](QObject*) { Build(); };
    panel.MasterPrint = [this](QObject*) { PrintSheet(); };
    LeaveOutUnserved(panel);
}

// The host keeps no list of pictures to swap the card's picture from, and has no advanced card
// features or verse book of its own: the controls that would only hand those to the host are
// left off its panel, rather than doing nothing when pressed.
void CaseCard::LeaveOutUnserved(QORVespraGroup& panel) {
    QorRtfResizer& resizer = *panel.Resizer;
    for (QWidget* unserved : {static_cast<QWidget*>(panel.AdvancedButton), static_cast<QWidget*>(panel.VerseBookButton),
                              static_cast<QWidget*>(resizer.SwapPicButton), static_cast<QWidget*>(resizer.SwapArtButton),
                              static_cast<QWidget*>(resizer.PicNavigator), static_cast<QWidget*>(resizer.PicOrderText)})
        unserved->hide();
    panel.AlignComponents();
}

// The handlers capture this object, so they are cleared here; a later press on the panel would
// otherwise call into a destroyed object.
CaseCard::~CaseCard() {
    form_.PrayerCard->OnRemake = nullptr;
    form_.PrayerCard->MasterPrint = nullptr;
}

// done_ is cleared first and set only at the end of a successful Build, so a Build that returns
// early, or a click that never reaches it, reads as failure.
bool CaseCard::Remake() {
    done_ = false;
    form_.PrayerCard->RemakeClick();
    return done_;
}

// Works as Remake does, with PrintSheet setting the result; a cancelled printer dialog also gives
// false.
bool CaseCard::Print() {
    done_ = false;
    form_.PrayerCard->PrintClick();
    return done_;
}

void CaseCard::Build() {
    QORVespraGroup& panel = *form_.PrayerCard;
    QORCard& card = *panel.Card;
    StationeryFonts fonts;
    StationeryCardData data;
    // All three files are read before the loop looks at the results; only the first problem, in
    // the order fonts, layout, card data, is logged.
    for (const QString& problem : {ReadStationeryFonts(InVespraDir(panel.FontIni()), fonts),
                                   ReadStationeryLayout(InVespraDir(panel.LayoutIni()), card),
                                   ReadStationeryCardData(InVespraDir(panel.DataIni()), data)}) {
        if (problem.isEmpty()) continue;
        ShowText(log_, QStringLiteral("The prayer card was not made: ") + problem, 0);
        return;
    }
    // Loaded only when the pieces name a picture, and before BeginBuild, so that an unreadable one
    // ends the attempt before the build starts.
    TBitmap picture;
    if (data.pieces.contains(QStringLiteral("Picture"), Qt::CaseInsensitive)) {
        QString problem;
        if (!picture.LoadFromFile(InClipartDir(data.picture), &problem)) {
            ShowText(log_, QStringLiteral("The prayer card was not made: ") + problem, 0);
            return;
        }
    }
    TDataSource* verses = form_.Module(QStringLiteral("PrayerVerses"))->Source();
    card.BeginBuild();
    for (const QString& piece : data.pieces) {
        if (piece.compare(QLatin1String("Verse"), Qt::CaseInsensitive) == 0) {
            // Unlike the other pieces, the verse gets no leading spacer from this loop; qaAbove is
            // passed with it instead.
            card.AppendRtfVerse(verses, fonts.title.get(), fonts.verse.get(), qaAbove);
            continue;
        }
        if (piece.compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0) {
            card.InsertLeadingSpacer(QStringLiteral("\r"));
            card.InsertPic(&picture, data.pictureHeight, qaNone);
            continue;
        }
        // Whatever is neither verse, picture nor name is set as the line of dates.
        const bool isName = piece.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
        const QString text = isName ? CaseCardName(form_) : CaseCardDates(form_, data);
        card.InsertLeadingSpacer(QStringLiteral("\r"));
        card.InputParagraph(text, isName ? fonts.name.get() : fonts.dates.get());
    }
    card.EndBuild();
    // Pieces a fixed gap apart, the whole centred on the panel: spread over the panel's height,
    // the few pieces of a prayer card would stand an inch apart.
    card.Respace(0, kCardGapPoints, 1.0f, QorCenterText);
    // The sheet read from the layout file is kept with the card, as the panel keeps its own.
    card.WriteInfo();
    QORTable& record = form_.Module(QStringLiteral("Vespra"))->Table();
    if (record.IsPostable()) record.Post();
    if (record.PostFailed()) {
        ShowText(log_, QStringLiteral("The prayer card was not saved"), 0);
        return;
    }
    const TField* verseName = verses->DataSet() ? verses->DataSet()->FindField(QStringLiteral("Name")) : nullptr;
    ShowText(log_,
             QStringLiteral("Prayer card of %1: %2; verse %3")
                 .arg(CaseCardName(form_), data.pieces.join(QStringLiteral(", ")),
                      verseName ? verseName->AsString() : QStringLiteral("none")),
             0);
    // Reached only past the check of the post. made_ is not cleared again, so it stays true when a
    // later remake fails, while done_ tells of the latest attempt only.
    done_ = made_ = true;
}

void CaseCard::PrintSheet() {
    QORCard& card = *form_.PrayerCard->Card;
    const bool outlines = form_.PrayerCard->AlignmentBordersCheckBox->isChecked();
    QORReportSystem engine;
    // Shared by both ways of printing. It holds the card and the engine by reference, so it is
    // valid only while this method runs.
    const auto print = [&card, &engine, outlines] {
        card.PrinterParams(&engine);
        card.PrintSheet(&engine, nullptr, outlines);
    };
    const QString file = CasePrintFile(folder_, QStringLiteral("Prayer Card %1.pdf").arg(form_.CaseNumber()));
    if (toPdf_) {
        done_ = SayCasePrinted(log_, QStringLiteral("Prayer card"), file, RunCasePrintToPdf(engine, file, print));
        return;
    }
    // As every print at a screen: the printer dialog first, whose feed settings place the card.
    {
        // The dialog lives only in this block, so its settings go to the card before the block
        // ends. Cancelling returns with done_ still false.
        TQORPrinterDialog dialog(&engine);
        dialog.SetReportSystem(&engine);
        dialog.SetReportName(QStringLiteral("Prayer Card"));
        if (dialog.ShowModal() != mrOk) return;
        card.GetStuffFromPrinterDialog(&dialog);
    }
    engine.OnPrint = [&print](QObject*) { print(); };
    done_ = RunCasePrintAtScreen(log_, engine, QStringLiteral("Prayer card"), file, [&engine] { return engine.Execute(); });
}
