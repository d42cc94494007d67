#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"

namespace engine {
class InputField;
}  // namespace engine

namespace vorn {

class ButtonUI;
class ScrollUI;

// A modal picker of other players: the caller gives a title, a search type
// (which players the server searches) and a callback; the user types part of
// a name, the list follows as they type, they tick any number of players and
// confirm, and the callback gets the chosen ids. It lies over the current
// screen without replacing it (a partial root-level screen opened with its
// own OpenScreen), and the back key reaches it before that screen.
class SearchUserScreen : public ScreenUI {
    VORN_COMPONENT(SearchUserScreen, ScreenUI)

  public:
    using Callback = std::function<void(const std::vector<std::string>& ids)>;

    // Seconds after an answer before the next search may leave.
    static constexpr double TIME_BETWEEN_SEARCHES = 0.3;
    // Seconds a request may stay unanswered before another one may leave.
    static constexpr double TIME_AWAIT_ANSWER = 10.0;

    SearchUserScreen() = default;
    ~SearchUserScreen() override;

    // The one picker; null before its scene wakes.
    static SearchUserScreen* instance();

    // Opens the picker with nothing ticked and searches the empty text at
    // once, so that the server's default list for `searchType` shows.
    static void OpenSearch(const std::string& title, const std::string& searchType,
                           Callback callback);

    // ---- What the picker holds (read-only)
    static const std::string& searchType();
    // The text last sent; none before the first search.
    static const std::optional<std::string>& lastSearchString();
    // App time the last answer came, or the send time plus
    // TIME_AWAIT_ANSWER while a request is out.
    static double lastTimeSearch();
    // The players of the last answer.
    static const JSONList& users();
    // The ids ticked since opening, in ticking order.
    static const std::vector<std::string>& selectedUsersIds();
    // The rows of the list (their number is the page size).
    static std::size_t RowCount();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    // Closes without calling the callback.
    void BackMethod() override;

    // Sends `s` as the search text.
    void UpdateSearch(const std::string& s);
    // Shows `list` in the rows; rows past its end shrink to nothing.
    void UpdateList(const JSONList& list);
    // Passes the ticked ids of the shown players to the callback and closes.
    void BtConfirm();

    static void RegisterTypes();
    static void Reset();

  protected:
    void Update() override;

  private:
    void FindParts();
    void ToggleRow(std::size_t row);
    void PaintTick(std::size_t row) const;
    engine::InputField* Field() const;
};

}  // namespace vorn
