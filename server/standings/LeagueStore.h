#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Database.h"

namespace server {

// A league as one of its members sees it.
struct LeagueRow {
    int64_t id = 0;
    std::string name;
    std::string description;
    std::string image;
    std::string role;  // the member's: "admin", "participant" or "invite"
};

// The leagues and who is in them (tables leagues and league_members).
class LeagueStore {
  public:
    static constexpr const char* kAdmin = "admin";
    static constexpr const char* kParticipant = "participant";
    static constexpr const char* kInvite = "invite";

    explicit LeagueStore(Database& db) : db_(db) {}

    // Every league the user administers, takes part in or is invited to:
    // administered first, then taken part in, then invitations (oldest first),
    // each by name.
    std::vector<LeagueRow> OfUser(int64_t userId);
    // The league with the user's role in it; nullopt when the user is not in
    // it (or it does not exist).
    std::optional<LeagueRow> Find(int64_t leagueId, int64_t userId);

    // A new league administered by `adminId`; returns its id.
    int64_t Create(int64_t adminId, const std::string& name, const std::string& description,
                   const std::string& image, int64_t nowMs);
    void Update(int64_t leagueId, const std::string& name, const std::string& description,
                const std::string& image, int64_t nowMs);
    // The league and every membership and invitation of it.
    void Delete(int64_t leagueId);

    // An invitation of the user becomes a participation; false when the user
    // had none.
    bool Accept(int64_t leagueId, int64_t userId, int64_t nowMs);
    // Removes the user's row of that role; false when there was none.
    bool Remove(int64_t leagueId, int64_t userId, const char* role);
    // Invites the user unless already in the league; true when invited now.
    bool Invite(int64_t leagueId, int64_t userId, int64_t nowMs);

    // Leagues in which the user has `role`.
    int64_t CountOfUser(int64_t userId, const char* role);
    // Rows of the league, invitations included.
    int64_t CountMembers(int64_t leagueId);
    bool UserExists(int64_t userId);

  private:
    Database& db_;
};

}  // namespace server
