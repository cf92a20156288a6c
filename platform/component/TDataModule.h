#pragma once
// A non-visual container of tables, queries and data sources shared by several forms; the
// application owns it.
#include "platform/component/TComponent.h"

class TDataModule : public TComponent {
public:
    explicit TDataModule(QObject* owner = nullptr) : TComponent(owner) {}
};
