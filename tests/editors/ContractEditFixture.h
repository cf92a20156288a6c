#pragma once
// A data folder with the system's tables, the one System row of the series, a fixed clock and
// the contract tables and editors on it: the at-need and preneed editors are opened through
// their tables' hooks and driven by the scripted UI services.
#include "data/QORTable.h"
#include "editors/ContractPickers.h"
#include "platform/rtl/TDateTime.h"
#include "platform/rtl/TIniFile.h"
#include "foundation/QorFormStateIni.h"
#include "records/QORArContractTable.h"
#include "records/QORPnContractTable.h"
#include "tests/records/PersonFixture.h"
#include <QDialog>
#include <QFile>
#include <functional>

namespace qor::test {

class ContractEditFixture : public PersonFixture {
protected:
    void SetUp() override
    {
        PersonFixture::SetUp();
        QORTable().CheckConnection();
        Exec("INSERT INTO System (LastFuneralNo, LastPreneedNo) VALUES ('2026-0041', 'P2026-0003')");
        Script().SetNow(EncodeDate(2026, 3, 15) + 0.5);
    }
    void TearDown() override
    {
        SetProfessionalPicker({});
        SetPlacePicker({});
        PersonFixture::TearDown();
    }

    template <class Table>
    std::unique_ptr<Table> OpenContracts(bool standardService = false)
    {
        auto table = std::make_unique<Table>();
        table->SetName(QStringLiteral("Contracts"));
        if (standardService) {
            table->SetContractType(IsStdService);
            table->StdService = true;
        }
        EXPECT_TRUE(table->Open());
        return table;
    }

    // Runs the editor the hook opens; act types and clicks in it.
    template <class Form>
    int RunEditor(QORTable& table, const std::function<void(Form&)>& act, const QString& caption = QString())
    {
        Script().ExpectForm([act](QDialog& form) { act(static_cast<Form&>(form)); }, Form::staticMetaObject.className());
        return table.FormEdit(caption);
    }

    QString Section(const QString& section)
    {
        TIniFile ini(FormStateIniPath());
        QStringList lines;
        for (const QString& key : ini.Keys(section))
            lines << key + "=" + ini.ReadString(section, key, QString());
        return lines.join('\n');
    }
    bool FormStateExists() { return QFile::exists(FormStateIniPath()); }
    QString Series(const QString& field) { return Text("SELECT " + field + " FROM System"); }
};

}  // namespace qor::test
