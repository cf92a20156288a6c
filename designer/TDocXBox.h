#pragma once
// A check box of the form: a box or an underline that prints an "x" when its field's value
// matches the print mask ("Yes", or "PM" for the afternoon of a date-time). At fill time a
// click sets or clears the value, or toggles the mark of a box without a field.
#include "designer/TDocData.h"

class TDocXBox : public TDocData {
    Q_OBJECT
    Q_PROPERTY(int Thickness READ Thickness WRITE SetThickness)
    Q_PROPERTY(DocEnums::QorXBoxType XBoxType READ XBoxType WRITE SetXBoxType)
public:
    explicit TDocXBox(QObject* owner = nullptr);

    int Thickness() const { return thickness_; }
    void SetThickness(int thickness);
    QorXBoxType XBoxType() const { return xBoxType_; }
    void SetXBoxType(QorXBoxType type);

    // Whether the field's current value checks the box.
    bool ValueMatches() const;

    bool Editable() override;
    bool Edit(const QString& text) override;
    bool Edit(int x, int y, QWidget* parent);
    void SetControlsOn(bool on) override;
    void ChangeWidth(int width) override;
    void SavePCL(TPCLFile* pcl) override;
    void SaveDoc(QTextStream& out) override;
    void SaveDat(QTextStream& out) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    void Paint() override;

private:
    // The point inside the box where the exports place the mark, in dots.
    QPoint MarkPoint() const;
    void PrintMark(TBaseReport* report);

    int thickness_ = 1;
    QorXBoxType xBoxType_ = QorXBoxFull;
};
