/*
 * Rewrites SQL text in one pass from left to right, without building a syntax tree. Run looks at
 * the current character and picks a scanner for quoted text, comments, parameters or words; the
 * scanner adds to out_.text and moves i_ past what it took, and other characters are copied as
 * they are. Word chooses the keyword replacements from the words just before and from peeking
 * ahead. EndStatement clears the notes on conflicts and upserts at a semicolon and at the end,
 * while the parameter count and the insert table last for the whole text.
 */
#include "server/store/PostgresDialect.h"

#include <cctype>

namespace server {

namespace {

// The cast matters: a negative char passed to std::isalpha is undefined behaviour, and bytes of
// UTF-8 text can be negative.
bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Upper(std::string_view word) {
    std::string out(word);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Lower(std::string_view word) {
    std::string out(word);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Good for a single Run, which moves the result out. It holds only a view of the SQL, so the
// caller's text must outlive it.
class Translator {
  public:
    explicit Translator(std::string_view sql) : sql_(sql) {}

    PostgresSql Run() {
        while (i_ < sql_.size()) {
            const char c = sql_[i_];
            if (c == '\'' || c == '"') {
                CopyQuoted(c);
            } else if (c == '-' && Next() == '-') {
                CopyUntil("\n");
            } else if (c == '/' && Next() == '*') {
                CopyUntil("*/");
            } else if (c == '?') {
                Parameter();
            } else if (IsWordStart(c)) {
                Word();
            } else {
                // Done before the semicolon is copied, so that a pending ON CONFLICT DO NOTHING
                // lands in front of it.
                if (c == ';') EndStatement();
                // A comma at the depth of the SET list starts the next assignment. In SET a = f(b,
                // c), d = 1 the comma inside the call is one level deeper, so only d is expected
                // as a target.
                if (c == ',' && inUpsertSet_ && depth_ == setDepth_) expectTarget_ = true;
                if (c == '(') ++depth_;
                if (c == ')') --depth_;
                if (!std::isspace(static_cast<unsigned char>(c))) lastSignificant_ = c;
                out_.text += c;
                ++i_;
            }
        }
        // The last statement may have no semicolon. If it had one, the flags are already clear and
        // this adds nothing.
        EndStatement();
        return std::move(out_);
    }

  private:
    char Next() const { return i_ + 1 < sql_.size() ? sql_[i_ + 1] : '\0'; }

    // Takes string literals and quoted names alike; a quote that is not closed runs to the end of
    // the text.
    void CopyQuoted(char quote) {
        const std::size_t start = i_++;
        while (i_ < sql_.size()) {
            if (sql_[i_] == quote) {
                if (i_ + 1 < sql_.size() && sql_[i_ + 1] == quote) {
                    i_ += 2;  // a doubled quote stays inside
                    continue;
                }
                ++i_;
                break;
            }
            ++i_;
        }
        out_.text.append(sql_.substr(start, i_ - start));
        // Replaces a dot that stood before a quoted name: in t."a" LIKE ? the word LIKE would
        // otherwise pass for a column and stay untranslated.
        lastSignificant_ = quote;
    }

    void CopyUntil(std::string_view end) {
        const std::size_t found = sql_.find(end, i_ + 2);
        const std::size_t stop = found == std::string_view::npos ? sql_.size() : found + end.size();
        out_.text.append(sql_.substr(i_, stop - i_));
        i_ = stop;
    }

    // SQLite numbers a bare `?` one above the highest number used so far.
    void Parameter() {
        ++i_;
        std::size_t start = i_;
        while (i_ < sql_.size() && std::isdigit(static_cast<unsigned char>(sql_[i_]))) ++i_;
        int number = 0;
        if (i_ > start) {
            for (std::size_t k = start; k < i_; ++k) number = number * 10 + (sql_[k] - '0');
        } else {
            number = out_.parameters + 1;
        }
        // Only a higher number raises the count: after ?5 and then ?2 it stays 5, and the next
        // bare ? becomes $6.
        if (number > out_.parameters) out_.parameters = number;
        out_.text += '$' + std::to_string(number);
        lastSignificant_ = '?';
    }

    // The next word after `from` (skipping spaces), upper case, and where it ends.
    std::pair<std::string, std::size_t> PeekWord(std::size_t from) const {
        while (from < sql_.size() && std::isspace(static_cast<unsigned char>(sql_[from]))) ++from;
        std::size_t end = from;
        while (end < sql_.size() && IsWordChar(sql_[end])) ++end;
        // If no word follows, the string is empty and matches no keyword. i_ does not move here; a
        // caller skips the word by assigning the returned end to it.
        return {Upper(sql_.substr(from, end - from)), end};
    }

    // Whether the parentheses that open at or after `from` hold a top-level comma.
    bool HasSeveralArguments(std::size_t from) const {
        while (from < sql_.size() && std::isspace(static_cast<unsigned char>(sql_[from]))) ++from;
        if (from >= sql_.size() || sql_[from] != '(') return false;
        // MAX(a, b) has its comma at depth 1 and counts as several arguments; in MAX(f(a, 0)) the
        // comma is at depth 2, so the call remains an aggregate.
        int depth = 0;
        for (std::size_t k = from; k < sql_.size(); ++k) {
            const char c = sql_[k];
            if (c == '\'' || c == '"') {
                // A doubled quote needs no case of its own: it reads as one quoted run ending and
                // another starting right after it.
                const std::size_t close = sql_.find(c, k + 1);
                if (close == std::string_view::npos) return false;
                k = close;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) return false;
            } else if (c == ',' && depth == 1) {
                return true;
            }
        }
        return false;
    }

    // The 'a' stands for any word: lastSignificant_ is only ever tested for a dot.
    void Emit(std::string_view text) {
        out_.text.append(text);
        lastSignificant_ = 'a';
        atStatementStart_ = false;
    }

    // Whether `upper` is a word of an expression rather than a column name.
    static bool IsExpressionWord(const std::string& upper) {
        // A keyword used in a SET expression must be listed here unless a parenthesis or dot
        // follows it; otherwise it is taken for a column and gets the table's name in front.
        static const char* const kWords[] = {
            "CASE",    "WHEN",      "THEN",    "ELSE",    "END",     "AND",   "OR",
            "NOT",     "NULL",      "IS",      "IN",      "BETWEEN", "LIKE",  "ILIKE",
            "ESCAPE",  "TRUE",      "FALSE",   "CAST",    "AS",      "WHERE", "DISTINCT",
            "COLLATE", "EXISTS",    "BIGINT",  "INTEGER", "INT",     "TEXT",  "REAL",
            "DOUBLE",  "PRECISION", "NUMERIC", "BOOLEAN", "EXCLUDED"};
        for (const char* w : kWords) {
            if (upper == w) return true;
        }
        return false;
    }

    char NextSignificant(std::size_t from) const {
        while (from < sql_.size() && std::isspace(static_cast<unsigned char>(sql_[from]))) ++from;
        return from < sql_.size() ? sql_[from] : '\0';
    }

    // In ON CONFLICT ... DO UPDATE SET, PostgreSQL calls a bare column
    // ambiguous (the stored row or the proposed one): a bare name that is not
    // an assignment's target is the stored row's, as in SQLite.
    bool QualifiesInUpsert(const std::string& upper) {
        if (!inUpsertSet_) return false;
        if (upper == "SELECT") {
            inUpsertSet_ = false;  // a subquery names its own tables: left alone
            return false;
        }
        // RETURNING ends the upsert's part of the statement, but after WHERE bare columns are
        // still ambiguous, so qualifying goes on there without a target to expect.
        if (depth_ == setDepth_ && (upper == "RETURNING" || upper == "WHERE")) {
            if (upper == "RETURNING") inUpsertSet_ = false;
            expectTarget_ = false;
            return false;
        }
        // The first word of an assignment stays bare, because PostgreSQL rejects a table name
        // before a SET target.
        if (expectTarget_) {
            expectTarget_ = false;
            return false;
        }
        if (IsExpressionWord(upper)) return false;
        // i_ already stands behind the word, so a parenthesis here marks a function and a dot a
        // qualifier. With table t, SET n = n + excluded.n becomes SET n = t.n + excluded.n.
        const char next = NextSignificant(i_);
        return next != '(' && next != '.';
    }

    // The order of the tests counts: a column after a dot and a bare upsert column are copied as
    // written before any keyword replacement is tried.
    void Word() {
        const std::size_t start = i_;
        while (i_ < sql_.size() && IsWordChar(sql_[i_])) ++i_;
        const std::string_view word = sql_.substr(start, i_ - start);
        const std::string upper = Upper(word);
        const bool first = atStatementStart_;
        // A name after a dot is a column of a table, never a keyword.
        if (lastSignificant_ == '.') return Emit(word);
        if (QualifiesInUpsert(upper)) {
            out_.text += out_.insertTable + ".";
            return Emit(word);
        }
        // The two words before tell DO UPDATE SET from a plain UPDATE t SET, where bare columns
        // are not ambiguous.
        if (upper == "SET" && previousWord_ == "UPDATE" && beforePreviousWord_ == "DO" &&
            !out_.insertTable.empty()) {
            inUpsertSet_ = true;
            setDepth_ = depth_;
            expectTarget_ = true;
        }
        beforePreviousWord_ = previousWord_;
        previousWord_ = upper;

        if (first && upper == "INSERT") {
            auto [next, nextEnd] = PeekWord(i_);
            if (next == "OR") {
                auto [conflict, conflictEnd] = PeekWord(nextEnd);
                if (conflict == "IGNORE") {
                    // OR IGNORE is skipped and remembered, and its counterpart is added later:
                    // INSERT OR IGNORE INTO t VALUES (?) becomes INSERT INTO t VALUES ($1) ON
                    // CONFLICT DO NOTHING.
                    ignoreConflicts_ = true;
                    i_ = conflictEnd;
                }
            }
            auto [into, intoEnd] = PeekWord(i_);
            if (into == "INTO") {
                std::size_t name = intoEnd;
                while (name < sql_.size() && std::isspace(static_cast<unsigned char>(sql_[name]))) {
                    ++name;
                }
                std::size_t nameEnd = name;
                while (nameEnd < sql_.size() && IsWordChar(sql_[nameEnd])) ++nameEnd;
                // Only noted, not consumed: i_ stays before INTO and the main loop copies the
                // name. The first insert outside parentheses sets it for the whole text.
                if (depth_ == 0 && out_.insertTable.empty()) {
                    out_.insertTable = Lower(sql_.substr(name, nameEnd - name));
                }
            }
            return Emit(word);
        }
        if (upper == "INTEGER") {
            // Type and constraint are replaced together, with AUTOINCREMENT if present. BY DEFAULT
            // still lets an insert supply its own id.
            auto [next, nextEnd] = PeekWord(i_);
            auto [key, keyEnd] = PeekWord(nextEnd);
            if (next == "PRIMARY" && key == "KEY") {
                i_ = keyEnd;
                auto [increment, incrementEnd] = PeekWord(i_);
                if (increment == "AUTOINCREMENT") i_ = incrementEnd;
                return Emit("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
            }
            // Casts come through here too, so CAST(value AS INTEGER) yields a 64-bit number.
            return Emit("BIGINT");
        }
        if (upper == "REAL") return Emit("DOUBLE PRECISION");
        if (upper == "BOOLEAN") return Emit("BIGINT");  // SQLite keeps 0 and 1
        if (upper == "INSTR") return Emit("STRPOS");
        if (upper == "BLOB") return Emit("BYTEA");
        if (upper == "AUTOINCREMENT") return Emit("");
        if (upper == "IFNULL") return Emit("COALESCE");
        if (upper == "LIKE") return Emit("ILIKE");
        if (upper == "CONFLICT") sawConflict_ = true;
        if (upper == "RETURNING" && depth_ == 0) {
            out_.returning = true;
            // PostgreSQL wants the conflict clause before RETURNING, so it cannot wait for
            // EndStatement; clearing the flag keeps it from being added twice.
            if (ignoreConflicts_ && !sawConflict_) {
                Emit("ON CONFLICT DO NOTHING ");
                ignoreConflicts_ = false;
            }
        }
        if ((upper == "MAX" || upper == "MIN") && HasSeveralArguments(i_)) {
            return Emit(upper == "MAX" ? "GREATEST" : "LEAST");
        }
        Emit(word);
    }

    void EndStatement() {
        if (ignoreConflicts_ && !sawConflict_) {
            while (!out_.text.empty() &&
                   std::isspace(static_cast<unsigned char>(out_.text.back()))) {
                out_.text.pop_back();
            }
            out_.text += " ON CONFLICT DO NOTHING";
        }
        ignoreConflicts_ = false;
        sawConflict_ = false;
        atStatementStart_ = true;
        inUpsertSet_ = false;
        previousWord_.clear();
        beforePreviousWord_.clear();
    }

    std::string_view sql_;
    std::size_t i_ = 0;
    int depth_ = 0;
    char lastSignificant_ = ' ';
    bool atStatementStart_ = true;
    bool ignoreConflicts_ = false;
    bool sawConflict_ = false;
    bool inUpsertSet_ = false;  // in the SET list of ON CONFLICT ... DO UPDATE
    bool expectTarget_ = false;
    // The parenthesis depth where SET stood, to tell the list's own commas from those inside
    // calls.
    int setDepth_ = 0;
    std::string previousWord_;
    std::string beforePreviousWord_;
    PostgresSql out_;
};

}  // namespace

PostgresSql TranslateToPostgres(std::string_view sql) {
    return Translator(sql).Run();
}

}  // namespace server
