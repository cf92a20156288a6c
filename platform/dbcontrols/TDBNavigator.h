#pragma once
// The data-set navigator: first, prior, next and last buttons that move the data set of its
// data source. A click moves the data set first and then raises OnClick with the button.
#include "platform/db/TDataLink.h"
#include <QWidget>
#include <functional>

class QToolButton;
class TDataSource;

enum TNavigateBtn : int { nbFirst, nbPrior, nbNext, nbLast };

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TDBNavigator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TDBNavigator(QObject* owner = nullptr);
    ~TDBNavigator() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);

    QToolButton* Button(TNavigateBtn button) const;
    // What a click on the button does: moves the data set, then OnClick.
    void BtnClick(TNavigateBtn button);
    // The navigator's own width at its default size.
    static int DefaultWidth() { return 240; }

    std::function<void(QObject* sender, TNavigateBtn button)> OnClick;

private:
    // Enables the buttons that can move the data set from where it stands.
    void UpdateButtons();

    class Link : public TDataLink {
    public:
        std::function<void()> changed;

    protected:
        void ActiveChanged() override { changed(); }
        void RecordChanged(TField*) override { changed(); }
    };

    Link link_;
    QToolButton* buttons_[4] = {};
};
