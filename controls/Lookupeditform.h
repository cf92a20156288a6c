#pragma once
// "Lookup List Maintenance": a grid over a pick list's data set with buttons to add, edit,
// save and delete entries. The combo that opens it points DataSource at its list.
#include "platform/component/TForm.h"

class QCheckBox;
class QorFormStateIni;
class TBitBtn;
class TDataSource;
class TwwDBGrid;

class TLookupEdit : public TForm {
    Q_OBJECT
public:
    explicit TLookupEdit(QObject* owner = nullptr);

    int HelpContext() const { return 9; }

    void NewButtonClick(QObject* sender);
    void EditButtonClick(QObject* sender);
    void SaveButtonClick(QObject* sender);
    void DeleteButtonClick(QObject* sender);
    void CloseButtonClick(QObject* sender);
    void FilteredClick(QObject* sender);

    TDataSource* DataSource = nullptr;
    TwwDBGrid* Grid = nullptr;
    QCheckBox* Filtered = nullptr;
    TBitBtn* NewButton = nullptr;
    TBitBtn* EditButton = nullptr;
    TBitBtn* SaveButton = nullptr;
    TBitBtn* DeleteButton = nullptr;
    TBitBtn* HelpButton = nullptr;
    TBitBtn* CloseButton = nullptr;
    QorFormStateIni* FormStateIni = nullptr;
};
