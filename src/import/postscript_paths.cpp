#include "import/postscript_paths.h"

#include "geometry/bearing.h"
#include "import/postscript_lexer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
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

using namespace postscript;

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

constexpr std::size_t MaxStack = 65536;
constexpr std::size_t MaxArray = 65536;
constexpr std::size_t MaxArrayTotal = 1u << 22;
constexpr int MaxProcNesting = 500;
constexpr int MaxCallDepth = 64;
constexpr std::size_t MaxSaveDepth = 4096;
// Path elements held at once, in the current path and the copies gsave keeps of it: a path that
// grows without being painted stops the program instead of filling the memory.
constexpr std::size_t MaxPathElements = PostScriptMaxPathElements;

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
    bool PathTooLong() const { return pathTooLong_; }

private:
    bool Stopped() const { return ops_ > budget_ || pathTooLong_ || sink_.Full(); }

    // True when the current path may take one more element.
    // A path that outgrows the bound is handed on as far as it got, and the program stops.
    bool RoomInPath() {
        if (gs_.path.elements.size() + savedElements_ < MaxPathElements) return true;
        OutgrowBound();
        return false;
    }
    void OutgrowBound() {
        if (pathTooLong_) return;
        pathTooLong_ = true;
        Paint(gs_.path);
    }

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
            const double r = v[0] * Pi / 180.0;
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
        if (savedElements_ + 2 * gs_.path.elements.size() >= MaxPathElements) {
            OutgrowBound();
            return;
        }
        savedElements_ += gs_.path.elements.size();
        saved_.push_back(gs_);
    }
    void GRestore() {
        if (unsavedDepth_ > 0) {
            --unsavedDepth_;
            return;
        }
        if (saved_.empty()) return;
        savedElements_ -= saved_.back().path.elements.size();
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
        else if (RoomInPath())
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
        if (!RoomInPath()) return;
        gs_.path.elements.push_back({PsElementKind::Line, {p, p, p}});
        gs_.current = p;
    }
    void CurveTo(PsPoint p1, PsPoint p2, PsPoint p3) {
        StartSubpathIfNeeded();
        Touch(gs_.path);
        if (!RoomInPath()) return;
        gs_.path.elements.push_back({PsElementKind::Curve, {p1, p2, p3}});
        gs_.current = p3;
    }
    void ClosePath() {
        std::vector<PsElement>& e = gs_.path.elements;
        if (e.empty() || e.back().kind == PsElementKind::Close || e.back().kind == PsElementKind::Move) return;
        Touch(gs_.path);
        if (!RoomInPath()) return;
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
        // arc raises the end angle by whole turns until it is not below the start, arcn lowers it
        // until it is not above: so 0 360 arc and 360 0 arcn are full circles, 0 0 arc draws
        // nothing. A sweep of more than a turn would only cut the same circle again.
        double sweep = v[4] - a1;
        if (!std::isfinite(sweep)) return;
        if (!clockwise && sweep < 0) sweep += 360.0 * std::ceil(-sweep / 360.0);
        if (clockwise && sweep > 0) sweep -= 360.0 * std::ceil(sweep / 360.0);
        sweep = std::clamp(sweep, -360.0, 360.0);
        const double toRad = Pi / 180.0;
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
    std::size_t savedElements_ = 0;  // path elements in the copies gsave keeps
    bool pathTooLong_ = false;
};

}  // namespace

PsRunEnd RunPostScriptPaths(std::string_view program, PathSink& sink) {
    Interpreter interpreter(sink, program.size());
    interpreter.Run(program);
    if (interpreter.PathTooLong()) return PsRunEnd::PathTooLong;
    return interpreter.TooComplex() ? PsRunEnd::TooComplex : PsRunEnd::Whole;
}

}  // namespace zarn
