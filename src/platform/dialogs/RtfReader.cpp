/*
 * Turns RTF bytes into formatted text in a QTextDocument, in one pass over the input and one
 * insertion at the end. LoadRtf empties the document and hands it to a Reader, whose loop sends
 * each byte to a handler for groups, control words or text. Characters gather in a pending run
 * under the format in force at its first character. A change of format flushes that run into the
 * collected text and notes its position and format. Once the input is used up, the whole text is
 * inserted and the noted runs are formatted over it.
 */
#include "platform/dialogs/RtfReader.h"

#include "platform/files/Windows1252.h"

#include <QHash>
#include <QList>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Copied whole onto the stack at '{' and restored at '}', so a font, a size or a skip set inside a
// group ends with that group.
struct CharacterState {
    int font = 0;
    // RTF counts sizes in half points: 24 is 12 points.
    int halfPoints = 24;
    bool underline = false;
    bool bold = false;
    bool skip = false;      // inside a group whose text is not shown
    bool fontTable = false; // inside the font table
};

bool IsSkippedDestination(QByteArrayView word)
{
    static const QByteArrayView skipped[] = {"colortbl", "stylesheet", "info",   "pict",      "header",
                                             "footer",   "fldinst",    "object", "listtable", "listoverridetable"};
    return std::find(std::begin(skipped), std::end(skipped), word) != std::end(skipped);
}

// Good for one Run only: neither the position nor the collected text is ever reset.
class Reader {
public:
    Reader(QByteArrayView rtf, QTextDocument& document, double minimumPointSize)
        : rtf_(rtf), cursor_(&document), minimumPointSize_(minimumPointSize)
    {
    }

    // The byte is consumed before the switch, so the handlers find pos_ on the byte after it.
    void Run()
    {
        while (pos_ < rtf_.size()) {
            const char c = rtf_[pos_++];
            switch (c) {
            case '{':
                Flush();
                stack_.append(state_);
                groupStart_ = true;
                // Goes round the reset of groupStart_ below, so the flag is still set when the
                // next byte is handled.
                continue;
            case '}':
                // Must come before the state is restored: otherwise text after the group would
                // join the pending run and take its format.
                Flush();
                // The last name in a font table may lack its ';', so the closing brace ends it
                // too.
                if (state_.fontTable && !fontName_.isEmpty())
                    EndFontName();
                // A surplus '}' finds the stack empty and leaves the state as it is.
                if (!stack_.isEmpty())
                    state_ = stack_.takeLast();
                break;
            case '\\':
                ControlSymbolOrWord();
                break;
            // Line breaks in the RTF source are not text; paragraphs come from \par and \line.
            case '\r':
            case '\n':
                break;
            default:
                PlainText();
            }
            groupStart_ = false;
        }
        // Text still pending when the input ends, as after an unclosed group, would otherwise be
        // lost.
        Flush();
        Build();
    }

private:
    void ControlSymbolOrWord()
    {
        if (pos_ >= rtf_.size())
            return;
        const char c = rtf_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            if (c == '\\' || c == '{' || c == '}')
                Text(QChar(char16_t(c)));
            else if (c == '\'')
                HexCharacter();
            else if (c == '*')
                state_.skip = true;
            else if (c == '~')
                Text(QChar(char16_t(0xA0)));
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_])))
            ++pos_;
        const QByteArrayView word = rtf_.sliced(start, pos_ - start);
        // The optional number after the word, with its sign: "\fs20" gives "fs" and 20. Digits too
        // large for an int give 0, as toInt does.
        const qsizetype numberStart = pos_;
        if (pos_ < rtf_.size() && rtf_[pos_] == '-')
            ++pos_;
        while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_])))
            ++pos_;
        const bool hasNumber = pos_ > numberStart;
        const int number = hasNumber ? rtf_.sliced(numberStart, pos_ - numberStart).toInt() : 0;
        // One space ends a control word and belongs to it; a second one is text.
        if (pos_ < rtf_.size() && rtf_[pos_] == ' ')
            ++pos_;
        Word(word, hasNumber, number);
    }

    void Word(QByteArrayView word, bool hasNumber, int number)
    {
        const bool startedGroup = groupStart_;
        // Only the first word after '{' can name a destination. The skip lasts until the matching
        // '}', and nested groups inherit it through the copied state.
        if (startedGroup && IsSkippedDestination(word)) {
            state_.skip = true;
            return;
        }
        if (word == "fonttbl") {
            state_.fontTable = true;
        } else if (word == "deff") {
            // Also becomes the current font, so text before any \f has the default one.
            defaultFont_ = number;
            state_.font = number;
        } else if (word == "f") {
            // Flush precedes each change of format here: a run keeps the state of its first
            // character, so later text must start a new run.
            Flush();
            // Inside the font table \f gives the number of the entry being defined, elsewhere it
            // chooses a font.
            if (state_.fontTable)
                fontIndex_ = number;
            else
                state_.font = number;
        } else if (word == "fs") {
            Flush();
            state_.halfPoints = hasNumber ? number : 24;
        } else if (word == "plain") {
            Flush();
            state_.font = defaultFont_;
            state_.halfPoints = 24;
            state_.underline = state_.bold = false;
        } else if (word == "ul") {
            Flush();
            state_.underline = !hasNumber || number != 0;
        } else if (word == "ulnone") {
            Flush();
            state_.underline = false;
        } else if (word == "b") {
            Flush();
            state_.bold = !hasNumber || number != 0;
        } else if (word == "par" || word == "line") {
            // The pending run has to be in text_ before the separator, or the two would change
            // places. The separator itself belongs to no run.
            Flush();
            if (!state_.skip && !state_.fontTable)
                text_ += QChar::ParagraphSeparator;
        } else if (word == "tab") {
            Text(QChar(u'\t'));
        } else if (word == "u") {
            Text(QChar(char16_t(static_cast<quint16>(number))));
            SkipFallbackCharacter();
        }
    }

    void SkipFallbackCharacter()
    {
        if (pos_ >= rtf_.size())
            return;
        if (rtf_[pos_] == '\\' && pos_ + 1 < rtf_.size() && rtf_[pos_ + 1] == '\'')
            pos_ += std::min<qsizetype>(4, rtf_.size() - pos_);
        else if (rtf_[pos_] != '\\' && rtf_[pos_] != '{' && rtf_[pos_] != '}')
            ++pos_;
    }

    // A stretch of ordinary characters, taken at once.
    void PlainText()
    {
        // Run has already consumed the first character of the stretch.
        const qsizetype start = pos_ - 1;
        while (pos_ < rtf_.size() && !IsSpecial(rtf_[pos_]))
            ++pos_;
        // Text drops skipped characters and watches for the ';' in font names, so these go through
        // it one at a time.
        if (state_.skip || state_.fontTable) {
            for (const char c : rtf_.sliced(start, pos_ - start))
                Text(QChar(char16_t(static_cast<unsigned char>(c))));
            return;
        }
        if (run_.isEmpty())
            runState_ = state_;
        run_ += QLatin1StringView(rtf_.sliced(start, pos_ - start));
    }

    static bool IsSpecial(char c) { return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n'; }

    void HexCharacter()
    {
        // With fewer than two bytes left, reading ends here.
        if (pos_ + 2 > rtf_.size()) {
            pos_ = rtf_.size();
            return;
        }
        bool ok = false;
        const int byte = rtf_.sliced(pos_, 2).toInt(&ok, 16);
        pos_ += 2;
        if (ok)
            Text(FromWindows1252(static_cast<unsigned char>(byte)));
    }

    void Text(QChar c)
    {
        if (state_.skip)
            return;
        if (state_.fontTable) {
            if (c == u';')
                EndFontName();
            else
                fontName_ += c;
            return;
        }
        if (run_.isEmpty())
            runState_ = state_;
        run_ += c;
    }

    void EndFontName()
    {
        fonts_.insert(fontIndex_, fontName_.trimmed());
        // Left empty, so that a '}' right after the ';' does not store a second, blank name.
        fontName_.clear();
    }

    // Text goes in as one piece in the most used format; the runs in other
    // formats are then formatted over it. Far quicker than a piece per run.
    void Flush()
    {
        if (run_.isEmpty())
            return;
        // The minimum is applied before the lookup: with a minimum of 10, sizes of 8 and 9 points
        // share one format.
        const FormatKey key{runState_.font, std::max(runState_.halfPoints / 2.0, minimumPointSize_),
                            runState_.underline, runState_.bold};
        // keys_, formats_ and formatUse_ grow together; one index serves all three.
        qsizetype found = keys_.indexOf(key);
        if (found < 0) {
            QTextCharFormat format;
            // The family is looked up when the format is first used, so the font table has to come
            // before the text. An unknown font leaves the family to the document's default font.
            const QString family = fonts_.value(key.font);
            if (!family.isEmpty())
                format.setFontFamilies({family});
            format.setFontPointSize(key.points);
            format.setFontUnderline(key.underline);
            if (key.bold)
                format.setFontWeight(QFont::Bold);
            found = keys_.size();
            keys_.append(key);
            formats_.append(format);
            formatUse_.append(0);
        }
        // Counts runs, not characters, since each run in another format costs Build one more
        // formatting step.
        formatUse_[found] += 1;
        runs_.append({int(text_.size()), int(run_.size()), int(found)});
        text_ += run_;
        run_.clear();
    }

    void Build()
    {
        if (text_.isEmpty())
            return;
        // The first of equally used formats wins: counts of 2, 5 and 5 give index 1. It is -1 when
        // the text holds nothing but separators.
        const int base =
            formats_.isEmpty() ? -1 : int(std::max_element(formatUse_.begin(), formatUse_.end()) - formatUse_.begin());
        cursor_.beginEditBlock();
        cursor_.insertText(text_, base >= 0 ? formats_[base] : QTextCharFormat());
        for (const TextRun& run : std::as_const(runs_)) {
            if (run.format == base)
                continue;
            // Offsets in text_ serve as document positions because the document was empty and each
            // separator takes up one position.
            cursor_.setPosition(run.start);
            cursor_.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
            cursor_.setCharFormat(formats_[run.format]);
        }
        cursor_.endEditBlock();
    }

    struct FormatKey {
        int font;
        double points;
        bool underline;
        bool bold;
        bool operator==(const FormatKey&) const = default;
    };

    struct TextRun {
        int start;
        int length;
        int format;
    };

    // A view, not a copy: the caller's bytes must last until Run returns.
    QByteArrayView rtf_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    double minimumPointSize_;
    CharacterState state_;
    CharacterState runState_;
    QList<CharacterState> stack_;
    bool groupStart_ = false;
    QHash<int, QString> fonts_;
    int fontIndex_ = 0;
    int defaultFont_ = 0;
    QString fontName_;
    QString run_;
    QString text_;
    QList<TextRun> runs_;
    QList<QTextCharFormat> formats_;
    QList<int> formatUse_;
    QList<FormatKey> keys_;
};

} // namespace

void LoadRtf(QByteArrayView rtf, QTextDocument& document, const QString& baseFontName, double minimumPointSize)
{
    // The run offsets count from the start of the document, so nothing may be left in it.
    document.clear();
    document.setUndoRedoEnabled(false); // a view, not an editor: no undo history to keep
    QFont base = document.defaultFont();
    base.setFamily(baseFontName);
    document.setDefaultFont(base);
    Reader(rtf, document, minimumPointSize).Run();
}
