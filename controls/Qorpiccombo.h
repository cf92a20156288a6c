#pragma once
// The picture picker: keeps, as its text, the name of the picture that goes onto an envelope
// or a card — one of the pictures known by role ("Deceased", "FH Logo", ...) or the file name
// of a clip-art picture. Its button opens the picture selection and, for "Art", the clip-art
// file dialog.
#include "controls/Qordbcombodlg.h"

class TBitmap;

class QORPicCombo : public QORDBComboDlg {
    Q_OBJECT
    Q_PROPERTY(QString PicDirectory READ PicDirectory)
    Q_PROPERTY(QString PicSubdirectory READ PicSubdirectory WRITE SetPicSubdirectory)
    Q_PROPERTY(QString PicName READ GetPicName WRITE SetPicName)
    Q_PROPERTY(bool ShowContractLocation READ ShowContractLocation WRITE SetShowContractLocation)
public:
    explicit QORPicCombo(QObject* owner = nullptr);

    // The clip-art folder.
    QString PicDirectory() const;
    QString PicSubdirectory() const { return picSubdirectory_; }
    void SetPicSubdirectory(const QString& folder) { picSubdirectory_ = folder; }
    // Never empty: a blank text is first replaced by "None".
    QString GetPicName();
    void SetPicName(const QString& name) { SetText(name); }
    bool ShowContractLocation() const { return showContractLocation_; }
    void SetShowContractLocation(bool value) { showContractLocation_ = value; }

    // The picture's path inside the clip-art folder.
    QString GetPicFullName();
    // Keeps the file-name part of the path.
    void SetPicFullName(const QString& path);

    void DropDown() override;

    // Which of the candidate pictures is to be printed for the current choice; null for none.
    TBitmap* SelectedBitmap(TBitmap* deceased, TBitmap* clipArt, TBitmap* fhLogo,
                            TBitmap* svcPlaceLogo) const;

private:
    // The name the choice of the selection form stands for; false when "Art" gave no name
    // that can be used (the text then stays as it was).
    bool ChosenName(int item, QString& name);

    QString picSubdirectory_;
    bool showContractLocation_ = true;
};
