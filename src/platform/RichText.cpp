/*
 * Loads RTF or plain text into a QTextDocument and limits a QTextEdit to reading. RtfReader walks
 * the bytes once, keeping a stack of group states (destination, character and paragraph
 * properties, Unicode skip count); text gathers in a run that is written to the cursor whenever
 * the character properties change or a paragraph ends, and the font and colour tables fill maps
 * that later formats look up. LoadRtf chooses between this reader and a plain-text decoding that
 * falls back from UTF-8 to Windows-1252, LoadRtfFile adds file checks and French errors, and
 * AllowOnlyNavigationKeys installs a filter that lets only scrolling and focus keys through.
 */
#include "platform/RichText.h"

#include <QColor>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVector>
#include <algorithm>

#include "data/Errors.h"

namespace {

// Bytes 0x80..0x9F of Windows-1252; 0 where the code page leaves the byte undefined.
const char16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes outside 0x80..0x9F map to the same code point; inside, the table is used, and an undefined
// byte gives 0, which callers drop.
char16_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return Cp1252High[byte - 0x80];
    return byte;
}

// Sizes are kept in half-points, so 24 becomes 12 points when charFormat divides by 2.
constexpr int DefaultFontSize = 24;  // half-points
constexpr int MaxGroupDepth = 256;   // deeper groups are read with the innermost state

// Where the current group's text goes: into the document, nowhere, the font table or the colour
// table.
enum class Destination { Text, Skip, FontTable, ColourTable };

// Compared as a whole to decide when the current run must be flushed; colour and font are indexes
// into the colour table and font map, font -1 meaning none.
struct CharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0;  // 1 superscript, -1 subscript
    int fontSize = DefaultFontSize;
    int colour = 0;
    int font = -1;
    bool operator==(const CharProps& o) const {
        return bold == o.bold && italic == o.italic && underline == o.underline &&
               strike == o.strike && vertical == o.vertical && fontSize == o.fontSize &&
               colour == o.colour && font == o.font;
    }
    bool operator!=(const CharProps& o) const { return !(*this == o); }
};

struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    int leftIndent = 0;  // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QVector<int> tabStops;  // twips
};

struct State {
    Destination dest = Destination::Text;
    CharProps chars;
    ParaProps para;
    int ucSkip = 1;
};

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

// Example: 720 twips, half an inch, give 48 pixels.
qreal TwipsToPixels(int twips) {
    return twips / 15.0;
}  // 1440 twips per inch, 96 pixels per inch

// Single-use parser: build it on a document and its bytes, then call run once.
class RtfReader {
public:
    RtfReader(QTextDocument* document, const QByteArray& data)
        : doc_(document), data_(data), cursor_(document) {}

    // The base state pushed here sits below the document's outer group; when that group closes the
    // stack is back to one state and parsing stops.
    void run() {
        cursor_.beginEditBlock();
        stack_.push_back(State());
        runProps_ = stack_.back().chars;
        const int n = data_.size();
        // A stray closing brace before the end does not end the document: find the real end.
        lastContent_ = n - 1;
        while (lastContent_ >= 0 && (IsBlank(data_[lastContent_]) || data_[lastContent_] == '}'))
            --lastContent_;

        int i = 0;
        while (i < n && !finished_) {
            const char c = data_[i];
            if (c == '{') {
                openGroup();
                ++i;
            } else if (c == '}') {
                closeGroup(i);
                ++i;
            } else if (c == '\\') {
                i = readControl(i + 1);
            } else {
                // Line ends are layout of the file; text outside every group is not content.
                if (c != '\r' && c != '\n' && stack_.size() > 1)
                    textByte(static_cast<unsigned char>(c));
                ++i;
            }
        }
        finish();
        cursor_.endEditBlock();
    }

private:
    State& state() { return stack_.back(); }

    void openGroup() {
        pendingSkip_ = 0;
        if (static_cast<int>(stack_.size()) >= MaxGroupDepth) {
            ++overflow_;
            return;
        }
        stack_.push_back(stack_.back());
    }

    void closeGroup(int position) {
        pendingSkip_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.size() <= 1) return;  // a closing brace without its opening one
        if (stack_.size() == 2 && position < lastContent_) return;  // stray brace: content follows
        // A font name not ended by ';' is stored when its table group closes.
        if (state().dest == Destination::FontTable) endFontName();
        stack_.pop_back();
        // Back at the base state means the outer group has closed; nothing after it is read.
        if (stack_.size() == 1) finished_ = true;
    }

    // Reads the control word or symbol starting at i (just after the backslash); returns the
    // position after it.
    int readControl(int i) {
        const int n = data_.size();
        if (i >= n) return n;
        const char c = data_[i];
        if (!IsLetter(c)) return controlSymbol(i);

        const int start = i;
        while (i < n && IsLetter(data_[i]) && i - start < 32) ++i;
        // Letters past the 32nd are not part of the word and are read afterwards as text.
        const QByteArray word = data_.mid(start, i - start);
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (i < n && data_[i] == '-' && i + 1 < n && IsDigit(data_[i + 1])) {
            negative = true;
            ++i;
        }
        const int digitsStart = i;
        while (i < n && IsDigit(data_[i])) {
            // Only the first ten digits count and the result is clamped to int range, e.g.
            // -99999999999 keeps 9999999999 and becomes -2147483647.
            if (i - digitsStart < 10) param = param * 10 + (data_[i] - '0');
            ++i;
        }
        if (i > digitsStart) hasParam = true;
        if (negative) param = -param;
        param = std::clamp(param, -2147483647LL, 2147483647LL);
        // One space after a control word is its delimiter, not text.
        if (i < n && data_[i] == ' ') ++i;

        // Checked before the pending-skip count because these bytes are skipped in any case; a
        // missing or negative count skips nothing.
        if (word == "bin") {
            // Binary data of `param` bytes follows; never shown.
            const long long skip = std::max(0LL, param);
            return static_cast<int>(std::min<long long>(n, i + skip));
        }
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return i;
        }
        controlWord(word, hasParam, static_cast<int>(param));
        return i;
    }

    // \'hh is decoded even while fallbacks are pending, since textByte consumes the skip count
    // itself; fewer than two hex digits give nothing.
    int controlSymbol(int i) {
        const int n = data_.size();
        const char c = data_[i];
        if (c == '\'') {
            int j = i + 1;
            int value = 0;
            int digits = 0;
            while (j < n && digits < 2 && IsHex(data_[j])) {
                value = value * 16 + HexValue(data_[j]);
                ++j;
                ++digits;
            }
            if (digits == 2) textByte(static_cast<unsigned char>(value));
            return j;
        }
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return i + 1;
        }
        switch (c) {
            case '\\':
            case '{':
            case '}':
                textChar(QChar::fromLatin1(c));
                break;
            case '~':
                textChar(QChar(0x00A0));
                break;
            case '_':
                textChar(QChar(0x2011));
                break;
            case '*':
                // \* marks an optional destination: the rest of the group is skipped.
                state().dest = Destination::Skip;
                break;
            case '\r':
            case '\n':
                // A backslash before a line end is a paragraph mark.
                paragraph();
                break;
            default:  // optional hyphen, index marks and the like
                break;
        }
        return i + 1;
    }

    // on is true for a bare word and for any nonzero parameter, so \b starts bold and \b0 ends it.
    void controlWord(const QByteArray& w, bool hasParam, int param) {
        State& s = state();
        const bool on = !hasParam || param != 0;

        // Destinations.
        if (w == "fonttbl") {
            s.dest = Destination::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.dest = Destination::ColourTable;
            // A new colour table replaces any earlier one; the entry starts black with no
            // component set.
            colours_.clear();
            resetColourEntry();
            return;
        }
        static const QVector<QByteArray> skipped = {"pict",         "object",
                                                    "info",         "stylesheet",
                                                    "header",       "headerl",
                                                    "headerr",      "headerf",
                                                    "footer",       "footerl",
                                                    "footerr",      "footerf",
                                                    "footnote",     "fldinst",
                                                    "listtable",    "listoverridetable",
                                                    "revtbl",       "rsidtbl",
                                                    "xmlnstbl",     "nonshppict",
                                                    "themedata",    "colorschememapping",
                                                    "latentstyles", "datastore",
                                                    "filetbl",      "template",
                                                    "generator",    "annotation"};
        if (skipped.contains(w)) {
            s.dest = Destination::Skip;
            return;
        }
        // Inside a skipped group every control word below is ignored.
        if (s.dest == Destination::Skip) return;

        // In the font table only \f matters: it ends the previous name and starts a new entry
        // number.
        if (s.dest == Destination::FontTable) {
            if (w == "f") {
                endFontName();
                fontNumber_ = param;
            }
            return;
        }
        if (s.dest == Destination::ColourTable) {
            // Components are clamped to 0..255; colourSet_ records that the entry got at least
            // one, so an entry with none becomes an invalid colour meaning the default.
            const int v = std::clamp(param, 0, 255);
            if (w == "red")
                colourEntry_.setRed(v);
            else if (w == "green")
                colourEntry_.setGreen(v);
            else if (w == "blue")
                colourEntry_.setBlue(v);
            else
                return;
            colourSet_ = true;
            return;
        }

        // Text.
        if (w == "par" || w == "page" || w == "sect" || w == "row") return paragraph();
        // Page, section and row ends above become paragraph breaks; a line break stays inside the
        // paragraph, and table cells become tabs.
        if (w == "line") return textChar(QChar::LineSeparator);
        if (w == "tab" || w == "cell") return textChar(QLatin1Char('\t'));
        if (w == "u") {
            if (hasParam) {
                const int code = param < 0 ? param + 65536 : param;
                if (code > 0 && code < 65536) textChar(QChar(static_cast<char16_t>(code)));
                pendingSkip_ = s.ucSkip;
            }
            return;
        }
        if (w == "uc") {
            s.ucSkip = std::clamp(param, 0, 16);
            return;
        }
        static const QHash<QByteArray, char16_t> symbols = {
            {"bullet", 0x2022},  {"endash", 0x2013},    {"emdash", 0x2014},    {"lquote", 0x2018},
            {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"enspace", 0x2002},
            {"emspace", 0x2003}, {"qmspace", 0x2005}};
        const auto symbol = symbols.constFind(w);
        if (symbol != symbols.constEnd()) return textChar(QChar(*symbol));

        // Character properties.
        CharProps& ch = s.chars;
        // \plain resets character properties but keeps the default font set by \deff.
        if (w == "plain") {
            ch = CharProps();
            ch.font = defaultFont_;
        } else if (w == "b") {
            ch.bold = on;
        } else if (w == "i") {
            ch.italic = on;
        } else if (w == "strike") {
            ch.strike = on;
        } else if (w == "ulnone") {
            ch.underline = false;
        } else if (w == "ul" || w == "uld" || w == "uldash" || w == "uldashd" || w == "uldashdd" ||
                   w == "uldb" || w == "ulth" || w == "ulw" || w == "ulwave" || w == "ulhwave") {
            ch.underline = on;
        } else if (w == "super") {
            ch.vertical = 1;
        } else if (w == "sub") {
            ch.vertical = -1;
        } else if (w == "nosupersub") {
            ch.vertical = 0;
        } else if (w == "fs") {
            // A missing or non-positive size restores 24 half-points; others are clamped to
            // 2..288, that is 1 to 144 points.
            ch.fontSize = hasParam && param > 0 ? std::clamp(param, 2, 288) : DefaultFontSize;
        } else if (w == "cf") {
            ch.colour = std::max(0, param);
        } else if (w == "f") {
            ch.font = param;
        } else if (w == "deff") {
            defaultFont_ = param;
            // A run that has no font yet takes the new default.
            if (ch.font < 0) ch.font = param;
        }
        // Paragraph properties.
        ParaProps& p = s.para;
        // Checked in the same call as the character properties; indents and spacing are clamped to
        // 14400 twips (ten inches), and at most 64 tab stops are kept.
        if (w == "pard")
            p = ParaProps();
        else if (w == "ql")
            p.align = Qt::AlignLeft;
        else if (w == "qc")
            p.align = Qt::AlignHCenter;
        else if (w == "qr")
            p.align = Qt::AlignRight;
        else if (w == "qj")
            p.align = Qt::AlignJustify;
        else if (w == "li")
            p.leftIndent = std::clamp(param, 0, 14400);
        else if (w == "ri")
            p.rightIndent = std::clamp(param, 0, 14400);
        else if (w == "fi")
            p.firstIndent = std::clamp(param, -14400, 14400);
        else if (w == "sb")
            p.spaceBefore = std::clamp(param, 0, 14400);
        else if (w == "sa")
            p.spaceAfter = std::clamp(param, 0, 14400);
        else if (w == "tx" && p.tabStops.size() < 64)
            p.tabStops.append(std::clamp(param, 0, 31680));
        // livePara_ follows paragraph settings made in text, so the last paragraph gets them even
        // if no text follows.
        if (s.dest == Destination::Text) livePara_ = p;
    }

    // A byte from the file or from \'hh: it first consumes a pending fallback, then is decoded as
    // Windows-1252; undefined bytes and control characters other than tab are dropped.
    void textByte(unsigned char byte) {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        const char16_t u = Cp1252ToUnicode(byte);
        if (u == 0) return;
        if (u < 0x20 && u != '\t') return;
        textChar(QChar(u));
    }

    void textChar(QChar c) {
        State& s = state();
        switch (s.dest) {
            case Destination::Text:
                // A change of character properties flushes the run so far before the character is
                // appended, so each run has a single format.
                if (s.chars != runProps_) flushRun();
                runProps_ = s.chars;
                livePara_ = s.para;
                run_.append(c);
                break;
            case Destination::FontTable:
                if (c == QLatin1Char(';'))
                    endFontName();
                else
                    fontName_.append(c);
                break;
            case Destination::ColourTable:
                if (c == QLatin1Char(';')) {
                    // Each ';' closes one colour entry; index 0, the first entry, is never applied
                    // by charFormat.
                    colours_.push_back(colourSet_ ? colourEntry_ : QColor());
                    resetColourEntry();
                }
                break;
            case Destination::Skip:
                break;
        }
    }

    void endFontName() {
        const QString name = fontName_.trimmed();
        if (fontNumber_ >= 0 && !name.isEmpty()) fonts_.insert(fontNumber_, name);
        fontName_.clear();
    }

    void resetColourEntry() {
        colourEntry_ = QColor(0, 0, 0);
        colourSet_ = false;
    }

    // Example: fontSize 21 gives 10.5 points. Colour 0, an index past the table or an unset entry
    // leave the foreground unset; an unknown font number leaves the family unset.
    QTextCharFormat charFormat(const CharProps& p) const {
        QTextCharFormat f;
        f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(p.italic);
        f.setFontUnderline(p.underline);
        f.setFontStrikeOut(p.strike);
        f.setFontPointSize(p.fontSize / 2.0);
        if (p.vertical > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        if (p.vertical < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (p.colour > 0 && p.colour < colours_.size() && colours_[p.colour].isValid())
            f.setForeground(colours_[p.colour]);
        const auto font = fonts_.constFind(p.font);
        if (font != fonts_.constEnd()) f.setFontFamilies(QStringList{*font});
        return f;
    }

    QTextBlockFormat blockFormat(const ParaProps& p) const {
        QTextBlockFormat f;
        f.setAlignment(p.align);
        f.setLeftMargin(TwipsToPixels(p.leftIndent));
        f.setRightMargin(TwipsToPixels(p.rightIndent));
        f.setTextIndent(TwipsToPixels(p.firstIndent));
        f.setTopMargin(TwipsToPixels(p.spaceBefore));
        f.setBottomMargin(TwipsToPixels(p.spaceAfter));
        if (!p.tabStops.isEmpty()) {
            QList<QTextOption::Tab> tabs;
            // Stops count from the page margin here, from where the first line starts in the
            // layout.
            for (int t : p.tabStops) {
                // Example: a stop at 1440 twips with a 720 left indent and no first indent lands
                // 720 twips, 48 pixels, from the line start; stops at or before the line start are
                // dropped.
                const int fromLineStart = t - p.leftIndent - p.firstIndent;
                if (fromLineStart > 0)
                    tabs.append(
                        QTextOption::Tab(TwipsToPixels(fromLineStart), QTextOption::LeftTab));
            }
            f.setTabPositions(tabs);
        }
        return f;
    }

    void flushRun() {
        if (run_.isEmpty()) return;
        cursor_.insertText(run_, charFormat(runProps_));
        run_.clear();
    }

    // Outside the text destination nothing happens; the current block takes the group's paragraph
    // format before the break, and the new block starts with it too.
    void paragraph() {
        if (state().dest != Destination::Text) return;
        flushRun();
        const QTextBlockFormat f = blockFormat(state().para);
        cursor_.setBlockFormat(f);
        cursor_.insertBlock(f, charFormat(state().chars));
        livePara_ = state().para;
    }

    void finish() {
        flushRun();
        // The last paragraph gets the latest text paragraph settings, since no \par may close it.
        cursor_.setBlockFormat(blockFormat(livePara_));
        // The usual closing "\par }" leaves an empty last paragraph: drop it.
        if (cursor_.block().length() <= 1 && doc_->blockCount() > 1) cursor_.deletePreviousChar();
    }

    QTextDocument* doc_;
    // Held by reference, so the caller's byte array must outlive the reader.
    const QByteArray& data_;
    QTextCursor cursor_;
    std::vector<State> stack_;
    // Opens past MaxGroupDepth still waiting for their closes.
    int overflow_ = 0;
    int lastContent_ = -1;
    bool finished_ = false;
    int pendingSkip_ = 0;
    ParaProps livePara_;  // the paragraph properties of the paragraph being written

    QString run_;
    CharProps runProps_;

    QHash<int, QString> fonts_;
    int fontNumber_ = -1;
    QString fontName_;
    int defaultFont_ = -1;

    QVector<QColor> colours_;
    QColor colourEntry_;
    bool colourSet_ = false;
};

// A UTF-8 byte order mark and leading blanks are skipped before looking for the {\rtf signature.
bool LooksLikeRtf(const QByteArray& data) {
    int i = 0;
    if (data.startsWith("\xEF\xBB\xBF")) i = 3;
    while (i < data.size() && IsBlank(data[i])) ++i;
    return data.mid(i, 5) == "{\\rtf";
}

// UTF-8 is tried first; any replacement character in the result, including one present in the data
// itself, makes the whole text decode byte by byte as Windows-1252 instead.
QString PlainText(const QByteArray& data) {
    QString text = QString::fromUtf8(data);
    if (!text.contains(QChar::ReplacementCharacter)) return text;
    text.clear();
    for (char c : data) {
        const char16_t u = Cp1252ToUnicode(static_cast<unsigned char>(c));
        if (u != 0) text.append(QChar(u));
    }
    return text;
}

// Lets through only keys that scroll or move focus; input method events are always swallowed and
// other events pass untouched.
class NavigationKeysOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride &&
            event->type() != QEvent::InputMethod)
            return false;
        if (event->type() == QEvent::InputMethod) return true;
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                // Plain keys scroll; with modifiers they would select, which changes nothing
                // either.
                return false;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
                // Focus moves and closing the window go on.
                return false;
            default:
                // A shortcut override that is not accepted lets window shortcuts (Escape) run.
                return event->type() == QEvent::KeyPress;
        }
    }
};

}  // namespace

// Undo is off while loading so the load is not an undoable step, then restored, and the document
// is left unmodified; data starting with '{' after trimming goes to the reader even without the
// signature.
void LoadRtf(QTextDocument* document, const QByteArray& rtf) {
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    if (LooksLikeRtf(rtf) || rtf.trimmed().startsWith('{')) {
        RtfReader(document, rtf).run();
    } else {
        document->setPlainText(PlainText(rtf));
    }
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

// The edit is cleared and made read-only before the checks, so a failed load leaves it empty; the
// result tells whether the data had the RTF signature.
bool LoadRtfFile(QTextEdit* edit, const QString& path) {
    edit->clear();
    edit->setReadOnly(true);
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw VelmoError(
            QStringLiteral("Le document «\u00a0%1\u00a0» est introuvable.\n"
                           "Réinstallez le logiciel pour retrouver les documents d'aide.")
                .arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw VelmoError(QStringLiteral("Le document «\u00a0%1\u00a0» ne peut pas être lu.")
                             .arg(QDir::toNativeSeparators(path)));
    const QByteArray data = file.readAll();
    LoadRtf(edit->document(), data);
    edit->moveCursor(QTextCursor::Start);
    return LooksLikeRtf(data);
}

// The filter is owned by the edit and installed on both the edit and its viewport; Tab moves focus
// instead of inserting, and input methods are turned off.
void AllowOnlyNavigationKeys(QTextEdit* edit) {
    edit->setReadOnly(true);
    edit->setTabChangesFocus(true);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* filter = new NavigationKeysOnly(edit);
    edit->installEventFilter(filter);
    edit->viewport()->installEventFilter(filter);
}
