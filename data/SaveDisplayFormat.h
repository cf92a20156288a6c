#pragma once
// Shows a date field in another format for one scope.
#include <QString>

class TDateTimeField;

class SaveDisplayFormat {
public:
    SaveDisplayFormat(TDateTimeField* field, const QString& format);
    ~SaveDisplayFormat() { RestoreFormat(); }
    SaveDisplayFormat(const SaveDisplayFormat&) = delete;
    SaveDisplayFormat& operator=(const SaveDisplayFormat&) = delete;

    void RestoreFormat();

private:
    TDateTimeField* field_ = nullptr;
    QString format_;
};
