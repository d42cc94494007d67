#include "server/standings/StandingsQuery.h"

namespace server {

namespace {

// Resets a statement when the scope ends, also when a step throws.
class Using {
  public:
    explicit Using(Statement& statement) : statement_(statement) {}
    ~Using() { statement_.Reset(); }
    Using(const Using&) = delete;
    Using& operator=(const Using&) = delete;
    Statement& operator*() { return statement_; }
    Statement* operator->() { return &statement_; }

  private:
    Statement& statement_;
};

}  // namespace

StandingsQuery::StandingsQuery(Database& db)
    : db_(db),
      top_(db.Prepare(kGameWideTopSql)),
      own_(
          db.Prepare("SELECT s.score, u.name, u.level, u.thumbnail FROM user_scores s "
                     "JOIN users u ON u.id = s.user_id WHERE s.user_id = ? AND s.category_id = ?")),
      // The players placed above: a higher score, or the same one and an
      // older account. Two ranges of the index, counted without the table.
      above_(db.Prepare(
          "SELECT (SELECT COUNT(*) FROM user_scores WHERE category_id = ? AND score > ?) + "
          "(SELECT COUNT(*) FROM user_scores WHERE category_id = ? AND score = ? AND user_id < "
          "?)")),
      // A league holds at most a few hundred members: one query numbers them
      // all and keeps the top and the user.
      league_(db.Prepare(
          "SELECT user_id, name, level, thumbnail, score, position FROM ("
          " SELECT m.user_id, u.name, u.level, u.thumbnail, COALESCE(s.score, 0) AS score,"
          " ROW_NUMBER() OVER (ORDER BY COALESCE(s.score, 0) DESC, m.user_id) AS position"
          " FROM league_members m JOIN users u ON u.id = m.user_id"
          " LEFT JOIN user_scores s ON s.user_id = m.user_id AND s.category_id = ?"
          " WHERE m.league_id = ? AND m.role IN ('admin', 'participant')) ranked "
          "WHERE position <= ? OR user_id = ? ORDER BY position")) {}

Standing StandingsQuery::GameWide(int64_t categoryId, int64_t userId, int limit) {
    Standing standing;
    {
        Using top(top_);
        top->Bind(1, categoryId).Bind(2, limit);
        while (top->Step()) {
            standing.top.push_back({top->Int(0), top->Text(1), top->Int(2), top->Text(3),
                                    top->Int(4), static_cast<int64_t>(standing.top.size()) + 1});
            if (standing.top.back().userId == userId) standing.me = standing.top.back();
        }
    }
    if (standing.me) return standing;

    Using own(own_);
    own->Bind(1, userId).Bind(2, categoryId);
    if (!own->Step() || own->Int(0) <= 0) return standing;
    const int64_t score = own->Int(0);
    Using above(above_);
    above->Bind(1, categoryId).Bind(2, score).Bind(3, categoryId).Bind(4, score).Bind(5, userId);
    above->Step();
    standing.me =
        StandingEntry{userId, own->Text(1), own->Int(2), own->Text(3), score, above->Int(0) + 1};
    return standing;
}

Standing StandingsQuery::OfLeague(int64_t leagueId, int64_t categoryId, int64_t userId, int limit) {
    Using q(league_);
    q->Bind(1, categoryId).Bind(2, leagueId).Bind(3, limit).Bind(4, userId);
    Standing standing;
    while (q->Step()) {
        StandingEntry entry{q->Int(0), q->Text(1), q->Int(2), q->Text(3), q->Int(4), q->Int(5)};
        if (entry.userId == userId) standing.me = entry;
        if (entry.position <= limit) standing.top.push_back(std::move(entry));
    }
    return standing;
}

}  // namespace server
