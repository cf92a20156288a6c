#pragma once
// The data source: what controls and detail data sets attach to in order to follow a data
// set. Its events can be detached (set to nullptr) and attached again at any time.
#include "platform/component/TComponent.h"
#include "platform/db/DataSetTypes.h"
#include <QList>
#include <functional>

class TDataLink;
class TDataSet;
class TField;

using TDataChangeEvent = std::function<void(QObject* sender, TField* field)>;
using TNotifyEvent = std::function<void(QObject* sender)>;

class TDataSource : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
public:
    explicit TDataSource(QObject* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    // The data set's state, dsInactive without one or while disabled.
    TDataSetState State() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
    // Puts the data set into edit state when AutoEdit allows it.
    void Edit();

    // Data change: a field's value (field given), the record or the position changed.
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

    // For data sets and links.
    void DataEvent(TDataEvent event, TField* field);
    void DataSetDestroyed();
    void AddDataLink(TDataLink* link);
    void RemoveDataLink(TDataLink* link);

private:
    void NotifyLinks(TDataEvent event, TField* field);

    TDataSet* dataSet_ = nullptr;
    QList<TDataLink*> links_;
    TDataSetState lastState_ = dsInactive;
    bool enabled_ = true;
    bool autoEdit_ = true;
};
