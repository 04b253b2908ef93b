/*
 * Splits PostScript source into tokens for the reader's interpreter, and turns tokens into Items
 * for stored procedure bodies. The Lexer keeps a view of the source and a position. Each Next call
 * skips white space and comments and returns one token whose text views into the source, so the
 * source must outlive the tokens. Strings and hex or ASCII85 bodies are passed over and come back
 * as String tokens with no content, while stray ')' and '>' are dropped. MakeItem copies a name
 * into an owning string and looks it up once in both operator tables.
 */
#include "import/postscript_lexer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/number_text.h"

namespace zarn::postscript {

namespace {

// '\0' counts as white space, which is also what At() returns past the end.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
// These end a regular token: "10/x" lexes as the number 10, then the literal name x.
bool IsDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

}  // namespace

Token Lexer::Next() {
    for (;;) {
        while (pos_ < src_.size() && IsWhite(src_[pos_])) ++pos_;
        // At the end of input the token is End with empty text, and every later call returns the
        // same.
        if (pos_ >= src_.size()) return Token{};
        const char c = src_[pos_];
        switch (c) {
            case '%':
                SkipComment();
                continue;
            case '(':
                SkipString();
                return Simple(TokenType::String);
            // A ')' with no open string is skipped.
            case ')':
                ++pos_;
                continue;
            case '[':
                ++pos_;
                return Simple(TokenType::ArrayBegin);
            case ']':
                ++pos_;
                return Simple(TokenType::ArrayEnd);
            case '{':
                ++pos_;
                return Simple(TokenType::ProcBegin);
            case '}':
                ++pos_;
                return Simple(TokenType::ProcEnd);
            case '<':
                if (At(pos_ + 1) == '<') {
                    pos_ += 2;
                    return Simple(TokenType::DictBegin);
                }
                // "<~" opens an ASCII85 body and a lone '<' a hex string. Both are skipped to
                // their closing mark, or to the end of the source when it is missing.
                SkipTo(At(pos_ + 1) == '~' ? "~>" : ">");
                return Simple(TokenType::String);
            case '>':
                if (At(pos_ + 1) == '>') {
                    pos_ += 2;
                    return Simple(TokenType::DictEnd);
                }
                ++pos_;
                continue;
            case '/': {
                ++pos_;
                // "//name" is read as a literal name with the same text.
                if (At(pos_) == '/') ++pos_;
                Token t;
                t.type = TokenType::LitName;
                // '/' followed by white space or a delimiter gives a LitName with empty text.
                t.text = Regular();
                return t;
            }
            default:
                break;
        }
        // c is neither white nor a delimiter here, so Regular consumes at least one character and
        // the loop always advances.
        Token t;
        t.text = Regular();
        // "12.5" becomes a Number, "moveto" a Name.
        t.type = ParseNumber(t.text, t.number) ? TokenType::Number : TokenType::Name;
        return t;
    }
}

Token Lexer::Simple(TokenType type) {
    Token t;
    t.type = type;
    return t;
}

std::string_view Lexer::Regular() {
    const std::size_t start = pos_;
    while (pos_ < src_.size() && !IsWhite(src_[pos_]) && !IsDelimiter(src_[pos_])) ++pos_;
    return src_.substr(start, pos_ - start);
}

bool Lexer::ParseNumber(std::string_view s, double& value) {
    // Tokens hold no blanks, so the whole-text rule of the program's number parser is PostScript's
    // own: sign, digits with a point, exponent.
    const std::optional<double> v = zarn::ParseNumber(s);
    if (!v) return false;
    value = *v;
    return true;
}

void Lexer::SkipComment() {
    const std::size_t start = pos_;
    while (pos_ < src_.size() && src_[pos_] != '\n' && src_[pos_] != '\r') ++pos_;
    // Binary or raw data announced by the document structuring comments is passed over whole.
    const std::string_view comment = src_.substr(start, pos_ - start);
    // Only the start of the comment is checked. Without the end marker, SkipPast leaves pos_ at
    // the end of the comment line.
    if (comment.starts_with("%%BeginData:"))
        SkipPast("%%EndData");
    else if (comment.starts_with("%%BeginBinary:"))
        SkipPast("%%EndBinary");
}

void Lexer::SkipPast(std::string_view marker) {
    const std::size_t found = src_.find(marker, pos_);
    if (found != std::string_view::npos) pos_ = found + marker.size();
}

void Lexer::SkipTo(std::string_view closing) {
    // For pos_ at the '<' of "<41 42>", the search starts one past it and pos_ ends just after
    // '>'.
    const std::size_t found = src_.find(closing, pos_ + 1);
    pos_ = found == std::string_view::npos ? src_.size() : found + closing.size();
}

// depth counts from the opening '(', so "(a(b)c)" ends at its last ')'. A backslash skips the next
// character, so "\)" does not close the string.
void Lexer::SkipString() {
    int depth = 0;
    while (pos_ < src_.size()) {
        const char c = src_[pos_++];
        if (c == '\\') {
            ++pos_;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return;
        }
    }
    // A backslash as the last byte moves pos_ one past the end; this brings it back to size().
    pos_ = std::min(pos_, src_.size());
}

// The number is copied for every token, but text only for names, because the Token's text views
// the source and the Item must own its copy.
Item MakeItem(const Token& t) {
    Item item;
    item.type = t.type;
    item.number = t.number;
    if (t.type == TokenType::Name || t.type == TokenType::LitName) item.text = std::string(t.text);
    if (t.type == TokenType::Name) {
        item.builtIn = Find(BuiltIns, t.text);
        item.abbreviation = Find(Abbreviations, t.text);
    }
    return item;
}

// Counts Rect and the CurveV/CurveY forms, but not the relative operators.
bool IsPathConstruction(Op op) {
    switch (op) {
        case Op::MoveTo:
        case Op::LineTo:
        case Op::CurveTo:
        case Op::CurveV:
        case Op::CurveY:
        case Op::ClosePath:
        case Op::Rect:
            return true;
        default:
            return false;
    }
}

// Looks names up only in BuiltIns, so abbreviations such as "m" are not counted. Nested bodies are
// searched down to depth 8, and deeper ones are ignored.
bool BuildsPath(const Body& body, int depth) {
    for (const Item& item : body) {
        if (item.type == TokenType::Name) {
            const Op op = Find(BuiltIns, item.text);
            if (op == Op::MoveTo || op == Op::LineTo || op == Op::CurveTo || op == Op::ClosePath || op == Op::RMoveTo ||
                op == Op::RLineTo || op == Op::RCurveTo)
                return true;
        } else if (item.type == TokenType::ProcBegin && item.proc && depth < 8 && BuildsPath(*item.proc, depth + 1)) {
            return true;
        }
    }
    return false;
}

}  // namespace zarn::postscript
