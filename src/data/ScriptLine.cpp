#include "data/ScriptLine.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "data/ScriptRun.h"

namespace {

    // Far above any bound, low enough that neither a sum nor a product of two overflows.
    constexpr int64_t Saturated = int64_t(1) << 40;

    int64_t add(int64_t a, int64_t b)
    {
        return std::min(Saturated, a + b);
    }

    int64_t times(int64_t a, int64_t b)
    {
        if (a == 0 || b == 0) {
            return 0;
        }
        return a > Saturated / b ? Saturated : a * b;
    }

    bool isDigit(char16_t c)
    {
        return c >= u'0' && c <= u'9';
    }

    // As the engine reads words: any character beyond ASCII belongs to one.
    bool isWordStart(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80;
    }

    bool isWordChar(char16_t c)
    {
        return isWordStart(c) || isDigit(c) || c == u'$';
    }

    bool isSpace(char16_t c)
    {
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    }

    enum class Kind
    {
        End,
        // A keyword or a name.
        Word,
        Number,
        // A parameter ("?1", ":a", "@a", "$a").
        Variable,
        // A name in double quotes, brackets or backquotes.
        QuotedName,
        // A text or blob in single quotes.
        Literal,
        Open,
        Close,
        Comma,
        Semicolon,
        Dot,
        // One operator, such as "+", "<=" or "||", or a character the engine does not know.
        Operator,
    };

    struct Token
    {
        Kind kind = Kind::End;
        QStringView text;
    };

    // The tokens of a line as the engine cuts them, comments left out. A line cut short inside a
    // quote or a comment ends there.
    class TTokens
    {
    public:
        explicit TTokens(QStringView line)
            : m_line(line)
        {
        }

        Token next()
        {
            const qsizetype n = m_line.size();
            while (m_at < n) {
                const qsizetype start = m_at;
                const char16_t c = at(m_at);
                if (isSpace(c)) {
                    ++m_at;
                    continue;
                }
                if (c == u'-' && at(m_at + 1) == u'-') {
                    const qsizetype end = m_line.indexOf(u'\n', m_at);
                    m_at = end < 0 ? n : end + 1;
                    continue;
                }
                if (c == u'/' && at(m_at + 1) == u'*') {
                    const qsizetype end = m_line.indexOf(u"*/", m_at + 2);
                    m_at = end < 0 ? n : end + 2;
                    continue;
                }
                if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
                    skipQuote(c == u'[' ? u']' : c);
                    return token(c == u'\'' ? Kind::Literal : Kind::QuotedName, start);
                }
                if ((c == u'x' || c == u'X') && at(m_at + 1) == u'\'') {
                    ++m_at;
                    skipQuote(u'\'');
                    return token(Kind::Literal, start);
                }
                if (isDigit(c) || (c == u'.' && isDigit(at(m_at + 1)))) {
                    skipNumber();
                    return token(Kind::Number, start);
                }
                if (isWordStart(c)) {
                    while (m_at < n && isWordChar(at(m_at))) {
                        ++m_at;
                    }
                    return token(Kind::Word, start);
                }
                if (c == u'?' || c == u'$' || c == u'@' || c == u':' || c == u'#') {
                    ++m_at;
                    while (m_at < n && isWordChar(at(m_at))) {
                        ++m_at;
                    }
                    return token(Kind::Variable, start);
                }
                ++m_at;
                switch (c) {
                case u'(':
                    return token(Kind::Open, start);
                case u')':
                    return token(Kind::Close, start);
                case u',':
                    return token(Kind::Comma, start);
                case u';':
                    return token(Kind::Semicolon, start);
                case u'.':
                    return token(Kind::Dot, start);
                default:
                    break;
                }
                // The engine's two-character operators; every other character is one operator.
                const char16_t d = at(m_at);
                if ((d == u'=' && (c == u'=' || c == u'<' || c == u'>' || c == u'!')) ||
                    (c == u'<' && (d == u'>' || d == u'<')) || (c == u'>' && d == u'>') || (c == u'|' && d == u'|')) {
                    ++m_at;
                }
                return token(Kind::Operator, start);
            }
            return Token();
        }

    private:
        char16_t at(qsizetype i) const
        {
            return i < m_line.size() ? m_line[i].unicode() : u'\0';
        }

        static bool isHexDigit(char16_t c)
        {
            return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        }

        void skipDigits()
        {
            while (isDigit(at(m_at))) {
                ++m_at;
            }
        }

        // A number as the engine reads one: hexadecimal, or digits with a fraction and an exponent.
        // Letters right after it belong to it (the engine refuses such a token).
        void skipNumber()
        {
            if (at(m_at) == u'0' && (at(m_at + 1) == u'x' || at(m_at + 1) == u'X') && isHexDigit(at(m_at + 2))) {
                m_at += 2;
                while (isHexDigit(at(m_at))) {
                    ++m_at;
                }
            } else {
                skipDigits();
                if (at(m_at) == u'.') {
                    ++m_at;
                    skipDigits();
                }
                const char16_t sign = at(m_at + 1);
                if ((at(m_at) == u'e' || at(m_at) == u'E') &&
                    (isDigit(sign) || ((sign == u'+' || sign == u'-') && isDigit(at(m_at + 2))))) {
                    m_at += 2;
                    skipDigits();
                }
            }
            while (isWordChar(at(m_at))) {
                ++m_at;
            }
        }

        // From an opening mark to its closing one, a doubled mark staying inside.
        void skipQuote(char16_t close)
        {
            const qsizetype n = m_line.size();
            ++m_at;
            while (m_at < n) {
                if (at(m_at) != close) {
                    ++m_at;
                } else if (close != u']' && at(m_at + 1) == close) {
                    m_at += 2;
                } else {
                    ++m_at;
                    return;
                }
            }
        }

        Token token(Kind kind, qsizetype start) const
        {
            return Token{kind, m_line.mid(start, m_at - start)};
        }

        QStringView m_line;
        qsizetype m_at = 0;
    };

    // What a keyword does to the count.
    enum class Role : uint8_t
    {
        None,
        Select,
        From,
        Join,
        Natural,
        Using,
        On,
        // WHERE, HAVING, LIMIT: the end of a result list or of FROM.
        Clause,
        // GROUP, ORDER: as Clause; a number after them names a result column.
        OrderOrGroup,
        Compound,
        Values,
        Set,
        // INSERT, UPDATE, DELETE, INTO.
        Head,
        // IS, LIKE, GLOB, MATCH, REGEXP, ISNULL, NOTNULL.
        Comparison,
        In,
        Between,
        Not,
        With,
    };

    struct Keyword
    {
        std::string_view name;
        Role role;
        // Never a name: the words the engine has no fallback to a name for.
        bool reserved;
    };

    // The engine's keywords that reserve a word or change the count, in alphabetical order. Every
    // other word, keywords included (KEY, ACTION, PLAN, ROW, NO, VIEW, END, DESC, LEFT …), the
    // engine may take as a name.
    constexpr Keyword Keywords[] = {
        {"ADD", Role::None, true},
        {"ALL", Role::None, true},
        {"ALTER", Role::None, true},
        {"AND", Role::None, true},
        {"AS", Role::None, true},
        {"AUTOINCREMENT", Role::None, true},
        {"BETWEEN", Role::Between, true},
        {"CASE", Role::None, true},
        {"CHECK", Role::None, true},
        {"COLLATE", Role::None, true},
        {"COMMIT", Role::None, true},
        {"CONSTRAINT", Role::None, true},
        {"CREATE", Role::None, true},
        {"DEFAULT", Role::None, true},
        {"DEFERRABLE", Role::None, true},
        {"DELETE", Role::Head, true},
        {"DISTINCT", Role::None, true},
        {"DROP", Role::None, true},
        {"ELSE", Role::None, true},
        {"ESCAPE", Role::None, true},
        {"EXCEPT", Role::Compound, true},
        {"EXISTS", Role::None, true},
        {"FOREIGN", Role::None, true},
        {"FROM", Role::From, true},
        {"GLOB", Role::Comparison, false},
        {"GROUP", Role::OrderOrGroup, true},
        {"HAVING", Role::Clause, true},
        {"IN", Role::In, true},
        {"INDEX", Role::None, true},
        {"INSERT", Role::Head, true},
        {"INTERSECT", Role::Compound, true},
        {"INTO", Role::Head, true},
        {"IS", Role::Comparison, true},
        {"ISNULL", Role::Comparison, true},
        {"JOIN", Role::Join, true},
        {"LIKE", Role::Comparison, false},
        {"LIMIT", Role::Clause, true},
        {"MATCH", Role::Comparison, false},
        {"NATURAL", Role::Natural, false},
        {"NOT", Role::Not, true},
        {"NOTNULL", Role::Comparison, true},
        {"NULL", Role::None, true},
        {"ON", Role::On, true},
        {"OR", Role::None, true},
        {"ORDER", Role::OrderOrGroup, true},
        {"PRIMARY", Role::None, true},
        {"REFERENCES", Role::None, true},
        {"REGEXP", Role::Comparison, false},
        {"SELECT", Role::Select, true},
        {"SET", Role::Set, true},
        {"TABLE", Role::None, true},
        {"THEN", Role::None, true},
        {"TO", Role::None, true},
        {"TRANSACTION", Role::None, true},
        {"UNION", Role::Compound, true},
        {"UNIQUE", Role::None, true},
        {"UPDATE", Role::Head, true},
        {"USING", Role::Using, true},
        {"VALUES", Role::Values, true},
        {"WHEN", Role::None, true},
        {"WHERE", Role::Clause, true},
        {"WITH", Role::With, false},
    };
    static_assert(std::is_sorted(std::begin(Keywords), std::end(Keywords), [](const Keyword& a, const Keyword& b) {
        return a.name < b.name;
    }));

    // -1, 0 or 1 as the word sorts before, with or after the upper-case ASCII name.
    int compareWord(QStringView word, std::string_view name)
    {
        const qsizetype n = std::min<qsizetype>(word.size(), qsizetype(name.size()));
        for (qsizetype i = 0; i < n; ++i) {
            char16_t c = word[i].unicode();
            if (c >= u'a' && c <= u'z') {
                c = char16_t(c - u'a' + u'A');
            }
            const auto k = char16_t(static_cast<unsigned char>(name[size_t(i)]));
            if (c != k) {
                return c < k ? -1 : 1;
            }
        }
        return word.size() == qsizetype(name.size()) ? 0 : (word.size() < qsizetype(name.size()) ? -1 : 1);
    }

    const Keyword* keyword(QStringView word)
    {
        if (word.size() > 13) {
            return nullptr;
        }
        const auto* found =
            std::lower_bound(std::begin(Keywords), std::end(Keywords), word, [](const Keyword& k, QStringView w) {
                return compareWord(w, k.name) > 0;
            });
        return found != std::end(Keywords) && compareWord(word, found->name) == 0 ? found : nullptr;
    }

    bool endsResultList(Role role)
    {
        switch (role) {
        case Role::From:
        case Role::Join:
        case Role::Using:
        case Role::On:
        case Role::Clause:
        case Role::OrderOrGroup:
        case Role::Compound:
        case Role::Values:
        case Role::Set:
        case Role::Head:
            return true;
        default:
            return false;
        }
    }

    bool isAggregate(QStringView word)
    {
        for (std::string_view name : {"AVG", "COUNT", "GROUP_CONCAT", "MAX", "MIN", "SUM", "TOTAL"}) {
            if (compareWord(word, name) == 0) {
                return true;
            }
        }
        return false;
    }

    bool isComparisonOperator(QStringView op)
    {
        return op == u"=" || op == u"==" || op == u"<" || op == u"<=" || op == u">" || op == u">=" || op == u"<>" ||
               op == u"!=";
    }

    // The clause of a scope the next token belongs to.
    enum class Clause
    {
        Other,
        // The target of INSERT, UPDATE or DELETE and its columns.
        Head,
        Result,
        From,
        // The ON expression of a join.
        On,
        OrderOrGroup,
        Values,
        Set,
    };

    // Where a sub-select stands in the scope around it.
    enum class Place
    {
        Statement,
        From,
        Result,
        Expression,
    };

    // One SELECT (with its compound arms) or the statement itself.
    struct Scope
    {
        Place place = Place::Statement;
        // The number of open parentheses at this scope's own level.
        size_t depth = 0;
        Clause clause = Clause::Other;
        // In SET, before the "=" of the next assignment.
        bool assignmentNext = false;
        int64_t terms = 0;
        // Names and "*": places where a copy of a sub-select's result or of a result alias may land.
        int64_t references = 0;
        int64_t comparisons = 0;
        // Of the above, those in the result list, which names elsewhere may copy.
        int64_t resultTerms = 0;
        int64_t resultReferences = 0;
        int64_t resultComparisons = 0;
        // "*" and "t.*", each a column of every table it stands for once expanded.
        int64_t stars = 0;
        int64_t tableStars = 0;
        int64_t tables = 0;
        // The references of the scopes below: those in sub-selects of expressions may name this
        // scope's columns, those outside the result list its aliases too, those in sub-selects in
        // FROM only the scopes around it.
        int64_t referencesInResult = 0;
        int64_t referencesInExpressions = 0;
        int64_t referencesInFrom = 0;
        // Copied terms and comparisons of the sub-selects below, by where they stand.
        int64_t fromTerms = 0;
        int64_t fromComparisons = 0;
        int64_t resultSubTerms = 0;
        int64_t resultSubComparisons = 0;
        int64_t otherSubTerms = 0;
        int64_t otherSubComparisons = 0;
        // The product of the arms of the compound sub-selects in FROM: the engine copies the scope
        // into each arm.
        int64_t fromArms = 1;
        // Its own arms: compound parts and rows of VALUES.
        int64_t arms = 1;
        int64_t resultColumns = 0;
    };

    struct Parenthesis
    {
        bool subSelect = false;
        // May hold a row value: not a call's arguments nor a list of IN, VALUES or USING.
        bool rowValue = false;
        bool afterComparison = false;
        bool usingList = false;
        // A list of joined tables.
        bool fromList = false;
        bool valuesRow = false;
        int64_t commas = 0;
    };

    // Counts a line's shape token by token.
    class TShapeCount
    {
    public:
        explicit TShapeCount(QStringView line)
            : m_tokens(line)
        {
            m_scopes.emplace_back();
        }

        TScriptLine::Shape run()
        {
            Token token = m_tokens.next();
            while (token.kind != Kind::End) {
                TTokens ahead = m_tokens;
                const Token following = ahead.next();
                take(token, following);
                m_previous = token;
                token = m_tokens.next();
            }
            // A line cut short closes what it opened.
            while (m_scopes.size() > 1) {
                closeScope();
            }
            m_parentheses.clear();
            const Closed root = close(m_scopes.front());
            m_shape.copiedTerms = root.terms;
            m_shape.comparisons =
                add(root.comparisons,
                    times(m_naturals, std::max<int64_t>(0, m_widestResult - TScriptLine::NaturalJoinColumns)));
            return m_shape;
        }

    private:
        struct Closed
        {
            int64_t terms = 0;
            int64_t comparisons = 0;
            int64_t references = 0;
        };

        Scope& scope()
        {
            return m_scopes.back();
        }

        bool atScopeLevel()
        {
            return m_parentheses.size() == scope().depth;
        }

        void take(const Token& token, const Token& following)
        {
            if (token.kind != Kind::Open && !isComparison(token)) {
                m_rowValueCompared = false;
            }
            if (token.kind != Kind::Semicolon) {
                m_shape.moreThanOneStatement = m_shape.moreThanOneStatement || m_afterStatement;
                m_statementBegun = true;
            }
            switch (token.kind) {
            case Kind::Word:
                word(token.text, following);
                break;
            case Kind::Number:
                term();
                // ORDER BY 2: a copy of the second result column.
                if (scope().clause == Clause::OrderOrGroup) {
                    reference();
                }
                break;
            case Kind::Variable:
            case Kind::Literal:
                term();
                break;
            case Kind::QuotedName:
                term();
                reference();
                break;
            case Kind::Operator:
                term();
                op(token.text);
                break;
            case Kind::Open:
                open(following);
                break;
            case Kind::Close:
                closeParenthesis(following);
                break;
            case Kind::Comma:
                comma();
                break;
            case Kind::Semicolon:
                // Semicolons before the first statement are empty statements the engine skips.
                m_afterStatement = m_afterStatement || m_statementBegun;
                break;
            case Kind::Dot:
            case Kind::End:
                break;
            }
        }

        void term()
        {
            m_shape.terms = add(m_shape.terms, 1);
            Scope& s = scope();
            s.terms = add(s.terms, 1);
            if (s.clause == Clause::Result) {
                s.resultTerms = add(s.resultTerms, 1);
            }
        }

        void reference()
        {
            Scope& s = scope();
            s.references = add(s.references, 1);
            if (s.clause == Clause::Result) {
                s.resultReferences = add(s.resultReferences, 1);
            }
        }

        void comparisons(int64_t count)
        {
            Scope& s = scope();
            s.comparisons = add(s.comparisons, count);
            if (s.clause == Clause::Result) {
                s.resultComparisons = add(s.resultComparisons, count);
            }
        }

        void table()
        {
            m_shape.tables = add(m_shape.tables, 1);
            scope().tables = add(scope().tables, 1);
        }

        void resultColumn()
        {
            Scope& s = scope();
            s.resultColumns = add(s.resultColumns, 1);
            m_widestResult = std::max(m_widestResult, s.resultColumns);
        }

        static bool isComparison(const Token& token)
        {
            if (token.kind == Kind::Operator) {
                return isComparisonOperator(token.text);
            }
            if (token.kind != Kind::Word) {
                return false;
            }
            const Keyword* k = keyword(token.text);
            return k && (k->role == Role::Comparison || k->role == Role::In || k->role == Role::Between ||
                         k->role == Role::Not);
        }

        // Whether the token ends an operand (so that a "*" after it multiplies).
        static bool endsOperand(const Token& token)
        {
            switch (token.kind) {
            case Kind::Number:
            case Kind::Variable:
            case Kind::Literal:
            case Kind::QuotedName:
            case Kind::Close:
                return true;
            case Kind::Word: {
                const Keyword* k = keyword(token.text);
                return !k || !k->reserved;
            }
            default:
                return false;
            }
        }

        void word(QStringView text, const Token& following)
        {
            const bool call = following.kind == Kind::Open;
            if (call && isAggregate(text)) {
                m_shape.aggregateCalls = add(m_shape.aggregateCalls, 1);
            }
            const Keyword* k = keyword(text);
            // A keyword that ends the result list (FROM, WHERE, UNION …) is no part of it.
            if (k && k->reserved && endsResultList(k->role) && scope().clause == Clause::Result) {
                scope().clause = Clause::Other;
            }
            term();
            if (k && k->role == Role::With) {
                // Refused wherever it stands, also where the engine would read it as a name.
                m_shape.usesWith = true;
            }
            // Any word the engine could read as the name of a column counts as one; a call names
            // none, nor does a qualifier ("t" of "t.c"), an alias after AS, a table or a target.
            if ((!k || !k->reserved) && !call && following.kind != Kind::Dot && !namesTableOrAlias()) {
                reference();
            }
            if (!k || (call && !k->reserved)) {
                return;
            }
            Scope& s = scope();
            switch (k->role) {
            case Role::None:
            case Role::Not:
                break;
            case Role::Select:
                s.clause = Clause::Result;
                s.resultColumns = 0;
                resultColumn();
                break;
            case Role::From:
                s.clause = Clause::From;
                table();
                break;
            case Role::Join:
                s.clause = Clause::From;
                table();
                break;
            case Role::Natural:
                // The equalities of the shared columns name the columns of both sides.
                reference();
                comparisons(TScriptLine::NaturalJoinColumns);
                m_naturals = add(m_naturals, 1);
                break;
            case Role::Using:
                m_usingNext = true;
                break;
            case Role::On:
                s.clause = Clause::On;
                break;
            case Role::Clause:
                s.clause = Clause::Other;
                break;
            case Role::Head:
                s.clause = Clause::Head;
                break;
            case Role::OrderOrGroup:
                s.clause = Clause::OrderOrGroup;
                break;
            case Role::Compound:
                s.arms = add(s.arms, 1);
                s.clause = Clause::Other;
                break;
            case Role::Values:
                s.clause = Clause::Values;
                break;
            case Role::Set:
                s.clause = Clause::Set;
                s.assignmentNext = true;
                break;
            case Role::Comparison:
            case Role::In:
                comparisons(1);
                break;
            case Role::Between:
                // The planner splits it into a lower and an upper bound.
                comparisons(2);
                break;
            case Role::With:
                break;
            }
        }

        // Whether the word being read names a table, a table's alias or the target of a statement,
        // or is an alias after AS.
        bool namesTableOrAlias()
        {
            if (m_previous.kind == Kind::Word && compareWord(m_previous.text, "AS") == 0) {
                return true;
            }
            switch (scope().clause) {
            case Clause::Head:
                return true;
            case Clause::From:
                return atScopeLevel() || m_parentheses.back().fromList;
            default:
                return false;
            }
        }

        void op(QStringView text)
        {
            Scope& s = scope();
            if (isComparisonOperator(text)) {
                if (s.clause == Clause::Set && s.assignmentNext && (text == u"=" || text == u"==") && atScopeLevel()) {
                    s.assignmentNext = false;
                } else {
                    comparisons(1);
                }
                return;
            }
            if (text != u"*" || endsOperand(m_previous) || m_previous.kind == Kind::Open) {
                return;
            }
            // A "*" of a result list: a name of every column it stands for.
            reference();
            if (m_previous.kind == Kind::Dot) {
                s.tableStars = add(s.tableStars, 1);
            } else {
                s.stars = add(s.stars, 1);
            }
        }

        void open(const Token& following)
        {
            Scope& s = scope();
            bool subSelect = false;
            if (following.kind == Kind::Word) {
                const Keyword* k = keyword(following.text);
                subSelect = k && (k->role == Role::Select || k->role == Role::Values);
            }
            if (subSelect) {
                m_parentheses.push_back(Parenthesis{true});
                Scope inner;
                inner.place = s.clause == Clause::From     ? Place::From
                              : s.clause == Clause::Result ? Place::Result
                                                           : Place::Expression;
                inner.depth = m_parentheses.size();
                m_scopes.push_back(inner);
                m_usingNext = false;
                return;
            }
            Parenthesis p;
            p.usingList = m_usingNext;
            m_usingNext = false;
            const Keyword* before = m_previous.kind == Kind::Word ? keyword(m_previous.text) : nullptr;
            p.rowValue =
                !endsOperand(m_previous) &&
                !(before && (before->role == Role::In || before->role == Role::Values || before->role == Role::Using));
            p.afterComparison =
                isComparison(m_previous) && !(before && before->role == Role::In) && !m_rowValueCompared;
            p.fromList = s.clause == Clause::From && !p.usingList && !endsOperand(m_previous);
            p.valuesRow = s.clause == Clause::Values && atScopeLevel();
            m_parentheses.push_back(p);
        }

        void closeParenthesis(const Token& following)
        {
            if (m_parentheses.empty()) {
                return;
            }
            const Parenthesis p = m_parentheses.back();
            if (p.subSelect) {
                closeScope();
                return;
            }
            m_parentheses.pop_back();
            if (p.usingList) {
                comparisons(add(p.commas, 1));
            } else if (p.rowValue && (p.afterComparison || isComparison(following))) {
                // A row value: one comparison per column, counted at one side only.
                comparisons(p.commas);
                m_rowValueCompared = isComparison(following);
            }
            if (p.valuesRow) {
                m_widestResult = std::max(m_widestResult, add(p.commas, 1));
            }
        }

        void comma()
        {
            Scope& s = scope();
            if (!atScopeLevel()) {
                Parenthesis& p = m_parentheses.back();
                p.commas = add(p.commas, 1);
                if (p.fromList) {
                    table();
                }
                return;
            }
            switch (s.clause) {
            case Clause::From:
            case Clause::On:
                s.clause = Clause::From;
                table();
                break;
            case Clause::Values:
                s.arms = add(s.arms, 1);
                break;
            case Clause::Result:
                resultColumn();
                break;
            case Clause::Set:
                s.assignmentNext = true;
                break;
            case Clause::Head:
            case Clause::OrderOrGroup:
            case Clause::Other:
                break;
            }
        }

        // The terms and comparisons of a scope with every copy the engine may make of what is in it:
        // its result into each name outside the result list (an alias named again), the results of
        // sub-selects in FROM into each name (flattening, an outer WHERE pushed down), the scope
        // into each arm of a compound sub-select in FROM. Its references, those below included, for
        // the scope around it.
        static Closed close(const Scope& s)
        {
            const int64_t resultReferences = add(s.resultReferences, s.referencesInResult);
            const int64_t aliasNames = add(s.references - s.resultReferences, s.referencesInExpressions);
            const int64_t names = add(add(s.references, s.referencesInResult), s.referencesInExpressions);
            const int64_t copiesOfFrom = std::max<int64_t>(1, add(names, times(aliasNames, resultReferences)));
            const int64_t ownTerms =
                add(s.terms, times(TScriptLine::NaturalJoinColumns, add(s.tableStars, times(s.stars, s.tables))));
            int64_t terms = add(ownTerms, times(aliasNames, add(s.resultTerms, s.resultSubTerms)));
            terms = add(terms, add(s.resultSubTerms, s.otherSubTerms));
            terms = add(terms, times(copiesOfFrom, s.fromTerms));
            int64_t comparisons =
                add(s.comparisons, times(aliasNames, add(s.resultComparisons, s.resultSubComparisons)));
            comparisons = add(comparisons, add(s.resultSubComparisons, s.otherSubComparisons));
            comparisons = add(comparisons, times(copiesOfFrom, s.fromComparisons));
            return Closed{times(s.fromArms, terms), times(s.fromArms, comparisons), add(names, s.referencesInFrom)};
        }

        void closeScope()
        {
            const Scope inner = m_scopes.back();
            m_scopes.pop_back();
            // Parentheses left open inside the scope close with it.
            m_parentheses.resize(inner.depth - 1);
            const Closed c = close(inner);
            Scope& outer = scope();
            switch (inner.place) {
            case Place::From:
                outer.referencesInFrom = add(outer.referencesInFrom, c.references);
                outer.fromTerms = add(outer.fromTerms, c.terms);
                outer.fromComparisons = add(outer.fromComparisons, c.comparisons);
                outer.fromArms = times(outer.fromArms, inner.arms);
                break;
            case Place::Result:
                outer.referencesInResult = add(outer.referencesInResult, c.references);
                outer.resultSubTerms = add(outer.resultSubTerms, c.terms);
                outer.resultSubComparisons = add(outer.resultSubComparisons, c.comparisons);
                break;
            case Place::Statement:
            case Place::Expression:
                outer.referencesInExpressions = add(outer.referencesInExpressions, c.references);
                outer.otherSubTerms = add(outer.otherSubTerms, c.terms);
                outer.otherSubComparisons = add(outer.otherSubComparisons, c.comparisons);
                break;
            }
        }

        TTokens m_tokens;
        TScriptLine::Shape m_shape;
        std::vector<Scope> m_scopes;
        std::vector<Parenthesis> m_parentheses;
        Token m_previous;
        bool m_usingNext = false;
        // The row value before the last comparison was counted.
        bool m_rowValueCompared = false;
        bool m_statementBegun = false;
        bool m_afterStatement = false;
        int64_t m_naturals = 0;
        int64_t m_widestResult = 0;
    };

} // namespace

TScriptLine::Verdict TScriptLine::Check(QStringView line, const TScriptLimits& limits)
{
    if (LongerThan(line, limits.maxValueBytes)) {
        return Verdict::TooLong;
    }
    const Shape shape = Measure(line);
    if (shape.moreThanOneStatement) {
        return Verdict::MoreThanOneStatement;
    }
    if (shape.usesWith) {
        return Verdict::UsesWith;
    }
    if (shape.terms > limits.maxLineTerms) {
        return Verdict::TooManyTerms;
    }
    if (shape.copiedTerms > limits.maxLineTerms) {
        return Verdict::TooManyCopiedTerms;
    }
    if (shape.aggregateCalls > limits.maxLineAggregateCalls) {
        return Verdict::TooManyAggregateCalls;
    }
    if (shape.tables > limits.maxLineTables) {
        return Verdict::TooManyTables;
    }
    if (shape.comparisons > limits.maxLineComparisons) {
        return Verdict::TooManyComparisons;
    }
    return Verdict::Ok;
}

TScriptLine::Shape TScriptLine::Measure(QStringView line)
{
    return TShapeCount(line).run();
}

bool TScriptLine::LongerThan(QStringView line, qsizetype bytes)
{
    if (line.size() > bytes) {
        return true;
    }
    qsizetype total = 0;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // A surrogate is half of a character of four bytes.
        total += u < 0x80 ? 1 : (u < 0x800 || c.isSurrogate()) ? 2 : 3;
        if (total > bytes) {
            return true;
        }
    }
    return false;
}
