// HPGL import: parameters beyond the pen lists (required pairs, lists of numbers, whole lines) and
// encoded polylines.

#include "import/hpgl_reader_state.h"

namespace zarn::hpgl_reading {

void HpglReader::ParameterProblem() {
    ws_.ShowPrompt(ParameterError);
    report_.Skip(in_.LineNumber(), std::string("parameter error in ") + command_[0] + command_[1]);
}

bool HpglReader::ReadRequiredPair(double& x, double& y) {
    if (ReadNumber(x) == Number::Ok && ReadNumber(y) == Number::Ok)
        return true;
    ParameterProblem();
    return false;
}

void HpglReader::SkipRestOfLine() {
    while (hand_ != EndOfFile && hand_ != '\n') Next();
}

bool HpglReader::ReadWholeLine(std::string& line) {
    if (hand_ != '\n')
        return false;  // the file ended
    Next();
    if (hand_ == EndOfFile)
        return false;
    line.clear();
    while (hand_ != EndOfFile && hand_ != '\n') {
        if (hand_ != '\r')
            line.push_back(static_cast<char>(hand_));
        Next();
    }
    return true;
}

bool HpglReader::ReadNumbers(double* values, int max, int& count) {
    count = 0;
    while (count < max) {
        const Number n = ReadNumber(values[count]);
        if (n == Number::Missing)
            return true;
        if (n == Number::Bad) {
            ParameterProblem();
            return false;
        }
        ++count;
    }
    return true;
}

void HpglReader::Encoded() {
    bool sevenBit = false, lift = false, absolute = false;
    int fraction = 0;
    enum class Expect { Pair, Pen, Fraction } expect = Expect::Pair;
    double x = 0.0;
    bool haveX = false;
    for (;;) {
        while (hand_ != EndOfFile && hand_ != ';' && hand_ <= ' ') Next();
        if (hand_ == EndOfFile || hand_ == ';')
            break;
        const int c = hand_;
        if (c == ':' || c == '<' || c == '>' || c == '=' || c == '7') {
            Next();
            if (haveX || expect != Expect::Pair)
                return EncodedProblem();
            if (c == ':')
                expect = Expect::Pen;
            else if (c == '>')
                expect = Expect::Fraction;
            else if (c == '<')
                lift = true;
            else if (c == '=')
                absolute = true;
            else
                sevenBit = true;
            continue;
        }
        int64_t value;
        if (!EncodedNumber(sevenBit, value))
            return EncodedProblem();
        if (expect == Expect::Pen) {
            expect = Expect::Pair;
            SelectPenNumber(value >= 1 && value <= 9 ? static_cast<int>(value) : 1);
            continue;
        }
        if (expect == Expect::Fraction) {
            expect = Expect::Pair;
            if (value < 0 || value > 52)
                return EncodedProblem();
            fraction = static_cast<int>(value);
            continue;
        }
        const double v = std::ldexp(static_cast<double>(value), -fraction);
        if (!haveX) {
            x = v;
            haveX = true;
            continue;
        }
        haveX = false;
        const PointD p = Stored(x, v, !absolute);
        ws_.import.PenUp = lift;
        if (!MoveTo(p.x, p.y))
            return EncodedProblem();
        lift = absolute = false;
        ++report_.read;
        CountMove();
        if (store_.memoryFull)
            return;
    }
    if (haveX || expect != Expect::Pair)
        return EncodedProblem();
    if (hand_ == ';')
        Next();
}

bool HpglReader::EncodedNumber(bool sevenBit, int64_t& out) {
    uint64_t value = 0;
    for (int shift = 0;; shift += sevenBit ? 5 : 6) {
        if (hand_ == EndOfFile || shift > 60)
            return false;
        const int c = hand_;
        int digit;
        bool last;
        if (sevenBit) {
            if (c < 63 || c > 126)
                return false;
            last = c >= 95;
            digit = last ? c - 95 : c - 63;
        } else {
            if (c >= 63 && c <= 126) {
                last = false;
                digit = c - 63;
            } else if (c >= 191 && c <= 254) {
                last = true;
                digit = c - 191;
            } else {
                return false;
            }
        }
        value |= static_cast<uint64_t>(digit) << shift;
        Next();
        if (last)
            break;
    }
    const auto magnitude = static_cast<int64_t>(value >> 1);
    out = (value & 1) != 0 ? -magnitude : magnitude;
    return true;
}

void HpglReader::EncodedProblem() {
    ParameterProblem();
    while (hand_ != EndOfFile && hand_ != ';') Next();
    if (hand_ == ';')
        Next();
}

}  // namespace zarn::hpgl_reading
