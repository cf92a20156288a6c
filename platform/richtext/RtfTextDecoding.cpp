/*
 * Defines fonts as font table entries end, and logs each definition so that a group's effect can
 * be taken back. Ending an entry stores the font and pushes what it replaced, with the name read,
 * onto changes_. A mark holds the log's length beside copies of the plain values; undoing pops the
 * log down to that length, then copies those values back.
 */
#include "platform/richtext/RtfTextDecoding.h"

namespace qor {

bool RtfTextDecoding::FindFont(int number, QString& name, int& codePage) const {
    const auto found = fonts_.constFind(number);
    if (found == fonts_.cend()) return false;
    name = found->name;
    // Resolved at lookup, so a document code page set after the font table still counts.
    codePage = found->codePage > 0 ? found->codePage : documentCodePage_;
    return true;
}

void RtfTextDecoding::BeginTable() {
    number_ = -1;
    ClearEntry();
}

void RtfTextDecoding::BeginEntry(int number) {
    EndEntry();
    number_ = number;
}

void RtfTextDecoding::EndEntry() {
    if (number_ >= 0) {
        Change change{number_, {}, {}};
        const auto found = fonts_.constFind(number_);
        if (found != fonts_.cend()) change.replaced = *found;
        fonts_[number_] = Font{name_.trimmed(), RtfCodePages::CodePageOfCharset(charset_)};
        change.name = std::move(name_);
        changes_.push_back(std::move(change));
    }
    number_ = -1;
    ClearEntry();
}

void RtfTextDecoding::ClearEntry() {
    // The name goes where an undo finds it; an empty one needs no record.
    if (!name_.isEmpty()) changes_.push_back(Change{-1, {}, std::move(name_)});
    name_.clear();
    charset_ = -1;
}

RtfTextDecoding::Mark RtfTextDecoding::Here() const {
    return Mark{changes_.size(), documentCodePage_, defaultFont_, number_, charset_, name_.size()};
}

void RtfTextDecoding::UndoTo(const Mark& mark) {
    // Newest first: with font 3 defined twice since the mark, the later change brings back the
    // earlier definition, and the earlier one what stood before.
    while (changes_.size() > mark.changes) {
        Change& change = changes_.back();
        if (change.number >= 0) {
            if (change.replaced) fonts_[change.number] = *change.replaced;
            else fonts_.remove(change.number);
        }
        name_ = std::move(change.name);
        changes_.pop_back();
    }
    // Since the mark the name has only grown, up to its first clearing, whose name is now back.
    name_.truncate(mark.nameLength);
    number_ = mark.number;
    charset_ = mark.charset;
    documentCodePage_ = mark.documentCodePage;
    defaultFont_ = mark.defaultFont;
}

}  // namespace qor
