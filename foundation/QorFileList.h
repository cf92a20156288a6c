#pragma once
// The sorted names (no folder) of the normal files that match a mask such as
// "/data/Docs/*.ltr"; the pattern matches without regard to case.
#include "platform/rtl/TStringList.h"
#include <QString>

class QorFileList : public TStringList {
public:
    explicit QorFileList(const QString& mask = QString());
    // Clears the list and fills it with the names that match the mask.
    void GetFileNames(const QString& mask);
};

// Sets the list sorted and adds the names of the normal files that match the mask: no
// folders, no hidden files. A name already in the list is not added again; names that differ
// only in case are different files here and are both kept.
void AddFileNames(TStringList& list, const QString& mask);
