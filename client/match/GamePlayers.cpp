// The match screen's players: six seats in the top list, on the item target
// circle and on the item uses circle, and one answer marker per seat on the
// time bar.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/match/Game.h"
#include "client/match/GameMatchState.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "client/ui/ButtonUI.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Matches the widgets numbered " (0)" to " (5)". CreatePlayersUI stores this many seats on each
// build, which is what lets UpdateSeat index seats_ directly.
constexpr int kSeats = 6;
constexpr float kCircleRadius = 180.f;
// Where a marker waits while its player has not answered.
constexpr float kMarkerParked = -1000.f;
const engine::Color kOfflineGrey = {0.549f, 0.565f, 0.608f, 1.f};

// A null parent gives null, so Show, Tint and SetPicture can be called on an icon that was not
// found.
engine::GameObject* Child(engine::RectTransform* parent, const char* path) {
    if (!parent) return nullptr;
    return Fhelper::f(path, parent->GetGameObject()).Get(0);
}

void Show(engine::RectTransform* parent, const char* path, bool shown) {
    if (engine::GameObject* object = Child(parent, path)) object->SetActive(shown);
}

void Tint(engine::RectTransform* parent, const char* path, engine::Color color) {
    engine::GameObject* object = Child(parent, path);
    if (auto* image = object ? object->GetComponent<engine::Image>() : nullptr) {
        image->SetColor(color);
    }
}

void SetPicture(engine::RectTransform* parent, const char* path, std::optional<std::string> url,
                const GlobalPictures::TexturePtr& fallback) {
    engine::GameObject* object = Child(parent, path);
    if (auto* raw = object ? object->GetComponent<engine::RawImage>() : nullptr) {
        GlobalPictures::SetImgUrl(raw, std::move(url), fallback);
    }
}

// The angle is in radians from the positive x axis: 0 gives (180, 0) and a quarter turn gives (0,
// 180).
engine::Vector3 OnCircle(float angle) {
    return {std::cos(angle) * kCircleRadius, std::sin(angle) * kCircleRadius, 0.f};
}

engine::RectTransform* Find(const engine::GameObject* root, const std::string& path) {
    engine::GameObject* object = Fhelper::f(path, root).Get(0);
    return object ? object->GetTransform() : nullptr;
}

}  // namespace

engine::Color Game::SeatColor(int index) const {
    // Keeps the modulo below from dividing by zero. With 4 colours, seat 5 takes colour 1; the
    // index must not be negative.
    if (posColors.empty()) return engine::Color::White();
    return posColors[static_cast<std::size_t>(index) % posColors.size()];
}

void Game::ResetPlayerIco(engine::RectTransform* ico) {
    if (!ico) return;
    Tint(ico, "border", engine::Color::White());
    for (const char* part : {"ico", "confuso", "congelar", "escudo"}) Show(ico, part, false);
    // Also halts a shield flash that SetEffectIco started and that may still be playing.
    if (engine::GameObject* shield = Child(ico, "escudo")) {
        if (auto* player = shield->GetComponent<engine::AnimationPlayer>()) player->Stop();
    }
}

// Rebuilds the seats, the id map and the target buttons from the room's players, starting from
// empty so that ids of an earlier match do not linger. With no room, n is 0 and all six seats are
// switched off.
void Game::CreatePlayersUI() {
    match.idsToIndex.clear();
    seats_.clear();
    // Measured anew on each build, for UpdateSeat to place the answer markers.
    timeBarWidth = timeBarRect ? timeBarRect->GetRect().width : 0.f;

    const JSONList users = match.room ? match.room->users : JSONList{};
    const int n = static_cast<int>(users.size());
    // The player's own seat is hidden on the target circle, so n - 1 opponents share the full turn
    // there, while the uses circle seats all n. Four players stand 120 degrees apart on the first
    // and 90 on the second. The n >= 2 test avoids dividing by zero for a lone player.
    const float opponentStep = n >= 2 ? 2.f * std::numbers::pi_v<float> / (n - 1) : 0.f;
    const float usesStep = n >= 2 ? 2.f * std::numbers::pi_v<float> / n : 0.f;

    const engine::GameObject* root = GetGameObject();
    int opponent = 0;
    // Runs over all six seats, not just n, so that seats filled in an earlier match are switched
    // off.
    for (int i = 0; i < kSeats; ++i) {
        const std::string seat = " (" + std::to_string(i) + ")";
        Seat widgets;
        widgets.top = Find(root, "top/playersList/player" + seat);
        widgets.target = Find(root, "items/chooseTarget/circle/icon" + seat);
        widgets.uses = Find(root, "itemsUses/circle/icon" + seat);
        widgets.marker = Find(root, "top/timeBar/pos" + seat);
        const bool taken = i < n;
        for (engine::RectTransform* rect :
             {widgets.top.Get(), widgets.target.Get(), widgets.uses.Get(), widgets.marker.Get()}) {
            if (rect) rect->GetGameObject()->SetActive(taken);
        }
        if (engine::RectTransform* marker = widgets.marker.Get()) {
            if (auto* image = marker->GetGameObject()->GetComponent<engine::Image>()) {
                image->SetColor(SeatColor(i));
            }
        }
        if (engine::GameObject* score = Child(widgets.top.Get(), "score")) {
            if (auto* text = score->GetComponent<engine::Text>()) text->SetColor(SeatColor(i));
        }
        // Empty seats are stored too, so a place in seats_ equals the seat number that idsToIndex
        // holds.
        seats_.push_back(widgets);
        if (!taken) continue;

        const JSON& player = users[static_cast<std::size_t>(i)];
        engine::RectTransform* topIcon = Find(root, "top/playersList/player" + seat + "/icon");
        ResetPlayerIco(topIcon);
        ResetPlayerIco(widgets.target.Get());
        ResetPlayerIco(widgets.uses.Get());
        // PlayItemUseAnim uses this map to turn the ids in an item use into icons on the uses
        // circle.
        match.idsToIndex[player["id"].Str()] = i;
        const std::optional<std::string> thumb = player["thumbnail"].AsString();
        SetPicture(topIcon, "thumb", thumb, GameStaticData::defaultUserThumb());
        SetPicture(widgets.target.Get(), "thumb", thumb, GameStaticData::defaultUserThumb());
        SetPicture(widgets.uses.Get(), "thumb", thumb, GameStaticData::defaultUserThumb());

        if (engine::RectTransform* target = widgets.target.Get()) {
            engine::GameObject* back = Child(target, "back");
            if (auto* button = back ? back->GetComponent<ButtonUI>() : nullptr) {
                engine::WeakRef<Game> self(this);
                // i is both the seat and the player's place in room->users, which is what
                // ClickItemTarget expects. The button holds the screen weakly, so a late tap does
                // nothing once it is gone.
                button->SetClick([self, i] {
                    if (Game* screen = self.Get()) screen->ClickItemTarget(i);
                });
            }
            if (player["id"].Str() == Server::id()) {
                // The opponent number does not advance for the own seat, so the circle has no gap:
                // with own seat 1 of 4, seats 0, 2 and 3 stand at 0, 120 and 240 degrees.
                target->GetGameObject()->SetActive(false);
            } else {
                target->SetLocalPosition(OnCircle(static_cast<float>(opponent) * opponentStep));
                ++opponent;
            }
        }
        if (engine::RectTransform* uses = widgets.uses.Get()) {
            uses->SetLocalPosition(OnCircle(static_cast<float>(i) * usesStep));
        }
    }
}

// Builds the seats on the first call or when forced, then refreshes them from the room. With no
// room it stops after the build.
void Game::UpdateGamePlayers(bool forceResetIcons) {
    if (forceResetIcons || seats_.empty()) CreatePlayersUI();
    if (!match.room) return;
    const JSONList& users = match.room->users;
    // Players past the sixth have no seat and are not drawn.
    const int n = std::min(static_cast<int>(users.size()), kSeats);
    for (int i = 0; i < n; ++i) UpdateSeat(i, users[static_cast<std::size_t>(i)]);
}

void Game::UpdateSeat(int index, const JSON& player) {
    const Seat& seat = seats_[static_cast<std::size_t>(index)];
    engine::RectTransform* slot = seat.top.Get();
    engine::RectTransform* icon = slot ? Find(slot->GetGameObject(), "icon") : nullptr;
    const JSON playerEffects = player["effects"];
    // The local player's own effects are also kept in the match state, whether or not the player
    // is still on.
    if (player["id"].Str() == Server::id()) match.effects = playerEffects.As<JSONList>();

    float x = kMarkerParked;
    if (player["on"].AsBool()) {
        // White comes first, so a verdict colour or the offline grey from an earlier update goes
        // when there is no answer to show.
        Tint(icon, "border", engine::Color::White());
        const JSON correct = player["lastAnswer"]["correct"];
        // Beside the colour, a check or a cross that needs no colour sight.
        Show(icon, "check", !correct.IsNull() && correct.AsBool());
        // A null verdict means there is no answer to judge, so neither the check nor the cross is
        // shown.
        Show(icon, "cross", !correct.IsNull() && !correct.AsBool());
        if (!correct.IsNull()) {
            Tint(icon, "border", correct.AsBool() ? opcRightColor : opcWrongColor);
            // Where the bar had got to when the player answered.
            const float used =
                match.timeToAnswer > 0.f
                    ? std::clamp(player["lastAnswer"]["time"].AsFloat() / match.timeToAnswer, 0.f,
                                 1.f)
                    : 1.f;
            // With 10 s to answer and an answer at 4 s, used is 0.4 and the marker stands at 0.6
            // of the width. An answer past the limit is clamped to x = 0, as is the case where
            // timeToAnswer is 0.
            x = timeBarWidth * (1.f - used);
        }
        // A value that is not a list becomes an empty one, so the count below is 0 and CheckEffect
        // is given this player's list, not null.
        const JSON et = playerEffects.IsList() ? playerEffects : JSON::List();
        const std::size_t count = et.Count();
        Show(icon, "ico", count > 0);
        if (count > 0) {
            // The icon shows just the last effect in the list, while confuso and congelar are
            // tested against the whole list and can show beside it.
            const std::string last = et[count - 1]["item"].Str();
            const auto sprite = GameStaticData::itemsSprites().find(last);
            engine::GameObject* ico = Child(icon, "ico");
            auto* image = ico ? ico->GetComponent<engine::Image>() : nullptr;
            if (image && sprite != GameStaticData::itemsSprites().end()) {
                image->SetSprite(sprite->second);
            }
        }
        Show(icon, "confuso", CheckEffect("Confuso", et));
        Show(icon, "congelar", CheckEffect("Congelar", et));
    } else {
        // Left the match: the seat stays, greyed out.
        for (engine::RectTransform* parent : {icon, seat.target.Get(), seat.uses.Get()}) {
            // The picture changes on all three of the player's icons; the one on the target circle
            // stays in place, and ClickItemTarget refuses it.
            SetPicture(parent, "thumb", std::nullopt, GameStaticData::userOffLineThumb());
        }
        Tint(icon, "border", kOfflineGrey);
        for (const char* part : {"ico", "confuso", "congelar", "escudo", "check", "cross"}) {
            Show(icon, part, false);
        }
    }

    if (engine::RectTransform* marker = seat.marker.Get()) {
        // Set after both branches, so the marker of a player who leaves after answering goes back
        // to its parked place.
        marker->SetLocalPosition({x, 0.f, 0.f});
    }
    if (engine::GameObject* score = Child(slot, "score")) {
        Fhelper(score).text(std::to_string(player["score"].AsLong()));
    }

    const JSON highlight = match.newRoundResp["roundPlayerIndex"];
    // Null is tested first, so a round that names no player highlights no seat.
    const bool highlighted = !highlight.IsNull() && highlight.AsInt() == index;
    Show(icon, "roundBorder", highlighted);
    Show(seat.target.Get(), "roundBorder", highlighted);
    Show(seat.uses.Get(), "roundBorder", highlighted);
}

}  // namespace vorn
