// Main: the picture gallery for the editors and the profile, and the dialog
// for a typed path where the desktop has no file chooser.

#include <exception>
#include <memory>
#include <utility>

#include "client/app/Main.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScreenUI.h"
#include "engine/platform/Log.h"
#include "engine/ui/InputField.h"

namespace vorn {

namespace {

// The dialog's waiting answer; it runs at most once.
std::shared_ptr<ImageGalleryDesktop::ChoiceCallback> pendingPath;

void AnswerPath(const ImageGalleryDesktop::Choice& choice) {
    std::shared_ptr<ImageGalleryDesktop::ChoiceCallback> answer =
        std::exchange(pendingPath, nullptr);
    ScreenUI* top = ScreenUI::root().Get();
    if (top) {
        auto it = top->screens.find(Main::IMAGE_PATH_SCREEN);
        if (it != top->screens.end() && it->second && it->second->isOpen) {
            it->second->CloseScreen();
        }
    }
    if (answer && *answer) (*answer)(choice);
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\"'");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n\"'");
    return text.substr(first, last - first + 1);
}

}  // namespace

void Main::ResetGallery() {
    pendingPath.reset();
}

void Main::OpenImage(int w, int h, ImageGallery::Callback cbip) {
    ImageGallery::Current().OpenImage(w, h, std::move(cbip));
}

void Main::InstallGallery() {
    if (!ImageGallery::HasInstalled()) {
        ImageGallery::Install(std::make_unique<ImageGalleryDesktop>());
    }
    ImageGalleryDesktop::SetTypedPathChooser(&Main::AskImagePath);
}

void Main::AskImagePath(ImageGalleryDesktop::ChoiceCallback answer) {
    using Choice = ImageGalleryDesktop::Choice;
    // A dialog already open belongs to a request that has been replaced.
    if (pendingPath) AnswerPath({Choice::Kind::CANCELLED, "", ""});
    ScreenUI* popup = nullptr;
    engine::InputField* field = nullptr;
    ButtonUI* yes = nullptr;
    ButtonUI* no = nullptr;
    try {
        popup = ScreenUI::OpenRootScreen(IMAGE_PATH_SCREEN);
        field = popup->C<engine::InputField>("box/pathField");
        yes = popup->C<ButtonUI>("box/btYes");
        no = popup->C<ButtonUI>("box/btNo");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Main: ") + e.what());
        answer({Choice::Kind::FAILED, "", "sem a janela para digitar o caminho"});
        return;
    }
    pendingPath = std::make_shared<ImageGalleryDesktop::ChoiceCallback>(std::move(answer));
    field->SetText("");
    engine::WeakRef<engine::InputField> input(field);
    yes->SetClick([input] {
        const std::string path = input ? Trim(input->GetText()) : std::string();
        if (path.empty()) return;  // nothing typed yet: the dialog stays
        AnswerPath({Choice::Kind::PICKED, path, ""});
    });
    no->SetClick([] { AnswerPath({Choice::Kind::CANCELLED, "", ""}); });
}

}  // namespace vorn
