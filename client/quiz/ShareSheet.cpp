#include "client/quiz/ShareSheet.h"

#include <utility>

#include "client/core/Msg.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// No share sheet on the desktop: the message box shows what would be shared.
class MessageShareSheet final : public ShareSheet {
  public:
    void Share(const std::string& title, const std::string& text) override {
        engine::Log::Info("Share: " + title);
        Msg::Alert(title, text);
    }
};

struct ShareSheetState {
    MessageShareSheet stand;
    std::unique_ptr<ShareSheet> installed;
};
ShareSheetState state;

}  // namespace

ShareSheet& ShareSheet::Current() {
    if (state.installed) return *state.installed;
    return state.stand;
}

void ShareSheet::Install(std::unique_ptr<ShareSheet> sheet) {
    state.installed = std::move(sheet);
}

void ShareSheet::Reset() {
    state.installed.reset();
}

}  // namespace vorn
