#pragma once
// A text the user types when the form is filled: asked for when the form opens (AutoPrompt),
// optionally kept in the page file for the next filling (SaveValue), or taken from a field's
// formatted value (InitializeFrom).
#include "designer/TDocText.h"
#include "platform/db/TField.h"
#include <QPointer>

class TDocUserText : public TDocText {
    Q_OBJECT
    Q_PROPERTY(QString UserPrompt READ UserPrompt WRITE SetUserPrompt)
    Q_PROPERTY(bool AutoPrompt READ AutoPrompt WRITE SetAutoPrompt)
    Q_PROPERTY(bool SaveValue READ SaveValue WRITE SetSaveValue)
    Q_PROPERTY(QString PrintMask READ PrintMask WRITE SetPrintMask)
    Q_PROPERTY(TField* InitializeFrom READ InitializeFrom WRITE SetInitializeFrom)
public:
    explicit TDocUserText(QObject* owner = nullptr) : TDocText(owner) {}

    QString UserPrompt() const { return userPrompt_; }
    void SetUserPrompt(const QString& prompt) { userPrompt_ = prompt; }
    bool AutoPrompt() const { return autoPrompt_; }
    void SetAutoPrompt(bool on) { autoPrompt_ = on; }
    bool SaveValue() const { return saveValue_; }
    void SetSaveValue(bool on) { saveValue_ = on; }
    QString PrintMask() const { return printMask_; }
    void SetPrintMask(const QString& mask) { printMask_ = mask; }
    TField* InitializeFrom() const { return initializeFrom_; }
    // The field's formatted value becomes the text.
    void SetInitializeFrom(TField* field);

    bool Editable() override { return CanEditData; }
    QString GetEditPrompt() override { return userPrompt_; }
    std::optional<QString> TabListCaption() const override { return userPrompt_; }
    // Only a reusable typed value reaches the page file.
    void Save(qor::ComponentWriter& stream) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;
    // Asks for the text when the form opens; true when it changed.
    bool Edit(const QString& text) override;
    bool Edit(int, int, QWidget*) { return false; }
    std::unique_ptr<QorSaveParent> GetDataEntyList() override;
    void SetControlsOn(bool on) override;

private:
    QString userPrompt_ = QStringLiteral("Enter Data Here");
    bool autoPrompt_ = false;
    bool saveValue_ = false;
    QString printMask_;
    QPointer<TField> initializeFrom_;
};
