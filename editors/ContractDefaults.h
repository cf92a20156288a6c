#pragma once
// The values a new contract starts from, kept per section of FormState.ini in the program
// folder: the contract editors write them from the contract saved last and read them into a
// new one. Reading takes each field's current value as the default, so a missing key leaves
// the field as it was. Numbers are written rounded to 3 decimals in the float text form,
// flags as "1" and "0".
#include <QString>
#include <memory>

class QComboBox;
class QObject;
class QORTable;
class QorComponentState;

namespace qor {

class ContractDefaults {
public:
    // Writing creates the file first when it is missing; reading never does.
    ContractDefaults(QObject* owner, const QString& section, bool forWriting);
    ~ContractDefaults();

    void ReadText(QORTable& table, const QString& key, const QString& field);
    // roundRead: the stored value is rounded to 3 decimals as it is read, else taken as stored.
    void ReadNumber(QORTable& table, const QString& key, const QString& field, bool roundRead);
    void ReadFlag(QORTable& table, const QString& key, const QString& field);
    int ReadInteger(const QString& key, int fallback);
    void ReadIndex(const QString& key, QComboBox* combo, int current);

    // Writes raise EIniFileException when the file cannot be saved.
    void WriteText(QORTable& table, const QString& key, const QString& field);
    void WriteNumber(QORTable& table, const QString& key, const QString& field);
    void WriteFlag(QORTable& table, const QString& key, const QString& field);
    void WriteInteger(const QString& key, int value);

private:
    QString section_;
    std::unique_ptr<QorComponentState> state_;
};

}  // namespace qor
