/*
 * Reads RTF bytes into a QTextDocument through a cursor. Read pulls tokens and HandleToken passes
 * them on; states_ holds a State for each open group, copied at "{" and dropped at "}", which
 * undoes the group's formatting and destination. The destination decides where content goes: into
 * text, tables, variables or a picture, or aside as RTF cut from input_ by recorded offsets. Body
 * text waits in pendingBytes_ and pendingText_ and must be flushed before a format, the cursor or
 * the group changes. Finish flushes what is left.
 */
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfKeptPart.h"
#include "platform/richtext/RtfTokenizer.h"
#include "platform/richtext/RtfWriter.h"
#include <QFont>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <string_view>
#include <unordered_map>

namespace qor {
namespace {

// The order matters: HandleWord takes every value up to aFieldResult for a destination. A new
// destination word belongs before it, any other action after it.
enum Action {
    // destinations
    aSkipGroup, aOpaqueGroup, aHeaderGroup, aFontTable, aColorTable, aPicture, aVariable,
    aKeepGroup, aField, aFieldInstruction, aFieldResult,
    // fields
    aFieldModifier,
    // document
    aAnsiCodePage, aMac, aPc, aPca, aDefaultFont, aPaperWidth, aPaperHeight, aMarginLeft,
    aMarginRight, aMarginTop, aMarginBottom,
    // characters
    aPlain, aBold, aItalic, aUnderline, aUnderlineNone, aUnderlineDotted, aUnderlineDash,
    aUnderlineDashDot, aUnderlineDashDotDot, aUnderlineWave, aStrike, aFont, aFontSize,
    aForeground, aBackground, aSuperscript, aSubscript, aNoSuperSub, aHidden, aMarker, aCharset,
    // paragraphs
    aParagraphDefault, aAlignLeft, aAlignRight, aAlignCenter, aAlignJustify, aLeftIndent,
    aRightIndent, aFirstIndent, aSpaceBefore, aSpaceAfter, aLineSpacing, aLineMultiple,
    aTabPosition, aTabRight, aTabCenter, aTabDecimal, aPageBreakBefore,
    // text
    aParagraph, aPage, aLine, aTab, aCharacter, aUnicode, aUnicodeSkip, aFootnoteMark,
    aRowDefinition, aCell, aRow,
    // colour table
    aRed, aGreen, aBlue,
    // pictures
    aPng, aJpeg, aBitmap, aMetafile, aOtherPicture, aPictureWidth, aPictureHeight, aGoalWidth, aGoalHeight,
    aScaleX, aScaleY,
};

// The character is read for aCharacter alone; other actions leave it at 0.
struct Entry {
    Action action;
    char16_t character = 0;
};

const std::unordered_map<std::string_view, Entry>& Words() {
    static const std::unordered_map<std::string_view, Entry> words = {
        {"fonttbl", {aFontTable}}, {"colortbl", {aColorTable}}, {"pict", {aPicture}},
        {"docvar", {aVariable}}, {"shppict", {aKeepGroup}},
        {"stylesheet", {aHeaderGroup}}, {"info", {aHeaderGroup}}, {"header", {aOpaqueGroup}},
        {"headerl", {aOpaqueGroup}}, {"headerr", {aOpaqueGroup}}, {"headerf", {aOpaqueGroup}},
        {"footer", {aOpaqueGroup}}, {"footerl", {aOpaqueGroup}}, {"footerr", {aOpaqueGroup}},
        {"footerf", {aOpaqueGroup}}, {"footnote", {aOpaqueGroup}},
        {"annotation", {aOpaqueGroup}}, {"nonshppict", {aOpaqueGroup}},
        {"listtable", {aHeaderGroup}}, {"listoverridetable", {aHeaderGroup}},
        {"rsidtbl", {aHeaderGroup}}, {"revtbl", {aHeaderGroup}}, {"filetbl", {aHeaderGroup}},
        {"field", {aField}}, {"fldinst", {aFieldInstruction}}, {"fldrslt", {aFieldResult}},
        {"fldlock", {aFieldModifier}}, {"flddirty", {aFieldModifier}}, {"fldedit", {aFieldModifier}},
        {"fldpriv", {aFieldModifier}},
        {"objdata", {aOpaqueGroup}}, {"objclass", {aOpaqueGroup}}, {"pn", {aOpaqueGroup}},
        {"xe", {aOpaqueGroup}}, {"tc", {aOpaqueGroup}}, {"txe", {aOpaqueGroup}},
        {"do", {aOpaqueGroup}}, {"template", {aHeaderGroup}}, {"shpinst", {aOpaqueGroup}},
        {"themedata", {aHeaderGroup}}, {"colorschememapping", {aHeaderGroup}},
        {"latentstyles", {aHeaderGroup}},
        {"ansicpg", {aAnsiCodePage}}, {"mac", {aMac}}, {"pc", {aPc}}, {"pca", {aPca}},
        {"deff", {aDefaultFont}}, {"paperw", {aPaperWidth}}, {"paperh", {aPaperHeight}},
        {"margl", {aMarginLeft}}, {"margr", {aMarginRight}}, {"margt", {aMarginTop}},
        {"margb", {aMarginBottom}},
        {"plain", {aPlain}}, {"b", {aBold}}, {"i", {aItalic}}, {"ul", {aUnderline}},
        {"uldb", {aUnderline}}, {"ulw", {aUnderline}}, {"ulth", {aUnderline}},
        {"ulnone", {aUnderlineNone}}, {"uld", {aUnderlineDotted}}, {"uldash", {aUnderlineDash}},
        {"uldashd", {aUnderlineDashDot}}, {"uldashdd", {aUnderlineDashDotDot}},
        {"ulwave", {aUnderlineWave}}, {"strike", {aStrike}}, {"striked", {aStrike}},
        {"f", {aFont}}, {"fs", {aFontSize}}, {"cf", {aForeground}}, {"cb", {aBackground}},
        {"highlight", {aBackground}}, {"chcbpat", {aBackground}}, {"super", {aSuperscript}},
        {"sub", {aSubscript}}, {"nosupersub", {aNoSuperSub}}, {"v", {aHidden}},
        {"qormarker", {aMarker}},
        {"fcharset", {aCharset}},
        {"pard", {aParagraphDefault}}, {"ql", {aAlignLeft}}, {"qr", {aAlignRight}},
        {"qc", {aAlignCenter}}, {"qj", {aAlignJustify}}, {"qd", {aAlignJustify}},
        {"li", {aLeftIndent}}, {"lin", {aLeftIndent}}, {"ri", {aRightIndent}},
        {"rin", {aRightIndent}}, {"fi", {aFirstIndent}}, {"sb", {aSpaceBefore}},
        {"sa", {aSpaceAfter}}, {"sl", {aLineSpacing}}, {"slmult", {aLineMultiple}},
        {"tx", {aTabPosition}}, {"tqr", {aTabRight}}, {"tqc", {aTabCenter}},
        {"tqdec", {aTabDecimal}}, {"pagebb", {aPageBreakBefore}},
        {"par", {aParagraph}}, {"sect", {aParagraph}}, {"row", {aRow}},
        {"nestrow", {aRow}}, {"page", {aPage}}, {"line", {aLine}}, {"tab", {aTab}},
        {"cell", {aCell}}, {"nestcell", {aCell}}, {"trowd", {aRowDefinition}},
        {"chftn", {aFootnoteMark}}, {"u", {aUnicode}}, {"uc", {aUnicodeSkip}},
        {"emdash", {aCharacter, 0x2014}}, {"endash", {aCharacter, 0x2013}},
        {"bullet", {aCharacter, 0x2022}}, {"lquote", {aCharacter, 0x2018}},
        {"rquote", {aCharacter, 0x2019}}, {"ldblquote", {aCharacter, 0x201C}},
        {"rdblquote", {aCharacter, 0x201D}}, {"emspace", {aCharacter, 0x2003}},
        {"enspace", {aCharacter, 0x2002}}, {"qmspace", {aCharacter, 0x2005}},
        {"zwj", {aCharacter, 0x200D}}, {"zwnj", {aCharacter, 0x200C}},
        {"zwbo", {aCharacter, 0x200B}},
        {"red", {aRed}}, {"green", {aGreen}}, {"blue", {aBlue}},
        {"pngblip", {aPng}}, {"jpegblip", {aJpeg}}, {"dibitmap", {aBitmap}},
        {"wbitmap", {aOtherPicture}}, {"wmetafile", {aMetafile}},
        {"emfblip", {aMetafile}}, {"macpict", {aMetafile}},
        {"pmmetafile", {aMetafile}}, {"picw", {aPictureWidth}}, {"pich", {aPictureHeight}},
        {"picwgoal", {aGoalWidth}}, {"pichgoal", {aGoalHeight}}, {"picscalex", {aScaleX}},
        {"picscaley", {aScaleY}},
    };
    return words;
}

// Bounds that keep damaged input from asking for absurd sizes: 22 inches, 1638 points.
constexpr int kMaxTwips = 31680;
constexpr int kMaxHalfPoints = 3276;
// Counts the entries of states_, the base one included, so 511 nested groups have a state of their
// own.
constexpr int kMaxDepth = 512;
constexpr int kMaxTabs = 64;

int ClampedTwips(int value) { return std::clamp(value, -kMaxTwips, kMaxTwips); }
double Pixels(int twips) { return ClampedTwips(twips) / kTwipsPerPixel; }

QString NextImageName() {
    // The serial runs through the whole process, so several reads into one document do not replace
    // each other's image resources.
    static std::atomic<int> serial{0};
    return QStringLiteral("rtfimage:%1").arg(++serial);
}

// QTextDocument joins neighbouring text of equal format into one fragment. A fresh number in the
// format keeps two equal kept parts or fields that touch from becoming one.
int NextOpaqueId() {
    static std::atomic<int> serial{0};
    return ++serial;
}

// Words that make up a table row's definition, from "\trowd" to the row's first text.
bool IsRowDefinitionWord(QByteArrayView word) {
    static constexpr std::string_view prefixes[] = {"tr", "cl", "cellx", "brdr", "brsp", "tbl", "ts",
                                                    "irow", "lastrow", "tp", "tdfrmtxt", "tabsnoovrlp",
                                                    "taprtl", "rtlrow", "ltrrow", "tcelld"};
    const std::string_view text(word.data(), size_t(word.size()));
    for (const std::string_view prefix : prefixes)
        if (text.starts_with(prefix)) return true;
    return false;
}

void SetUnderline(QTextCharFormat& format, QTextCharFormat::UnderlineStyle style) {
    // Clearing both properties, instead of storing "no underline", makes the format equal to one
    // that was never underlined. Both have to go because setUnderlineStyle sets both.
    if (style == QTextCharFormat::NoUnderline) {
        format.clearProperty(QTextFormat::TextUnderlineStyle);
        format.clearProperty(QTextFormat::FontUnderline);
    } else {
        format.setUnderlineStyle(style);
    }
}

}  // namespace

// The base state stands for the place outside any group and keeps Top() valid. The counts used
// elsewhere follow from it: size 1 is outside the document, size 2 is the document's own group,
// size 3 is a group directly inside that one.
RtfReader::RtfReader(QTextCursor& cursor, bool wholeDocument)
    : cursor_(cursor), wholeDocument_(wholeDocument) {
    states_.emplace_back();
}

void RtfReader::Read(QByteArrayView rtf) {
    // Offsets recorded while reading point into this input, and kept parts are cut from it when
    // their group closes.
    input_ = rtf;
    RtfTokenizer tokens(rtf);
    for (RtfToken token = tokens.Next(); token.kind != RtfToken::End; token = tokens.Next()) {
        // Both ends are set before the token is handled, since groups, kept parts and row
        // definitions take their bounds from them.
        tokenStart_ = token.start;
        tokenEnd_ = tokens.Position();
        if (!HandleToken(token, tokens) || cutShort_) break;
    }
    Finish();
}

bool RtfReader::HandleToken(const RtfToken& token, RtfTokenizer& tokens) {
    // The first token that is no row definition word ends the definition before it acts itself, so
    // a "\cell" or "\row" right behind already finds the definition complete.
    if (rowDefinitionStart_ >= 0 &&
        (token.kind != RtfToken::ControlWord || !IsRowDefinitionWord(token.word)))
        EndRowDefinition(token);
    // "\*" marks the control word right after it, nothing further on.
    if (token.kind != RtfToken::ControlWord && !(token.kind == RtfToken::ControlSymbol && token.symbol == '*'))
        ForgetStar();
    switch (token.kind) {
    case RtfToken::GroupStart: OpenGroup(); return true;
    case RtfToken::GroupEnd: return CloseGroup();
    case RtfToken::ControlWord:
        if (token.word == "bin") {
            // The raw data is taken even when the word is part of a fallback; otherwise the
            // tokenizer would go on to read those bytes as RTF.
            const QByteArrayView data = tokens.TakeBinary(token.hasParameter ? token.parameter : 0);
            if (!SkipFallback()) HandleBinary(data);
        } else if (!SkipFallback()) {
            HandleWord(token.word, token.hasParameter, token.parameter);
        }
        ForgetStar();
        return true;
    case RtfToken::ControlSymbol:
        if (!SkipFallback()) HandleSymbol(token.symbol);
        return true;
    case RtfToken::HexByte:
        if (!SkipFallback()) HandleText(QByteArrayView(&token.symbol, 1), true);
        return true;
    // No SkipFallback here: a run of text can hold more characters than the fallback has left, so
    // HandleText cuts off the share that belongs to it.
    case RtfToken::Text: HandleText(token.word, false); return true;
    case RtfToken::End: return false;
    }
    return false;
}

void RtfReader::ForgetStar() {
    Top().starred = false;
    Top().starStart = -1;
}

// Characters after "\uN" that stand in for it in readers without Unicode; each control word,
// symbol or escaped byte counts as one.
bool RtfReader::SkipFallback() {
    if (fallbackLeft_ <= 0) return false;
    --fallbackLeft_;
    return true;
}

// Groups nested deeper than any document needs share the state of the deepest one kept: their
// text is read, their formatting is not undone when they close. They cannot take a destination
// of their own (SetDestination).
void RtfReader::OpenGroup() {
    // A fallback does not reach across a group's edge; CloseGroup clears it in the same way.
    fallbackLeft_ = 0;
    // Groups past the limit are just counted, so that their closing braces are not taken for those
    // of the groups that have a state.
    if (overflowDepth_ > 0 || int(states_.size()) >= kMaxDepth) {
        ++overflowDepth_;
        return;
    }
    // Text before the group is the document's whatever the group turns out to be.
    FlushBody();
    // The copy inherits format, code page, destination and fallback length. The members reset
    // below belong to one group alone and must not pass from the outer group to this one.
    State state = Top();
    state.starred = false;
    state.starStart = -1;
    // The brace is the token's last byte, so this is its offset in the input.
    state.groupStart = tokenEnd_ - 1;
    state.partStart = -1;
    state.partPosition = -1;
    // MarkPartStart compares the cursor with this position to learn whether the group has put
    // anything into the text.
    state.openPosition = cursor_.position();
    // The place in the decoding, and the row definition next to it, are what
    // ForgetWhatTheGroupSaid returns to if this group is kept or dropped.
    state.keptFrom = decoding_.Here();
    state.rowDefinitionFrom = rowDefinition_;
    state.fieldGroup = false;
    // A group directly inside a "\docvar" group is one of its parts. variablePart_ starts at -1,
    // so the first group gets 0, the name, and the second 1, the value; further ones are counted
    // but not stored. Groups nested inside a part inherit VariablePart and add to the same text.
    if (state.destination == Destination::Variable) {
        state.destination = Destination::VariablePart;
        if (++variablePart_ < 2) variableParts_[variablePart_].clear();
    }
    states_.push_back(std::move(state));
}

bool RtfReader::CloseGroup() {
    fallbackLeft_ = 0;
    // Closes are set against the uncounted opens first, which keeps the other states matched to
    // their own braces.
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return true;
    }
    // The waiting text must go in while the closing group's format is still on top.
    FlushBody();
    // A "}" with nothing open but the base state ends the reading.
    if (states_.size() <= 1) return false;
    // Moved out before the pop, because the steps below still need its offsets and bookmarks.
    const State closed = std::move(Top());
    const Destination closing = closed.destination;
    states_.pop_back();
    const Destination outer = Top().destination;
    // A font entry may be a group of its own whose name lacks the final ";", so closing a group in
    // the table ends the entry as well.
    if (closing == Destination::FontTable) decoding_.EndEntry();
    if (Skipping(closing)) ForgetWhatTheGroupSaid(closed);
    if (closing == Destination::Variable && outer != Destination::Variable) CommitVariable();
    if (closing == Destination::Picture && outer != Destination::Picture) FinishPicture(closed);
    // Inner groups inherit the destination and close into the same one, which does nothing here.
    // In "{\*\abc {x}{y}}" the part is inserted once, when the outer group closes into the text.
    // The variable and picture checks above work the same way.
    if (closing != outer) CloseOpaque(closing, closed);
    // A field's group that the document area keeps is kept there only.
    if (closed.fieldGroup && closing != Destination::HeaderPart) CloseField(closed);
    // Back in the document's own group, which is never kept: no mark is left to undo to.
    if (states_.size() == 2) decoding_.Settle();
    // Closing the document's own group ends it; anything after it is not part of the text.
    return states_.size() > 1;
}

void RtfReader::HandleWord(QByteArrayView word, bool hasParameter, int parameter) {
    State& state = Top();
    if (Skipping(state.destination)) return;
    // The mark is taken off with the word it applies to, whatever becomes of the word.
    const bool starred = std::exchange(state.starred, false);
    const auto& words = Words();
    const auto found = words.find(std::string_view(word.data(), size_t(word.size())));
    if (found == words.end()) {
        // An unknown group marked "\*" is kept whole; other unknown words are ignored.
        if (starred && states_.size() > 2) SetDestination(aOpaqueGroup);
        return;
    }
    const Entry entry = found->second;
    // The document's own group is its text: it cannot be kept as a part, nor be a picture,
    // a table or a field.
    if (states_.size() <= 2 && (starred || entry.action <= aFieldResult)) return;
    // A destination word counts with or without "\*" before it, as in "{\*\fldinst" and
    // "{\fldinst".
    if (entry.action <= aFieldResult) {
        SetDestination(entry.action);
        return;
    }
    // After "\*" a known word that is no destination is not applied as formatting either: its
    // group is kept whole.
    if (starred) {
        SetDestination(aOpaqueGroup);
        return;
    }
    if (entry.action == aFieldModifier) {
        // The words are put together again as RTF, such as "\fldlock", and StartFieldResult later
        // sets them before the instruction.
        if (state.fieldGroup && state.destination == Destination::Text)
            state.fieldModifiers += "\\" + word.toByteArray() + (hasParameter ? QByteArray::number(parameter) : QByteArray());
        return;
    }
    if (entry.action == aRowDefinition) {
        // Just the start is noted; EndRowDefinition cuts the definition from the input when its
        // last word has passed.
        if (state.destination == Destination::Text) rowDefinitionStart_ = tokenStart_;
        return;
    }
    if (entry.action == aFootnoteMark) {
        if (state.destination == Destination::Text) InsertFootnoteMark();
        return;
    }
    if (entry.action == aCharacter) {
        AddChars(QString(QChar(entry.character)));
        return;
    }
    if (entry.action == aUnicode) {
        if (!TakesCharacters()) return;
        AddChars(QString(QChar(char16_t(parameter < 0 ? parameter + 65536 : parameter))));
        fallbackLeft_ = Top().unicodeSkip;
        return;
    }
    // The words from here on can change a format or move the cursor, so the text before them must
    // go in first with the format it was read under.
    FlushBody();
    // A picture's own words are all that count in it; a picture kept as it came is read again.
    if (state.destination == Destination::Picture && entry.action != aUnicodeSkip) {
        ApplyPictureWord(entry.action, parameter);
        return;
    }
    // Each handler returns true for a word it has taken, and the chain stops there. The result of
    // the whole expression is not needed.
    ApplyDocumentWord(entry.action, parameter) ||
        ApplyCharacterWord(entry.action, hasParameter, parameter) ||
        ApplyParagraphWord(entry.action, parameter) || ApplyBreakWord(entry.action, parameter) ||
        ApplyPictureWord(entry.action, parameter);
}

// In these destinations words and text have no effect of their own. Skip drops the group; the
// other three are cut from the input when the group closes, which is why nothing in them needs to
// be understood.
bool RtfReader::Skipping(Destination destination) {
    return destination == Destination::Skip || destination == Destination::Opaque ||
           destination == Destination::HeaderPart || destination == Destination::FieldInstruction;
}

bool RtfReader::SetDestination(int action) {
    // Past the nesting limit a picture, a field or a kept part would be the shared group's, and
    // read otherwise once a save has put it at a shallower depth: the document ends there, as
    // one cut short does, so that it reads the same after a save.
    if (overflowDepth_ > 0) {
        cutShort_ = true;
        return false;
    }
    // Done before the destination changes, while waiting text still belongs to the group's old
    // destination.
    MarkPartStart();
    State& state = Top();
    // A picture that is not shown is kept as it came, to be read again: what it holds must not
    // change the document (its variables, fonts or colours) the second time either.
    if (state.destination == Destination::Picture) {
        state.destination = Destination::Skip;
        return true;
    }
    // A group standing in the document area, before any text, belongs to the document.
    const bool documentArea = !bodyStarted_ && pendingText_.isEmpty() && pendingBytes_.isEmpty() &&
                              states_.size() == 3;
    // So a "{\header ...}" before the first text goes to the document area, and the same group
    // after some text stays where it stands. The size of 3 admits groups directly inside the
    // document's own group.
    if (action == aOpaqueGroup && documentArea) action = aHeaderGroup;
    // Elsewhere such a group is kept where it stands: read again from there, it must not add a
    // second copy to the document area, nor set a variable again after others.
    else if ((action == aHeaderGroup || action == aVariable) && !documentArea) action = aOpaqueGroup;
    switch (action) {
    case aSkipGroup: state.destination = Destination::Skip; break;
    case aOpaqueGroup:
        // A kept part needs a place in the text. Inside a table or a variable there is none, so
        // the group is dropped.
        if (state.destination == Destination::Text) state.destination = Destination::Opaque;
        else state.destination = Destination::Skip;
        break;
    case aHeaderGroup:
        // A fragment read into another document brings no document-level parts with it.
        state.destination = wholeDocument_ ? Destination::HeaderPart : Destination::Skip;
        break;
    case aField: StartField(); break;
    case aFieldInstruction: state.destination = Destination::FieldInstruction; break;
    case aFieldResult: StartFieldResult(); break;
    case aFontTable:
        state.destination = Destination::FontTable;
        decoding_.BeginTable();
        break;
    case aColorTable:
        state.destination = Destination::ColorTable;
        // An invalid colour marks an entry for which no component has been named yet.
        color_ = QColor();
        break;
    case aPicture:
        state.destination = Destination::Picture;
        picture_ = RtfPicture();
        break;
    case aVariable:
        state.destination = Destination::Variable;
        // OpenGroup counts up before it uses the number, so the first part becomes 0.
        variablePart_ = -1;
        break;
    // The wrapper changes nothing, so a "\pict" group inside it is read like one that stands
    // alone.
    case aKeepGroup: break;
    }
    return true;
}

// Text can stand before the word that makes a group a part, as in "{abc\footnote ...}". That text
// is already in the document, so the kept part has to begin at the word and not at the brace, or a
// save would write "abc" twice.
void RtfReader::MarkPartStart() {
    FlushBody();  // noise bytes are no text
    State& state = Top();
    const bool textBefore = cursor_.position() != state.openPosition;
    // A second destination word with no text since the first is part of the same part.
    if (!textBefore || (state.partStart >= 0 && state.partPosition == cursor_.position())) return;
    // A "\*" before the word belongs to the part, so it starts there if there is one.
    state.partStart = state.starStart >= 0 ? state.starStart : tokenStart_;
    state.partPosition = cursor_.position();
    // The bookmarks move up to this point: what the text before the part said about fonts or rows
    // stays in force when the part is undone.
    state.keptFrom = decoding_.Here();
    state.rowDefinitionFrom = rowDefinition_;
}

// The group as it came, from its "{" or from the word that made it a part, to its "}".
QByteArray RtfReader::KeptBytes(const State& closed) const {
    const qsizetype end = std::min(tokenEnd_, input_.size());
    // partStart is -1 unless text came first, so the brace is the usual start.
    const qsizetype start = closed.partStart > closed.groupStart ? closed.partStart : closed.groupStart;
    if (start < 0 || start >= end) return {};
    // Passing start as the offset lets SevenBitRtf match its tokens with the "\bin" offsets noted
    // in hexData_.
    const QByteArray kept = SevenBitRtf(input_.sliced(start, end - start), start, hexData_);
    // A part cut from the middle of a group has lost the opening brace but still ends with the
    // closing one, so a brace is put back.
    return start == closed.groupStart ? kept : '{' + kept;
}

bool RtfReader::ApplyDocumentWord(int action, int parameter) {
    switch (action) {
    case aAnsiCodePage:
        decoding_.SetDocumentCodePage(parameter > 0 ? parameter : RtfCodePages::kWindows1252);
        break;
    case aMac: decoding_.SetDocumentCodePage(10000); break;
    case aPc: decoding_.SetDocumentCodePage(437); break;
    case aPca: decoding_.SetDocumentCodePage(850); break;
    case aDefaultFont: decoding_.SetDefaultFont(parameter); break;
    // The count is held between 0 and 8, so damaged input cannot swallow long stretches of text as
    // a fallback.
    case aUnicodeSkip: Top().unicodeSkip = std::clamp(parameter, 0, 8); break;
    case aPaperWidth:
    case aPaperHeight:
    case aMarginLeft:
    case aMarginRight:
    case aMarginTop:
    case aMarginBottom: ApplyPageWord(action, parameter); return true;
    default: return false;
    }
    if (action != aDefaultFont && action != aUnicodeSkip) Top().codePage = decoding_.DocumentCodePage();
    return true;
}

// A paper of no size, or a margin below 0, is damage: the word is left out.
void RtfReader::ApplyPageWord(int action, int parameter) {
    // The first page word makes a section with the default lengths, so "\margl720" alone gives a
    // left margin of 720 on a page of 12240 by 15840.
    if (!pageSection_) pageSection_ = RtfPageSection();
    const int twips = std::clamp(parameter, 0, kMaxTwips);
    switch (action) {
    case aPaperWidth: if (twips > 0) pageSection_->PaperWidth = twips; break;
    case aPaperHeight: if (twips > 0) pageSection_->PaperHeight = twips; break;
    case aMarginLeft: if (parameter >= 0) pageSection_->MarginLeft = twips; break;
    case aMarginRight: if (parameter >= 0) pageSection_->MarginRight = twips; break;
    case aMarginTop: if (parameter >= 0) pageSection_->MarginTop = twips; break;
    case aMarginBottom: if (parameter >= 0) pageSection_->MarginBottom = twips; break;
    default: break;
    }
}

bool RtfReader::ApplyCharacterWord(int action, bool hasParameter, int parameter) {
    State& state = Top();
    QTextCharFormat& format = state.charFormat;
    // "\b" and "\b1" turn a property on, "\b0" turns it off. Off clears the property instead of
    // storing a normal value, so the text takes the document's default again.
    const bool on = !hasParameter || parameter != 0;
    switch (action) {
    case aPlain: {
        // A field's result stays the field's whatever its text's format.
        const QVariant instruction = format.property(kFieldInstructionProperty);
        const QVariant field = format.property(kFieldIdProperty);
        format = QTextCharFormat();
        if (instruction.isValid()) format.setProperty(kFieldInstructionProperty, instruction);
        if (field.isValid()) format.setProperty(kFieldIdProperty, field);
        // The font is gone from the format, so its code page must go too, or the bytes that follow
        // would be decoded for a font no longer selected.
        state.codePage = decoding_.DocumentCodePage();
        break;
    }
    case aBold:
        if (on) format.setFontWeight(QFont::Bold); else format.clearProperty(QTextFormat::FontWeight);
        break;
    case aItalic:
        if (on) format.setFontItalic(true); else format.clearProperty(QTextFormat::FontItalic);
        break;
    case aUnderline:
        SetUnderline(format, on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
        break;
    case aUnderlineNone: SetUnderline(format, QTextCharFormat::NoUnderline); break;
    case aUnderlineDotted: SetUnderline(format, QTextCharFormat::DotLine); break;
    case aUnderlineDash: SetUnderline(format, QTextCharFormat::DashUnderline); break;
    case aUnderlineDashDot: SetUnderline(format, QTextCharFormat::DashDotLine); break;
    case aUnderlineDashDotDot: SetUnderline(format, QTextCharFormat::DashDotDotLine); break;
    case aUnderlineWave: SetUnderline(format, QTextCharFormat::WaveUnderline); break;
    case aStrike:
        if (on) format.setFontStrikeOut(true); else format.clearProperty(QTextFormat::FontStrikeOut);
        break;
    case aFont:
        // "\fN" has two meanings: in the font table it opens the entry of font N, elsewhere it
        // selects that font.
        if (state.destination == Destination::FontTable) {
            decoding_.BeginEntry(parameter);
        } else {
            SelectFont(parameter);
        }
        break;
    case aCharset: decoding_.SetCharset(parameter); break;
    case aFontSize:
        // The number counts half points: "\fs24" is 12 points. Zero or less takes the size back to
        // the document's default.
        if (parameter > 0)
            format.setFontPointSize(std::min(parameter, kMaxHalfPoints) / 2.0);
        else
            format.clearProperty(QTextFormat::FontPointSize);
        break;
    case aForeground:
    case aBackground: {
        const int property = action == aForeground ? QTextFormat::ForegroundBrush
                                                   : QTextFormat::BackgroundBrush;
        // A number outside the table gives an invalid colour, as does an entry without components;
        // both clear the brush, so the default colour shows.
        const QColor color = colors_.value(parameter);
        if (color.isValid()) format.setProperty(property, QBrush(color));
        else format.clearProperty(property);
        break;
    }
    case aSuperscript: format.setVerticalAlignment(QTextCharFormat::AlignSuperScript); break;
    case aSubscript: format.setVerticalAlignment(QTextCharFormat::AlignSubScript); break;
    case aNoSuperSub: format.clearProperty(QTextFormat::TextVerticalAlignment); break;
    case aHidden:
        if (on) format.setProperty(kHiddenTextProperty, true); else format.clearProperty(kHiddenTextProperty);
        break;
    case aMarker:
        if (on) format.setProperty(kMarkerTextProperty, true); else format.clearProperty(kMarkerTextProperty);
        break;
    default: return false;
    }
    return true;
}

bool RtfReader::ApplyParagraphWord(int action, int parameter) {
    State& state = Top();
    QTextBlockFormat& format = state.blockFormat;
    switch (action) {
    case aParagraphDefault:
        format = QTextBlockFormat();
        // The line spacing and the kind of the next tab are kept outside the block format, so
        // resetting the format alone would let them leak into the next paragraph.
        state.lineSpacing = 0;
        state.lineMultiple = false;
        tabType_ = QTextOption::LeftTab;
        break;
    case aAlignLeft: format.setAlignment(Qt::AlignLeft); break;
    case aAlignRight: format.setAlignment(Qt::AlignRight); break;
    case aAlignCenter: format.setAlignment(Qt::AlignHCenter); break;
    case aAlignJustify: format.setAlignment(Qt::AlignJustify); break;
    case aLeftIndent: format.setLeftMargin(Pixels(parameter)); break;
    case aRightIndent: format.setRightMargin(Pixels(parameter)); break;
    case aFirstIndent: format.setTextIndent(Pixels(parameter)); break;
    // Negative space is cut to 0 here and below, while the indents above may be negative, as a
    // hanging first line needs.
    case aSpaceBefore: format.setTopMargin(std::max(0.0, Pixels(parameter))); break;
    case aSpaceAfter: format.setBottomMargin(std::max(0.0, Pixels(parameter))); break;
    case aLineSpacing:
        // "\sl" and "\slmult" can come in either order, so each is remembered and the line height
        // worked out again after both.
        state.lineSpacing = ClampedTwips(parameter);
        ApplyLineSpacing();
        break;
    case aLineMultiple:
        state.lineMultiple = parameter != 0;
        ApplyLineSpacing();
        break;
    // The kind of tab is named before its position and holds for the next "\tx", after which
    // AddTab returns to a left tab.
    case aTabRight: tabType_ = QTextOption::RightTab; break;
    case aTabCenter: tabType_ = QTextOption::CenterTab; break;
    case aTabDecimal: tabType_ = QTextOption::DelimiterTab; break;
    case aTabPosition: AddTab(parameter); break;
    case aPageBreakBefore:
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        break;
    default: return false;
    }
    return true;
}

bool RtfReader::ApplyBreakWord(int action, int parameter) {
    // Outside the text a break word counts as handled but adds nothing: a "\par" in a font table
    // must not split a paragraph.
    if (Top().destination != Destination::Text)
        return action == aParagraph || action == aPage || action == aLine || action == aTab ||
               action == aCell || action == aRow;
    switch (action) {
    case aParagraph: EndParagraph(false); return true;
    case aPage: EndParagraph(true); return true;
    case aCell: EndCell(); return true;
    case aRow: EndRow(); return true;
    // A line separator breaks the line inside the paragraph, so the paragraph's format still
    // covers both lines.
    case aLine: AddChars(QString(QChar::LineSeparator)); return true;
    case aTab: AddChars(QStringLiteral("\t")); return true;
    default: return false;
    }
}

bool RtfReader::ApplyPictureWord(int action, int parameter) {
    if (Top().destination == Destination::ColorTable) {
        const int component = std::clamp(parameter, 0, 255);
        // The first component turns the unset colour into black, so components left out count as
        // 0: "\red255;" is pure red.
        if (!color_.isValid()) color_ = QColor(0, 0, 0);
        if (action == aRed) color_.setRed(component);
        if (action == aGreen) color_.setGreen(component);
        if (action == aBlue) color_.setBlue(component);
        return true;
    }
    if (Top().destination != Destination::Picture) return false;
    // A negative length becomes 0, which RtfPicture treats as not given.
    const int length = std::clamp(parameter, 0, kMaxTwips * 4);
    switch (action) {
    case aPng: picture_.format = RtfPicture::Png; break;
    case aJpeg: picture_.format = RtfPicture::Jpeg; break;
    case aBitmap: picture_.format = RtfPicture::DeviceIndependentBitmap; break;
    case aOtherPicture: picture_.format = RtfPicture::Unsupported; break;
    case aMetafile: picture_.format = RtfPicture::Metafile; break;
    case aPictureWidth: picture_.pixelWidth = length; break;
    case aPictureHeight: picture_.pixelHeight = length; break;
    case aGoalWidth: picture_.goalWidth = length; break;
    case aGoalHeight: picture_.goalHeight = length; break;
    // Scales are passed on as they come; the size methods of RtfPicture bring them into range.
    case aScaleX: picture_.scaleX = parameter; break;
    case aScaleY: picture_.scaleY = parameter; break;
    default: return false;
    }
    return true;
}

void RtfReader::SelectFont(int number) {
    State& state = Top();
    QString name;
    int codePage = 0;
    // A font number that is not in the table leaves the font and code page as they were.
    if (!decoding_.FindFont(number, name, codePage)) return;
    if (!name.isEmpty()) state.charFormat.setFontFamilies(QStringList{name});
    state.codePage = codePage;
}

void RtfReader::ApplyLineSpacing() {
    State& state = Top();
    QTextBlockFormat& format = state.blockFormat;
    // Zero asks for automatic spacing. As a multiple, 240 is one line, so "\sl360\slmult1" gives
    // 150 percent. Otherwise the number is a height in twips: a minimum when positive, an exact
    // height when negative.
    if (state.lineSpacing == 0) {
        format.clearProperty(QTextFormat::LineHeight);
        format.clearProperty(QTextFormat::LineHeightType);
    } else if (state.lineMultiple) {
        format.setLineHeight(std::abs(state.lineSpacing) * 100.0 / 240.0,
                             QTextBlockFormat::ProportionalHeight);
    } else {
        format.setLineHeight(std::abs(state.lineSpacing) / kTwipsPerPixel,
                             state.lineSpacing > 0 ? QTextBlockFormat::MinimumHeight
                                                   : QTextBlockFormat::FixedHeight);
    }
}

void RtfReader::AddTab(int twips) {
    QTextBlockFormat& format = Top().blockFormat;
    QList<QTextOption::Tab> tabs = format.tabPositions();
    // Tabs past the limit are dropped, but the kind is still reset below, so it cannot pass to a
    // later tab.
    if (tabs.size() < kMaxTabs) {
        const QChar delimiter = tabType_ == QTextOption::DelimiterTab ? QChar('.') : QChar();
        tabs.append(QTextOption::Tab(std::max(0.0, Pixels(twips)), tabType_, delimiter));
        format.setTabPositions(tabs);
    }
    tabType_ = QTextOption::LeftTab;
}

void RtfReader::HandleSymbol(char symbol) {
    State& state = Top();
    if (Skipping(state.destination)) return;
    switch (symbol) {
    case '*':
        state.starred = true;
        state.starStart = tokenStart_;
        return;
    case '\\':
    case '{':
    // The character is plain text now and goes in as an escaped byte, so it waits in order with
    // the bytes around it.
    case '}': HandleText(QByteArrayView(&symbol, 1), true); return;
    case '~': AddChars(QString(QChar(0x00A0))); return;
    case '-': AddChars(QString(QChar(0x00AD))); return;
    case '_': AddChars(QString(QChar(0x2011))); return;
    case '\t': AddChars(QStringLiteral("\t")); return;
    case '\r':
    case '\n':
        // A backslash before a line end means the same as "\par".
        if (state.destination == Destination::Text) EndParagraph(false);
        return;
    default: return;
    }
}

void RtfReader::HandleText(QByteArrayView text, bool escaped) {
    // Escaped bytes had their share of the fallback counted in HandleToken. Of plain text as much
    // is dropped as there is, and the rest is owed by the next token: with 3 left, "ab" is dropped
    // whole and 1 remains.
    if (!escaped && fallbackLeft_ > 0) {
        const qsizetype dropped = std::min<qsizetype>(fallbackLeft_, text.size());
        fallbackLeft_ -= int(dropped);
        text = text.sliced(dropped);
    }
    if (text.isEmpty()) return;
    State& state = Top();
    switch (state.destination) {
    case Destination::Text: AddBodyBytes(text); break;
    case Destination::FontTable:
        for (const char c : text) {
            // A ";" given as an escape is part of the name and does not end the entry.
            if (c == ';' && !escaped) decoding_.EndEntry();
            else decoding_.AddToName(codePages_.Decode(state.codePage, QByteArrayView(&c, 1)));
        }
        break;
    case Destination::ColorTable:
        if (escaped) break;
        for (const char c : text) {
            if (c != ';') continue;
            // The position in the list is the number that "\cf" uses: in "\colortbl;\red255;" the
            // empty first entry is stored as an invalid colour at 0, and red becomes 1.
            colors_.append(color_);
            color_ = QColor();
        }
        break;
    case Destination::Picture:
        if (!escaped) picture_.AddHexDigits(text);
        break;
    case Destination::VariablePart:
        // Parts beyond name and value have no slot, so their text is dropped.
        if (variablePart_ >= 0 && variablePart_ < 2)
            variableParts_[variablePart_] += codePages_.Decode(state.codePage, text);
        break;
    default: break;
    }
}

// Raw data reaches the picture if one is being read; elsewhere it is not used. The offset of the
// "\bin" word is noted for SevenBitRtf, in case the group is kept.
void RtfReader::HandleBinary(QByteArrayView data) {
    const Destination destination = Top().destination;
    if (destination == Destination::Picture) picture_.AddBinary(data);
    // Kept as hex digits where they are data (a picture, an embedded object), dropped where
    // they would be text.
    if (destination == Destination::Picture || Skipping(destination)) hexData_.insert(tokenStart_);
}

// "\u" and its fallback count only where characters are read.
bool RtfReader::TakesCharacters() const {
    const Destination destination = states_.back().destination;
    return destination == Destination::Text || destination == Destination::FontTable ||
           destination == Destination::VariablePart;
}

void RtfReader::AddBodyBytes(QByteArrayView bytes) {
    const int codePage = Top().codePage;
    // Bytes are gathered over several tokens, so that a two-byte character written as "\'82\'a0"
    // reaches the decoder in one piece. Bytes of another code page must be decoded before new ones
    // join them.
    if (!pendingBytes_.isEmpty() && pendingCodePage_ != codePage) FlushBytes();
    pendingCodePage_ = codePage;
    pendingBytes_.append(bytes);
}

void RtfReader::AddChars(const QString& chars) {
    switch (Top().destination) {
    case Destination::Text:
        // The waiting bytes came before these characters and must be decoded first, or the order
        // of the text would change.
        FlushBytes();
        pendingText_ += chars;
        break;
    case Destination::FontTable: decoding_.AddToName(chars); break;
    case Destination::VariablePart:
        if (variablePart_ >= 0 && variablePart_ < 2) variableParts_[variablePart_] += chars;
        break;
    default: break;
    }
}

void RtfReader::FlushBytes() {
    if (pendingBytes_.isEmpty()) return;
    // Control bytes in the text are noise; line ends come from "\par" and "\line". A control
    // character the text really holds comes as a "\u" escape and is kept.
    QString text = codePages_.Decode(pendingCodePage_, pendingBytes_);
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
    pendingText_ += text;
    pendingBytes_.clear();
}

void RtfReader::FlushBody() {
    FlushBytes();
    if (pendingText_.isEmpty()) return;
    // A line end would split the paragraph.
    pendingText_.removeIf([](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); });
    // Text that held nothing but line ends must not set bodyStarted_, which would shut the
    // document area to the groups after it.
    if (pendingText_.isEmpty()) return;
    bodyStarted_ = true;
    cursor_.insertText(pendingText_, TextFormat());
    pendingText_.clear();
}

QTextCharFormat RtfReader::TextFormat() const {
    QTextCharFormat format = states_.back().charFormat;
    // A fragment goes into a document with a default font of its own, so text without a font has
    // to name the fragment's. For a whole document Finish sets the default font instead.
    if (!wholeDocument_ && !format.hasProperty(QTextFormat::FontFamilies)) {
        const QString name = decoding_.DefaultFontName();
        if (!name.isEmpty()) format.setFontFamilies(QStringList{name});
    }
    return format;
}

void RtfReader::EndParagraph(bool pageBreak, const QByteArray& rowDefinition) {
    FlushBody();
    bodyStarted_ = true;
    // Paragraph words can stand anywhere before the "\par", so the format goes onto the current
    // block at its end. The next block starts with the same format, because it holds in RTF until
    // "\pard" or another word changes it.
    ApplyBlockFormat(rowDefinition);
    QTextBlockFormat next = Top().blockFormat;
    if (pageBreak) next.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor_.insertBlock(next, TextFormat());
    // When the next paragraph ends, its block format is set anew from the group's state, which
    // knows nothing of the "\page". This flag lets ApplyBlockFormat put the break back.
    blockBreaksPage_ = pageBreak;
}

void RtfReader::ApplyBlockFormat(const QByteArray& rowDefinition) {
    QTextBlockFormat format = Top().blockFormat;
    if (blockBreaksPage_) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // Completed as the writer completes it, so that a save keeps it as read.
    if (!rowDefinition.isEmpty())
        format.setProperty(kTableRowProperty, RtfWriter::RowDefinition(cursor_.block(), rowDefinition));
    cursor_.setBlockFormat(format);
}

void RtfReader::EndRowDefinition(const RtfToken& token) {
    const qsizetype end = std::clamp(token.start, rowDefinitionStart_, input_.size());
    // The definition is cut from the input as written and stays until another replaces it, so rows
    // that follow without a "\trowd" use it again.
    rowDefinition_ = input_.sliced(rowDefinitionStart_, end - rowDefinitionStart_).toByteArray().trimmed();
    rowDefinitionStart_ = -1;
}

void RtfReader::EndCell() {
    FlushBody();
    QTextCharFormat format = TextFormat();
    // The property tells the tab that ends a cell from a tab in the text.
    format.setProperty(kTableCellProperty, true);
    cursor_.insertText(QStringLiteral("\t"), format);
    bodyStarted_ = true;
}

void RtfReader::EndRow() {
    // The row's last text goes in with the old field number before EndFieldAtRow gives out a new
    // one.
    FlushBody();
    EndFieldAtRow();
    // A row that came without a definition gets the bare word, since an empty one would leave the
    // paragraph unmarked as a row.
    EndParagraph(false, rowDefinition_.isEmpty() ? QByteArray("\\trowd") : rowDefinition_);
}

// A field's result ends with the row, as the writer writes it: what follows in the field's
// group is a field of its own.
void RtfReader::EndFieldAtRow() {
    const QVariant field = Top().charFormat.property(kFieldIdProperty);
    if (!field.isValid()) return;
    const int next = NextOpaqueId();
    // Every open group holding the number is changed, not just the innermost: each has its own
    // copy of the format, and closing one would otherwise bring the old number back.
    for (State& state : states_)
        if (state.charFormat.property(kFieldIdProperty) == field) state.charFormat.setProperty(kFieldIdProperty, next);
}

void RtfReader::StartField() {
    FlushBody();
    State& state = Top();
    state.fieldGroup = true;
    // CloseField compares the cursor with this position to see whether the field put anything into
    // the text. The members cleared below may hold copies from a field around this one.
    state.fieldStart = cursor_.position();
    state.fieldInstruction.clear();
    state.fieldModifiers.clear();
}

void RtfReader::StartFieldResult() {
    State& state = Top();
    // Without an instruction read before it, the result is ordinary text.
    if (state.destination != Destination::Text || state.fieldInstruction.isEmpty()) return;
    // Both properties sit in the result group's format, so the text read in it and in its inner
    // groups carries them and can be recognised as one field.
    state.charFormat.setProperty(kFieldInstructionProperty, state.fieldModifiers + state.fieldInstruction);
    state.charFormat.setProperty(kFieldIdProperty, NextOpaqueId());
}

// A field that showed no result is kept whole, so that it is not lost.
void RtfReader::CloseField(const State& field) {
    // If the cursor has moved since StartField, the field's content is in the text already, and
    // keeping the group as well would double it.
    if (Top().destination != Destination::Text || cursor_.position() != field.fieldStart) return;
    KeepWhole(field);
}

// The group, read to its end, turns out to be kept as it came: like any kept part, it leaves
// the text decoding as it found it.
void RtfReader::KeepWhole(const State& closed, QSizeF size) {
    const QByteArray bytes = KeptBytes(closed);
    if (bytes.isEmpty()) return;
    ForgetWhatTheGroupSaid(closed);
    InsertOpaque(bytes, size);
}

// A group kept as it came, or left out, leaves the text decoding and the row definition as it
// found them: written back unchanged, it must not say them again to what follows it.
void RtfReader::ForgetWhatTheGroupSaid(const State& closed) {
    decoding_.UndoTo(closed.keptFrom);
    rowDefinition_ = closed.rowDefinitionFrom;
}

void RtfReader::CloseOpaque(Destination closing, const State& closed) {
    const QByteArray bytes = KeptBytes(closed);
    if (bytes.isEmpty()) return;
    switch (closing) {
    case Destination::Opaque:
        if (Top().destination == Destination::Text) InsertOpaque(bytes);
        break;
    case Destination::HeaderPart: headerParts_.append(bytes); break;
    case Destination::FieldInstruction:
        // The instruction's group closes before the result's group opens. It is left with the
        // enclosing field's state, from which OpenGroup copies it into the result's state.
        if (Top().fieldGroup) Top().fieldInstruction = bytes;
        break;
    default: break;
    }
}

// The bytes travel as a property of a single character in the text: an object character, or an
// image if both sides of a size are known.
void RtfReader::InsertOpaque(const QByteArray& bytes, QSizeF size) {
    FlushBody();
    bodyStarted_ = true;
    QTextCharFormat format = TextFormat();
    format.setProperty(kOpaqueRtfProperty, bytes);
    format.setProperty(kOpaqueRtfIdProperty, NextOpaqueId());
    if (size.width() > 0 && size.height() > 0) {
        // An empty picture of the size keeps the place of one that cannot be drawn.
        const QString name = NextImageName();
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        cursor_.document()->addResource(QTextDocument::ImageResource, QUrl(name), blank);
        QTextImageFormat image;
        image.merge(format);
        image.setName(name);
        image.setWidth(size.width());
        image.setHeight(size.height());
        cursor_.insertImage(image);
        return;
    }
    format.setObjectType(kOpaqueObjectType);
    cursor_.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// The mark shows the footnote's number; it is written back as the mark.
void RtfReader::InsertFootnoteMark() {
    FlushBody();
    bodyStarted_ = true;
    QTextCharFormat format = TextFormat();
    // The blank ends the control word, so text written right after it does not run into its name.
    format.setProperty(kOpaqueRtfProperty, QByteArray("\\chftn "));
    format.setProperty(kOpaqueRtfIdProperty, NextOpaqueId());
    // Marks are numbered from 1 in the order they are read.
    cursor_.insertText(QString::number(++footnotes_), format);
}

void RtfReader::FinishPicture(const State& closed) {
    QSize imageSize;
    const QByteArray bytes = picture_.ImageBytes(imageSize);
    const QSizeF shown = picture_.DisplaySize(imageSize);
    const QSizeF unshown = picture_.UndrawnSize();
    // Reset here, ahead of both early returns, so that no size or data is left over for a later
    // picture. The results above were taken before that.
    picture_ = RtfPicture();
    if (Top().destination != Destination::Text) return;
    if (bytes.isEmpty()) {
        // A picture that gives no image becomes a kept part with its own size, so that its place
        // on the page remains.
        KeepWhole(closed, unshown);
        return;
    }
    FlushBody();
    bodyStarted_ = true;
    const QString name = NextImageName();
    // The resource holds the file's bytes and not a decoded image, which lets RtfPicture::Write
    // put them out again without a new compression.
    cursor_.document()->addResource(QTextDocument::ImageResource, QUrl(name), bytes);
    QTextImageFormat image;
    image.merge(TextFormat());
    image.setName(name);
    // A side of 0 is left unset, so the image's own size applies.
    if (shown.width() > 0) image.setWidth(shown.width());
    if (shown.height() > 0) image.setHeight(shown.height());
    cursor_.insertImage(image);
}

void RtfReader::CommitVariable() {
    // A variable without a name is dropped; an empty value is stored like any other.
    if (!variableParts_[0].isEmpty()) variables_.append({variableParts_[0], variableParts_[1]});
    variableParts_[0].clear();
    variableParts_[1].clear();
    variablePart_ = -1;
}

void RtfReader::Finish() {
    FlushBody();
    // A fragment stops here and leaves the default font and the format of its last block alone.
    if (wholeDocument_) {
        ApplyBlockFormat();
        const QString name = decoding_.DefaultFontName();
        if (!name.isEmpty()) {
            // The families are changed on a copy of the default font, so its size and other
            // settings stay as they were.
            QFont font = cursor_.document()->defaultFont();
            font.setFamilies(QStringList{name});
            cursor_.document()->setDefaultFont(font);
        }
    }
}

}  // namespace qor
