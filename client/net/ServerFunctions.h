#pragma once

namespace vorn {

// Every name the client and the game server agree on, in one place: the HTTP
// API functions (the one key of a "/app" envelope), the routes beside "/app",
// and the task names of the WebSocket channel. Each constant is named as it
// is spelled on the wire, except `register_` (`register` is reserved in C++).

// HTTP API functions, posted to the API base followed by Route::app.
namespace Fn {
// Session and sign-in.
inline constexpr const char* login = "login";
inline constexpr const char* loginGoogle = "loginGoogle";
inline constexpr const char* loginFacebook = "loginFacebook";
inline constexpr const char* loginApple = "loginApple";
inline constexpr const char* register_ = "register";
inline constexpr const char* recoverPassword = "recoverPassword";
// Session restore and progress synchronisation.
inline constexpr const char* userProgress = "userProgress";
// Terms of use, profile, notifications switch.
inline constexpr const char* updateUser = "updateUser";
// Quiz play.
inline constexpr const char* playQuiz = "playQuiz";
inline constexpr const char* playJourneyQuiz = "playJourneyQuiz";
inline constexpr const char* answerQuestion = "answerQuestion";
// Quiz lists and PIN entry.
inline constexpr const char* getQuizzes = "getQuizzes";
inline constexpr const char* enterQuiz = "enterQuiz";
inline constexpr const char* leaveQuiz = "leaveQuiz";
inline constexpr const char* deleteQuiz = "deleteQuiz";
// Journey map.
inline constexpr const char* playJourney = "playJourney";
inline constexpr const char* getPrizeJourney = "getPrizeJourney";
// Journey lists.
inline constexpr const char* getJourneys = "getJourneys";
inline constexpr const char* enterJourney = "enterJourney";
inline constexpr const char* leaveJourney = "leaveJourney";
inline constexpr const char* deleteJourney = "deleteJourney";
// Editors.
inline constexpr const char* getQuizData = "getQuizData";
inline constexpr const char* setQuiz = "setQuiz";
inline constexpr const char* getJourneyData = "getJourneyData";
inline constexpr const char* setJourney = "setJourney";
// Dashboards.
inline constexpr const char* getQuizDashboard = "getQuizDashboard";
inline constexpr const char* getJourneyDashboard = "getJourneyDashboard";
inline constexpr const char* getQuestionDashboardData = "getQuestionDashboardData";
inline constexpr const char* getParticipantAnswers = "getParticipantAnswers";
// Leagues.
inline constexpr const char* getLeagues = "getLeagues";
inline constexpr const char* setLeague = "setLeague";
inline constexpr const char* acceptLeague = "acceptLeague";
inline constexpr const char* refuseLeague = "refuseLeague";
inline constexpr const char* deleteLeague = "deleteLeague";
inline constexpr const char* leaveLeague = "leaveLeague";
inline constexpr const char* inviteToLeague = "inviteToLeague";
// Rankings, by league or by category.
inline constexpr const char* ranking = "ranking";
// User search.
inline constexpr const char* searchUser = "searchUser";
// Profile, main menu, pop-ups.
inline constexpr const char* changePassword = "changePassword";
inline constexpr const char* sendMessage = "sendMessage";
inline constexpr const char* getPromotions = "getPromotions";
}  // namespace Fn

// Paths on the API base.
namespace Route {
inline constexpr const char* app = "/app";
inline constexpr const char* getQuestions = "/getQuestions";
inline constexpr const char* sendLogs = "/sendLogs";
inline constexpr const char* resources = "/resources";
}  // namespace Route

// WebSocket tasks.
namespace Task {
// Client to server: the channel.
inline constexpr const char* SetUser = "SetUser";
inline constexpr const char* Ping = "Ping";
// Server to client: the channel.
inline constexpr const char* UserInfo = "UserInfo";
inline constexpr const char* Pong = "Pong";
inline constexpr const char* Logout = "Logout";
inline constexpr const char* error = "error";
// Client to server: rooms.
inline constexpr const char* EnterRoom = "EnterRoom";
inline constexpr const char* ExitRoom = "ExitRoom";
inline constexpr const char* SendInvites = "SendInvites";
inline constexpr const char* SendItem = "SendItem";
inline constexpr const char* SelectOption = "SelectOption";
// Server to client: rooms and matches.
inline constexpr const char* LobbyInfo = "LobbyInfo";
inline constexpr const char* ShowInvite = "ShowInvite";
inline constexpr const char* Counter = "Counter";
inline constexpr const char* StartRoom = "StartRoom";
inline constexpr const char* NewRound = "NewRound";
inline constexpr const char* ExecuteItems = "ExecuteItems";
inline constexpr const char* ShowOptions = "ShowOptions";
inline constexpr const char* UserAnswer = "UserAnswer";
inline constexpr const char* EndGame = "EndGame";
inline constexpr const char* OutOfRoom = "OutOfRoom";
}  // namespace Task

}  // namespace vorn
