#pragma once
// The page margins of a report component, in inches. A side bound to a spin edit takes the
// edit's value; while the bound engine runs a report, no side comes closer to the paper's edge
// than the printer can print.
#include "platform/component/TPersistent.h"
#include "platform/dbcontrols/TwwDBSpinEdit.h"
#include <QPointer>

class QORReportSystem;

class QORPageMargins : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(TwwDBSpinEdit* TopEdit READ GetTopEdit WRITE SetTopEdit)
    Q_PROPERTY(TwwDBSpinEdit* LeftEdit READ GetLeftEdit WRITE SetLeftEdit)
    Q_PROPERTY(TwwDBSpinEdit* RightEdit READ GetRightEdit WRITE SetRightEdit)
    Q_PROPERTY(TwwDBSpinEdit* BottomEdit READ GetBottomEdit WRITE SetBottomEdit)
    Q_PROPERTY(float Top READ GetTop WRITE SetTop)
    Q_PROPERTY(float Left READ GetLeft WRITE SetLeft)
    Q_PROPERTY(float Right READ GetRight WRITE SetRight)
    Q_PROPERTY(float Bottom READ GetBottom WRITE SetBottom)
public:
    explicit QORPageMargins(QObject* parent = nullptr) : TPersistent(parent) {}

    float GetTop() const;
    float GetLeft() const;
    float GetRight() const;
    float GetBottom() const;
    void SetTop(float inches) { top_ = inches; }
    void SetLeft(float inches) { left_ = inches; }
    void SetRight(float inches) { right_ = inches; }
    void SetBottom(float inches) { bottom_ = inches; }
    // The area inside the margins; 0 while no report runs.
    float GetWidth() const;
    float GetHeight() const;

    // Borrowed; forgotten when they go.
    QPointer<TwwDBSpinEdit> TopEdit;
    QPointer<TwwDBSpinEdit> LeftEdit;
    QPointer<TwwDBSpinEdit> RightEdit;
    QPointer<TwwDBSpinEdit> BottomEdit;
    // Set by the component that prints with these margins.
    QORReportSystem* ReportSystem = nullptr;

private:
    TwwDBSpinEdit* GetTopEdit() const { return TopEdit; }
    TwwDBSpinEdit* GetLeftEdit() const { return LeftEdit; }
    TwwDBSpinEdit* GetRightEdit() const { return RightEdit; }
    TwwDBSpinEdit* GetBottomEdit() const { return BottomEdit; }
    void SetTopEdit(TwwDBSpinEdit* edit) { TopEdit = edit; }
    void SetLeftEdit(TwwDBSpinEdit* edit) { LeftEdit = edit; }
    void SetRightEdit(TwwDBSpinEdit* edit) { RightEdit = edit; }
    void SetBottomEdit(TwwDBSpinEdit* edit) { BottomEdit = edit; }
    float Side(const TwwDBSpinEdit* edit, float stored, double waste) const;
    bool Running() const;

    float top_ = 0;
    float left_ = 0;
    float right_ = 0;
    float bottom_ = 0;
};
