#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/match/GameState.h"
#include "client/ui/ScreenUI.h"
#include "engine/math/Color.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class AnimationPlayer;
class CanvasGroup;
class GameObject;
class RectTransform;
class SceneFields;
class Sprite;
class Text;
}  // namespace engine

namespace vorn {

class Room;

// The match screen, for single-player and versus matches alike. The room
// decides what happens and when and drives the screen through the entry
// points below; the screen shows, counts down on the wall-clock match clock
// and reports the player's answers and items back through the room base.
// Every entry point checks `state`, so late or out-of-order messages are
// ignored (logged) or tolerated in a defined way.
class Game : public ScreenUI {
    VORN_COMPONENT(Game, ScreenUI)

  public:
    Game();
    ~Game() override;

    // The match screen; null when there is none.
    static Game* instance();
    // Tests take the screen away and give it back.
    static void SetInstance(Game* screen);

    // ---- Match state (process-wide)
    static Room* room();
    static void SetRoom(Room* room);
    // "SINGLE" or "VERSUS"; empty before the first match.
    static const std::string& roomMode();
    static void SetRoomMode(std::string mode);
    static GameState state();
    static void SetState(GameState state);
    // The new-round message of the current round; NULL when none. The room
    // sets it before ShowNewRound.
    static JSON& newRoundResp();
    // Seconds: this round's answer time, the running countdown's length and
    // when it started on the match clock.
    static float timeToAnswer();
    static float totalCounter();
    static float counterStartTime();
    // Fraction of the time bar drawn (0..1).
    static float percentBar();
    // -2 while the options appear, -1 while an answer is open, else the
    // chosen option.
    static int selectedOption();
    static void SetSelectedOption(int option);
    // The local player's effect records this round.
    static const JSONList& effects();
    static void SetEffects(JSONList effects);
    // Item name -> count for this round.
    static const JSON& items();
    // Empty when none.
    static const std::string& selectedItem();
    static void SetSelectedItem(std::string item);
    static const std::string& selectedTarget();
    static bool frozen();
    // Player id -> seat index.
    static const std::map<std::string, int, std::less<>>& idsToIndex();

    // ---- Entry points of the rooms
    // Requires OFF (error). Opens the screen; cb runs when "OpenGame" ends.
    static void StartRoom(std::function<void()> cb);
    // Shows the round banner from newRoundResp (which the room has set to
    // nrr); cbNewRound gets the clip's ended flag.
    void ShowNewRound(const JSON& nrr, std::function<void(bool)> cbNewRound);
    // Versus item phase; requires NEWROUND (error).
    void ShowItems();
    // Requires ITEM_SENDING (or SELECT_ITEM, with a warning).
    void ExecuteItems(const JSON& itemsUses);
    // The answer phase; single-player requires NEWROUND.
    void ShowOptions(const JSON& resp, bool single);
    // SELECT_OPTION only.
    void ShowCola(int num_cola);
    // Requires ANSWERED (no error): marks the right and the chosen option.
    void ShowCorrectOption(int correct_option);
    // Redraws the players from room->users.
    void UpdateGamePlayers(bool forceResetIcons);
    // Shows `message` as the end of the match; cbEndGame runs 2.2 s later
    // (3.3 s for a message longer than 30 characters).
    void EndGame(const std::string& message, std::function<void()> cbEndGame);

    // ---- The player
    // Option buttons "opc0".."opc2".
    void SelectOption(int numOpc);
    // The item phase (SELECT_ITEM only, warned otherwise): an item button
    // (ignored at count 0), an opponent's target icon by seat (ignored for
    // a player who left), the back button, the send button.
    void ClickItem(const std::string& itemName);
    void ClickItemTarget(int numTarget);
    void BackItem();
    void SendItem();
    // The freeze's unfreeze button: only in SELECT_OPTION, frozen, with a
    // "Descongelar" left.
    void BtDescongelar();
    // The leave button (and the back key): only while the room is ONGAME.
    void BtBack();

    // ---- Screen
    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void OpenScreen() override;
    // Plays "CloseGame", then closes; nothing while already closing.
    void CloseScreen() override;
    void BackMethod() override;
    // Whether the local player (or the list `et`, when it is one) is under
    // the effect `item` this round; always false outside versus.
    virtual bool CheckEffect(const std::string& item, const JSON& et);

    // ---- Item uses and effects
    // The uses one after another (SHOW_ITEMS_USES only); cb after the last.
    void PlayItemUseAnims(const JSON& itemsUses, std::function<void()> cb);
    // Use `currentAnim` now, the next one its "animTime" later.
    void PlayItemUseAnim(const JSON& itemsUses, int currentAnim, std::function<void()> cb);
    // The item's mark on a player icon; a shield already shown holds and
    // flashes instead.
    static void SetEffectIco(engine::RectTransform* ico, const std::string& item);
    // White border, no marks.
    static void ResetPlayerIco(engine::RectTransform* ico);
    // The balloons over the options ("Balão") and the unfreeze button
    // ("Congelar") of this answer phase.
    void ShowBaloes();
    void ShowBtDescongelar();
    // Balloons still to pop this round.
    int balloonsToPop() const { return balloonsToPop_; }

    // Whether state is toCheck; otherwise logs "GameState[<state>] != <toCheck>"
    // (as an error when showError, else as a warning).
    static bool CheckState(GameState toCheck, bool showError);
    // Seconds on the match clock (wall clock since the screen was created).
    static double GetTimeInSecs();

    // ---- Looks set in the scene
    // Option button: normal, right answer, wrong answer, hinted right
    // answer, another player's answer.
    engine::Color opcDefaultColor = {0.357f, 0.384f, 1.f, 1.f};
    engine::Color opcRightColor = {0.298f, 0.769f, 0.416f, 1.f};
    engine::Color opcWrongColor = {0.91f, 0.271f, 0.235f, 1.f};
    engine::Color opcHintColor = {0.298f, 0.769f, 0.416f, 1.f};
    engine::Color opcCopyColor = {1.f, 0.541f, 0.239f, 1.f};
    std::shared_ptr<const engine::Sprite> opcBorderSprite;
    std::shared_ptr<const engine::Sprite> opcFilledSprite;
    // One colour per seat (six at least; a shorter list repeats).
    std::vector<engine::Color> posColors;

    // ScreenUI's fields, "opcDefaultColor", "opcRightColor", "opcWrongColor",
    // "opcHintColor", "opcCopyColor" (colours), "opcBorderSprite",
    // "opcFilledSprite" (sprites) and "posColors" (a list of colours).
    void LoadFields(const engine::SceneFields& fields);

    static void RegisterTypes();
    // Back to the start state (tests).
    static void Reset();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // The widgets of one seat.
    struct Seat {
        engine::WeakRef<engine::RectTransform> top;     // "top/playersList/player (i)"
        engine::WeakRef<engine::RectTransform> target;  // "items/chooseTarget/circle/icon (i)"
        engine::WeakRef<engine::RectTransform> uses;    // "itemsUses/circle/icon (i)"
        engine::WeakRef<engine::RectTransform> marker;  // "top/timeBar/pos (i)"
    };

    // ---- Panels
    void FindPanels();
    void CollectCanvasGroups();
    static void HideAtOnce(engine::AnimationPlayer* panel);
    // More than half visible: animate `clip`, else hide at once.
    static void HideOrAnimate(engine::AnimationPlayer* panel, const char* clip);
    static float Opacity(const engine::AnimationPlayer* panel);
    void ShowQuestion(const std::string& question);
    void PrepareItemButtons();
    void UpdateItemsNum(const JSON& it);
    // A layer of the options panel ("baloes", "btDescongelar"); null when missing.
    engine::GameObject* OptionsLayer(const char* name) const;
    // The check and cross beside option `index`.
    void MarkOption(int index, bool right);
    // The option button "opc<i>/bt" and its parts; null when missing.
    engine::GameObject* OptionButton(int index) const;
    void PaintOption(int index, engine::Color color, bool paintText);

    // ---- Answers
    void TimeOver();

    // ---- Every frame
    void UpdateLayers();
    void UpdateCountdown();
    void UpdateExtraPanel();

    // ---- Players
    void CreatePlayersUI();
    void UpdateSeat(int index, const JSON& player);
    engine::Color SeatColor(int index) const;

    engine::RectTransform* Path(const std::string& path) const;

    engine::WeakRef<engine::AnimationPlayer> gameAnim;
    engine::WeakRef<engine::AnimationPlayer> topAnim;
    engine::WeakRef<engine::AnimationPlayer> optionsAnim;
    engine::WeakRef<engine::AnimationPlayer> itemsAnim;
    engine::WeakRef<engine::AnimationPlayer> itemsUsesAnim;
    engine::WeakRef<engine::RectTransform> extraPanel;
    engine::WeakRef<engine::Text> itemDescriptionText;
    engine::WeakRef<engine::RectTransform> timeBarRect;

    std::vector<engine::WeakRef<engine::CanvasGroup>> canvasGroups;
    std::vector<bool> canvasGroupsBlock;

    // Empty until CreatePlayersUI (dropped by OpenScreen).
    std::vector<Seat> seats_;
    float timeBarWidth = 0.f;
    bool closingScreen = false;
    // Counts ShowOptions calls: only the latest entrance opens the answer.
    std::uint64_t optionsRound_ = 0;
    // How many options this round shows.
    int shownOptions_ = 0;
    int balloonsToPop_ = 0;
    // This answer phase's "no answer" already went to the room (destroyed
    // options report it when their clip ends, not again at time-over).
    bool noAnswerSent_ = false;

    // Wall clock at creation, in 100-nanosecond ticks since 1970 (UTC).
    static std::int64_t tickSinceStartApp();
};

}  // namespace vorn
