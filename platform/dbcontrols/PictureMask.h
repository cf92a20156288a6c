#pragma once
// A picture mask as the data-aware edits take it: "#" a digit, "?" a letter, "&" a letter made
// upper case, "~" a letter made lower case, "@" any character, "!" any character made upper
// case, ";" takes the next character as itself, "*n" repeats what follows n times and "*"
// alone any number of times, "[...]" is optional, "{...}" groups, and commas part
// alternatives (also at the outermost level); any other character stands for itself.
// "*3{#}-*4{#},{(*3{#}) ,*3{#}-}*3{#}-*4{#}" is a phone number: "555-1234", "(555) 555-1234" or
// "555-555-1234".
#include <QString>
#include <optional>
#include <vector>

namespace qor {

class PictureMask {
public:
    explicit PictureMask(const QString& mask = QString());

    bool IsEmpty() const { return nodes_.empty(); }

    // What typing the text gives: each character as the mask converts it and, with auto-fill,
    // the mask's literal characters placed in front of a character that needs them. Of the ways
    // the mask allows, a whole value comes first, then the earlier alternative. Nothing when the
    // text cannot start a value of the mask.
    struct Typed {
        QString text;
        bool complete = false;            // a whole value of the mask
        std::vector<int> endOfCharacter;  // where each typed character ends in the text
    };
    std::optional<Typed> Type(const QString& text, bool autoFill) const;
    // Whether the text is a whole value of the mask as it stands.
    bool Matches(const QString& text) const;

private:
    enum class Kind { Digit, Letter, Upper, Lower, Any, AnyUpper, Literal, Split, Jump, Accept };
    struct Node {
        Kind kind = Kind::Accept;
        QChar literal;
        int next = -1;
        int other = -1;  // Split: the second way
    };
    // A piece of the graph: where it starts and its dangling exits (node * 2, + 1 for the
    // second way of a split).
    struct Fragment {
        int start = -1;
        std::vector<int> ends;
    };
    class Parser;

    int Add(Node node);
    void Patch(const std::vector<int>& ends, int target);
    void Closure(std::vector<int>& states) const;
    std::optional<QChar> Accepts(const Node& node, QChar c) const;
    struct Thread;
    std::vector<Thread> Advance(const std::vector<Thread>& threads, QChar c, bool autoFill) const;

    std::vector<Node> nodes_;
    int start_ = -1;
};

}  // namespace qor
