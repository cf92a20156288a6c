#include "DemoFormMaker.h"
#include "../CaseForm.h"
#include "designer/QORDocument.h"
#include "designer/TDocBlock.h"
#include "designer/TDocData.h"
#include "designer/TDocDataDuoList.h"
#include "designer/TDocHLine.h"
#include "designer/TDocPage.h"
#include "designer/TDocText.h"
#include "designer/TDocXBox.h"
#include "foundation/Qormoney.h"
#include "platform/graphics/TFont.h"
#include <algorithm>
#include <vector>

namespace {

// Positions in printer dots (300 to the inch) on a letter page.
constexpr int kFormLeft = 150;
constexpr int kFormWidth = 2250;
constexpr int kLabelWidth = 600;
constexpr int kValueLeft = 800;
constexpr int kRowHeight = 60;
constexpr int kRowStep = 110;
constexpr int kDataLift = 6;
// Room for three lines of a group and its subtotal under them.
constexpr int kGroupListHeight = 4 * kRowHeight;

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
    TDocDataDuoList* AmountList(const std::vector<const char*>& classes, int height);
    void SignatureLines(const QString& signer);
    static TDocText* UseFont(TDocText* element, int size, TFontStyles styles);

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

TDocText* DemoFormBuilder::UseFont(TDocText* element, int size, TFontStyles styles) {
    TFont font;
    font.SetName(QStringLiteral("Times New Roman"));
    font.SetSize(size);
    font.SetStyle(styles);
    element->SetFont(&font);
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
    Row(QStringLiteral("Name of the deceased"), [this] { Data("DeceasedFirstMiddleLast", kValueLeft, 1400); });
    Row(QStringLiteral("Date of death"), [this] { Data("DeceasedDeathDate", kValueLeft, 800, QStringLiteral("mmmm d, yyyy")); });
    Row(QStringLiteral("Time of death"), [this] { Data("DeceasedDeathTime", kValueLeft, 400); });
    Row(QStringLiteral("County of death"), [this] { Data("DetailsDeathCounty", kValueLeft, 800); });
    Row(QStringLiteral("Disposition"), [this] { Data("DispositionMethod", kValueLeft, 800); });
    Row(QStringLiteral("Cemetery"), [this] { Data("CemeteryNameCityState", kValueLeft, 1400); });
    Row(QStringLiteral("Date of burial"), [this] { Data("DispositionBurialDate", kValueLeft, 800, QStringLiteral("mmmm d, yyyy")); });
    Row(QStringLiteral("Veteran"), [this] {
        auto* box = Place<TDocXBox>(kValueLeft, rowTop_, 50, 50);
        box->SetField(Field("MilitaryVetStatus"));
        box->SetPrintMask(QStringLiteral("Yes"));
    });
    Row(QStringLiteral("Informant"), [this] { Data("InformantFirstMiddleLast", kValueLeft, 1400); });
    Row(QStringLiteral("Funeral home"), [this] {
        Data("FuneralHomeRegistrant", kValueLeft, 800);
        Data("FuneralHomeFullAddress", kValueLeft + 820, kFormLeft + kFormWidth - kValueLeft - 820);
    });
    // The contract's director, as the contract editor picked them.
    Row(QStringLiteral("Arranged by"), [this] { Data("DirectorFirstMiddleLast", kValueLeft, 800); });
    Row(QStringLiteral("Date"), [this] { Data("SystemToday", kValueLeft, 800, QStringLiteral("mmmm d, yyyy")); });
}

void DemoFormBuilder::MakeContractPage() {
    NewPage(QStringLiteral("Demo Case 2.page"), QStringLiteral("Statement of Funeral Goods and Services"));
    // Whose statement it is: the home, under the same name and at the same address as on the
    // contract and the envelope.
    rowTop_ = 340;
    UseFont(Data("FuneralHomeRegistrant", kFormLeft, kFormWidth), 12, {fsBold})->SetJustify(JustifiedCenter);
    rowTop_ += 70;
    UseFont(Data("FuneralHomeFullAddress", kFormLeft, kFormWidth), 10, {})->SetJustify(JustifiedCenter);
    rowTop_ += 150;
    Row(QStringLiteral("Name of the deceased"), [this] { Data("DeceasedFirstMiddleLast", kValueLeft, 1400); });
    Row(QStringLiteral("Contract"), [this] { Data("ContractContractNo", kValueLeft, 600); });
    rowTop_ += 20;
    // What was selected, group by group as the contract subtotals it, the cash advances apart
    // from what the home itself provides; each list ends in its group's subtotal.
    const struct {
        const char* caption;
        std::vector<const char*> classes;
    } groups[] = {
        {"Services", {"SS", "SA", "SU", "SP"}},
        {"Merchandise", {"ME"}},
        {"Taxes", {"TX"}},
        {"Cash advances", {"CA"}},
    };
    for (const auto& group : groups) {
        const QString caption = QString::fromLatin1(group.caption);
        Text(caption, kFormLeft, rowTop_, kLabelWidth * 2, 10, {fsBold});
        rowTop_ += kRowHeight;
        TDocDataDuoList* lines = AmountList(group.classes, kGroupListHeight);
        lines->IncludeTotal = true;
        lines->TotalLabel = QStringLiteral("Total: ") + caption;
        rowTop_ += kGroupListHeight + kRowStep / 2;
    }
    // The total adds up the subtotals above it, as printed.
    Place<TDocHLine>(kFormLeft, rowTop_, kFormWidth, 6);
    rowTop_ += 20;
    std::vector<const char*> everything;
    for (const auto& group : groups) everything.insert(everything.end(), group.classes.begin(), group.classes.end());
    auto* total = static_cast<TDocDataDuoList*>(UseFont(AmountList(everything, kRowHeight + 10), 10, {fsBold}));
    total->IncludeList = false;
    total->IncludeTotal = true;
    total->TotalLabel = QStringLiteral("Total");
    rowTop_ += kRowHeight + 10 + kRowStep;
    // Under the total, what was paid: a payment is stored negative, as it lowers the balance,
    // and prints as the credit it is, so that the column adds up as printed.
    Text(QStringLiteral("Payments"), kFormLeft, rowTop_, kLabelWidth, 10, {fsBold});
    rowTop_ += kRowHeight;
    // Dated and worded as on the contract.
    AmountList({"PY"}, kGroupListHeight - kRowHeight)->SetField(Field("TransactionsDatedDescription"));
    rowTop_ += kGroupListHeight - kRowHeight + kRowStep / 2;
    // What is left to pay closes the statement as the total closes the lines: under a rule, in
    // the total's font, its label at the left edge and its amount at the right.
    Place<TDocHLine>(kFormLeft, rowTop_, kFormWidth, 6);
    rowTop_ += 30;
    UseFont(Text(QStringLiteral("Balance due"), kFormLeft, rowTop_, kLabelWidth), 10, {fsBold});
    UseFont(Data("ContractCurrentBalance", kFormLeft + kFormWidth - 600, 600, CurrencyMask()), 10, {fsBold})
        ->SetJustify(JustifiedRight);
    rowTop_ += kRowStep;
    SignatureLines(QStringLiteral("purchaser"));
}

// A list of the case's lines of those sale-code classes, description and amount, in a box of
// that height at the row, its amounts in the system's money format.
TDocDataDuoList* DemoFormBuilder::AmountList(const std::vector<const char*>& classes, int height) {
    auto* list = Place<TDocDataDuoList>(kFormLeft, rowTop_, kFormWidth, height);
    list->SetLoopTable(&caseForm_.Module(QStringLiteral("Transactions"))->Table());
    list->SetField(Field("TransactionsDescription1"));
    list->SetField2(Field("TransactionsAmount"));
    list->SetPrintMask2(CurrencyMask());
    list->ArList = true;
    list->IncludeList = true;
    for (const char* letters : classes) list->setProperty((QByteArray("Include") + letters).constData(), true);
    return list;
}

// As the contract has them: a line to sign on and a line to date, each captioned underneath.
void DemoFormBuilder::SignatureLines(const QString& signer) {
    rowTop_ += kRowStep * 2;
    constexpr int signatureWidth = 1050;
    constexpr int dateLeft = kFormLeft + signatureWidth + 150;
    Place<TDocHLine>(kFormLeft, rowTop_, signatureWidth, 6);
    Place<TDocHLine>(dateLeft, rowTop_, 600, 6);
    rowTop_ += 20;
    Text(QStringLiteral("Signature of the ") + signer, kFormLeft, rowTop_, signatureWidth, 9);
    Text(QStringLiteral("Date"), dateLeft, rowTop_, 600, 9);
    rowTop_ += kRowStep;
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
