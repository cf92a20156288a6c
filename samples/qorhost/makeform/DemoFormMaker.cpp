#include "DemoFormMaker.h"
#include "../CaseForm.h"
#include "designer/QORDocument.h"
#include "designer/TDocBlock.h"
#include "designer/TDocData.h"
#include "designer/TDocDataDuoList.h"
#include "designer/TDocHLine.h"
#include "designer/TDocPage.h"
#include "designer/TDocText.h"
#include "designer/TDocUserText.h"
#include "designer/TDocXBox.h"
#include "platform/graphics/TFont.h"
#include <algorithm>

namespace {

// Positions in printer dots (300 to the inch) on a letter page.
constexpr int kFormLeft = 150;
constexpr int kFormWidth = 2250;
constexpr int kLabelWidth = 600;
constexpr int kValueLeft = 800;
constexpr int kRowHeight = 60;
constexpr int kRowStep = 110;
constexpr int kDataLift = 6;

class DemoFormBuilder {
public:
    explicit DemoFormBuilder(const CaseForm& caseForm) : caseForm_(caseForm) {}

    bool Make(QString& error);

private:
    void NewPage(const QString& fileName, const QString& title);
    template <class Element>
    Element* Place(int left, int top, int width, int height) {
        auto* element = new Element(&document_);
        element->SetBounds(left, top, width, height);
        page_->Add(element, false);
        return element;
    }
    TDocText* Text(const QString& text, int left, int top, int width, int size = 10, TFontStyles styles = {});
    TDocData* Data(const char* field, int left, int width, const QString& mask = QString());
    // A label at the left and the row's values after it; the next row goes below.
    void Row(const QString& label, const std::function<void()>& values);
    TField* Field(const char* name) const;

    void MakeCasePage();
    void MakeContractPage();

    const CaseForm& caseForm_;
    // Fields of data elements that no control of the case form edits.
    QStringList unedited_;
    QORDocument document_;
    TDocPage* page_ = nullptr;
    int rowTop_ = 0;
};

TDocText* DemoFormBuilder::Text(const QString& text, int left, int top, int width, int size, TFontStyles styles) {
    auto* element = Place<TDocText>(left, top, width, kRowHeight);
    TFont font;
    font.SetName(QStringLiteral("Liberation Sans"));
    font.SetSize(size);
    font.SetStyle(styles);
    element->SetFont(&font);
    element->SetText(text);
    return element;
}

TField* DemoFormBuilder::Field(const char* name) const { return caseForm_.Field(QString::fromLatin1(name)); }

TDocData* DemoFormBuilder::Data(const char* field, int left, int width, const QString& mask) {
    const std::vector<EditControlPair> pairs = CaseFormEditControls();
    const auto editsField = [field](const EditControlPair& pair) { return pair.field == QLatin1String(field); };
    if (std::none_of(pairs.begin(), pairs.end(), editsField)) unedited_ << QString::fromLatin1(field);
    // A data element prints raised by the designer's lift; placed that much lower, its value
    // stands on the baseline of the caption beside it.
    auto* element = Place<TDocData>(left, rowTop_ + kDataLift, width, kRowHeight);
    element->SetField(Field(field));
    if (!mask.isEmpty()) element->SetPrintMask(mask);
    return element;
}

void DemoFormBuilder::Row(const QString& label, const std::function<void()>& values) {
    Text(label + QLatin1Char(':'), kFormLeft, rowTop_, kLabelWidth, 10, {fsBold});
    values();
    rowTop_ += kRowStep;
}

void DemoFormBuilder::NewPage(const QString& fileName, const QString& title) {
    page_ = document_.CreatePage();
    page_->SetFileName(fileName);
    page_->SetTitle(title);
    // A block prints solid in its colour: the band's is a light grey, as its PCL shading, so
    // that the heading reads on it.
    auto* band = Place<TDocBlock>(kFormLeft, 150, kFormWidth, 120);
    band->SetShading(TPCLFile::shGray011);
    band->SetBlockColor(QColor(0xE0, 0xE0, 0xE0));
    auto* heading = Text(title, kFormLeft, 180, kFormWidth, 16, {fsBold});
    heading->SetJustify(JustifiedCenter);
    Place<TDocHLine>(kFormLeft, 300, kFormWidth, 6);
    rowTop_ = 400;
}

void DemoFormBuilder::MakeCasePage() {
    NewPage(QStringLiteral("Demo Case 1.page"), QStringLiteral("Statement of Death and Disposition"));
    Row(QStringLiteral("Name of the deceased"), [this] {
        Data("DeceasedFirstName", kValueLeft, 380);
        Data("DeceasedMiddleName", kValueLeft + 400, 380);
        Data("DeceasedLastName", kValueLeft + 800, 600);
    });
    Row(QStringLiteral("Date of death"), [this] { Data("DeceasedDeathDate", kValueLeft, 800, QStringLiteral("mmmm d, yyyy")); });
    Row(QStringLiteral("Time of death"), [this] { Data("DeceasedDeathTime", kValueLeft, 400); });
    Row(QStringLiteral("County of death"), [this] { Data("DetailsDeathCounty", kValueLeft, 800); });
    Row(QStringLiteral("Disposition"), [this] { Data("DispositionMethod", kValueLeft, 800); });
    Row(QStringLiteral("Cemetery"), [this] {
        Data("CemeteryName", kValueLeft, 800);
        Data("CemeteryCity", kValueLeft + 820, 500);
        Data("CemeteryState", kValueLeft + 1340, 150);
    });
    Row(QStringLiteral("Date of burial"), [this] { Data("DispositionBurialDate", kValueLeft, 800, QStringLiteral("mmmm d, yyyy")); });
    Row(QStringLiteral("Veteran"), [this] {
        auto* box = Place<TDocXBox>(kValueLeft, rowTop_, 50, 50);
        box->SetField(Field("MilitaryVetStatus"));
        box->SetPrintMask(QStringLiteral("Yes"));
    });
    Row(QStringLiteral("Informant"), [this] {
        Data("InformantFirstName", kValueLeft, 380);
        Data("InformantLastName", kValueLeft + 400, 600);
    });
    Row(QStringLiteral("Funeral home"), [this] {
        Data("FuneralHomeRegistrant", kValueLeft, 800);
        Data("FuneralHomeCity", kValueLeft + 820, 500);
    });
    Row(QStringLiteral("Arranged by"), [this] {
        auto* arranger = Place<TDocUserText>(kValueLeft, rowTop_, 800, kRowHeight);
        arranger->SetUserPrompt(QStringLiteral("Who arranged the service?"));
        arranger->SetAutoPrompt(true);
        arranger->SetSaveValue(true);
        arranger->SetText(QStringLiteral("Alice Grant"));
        // In the font of the values beside it.
        TFont font;
        font.SetName(QStringLiteral("Times New Roman"));
        font.SetSize(10);
        arranger->SetFont(&font);
    });
    Row(QStringLiteral("Date"), [this] { Data("SystemToday", kValueLeft, 800, QStringLiteral("mmmm d, yyyy")); });
}

void DemoFormBuilder::MakeContractPage() {
    NewPage(QStringLiteral("Demo Case 2.page"), QStringLiteral("Statement of Funeral Goods and Services"));
    Row(QStringLiteral("Name of the deceased"), [this] {
        Data("DeceasedFirstName", kValueLeft, 380);
        Data("DeceasedMiddleName", kValueLeft + 400, 380);
        Data("DeceasedLastName", kValueLeft + 800, 600);
    });
    Row(QStringLiteral("Contract"), [this] { Data("ContractContractNo", kValueLeft, 600); });
    // The lines run down from the top of the list's box; the total stands at its foot.
    auto* lines = Place<TDocDataDuoList>(kFormLeft, rowTop_ + 40, kFormWidth, 1000);
    lines->SetLoopTable(&caseForm_.Module(QStringLiteral("Transactions"))->Table());
    lines->SetField(Field("TransactionsDescription1"));
    lines->SetField2(Field("TransactionsAmount"));
    lines->SetPrintMask2(QStringLiteral("$#,##0.00"));
    lines->ArList = true;
    lines->IncludeList = true;
    // What was sold and its tax; the payment is no part of the contract's total.
    lines->IncludeSS = lines->IncludeME = lines->IncludeCA = lines->IncludeTX = true;
    lines->IncludeTotal = true;
    lines->TotalLabel = QStringLiteral("Total");
    // Under the total, what was paid: a payment is stored negative, as it lowers the balance,
    // and prints as the credit it is, so that the column adds up as printed.
    rowTop_ += 40 + 1000 + kRowStep;
    Text(QStringLiteral("Payments"), kFormLeft, rowTop_, kLabelWidth, 10, {fsBold});
    rowTop_ += kRowStep;
    auto* payments = Place<TDocDataDuoList>(kFormLeft, rowTop_, kFormWidth, 300);
    payments->SetLoopTable(&caseForm_.Module(QStringLiteral("Transactions"))->Table());
    payments->SetField(Field("TransactionsDescription1"));
    payments->SetField2(Field("TransactionsAmount"));
    payments->SetPrintMask2(QStringLiteral("$#,##0.00;($#,##0.00)"));
    payments->ArList = true;
    payments->IncludeList = true;
    payments->IncludePY = true;
    rowTop_ += 300 + kRowStep;
    Row(QStringLiteral("Balance due"), [this] {
        Data("ContractCurrentBalance", kFormLeft + kFormWidth - 600, 600, QStringLiteral("$#,##0.00"))->SetJustify(JustifiedRight);
    });
}

bool DemoFormBuilder::Make(QString& error) {
    document_.FileName = QStringLiteral("Demo Case.form");
    document_.SetFormName(QStringLiteral("Demo Case"));
    MakeCasePage();
    MakeContractPage();
    // Filling in the form borrows the case form's control of each field.
    if (!unedited_.isEmpty()) {
        error = QStringLiteral("no control of the case form edits ") + unedited_.join(QStringLiteral(", "));
        return false;
    }
    if (document_.Save(QString())) return true;
    error = QStringLiteral("the form or one of its pages was not written");
    return false;
}

}  // namespace

bool MakeDemoCaseForm(const CaseForm& caseForm, QString& error) {
    DemoFormBuilder builder(caseForm);
    return builder.Make(error);
}
