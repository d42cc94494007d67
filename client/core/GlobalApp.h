#pragma once

namespace vorn {

// Global: the journey and quiz sizes the quiz screens share, and the flag
// that says the app is quitting.
class GlobalApp {
  public:
    // Quizzes in one block of a journey.
    static constexpr int NUM_QUIZZES_PER_BLOCK = 3;
    // Blocks in a journey.
    static constexpr int MAX_BlOCKS = 6;
    // Questions in a quiz.
    static constexpr int MAX_QUESTIONS = 6;
    // Stars a player needs to open the next block of a journey.
    static constexpr int NUM_STARS_TO_UNLOCK_BLOCK = 7;

    // Set once the app starts quitting: the socket channel and the logger
    // stop reacting to what still arrives.
    static bool onClosing();
    static void SetOnClosing(bool closing);

    // Back to the start state: not quitting.
    static void Reset();
};

}  // namespace vorn
