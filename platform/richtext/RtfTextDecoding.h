#pragma once
// What decides how the bytes of an RTF document's text decode: the document's code page, its
// default font and the fonts its font tables define (with the entry being read). A group the
// reader keeps as it came, or ignores, must leave all of it as it stood before the group, or a
// part written back unchanged would decode the text around it otherwise the next time: the
// group's changes are undone back to a mark, in time of what it changed.
#include "platform/richtext/RtfCodePages.h"
#include <QHash>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace qor {

class RtfTextDecoding {
public:
    // Where everything stood; cheap enough to take at every group.
    struct Mark {
        std::size_t changes = 0;
        int documentCodePage = RtfCodePages::kWindows1252;
        int defaultFont = -1;
        int number = -1;
        int charset = -1;
        qsizetype nameLength = 0;
    };

    int DocumentCodePage() const { return documentCodePage_; }
    void SetDocumentCodePage(int codePage) { documentCodePage_ = codePage; }
    void SetDefaultFont(int number) { defaultFont_ = number; }
    // The name of the default font; empty when no font table names it.
    QString DefaultFontName() const { return fonts_.value(defaultFont_).name; }
    // Whether the font is defined; its name (may be empty) and the code page its text reads in.
    bool FindFont(int number, QString& name, int& codePage) const;

    // A font table begins: no entry is being read.
    void BeginTable();
    // "\fN" in a font table: the entry read so far is defined and the entry of N begins.
    void BeginEntry(int number);
    void SetCharset(int charset) { charset_ = charset; }
    void AddToName(const QString& text) { name_ += text; }
    // ";" or the end of a font table: the entry read so far is defined.
    void EndEntry();

    Mark Here() const;
    void UndoTo(const Mark& mark);
    // No mark taken so far will be undone to: what was kept to undo is let go.
    void Settle() { changes_.clear(); }

private:
    struct Font {
        QString name;
        int codePage = 0;  // 0: the document's
    };
    // An entry ended: the font it replaced (none when number is -1 or the font was new) and the
    // name read for it, which the entry's end cleared.
    struct Change {
        int number = -1;
        std::optional<Font> replaced;
        QString name;
    };

    void ClearEntry();

    int documentCodePage_ = RtfCodePages::kWindows1252;
    int defaultFont_ = -1;
    QHash<int, Font> fonts_;
    std::vector<Change> changes_;
    int number_ = -1;  // the entry being read
    int charset_ = -1;
    QString name_;
};

}  // namespace qor
