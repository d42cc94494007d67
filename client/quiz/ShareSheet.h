#pragma once

#include <memory>
#include <string>

namespace vorn {

// The device's share sheet, for the quiz share text. A platform installs
// its own; the stand-in of the desktop shows the text in the message box,
// so the player can read and copy the link.
class ShareSheet {
  public:
    virtual ~ShareSheet() = default;

    virtual void Share(const std::string& title, const std::string& text) = 0;

    // The sheet in use: the installed one, or the stand-in.
    static ShareSheet& Current();
    // Installs a sheet (nullptr goes back to the stand-in).
    static void Install(std::unique_ptr<ShareSheet> sheet);
    // Back to the stand-in (tests).
    static void Reset();

  protected:
    ShareSheet() = default;
};

}  // namespace vorn
