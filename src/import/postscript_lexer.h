#pragma once
// The PostScript reader's tokenizer and the operators it knows by name, shared with the
// interpreter in postscript_paths.cpp.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::postscript {

// ---------------------------------------------------------------------------------------------
// Tokens

enum class TokenType : uint8_t {
    End,
    Number,
    Name,
    LitName,
    String,
    ProcBegin,
    ProcEnd,
    ArrayBegin,
    ArrayEnd,
    DictBegin,
    DictEnd
};

struct Token {
    TokenType type = TokenType::End;
    double number = 0.0;
    std::string_view text;
};

class Lexer {
public:
    explicit Lexer(std::string_view src) : src_(src) {}

    Token Next();

private:
    char At(std::size_t i) const { return i < src_.size() ? src_[i] : '\0'; }
    static Token Simple(TokenType type);
    std::string_view Regular();
    static bool ParseNumber(std::string_view s, double& value);
    void SkipComment();
    void SkipPast(std::string_view marker);
    void SkipTo(std::string_view closing);
    void SkipString();

    std::string_view src_;
    std::size_t pos_ = 0;
};

enum class Op : uint8_t {
    None,
    Abs,
    Add,
    ALoad,
    Arc,
    ArcN,
    Array,
    AStore,
    Begin,
    Bind,
    Clear,
    ClearToMark,
    ClosePath,
    ClosePaint,
    Concat,
    Copy,
    Count,
    CountToMark,
    CurrentMatrix,
    CurveTo,
    CurveV,
    CurveY,
    Def,
    Dict,
    Div,
    Dup,
    End,
    Exch,
    Exec,
    Index,
    InitMatrix,
    LineTo,
    Load,
    Mark,
    Matrix,
    MoveTo,
    Mul,
    Neg,
    NewPath,
    NoOp,
    Paint,
    Pop,
    RCurveTo,
    Rect,
    RectPaint,
    Restore,
    RLineTo,
    RMoveTo,
    Roll,
    Rotate,
    Save,
    Scale,
    SetMatrix,
    GRestore,
    GSave,
    Sub,
    Translate
};

struct NamedOp {
    std::string_view name;
    Op op;
};

// The PostScript operators the reader knows, sorted by name.
inline constexpr NamedOp BuiltIns[] = {
    {"abs", Op::Abs},
    {"add", Op::Add},
    {"aload", Op::ALoad},
    {"arc", Op::Arc},
    {"arcn", Op::ArcN},
    {"array", Op::Array},
    {"astore", Op::AStore},
    {"begin", Op::Begin},
    {"bind", Op::Bind},
    {"clear", Op::Clear},
    {"cleartomark", Op::ClearToMark},
    {"clip", Op::NoOp},
    {"closepath", Op::ClosePath},
    {"concat", Op::Concat},
    {"copy", Op::Copy},
    {"count", Op::Count},
    {"counttomark", Op::CountToMark},
    {"currentmatrix", Op::CurrentMatrix},
    {"curveto", Op::CurveTo},
    {"def", Op::Def},
    {"dict", Op::Dict},
    {"div", Op::Div},
    {"dup", Op::Dup},
    {"end", Op::End},
    {"eoclip", Op::NoOp},
    {"eofill", Op::Paint},
    {"exch", Op::Exch},
    {"exec", Op::Exec},
    {"fill", Op::Paint},
    {"grestore", Op::GRestore},
    {"gsave", Op::GSave},
    {"index", Op::Index},
    {"initmatrix", Op::InitMatrix},
    {"lineto", Op::LineTo},
    {"load", Op::Load},
    {"mark", Op::Mark},
    {"matrix", Op::Matrix},
    {"moveto", Op::MoveTo},
    {"mul", Op::Mul},
    {"neg", Op::Neg},
    {"newpath", Op::NewPath},
    {"pop", Op::Pop},
    {"rcurveto", Op::RCurveTo},
    {"rectfill", Op::RectPaint},
    {"rectstroke", Op::RectPaint},
    {"restore", Op::Restore},
    {"rlineto", Op::RLineTo},
    {"rmoveto", Op::RMoveTo},
    {"roll", Op::Roll},
    {"rotate", Op::Rotate},
    {"save", Op::Save},
    {"scale", Op::Scale},
    {"setmatrix", Op::SetMatrix},
    {"stroke", Op::Paint},
    {"sub", Op::Sub},
    {"translate", Op::Translate},
};

static_assert(std::is_sorted(std::begin(BuiltIns), std::end(BuiltIns),
                             [](const NamedOp& a, const NamedOp& b) { return a.name < b.name; }));

// The one- and two-letter operators of Illustrator files and of cairo's prolog, used when the file
// does not define them (or defines them as the path operator they stand for). 'M' is a move as
// well, though Illustrator's own prolog makes it the miter limit: a miter limit has one operand,
// and a move with too few operands does nothing.
inline constexpr NamedOp Abbreviations[] = {
    {"B", Op::Paint},      {"C", Op::CurveTo}, {"F", Op::Paint},      {"H", Op::ClosePath},  {"L", Op::LineTo},
    {"M", Op::MoveTo},     {"N", Op::NewPath}, {"S", Op::Paint},      {"V", Op::CurveV},     {"Y", Op::CurveY},
    {"b", Op::ClosePaint}, {"c", Op::CurveTo}, {"f", Op::ClosePaint}, {"h", Op::ClosePath},  {"l", Op::LineTo},
    {"m", Op::MoveTo},     {"n", Op::NewPath}, {"re", Op::Rect},      {"s", Op::ClosePaint}, {"v", Op::CurveV},
    {"y", Op::CurveY},
};

static_assert(std::is_sorted(std::begin(Abbreviations), std::end(Abbreviations),
                             [](const NamedOp& a, const NamedOp& b) { return a.name < b.name; }));

template <std::size_t N>
Op Find(const NamedOp (&table)[N], std::string_view name) {
    const auto it = std::lower_bound(std::begin(table), std::end(table), name,
                                     [](const NamedOp& e, std::string_view n) { return e.name < n; });
    return it != std::end(table) && it->name == name ? it->op : Op::None;
}

// A procedure body kept for running later.
struct Item;
using Body = std::vector<Item>;
struct Item {
    TokenType type = TokenType::End;  // ProcBegin stands for a nested procedure in `proc`
    double number = 0.0;
    std::string text;
    std::shared_ptr<const Body> proc;
    // A name's meanings, looked up once: built-in operators cannot be redefined.
    Op builtIn = Op::None;
    Op abbreviation = Op::None;
};

Item MakeItem(const Token& t);

bool IsPathConstruction(Op op);

// True when a procedure body (or one nested in it) uses a path-building operator.
bool BuildsPath(const Body& body, int depth = 0);

}  // namespace zarn::postscript
