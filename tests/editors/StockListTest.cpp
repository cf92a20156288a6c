// The stock list on the system's tables with the scripted UI: the sale-code filter, the two
// orders, New and Delete through the transaction editor's hook, the two reports, and the
// editor's stock picker.
#include "controls/BusyButton.h"
#include "controls/Qordbcombodlg.h"
#include "controls/Qordblookupcombo.h"
#include "editors/Arxactioneditform.h"
#include "editors/Stocklistform.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/dbcontrols/TwwDBEdit.h"
#include "platform/dbcontrols/IncrementalSearchBox.h"
#include "controls/Qorgroupbox.h"
#include "printing/Qorprinterdialogform.h"
#include "records/QORArXactionTable.h"
#include "tests/printing/EngineFixture.h"
#include "tests/records/CaseFixture.h"
#include "tests/support/CaptionFit.h"
#include "tests/support/PrinterDeviceScope.h"
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QRadioButton>

using qor::test::CaseFixture;
using qor::test::Script;

namespace {

// Runs the stock list, the transaction editor and the printer dialog under the scripted UI, on
// stock rows and sale codes inserted straight into the tables. Control passes between nested modal
// forms: an action queued for one form queues the action for the next and then clicks the button
// that opens it. The list is opened by itself through ShowList, or from the editor's stock number
// combo, where it serves as a picker. Printed output is checked by sending it to a PDF and reading
// back the text.
class StockListTest : public CaseFixture {
protected:
    void SetUp() override
    {
        CaseFixture::SetUp();
        QDir().mkpath(tree.Root() + "/Data");   // the printer settings of this computer
        // The description "Merchandise" is what a new row under ME-01 is expected to start with.
        db->ExecuteNative("INSERT INTO salecodes (SaleCode, Description, SortOrder) VALUES "
                          "('ME-01', 'Merchandise', 1), ('TX-01', 'Tax', 2)");
        // An update, so it relies on the base fixture having left a System row. These values must
        // turn up in the price list's heading and stay out of the stock list.
        db->ExecuteNative("UPDATE System SET Registrant = 'Main Office', Address1 = '1 Main St', Address2 = '', "
                          "City = 'Dayton', Phone = '937-555-0100'");
    }
    // An empty detail or second description is stored as NULL, not as an empty string. The cost is
    // 10 on each row, and the first description is made from the number: "100" gives "Item 100".
    // The contract number "stock" is the value the list's New button also gives its rows.
    void AddStock(const QString& stock, const QString& code, const QString& detail, double amount,
                  const QString& description2 = QString())
    {
        db->ExecuteNative("INSERT INTO Stock (Stock, SaleCode, Detail, Amount, Cost, Description1, Description2, "
                          "ContractNo) VALUES (?, ?, ?, ?, 10, ?, ?, 'stock')",
                          {Variant(stock), Variant(code), detail.isEmpty() ? Variant() : Variant(detail),
                           Variant(amount), Variant("Item " + stock),
                           description2.isEmpty() ? Variant() : Variant(description2)});
    }
    // The action is queued before ShowModal, which returns only once the form is closed; the
    // actions passed in end with OK or Close.
    int ShowList(TStockList& list, const std::function<void(TStockList&)>& act)
    {
        Script().ExpectForm([act](QDialog& form) { act(static_cast<TStockList&>(form)); }, "TStockList");
        return list.ShowModal();
    }
    // Reads the form's own dataset, so the result reflects its current filter and order. The walk
    // leaves the cursor at the end of the table.
    static QStringList StockNumbers(TStockList& list)
    {
        QStringList numbers;
        for (list.StockTable->First(); !list.StockTable->Eof(); list.StockTable->Next())
            numbers << list.StockTable->FieldByName("Stock")->AsString();
        return numbers;
    }
    // Prints through the printer dialog into a PDF and gives its text.
    QString PrintToPdf(BusyButton* button, const QString& name, bool marginsOffered)
    {
        // Give each print its own name: the check that the file exists could otherwise be met by
        // an earlier print.
        const QString pdf = tree.File(name);
        // Both answers are queued before the click, in the order they are needed: the dialog,
        // where PDF is chosen, then the file name.
        Script().ExpectForm(
            [marginsOffered](QDialog& form) {
                auto& dialog = static_cast<TQORPrinterDialog&>(form);
                EXPECT_EQ(!dialog.MarginsGroup->isHidden(), marginsOffered);
                dialog.PdfButton->setChecked(true);
                dialog.OkButton->click();
            },
            "TQORPrinterDialog");
        Script().ExpectSaveFile(pdf);
        button->click();
        // Checked before the text is read, so a print that made no file is reported as that, and
        // not just as missing words.
        EXPECT_TRUE(QFileInfo::exists(pdf)) << name.toStdString();
        return qor::test::PdfText(pdf);
    }
    // As a member it is in force from before SetUp until after TearDown, and so covers the whole
    // test.
    qor::test::PrinterDeviceScope printers;
};

TEST_F(StockListTest, TheFilterCodeLimitsTheListAndIsQuoted)
{
    AddStock("100", "ME-01", "Oak", 900);
    AddStock("200", "TX-01", "", 5);
    TStockList list;
    ShowList(list, [](TStockList& shown) {
        shown.SetFilterCode("TX-01");
        EXPECT_EQ(StockNumbers(shown), QStringList{"200"});
        // The combo has to follow a code that was set by the program and not picked in it.
        EXPECT_EQ(shown.SalesCodeCombo->currentText(), "TX-01");
        shown.SetFilterCode("");
        EXPECT_EQ(StockNumbers(shown), (QStringList{"100", "200"}));
        // Taken literally this is a code that no row has, so the list is empty. Put into the
        // condition unquoted, it would hold for both rows and list 100 and 200.
        shown.SetFilterCode("X' OR '1'='1");
        EXPECT_EQ(StockNumbers(shown), QStringList{});
        // The filter is taken off again before the two order buttons are tried, so the index is
        // checked on the full list.
        shown.SetFilterCode("");
        shown.StockNoButton->click();
        EXPECT_EQ(shown.StockTable->IndexName(), "STOCK");
        shown.SaleCodeButton->click();
        EXPECT_EQ(shown.StockTable->IndexName(), "SALECODE");
        shown.OkButton->click();
    });
}

// The list's column titles and the editor it opens, with its four description lines above
// "Detail" and "Vendor", show every caption whole once they are on the screen.
TEST_F(StockListTest, TheListAndItsEditorShowEveryCaptionWhole)
{
    AddStock("100", "ME-01", "Oak", 900);
    TStockList list;
    ShowList(list, [](TStockList& shown) {
        // Without columns the caption check below would pass with no titles to look at.
        ASSERT_GT(shown.StockGrid->Model()->columnCount(), 0);
        const QStringList listCut = qor::test::CutCaptions(shown);
        EXPECT_TRUE(listCut.isEmpty()) << listCut.join("\n").toStdString();
        Script().ExpectForm(
            [](QDialog& form) {
                const QStringList editorCut = qor::test::CutCaptions(form);
                EXPECT_TRUE(editorCut.isEmpty()) << editorCut.join("\n").toStdString();
                static_cast<TArXactionEdit&>(form).CancelButton->click();
            },
            "TArXactionEdit");
        // Opens the editor on the current row, here the only one, and returns when the script has
        // cancelled it.
        shown.EditButton->click();
        shown.CloseButton->click();
    });
}

// Each box of the left panel has its word right above it: which one limits the list to a sale
// code and which one finds a row.
TEST_F(StockListTest, TheSaleCodeAndSearchBoxesAreLabelled)
{
    TStockList list;
    ShowList(list, [](TStockList& shown) {
        // This finds labels at any depth, while geometry is relative to a widget's own parent.
        // Positions are therefore compared only between a label and a box with the same parent.
        const QList<QLabel*> labels = shown.findChildren<QLabel*>();
        const auto labelAbove = [&labels](QWidget* box) {
            for (QLabel* label : labels) {
                const QRect at = label->geometry();
                if (label->parentWidget() == box->parentWidget() && label->isVisible() &&
                    at.bottom() < box->y() && box->y() - at.bottom() <= 6 && at.left() < box->geometry().right() &&
                    at.right() > box->x())
                    return label->text();
            }
            return QString("<none>");
        };
        EXPECT_EQ(labelAbove(shown.SalesCodeCombo), "Sale Code");
        EXPECT_EQ(labelAbove(shown.SearchBox), "Search");
        shown.CloseButton->click();
    });
}

TEST_F(StockListTest, NewStartsFromTheFilterCodesEntryAndDeleteOnAnEmptyListSaysSo)
{
    // Noon on 15 March, the half being half a day. The new row is expected to hold the bare date,
    // so the time must have been dropped.
    Script().SetNow(EncodeDate(2026, 3, 15) + 0.5);
    TStockList list;
    ShowList(list, [](TStockList& shown) {
        // No stock has been added, so Delete must answer with this message and ask no question.
        Script().ExpectMessage("No records to delete");
        shown.DeleteButton->click();
        // Without a filter code the new row has no description; with ME-01 it takes the one stored
        // for that code.
        for (const auto& [filter, description] : {std::pair{"", ""}, {"ME-01", "Merchandise"}}) {
            shown.SetFilterCode(filter);
            // The two names are copied explicitly, since C++17 does not let a lambda capture
            // structured bindings by themselves.
            Script().ExpectForm(
                [&, filter = filter, description = description](QDialog& form) {
                    auto& editor = static_cast<TArXactionEdit&>(form);
                    TDataSet* row = editor.ArSource->DataSet();
                    EXPECT_EQ(row->FieldByName("ContractNo")->AsString(), "stock") << filter;
                    EXPECT_EQ(row->FieldByName("Date")->AsDateTime(), EncodeDate(2026, 3, 15)) << filter;
                    EXPECT_EQ(row->FieldByName("Description1")->AsString(), description) << filter;
                    EXPECT_TRUE(editor.ContractNoEdit->isHidden());
                    // Cancelling stores nothing, so the second turn starts from an empty list as
                    // well.
                    editor.CancelButton->click();
                },
                "TArXactionEdit");
            shown.NewButton->click();
        }
        shown.CloseButton->click();
    });
}

TEST_F(StockListTest, TheStockListAndThePriceListPrintTheirOwnHeadings)
{
    AddStock("100", "ME-01", "Oak", 900, "Solid oak");
    AddStock("200", "ME-01", "", 5);
    TStockList list;
    ShowList(list, [&](TStockList& shown) {
        // The last argument states whether the printer dialog must offer margins: not for the
        // stock list, but for the price list.
        const QString stockList = PrintToPdf(shown.PrintButton, "stock.pdf", false);
        for (const char* title : {"Stock List", "Sale Code", "Stock #", "Detail", "Cost", "Price"})
            EXPECT_TRUE(stockList.contains(QLatin1String(title))) << title << "\n" << stockList.toStdString();
        // The cost (10) stands before the price (900) on the item's row.
        const QStringList oakRows = stockList.split('\n').filter("Oak");
        // The filter is case-sensitive, so "Solid oak" would not count, and the second item has no
        // detail. Exactly one line is left to compare cost and price on.
        ASSERT_EQ(oakRows.size(), 1) << stockList.toStdString();
        // The word boundaries keep 10 from matching inside the stock number 100.
        EXPECT_TRUE(oakRows[0].contains(QRegularExpression("\\b10\\b.*\\b900\\b"))) << oakRows[0].toStdString();
        const QString priceList = PrintToPdf(shown.PriceListButton, "price.pdf", true);
        for (const char* text : {"Main Office", "1 Main St", "Dayton", "937-555-0100", "Price List", "Item 100",
                                 "Solid oak", "Oak"})
            EXPECT_TRUE(priceList.contains(QLatin1String(text))) << text << "\n" << priceList.toStdString();
        // Printed again after the price list, to show that the company heading does not carry over
        // from one report to the next.
        const QString again = PrintToPdf(shown.PrintButton, "again.pdf", false);
        EXPECT_TRUE(again.contains("Stock List"));
        EXPECT_FALSE(again.contains("Main Office"));
        shown.CloseButton->click();
    });
}

TEST_F(StockListTest, TheEditorsStockPickerCopiesTheStockRow)
{
    // Stored without a detail on purpose: the picker must copy that NULL over the text already in
    // the line.
    AddStock("100", "ME-01", "", 900);
    auto lines = std::make_unique<QORArXactionTable>();
    lines->Open();
    // Only queued here. The last line of the test opens the editor, whose action opens the picker
    // through the combo's handler, so the steps run from the outside in.
    Script().ExpectForm(
        [](QDialog& form) {
            auto& editor = static_cast<TArXactionEdit&>(form);
            TDataSet* row = editor.ArSource->DataSet();
            row->FieldByName("Detail")->SetAsString("old detail");
            Script().ExpectForm(
                [](QDialog& picker) {
                    auto& stock = static_cast<TStockList&>(picker);
                    EXPECT_TRUE(stock.NewButton->isEnabled());
                    // The picker opens limited to the sale code of the line being edited, the one
                    // handed to FormInsert below.
                    EXPECT_EQ(stock.FilterCode, "ME-01");
                    stock.OkButton->click();
                },
                "TStockList");
            editor.StockNoCombo->OnCustomDlg(editor.StockNoCombo);
            EXPECT_EQ(row->FieldByName("Stock")->AsString(), "100");
            EXPECT_EQ(row->FieldByName("Amount")->AsFloat(), 900);
            EXPECT_EQ(row->FieldByName("Description1")->AsString(), "Item 100");
            // The old detail is gone: the pick replaces the field even where the stock row has
            // nothing in it.
            EXPECT_TRUE(row->FieldByName("Detail")->IsNull());
            editor.CancelButton->click();
        },
        "TArXactionEdit");
    lines->FormInsert(EncodeDate(2026, 3, 1), "ME-01", QString());
}

TEST_F(StockListTest, TheStockPickerOfAStockRowOffersNoNew)
{
    AddStock("100", "ME-01", "Oak", 900);
    auto stock = std::make_unique<QORArXactionTable>();
    // The type makes this a table of stock rows and is set before the table is opened. It is what
    // separates this case from the previous test, where New is enabled.
    stock->SetContractType(IsStockNumber);
    stock->Open();
    Script().ExpectForm(
        [](QDialog& form) {
            auto& editor = static_cast<TArXactionEdit&>(form);
            Script().ExpectForm(
                [](QDialog& picker) {
                    auto& list = static_cast<TStockList&>(picker);
                    EXPECT_FALSE(list.NewButton->isEnabled());
                    list.CloseButton->click();
                },
                "TStockList");
            editor.StockNoCombo->OnCustomDlg(editor.StockNoCombo);
            editor.CancelButton->click();
        },
        "TArXactionEdit");
    // The result is that of the editor, which the script cancels after closing the picker without
    // a choice.
    EXPECT_EQ(stock->FormEdit(QString()), mrCancel);
}

}  // namespace
