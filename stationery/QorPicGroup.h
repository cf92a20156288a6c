#pragma once
// Which picture goes on a card and how high it prints: the picture chooser, the height in
// inches and the number of the picture in the host's list. PicBitmap holds the picture
// itself, loaded by the host; the width follows its proportions.
#include "controls/Qorgroupbox.h"
#include "platform/graphics/TBitmap.h"

class QLineEdit;
class QORPicCombo;
class TUpDown;
class TWPValueEdit;

class QorPicGroup : public QORGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString PicName READ PicName WRITE SetPicName)
    Q_PROPERTY(QString PicSubdirectory READ PicSubdirectory WRITE SetPicSubdirectory)
    Q_PROPERTY(float PicHeightInches READ PicHeightInches WRITE SetPicHeightInches)
    Q_PROPERTY(float PicWidthInches READ PicWidthInches WRITE SetPicWidthInches)
    Q_PROPERTY(int PicNumber READ PicNumber WRITE SetPicNumber)
    Q_PROPERTY(bool ShowContractLocation READ ShowContractLocation WRITE SetShowContractLocation)
public:
    explicit QorPicGroup(QObject* owner = nullptr);

    QString PicName() const;
    void SetPicName(const QString& name);
    QString PicFullName();
    QString PicSubdirectory() const;
    void SetPicSubdirectory(const QString& folder);
    float PicHeightInches() const;
    void SetPicHeightInches(float inches);
    // The height times the bitmap's width over its height; 0 for a bitmap without height.
    float PicWidthInches() const;
    void SetPicWidthInches(float) {}
    int PicNumber() const;
    void SetPicNumber(int number);
    bool ShowContractLocation() const { return showContractLocation_; }
    void SetShowContractLocation(bool show);

    void CopyFrom(const QorPicGroup& other);
    virtual void AlignComponents();

    TBitmap PicBitmap;
    QORPicCombo* PicCombo = nullptr;
    TWPValueEdit* HeightEdit = nullptr;
    QLineEdit* NumberEdit = nullptr;
    TUpDown* NumberUpDown = nullptr;

private:
    bool showContractLocation_ = false;
};
