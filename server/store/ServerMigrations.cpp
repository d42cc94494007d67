#include "server/store/Migration.h"

namespace server {

namespace {

constexpr const char* kInitialSchema = R"sql(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL,
    email_key TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    password_hash TEXT,
    level INTEGER NOT NULL DEFAULT 1,
    thumbnail TEXT NOT NULL DEFAULT '',
    allow_push INTEGER NOT NULL DEFAULT 1,
    agree_terms_conditions INTEGER NOT NULL DEFAULT 0,
    birth_date TEXT,
    gender TEXT,
    state TEXT,
    city TEXT,
    google_id TEXT UNIQUE,
    facebook_id TEXT UNIQUE,
    apple_id TEXT UNIQUE,
    new_level_bonus TEXT,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);

CREATE TABLE user_items (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    item TEXT NOT NULL,
    count INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (user_id, item)
);

CREATE TABLE user_scores (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    category_id INTEGER NOT NULL,
    score INTEGER NOT NULL DEFAULT 0,
    total_corrects INTEGER NOT NULL DEFAULT 0,
    total_answers INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (user_id, category_id)
);

CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    device_id TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    last_used_at INTEGER NOT NULL
);
CREATE INDEX sessions_by_user ON sessions(user_id);

CREATE TABLE password_resets (
    user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    code_hash TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE uploaded_logs (
    id INTEGER PRIMARY KEY,
    device_id TEXT NOT NULL,
    version TEXT NOT NULL,
    received_at INTEGER NOT NULL,
    size INTEGER NOT NULL,
    text TEXT NOT NULL
);

CREATE TABLE questions (
    id INTEGER PRIMARY KEY,
    category_id INTEGER NOT NULL,
    question TEXT NOT NULL,
    right_option TEXT NOT NULL,
    wrong_option1 TEXT NOT NULL,
    wrong_option2 TEXT NOT NULL,
    active INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX questions_by_category ON questions(category_id, id);

CREATE TABLE meta (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

// Progress records a device has sent, so that a record sent again (its first
// answer was lost) is not counted twice. A record is known by its user, type,
// category (0 unless a score) and time; a merged record by each of its
// "dates". Each application is one group holding what it added, so that a
// merged record can be reduced to the part not counted yet.
//
// Level 0 ("Iniciante") is where a new player starts; the first schema gave
// level 1 to every account, and no account has a score yet.
constexpr const char* kProgressLedger = R"sql(
CREATE TABLE progress_groups (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    type TEXT NOT NULL,
    category_id INTEGER NOT NULL,
    added TEXT NOT NULL,
    applied_at INTEGER NOT NULL
);

CREATE TABLE progress_dates (
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    type TEXT NOT NULL,
    category_id INTEGER NOT NULL,
    datetime INTEGER NOT NULL,
    group_id INTEGER NOT NULL REFERENCES progress_groups(id) ON DELETE CASCADE,
    PRIMARY KEY (user_id, type, category_id, datetime)
);
CREATE INDEX progress_dates_by_group ON progress_dates(group_id);

UPDATE users SET level = 0 WHERE level = 1 AND NOT EXISTS (
    SELECT 1 FROM user_scores s WHERE s.user_id = users.id AND s.category_id = 0 AND s.score > 0);
)sql";

// Quizzes written by users, shared by PIN. A question an edit drops keeps its
// row with no position, so the answers given to it stay readable; an answer
// is one row per participant and question (a replay replaces it). A play is
// the caller's run through the quiz, one question at a time.
constexpr const char* kQuizzes = R"sql(
CREATE TABLE quizzes (
    id INTEGER PRIMARY KEY,
    pin TEXT NOT NULL UNIQUE,
    admin_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    image TEXT NOT NULL DEFAULT '',
    type INTEGER NOT NULL DEFAULT 0,
    version INTEGER NOT NULL DEFAULT 1,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE INDEX quizzes_by_admin ON quizzes(admin_id);

CREATE TABLE quiz_questions (
    id INTEGER PRIMARY KEY,
    quiz_id INTEGER NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    position INTEGER,
    question TEXT NOT NULL,
    option0 TEXT NOT NULL,
    option1 TEXT NOT NULL,
    option2 TEXT,
    correct_option INTEGER NOT NULL
);
CREATE INDEX quiz_questions_by_quiz ON quiz_questions(quiz_id, position);

CREATE TABLE quiz_participants (
    quiz_id INTEGER NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    joined_at INTEGER NOT NULL,
    seen_version INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (quiz_id, user_id)
);
CREATE INDEX quiz_participants_by_user ON quiz_participants(user_id);

CREATE TABLE quiz_plays (
    quiz_id INTEGER NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    version INTEGER NOT NULL,
    next_position INTEGER NOT NULL,
    hits INTEGER NOT NULL,
    started_at INTEGER NOT NULL,
    PRIMARY KEY (quiz_id, user_id)
);

CREATE TABLE quiz_answers (
    question_id INTEGER NOT NULL REFERENCES quiz_questions(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    quiz_id INTEGER NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    chosen_option INTEGER NOT NULL,
    correct INTEGER NOT NULL,
    answered_at INTEGER NOT NULL,
    PRIMARY KEY (question_id, user_id)
);
CREATE INDEX quiz_answers_by_quiz ON quiz_answers(quiz_id, user_id);
)sql";

// Standings and leagues. The ranking of a category is read in score order
// from user_scores through its own index, ties going to the older account;
// a league ranks its members the same way. A league member is its
// administrator, a participant, or a player invited who has not answered.
constexpr const char* kStandingsAndLeagues = R"sql(
CREATE INDEX user_scores_standings ON user_scores(category_id, score DESC, user_id);

CREATE TABLE leagues (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL,
    image TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);

CREATE TABLE league_members (
    league_id INTEGER NOT NULL REFERENCES leagues(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    role TEXT NOT NULL CHECK (role IN ('admin', 'participant', 'invite')),
    since INTEGER NOT NULL,
    PRIMARY KEY (league_id, user_id)
);
CREATE INDEX league_members_by_user ON league_members(user_id, role, league_id);
)sql";

// Messages users sent to the operators ("sendMessage"): the text itself goes
// to the mail outbox; a row per message lets the server refuse floods. The
// same for the pictures users send for their profile ("updateUser").
constexpr const char* kContactMessages = R"sql(
CREATE TABLE contact_messages (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    device_id TEXT NOT NULL DEFAULT '',
    outbox_file TEXT NOT NULL,
    sent_at INTEGER NOT NULL
);
CREATE INDEX contact_messages_by_user ON contact_messages(user_id, sent_at);

CREATE TABLE profile_pictures (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    stored_at INTEGER NOT NULL
);
CREATE INDEX profile_pictures_by_user ON profile_pictures(user_id, stored_at);
)sql";

// The author's dashboard reads a quiz's answers participant by participant
// from this index alone, without touching the rows.
constexpr const char* kDashboardIndex = R"sql(
CREATE INDEX quiz_answers_for_dashboard
    ON quiz_answers(quiz_id, user_id, question_id, correct, answered_at);
)sql";

// Journeys: maps of up to six themed blocks of three quizzes each. The
// quizzes are rows of the quiz store (type 2, never listed as quizzes). A
// result is a player's best number of hits in one quiz of one journey; a
// prize row means that player's journey prize was granted. A participant
// keeps the version of the journey last played, for the update alert.
constexpr const char* kJourneys = R"sql(
CREATE TABLE journeys (
    id INTEGER PRIMARY KEY,
    pin TEXT NOT NULL UNIQUE,
    admin_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    image TEXT NOT NULL DEFAULT '',
    type INTEGER NOT NULL DEFAULT 0,
    version INTEGER NOT NULL DEFAULT 1,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE INDEX journeys_by_admin ON journeys(admin_id);

CREATE TABLE journey_blocks (
    journey_id INTEGER NOT NULL REFERENCES journeys(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    theme TEXT NOT NULL,
    PRIMARY KEY (journey_id, position)
);

CREATE TABLE journey_quizzes (
    journey_id INTEGER NOT NULL REFERENCES journeys(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    quiz_id INTEGER NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    PRIMARY KEY (journey_id, position)
);
CREATE INDEX journey_quizzes_by_quiz ON journey_quizzes(quiz_id);

CREATE TABLE journey_participants (
    journey_id INTEGER NOT NULL REFERENCES journeys(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    joined_at INTEGER NOT NULL,
    seen_version INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (journey_id, user_id)
);
CREATE INDEX journey_participants_by_user ON journey_participants(user_id);

CREATE TABLE journey_results (
    journey_id INTEGER NOT NULL REFERENCES journeys(id) ON DELETE CASCADE,
    quiz_id INTEGER NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    best_hits INTEGER NOT NULL,
    played_at INTEGER NOT NULL,
    PRIMARY KEY (journey_id, quiz_id, user_id)
);

CREATE TABLE journey_prizes (
    journey_id INTEGER NOT NULL REFERENCES journeys(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    granted_at INTEGER NOT NULL,
    PRIMARY KEY (journey_id, user_id)
);
)sql";

// What the authors' dashboards list per participant, kept beside the answers
// so that a dashboard reads one row per participant instead of all their
// answers: how many of the quiz's current questions they answered, their
// hits and the times of their first and last answer. The questions of a quiz
// that its rows were summed over are kept too; when the quiz's current
// questions are no longer those (an edit), the rows are summed again on the
// next read. Filled here from the answers already given; the right answers
// per question are counted from their own index.
constexpr const char* kDashboardSummary = R"sql(
CREATE TABLE quiz_dashboard_participants (
    quiz_id INTEGER NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    answered INTEGER NOT NULL,
    hits INTEGER NOT NULL,
    first_at INTEGER NOT NULL,
    last_at INTEGER NOT NULL,
    PRIMARY KEY (quiz_id, user_id)
);

CREATE TABLE quiz_dashboard_questions (
    quiz_id INTEGER NOT NULL REFERENCES quizzes(id) ON DELETE CASCADE,
    question_id INTEGER NOT NULL REFERENCES quiz_questions(id) ON DELETE CASCADE,
    PRIMARY KEY (quiz_id, question_id)
);

CREATE INDEX quiz_dashboard_participants_covering
    ON quiz_dashboard_participants(quiz_id, user_id, hits, first_at, last_at);
CREATE INDEX quiz_answers_by_result ON quiz_answers(question_id, correct);

INSERT INTO quiz_dashboard_questions (quiz_id, question_id)
SELECT quiz_id, id FROM quiz_questions WHERE position IS NOT NULL;

INSERT INTO quiz_dashboard_participants (quiz_id, user_id, answered, hits, first_at, last_at)
SELECT a.quiz_id, a.user_id, COUNT(*), SUM(a.correct), MIN(a.answered_at), MAX(a.answered_at)
FROM quiz_answers a JOIN quiz_questions q ON q.id = a.question_id
WHERE q.position IS NOT NULL
GROUP BY a.quiz_id, a.user_id;
)sql";

constexpr Migration kMigrations[] = {
    {1, "initial schema", kInitialSchema},
    {2, "progress ledger, level 0 for new players", kProgressLedger},
    {3, "quizzes, their questions, participants, plays and answers", kQuizzes},
    {4, "standings index, leagues and their members", kStandingsAndLeagues},
    {5, "contact messages and profile pictures", kContactMessages},
    {6, "an index of quiz answers for the authors' dashboards", kDashboardIndex},
    {7, "journeys, their blocks and quizzes, results and prizes", kJourneys},
    {8, "a summary of each quiz participant for the authors' dashboards", kDashboardSummary},
};

}  // namespace

std::span<const Migration> ServerMigrations() {
    return kMigrations;
}

}  // namespace server
