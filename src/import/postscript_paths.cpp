#include "import/postscript_paths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_map>

// EPS and AI files are PostScript programs. Today's writers (cairo for Inkscape, pstoedit,
// Illustrator) put several operators on a line, break curves across lines, define their own
// abbreviations in the prolog and place the drawing with a transformation matrix, so reading them
// line by line loses or misplaces geometry. Instead the program runs here: numbers go on an operand
// stack, procedures defined in the file are run, the path and matrix operators are built in, and
// any other operator clears the stack. Only painted paths are handed on (a clipping path is not
// cut); a path still open at the end of the program is handed on too. Loops and conditionals are
// not run, and the work is bounded by the program's size, so no file can make the reader hang.

namespace zarn {

namespace {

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

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

class Lexer {
public:
    explicit Lexer(std::string_view src) : src_(src) {}

    Token Next() {
        for (;;) {
            while (pos_ < src_.size() && IsWhite(src_[pos_])) ++pos_;
            if (pos_ >= src_.size()) return Token{};
            const char c = src_[pos_];
            switch (c) {
                case '%':
                    SkipComment();
                    continue;
                case '(':
                    SkipString();
                    return Simple(TokenType::String);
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
                    if (At(pos_) == '/') ++pos_;
                    Token t;
                    t.type = TokenType::LitName;
                    t.text = Regular();
                    return t;
                }
                default:
                    break;
            }
            Token t;
            t.text = Regular();
            t.type = ParseNumber(t.text, t.number) ? TokenType::Number : TokenType::Name;
            return t;
        }
    }

private:
    char At(std::size_t i) const { return i < src_.size() ? src_[i] : '\0'; }
    static Token Simple(TokenType type) {
        Token t;
        t.type = type;
        return t;
    }
    std::string_view Regular() {
        const std::size_t start = pos_;
        while (pos_ < src_.size() && !IsWhite(src_[pos_]) && !IsDelimiter(src_[pos_])) ++pos_;
        return src_.substr(start, pos_ - start);
    }
    static bool ParseNumber(std::string_view s, double& value) {
        if (s.empty()) return false;
        const char c = s.front();
        if (!(c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))) return false;
        if (c == '+') s.remove_prefix(1);
        if (s.empty()) return false;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
    }
    void SkipComment() {
        const std::size_t start = pos_;
        while (pos_ < src_.size() && src_[pos_] != '\n' && src_[pos_] != '\r') ++pos_;
        // Binary or raw data announced by the document structuring comments is passed over whole.
        const std::string_view comment = src_.substr(start, pos_ - start);
        if (comment.starts_with("%%BeginData:"))
            SkipPast("%%EndData");
        else if (comment.starts_with("%%BeginBinary:"))
            SkipPast("%%EndBinary");
    }
    void SkipPast(std::string_view marker) {
        const std::size_t found = src_.find(marker, pos_);
        if (found != std::string_view::npos) pos_ = found + marker.size();
    }
    void SkipTo(std::string_view closing) {
        const std::size_t found = src_.find(closing, pos_ + 1);
        pos_ = found == std::string_view::npos ? src_.size() : found + closing.size();
    }
    void SkipString() {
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
        pos_ = std::min(pos_, src_.size());
    }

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
constexpr NamedOp BuiltIns[] = {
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
constexpr NamedOp Abbreviations[] = {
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

// ---------------------------------------------------------------------------------------------
// Values, matrices, paths

struct Value {
    enum class Type : uint8_t { Number, Array, Proc, Name, Mark, Other };
    Type type = Type::Other;
    double number = 0.0;
    std::shared_ptr<std::vector<double>> array;  // non-numbers are NaN
    std::shared_ptr<const Body> proc;
    std::string name;
    bool pathLike = false;  // a definition whose body builds a path
};

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix applied first, then `m`.
    Matrix Then(const Matrix& m) const {
        return {a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
                c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
    }
};

PsPoint Apply(const Matrix& m, double x, double y) { return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f}; }
PsPoint ApplyLinear(const Matrix& m, double x, double y) { return {m.a * x + m.c * y, m.b * x + m.d * y}; }

struct Path {
    std::vector<PsElement> elements;
    // Shared with the copies gsave makes, so that "gsave fill grestore stroke" cuts the path once.
    std::shared_ptr<bool> painted = std::make_shared<bool>(false);
};

struct GraphicsState {
    Matrix ctm;
    Path path;
    PsPoint current;
    PsPoint subpathStart;
};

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

// True when a procedure body (or one nested in it) uses a path-building operator.
bool BuildsPath(const Body& body, int depth = 0) {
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

constexpr std::size_t MaxStack = 65536;
constexpr std::size_t MaxArray = 65536;
constexpr std::size_t MaxArrayTotal = 1u << 22;
constexpr int MaxProcNesting = 500;
constexpr int MaxCallDepth = 64;
constexpr std::size_t MaxSaveDepth = 4096;

// ---------------------------------------------------------------------------------------------
// The interpreter

class Interpreter {
public:
    Interpreter(PathSink& sink, std::size_t inputSize)
        : sink_(sink), budget_(250'000 + 64 * static_cast<uint64_t>(inputSize)) {}

    void Run(std::string_view program) {
        Lexer lexer(program);
        for (Token t = lexer.Next(); t.type != TokenType::End && !Stopped(); t = lexer.Next()) {
            if (t.type == TokenType::ProcBegin) {
                Value v;
                v.type = Value::Type::Proc;
                v.proc = ParseProc(lexer);
                Push(std::move(v));
                continue;
            }
            Execute(MakeItem(t), 0);
        }
        // Files that never paint still get their paths.
        if (!Stopped()) Paint(gs_.path);
    }

    bool TooComplex() const { return ops_ > budget_; }

private:
    bool Stopped() const { return ops_ > budget_ || sink_.Full(); }

    // --- procedures -------------------------------------------------------------------------

    std::shared_ptr<const Body> ParseProc(Lexer& lexer) {
        std::vector<Body> open(1);
        int ignored = 0;  // nesting beyond the limit is flattened
        for (Token t = lexer.Next(); t.type != TokenType::End; t = lexer.Next()) {
            if (t.type == TokenType::ProcBegin) {
                if (open.size() < MaxProcNesting)
                    open.emplace_back();
                else
                    ++ignored;
                continue;
            }
            if (t.type == TokenType::ProcEnd) {
                if (ignored > 0) {
                    --ignored;
                    continue;
                }
                auto done = std::make_shared<const Body>(std::move(open.back()));
                open.pop_back();
                if (open.empty()) return done;
                Item nested;
                nested.type = TokenType::ProcBegin;
                nested.proc = std::move(done);
                open.back().push_back(std::move(nested));
                continue;
            }
            open.back().push_back(MakeItem(t));
        }
        // An unclosed procedure ends with the file.
        while (open.size() > 1) {
            Item nested;
            nested.type = TokenType::ProcBegin;
            nested.proc = std::make_shared<const Body>(std::move(open.back()));
            open.pop_back();
            open.back().push_back(std::move(nested));
        }
        return std::make_shared<const Body>(std::move(open.back()));
    }

    void RunBody(const Body& body, int depth) {
        if (depth >= MaxCallDepth) {
            stack_.clear();
            return;
        }
        for (const Item& item : body) {
            if (Stopped()) return;
            Execute(item, depth);
        }
    }

    void Execute(const Item& item, int depth) {
        ++ops_;
        switch (item.type) {
            case TokenType::Number:
                PushNumber(item.number);
                break;
            case TokenType::LitName: {
                Value v;
                v.type = Value::Type::Name;
                v.name = item.text;
                Push(std::move(v));
                break;
            }
            case TokenType::String:
                Push(Value{});
                break;
            case TokenType::ProcBegin: {
                Value v;
                v.type = Value::Type::Proc;
                v.proc = item.proc;
                Push(std::move(v));
                break;
            }
            case TokenType::ArrayBegin:
            case TokenType::DictBegin:
                PushMark();
                break;
            case TokenType::ArrayEnd:
                EndArray();
                break;
            case TokenType::DictEnd:
                PopToMark();
                Push(Value{});
                break;
            case TokenType::Name:
                ExecuteName(item.text, item.builtIn, item.abbreviation, depth);
                break;
            case TokenType::ProcEnd:
            case TokenType::End:
                break;
        }
    }

    void ExecuteName(const std::string& name, Op builtIn, Op abbreviation, int depth) {
        if (ops_ > budget_) return;
        if (builtIn != Op::None) {
            Do(builtIn, depth);
            return;
        }
        const auto it = dict_.find(name);
        if (it != dict_.end()) {
            if (IsPathConstruction(abbreviation) && it->second.pathLike) {
                Do(abbreviation, depth);
            } else if (it->second.type == Value::Type::Proc) {
                const std::shared_ptr<const Body> body = it->second.proc;  // the body may redefine its name
                RunBody(*body, depth + 1);
            } else {
                Push(it->second);
            }
            return;
        }
        if (abbreviation != Op::None) {
            Do(abbreviation, depth);
            return;
        }
        stack_.clear();  // an operator we do not know: its operands are spent
    }

    // --- operand stack ------------------------------------------------------------------------

    void Push(Value v) {
        if (stack_.size() >= MaxStack) stack_.clear();
        stack_.push_back(std::move(v));
    }
    void PushNumber(double n) {
        Value v;
        v.type = Value::Type::Number;
        v.number = n;
        Push(std::move(v));
    }
    void PushMark() {
        Value v;
        v.type = Value::Type::Mark;
        Push(std::move(v));
    }
    void PushArray(std::vector<double> values) {
        Value v;
        v.type = Value::Type::Array;
        v.array = std::make_shared<std::vector<double>>(std::move(values));
        Push(std::move(v));
    }
    // Takes n numbers off the stack (deepest first). False, with the stack cleared, when the top n
    // are not all numbers.
    template <std::size_t N>
    bool PopNumbers(std::array<double, N>& out) {
        if (stack_.size() < N) {
            stack_.clear();
            return false;
        }
        for (std::size_t i = 0; i < N; ++i) {
            const Value& v = stack_[stack_.size() - N + i];
            if (v.type != Value::Type::Number) {
                stack_.clear();
                return false;
            }
            out[i] = v.number;
        }
        stack_.resize(stack_.size() - N);
        return true;
    }
    bool PopInt(long& out, long low, long high) {
        std::array<double, 1> v;
        if (!PopNumbers(v)) return false;
        if (!(v[0] >= static_cast<double>(low) && v[0] <= static_cast<double>(high))) {
            stack_.clear();
            return false;
        }
        out = std::lround(v[0]);
        return true;
    }
    bool PopMatrix(Matrix& m) {
        if (stack_.empty() || stack_.back().type != Value::Type::Array || stack_.back().array->size() != 6) {
            stack_.clear();
            return false;
        }
        const std::vector<double>& a = *stack_.back().array;
        if (!std::all_of(a.begin(), a.end(), [](double x) { return std::isfinite(x); })) {
            stack_.clear();
            return false;
        }
        m = {a[0], a[1], a[2], a[3], a[4], a[5]};
        stack_.pop_back();
        return true;
    }
    static std::vector<double> MatrixValues(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }
    // Work that is not one step per token counts by its size, so the budget bounds the time.
    void Spend(std::size_t steps) { ops_ += steps; }
    std::size_t MarkPosition() {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (stack_[i].type == Value::Type::Mark) {
                Spend(stack_.size() - i);
                return i;
            }
        }
        Spend(stack_.size());
        return std::string::npos;
    }
    void PopToMark() {
        const std::size_t mark = MarkPosition();
        if (mark == std::string::npos)
            stack_.clear();
        else
            stack_.resize(mark);
    }
    void EndArray() {
        const std::size_t mark = MarkPosition();
        if (mark == std::string::npos) {
            stack_.clear();
            return;
        }
        std::vector<double> values;
        for (std::size_t i = mark + 1; i < stack_.size(); ++i)
            values.push_back(stack_[i].type == Value::Type::Number ? stack_[i].number : std::nan(""));
        stack_.resize(mark);
        if (!Allocate(values.size())) {
            Push(Value{});
            return;
        }
        PushArray(std::move(values));
    }
    bool Allocate(std::size_t elements) {
        if (elements > MaxArray || arrayElements_ + elements > MaxArrayTotal) return false;
        arrayElements_ += elements;
        return true;
    }

    // --- operators ----------------------------------------------------------------------------

    void Do(Op op, int depth) {
        switch (op) {
            case Op::None:
            case Op::NoOp:
            case Op::Bind:
            case Op::End:
                break;
            case Op::Pop:
                if (!stack_.empty()) stack_.pop_back();
                break;
            case Op::Exch:
                if (stack_.size() < 2)
                    stack_.clear();
                else
                    std::swap(stack_[stack_.size() - 1], stack_[stack_.size() - 2]);
                break;
            case Op::Dup:
                if (stack_.empty()) break;
                Push(Value(stack_.back()));
                break;
            case Op::Copy: {
                long n;
                if (!PopInt(n, 0, static_cast<long>(MaxStack))) break;
                if (static_cast<std::size_t>(n) > stack_.size() ||
                    stack_.size() + static_cast<std::size_t>(n) > MaxStack) {
                    stack_.clear();
                    break;
                }
                Spend(static_cast<std::size_t>(n));
                const std::size_t from = stack_.size() - static_cast<std::size_t>(n);
                for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) Push(Value(stack_[from + i]));
                break;
            }
            case Op::Index: {
                long n;
                if (!PopInt(n, 0, static_cast<long>(MaxStack))) break;
                if (static_cast<std::size_t>(n) >= stack_.size()) {
                    stack_.clear();
                    break;
                }
                Push(Value(stack_[stack_.size() - 1 - static_cast<std::size_t>(n)]));
                break;
            }
            case Op::Roll: {
                long j, n;
                if (!PopInt(j, -1000000000L, 1000000000L) || !PopInt(n, 0, static_cast<long>(MaxStack))) break;
                if (static_cast<std::size_t>(n) > stack_.size()) {
                    stack_.clear();
                    break;
                }
                if (n == 0) break;
                Spend(static_cast<std::size_t>(n));
                const auto first = stack_.end() - n;
                const long shift = ((j % n) + n) % n;  // positive j moves values towards the top
                std::rotate(first, stack_.end() - shift, stack_.end());
                break;
            }
            case Op::Clear:
                stack_.clear();
                break;
            case Op::Count:
                PushNumber(static_cast<double>(stack_.size()));
                break;
            case Op::Mark:
                PushMark();
                break;
            case Op::ClearToMark:
                PopToMark();
                break;
            case Op::CountToMark: {
                const std::size_t mark = MarkPosition();
                if (mark == std::string::npos)
                    stack_.clear();
                else
                    PushNumber(static_cast<double>(stack_.size() - mark - 1));
                break;
            }
            case Op::Add:
            case Op::Sub:
            case Op::Mul:
            case Op::Div: {
                std::array<double, 2> v;
                if (!PopNumbers(v)) break;
                double r = op == Op::Add   ? v[0] + v[1]
                           : op == Op::Sub ? v[0] - v[1]
                           : op == Op::Mul ? v[0] * v[1]
                                           : v[0] / v[1];
                if (!std::isfinite(r)) {
                    stack_.clear();
                    break;
                }
                PushNumber(r);
                break;
            }
            case Op::Neg:
            case Op::Abs: {
                std::array<double, 1> v;
                if (PopNumbers(v)) PushNumber(op == Op::Neg ? -v[0] : std::fabs(v[0]));
                break;
            }
            case Op::Array: {
                long n;
                if (!PopInt(n, 0, static_cast<long>(MaxArray))) break;
                if (!Allocate(static_cast<std::size_t>(n))) {
                    Push(Value{});
                    break;
                }
                PushArray(std::vector<double>(static_cast<std::size_t>(n), std::nan("")));
                break;
            }
            case Op::AStore: {
                if (stack_.empty() || stack_.back().type != Value::Type::Array) {
                    stack_.clear();
                    break;
                }
                Value array = std::move(stack_.back());
                stack_.pop_back();
                const std::size_t n = array.array->size();
                Spend(n);
                if (stack_.size() < n) {
                    stack_.clear();
                    break;
                }
                auto filled = std::make_shared<std::vector<double>>(n);
                for (std::size_t i = 0; i < n; ++i) {
                    const Value& v = stack_[stack_.size() - n + i];
                    (*filled)[i] = v.type == Value::Type::Number ? v.number : std::nan("");
                }
                stack_.resize(stack_.size() - n);
                array.array = std::move(filled);
                Push(std::move(array));
                break;
            }
            case Op::ALoad: {
                if (stack_.empty() || stack_.back().type != Value::Type::Array) {
                    stack_.clear();
                    break;
                }
                Value array = std::move(stack_.back());
                stack_.pop_back();
                Spend(array.array->size());
                for (double x : *array.array) {
                    if (std::isnan(x))
                        Push(Value{});
                    else
                        PushNumber(x);
                }
                Push(std::move(array));
                break;
            }
            case Op::Def: {
                if (stack_.size() < 2 || stack_[stack_.size() - 2].type != Value::Type::Name) {
                    stack_.clear();
                    break;
                }
                Value value = std::move(stack_.back());
                const std::string key = stack_[stack_.size() - 2].name;
                stack_.resize(stack_.size() - 2);
                value.pathLike = value.type == Value::Type::Proc && BuildsPath(*value.proc);
                dict_[key] = std::move(value);
                break;
            }
            case Op::Load: {
                if (stack_.empty() || stack_.back().type != Value::Type::Name) {
                    stack_.clear();
                    break;
                }
                const auto it = dict_.find(stack_.back().name);
                stack_.pop_back();
                Push(it != dict_.end() ? it->second : Value{});
                break;
            }
            case Op::Exec: {
                if (stack_.empty()) break;
                Value v = std::move(stack_.back());
                stack_.pop_back();
                if (v.type == Value::Type::Proc)
                    RunBody(*v.proc, depth + 1);
                else if (v.type == Value::Type::Name)
                    ExecuteName(v.name, Find(BuiltIns, v.name), Find(Abbreviations, v.name), depth + 1);
                else
                    Push(std::move(v));
                break;
            }
            case Op::Begin:
                if (!stack_.empty()) stack_.pop_back();
                break;
            case Op::Dict: {
                long n;
                if (PopInt(n, 0, std::numeric_limits<int32_t>::max())) Push(Value{});
                break;
            }
            case Op::Save:
                GSave();
                Push(Value{});
                break;
            case Op::Restore:
                if (!stack_.empty()) stack_.pop_back();
                GRestore();
                break;
            case Op::GSave:
                GSave();
                break;
            case Op::GRestore:
                GRestore();
                break;
            case Op::Matrix:
                PushArray(MatrixValues(Matrix{}));
                break;
            case Op::InitMatrix:
                gs_.ctm = Matrix{};
                break;
            case Op::CurrentMatrix:
                if (stack_.empty() || stack_.back().type != Value::Type::Array) {
                    stack_.clear();
                    break;
                }
                stack_.pop_back();
                PushArray(MatrixValues(gs_.ctm));
                break;
            case Op::SetMatrix: {
                Matrix m;
                if (PopMatrix(m)) gs_.ctm = m;
                break;
            }
            case Op::Concat: {
                Matrix m;
                if (PopMatrix(m)) gs_.ctm = m.Then(gs_.ctm);
                break;
            }
            case Op::Translate:
            case Op::Scale:
            case Op::Rotate:
                Transform(op);
                break;
            case Op::MoveTo: {
                std::array<double, 2> v;
                if (PopNumbers(v)) MoveTo(Apply(gs_.ctm, v[0], v[1]));
                break;
            }
            case Op::RMoveTo: {
                std::array<double, 2> v;
                if (PopNumbers(v)) MoveTo(Offset(v[0], v[1]));
                break;
            }
            case Op::LineTo: {
                std::array<double, 2> v;
                if (PopNumbers(v)) LineTo(Apply(gs_.ctm, v[0], v[1]));
                break;
            }
            case Op::RLineTo: {
                std::array<double, 2> v;
                if (PopNumbers(v)) LineTo(Offset(v[0], v[1]));
                break;
            }
            case Op::CurveTo: {
                std::array<double, 6> v;
                if (PopNumbers(v))
                    CurveTo(Apply(gs_.ctm, v[0], v[1]), Apply(gs_.ctm, v[2], v[3]), Apply(gs_.ctm, v[4], v[5]));
                break;
            }
            case Op::RCurveTo: {
                std::array<double, 6> v;
                if (PopNumbers(v)) CurveTo(Offset(v[0], v[1]), Offset(v[2], v[3]), Offset(v[4], v[5]));
                break;
            }
            case Op::CurveV: {
                std::array<double, 4> v;
                if (PopNumbers(v)) CurveTo(gs_.current, Apply(gs_.ctm, v[0], v[1]), Apply(gs_.ctm, v[2], v[3]));
                break;
            }
            case Op::CurveY: {
                std::array<double, 4> v;
                if (PopNumbers(v)) {
                    const PsPoint end = Apply(gs_.ctm, v[2], v[3]);
                    CurveTo(Apply(gs_.ctm, v[0], v[1]), end, end);
                }
                break;
            }
            case Op::ClosePath:
                ClosePath();
                break;
            case Op::Rect: {
                std::array<double, 4> v;
                if (PopNumbers(v)) Rectangle(v);
                break;
            }
            case Op::Arc:
            case Op::ArcN: {
                std::array<double, 5> v;
                if (PopNumbers(v)) Arc(v, op == Op::ArcN);
                break;
            }
            case Op::NewPath:
                NewPath();
                break;
            case Op::Paint:
                Paint(gs_.path);
                NewPath();
                break;
            case Op::ClosePaint:
                ClosePath();
                Paint(gs_.path);
                NewPath();
                break;
            case Op::RectPaint: {
                std::array<double, 4> v;
                if (!PopNumbers(v)) break;
                // Paints a rectangle of its own; the current path stays as it was.
                Path kept = std::move(gs_.path);
                const PsPoint current = gs_.current, start = gs_.subpathStart;
                gs_.path = Path{};
                Rectangle(v);
                Paint(gs_.path);
                gs_.path = std::move(kept);
                gs_.current = current;
                gs_.subpathStart = start;
                break;
            }
        }
    }

    void Transform(Op op) {
        // The form with a matrix operand returns a matrix and leaves the current one alone.
        const bool intoArray = !stack_.empty() && stack_.back().type == Value::Type::Array;
        if (intoArray) stack_.pop_back();
        Matrix m;
        if (op == Op::Rotate) {
            std::array<double, 1> v;
            if (!PopNumbers(v)) return;
            const double r = v[0] * std::numbers::pi / 180.0;
            m = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
        } else {
            std::array<double, 2> v;
            if (!PopNumbers(v)) return;
            if (op == Op::Translate)
                m = {1, 0, 0, 1, v[0], v[1]};
            else
                m = {v[0], 0, 0, v[1], 0, 0};
        }
        if (intoArray)
            PushArray(MatrixValues(m));
        else
            gs_.ctm = m.Then(gs_.ctm);
    }

    void GSave() {
        if (saved_.size() >= MaxSaveDepth) {
            ++unsavedDepth_;
            return;
        }
        Spend(gs_.path.elements.size());
        saved_.push_back(gs_);
    }
    void GRestore() {
        if (unsavedDepth_ > 0) {
            --unsavedDepth_;
            return;
        }
        if (saved_.empty()) return;
        gs_ = std::move(saved_.back());
        saved_.pop_back();
    }

    // --- path construction (points in device space, PostScript points) -----------------------

    PsPoint Offset(double dx, double dy) const {
        const PsPoint d = ApplyLinear(gs_.ctm, dx, dy);
        return {gs_.current.x + d.x, gs_.current.y + d.y};
    }
    void Touch(Path& path) {
        // A path that was painted and is built on afterwards (after grestore) is a new path.
        if (*path.painted) path.painted = std::make_shared<bool>(false);
    }
    void MoveTo(PsPoint p) {
        Path& path = gs_.path;
        Touch(path);
        if (!path.elements.empty() && path.elements.back().kind == PsElementKind::Move)
            path.elements.back().p[0] = p;
        else
            path.elements.push_back({PsElementKind::Move, {p, p, p}});
        gs_.current = gs_.subpathStart = p;
    }
    void StartSubpathIfNeeded() {
        const std::vector<PsElement>& e = gs_.path.elements;
        if (e.empty() || e.back().kind == PsElementKind::Close) MoveTo(gs_.current);
    }
    void LineTo(PsPoint p) {
        StartSubpathIfNeeded();
        Touch(gs_.path);
        gs_.path.elements.push_back({PsElementKind::Line, {p, p, p}});
        gs_.current = p;
    }
    void CurveTo(PsPoint p1, PsPoint p2, PsPoint p3) {
        StartSubpathIfNeeded();
        Touch(gs_.path);
        gs_.path.elements.push_back({PsElementKind::Curve, {p1, p2, p3}});
        gs_.current = p3;
    }
    void ClosePath() {
        std::vector<PsElement>& e = gs_.path.elements;
        if (e.empty() || e.back().kind == PsElementKind::Close || e.back().kind == PsElementKind::Move) return;
        Touch(gs_.path);
        e.push_back({PsElementKind::Close, {gs_.subpathStart, gs_.subpathStart, gs_.subpathStart}});
        gs_.current = gs_.subpathStart;
    }
    void NewPath() { gs_.path = Path{}; }
    void Rectangle(const std::array<double, 4>& v) {
        MoveTo(Apply(gs_.ctm, v[0], v[1]));
        LineTo(Apply(gs_.ctm, v[0] + v[2], v[1]));
        LineTo(Apply(gs_.ctm, v[0] + v[2], v[1] + v[3]));
        LineTo(Apply(gs_.ctm, v[0], v[1] + v[3]));
        ClosePath();
    }
    // x y r angle1 angle2: counter-clockwise (arc) or clockwise (arcn), as cubic curves.
    void Arc(const std::array<double, 5>& v, bool clockwise) {
        const double cx = v[0], cy = v[1], r = v[2];
        const double a1 = v[3];
        double sweep = std::fmod(v[4] - a1, 360.0);
        if (!clockwise && sweep < 0) sweep += 360.0;
        if (clockwise && sweep > 0) sweep -= 360.0;
        const double toRad = std::numbers::pi / 180.0;
        const auto at = [&](double deg) {
            return Apply(gs_.ctm, cx + r * std::cos(deg * toRad), cy + r * std::sin(deg * toRad));
        };
        const std::vector<PsElement>& e = gs_.path.elements;
        const PsPoint start = at(a1);
        if (e.empty() || e.back().kind == PsElementKind::Close)
            MoveTo(start);
        else if (std::fabs(start.x - gs_.current.x) > 1e-9 || std::fabs(start.y - gs_.current.y) > 1e-9)
            LineTo(start);
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90.0 - 1e-9)));
        if (sweep == 0.0) return;
        const double step = sweep / pieces;
        const double k = 4.0 / 3.0 * std::tan(step * toRad / 4.0);
        for (int i = 0; i < pieces; ++i) {
            const double s = (a1 + i * step) * toRad, t = (a1 + (i + 1) * step) * toRad;
            const double x0 = cx + r * std::cos(s), y0 = cy + r * std::sin(s);
            const double x3 = cx + r * std::cos(t), y3 = cy + r * std::sin(t);
            CurveTo(Apply(gs_.ctm, x0 - k * r * std::sin(s), y0 + k * r * std::cos(s)),
                    Apply(gs_.ctm, x3 + k * r * std::sin(t), y3 - k * r * std::cos(t)), Apply(gs_.ctm, x3, y3));
        }
    }

    void Paint(Path& path) {
        if (*path.painted) return;
        *path.painted = true;
        sink_.Paint(path.elements);
    }

    PathSink& sink_;
    std::vector<Value> stack_;
    std::unordered_map<std::string, Value> dict_;
    GraphicsState gs_;
    std::vector<GraphicsState> saved_;
    std::size_t unsavedDepth_ = 0;
    std::size_t arrayElements_ = 0;
    uint64_t ops_ = 0;
    uint64_t budget_;
};

}  // namespace

bool RunPostScriptPaths(std::string_view program, PathSink& sink) {
    Interpreter interpreter(sink, program.size());
    interpreter.Run(program);
    return !interpreter.TooComplex();
}

}  // namespace zarn
