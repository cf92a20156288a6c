/*
 * Compiles a picture mask into a graph of nodes and runs typed text through it, following all open
 * ways at once. The constructor lets Parser build the graph, joining fragments by patching their
 * dangling exits, and closes it with one Accept node. Type then carries a list of threads from
 * character to character through Advance, with Closure resolving splits and jumps after each step.
 * The order of the threads is the priority of the ways, so the steps that build or merge lists
 * must keep it. Nodes refer to each other by index, because the vector may move them as it grows.
 */
#include "platform/dbcontrols/PictureMask.h"
#include <algorithm>

namespace qor {

namespace {
// Enough for any literal run a mask leaves no choice about; stops a mask that loops on itself.
constexpr int kPictureMaxFilledLiterals = 64;
}  // namespace

// Builds the graph of a mask by recursive descent: alternatives of sequences of items.
class PictureMask::Parser {
public:
    Parser(PictureMask& mask, const QString& text) : mask_(mask), text_(text) {}

    Fragment Alternatives(int depth)
    {
        Fragment result = Sequence(depth);
        while (at_ < text_.size() && text_[at_] == QLatin1Char(',')) {
            ++at_;
            Fragment other = Sequence(depth);
            // The ways so far become the first branch and the new one the second. For "A,B,C" this
            // gives split(split(A, B), C), so A is tried before B and B before C.
            Node split{Kind::Split};
            split.next = result.start;
            split.other = other.start;
            const int node = mask_.Add(split);
            result.ends.insert(result.ends.end(), other.ends.begin(), other.ends.end());
            result.start = node;
        }
        return result;
    }

private:
    bool Closes(QChar c, int depth) const
    {
        // Outside any group a stray "]" or "}" is an ordinary literal. Inside one, either bracket
        // ends the sequence, and Group steps over it only if it is the kind it waits for.
        return c == QLatin1Char(',') || (depth > 0 && (c == QLatin1Char(']') || c == QLatin1Char('}')));
    }

    Fragment Empty()
    {
        // A jump takes no character; it gives an empty sequence, such as one side of "A,", a start
        // and an exit that can be patched.
        const int node = mask_.Add(Node{Kind::Jump});
        return {node, {node * 2}};
    }

    Fragment Then(Fragment first, Fragment second)
    {
        mask_.Patch(first.ends, second.start);
        return {first.start, std::move(second.ends)};
    }

    Fragment Sequence(int depth)
    {
        Fragment result = Empty();
        while (at_ < text_.size() && !Closes(text_[at_], depth))
            result = Then(result, Item(depth));
        return result;
    }

    Fragment Single(Kind kind, QChar literal = QChar())
    {
        Node node{kind, literal};
        const int index = mask_.Add(node);
        // An exit is coded as node * 2 for next and node * 2 + 1 for other: 6 is next of node 3, 7
        // is its other.
        return {index, {index * 2}};
    }

    Fragment Group(int depth, QChar close)
    {
        Fragment inner = Alternatives(depth + 1);
        if (at_ < text_.size() && text_[at_] == close)
            ++at_;
        return inner;
    }

    Fragment Repeat(int depth)
    {
        int count = -1;
        qsizetype digits = at_;
        while (digits < text_.size() && text_[digits].isDigit())
            ++digits;
        if (digits > at_) {
            count = text_.mid(at_, digits - at_).toInt();
            at_ = digits;
        }
        if (at_ >= text_.size())
            return Single(Kind::Literal, QLatin1Char('*'));
        if (count >= 0) {
            const qsizetype itemStart = at_;
            Fragment result = Empty();
            for (int i = 0; i < count; ++i) {
                // The item is read again from its start for every repetition, because each copy
                // needs nodes and exits of its own; "*3#" becomes three digit nodes in a row.
                at_ = itemStart;
                result = Then(result, Item(depth));
            }
            // With "*0" the item is still parsed once to move past its text; its nodes are not
            // linked to the result.
            if (count == 0)
                Item(depth);
            return result;
        }
        Fragment body = Item(depth);
        Node split{Kind::Split};
        split.next = body.start;
        const int node = mask_.Add(split);
        // The body leads back to the split, whose first way enters the body again and whose second
        // way is the exit, so zero repetitions are allowed and another round is preferred to
        // leaving.
        mask_.Patch(body.ends, node);
        return {node, {node * 2 + 1}};
    }

    Fragment Item(int depth)
    {
        const QChar c = text_[at_++];
        switch (c.unicode()) {
        case '#': return Single(Kind::Digit);
        case '?': return Single(Kind::Letter);
        case '&': return Single(Kind::Upper);
        case '~': return Single(Kind::Lower);
        case '@': return Single(Kind::Any);
        case '!': return Single(Kind::AnyUpper);
        case ';': return at_ < text_.size() ? Single(Kind::Literal, text_[at_++]) : Single(Kind::Literal, c);
        case '*': return Repeat(depth);
        case '{': return Group(depth, QLatin1Char('}'));
        case '[': {
            Fragment inner = Group(depth, QLatin1Char(']'));
            Node split{Kind::Split};
            split.next = inner.start;
            const int node = mask_.Add(split);
            // The second way of the split skips the content, so its exit joins those of the
            // content; trying the content comes first.
            inner.ends.push_back(node * 2 + 1);
            return {node, std::move(inner.ends)};
        }
        default: return Single(Kind::Literal, c);
        }
    }

    PictureMask& mask_;
    const QString& text_;
    qsizetype at_ = 0;
};

PictureMask::PictureMask(const QString& mask)
{
    // An empty mask leaves the graph without nodes, which IsEmpty reports and Type treats as no
    // restriction.
    if (mask.isEmpty())
        return;
    Parser parser(*this, mask);
    Fragment whole = parser.Alternatives(0);
    Patch(whole.ends, Add(Node{Kind::Accept}));
    start_ = whole.start;
}

int PictureMask::Add(Node node)
{
    nodes_.push_back(node);
    return int(nodes_.size()) - 1;
}

void PictureMask::Patch(const std::vector<int>& ends, int target)
{
    for (const int end : ends) {
        Node& node = nodes_[size_t(end / 2)];
        (end % 2 ? node.other : node.next) = target;
    }
}

// Follows the splits and jumps, keeping the first way first, so that the earlier alternative
// decides how a character is converted.
void PictureMask::Closure(std::vector<int>& states) const
{
    std::vector<int> result;
    std::vector<bool> seen(nodes_.size(), false);
    // The list is used as a stack, so it is filled in reverse to take the first state first; for
    // the same reason a split pushes its other way before its next.
    std::vector<int> pending(states.rbegin(), states.rend());
    while (!pending.empty()) {
        const int state = pending.back();
        pending.pop_back();
        // Skipping nodes already seen keeps the earliest way to each and ends the walk when a
        // repeated part can be empty, as in "*[#]".
        if (state < 0 || seen[size_t(state)])
            continue;
        seen[size_t(state)] = true;
        const Node& node = nodes_[size_t(state)];
        if (node.kind == Kind::Split) {
            pending.push_back(node.other);
            pending.push_back(node.next);
        } else if (node.kind == Kind::Jump) {
            pending.push_back(node.next);
        } else {
            result.push_back(state);
        }
    }
    states = std::move(result);
}

std::optional<QChar> PictureMask::Accepts(const Node& node, QChar c) const
{
    switch (node.kind) {
    case Kind::Digit: return c.isDigit() ? std::optional(c) : std::nullopt;
    case Kind::Letter: return c.isLetter() ? std::optional(c) : std::nullopt;
    case Kind::Upper: return c.isLetter() ? std::optional(c.toUpper()) : std::nullopt;
    case Kind::Lower: return c.isLetter() ? std::optional(c.toLower()) : std::nullopt;
    case Kind::Any: return c;
    case Kind::AnyUpper: return c.toUpper();
    case Kind::Literal:
        // Literals match without regard to case and yield the mask's spelling: typing "K" at a
        // literal "k" gives "k".
        return c == node.literal || c.toCaseFolded() == node.literal.toCaseFolded() ? std::optional(node.literal)
                                                                                      : std::nullopt;
    // Accept takes no character, so a thread that stands there ends when more text follows.
    default: return std::nullopt;
    }
}

// One way through the mask for the text typed so far.
struct PictureMask::Thread {
    int state = -1;
    QString text;
    std::vector<int> ends;
};

// The ways the threads go on with one character: taken where a thread stands or (with
// auto-fill) after literal characters placed in front of it, fewer placed characters first and
// the earlier way first among equals. A node keeps the first way that reaches it.
std::vector<PictureMask::Thread> PictureMask::Advance(const std::vector<Thread>& threads, QChar c, bool autoFill) const
{
    std::vector<Thread> into;
    std::vector<bool> taken(nodes_.size(), false);
    std::vector<bool> filled(nodes_.size(), false);
    std::vector<Thread> frontier = threads;
    // Each round holds the threads with the same number of placed literals. For "#-#,##" and the
    // text "12" the second way takes the "2" in round 0 and reaches Accept; the first, which would
    // give "1-2", arrives there in round 1 and is dropped.
    for (int placed = 0; !frontier.empty() && placed <= kPictureMaxFilledLiterals; ++placed) {
        std::vector<Thread> nextFrontier;
        for (const Thread& thread : frontier) {
            const Node& node = nodes_[size_t(thread.state)];
            const std::optional<QChar> converted = Accepts(node, c);
            // A literal is placed only where it does not match the character itself; a typed "-"
            // is taken as the mask's "-" and not doubled.
            const bool fill = !converted && autoFill && node.kind == Kind::Literal;
            if (!converted && !fill)
                continue;
            std::vector<int> next{node.next};
            Closure(next);
            for (const int state : next) {
                std::vector<bool>& marks = converted ? taken : filled;
                if (marks[size_t(state)])
                    continue;
                marks[size_t(state)] = true;
                Thread moved{state, thread.text + (converted ? *converted : node.literal), thread.ends};
                if (converted) {
                    // The end counts the literals placed before the character: "5551" under
                    // "*3{#}-*4{#}" becomes "555-1" with the ends 1, 2, 3, 5.
                    moved.ends.push_back(int(moved.text.size()));
                    into.push_back(std::move(moved));
                } else {
                    nextFrontier.push_back(std::move(moved));
                }
            }
        }
        frontier = std::move(nextFrontier);
    }
    return into;
}

std::optional<PictureMask::Typed> PictureMask::Type(const QString& text, bool autoFill) const
{
    Typed typed;
    if (IsEmpty()) {
        typed.text = text;
        typed.complete = true;
        for (qsizetype i = 1; i <= text.size(); ++i)
            typed.endOfCharacter.push_back(int(i));
        return typed;
    }
    std::vector<int> first{start_};
    Closure(first);
    std::vector<Thread> threads;
    for (const int state : first)
        threads.push_back({state, QString(), {}});
    for (const QChar c : text) {
        std::vector<Thread> next = Advance(threads, c, autoFill);
        if (next.empty())
            return std::nullopt;
        threads = std::move(next);
    }
    // A whole value before a part of one; else the mask's first way.
    const auto whole = std::find_if(threads.begin(), threads.end(),
                                    [this](const Thread& thread) { return nodes_[size_t(thread.state)].kind == Kind::Accept; });
    // With "&#,?" the text "a" stays "a", since the second way is whole, although the first would
    // give "A"; typing "a1" then gives "A1".
    const Thread& chosen = whole != threads.end() ? *whole : threads.front();
    typed.text = chosen.text;
    typed.endOfCharacter = chosen.ends;
    typed.complete = whole != threads.end();
    return typed;
}

bool PictureMask::Matches(const QString& text) const
{
    const std::optional<Typed> typed = Type(text, false);
    // The text must also come out unchanged: under "&" a lower-case "a" is accepted as "A" and
    // therefore does not match.
    return typed && typed->complete && typed->text == text;
}

}  // namespace qor
