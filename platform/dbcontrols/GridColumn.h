#pragma once
// One column a grid is told to show: the field, its width in characters (0: the field's display
// width) and its title (empty: the field's display label).
#include <QString>

struct TGridColumn {
    QString fieldName;
    int width = 0;
    QString title;
};
