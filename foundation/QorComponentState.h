#pragma once
// Named settings of a form in an ini file of its choice: fonts with their colour, tolerant
// flags and string lists; plain values go through Ini directly. Every read and write first
// stores its section in Section.
#include "platform/component/TComponent.h"
#include <QColor>
#include <QFont>
#include <functional>
#include <memory>

class TForm;
class TIniFile;
class TStringList;

class QorComponentState : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString Section READ Section WRITE SetSection)
    Q_PROPERTY(QString IniFileName READ IniFileName WRITE SetIniFileName)
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // Any owner; Ini is made on the file.
    QorComponentState(QObject* owner, const QString& iniFileName);
    // For a component placed on a form: the owner must be a form, and Ini is made once
    // IniFileName is set.
    explicit QorComponentState(QObject* owner = nullptr);
    ~QorComponentState() override;

    QString Section() const { return section_; }
    void SetSection(const QString& section) { section_ = section; }
    QString IniFileName() const { return iniFileName_; }
    // Makes Ini on the new file.
    void SetIniFileName(const QString& fileName);
    TForm* Form() const { return form_; }

    void Loaded() override {}

    // Fonts are kept under name + ".FontName", ".FontHeight", ".FontSize", ".FontCharset",
    // ".FontColor" and ".FontStyle". Writes raise EIniFileException when the file cannot be saved.
    // A missing key keeps that attribute of the font, except that a missing style key clears its
    // style; a font the section does not hold at all (none of its keys) is left as it is, so that
    // a window's own fonts stand until its settings are saved.
    void ReadFont(const QString& section, const QString& name, QFont& font, QColor& color);
    void WriteFont(const QString& section, const QString& name, const QFont& font,
                   const QColor& color);
    // "true"/"1" and "false"/"0" in any case; anything else gives the default.
    bool ReadBool(const QString& section, const QString& key, bool fallback);
    // Lists are kept as "Count" and "Item0", "Item1", ...; the name does not enter the keys.
    // ReadStrings appends to the list, or to a new one the caller frees when it is null; a stored
    // count beyond the items the section holds reads only that many lines. WriteStrings and
    // WriteFont save the file once.
    TStringList* ReadStrings(const QString& section, const QString& name, TStringList* list);
    void WriteStrings(const QString& section, const QString& name, const TStringList* list);

    virtual bool RestoreState();
    virtual bool SaveState();

    TNotifyEvent OnSaveState;
    TNotifyEvent OnRestoreState;
    // Null when the component was made for an owner that is not a form.
    std::unique_ptr<TIniFile> Ini;

private:
    bool HoldsFont(const QString& section, const QString& name) const;

    QString section_;
    QString iniFileName_;
    TForm* form_ = nullptr;
};

namespace qor {
// Fonts in ini files keep the Windows colour value (0x00BBGGRR) and the character height in
// pixels at 96 pixels per inch, so that files written elsewhere read the same.
int ColorToWindowsColor(const QColor& color);
QColor WindowsColorToColor(int value);
int FontHeightOf(const QFont& font);
// "[fsBold, fsItalic]", "[]" for none.
QString FontStyleText(const QFont& font);
}  // namespace qor
