#pragma once
// The base of the report components: a piece of a report that prints itself on the running
// report of its engine, downward from the current position, inside its own margins. Outside a
// run of its engine every printing operation does nothing.
#include "platform/component/TComponent.h"
#include <functional>
#include <memory>

class QORFont;
class QORFontString;
class QORPageMargins;
class QORReportSystem;
class QORTable;
class TBaseReport;
Q_MOC_INCLUDE("controls/Qorfont.h")
Q_MOC_INCLUDE("controls/Qorfontstring.h")
Q_MOC_INCLUDE("printing/Qorpagemargins.h")
Q_MOC_INCLUDE("printing/Qorreportsystem.h")

class QORReportComponent : public TComponent {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(QObject* sender)>;

    explicit QORReportComponent(QObject* owner = nullptr);
    ~QORReportComponent() override;

    virtual void Clear() {}
    virtual void Print();
    virtual void PrintTitle();
    virtual QORTable* GetTable() const { return nullptr; }

    NotifyEvent BeforePrint;
    NotifyEvent AfterPrint;
    QORFontString* Title = nullptr;          // owned
    QORFont* DataFont = nullptr;             // owned
    std::unique_ptr<QORPageMargins> Margins;
    QORReportSystem* ReportSystem = nullptr; // borrowed
    bool Suppress = false;

protected:
    // Accessors of the members that the subclasses publish; the setters copy.
    QORReportSystem* GetReportSystem() const { return ReportSystem; }
    void SetReportSystem(QORReportSystem* engine) { ReportSystem = engine; }
    QORFontString* GetTitle() const { return Title; }
    void SetTitle(QORFontString* title);
    QORFont* GetDataFont() const { return DataFont; }
    void SetDataFont(QORFont* font);
    QORPageMargins* GetMargins() const { return Margins.get(); }
    void SetMargins(QORPageMargins* margins);

    // The engine is set and runs a report.
    bool CanPrint() const;
    // The running report; only while CanPrint.
    TBaseReport& Report() const;
    void BindMargins();
    void FireBeforePrint();
    void FireAfterPrint();
    // Selects the font in force of the setting (a linked picker's, else its own).
    void SelectFont(const QORFont* font);
};
