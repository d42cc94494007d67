/*
 * Answers the app's league calls on top of LeagueStore. A changing call first passes the caller's
 * rate limit, then loads the league together with the caller's own role in it, checks that role
 * and writes last; setLeague checks its texts and picture before it looks the league up. Refusals
 * are thrown as ApiError, so a handler that returns has not been refused. The store object is made
 * anew in each call, and the limiter is the one thing the handlers share between calls.
 */
#include "server/standings/LeagueFunctions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/api/ApiError.h"
#include "server/api/ErrorTypes.h"
#include "server/standings/IdField.h"
#include "server/standings/LeaguePictures.h"
#include "server/standings/LeagueStore.h"
#include "server/standings/LeagueText.h"
#include "server/util/RateLimit.h"

namespace server {

namespace {

// Bytes of a text field as sent, before it is checked.
constexpr std::size_t kMaxFieldBytes = 4096;

// The caller's role goes out as "userType", so the same league gives different records to
// different users.
Json Record(const LeagueRow& row) {
    return {{"id", row.id},
            {"name", row.name},
            {"description", row.description},
            {"image", row.image},
            {"userType", row.role}};
}

Json List(CallContext& call) {
    LeagueStore leagues(call.server.store.Db());
    Json list = Json::array();
    for (const LeagueRow& row : leagues.OfUser(call.UserId())) list.push_back(Record(row));
    return list;
}

ApiError UnknownLeague() {
    return ApiError(404, ErrorType::kNotFound, "Liga não encontrada.");
}

// The league of field "id" with the caller's role; unknown unless the caller
// is in it.
LeagueRow CallersLeague(CallContext& call) {
    // Find joins on the caller's membership, so a league that does not exist and one the caller is
    // not in both come back empty and get the same answer.
    const int64_t id = IdField::Required(call.fields, "id");
    auto row = LeagueStore(call.server.store.Db()).Find(id, call.UserId());
    if (!row) throw UnknownLeague();
    return *row;
}

// `what` is the end of the Portuguese sentence, an infinitive with its object such as "apagá-la".
void RequireAdmin(const LeagueRow& league, const char* what) {
    if (league.role != LeagueStore::kAdmin) {
        throw ApiError(403, ErrorType::kForbidden,
                       std::string("Apenas o administrador da liga pode ") + what + ".");
    }
}

// Keyed by user id, so two sockets or devices of one account share the allowance. The handlers
// call it first, so calls with bad fields go through the limiter as well.
void CountChange(CallContext& call, RateLimit& limits) {
    if (!limits.Allow(std::to_string(call.UserId()), call.server.NowMs())) {
        throw ApiError(429, ErrorType::kTooManyRequests,
                       "Muitas alterações seguidas. Aguarde um instante.");
    }
}

std::string CheckedText(const CallContext& call, const char* name, std::size_t maxCharacters,
                        const std::string& refusal) {
    // The byte cap bounds the raw text before it is examined; the limit in characters is applied
    // by the check below. Callers must store the returned text, not the raw field.
    const std::string raw = call.Fields().String(name, kMaxFieldBytes);
    auto checked = LeagueText::Check(raw, maxCharacters);
    if (!checked) throw ApiError::BadRequest(refusal);
    return *checked;
}

// "image": a league picture; the flag when absent, null, false or empty.
std::string CheckedImage(const CallContext& call) {
    // Absent, null, false and "" all give the flag. Other kinds, true included, are refused as a
    // bad field, and a string must be one of the known pictures.
    const auto it = call.fields.find("image");
    if (it == call.fields.end() || it->is_null() || (it->is_boolean() && !it->get<bool>())) {
        return std::string(LeaguePictures::kDefault);
    }
    if (!it->is_string()) throw ApiError::MissingField("image");
    const auto& name = it->get_ref<const std::string&>();
    if (name.empty()) return std::string(LeaguePictures::kDefault);
    if (!LeaguePictures::Known(name)) throw ApiError::BadRequest("Imagem de liga desconhecida.");
    return name;
}

Json GetLeagues(CallContext& call) {
    return List(call);
}

// Creates a league, or edits one when "id" is given. An edit replaces all three values: leaving
// out "image" puts the flag back instead of keeping the old picture.
Json SetLeague(CallContext& call, RateLimit& limits) {
    CountChange(call, limits);
    const std::string name =
        CheckedText(call, "name", LeagueText::kMaxNameCharacters,
                    "O nome da liga deve ter de 1 a 40 caracteres, sem quebras de linha.");
    const std::string description =
        CheckedText(call, "description", LeagueText::kMaxDescriptionCharacters,
                    "A descrição da liga deve ter de 1 a 200 caracteres, sem quebras de linha.");
    const std::string image = CheckedImage(call);
    LeagueStore leagues(call.server.store.Db());
    const int64_t now = call.server.NowMs();

    // A null "id" counts as absent, so {"id": null} creates a league.
    const bool editing = call.fields.contains("id") && !call.fields["id"].is_null();
    if (editing) {
        const LeagueRow league = CallersLeague(call);
        RequireAdmin(league, "editá-la");
        leagues.Update(league.id, name, description, image, now);
        return {{"id", league.id}};
    }
    // Only leagues the user administers count here: with 19 a new one is allowed, with 20 it is
    // refused. Edits have returned above, so a user at the limit can still edit.
    if (leagues.CountOfUser(call.UserId(), LeagueStore::kAdmin) >=
        LeagueFunctions::kMaxAdministered) {
        throw ApiError(409, ErrorType::kTooManyLeagues,
                       "Você já administra o máximo de " +
                           std::to_string(LeagueFunctions::kMaxAdministered) + " ligas.");
    }
    return {{"id", leagues.Create(call.UserId(), name, description, image, now)}};
}

Json AcceptLeague(CallContext& call, RateLimit& limits) {
    CountChange(call, limits);
    const LeagueRow league = CallersLeague(call);
    // Only an open invitation can be accepted; a caller who is already administrator or
    // participant gets the same 404 as for an unknown league.
    if (league.role != LeagueStore::kInvite) throw UnknownLeague();
    LeagueStore leagues(call.server.store.Db());
    // Invitations are left out of the sum, so the one being accepted does not count against
    // itself. With 20 administered and 80 joined the sum is 100 and the call is refused.
    const int64_t joined = leagues.CountOfUser(call.UserId(), LeagueStore::kAdmin) +
                           leagues.CountOfUser(call.UserId(), LeagueStore::kParticipant);
    if (joined >= LeagueFunctions::kMaxJoined) {
        throw ApiError(409, ErrorType::kTooManyLeagues,
                       "Você já participa do máximo de " +
                           std::to_string(LeagueFunctions::kMaxJoined) + " ligas.");
    }
    leagues.Accept(league.id, call.UserId(), call.server.NowMs());
    return List(call);
}

Json RefuseLeague(CallContext& call, RateLimit& limits) {
    CountChange(call, limits);
    const LeagueRow league = CallersLeague(call);
    if (league.role != LeagueStore::kInvite) throw UnknownLeague();
    // The role is part of the deletion, so this can remove only an invitation, never a real
    // membership.
    LeagueStore(call.server.store.Db()).Remove(league.id, call.UserId(), LeagueStore::kInvite);
    return List(call);
}

Json DeleteLeague(CallContext& call, RateLimit& limits) {
    CountChange(call, limits);
    const LeagueRow league = CallersLeague(call);
    // Checked before the administrator rule, so an invited player reads 404 here and a participant
    // 403.
    if (league.role == LeagueStore::kInvite) throw UnknownLeague();
    RequireAdmin(league, "apagá-la");
    LeagueStore(call.server.store.Db()).Delete(league.id);
    return {{"success", true}};
}

Json LeaveLeague(CallContext& call, RateLimit& limits) {
    CountChange(call, limits);
    const LeagueRow league = CallersLeague(call);
    if (league.role == LeagueStore::kInvite) throw UnknownLeague();
    // The administrator would leave the league without anyone to run it.
    if (league.role == LeagueStore::kAdmin) {
        throw ApiError(403, ErrorType::kForbidden,
                       "O administrador não pode sair da liga; ele pode apagá-la.");
    }
    // Only participants get this far: invited players and the administrator were refused above.
    LeagueStore(call.server.store.Db()).Remove(league.id, call.UserId(), LeagueStore::kParticipant);
    return {{"success", true}};
}

// "userIds": a list of ids, at most kMaxInvitesPerCall.
std::vector<int64_t> InvitedIds(const CallContext& call) {
    // A missing field, another kind, more than 50 entries or a single bad id refuses the whole
    // call, before anything is written. An empty list is accepted and invites nobody.
    const auto it = call.fields.find("userIds");
    if (it == call.fields.end() || !it->is_array() ||
        it->size() > LeagueFunctions::kMaxInvitesPerCall) {
        throw ApiError::MissingField("userIds");
    }
    std::vector<int64_t> ids;
    for (const Json& value : *it) {
        const auto id = IdField::Read(value);
        if (!id) throw ApiError::MissingField("userIds");
        ids.push_back(*id);
    }
    return ids;
}

Json InviteToLeague(CallContext& call, RateLimit& limits) {
    CountChange(call, limits);
    const LeagueRow league = CallersLeague(call);
    // Administrators and participants may both invite; a player who has not answered their own
    // invitation may not.
    if (league.role == LeagueStore::kInvite) throw UnknownLeague();
    const std::vector<int64_t> ids = InvitedIds(call);
    LeagueStore leagues(call.server.store.Db());
    int64_t invited = 0;
    // The counts and the inserts share one transaction, so the limits are checked against the same
    // state the invitations are added to.
    call.server.store.Db().Transaction([&] {
        // Read once and then kept up by hand. With 198 members and three new players the count
        // goes to 199 and 200, and the third player meets the full league.
        int64_t members = leagues.CountMembers(league.id);
        for (int64_t id : ids) {
            // Unknown players and players with a full list of invitations
            // are passed over without a word: the answer tells nothing about
            // other accounts.
            if (id == call.UserId() || !leagues.UserExists(id)) continue;
            if (leagues.CountOfUser(id, LeagueStore::kInvite) >=
                LeagueFunctions::kMaxPendingInvites) {
                continue;
            }
            // Tested after the skips, so an id that is passed over never causes the "full" answer.
            if (members >= LeagueFunctions::kMaxMembers) {
                throw ApiError(409, ErrorType::kLeagueFull,
                               "A liga já tem o máximo de " +
                                   std::to_string(LeagueFunctions::kMaxMembers) + " jogadores.");
            }
            // False when the player already has a row in this league, so members and ids repeated
            // in the list are not counted again.
            if (leagues.Invite(league.id, id, call.server.NowMs())) {
                ++members;
                ++invited;
            }
        }
    });
    return {{"invited", invited}};
}

}  // namespace

// The six changing functions capture the same limiter, so ten calls per second is the sum over all
// of them, not ten for each. getLeagues only reads and is not limited.
void LeagueFunctions::Register(FunctionTable& table) {
    // One limit per server: the table lives as long as it.
    auto limits = std::make_shared<RateLimit>(kChangesPerSecond, 1000);
    using Access = FunctionTable::Access;
    table.Add("getLeagues", Access::User, GetLeagues);
    table.Add("setLeague", Access::User,
              [limits](CallContext& call) { return SetLeague(call, *limits); });
    table.Add("acceptLeague", Access::User,
              [limits](CallContext& call) { return AcceptLeague(call, *limits); });
    table.Add("refuseLeague", Access::User,
              [limits](CallContext& call) { return RefuseLeague(call, *limits); });
    table.Add("deleteLeague", Access::User,
              [limits](CallContext& call) { return DeleteLeague(call, *limits); });
    table.Add("leaveLeague", Access::User,
              [limits](CallContext& call) { return LeaveLeague(call, *limits); });
    table.Add("inviteToLeague", Access::User,
              [limits](CallContext& call) { return InviteToLeague(call, *limits); });
}

}  // namespace server
